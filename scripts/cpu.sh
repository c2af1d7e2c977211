#!/bin/bash
# CPU figures of the plug-in (see docs/PERFORMANCE.md):
#   1. bench_cpu.exe: the camera window with the read-out against a bare
#      capture window, 640x480 and 1920x1080, at 100 and at 10 ticks a second,
#      CPU time of the host process, wineserver and the X server;
#   2. callgrind: instructions per update tick of the native build.
# Usage: bash scripts/cpu.sh [seconds per set-up at 100 ticks/s, default 20 [WIDTHxHEIGHT@RATE]]
# With a size and rate (1920x1080@100): that comparison alone, for seconds
# per set-up, and nothing else.
# Builds first. Uses a Wine prefix and an X server of its own
# (build/wine-cpu), so that wineserver and Xvfb serve this run alone.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
only=${2:-}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j2 --target product tick_driver >/dev/null

export WEBCAM_WINE_STATE="$root/build/wine-cpu"
run="$root/cmake/wine-run.sh"
trap '"$run" --stop' EXIT
# Starts Xvfb and the prefix's persistent wineserver.
"$run" cmd /c exit
# This prefix's wineserver: the one whose working folder is the server
# folder Wine names after the prefix's device and inode (server-<dev>-<inode>,
# in hexadecimal, below a temporary folder).
prefix="$WEBCAM_WINE_STATE/prefix"
server_dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$prefix"))
wineserver_pid=""
for p in /proc/[0-9]*; do
  case "$(readlink "$p/exe" 2>/dev/null)" in
    *wineserver*) case "$(readlink "$p/cwd" 2>/dev/null)" in */"$server_dir") wineserver_pid=${p#/proc/};; esac;;
  esac
done
xserver_pid=$(cat "$WEBCAM_WINE_STATE/xvfb.pid")
if [ -z "$wineserver_pid" ]; then echo "no wineserver for $prefix"; exit 1; fi
# The program's own Unix pid is that of this shell: wine-run.sh and Wine's
# loader replace the process (exec) without starting a new one, which the
# program checks against /proc/<pid>/cmdline.
sh -c 'WEBCAM_CPU_PIDS="$$ $1 $2" exec "$3" "$4" "$5" ${6:+"$6"}' sh "$wineserver_pid" "$xserver_pid" \
  "$run" "$root/build/win/bin/bench_cpu.exe" "$seconds" $only
[ -z "$only" ] || exit 0

# Instructions per update tick: the tick's decisions, native, under callgrind.
ticks=1000000
out="$root/build/callgrind.tick.out"
valgrind --tool=callgrind --callgrind-out-file="$out" "$root/build/tick_driver" $ticks 2>/dev/null
ir=$(callgrind_annotate --inclusive=yes "$out" | awk '/update_tick.cpp:DecideUpdateTick/{gsub(",","",$1); print $1; exit}')
echo "callgrind: DecideUpdateTick $ir instructions over $ticks ticks = $(awk -v i="$ir" -v t=$ticks 'BEGIN{printf "%.1f", i/t}') per tick"
