#!/usr/bin/env bash
# The program starts without FFmpeg's libraries: they (and the hundred
# libraries they pull in, libavutil's video-acceleration drivers among them)
# are opened only when a movie is played, so neither the program nor anything
# it loads at start needs them.
# Usage: gxplayer_libraries_test.sh GXPLAYER
set -euo pipefail
player="$1"
loaded="$(ldd "$player")"
[ -n "$loaded" ] || { echo "ldd listed nothing for $player" >&2; exit 1; }
if grep -E 'lib(avutil|avformat|avcodec|swscale|swresample|va|va-drm|va-x11|vdpau|OpenCL|mfx)\.so' <<<"$loaded" >&2; then
  echo "the movie libraries above are loaded at start" >&2
  exit 1
fi
echo "gxplayer libraries: ok ($(wc -l <<<"$loaded") loaded at start)"
