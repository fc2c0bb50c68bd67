#!/usr/bin/env bash
# The developer's battle start from a shell, headless, on a copy of the card
# game (demo_cards/), which holds the demo duels: the two-card duel's still
# first card selection after its panels have slid in matches the reference
# picture within 2 per channel on all but 0.1 % of the pixels, and the run ends
# with 0. With a third argument the picture is written there instead (to remake
# the reference after a deliberate change).
# Usage: gxplayer_battle_test.sh GXPLAYER GAME REFERENCE [NEW_REFERENCE]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
player="$1"
demo="$2"
reference="$3"
remake="${4:-}"
source "$here/gxplayer_headless.sh"
game="$home/game"
cp -r "$demo" "$game"

code=0
"$player" --game "$game" --start-battle Rival --frames 240 --screenshot shot.png || code=$?
[ "$code" = 0 ] || { echo "--start-battle Rival ended with $code, not 0" >&2; exit 1; }
if [ -n "$remake" ]; then cp shot.png "$remake"; exit 0; fi
python3 "$here/png_near.py" "$reference" shot.png
echo "gxplayer battle start: ok"
