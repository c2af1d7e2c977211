#!/bin/bash
# Installs what is missing, builds the plug-in and runs the demo: the
# stand-in host loads webcam.dll and opens the camera window. Without a
# display (or with --headless) it runs a scripted offset move under Xvfb and
# saves a numbered screenshot of each step to build/demo/NN-step.png, and the
# settings dialog in German to build/demo/settings_de.png.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j2 --target product
mkdir -p "$root/build/demo"
# A Wine prefix of the demo's own: the tests' prefix holds whatever settings
# the last test left in the registry.
export WEBCAM_WINE_STATE="$root/build/wine-demo"
if [ -n "$DISPLAY" ] && [ "$1" != "--headless" ]; then
  WEBCAM_USE_DISPLAY=1 "$root/cmake/wine-run.sh" "$root/build/win/bin/demo.exe"
else
  trap '"$root/cmake/wine-run.sh" --stop' EXIT
  rm -f "$root"/build/demo/*.bmp "$root"/build/demo/*.png
  "$root/cmake/wine-run.sh" "$root/build/win/bin/demo.exe" --screenshots 'Z:'"$root/build/demo"
  # The settings dialog once more in German: Wine takes the keyboard layout
  # from the Unix locale.
  LC_ALL=de_DE.UTF-8 "$root/cmake/wine-run.sh" "$root/build/win/bin/demo.exe" \
    --settings-screenshot 'Z:'"$root/build/demo/settings_de.bmp"
  for bmp in "$root"/build/demo/*.bmp; do
    convert "$bmp" -alpha off "${bmp%.bmp}.png" && rm -f "$bmp"
    echo "screenshot: ${bmp%.bmp}.png"
  done
fi
