#!/bin/sh
# Runs one Windows program under Wine, for CTest, the demo and the benchmark.
# All programs share one Wine prefix and one Xvfb display, kept under
# $WEBCAM_WINE_STATE (default: build/wine next to this checkout). The first
# caller creates them; `wine-run.sh --stop` ends wineserver and Xvfb.
# With WEBCAM_USE_DISPLAY set, the programs use $DISPLAY instead of Xvfb.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
state=${WEBCAM_WINE_STATE:-$here/build/wine}
mkdir -p "$state"
export WINEPREFIX="$state/prefix"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="avicap32=n,b;mscoree,mshtml="

if [ "$1" = "--stop" ]; then
  wineserver -k 2>/dev/null || true
  if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; rm -f "$state/xvfb.pid" "$state/xvfb.display"; fi
  exit 0
fi

# Set-up under a lock that the daemons started inside do not inherit
# (flock -o), or they would hold CTest's pipes and the lock open.
flock -o "$state/lock" sh -c '
  state="$1"
  # Xvfb: 24-bit colour and a screen large enough for the camera window.
  if [ -z "$WEBCAM_USE_DISPLAY" ]; then
    if ! { [ -f "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; }; then
      rm -f "$state/xvfb.display"
      setsid Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$state/xvfb.display" </dev/null >/dev/null 2>&1 &
      echo $! > "$state/xvfb.pid"
      i=0; while [ ! -s "$state/xvfb.display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
    fi
  fi
  if [ -z "$WEBCAM_USE_DISPLAY" ]; then export DISPLAY=":$(cat "$state/xvfb.display")"; fi
  if [ ! -f "$WINEPREFIX/.webcam-ready" ]; then
    rm -rf "$WINEPREFIX"
    wineserver -k 2>/dev/null || true
    wineboot -i </dev/null >/dev/null 2>&1
    # A crash prints a backtrace and exits instead of waiting on a dialog;
    # without a window manager Wine would otherwise wait ~2 s on every close.
    wine reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.webcam-ready"
  fi
  # A persistent wineserver with its services, started once, detached.
  if wineserver -p </dev/null >/dev/null 2>&1; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  fi
' sh "$state"

if [ -z "$WEBCAM_USE_DISPLAY" ]; then
  export DISPLAY=":$(cat "$state/xvfb.display")"
fi
exec wine "$@"
