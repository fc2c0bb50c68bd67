#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, and
# any further packages named as arguments (tools/fuzz.sh adds clang). The X
# server, window manager and X libraries are for the play on a real display
# (src/app/gxplayer_x_test.py).
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold pkg-config python3 clang-format git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev libpng-dev libstb-dev libogg-dev libvorbis-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl1
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  xvfb openbox libx11-6 libxtst6
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale, so the content stream tests can show that the text form
# ignores the process locale.
if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  as_root=""
  [ "$(id -u)" -ne 0 ] && as_root="sudo"
  if [ ! -f /usr/share/i18n/locales/de_DE ]; then
    DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends locales || true
  fi
  $as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
fi
