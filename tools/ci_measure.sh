#!/usr/bin/env bash
# Times the whole CI run as CI runs it: a fresh clone of a commit, an empty
# compiler cache, `.ci/run`, pinned to a number of cores. Prints the phases
# (configure, build, tests, as tools/test.sh reports them), the machine's load
# before and after, the slowest compiles and links (.ninja_log) and the slowest
# CTest entries (CTest's cost data).
#
#   tools/ci_measure.sh [--cores N] [--first-core K] [--ref REF] [--keep DIR]
#
# --cores 2 (default) pins the run to cores K..K+N-1 with taskset, so nproc
# answers N inside it. --ref picks the commit (default HEAD). The clone, its
# build and its cache go in a temporary folder, removed at the end unless
# --keep names a folder to leave them in.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores=2
first=0
ref=HEAD
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --first-core) first="$2"; shift 2 ;;
    --ref) ref="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "usage: tools/ci_measure.sh [--cores N] [--first-core K] [--ref REF] [--keep DIR]" >&2; exit 2 ;;
  esac
done

if [ -n "$keep" ]; then
  work="$keep"
  mkdir -p "$work"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
commit="$(git -C "$root" rev-parse "$ref")"
git clone -q --no-checkout "$root" "$work/clone"
git -C "$work/clone" checkout -q "$commit"
# shared/ sits beside the clone as it does beside CI's.
if [ -d "$root/../shared" ] && [ ! -e "$work/shared" ]; then
  ln -s "$(cd "$root/../shared" && pwd)" "$work/shared"
fi

export CCACHE_DIR="$work/ccache"
rm -rf "$CCACHE_DIR"
mkdir -p "$CCACHE_DIR"
unset CCACHE_BASEDIR

last_core=$((first + cores - 1))
echo "ci_measure: commit $commit, cores $first-$last_core, empty compiler cache"
echo "ci_measure: load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
status=0
(cd "$work/clone" && CI=true taskset -c "$first-$last_core" bash .ci/run) >"$work/ci.log" 2>&1 || status=$?
end=$(date +%s)
echo "ci_measure: load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ci_measure: .ci/run exit $status after $((end - start)) s (log: $work/ci.log)"
grep -E '^test\.sh: ' "$work/ci.log" || true
grep -E 'tests passed|tests failed|Total Test time' "$work/ci.log" || true

# The reports below cut their lists short with head: a sort that head stops
# reading from is not a failure of the run.
set +o pipefail
build="$work/clone/build/asan"
if [ -f "$build/.ninja_log" ]; then
  awk -F'\t' 'NR > 1 { if (s == "" || $1 < s) s = $1; if ($2 > e) e = $2 }
              END { printf "ci_measure: build wall time %.0f s (first compile to last link)\n", (e - s) / 1000 }' "$build/.ninja_log"
  echo "ci_measure: the 20 slowest compiles and links (seconds, output)"
  # .ninja_log v5: start end mtime output hash, times in milliseconds.
  awk -F'\t' 'NR > 1 { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$build/.ninja_log" | sort -rn | head -20
  echo "ci_measure: compile and link seconds added up by kind"
  awk -F'\t' 'NR > 1 { t = ($2 - $1) / 1000; if ($4 ~ /\.o$/) c += t; else if ($4 ~ /\.a$/) a += t; else l += t }
              END { printf "  compiles %.0f s, archives %.0f s, links and other %.0f s\n", c, a, l }' "$build/.ninja_log"
fi
cost="$build/Testing/Temporary/CTestCostData.txt"
if [ -f "$cost" ]; then
  # An entry is a test suite, or one case of the programs that have an entry per case (the plays).
  echo "ci_measure: the 30 slowest CTest entries (seconds, name)"
  # name runs cost, up to the "---" line that starts the failed list.
  awk '/^---/ { exit } { printf "%8.1f  %s\n", $3, $1 }' "$cost" | sort -rn | head -30
  awk '/^---/ { exit } { t += $3; n++ } END { printf "  %d entries, %.0f test-seconds in all\n", n, t }' "$cost"
fi
exit "$status"
