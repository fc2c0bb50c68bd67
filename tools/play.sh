#!/usr/bin/env bash
# Builds an optimised player and runs the bundled demo game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
if [ ! -x "$build/src/gxplayer" ]; then
  echo "play: the player executable is not built yet" >&2
  exit 1
fi
exec "$build/src/gxplayer" --game "$root/demo" "$@"
