#!/usr/bin/env bash
# The optimised build never links with mold, whatever the folder was configured
# as before: a folder configured with the sanitizers (mold where installed) and
# then again as an optimised build links the latter with the system linker, and
# back again. Usage: linker_test.sh (exit 77 where mold is not installed).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! command -v mold >/dev/null 2>&1 && ! command -v ld.mold >/dev/null 2>&1; then
  echo "mold is not installed: nothing to choose between"
  exit 77
fi

configure() {
  cmake -S "$here/linker" -B "$work/b" -G Ninja "$@" >"$work/configure.log" 2>&1 || {
    cat "$work/configure.log"
    exit 1
  }
}
uses_mold() { grep -q -- "-fuse-ld=mold" "$work/b/build.ninja"; }

configure -DCMAKE_BUILD_TYPE=Debug -DGX_SANITIZE=ON
uses_mold || { echo "FAIL: the sanitizer build does not link with mold although it is installed"; exit 1; }
configure -DCMAKE_BUILD_TYPE=Release -DGX_SANITIZE=OFF
if uses_mold; then
  echo "FAIL: the optimised build, configured in a folder the sanitizer build used, links with mold"
  exit 1
fi
configure -DCMAKE_BUILD_TYPE=Debug -DGX_SANITIZE=ON
uses_mold || { echo "FAIL: the sanitizer build configured again does not link with mold"; exit 1; }
cmake --build "$work/b" >/dev/null
echo "linker choice: mold for the sanitizer build only"
