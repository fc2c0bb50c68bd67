#!/usr/bin/env bash
# The developer's battle start from a shell, headless, on a copy of the card
# game (demo_cards/), which holds the demo duels: the two-card duel's still
# first card selection after its panels have slid in matches the reference
# picture (gxplayer_picture.sh), and the run ends with 0.
# Usage: gxplayer_battle_test.sh GXPLAYER GAME REFERENCE [NEW_REFERENCE]
set -euo pipefail
source "$(dirname "$0")/gxplayer_picture.sh" "$@"

code=0
"$player" --game "$game" --start-battle Rival --frames 240 --screenshot shot.png || code=$?
[ "$code" = 0 ] || { echo "--start-battle Rival ended with $code, not 0" >&2; exit 1; }
match_reference
echo "gxplayer battle start: ok"
