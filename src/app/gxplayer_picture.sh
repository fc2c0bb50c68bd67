# Sourced by the gxplayer shell tests that match the last frame with a
# reference picture, with their arguments GXPLAYER GAME REFERENCE
# [NEW_REFERENCE]: the headless set-up (gxplayer_headless.sh), $player, a copy
# of the game in $game, and match_reference, which compares shot.png with the
# reference within 2 per channel on all but 0.1 % of the pixels, or, given a
# fourth argument, writes it there instead and ends the test (to remake the
# reference after a deliberate change).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
player="$1"
reference="$3"
remake="${4:-}"
source "$here/gxplayer_headless.sh"
game="$home/game"
cp -r "$2" "$game"
match_reference() {
  if [ -n "$remake" ]; then cp shot.png "$remake"; exit 0; fi
  python3 "$here/png_near.py" "$reference" shot.png
}
