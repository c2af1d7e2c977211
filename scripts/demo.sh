#!/bin/bash
# Installs what is missing, builds the plug-in and runs the demo: the
# stand-in host loads webcam.dll, shows the settings dialog once and opens
# the camera window. Without a display (or with --headless) it runs under
# Xvfb and saves screenshots to build/demo/: screenshot.png (the camera
# window), settings.png and settings_de.png (the settings dialog in English
# and German).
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
  rm -f "$root/build/demo/"*.bmp
  "$root/cmake/wine-run.sh" "$root/build/win/bin/demo.exe" --screenshot 'Z:'"$root/build/demo/screenshot.bmp" --seconds 3 \
    --settings-screenshot 'Z:'"$root/build/demo/settings.bmp"
  # The settings dialog once more in German: Wine takes the keyboard layout
  # from the Unix locale.
  LC_ALL=de_DE.UTF-8 "$root/cmake/wine-run.sh" "$root/build/win/bin/demo.exe" --seconds 1 \
    --settings-screenshot 'Z:'"$root/build/demo/settings_de.bmp"
  for shot in screenshot settings settings_de; do
    convert "$root/build/demo/$shot.bmp" -alpha off "$root/build/demo/$shot.png"
    echo "screenshot: $root/build/demo/$shot.png"
  done
fi
