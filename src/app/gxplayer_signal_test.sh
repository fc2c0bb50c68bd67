#!/usr/bin/env bash
# The program run from a shell, headless, ended from outside as a desktop
# ends it when the session logs out: one SIGTERM (or SIGINT, Ctrl+C) ends it
# without the quit question, after what a quit writes (the settings and the
# permanent data) and an orderly shut-down with exit code 0, no error logged.
# Usage: gxplayer_signal_test.sh GXPLAYER DEMO
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
player="$1"
demo="$2"
source "$here/gxplayer_headless.sh"
# A player left running by a failed step is ended before the home goes.
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
save="$home/Documents/gxplayer_demo_SAVE"
for signal in TERM INT; do
  rm -rf "$save"
  # A job started in the background of a script ignores SIGINT, which SDL then
  # leaves alone: the player gets the default action back, as a program
  # started from a terminal has it.
  env --default-signal=INT "$player" --game "$demo" &
  pid=$!
  # The device log is written once the window and its device are up, after
  # SDL has taken over the signals.
  for _ in $(seq 600); do
    [ -s "$save/device.log" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "gxplayer ended before its window was up" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$save/device.log" ] || { echo "no device log after 60 s" >&2; exit 1; }
  kill "-$signal" "$pid"
  # One signal is enough: the program ends within 30 s without a second one.
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { echo "gxplayer still runs 30 s after SIG$signal" >&2; exit 1; }
  set +e
  wait "$pid"
  code=$?
  set -e
  pid=""
  [ "$code" -eq 0 ] || { echo "gxplayer exited with $code after SIG$signal" >&2; exit 1; }
  [ -f "$save/userconf.dat" ] || { echo "no userconf.dat written after SIG$signal" >&2; exit 1; }
  [ -f "$save/permanent.dat" ] || { echo "no permanent.dat written after SIG$signal" >&2; exit 1; }
  if [ -e "$save/error.log" ] && iconv -f UTF-16 -t UTF-8 "$save/error.log" | tr -d '\r' | grep -v '^\[' | grep -q .; then
    echo "errors:" >&2; iconv -f UTF-16 -t UTF-8 "$save/error.log" >&2; exit 1
  fi
done
echo "gxplayer signals: ok"
