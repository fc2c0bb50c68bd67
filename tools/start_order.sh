#!/usr/bin/env bash
# Makes src/app/gxplayer_start_order.ld, the functions the optimised player
# runs from its start to the first wait for a click of the benchmark scenes
# (bench/scene and bench/scene_anim), which the optimised link lays side by
# side before the rest of the code (src/app/CMakeLists.txt says why).
#
#   tools/start_order.sh
#
# Run it again when the start runs much other code: a function missing from
# the list still runs from its usual place, so a stale list only lets the
# player's resident size grow back. The player runs under callgrind (valgrind),
# which counts every function run; the count is taken two seconds into the
# wait, so the waiting screen's own frames are in it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GX_RELEASE_DIR:-$root/build/release}"
out="$root/src/app/gxplayer_start_order.ld"

bash "$root/tools/setup.sh" valgrind
# Counted on a player linked without the list (callgrind names no function of
# the section the list makes), and linked with it again at the end.
link_player() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGX_BUILD_TESTS=OFF \
    -DGX_START_ORDER_LINK="$1" >/dev/null
  cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target gxplayer >/dev/null
}
work="$(mktemp -d)"
trap 'rm -rf "$work"; link_player ON' EXIT
link_player OFF
for game in "$root/bench/scene" "$root/bench/scene_anim"; do
  [ -d "$game" ] || continue
  name="$(basename "$game")"
  home="$work/home-$name"
  savedir="$(sed -n 's/^APP_SAVEDIR *= *"\{0,1\}\([^"]*\)"\{0,1\}.*/\1/p' "$game/system/sysconf.ini" | tr -d '\r' | head -1)"
  mkdir -p "$home/Documents/${savedir:-SAVE}"
  [ -f "$game/userconf.dat" ] && cp "$game/userconf.dat" "$home/Documents/${savedir:-SAVE}/"
  (
    export HOME="$home" XDG_RUNTIME_DIR="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    unset XDG_DOCUMENTS_DIR
    valgrind --tool=callgrind --demangle=no --compress-strings=no --compress-pos=no \
      --callgrind-out-file="$work/$name.%p" "$build/gxplayer" --game "$game" --bench-report --start-label BENCH \
      >"$work/$name.out" 2>"$work/$name.err" &
    pid=$!
    for _ in $(seq 600); do
      grep -q "^bench-report typed" "$work/$name.out" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 1
    done
    grep -q "^bench-report typed" "$work/$name.out" || { cat "$work/$name.err" >&2; echo "start_order: $name did not type its text" >&2; exit 1; }
    sleep 2
    callgrind_control --dump=wait "$pid" >/dev/null
    for _ in $(seq 60); do ls "$work/$name.$pid".* >/dev/null 2>&1 && break; sleep 1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  )
done

shopt -s nullglob
dumps=("$work"/*.[0-9]*.[0-9]*)
python3 - "$out" "${dumps[@]}" <<'EOF'
import re, sys

out, dumps = sys.argv[1], sys.argv[2:]
if not dumps:
    sys.exit("start_order: callgrind wrote no count")
run = set()
for dump in dumps:
    ob = None
    for line in open(dump, errors="replace"):
        if line.startswith("ob="):
            ob = line[3:].strip()
        elif line.startswith("fn=") and ob and ob.endswith("/gxplayer"):
            run.add(line[3:].strip())
sections = set()
for name in run:
    name = re.sub(r"'\d+$", "", name)  # callgrind's mark of a recursion level
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_.$]*", name):
        continue  # an address without a symbol
    if name.startswith("_GLOBAL__sub_I_") or name == "main":
        continue  # already together among the start-up sections
    # A constructor or destructor runs under one of its two names (complete,
    # base) while its code sits in the section of the other when they are one.
    names = {name}
    for one, two in (("C1", "C2"), ("D1", "D2")):
        names.add(re.sub(one + r"(?=[EI])", two, name))
        names.add(re.sub(two + r"(?=[EI])", one, name))
    for name in names:
        if name.endswith(".cold"):
            sections.add(".text.unlikely." + name[: -len(".cold")])
        else:
            sections.add(".text." + name)
with open(out, "w") as f:
    f.write("/* The functions the optimised player runs from its start to the first wait\n"
            "   for a click of the benchmark scenes, laid side by side before the rest of\n"
            "   the code. Made by tools/start_order.sh; do not edit. */\n"
            "SECTIONS\n{\n  .text.gx_start :\n  {\n")
    for section in sorted(sections):
        f.write(f"    *({section})\n")
    f.write("  }\n}\nINSERT BEFORE .text;\n")
print(f"start_order: {len(sections)} functions in {out}")
EOF
