#!/usr/bin/env bash
# Measures the benchmark scene from outside the player: launch to the first
# text, the CPU cost of waiting for a click and the resident size.
#
#   tools/bench_scene.sh [--desktop] [--idle SECONDS] [--label LABEL] [GAME_DIR...]
#
# Each game folder (default: bench/scene and, when present, bench/scene_anim)
# is played by the optimised build (build/release, made as tools/play.sh makes
# it) with --bench-report from the story's label LABEL (default BENCH, the
# benchmark scene's; an empty one starts the game as a player would), in a
# fresh save folder that holds the folder's
# "userconf.dat" when it has one (the benchmark's text speed). Headless (SDL's
# offscreen video, dummy audio) unless --desktop is given. Printed per folder:
#   launch-to-first-text  from just before the start to the first presented
#                         frame showing text (both on the monotonic clock)
#   idle-cpu              CPU seconds per second over the waiting time (10 s),
#                         from the kernel's accounting of the process
#   resident-waiting      resident size at the end of the waiting time
#   resident-peak         the largest resident size so far
# then the player's own exit line (frames presented and skipped, ...).
# First, the floor: gxfloor opens the same window and OpenGL context through
# the same platform layer, clears, presents once and waits; its start to that
# present and its resident size while waiting are printed, and each folder's
# launch-to-first-text and resident-waiting also as their differences to them.
# Then the drawing floor, `gxfloor --draw`, which also draws one full-window
# picture and one translucent plate before that present: what the renderer
# itself costs to draw anything (its shader compiler and code generator, the
# picture's GPU storage); the differences to it are printed beside.
# Figures are reported, never judged: a loaded machine gives noisy ones.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GX_RELEASE_DIR:-$root/build/release}"
desktop=0
idle=10
label=BENCH
games=()
while [ $# -gt 0 ]; do
  case "$1" in
    --desktop) desktop=1 ;;
    --idle) idle="$2"; shift ;;
    --label) label="$2"; shift ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    *) games+=("$(cd "$1" && pwd)") ;;
  esac
  shift
done
if [ ${#games[@]} -eq 0 ]; then
  for g in "$root/bench/scene" "$root/bench/scene_anim"; do [ -d "$g" ] && games+=("$g"); done
fi
[ ${#games[@]} -gt 0 ] || { echo "bench_scene: no game folder (bench/scene is missing)" >&2; exit 2; }

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target gxplayer gxfloor >/dev/null

# Prints "SECONDS-TO-FIRST-PRESENT RESIDENT-MIB" of one gxfloor run.
measure_floor() {
  local floor_home
  floor_home="$(mktemp -d)"
  (
    trap 'rm -rf "$floor_home"' EXIT
    export HOME="$floor_home" XDG_RUNTIME_DIR="$floor_home"
    if [ "$desktop" = 0 ]; then export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy; fi
    python3 - "$build/gxfloor" "$@" <<'EOF'
import select, signal, subprocess, sys, time

start = time.monotonic()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, text=True)
first = None
ready, _, _ = select.select([p.stdout], [], [], 30.0)
if ready:
    parts = p.stdout.readline().split()
    if len(parts) == 3 and parts[:2] == ["bench-report", "first-present"]:
        first = float(parts[2]) - start
time.sleep(1.0)  # settled, as the player is after its typing
with open(f"/proc/{p.pid}/status") as f:
    rss = next((int(l.split()[1]) / 1024.0 for l in f if l.startswith("VmRSS:")), 0.0)
p.send_signal(signal.SIGTERM)
try:
    p.communicate(timeout=5)
except subprocess.TimeoutExpired:
    p.kill()
if first is None:
    sys.exit("bench_scene: the floor did not present")
print(f"{first:.6f} {rss:.3f}")
EOF
  )
}
read -r floor_first floor_rss <<<"$(measure_floor)"
read -r draw_first draw_rss <<<"$(measure_floor --draw)"
mode="$([ "$desktop" = 1 ] && echo desktop || echo headless)"
echo "== floor (gxfloor, $mode)"
printf 'start-to-first-present  %.3f s\nresident-waiting        %.1f MiB\n' "$floor_first" "$floor_rss"
echo "== drawing floor (gxfloor --draw, $mode)"
printf 'start-to-first-present  %.3f s\nresident-waiting        %.1f MiB\n' "$draw_first" "$draw_rss"

for game in "${games[@]}"; do
  home="$(mktemp -d)"
  # Each run starts from a fresh home: save folder, settings and instance lock.
  (
    trap 'rm -rf "$home"' EXIT
    export HOME="$home" XDG_RUNTIME_DIR="$home"
    unset XDG_DOCUMENTS_DIR
    if [ "$desktop" = 0 ]; then export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy; fi
    savedir="$(sed -n 's/^APP_SAVEDIR *= *"\{0,1\}\([^"]*\)"\{0,1\}.*/\1/p' "$game/system/sysconf.ini" | tr -d '\r' | head -1)"
    save="$home/Documents/${savedir:-SAVE}"
    mkdir -p "$save"
    [ -f "$game/userconf.dat" ] && cp "$game/userconf.dat" "$save/"
    echo "== $game ($([ "$desktop" = 1 ] && echo desktop || echo headless))"
    python3 - "$build/gxplayer" "$game" "$idle" "$label" "$floor_first" "$floor_rss" "$draw_first" "$draw_rss" <<'EOF'
import os, select, signal, subprocess, sys, time

player, game, idle, label = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
floor_first, floor_rss = float(sys.argv[5]), float(sys.argv[6])
draw_first, draw_rss = float(sys.argv[7]), float(sys.argv[8])
ticks = os.sysconf("SC_CLK_TCK")

def cpu_seconds(pid):
    # utime and stime, the 14th and 15th fields, after the command's parentheses
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks

def status_mib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0

start = time.monotonic()
start_label = ["--start-label", label] if label else []
p = subprocess.Popen([player, "--game", game, "--bench-report"] + start_label, stdout=subprocess.PIPE, text=True)
report = {}
def read_lines(deadline):
    while time.monotonic() < deadline and p.poll() is None:
        ready, _, _ = select.select([p.stdout], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        line = p.stdout.readline()
        if not line:
            break
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "bench-report":
            report[parts[1]] = parts[2:]
            if parts[1] == "typed":
                return

# The text is typed within a few seconds; a scene without text waits from 3 s on.
read_lines(start + 30.0)
if p.poll() is not None:
    sys.exit(f"bench_scene: the player ended early ({p.returncode})")
if "first-text" in report:
    first = float(report['first-text'][0]) - start
    print(f"launch-to-first-text  {first:.3f} s  ({(first - floor_first) * 1000:+.0f} ms above the floor, "
          f"{(first - draw_first) * 1000:+.0f} ms above the drawing floor)")
else:
    print("launch-to-first-text  (no text shown)")
    time.sleep(max(0.0, start + 3.0 - time.monotonic()))
time.sleep(0.5)  # the click-wait icon appears after the typing
cpu0, t0 = cpu_seconds(p.pid), time.monotonic()
time.sleep(idle)
cpu1, t1 = cpu_seconds(p.pid), time.monotonic()
print(f"idle-cpu              {(cpu1 - cpu0) / (t1 - t0):.4f} CPU s/s over {t1 - t0:.1f} s")
rss = status_mib(p.pid, 'VmRSS')
print(f"resident-waiting      {rss:.1f} MiB  ({rss - floor_rss:+.1f} MiB above the floor, "
      f"{rss - draw_rss:+.1f} MiB above the drawing floor)")
print(f"resident-peak         {status_mib(p.pid, 'VmHWM'):.1f} MiB")
# SIGTERM ends the player in order, without the quit question (as a logout
# does); a second one is sent should the first be lost.
out = None
for _ in range(2):
    p.send_signal(signal.SIGTERM)
    try:
        out, _ = p.communicate(timeout=5)
        break
    except subprocess.TimeoutExpired:
        pass
if out is None:
    p.kill()
    out, _ = p.communicate()
for line in out.splitlines():
    if line.startswith("bench-report exit"):
        print("player:", line[len("bench-report exit "):])
EOF
  )
done
