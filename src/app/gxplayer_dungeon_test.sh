#!/usr/bin/env bash
# The developer's dungeon start from a shell, headless, on a copy of the card
# game (demo_cards/), which holds the demo floor: an unknown stage or a
# block off the stage is refused before anything starts (exit 2, the message
# naming it); the demo's floor runs its frames, exits with 0 and its last
# frame matches the reference picture (gxplayer_picture.sh).
# Usage: gxplayer_dungeon_test.sh GXPLAYER GAME REFERENCE [NEW_REFERENCE]
set -euo pipefail
source "$(dirname "$0")/gxplayer_picture.sh" "$@"
demo="$game"

refused() {
  local start="$1" named="$2" code=0
  "$player" --game "$demo" --start-dungeon "$start" --frames 30 2>err.txt >/dev/null || code=$?
  [ "$code" = 2 ] || { echo "--start-dungeon $start ended with $code, not 2" >&2; cat err.txt >&2; exit 1; }
  grep -qF "$named" err.txt || { echo "--start-dungeon $start: no \"$named\" in:" >&2; cat err.txt >&2; exit 1; }
}
refused nowhere "unknown stage nowhere"
refused demo_cave,18,40 "block (18, 40) is outside stage demo_cave"

"$player" --game "$demo" --start-dungeon demo_cave --frames 90 --screenshot shot.png
match_reference
echo "gxplayer dungeon start: ok"
