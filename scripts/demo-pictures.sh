#!/bin/bash
# Runs the demo's scripted story headless under Xvfb, once in English and
# once in German (Wine takes the keyboard layout, and with it the plug-in's
# language, from the Unix locale), and leaves in <out> the English
# screenshots NN-step.png and the picture the story saved (webcam-*.png),
# and the German ones in <out>/de. Needs a built product (build/win/bin).
# Usage: demo-pictures.sh <out folder>
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
bin="$root/build/win/bin"
# A Wine prefix of the demo's own: the tests' prefix holds whatever settings
# the last test left in the registry.
export WEBCAM_WINE_STATE="$root/build/wine-demo"
trap '"$root/cmake/wine-run.sh" --stop' EXIT
story() {  # <locale> <folder>
  mkdir -p "$2/crop"
  rm -f "$2"/*.bmp "$2"/*.png "$2"/*.crop "$2"/crop/*.png
  LC_ALL=$1 "$root/cmake/wine-run.sh" "$bin/demo.exe" --screenshots "Z:$2"
  for bmp in "$2"/*.bmp; do
    png=${bmp%.bmp}.png
    convert "$bmp" -alpha off "$png" && rm -f "$bmp"
    crop=${bmp%.bmp}.crop
    [ -s "$crop" ] || { echo "demo-pictures: $(basename "$bmp") has no $(basename "$crop")" >&2; exit 1; }
    read -r left top width height < "$crop"
    convert "$png" -crop "${width}x${height}+${left}+${top}" +repage "$2/crop/$(basename "$png")"
    echo "screenshot: $png (cut to ${width}x${height}+${left}+${top}: crop/$(basename "$png"))"
  done
}
story en_US.UTF-8 "$out"
story de_DE.UTF-8 "$out/de"
