#!/usr/bin/env bash
# Runs the Windows window program's real-window test (wine_real_windows_test.py) in a fresh
# Wine prefix of its own, in a temporary folder removed afterwards. Run it on an X display
# (run_with_xvfb.sh).
#
#   wine_real_windows_test.sh PROGRAM.exe PROBE.exe GOLDEN_DIR [SCREENSHOT.png]
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
. "$here/../windows/wine_prefix.sh"
wine_prefix "$work/prefix"
end() {
  wine_prefix_end
  rm -rf "$work"
}
trap end EXIT
python3 "$here/wine_real_windows_test.py" "$WINE" "$@"
