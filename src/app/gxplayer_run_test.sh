#!/usr/bin/env bash
# The program run from a shell, headless: gxplayer --game DEMO --frames 60
# --screenshot FILE exits with 0, writes a 1280x720 PNG of the last frame and
# leaves its logs in the save folder: the debug and device logs, and an error
# log holding only the box that told of the new save folder, as the demo
# starts without an error; a refused battle start or start label exits with 2; a copy of the
# demo with a damaged file does not start: it exits with 1 and names the file
# (and the line) on standard error, as no one could see its box; nor on a
# display that is named but cannot be opened.
# Usage: gxplayer_run_test.sh GXPLAYER DEMO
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
# The first start's only line in the error log is the box that told of the new
# save folder (no one saw it: no box is opened on the offscreen driver).
[ -f "$save/error.log" ] || { echo "the save folder's box is not in the error log" >&2; exit 1; }
errors="$(iconv -f UTF-16 -t UTF-8 "$save/error.log" | tr -d '\r')"
grep -q '^\[.*\] 存档文件夹 \[gxplayer_demo_SAVE\] 已创建。$' <<<"$errors" || { echo "no save folder box in: $errors" >&2; exit 1; }
if grep -v '^\[' <<<"$errors" | grep -q .; then echo "errors at the demo's start: $errors" >&2; exit 1; fi
# A developer start the game cannot make is refused with 2, naming what is missing.
refused() {  # OPTION VALUE EXPECTED-ON-STDERR
  set +e
  "$player" --game "$demo" "$1" "$2" --frames 600 2>"$home/refusal.txt"
  code=$?
  set -e
  [ "$code" = 2 ] || { echo "$1 $2 ended with $code, not 2" >&2; exit 1; }
  grep -qF "$3" "$home/refusal.txt" || { cat "$home/refusal.txt" >&2; exit 1; }
}
refused --start-battle Nobody 'unknown enemy row "Nobody"'
refused --start-label NO_SUCH_LABEL 'no label NO_SUCH_LABEL'
# Damaged copies of the demo: each start fails with 1, naming what is damaged.
damaged() {  # NAME EXPECTED-ON-STDERR, after the copy in $home/game was damaged
  set +e
  "$player" --game "$home/game" --frames 600 2>"$home/damaged.txt"
  code=$?
  set -e
  [ "$code" = 1 ] || { echo "$1: ended with $code, not 1" >&2; cat "$home/damaged.txt" >&2; exit 1; }
  grep -qF "$2" "$home/damaged.txt" || { echo "$1: no \"$2\" in:" >&2; cat "$home/damaged.txt" >&2; exit 1; }
}
fresh() { rm -rf "$home/game"; cp -r "$demo" "$home/game"; }
fresh
head -c 1000 "$demo/bincode/kivcode.qvb" >"$home/game/bincode/kivcode.qvb"
damaged "a cut compiled script" "bincode/kivcode.qvb"
fresh
printf '5\tbroken\0row\n' >>"$home/game/data/db_uimodule.txt"
damaged "a NUL in the widget table" "[data/db_uimodule.txt]"
iconv -f UTF-16 -t UTF-8 "$save/error.log" | grep -qF "(File:data/db_uimodule.txt/Line:" \
  || { echo "the damaged line is not named in the error log" >&2; exit 1; }
fresh
printf 'APP_TITLE="gxplayer demo"\nAPP_SAVEDIR="gxplayer_demo_\x1b"\n' >"$home/game/system/sysconf.ini"
rm -rf "$home/Documents"
damaged "a damaged save folder line" "system/sysconf.ini の 2 行目"
[ ! -e "$home/Documents" ] || { echo "a save folder was made for a damaged line" >&2; exit 1; }
# 300 bytes of noise in place of the configuration: the file and its first
# damaged line are named on standard error and in the error log of the game's
# own folder (the save folder is named in the file that failed).
fresh
# The noise is a fixed sequence (a small congruential one, exact in awk's
# numbers), the same on every machine.
LC_ALL=C awk 'BEGIN { x = 7; for (i = 0; i < 300; i++) { x = (x * 75 + 74) % 65537; printf "%c", x % 256 } }' \
  >"$home/game/system/sysconf.ini"
damaged "a configuration of noise" "system/sysconf.ini の"
iconv -f UTF-16 -t UTF-8 "$home/game/error.log" | grep -qF "system/sysconf.ini の" \
  || { echo "the damaged configuration is not named in the error log" >&2; exit 1; }
# A display that is named but cannot be opened: no box is waited on; the start
# failure still ends with 1 and its text on standard error.
fresh
rm "$home/game/system/sysconf.ini"
set +e
env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:97 timeout 120 "$player" --game "$home/game" 2>"$home/nodisplay.txt"
code=$?
set -e
[ "$code" = 1 ] || { echo "an unopened display: ended with $code, not 1" >&2; cat "$home/nodisplay.txt" >&2; exit 1; }
grep -qF "システム設定ファイルの読み込みに失敗しました" "$home/nodisplay.txt" \
  || { echo "an unopened display: the box's text is not on standard error" >&2; cat "$home/nodisplay.txt" >&2; exit 1; }
echo "gxplayer run: ok"
