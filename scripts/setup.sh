#!/bin/bash
# Installs what the project needs on Debian 12, as root; does nothing when
# everything is there already.
set -e
pkgs="g++ make cmake googletest g++-mingw-w64-i686 mingw-w64-tools wine wine32:i386 wine64 xvfb xauth imagemagick util-linux locales python3 valgrind zip unzip"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
