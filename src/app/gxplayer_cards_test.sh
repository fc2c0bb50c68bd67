#!/usr/bin/env bash
# The card game from a shell, headless, on a copy of demo_cards with seed 1:
# its title, and its hub reached through the label NEW_GAME_HUB as a new game
# reaches it, each match their reference picture within 2 per channel on all
# but 0.1 % of the pixels, and each run ends with 0. With a fourth argument
# the pictures are written into that folder instead (to remake the references
# after a deliberate change).
# Usage: gxplayer_cards_test.sh GXPLAYER GAME REFERENCE_FOLDER [NEW_FOLDER]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
player="$1"
source_game="$2"
references="$3"
remake="${4:-}"
source "$here/gxplayer_headless.sh"
game="$home/demo_cards"
cp -r "$source_game" "$game"

# name, then the player's options
shoot() {
    local name="$1"
    shift
    local code=0
    "$player" --game "$game" --seed 1 "$@" --screenshot "$name.png" || code=$?
    [ "$code" = 0 ] || { echo "$name: gxplayer $* ended with $code, not 0" >&2; exit 1; }
    if [ -n "$remake" ]; then
        cp "$name.png" "$remake/cards_$name.png"
    else
        python3 "$here/png_near.py" "$references/cards_$name.png" "$name.png" || { echo "$name differs" >&2; exit 1; }
    fi
}
shoot title --frames 120
shoot hub --start-label NEW_GAME_HUB --frames 120
echo "gxplayer card game title and hub: ok"
