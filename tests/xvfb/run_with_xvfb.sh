#!/usr/bin/env bash
# Runs a command on a private Xvfb display with openbox as window manager, and stops both
# afterwards. The screen is large enough for the windows at twice their size.
#
# Xvfb picks the display number itself (-displayfd): tests started side by side never end up
# on one display, each driving the other's windows.
set -u
command -v openbox >/dev/null || { echo "run_with_xvfb: openbox is missing (scripts/setup)" >&2; exit 1; }
screen=${XVFB_SCREEN:-2048x1536x24}
chosen=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$chosen" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [[ -s $chosen ]] && break
  sleep 0.1
done
n=$(tr -dc 0-9 <"$chosen")
rm -f "$chosen"
if [[ -z $n ]] || ! kill -0 "$xvfb" 2>/dev/null; then
  kill "$xvfb" 2>/dev/null
  echo "run_with_xvfb: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$n" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do
  DISPLAY=":$n" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
DISPLAY=":$n" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$wm" "$xvfb" 2>/dev/null
wait "$wm" "$xvfb" 2>/dev/null
exit "$status"
