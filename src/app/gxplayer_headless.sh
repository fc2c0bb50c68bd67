# Sourced by the gxplayer shell tests: a temporary home (removed at exit)
# holding the save folder and the instance lock, the SDL drivers that need no
# display or sound device, and the sanitizer option the program needs; the
# shell stands in the home afterwards.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset XDG_DOCUMENTS_DIR
export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
cd "$home"
