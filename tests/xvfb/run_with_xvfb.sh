#!/usr/bin/env bash
# Runs a command on a private Xvfb display with openbox as window manager, and stops both
# afterwards. The screen is large enough for the windows at twice their size.
set -u
command -v openbox >/dev/null || { echo "run_with_xvfb: openbox is missing (scripts/setup)" >&2; exit 1; }
screen=${XVFB_SCREEN:-2048x1536x24}
for n in $(seq 90 140); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X$n ]] && break
    sleep 0.1
  done
  if kill -0 "$xvfb" 2>/dev/null; then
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
  fi
done
echo "run_with_xvfb: no free display" >&2
exit 1
