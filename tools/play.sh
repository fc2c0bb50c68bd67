#!/usr/bin/env bash
# Builds an optimised player and runs one of the bundled games in a window:
#   tools/play.sh [GAME] [PLAYER ARGUMENTS...]
# GAME is "cards" for the card game in demo_cards/; without it the story demo
# in demo/ plays. The other arguments go to the player, e.g.
# tools/play.sh /RESETCONF, tools/play.sh cards --seed 1, or
# tools/play.sh --frames 60 --screenshot shot.png for a check without playing.
# The demo duels and the demo floor are the card game's: tools/play.sh cards
# --start-battle Rival, or tools/play.sh cards --start-dungeon demo_cave.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="demo"
# A player argument starts with '-' or '/'; anything else names a game.
if [[ $# -gt 0 && "$1" != -* && "$1" != /* ]]; then
  case "$1" in
    cards) game="demo_cards" ;;
    *)
      echo "play.sh: unknown game \"$1\"; the games are: cards (none: the story demo)" >&2
      exit 2
      ;;
  esac
  shift
fi
if [[ ! -d "$root/$game" ]]; then
  echo "play.sh: the game folder $game/ is missing" >&2
  exit 2
fi
build="$root/build/release"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target gxplayer
exec "$build/gxplayer" --game "$root/$game" "$@"
