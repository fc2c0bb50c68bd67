#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, and
# any further packages named as arguments (tools/fuzz.sh adds clang). The X
# server, window manager and X libraries are for the play on a real display
# (src/app/gxplayer_x_test.py).
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3 clang-format git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev libpng-dev libstb-dev libogg-dev libvorbis-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl1
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  xvfb openbox libx11-6 libxtst6
  "$@"
)

# What the build uses where the system offers it and does without elsewhere:
# mold links the sanitizer build's programs faster (CMakeLists.txt).
optional=(mold)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  installed "$p" || missing_optional+=("$p")
done

# A package the archive has a version of to install.
offered() { apt-cache policy "$1" 2>/dev/null | grep -q "Candidate: [^(]"; }

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq
  updated=1
fi
for p in "${missing_optional[@]}"; do
  # Looked up in the package lists as they are unless they were just updated;
  # a package they do not offer is left out, and said, without an update on
  # every run.
  if offered "$p"; then
    missing+=("$p")
  else
    echo "setup: $p is not offered here; the build does without it"
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$updated" -eq 1 ] || $sudo_cmd apt-get update -qq
  echo "setup: installing ${missing[*]}"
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
