#!/usr/bin/env bash
# The program run from a shell, headless: gxplayer --game DEMO --frames 60
# --screenshot FILE exits with 0, writes a 1280x720 PNG of the last frame and
# leaves its logs in the save folder: the debug and device logs, and no error
# log, as the demo starts without an error; a refused battle start exits with
# 2. Usage: gxplayer_run_test.sh GXPLAYER DEMO
set -euo pipefail
player="$1"
demo="$2"
source "$(dirname "${BASH_SOURCE[0]}")/gxplayer_headless.sh"
"$player" --game "$demo" --frames 60 --screenshot shot.png
[ -s "$home/shot.png" ] || { echo "no screenshot written" >&2; exit 1; }
# The PNG signature, then the header's width and height (big-endian).
header="$(od -An -tx1 -N24 "$home/shot.png" | tr -d ' \n')"
[ "${header:0:16}" = "89504e470d0a1a0a" ] || { echo "not a PNG: $header" >&2; exit 1; }
[ "${header:32:16}" = "00000500000002d0" ] || { echo "not 1280x720: $header" >&2; exit 1; }
save="$home/Documents/gxplayer_demo_SAVE"
for log in debug.log device.log; do
  [ -f "$save/$log" ] || { echo "no $log" >&2; exit 1; }
done
[ ! -e "$save/error.log" ] || { echo "errors at the demo's start:" >&2; iconv -f UTF-16LE -t UTF-8 "$save/error.log" >&2; exit 1; }
# A developer battle against an enemy the game lacks is refused, naming the row, with 2.
set +e
"$player" --game "$demo" --start-battle Nobody --frames 600 2>"$home/refusal.txt"
code=$?
set -e
[ "$code" = 2 ] || { echo "--start-battle Nobody ended with $code, not 2" >&2; exit 1; }
grep -q 'unknown enemy row "Nobody"' "$home/refusal.txt" || { cat "$home/refusal.txt" >&2; exit 1; }
echo "gxplayer run: ok"
