#!/usr/bin/env bash
# The program run from a shell, headless, ended the way a player ends it: a
# window close (SIGTERM, which SDL turns into one) asks the quit question, and
# a second close while the question is open confirms it. gxplayer then exits
# with 0 after an orderly shut-down (its settings written, no error logged).
# Usage: gxplayer_close_test.sh GXPLAYER DEMO
set -euo pipefail
player="$1"
demo="$2"
home="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset XDG_DOCUMENTS_DIR
export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
save="$home/Documents/gxplayer_demo_SAVE"
cd "$home"
"$player" --game "$demo" &
pid=$!
# The device log is written once the window and its device are up, after
# SDL has taken over the signals.
for _ in $(seq 600); do
  [ -s "$save/device.log" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "gxplayer ended before its window was up" >&2; exit 1; }
  sleep 0.1
done
[ -s "$save/device.log" ] || { echo "no device log after 60 s" >&2; exit 1; }
# The first close only opens the question, so the program cannot end on it;
# closes go on every two seconds until it ends (two closes sent at once may
# arrive as one).
closes=0
while kill -0 "$pid" 2>/dev/null && [ "$closes" -lt 15 ]; do
  kill -TERM "$pid"
  closes=$((closes + 1))
  sleep 2
done
set +e
wait "$pid"
code=$?
set -e
pid=""
[ "$code" -eq 0 ] || { echo "gxplayer exited with $code" >&2; exit 1; }
[ "$closes" -ge 2 ] || { echo "gxplayer ended on the first close, without its question" >&2; exit 1; }
[ -f "$save/userconf.dat" ] || { echo "no userconf.dat written at the end" >&2; exit 1; }
[ ! -e "$save/error.log" ] || { echo "errors:" >&2; iconv -f UTF-16LE -t UTF-8 "$save/error.log" >&2; exit 1; }
echo "gxplayer close: ok after $closes closes"
