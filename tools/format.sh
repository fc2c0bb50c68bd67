#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format.
#   tools/format.sh            formats every tracked and new source file in place
#   tools/format.sh --check    changes nothing; lists the files that are not formatted
#                              and fails when there is any (run by the tests)
#   tools/format.sh FILE...    formats just these files
# Data tables keep one row per entry between "// clang-format off" and "// clang-format on".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if ! command -v clang-format >/dev/null 2>&1; then
  echo "format: clang-format is missing (tools/setup.sh installs it)" >&2
  exit 2
fi

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  # Tracked files and new ones git does not ignore, under the source folders.
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- src tests bench tools \
                        | grep -E '\.(cpp|h|hpp|cc|c)$' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
fi
[ ${#files[@]} -gt 0 ] || exit 0

if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format -i
  exit 0
fi

# clang-format names each file it would change in its warnings.
mapfile -t bad < <(printf '%s\0' "${files[@]}" \
  | xargs -0 -n 25 -P "$(nproc)" clang-format --dry-run -Werror 2>&1 \
  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: \(warning\|error\): .*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "These files are not formatted:"
  printf '  %s\n' "${bad[@]}"
  echo "Fix them with: tools/format.sh ${bad[*]}"
  exit 1
fi
