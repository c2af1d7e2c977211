#!/bin/bash
# Checks the release zip in the given folder: webcam.dll, INSTALL.txt,
# LICENSE.txt, the guides guide-en.html and guide-de.html and their pictures
# under pictures/, the quick references quickref-en.html and
# quickref-de.html, in a folder webcam-<version>, the version being the
# DLL's own file version; the texts are the repository's (with Windows line
# ends); every picture a guide shows or links (the cut picture and its
# full-size screenshot) is in the zip as a PNG, and no picture that no guide
# names; and the DLL passes check-dll.sh (exports, only system DLLs that
# Windows XP SP3 has, no function from the list of those XP lacks).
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
listed=$(unzip -Z1 "$zip" | grep -v '^[^/]*/pictures/' | sort)
expected=$(printf '%s\n' "$name/" "$name/INSTALL.txt" "$name/LICENSE.txt" "$name/webcam.dll" \
  "$name/guide-en.html" "$name/guide-de.html" "$name/quickref-en.html" "$name/quickref-de.html" | sort)
if [ "$listed" != "$expected" ]; then echo "zip content differs:"; diff <(echo "$expected") <(echo "$listed") || true; fail=1; fi
unzip -q "$zip" -d "$tmp"
got=$tmp/$name
# The guides and their pictures: each shown or linked picture is there and
# is a PNG; each language's guide shows its own language's pictures, and
# each picture it shows links its full-size screenshot.
shown=""
for lang in en de; do
  quickref="$got/quickref-$lang.html"
  [ ! -f "$quickref" ] || cmp -s "$quickref" "$root/docs/guide/quickref-$lang.html" \
    || { echo "quickref-$lang.html is not docs/guide/quickref-$lang.html"; fail=1; }
  guide="$got/guide-$lang.html"
  [ -f "$guide" ] || continue
  cmp -s "$guide" "$root/docs/guide/guide-$lang.html" || { echo "guide-$lang.html is not docs/guide/guide-$lang.html"; fail=1; }
  shows=$(grep -o 'src="[^"]*"' "$guide" | sed 's/^src="//; s/"$//' | sort -u)
  links=$(grep -o 'href="pictures/[^"]*"' "$guide" | sed 's/^href="//; s/"$//' | sort -u)
  [ -n "$shows" ] || { echo "guide-$lang.html shows no picture"; fail=1; }
  for src in $shows; do
    full="pictures/$lang/full/$(basename "$src")"
    echo "$links" | grep -qxF "$full" || { echo "guide-$lang.html shows $src without a link to $full"; fail=1; }
  done
  for src in $shows $links; do
    case "$src" in pictures/$lang/*.png) ;; *) echo "guide-$lang.html shows $src, not a picture of its own language"; fail=1;; esac
    if [ ! -f "$got/$src" ]; then echo "guide-$lang.html shows $src, which is not in the zip"; fail=1;
    elif [ "$(head -c 8 "$got/$src" | od -An -tx1 | tr -d ' ')" != 89504e470d0a1a0a ]; then echo "$src is not a PNG file"; fail=1; fi
    shown="$shown$name/$src"$'\n'
  done
done
pictures=$(unzip -Z1 "$zip" | grep '^[^/]*/pictures/.*[^/]$' | sort)
unshown=$(comm -23 <(echo "$pictures") <(printf '%s' "$shown" | sort -u))
[ -z "$unshown" ] || { echo "pictures no guide shows: $unshown"; fail=1; }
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
[ $fail = 0 ] && echo "$(basename "$zip"): webcam.dll $version, INSTALL.txt, LICENSE.txt, guides with $(echo "$pictures" | wc -l) pictures"
exit $fail
