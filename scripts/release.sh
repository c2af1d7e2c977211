#!/bin/bash
# Builds the release: build/release/webcam-<version>.zip with webcam.dll,
# INSTALL.txt (the operators' guide) and LICENSE.txt, then checks it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j2 --target release
bash "$root/scripts/check-release.sh" "$root/build/release"
