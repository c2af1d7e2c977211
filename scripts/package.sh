#!/bin/bash
# Packs the release zip: webcam.dll, the operators' guide and the licence,
# in a folder named after the version, as <out>/webcam-<version>.zip.
# The version is the file version of the DLL's own version record (its
# fixed part, four numbers), so the name always matches what Windows shows
# in the file's properties. Usage: package.sh <webcam.dll> <out folder>
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
dll=$1
out=$2
version=$(bash "$root/scripts/dll-version.sh" "$dll")
name="webcam-$version"
stage="$out/stage/$name"
rm -rf "$out/stage" "$out"/webcam-*.zip  # one zip: the current version
mkdir -p "$stage"
cp "$dll" "$stage/webcam.dll"
# Text files with Windows line ends, for Notepad on every Windows version.
sed 's/$/\r/' "$root/docs/INSTALL.txt" > "$stage/INSTALL.txt"
sed 's/$/\r/' "$root/LICENSE" > "$stage/LICENSE.txt"
# A fixed date: the same sources give the same zip.
touch -d '2026-01-01 00:00:00' "$stage" "$stage"/*
(cd "$out/stage" && zip -qrX "../$name.zip" "$name")
rm -rf "$out/stage"
echo "$out/$name.zip"
