#!/usr/bin/env bash
# The Windows installer as a user or an administrator's script runs it, in a fresh Wine prefix:
# a silent install (/S) puts both programs, the licence and the uninstaller under Program
# Files and the window program in the Start menu; the installed renderer draws the golden
# pictures (the same pixels and palette as on Linux); a silent uninstall leaves no file and no
# registry key behind.
#
# Usage: installer_test.sh INSTALLER.exe GOLDEN_DIR TEMPLATE_PREFIX
# TEMPLATE_PREFIX is a prepared Wine prefix with nothing installed (scripts/windows's); the
# test works on a copy of it and leaves it as it was.
set -uo pipefail
# The installed renderer's messages are compared in Czech, the classic texts; Wine's interface
# language is English, and on Windows LANGUAGE comes first.
export LANGUAGE=cs

if [[ $# -ne 3 ]]; then
  echo "usage: $0 INSTALLER.exe GOLDEN_DIR TEMPLATE_PREFIX" >&2
  exit 2
fi
installer=$1
golden=$2
template=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/wine_prefix.sh
. "$here/wine_prefix.sh"
# shellcheck source=tests/windows/golden_cases.sh
. "$here/golden_cases.sh"
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
# A home of its own: whatever Wine would put into the user's Linux desktop stays in the test.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
trap '"$WINESERVER" -k 2>/dev/null; [[ -n ${KEEP_WORK:-} ]] || rm -rf "$work"' EXIT
wine_prefix_copy "$template" "$WINEPREFIX"

drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Implicit Curve"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Implicit Curve"
log=$work/wine.log

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

# What a test run may find changed in a prefix whatever it runs: Wine's own bookkeeping.
prefix_files() {
  (cd "$drive" && find . -path ./windows -prune -o -path './users/*/AppData/Local/Temp' -prune \
    -o -path './users/*/Temp' -prune -o -print) | sort
}
# Runs a Windows program to its end, every process it started included. Output goes to a
# file: Wine's services, started by the first program, would hold a pipe open.
run_to_end() {
  "$WINE" "$@" </dev/null >>"$log" 2>&1
  local status=$?
  "$WINESERVER" -w
  return $status
}

run_to_end wineboot
prefix_files >"$work/before"

run_to_end "$installer" /S || fail "the silent install ended with status $?"
for file in implicit-curve-render.exe LICENSE.txt licenses/libz-mingw-w64.txt \
  licenses/mingw-w64-x86-64-dev.txt Uninstall.exe; do
  [[ -f $folder/$file ]] || fail "no $file in Program Files/Implicit Curve"
done
ls "$folder" >"$work/installed"
if grep -qx implicit-curve.exe "$work/installed"; then
  [[ -f "$menu/Implicit Curve.lnk" ]] || fail "no Start-menu entry for the window program"
fi
[[ -f $menu/Uninstall.lnk ]] || fail "no Start-menu entry for the uninstaller"

golden_case() {
  local picture=$1 expected_status=$2 message=$3
  shift 3
  "$WINE" "$folder/implicit-curve-render.exe" "$@" --output "$work/case.png" \
    </dev/null >/dev/null 2>"$work/stderr"
  local status=$?
  [[ $status -eq $expected_status ]] || fail "$picture $*: exit status $status"
  "$here/same_pixels.py" "$work/case.png" "$golden/$picture" || fail "$picture $*: picture"
  if [[ -n $message ]]; then
    tr -d '\r' <"$work/stderr" | grep -qxF -- "$message" || fail "$picture $*: no '$message'"
  fi
  rm -f "$work/case.png"
}
golden_cases golden_case
"$WINESERVER" -w

run_to_end "$folder/Uninstall.exe" /S || fail "the silent uninstall ended with status $?"
[[ ! -e $folder ]] || fail "left in Program Files: $(ls -A "$folder" | tr '\n' ' ')"
[[ ! -e $menu ]] || fail "the Start-menu folder is left"
prefix_files >"$work/after"
diff "$work/before" "$work/after" >"$work/diff" || fail "files left: $(cat "$work/diff")"
if [[ -n $(find "$HOME" -mindepth 1 -print -quit) ]]; then
  fail "left in the user's Linux home: $(cd "$HOME" && find . -type f | tr '\n' ' ')"
fi
# The registry is on disk once the wine server has ended (run_to_end waits for it).
if grep -il "Implicit Curve" "$WINEPREFIX"/*.reg >"$work/keys"; then
  fail "registry keys left in $(tr '\n' ' ' <"$work/keys")"
fi

((failed == 0)) && echo "installer test passed"
((failed == 0))
