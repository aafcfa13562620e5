#!/usr/bin/env bash
# The Windows implicit-curve-render.exe under Wine as a user or a script runs it: the golden
# pictures (the same pixels and palette as on Linux), Unicode arguments, standard output in
# binary, the messages in UTF-8, exit statuses, and a file replaced only by a whole picture.
#
# Usage: renderer_windows_test.sh RENDERER.exe GOLDEN_DIR
# Wine's prefix is WINEPREFIX's (scripts/windows prepares one).
set -uo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 RENDERER.exe GOLDEN_DIR" >&2
  exit 2
fi
renderer=$1
golden=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/wine_prefix.sh
. "$here/wine_prefix.sh"
# shellcheck source=tests/windows/golden_cases.sh
. "$here/golden_cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/cases.sh
. "$here/../cases.sh"
status=0

# Runs the renderer; keeps its status, stdout and stderr (Windows line ends made Unix ones).
run() {
  "$WINE" "$renderer" "$@" >"$work/stdout" 2>"$work/stderr.crlf"
  status=$?
  tr -d '\r' <"$work/stderr.crlf" >"$work/stderr"
}
expect_status() {
  [[ $status -eq $1 ]] || fail "exit status $status, expected $1; stderr: $(head -c 300 "$work/stderr")"
}
expect_same_picture() {
  if [[ ! -f $1 ]]; then
    fail "$1 was not written"
  elif ! "$here/same_pixels.py" "$1" "$2" 2>"$work/why"; then
    fail "$(cat "$work/why")"
  fi
}
expect_stderr() {
  if [[ -z $1 ]]; then
    [[ ! -s $work/stderr ]] || fail "stderr not empty: $(head -c 300 "$work/stderr")"
  else
    grep -qxF -- "$1" "$work/stderr" || fail "stderr lacks '$1': $(head -c 300 "$work/stderr")"
  fi
}
only_file_left() {
  [[ $(ls -A "$1") == "$2" ]] || fail "left in the folder: $(ls -A "$1" | tr '\n' ' ')"
}

golden_case() {
  local picture=$1 expected_status=$2 message=$3
  shift 3
  begin "golden $picture $*"
  run "$@" --output "$work/case.png"
  expect_status "$expected_status"
  expect_same_picture "$work/case.png" "$golden/$picture"
  expect_stderr "$message"
  end
}
golden_cases golden_case

# A name outside the ANSI code page reaches the file system whole, and an equation that is
# not ASCII is read as the text typed (and refused as an unknown character).
begin "Unicode file name"
mkdir -p "$work/křivky ∞"
run --output "$work/křivky ∞/kružnice ✓.png" --equation x^2+y^2-1 --x1=-1.5 --x2=1.5 \
  --y1=-1.5 --y2=1.5
expect_status 0
expect_same_picture "$work/křivky ∞/kružnice ✓.png" "$golden/unit-circle.png"
only_file_left "$work/křivky ∞" "kružnice ✓.png"
end

begin "Unicode equation is refused like on Linux"
run --equation 'x²+y²-1' --output "$work/unicode.png"
expect_status 1
expect_stderr "Error: Chybny vyraz"
end

begin "--output - writes the picture to standard output unchanged"
run --output -
expect_status 0
expect_same_picture "$work/stdout" "$golden/default.png"
cmp -s "$work/stdout" "$golden/default.png" || fail "line ends translated in the PNG bytes"
end

begin "an existing file is replaced by the whole picture, no temporary file left"
mkdir -p "$work/replace"
echo "the old picture" >"$work/replace/plane.png"
run --output "$work/replace/plane.png"
expect_status 0
expect_same_picture "$work/replace/plane.png" "$golden/default.png"
only_file_left "$work/replace" plane.png
end

begin "output in a missing folder"
run --output "$work/missing/folder/plane.png"
expect_status 3
[[ -s $work/stderr ]] || fail "no message"
[[ ! -e $work/missing ]] || fail "a folder was made"
end

begin "output to a folder"
run --output "$work/replace"
expect_status 3
grep -q "cannot write" "$work/stderr" || fail "message: $(head -c 300 "$work/stderr")"
only_file_left "$work/replace" plane.png
end

for args in "--threads 257 --output $work/usage.png" "--size 15 --output $work/usage.png" \
  "--bogus --output $work/usage.png" ""; do
  begin "usage error '$args'"
  # shellcheck disable=SC2086  # the case is a list of words
  run $args
  expect_status 2
  grep -q "^Usage: implicit-curve-render" "$work/stderr" || fail "no usage on stderr"
  [[ ! -e $work/usage.png ]] || fail "a picture was written"
  end
done

begin "--version"
run --version
expect_status 0
grep -qE '^implicit-curve-render [0-9]+\.[0-9]+' "$work/stdout" || fail "no version line"
end

# The parameter letters as on Linux: --set is the typed number, a family names the member
# that stopped, an animation is an APNG.
begin "--set draws as the typed number"
run --equation 'x^2+y^2-T' --set T=1.5 --output "$work/set.png"
expect_status 0
run --equation 'x^2+y^2-(1.5)' --output "$work/typed.png"
cmp -s "$work/set.png" "$work/typed.png" || fail "--set T=1.5 differs from (1.5) typed"
end

begin "family with a member that stops"
run --equation 'y-x/T' --family T=-1:1:3 --output "$work/family.png"
expect_status 1
expect_stderr "Error: T = 0: Dělení nulou"
end

begin "animation"
run --equation 'x^2+y^2-T' --animate T=0.5:2:3 --delay 50 --output "$work/anim.png"
expect_status 0
grep -q acTL "$work/anim.png" || fail "no acTL chunk"
end

finish
