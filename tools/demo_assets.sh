#!/usr/bin/env bash
# Remakes the demo game's made files with gxdemoassets: the bitmap fonts, the
# pictures, the UI image sets, the sound and the compiled script image
# "bincode/kivcode.qvb" (from demo/scripts). The tests compare them with the
# committed ones byte for byte, so run this after changing a script or the
# generator (src/app/demo_game_assets.cpp), and commit the results.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target gxdemoassets
exec "$build/gxdemoassets" "$root/demo" "$@"
