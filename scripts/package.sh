#!/bin/bash
# Packs the release zip: webcam.dll, the operators' guides (INSTALL.txt, the
# illustrated guides in English and German with their pictures, and the
# one-page quick references) and the licence, in a folder named after the
# version, as <out>/webcam-<version>.zip.
# The version is the file version of the DLL's own version record (its
# fixed part, four numbers), so the name always matches what Windows shows
# in the file's properties. The guides' pictures are the demo's screenshots
# (scripts/demo-pictures.sh): a guide's "pictures/en/NAME.png" is the
# English story's NN-NAME.png cut to the step's window (crop/NN-NAME.png),
# "pictures/en/full/NAME.png" the whole screenshot, "pictures/de/..." the
# German story's; "saved-picture.png" is the picture the story saved, in
# both places.
# Usage: package.sh <webcam.dll> <out folder> <demo pictures folder>
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
dll=$1
out=$2
shots=$3
version=$(bash "$root/scripts/dll-version.sh" "$dll")
name="webcam-$version"
stage="$out/stage/$name"
rm -rf "$out/stage" "$out"/webcam-*.zip  # one zip: the current version
mkdir -p "$stage/pictures/en" "$stage/pictures/de"
cp "$dll" "$stage/webcam.dll"
# Text files with Windows line ends, for Notepad on every Windows version.
sed 's/$/\r/' "$root/docs/INSTALL.txt" > "$stage/INSTALL.txt"
sed 's/$/\r/' "$root/LICENSE" > "$stage/LICENSE.txt"
cp "$root/docs/guide/guide-en.html" "$root/docs/guide/guide-de.html" \
   "$root/docs/guide/quickref-en.html" "$root/docs/guide/quickref-de.html" "$stage/"
for guide in "$stage"/guide-*.html; do
  for src in $(grep -o '\(src\|href\)="pictures/[a-z][a-z]/[a-z/-]*\.png"' "$guide" | sed 's/^[a-z]*="//; s/"$//' | sort -u); do
    lang=$(echo "$src" | cut -d/ -f2)
    picture=$(basename "$src" .png)
    from="$shots"; [ "$lang" = en ] || from="$shots/$lang"
    case "$src" in
      pictures/$lang/full/$picture.png) cut="" ;;
      pictures/$lang/$picture.png) cut=crop/ ;;
      *) echo "package: $(basename "$guide") names $src, neither pictures/$lang/NAME.png nor pictures/$lang/full/NAME.png" >&2; exit 1 ;;
    esac
    if [ "$picture" = saved-picture ]; then
      found=$(ls "$from"/webcam-*.png 2>/dev/null | tail -n 1)
    else
      found=$(ls "$from/$cut"[0-9][0-9]-"$picture".png 2>/dev/null | tail -n 1)
    fi
    [ -n "$found" ] || { echo "package: $(basename "$guide") shows $src, but the demo made no such picture in $from/$cut" >&2; exit 1; }
    mkdir -p "$(dirname "$stage/$src")"
    cp "$found" "$stage/$src"
  done
done
# A fixed date: the same sources give the same zip.
find "$stage" -exec touch -d '2026-01-01 00:00:00' {} +
(cd "$out/stage" && zip -qrX "../$name.zip" "$name")
rm -rf "$out/stage"
echo "$out/$name.zip"
