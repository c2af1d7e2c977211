#!/bin/bash
# Checks the release zip in the given folder: exactly webcam.dll, INSTALL.txt
# and LICENSE.txt in a folder webcam-<version>, the version being the DLL's
# own file version; the texts are the repository's (with Windows line ends);
# and the DLL passes check-dll.sh (exports, only system DLLs that Windows XP
# SP3 has, no function from the list of those XP lacks).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
zips=("$dir"/webcam-*.zip)
[ ${#zips[@]} = 1 ] && [ -f "${zips[0]}" ] || { echo "want one webcam-*.zip in $dir, found: ${zips[*]}"; exit 1; }
zip=${zips[0]}
name=$(basename "$zip" .zip)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
listed=$(unzip -Z1 "$zip" | sort)
expected=$(printf '%s\n' "$name/" "$name/INSTALL.txt" "$name/LICENSE.txt" "$name/webcam.dll" | sort)
if [ "$listed" != "$expected" ]; then echo "zip content differs:"; diff <(echo "$expected") <(echo "$listed") || true; fail=1; fi
unzip -q "$zip" -d "$tmp"
got=$tmp/$name
version=$(bash "$root/scripts/dll-version.sh" "$got/webcam.dll")
[ "$name" = "webcam-$version" ] || { echo "$name is not named after the DLL's version $version"; fail=1; }
tr -d '\r' < "$got/LICENSE.txt" | cmp -s - "$root/LICENSE" || { echo "LICENSE.txt is not the repository's LICENSE"; fail=1; }
grep -q '^MIT License' "$root/LICENSE" && grep -q 'Copyright (c) 2026 Lumatek' "$root/LICENSE" || { echo "LICENSE is not the MIT licence of Lumatek"; fail=1; }
tr -d '\r' < "$got/INSTALL.txt" | cmp -s - "$root/docs/INSTALL.txt" || { echo "INSTALL.txt is not docs/INSTALL.txt"; fail=1; }
for topic in 'HKEY_CURRENT_USER\\Software\\Lumatek\\DirereVovOdo' 'No camera found' 'Video for Windows' 'Setting the offset' 'Install'; do
  grep -q "$topic" "$got/INSTALL.txt" || { echo "INSTALL.txt does not mention $topic"; fail=1; }
done
[ "$(grep -c $'\r$' "$got/INSTALL.txt")" = "$(wc -l < "$got/INSTALL.txt")" ] || { echo "INSTALL.txt has lines without Windows line ends"; fail=1; }
bash "$root/scripts/check-dll.sh" "$got/webcam.dll" || fail=1
[ $fail = 0 ] && echo "$(basename "$zip"): webcam.dll $version, INSTALL.txt, LICENSE.txt"
exit $fail
