#!/usr/bin/env bash
# Builds an optimised player and runs the bundled demo game in a window.
# Extra arguments go to the player, e.g. tools/play.sh /RESETCONF, or
# tools/play.sh --frames 60 --screenshot shot.png for a check without playing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target gxplayer
exec "$build/gxplayer" --game "$root/demo" "$@"
