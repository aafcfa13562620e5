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
# The cases compare the classic Czech messages. Wine's interface language is English, and on
# Windows LANGUAGE comes first: it keeps them Czech, and the cases of other languages set it.
export LANGUAGE=cs

# What Wine itself writes on a program's stderr when one of its threads, though already joined,
# still talks to the Wine server as the process ends ("wine client error:14c: write: Bad file
# descriptor"). A busy machine makes that window wide: renderers with seven worker threads,
# three side by side, showed it once in 180 runs. It is Wine's, not the program's.
wine_client_error='^wine client error:[0-9a-f]*: '

# Runs the renderer; keeps its status, stdout and stderr (Windows line ends made Unix ones,
# Wine's own lines left out).
run() {
  "$WINE" "$renderer" "$@" >"$work/stdout" 2>"$work/stderr.crlf"
  status=$?
  tr -d '\r' <"$work/stderr.crlf" | grep -v -- "$wine_client_error" >"$work/stderr"
}
expect_status() {
  [[ $status -eq $1 ]] || fail "exit status $status, expected $1; stderr: $(head -c 300 "$work/stderr")"
}
# Pictures are kept aside and compared all at once at the end (compare_kept_pictures): one
# interpreter start per test rather than one per picture, which on a busy machine cost most of
# the test's time.
kept_cases=()
kept_pairs=()
expect_same_picture() {
  if [[ ! -f $1 ]]; then
    fail "$1 was not written"
    return
  fi
  local kept=$work/kept/${#kept_cases[@]}.png
  mkdir -p "$work/kept"
  cp "$1" "$kept"
  kept_cases+=("$name")
  kept_pairs+=("$kept" "$2")
}
# The case "pictures": every kept picture is the same as its golden one; each that is not is
# named by the case that wrote it.
compare_kept_pictures() {
  begin pictures
  if ((${#kept_pairs[@]})) && ! "$here/same_pixels.py" "${kept_pairs[@]}" 2>"$work/why"; then
    local line number
    while IFS= read -r line; do
      number=${line#"$work/kept/"}
      number=${number%%.png*}
      fail "${kept_cases[number]:-?}: $line"
    done <"$work/why"
    ((ok == 0)) || fail "the picture check failed without a reason"
  fi
  end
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

# A relation that cannot be read, as on Linux: the Error line in the language LANGUAGE names,
# then the text and carets under the place, counted in characters of the Unicode argument.
begin "unreadable relation marked under its message"
LANGUAGE=en run --relation 'π·y≤sinx' --output "$work/unread.png"
expect_status 1
printf '%s\n' "Error: Unknown name 'sinx' at character 5: did you mean sin(x)?" '  π·y≤sinx' \
  '      ^^^^' >"$work/expected"
cmp -s "$work/expected" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
expect_same_picture "$work/unread.png" "$golden/compile-error.png"
end

begin "unreadable relation in Czech"
LANGUAGE=cs run --relation 'y=sinx' --output "$work/unread.png"
expect_status 1
expect_stderr "Error: Neznámé jméno 'sinx' na znaku 3: nemysleli jste sin(x)?"
expect_stderr '    ^^^^'
end

# The messages in the language LANGUAGE names, as on Linux: English for English and for any
# language the program has no texts for, Czech for Czech and for the untranslated C.
while IFS='|' read -r language expected; do
  begin "messages with LANGUAGE=$language"
  LANGUAGE=$language run --equation 1/x --x1 -250 --x2 250 --output "$work/language.png"
  expect_status 1
  expect_stderr "Error: $expected"
  expect_same_picture "$work/language.png" "$golden/reciprocal-stopped.png"
  end
done <<'CASES'
cs|Dělení nulou
cs_CZ.UTF-8|Dělení nulou
en|Division by zero
en_US:en|Division by zero
de|Division by zero
de:cs|Dělení nulou
C|Dělení nulou
CASES

begin "English messages of kept curves and families"
LANGUAGE=en run --equation '(x' --also 'y-1/K' --output "$work/english.png"
expect_status 1
expect_stderr "Error: Kept curve 1 (y-1/K): Division by zero"
expect_stderr "Error: Invalid expression"
LANGUAGE=en run --equation 'y-x/T' --family T=-1:1:3 --output "$work/english.png"
expect_status 1
expect_stderr "Error: T = 0: Division by zero"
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

compare_kept_pictures
finish
