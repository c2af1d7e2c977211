#!/bin/bash
# Installs what is missing, builds everything and runs every test (native
# unit tests under sanitizers, Wine tests against the real webcam.dll).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j2
trap '"$root/cmake/wine-run.sh" --stop' EXIT
cd "$root/build"
ctest --output-on-failure -j2 "$@"
