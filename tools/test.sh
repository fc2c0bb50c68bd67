#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test. Usage: tools/test.sh [ctest arguments...]
# Prints how long each phase took ("test.sh: build 812 s"), so a CI log shows
# where its time went (tools/ci_measure.sh reads these lines).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GX_BUILD_DIR:-$root/build/asan}"

phase_start=$(date +%s)
phase_done() {
  local now
  now=$(date +%s)
  echo "test.sh: $1 $((now - phase_start)) s"
  phase_start=$now
}

bash "$root/tools/setup.sh"
phase_done setup

jobs="$(nproc)"
# Line tables only (-g1): the sanitizers' reports still name every frame's file
# and line, and each file compiles in a fifth less time into half the object.
# Test sources at -O0 with the test framework precompiled, compiled eight to a
# unit (cmake/GxSubsystem.cmake): the headers they share are read and their
# inline code instrumented once per eight files instead of once per file.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGX_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
      -DGX_TEST_CODE_UNOPTIMISED=ON -DGX_TEST_UNITY_BATCH=8 >/dev/null
phase_done configure
cmake --build "$build" -j "$jobs"
phase_done build

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$build"
status=0
ctest --output-on-failure -j "$jobs" --timeout 300 "$@" || status=$?
phase_done tests
exit "$status"
