#!/bin/bash
# Installs what is missing, builds the plug-in and runs the demo: the
# stand-in host loads webcam.dll and opens the camera window. Without a
# display (or with --headless) it tells the operator's story under Xvfb, in
# English and in German, saving a numbered screenshot of each step to
# build/demo/NN-step.png (German: build/demo/de/) and the picture the story
# saves to build/demo/webcam-*.png.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j2 --target product
if [ -n "$DISPLAY" ] && [ "$1" != "--headless" ]; then
  export WEBCAM_WINE_STATE="$root/build/wine-demo"
  WEBCAM_USE_DISPLAY=1 "$root/cmake/wine-run.sh" "$root/build/win/bin/demo.exe"
else
  bash "$root/scripts/demo-pictures.sh" "$root/build/demo"
fi
