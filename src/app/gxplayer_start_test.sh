#!/usr/bin/env bash
# A player's start, headless: gxplayer --game DEMO --frames 60 --screenshot
# FILE ends with 0 and writes a 1280x720 picture that shows something (more
# than one colour). The tests run it on gxplayer_start_ordered, whose link lays
# the start's code by gxplayer_start_order.ld as the shipped player's does: a
# list that breaks the link or the start fails here.
# Usage: gxplayer_start_test.sh GXPLAYER DEMO
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
player="$1"
demo="$2"
source "$here/gxplayer_headless.sh"
code=0
"$player" --game "$demo" --frames 60 --screenshot shot.png || code=$?
[ "$code" = 0 ] || { echo "the start ended with $code, not 0" >&2; exit 1; }
[ -s shot.png ] || { echo "no picture written" >&2; exit 1; }
python3 - "$here" shot.png <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_near import pixels
width, height, step, rows = pixels(sys.argv[2])
if (width, height) != (1280, 720):
    sys.exit("the picture is %dx%d, not 1280x720" % (width, height))
colours = {row[x:x + 3] for row in rows for x in range(0, width * step, step * 7)}
if len(colours) < 2:
    sys.exit("the picture is one colour %s: nothing was drawn" % colours.pop().hex())
PY
echo "gxplayer start: ok"
