#!/usr/bin/env bash
# implicit-curve's command line as a shell sees it: --help and --version answer on standard
# output, and a usage error is reported with status 2 before any window could open. The
# program runs without a display, so reaching Qt would end otherwise.
#
# Usage: window_command_test.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # name expected-status stream pattern -- args...
  local name=$1 expected=$2 stream=$3 pattern=$4
  shift 5
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" \
    >"$work/stdout" 2>"$work/stderr"
  local status=$?
  if [[ $status -ne $expected ]]; then
    echo "FAIL [$name]: status $status, expected $expected: $(head -c 300 "$work/stderr")" >&2
    failed=$((failed + 1))
  elif ! grep -qE -- "$pattern" "$work/$stream"; then
    echo "FAIL [$name]: $stream lacks '$pattern'" >&2
    failed=$((failed + 1))
  fi
}

check "--help" 0 stdout '^ +--start +press Start' -- --help
check "-h" 0 stdout '^ +-h, --help +show this help' -- -h
check "a flag with a value" 2 stderr "^implicit-curve: --start takes no value" -- --start=1
check "an option as a value" 2 stderr "write --equation=--no-axes" -- --equation --no-axes
check "--version" 0 stdout '^implicit-curve [0-9]+\.[0-9]+' -- --version
check "unknown option" 2 stderr "^implicit-curve: unknown option '--bogus'" -- --bogus
check "renderer's option" 2 stderr "unknown option '--output'" -- --output x.png
check "Qt's own option is Qt's" 0 stdout '^implicit-curve [0-9]' -- -platform offscreen --version
check "Qt's option without its value" 2 stderr "missing value for -platform" -- -platform
check "missing value" 2 stderr '^implicit-curve: missing value for --x1' -- --start --x1
check "usage follows the error" 2 stderr '^Usage: implicit-curve ' -- --equation x stray
[[ -e x.png ]] && { echo "FAIL: a file was written" >&2; failed=$((failed + 1)); }

# Without a display (none set, or one that cannot be reached) the program says so in one line
# and ends with the status its manual page lists, not Qt's abort.
for display in "" ":9999"; do
  name="no display ('$display')"
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
  expected_line='implicit-curve: no display found to open the windows on; implicit-curve-render draws the picture without one'
  if [[ $status -ne 1 ]]; then
    echo "FAIL [$name]: status $status, expected 1: $(head -c 300 "$work/stderr")" >&2
    failed=$((failed + 1))
  elif [[ $(cat "$work/stderr") != "$expected_line" ]]; then
    echo "FAIL [$name]: stderr is not the one line: $(head -c 300 "$work/stderr")" >&2
    failed=$((failed + 1))
  fi
done

echo "$failed failed"
((failed == 0))
