#!/usr/bin/env bash
# Fuzzes one parser with libFuzzer under ASan and UBSan, with coverage guidance.
#   tools/fuzz.sh TARGET SECONDS      e.g. tools/fuzz.sh kiv_image 60
#   tools/fuzz.sh --list              the targets (tests/fuzz/fuzz_target.h)
# Builds with clang in build/fuzz (GX_FUZZ_BUILD_DIR to change it); clang and
# its fuzzer runtime are installed here when missing and are never needed by
# the normal build. The corpus starts from the target's seeds and its kept
# regression inputs (tests/data/fuzz/TARGET) and grows in build/fuzz/corpus;
# a crash, a hang or a leak leaves its input in build/fuzz/artifacts/TARGET.
# Keep such an input as a regression test: fix the fault, then copy the file
# into tests/data/fuzz/TARGET/ under a name that says what it broke.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GX_FUZZ_BUILD_DIR:-$root/build/fuzz}"

if [ $# -ne 2 ] && [ "${1:-}" != "--list" ]; then
  echo "usage: tools/fuzz.sh TARGET SECONDS | --list" >&2
  exit 2
fi

# clang and its fuzzer runtime are needed here only, never by the normal build.
bash "$root/tools/setup.sh" clang libclang-rt-14-dev

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DGX_SANITIZE=ON -DGX_BUILD_FUZZ=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$build" --target gx_fuzz gx_fuzz_seeds

if [ "$1" = "--list" ]; then
  "$build/tests/fuzz/gx_fuzz_seeds" --list
  exit 0
fi
target="$1"
seconds="$2"

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
"$build/tests/fuzz/gx_fuzz_seeds" "$target" "$corpus"
if [ -d "$root/tests/data/fuzz/$target" ]; then
  find "$root/tests/data/fuzz/$target" -maxdepth 1 -type f ! -name README.md -exec cp {} "$corpus/" \;
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# -len_control=0: mutations may grow an input up to -max_len from the start.
# libFuzzer otherwise lets the length grow only slowly from the longest seed,
# which for the slow targets (a duel, a new game for each script) means a few
# bytes in many minutes, short of the calls that matter.
GX_FUZZ_TARGET="$target" "$build/tests/fuzz/gx_fuzz" "$corpus" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=3072 -max_len=65536 -len_control=0 -artifact_prefix="$artifacts/" -print_final_stats=1
