#!/usr/bin/env bash
# The benchmark scene's floor run from a shell, headless: it presents once,
# prints when on the monotonic clock ("bench-report first-present SECONDS",
# which the tool that started it compares with its own start), stays up, and
# ends with 0 on SIGTERM (which SDL turns into a quit event). Any
# further arguments go to gxfloor (--draw: the drawing floor).
# Usage: gxfloor_test.sh GXFLOOR [ARG...]
set -euo pipefail
floor="$1"
shift
home="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
before="$(python3 -c 'import time; print(time.monotonic())')"
"$floor" "$@" >"$home/out" 2>"$home/err" &
pid=$!
for _ in $(seq 600); do
  [ -s "$home/out" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "gxfloor ended before it presented: $(cat "$home/err")" >&2; exit 1; }
  sleep 0.1
done
read -r tag key seconds <"$home/out" || { echo "gxfloor printed nothing in 60 s" >&2; exit 1; }
[ "$tag $key" = "bench-report first-present" ] || { echo "unexpected line: $tag $key $seconds" >&2; exit 1; }
python3 -c "import sys; sys.exit(0 if float('$seconds') >= $before else 1)" ||
  { echo "the present ($seconds) is not on the caller's monotonic clock (started $before)" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "gxfloor did not wait for the close" >&2; exit 1; }
kill -TERM "$pid"
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "gxfloor did not end on the close" >&2; exit 1; fi
code=0
wait "$pid" || code=$?
pid=""
[ "$code" = 0 ] || { echo "gxfloor ended with $code: $(cat "$home/err")" >&2; exit 1; }
