#!/usr/bin/env bash
# Runs the Windows window program's real-window test (wine_real_windows_test.py) in a fresh
# Wine prefix of its own, in a temporary folder removed afterwards, which is also the program's
# current folder. Run it on an X display (run_with_xvfb.sh).
#
#   wine_real_windows_test.sh PROGRAM.exe RENDERER.exe PROBE.exe GOLDEN_DIR [SCREENSHOT.png]
set -u
# The test reads the classic Czech messages in the windows; Wine's interface language is
# English, and on Windows LANGUAGE comes first.
export LANGUAGE=cs
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# shellcheck source=tests/windows/wine_prefix.sh
. "$here/../windows/wine_prefix.sh"
wine_prefix "$work/prefix"
end() {
  wine_prefix_end
  rm -rf "$work"
}
trap end EXIT
arguments=()
for argument in "$@"; do arguments+=("$(realpath -m "$argument")"); done
cd "$work" && python3 "$here/wine_real_windows_test.py" "$WINE" "${arguments[@]}"
