#!/usr/bin/env bash
# Runs a command on a private Xvfb display and stops the display afterwards.
set -u
for n in $(seq 90 140); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X$n ]] && break
    sleep 0.1
  done
  if kill -0 "$xvfb" 2>/dev/null; then
    DISPLAY=":$n" QT_QPA_PLATFORM=xcb "$@"
    status=$?
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    exit "$status"
  fi
done
echo "run_with_xvfb: no free display" >&2
exit 1
