#!/usr/bin/env bash
# implicit-curve-render as a user or a script runs it: the files it writes, its exit status
# and its messages.
#
# Usage: renderer_command_test.sh RENDERER GOLDEN_DIR
#
# Pictures are compared byte for byte with the golden ones: the renderer always encodes with
# the same settings (8-bit palette, full 256-entry palette, no filtering choices left open),
# so the same pixels and colour table give the same file.
set -uo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 RENDERER GOLDEN_DIR" >&2
  exit 2
fi
renderer=$1
golden=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/cases.sh
. "$(dirname "$0")/cases.sh"
status=0
# The cases compare the classic Czech messages, shown where no language is set, whatever the
# machine's language; the cases of the languages set their own.
export LC_ALL=C.UTF-8
unset LANGUAGE LC_MESSAGES LANG

# Runs the renderer with the given arguments; keeps its status, stdout and stderr.
run() {
  "$renderer" "$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
  # 128 and above: killed by a signal, a crash whatever the arguments were.
  ((status < 128)) || fail "crashed with status $status"
}

expect_status() {
  [[ $status -eq $1 ]] || fail "exit status $status, expected $1; stderr: $(head -c 300 "$work/stderr")"
}
expect_same_file() {
  if [[ ! -f $1 ]]; then
    fail "$1 was not written"
  elif ! cmp -s "$1" "$2"; then
    fail "$1 differs from $2"
  fi
}
expect_no_file() {
  [[ ! -e $1 ]] || fail "$1 was written"
}
expect_stderr_line() {
  grep -qxF -- "$1" "$work/stderr" || fail "stderr lacks the line '$1': $(head -c 300 "$work/stderr")"
}
expect_empty() {
  [[ ! -s $work/$1 ]] || fail "$1 not empty: $(head -c 300 "$work/$1")"
}
expect_nonempty() {
  [[ -s $work/$1 ]] || fail "$1 is empty"
}

begin "default drawing"
run --output "$work/default.png"
expect_status 0
expect_same_file "$work/default.png" "$golden/default.png"
expect_empty stdout
expect_empty stderr
end

begin "values given with ="
run --equation=x^2+y^2-1 --x1=-1.5 --x2=1.5 --y1=-1.5 --y2=1.5 --output="$work/circle.png"
expect_status 0
expect_same_file "$work/circle.png" "$golden/unit-circle.png"
end

begin "no axes"
run --equation 'sin(x*y)-cos(x+y)^2+ln(abs(x)+1)' --x1 -5 --x2 5 --y1 -5 --y2 5 --no-axes \
  --output "$work/waves.png"
expect_status 0
expect_same_file "$work/waves.png" "$golden/waves-without-axes.png"
end

begin "drawing stopped by an error"
run --equation 1/x --x1 -250 --x2 250 --output "$work/reciprocal.png"
expect_status 1
expect_stderr_line "Error: Dělení nulou"
expect_same_file "$work/reciprocal.png" "$golden/reciprocal-stopped.png"
end

begin "equation that does not compile"
run --equation '(x' --output "$work/bad.png"
expect_status 1
expect_stderr_line "Error: Chybny vyraz"
expect_same_file "$work/bad.png" "$golden/compile-error.png"
end

# The number of threads changes how fast, never what: the same file for any number.
for threads in 0 1 2 7; do
  begin "--threads $threads"
  run --threads "$threads" --equation 'sin(x*y)-cos(x+y)^2+ln(abs(x)+1)' --x1 -5 --x2 5 \
    --y1 -5 --y2 5 --no-axes --output "$work/threads.png"
  expect_status 0
  expect_same_file "$work/threads.png" "$golden/waves-without-axes.png"
  run --threads="$threads" --equation 1/x --x1 -250 --x2 250 --output "$work/threads.png"
  expect_status 1
  expect_stderr_line "Error: Dělení nulou"
  expect_same_file "$work/threads.png" "$golden/reciprocal-stopped.png"
  end
done

# Usage errors: status 2, a message and the usage on stderr, nothing on stdout, no file.
usage_cases=(
  "--threads 257 --output $work/usage.png"
  "--threads -1 --output $work/usage.png"
  "--threads 2x --output $work/usage.png"
  "--threads= --output $work/usage.png"
  "--threads 99999999999999999999 --output $work/usage.png"
  "--size 0 --output $work/usage.png"
  "--size 15 --output $work/usage.png"
  "--size 4097 --output $work/usage.png"
  "--size 100000 --output $work/usage.png"
  "--size abc --output $work/usage.png"
  "--size 64x --output $work/usage.png"
  "--size= --output $work/usage.png"
  "--output $work/usage.png --size"
  "--start --output $work/usage.png"
  "--bogus --output $work/usage.png"
  "-x --output $work/usage.png"
  "stray --output $work/usage.png"
  "--output $work/usage.png --x1"
  "--output"
  "--equation x"
  "--set x=1 --output $work/usage.png"
  "--set T=nan --output $work/usage.png"
  "--family T=0:1:65 --output $work/usage.png"
  "--family T=1:1:3 --output $work/usage.png"
  "--animate T=0:1:1001 --output $work/usage.png"
  "--animate T=0:1:5 --family T=0:1:5 --output $work/usage.png"
  "--delay 50 --output $work/usage.png"
  "--equation x-y --relation y=x --output $work/usage.png"
  "--relation y=x --output $work/usage.png --equation x-y"
  "--output $work/usage.png --relation"
  ""
)
for args in "${usage_cases[@]}"; do
  begin "usage error: '$args'"
  # shellcheck disable=SC2086  # the case is a list of words
  run $args
  expect_status 2
  expect_nonempty stderr
  expect_empty stdout
  expect_no_file "$work/usage.png"
  end
done

begin "usage error: empty --output"
run --output ""
expect_status 2
expect_nonempty stderr
end

begin "output in a missing folder"
run --output "$work/missing/folder/plane.png"
expect_status 3
expect_nonempty stderr
expect_no_file "$work/missing"
end

# --size N: an N by N picture (the PNG header's width and height), and 500 is the default.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}
for size in 16 333 500 4096; do
  begin "--size $size"
  run --size "$size" --output "$work/size.png"
  expect_status 0
  [[ $(png_size "$work/size.png") == "${size}x${size}" ]] ||
    fail "picture is $(png_size "$work/size.png"), expected ${size}x${size}"
  end
done
begin "--size 500 is the default picture"
run --size=500 --output "$work/size.png"
expect_same_file "$work/size.png" "$golden/default.png"
end

begin "--output - writes the picture to standard output"
"$renderer" --output - >"$work/stdout.png" 2>"$work/stderr"
status=$?
expect_status 0
expect_same_file "$work/stdout.png" "$golden/default.png"
expect_empty stderr
"$renderer" --equation '(x' --output - >"$work/stdout.png" 2>"$work/stderr"
status=$?
expect_status 1
expect_same_file "$work/stdout.png" "$golden/compile-error.png"
expect_stderr_line "Error: Chybny vyraz"
end

begin "--output - to a full device"
"$renderer" --output - >/dev/full 2>"$work/stderr"
status=$?
expect_status 3
expect_nonempty stderr
end

begin "--output to a full device"
run --output /dev/full
expect_status 3
expect_nonempty stderr
[[ -c /dev/full ]] || fail "/dev/full is no longer a device"
end

# A file is replaced only by a complete picture. The file size limit stops the write half-way:
# with SIGXFSZ at its default the renderer is killed there, with it ignored the write fails.
# Either way the old file stays as it was, and no temporary file is left in the folder.
begin "a run killed while writing leaves the old file"
mkdir -p "$work/atomic"
echo "the old picture" >"$work/atomic/plane.png"
cp "$work/atomic/plane.png" "$work/expected"
(ulimit -f 1 && exec "$renderer" --output "$work/atomic/plane.png") 2>"$work/stderr"
status=$?
((status >= 128)) || fail "exit status $status, expected death by SIGXFSZ"
expect_same_file "$work/atomic/plane.png" "$work/expected"
[[ $(ls -A "$work/atomic") == plane.png ]] || fail "left behind: $(ls -A "$work/atomic")"
end

begin "a write that fails leaves the old file"
(trap '' XFSZ && ulimit -f 1 && exec "$renderer" --output "$work/atomic/plane.png") \
  2>"$work/stderr"
status=$?
expect_status 3
expect_nonempty stderr
expect_same_file "$work/atomic/plane.png" "$work/expected"
[[ $(ls -A "$work/atomic") == plane.png ]] || fail "left behind: $(ls -A "$work/atomic")"
end

begin "a new picture replaces the old file and keeps its permissions"
chmod 640 "$work/atomic/plane.png"
run --output "$work/atomic/plane.png"
expect_status 0
expect_same_file "$work/atomic/plane.png" "$golden/default.png"
[[ $(stat -c %a "$work/atomic/plane.png") == 640 ]] || fail "permissions changed"
[[ $(ls -A "$work/atomic") == plane.png ]] || fail "left behind: $(ls -A "$work/atomic")"
end

for option in --help -h --version; do
  begin "$option"
  run "$option"
  expect_status 0
  expect_nonempty stdout
  expect_empty stderr
  end
done

begin "--help shows the usage"
run --help
grep -q -- "--output FILE" "$work/stdout" || fail "no usage in --help"
grep -q -- "--relation TEXT" "$work/stdout" || fail "no --relation in --help"
end

begin "--version names the program"
run --version
grep -qE '^implicit-curve-render [0-9]+\.[0-9]+' "$work/stdout" || fail "no version line"
end

# Very long texts are taken like any other: the drawing runs or stops with a message.
long_sum=$(printf 'x+%.0s' {1..50000})
long_sum=${long_sum}x
begin "equation of 100,001 characters"
run --equation "$long_sum" --output "$work/long.png"
if [[ $status -eq 1 ]]; then
  expect_stderr_line "Error: Chybny vyraz"
elif [[ $status -ne 0 ]]; then
  fail "exit status $status, expected 0 or 1"
fi
[[ -f $work/long.png ]] || fail "no picture written"
end

# The parameter letters: --set is the number typed in the letter's place; a family's member
# that stops is named; an animation is an APNG; a kept curve's message names it.
begin "--set draws as the typed number"
run --equation 'x^2+y^2-T' --set T=1.5 --output "$work/set.png"
expect_status 0
run --equation 'x^2+y^2-(1.5)' --output "$work/typed.png"
expect_same_file "$work/set.png" "$work/typed.png"
end

begin "family with a member that stops"
run --equation 'y-x/T' --family T=-1:1:3 --output "$work/family.png"
expect_status 1
expect_stderr_line "Error: T = 0: Dělení nulou"
[[ -f $work/family.png ]] || fail "no picture written"
end

begin "animation"
run --equation 'x^2+y^2-T' --animate T=0.5:2:3 --delay 50 --output "$work/anim.png"
expect_status 0
grep -q acTL "$work/anim.png" || fail "no acTL chunk"
[[ $(grep -c fcTL "$work/anim.png") -ge 1 ]] || fail "no fcTL chunk"
end

begin "kept curve that stops"
run --equation 'x-y' --also 'y-1/K' --output "$work/kept.png"
expect_status 1
expect_stderr_line "Error: Kept curve 1 (y-1/K): Dělení nulou"
end

# The messages in the user's language, read from the variables as gettext reads them: Czech
# where it is Czech or none is set, English for any other. SETTINGS are the only language
# variables the renderer sees.
run_in() {
  local settings=$1
  shift
  # shellcheck disable=SC2086 # the settings are words by design
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG $settings "$renderer" "$@" \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
  ((status < 128)) || fail "crashed with status $status"
}
while IFS='|' read -r settings language; do
  begin "messages with ${settings:-no language variable}"
  run_in "$settings" --equation 1/x --x1 -250 --x2 250 --output "$work/language.png"
  expect_status 1
  case $language in
    Czech) expect_stderr_line "Error: Dělení nulou" ;;
    English) expect_stderr_line "Error: Division by zero" ;;
  esac
  expect_same_file "$work/language.png" "$golden/reciprocal-stopped.png"
  end
done <<'CASES'
|Czech
LANG=C|Czech
LC_ALL=C LANGUAGE=en|Czech
LANGUAGE=en LANG=C|Czech
LANG=C.UTF-8|Czech
LANG=cs_CZ.UTF-8|Czech
LANGUAGE=en LANG=en_US.UTF-8|English
LANG=en_US.UTF-8|English
LANG=de_DE.UTF-8|English
LANGUAGE=en LANG=C.UTF-8|English
LC_ALL=en_US.UTF-8 LANG=cs_CZ.UTF-8|English
LC_MESSAGES=cs_CZ.UTF-8 LANG=en_US.UTF-8|Czech
LANGUAGE=de:cs LANG=de_DE.UTF-8|Czech
LANGUAGE=cs LANG=en_US.UTF-8|Czech
CASES

# Every text a user reads is in English there: the compiler's, a kept curve's and a family
# member's; the platform's faults read as they always did.
english="LANGUAGE=en LANG=en_US.UTF-8"
begin "English messages"
run_in "$english" --equation '(x' --output "$work/bad.png"
expect_status 1
expect_stderr_line "Error: Invalid expression"
expect_same_file "$work/bad.png" "$golden/compile-error.png"
run_in "$english" --equation 'x-y' --also 'y-1/K' --output "$work/kept.png"
expect_status 1
expect_stderr_line "Error: Kept curve 1 (y-1/K): Division by zero"
run_in "$english" --equation 'y-x/T' --family T=-1:1:3 --output "$work/family.png"
expect_status 1
expect_stderr_line "Error: T = 0: Division by zero"
run_in "$english" --equation 'y-x/T' --animate T=-1:1:3 --output "$work/anim.png"
expect_status 1
expect_stderr_line "Error: T = 0: Division by zero"
run_in "$english" --x1 1e400 --output "$work/fault.png"
expect_status 1
expect_stderr_line "Error: Floating point overflow"
end

# Relations: --relation reads the text in the relation language. An equation keeps its meaning
# there, and A=B draws what the classic A-(B) draws.
for pair in 'x^2+y^2-1|x^2+y^2-1' 'x^2+y^2=1|x^2+y^2-(1)' 'y=sin(3*x)|y-(sin(3*x))'; do
  begin "--relation ${pair%%|*} draws the classic ${pair#*|}"
  run --relation "${pair%%|*}" --output "$work/relation.png"
  expect_status 0
  expect_empty stderr
  run --equation "${pair#*|}" --output "$work/classic.png"
  expect_same_file "$work/relation.png" "$work/classic.png"
  end
done

begin "a relation undefined at some points draws without a message"
run --relation 'y=sqrt(x)' --x1 -2 --x2 2 --output "$work/sqrt.png"
expect_status 0
expect_empty stderr
end

# A relation that cannot be read: the Error line, then the text two columns in and a line of
# carets under the characters the message is about, counted in characters; status 1 and the
# picture as it stands. Each case: the language's variables, the text, the three lines.
english=(env LC_ALL=en_US.UTF-8 LANGUAGE=en)
czech=(env LC_ALL=cs_CZ.UTF-8 LANGUAGE=)
c_locale=(env LC_ALL=C LANGUAGE=en)  # in the C locale LANGUAGE is not looked at
unread_case() {
  local what=$1 text=$2 error=$3 shown=$4 carets=$5
  shift 5
  begin "unreadable relation: $what"
  "$@" "$renderer" --relation "$text" --output "$work/unread.png" >"$work/stdout" 2>"$work/stderr"
  status=$?
  expect_status 1
  printf '%s\n' "Error: $error" "$shown" "$carets" >"$work/expected"
  cmp -s "$work/expected" "$work/stderr" ||
    fail "stderr: $(cat "$work/stderr"), expected: $(cat "$work/expected")"
  expect_same_file "$work/unread.png" "$golden/compile-error.png"
  end
}
unread_case "a name" 'y=sinx' \
  "Unknown name 'sinx' at character 3: did you mean sin(x)?" \
  '  y=sinx' \
  '    ^^^^' "${english[@]}"
unread_case "in Czech" 'y=sinx' \
  "Neznámé jméno 'sinx' na znaku 3: nemysleli jste sin(x)?" \
  '  y=sinx' \
  '    ^^^^' "${czech[@]}"
unread_case "in the C locale, whatever LANGUAGE says" 'y=sinx' \
  "Neznámé jméno 'sinx' na znaku 3: nemysleli jste sin(x)?" \
  '  y=sinx' \
  '    ^^^^' "${c_locale[@]}"
unread_case "characters before it, not bytes" 'π·y≤sinx' \
  "Unknown name 'sinx' at character 5: did you mean sin(x)?" \
  '  π·y≤sinx' \
  '      ^^^^' "${english[@]}"
unread_case "tabs shown as spaces" "$(printf 'y\t=\tsinx')" \
  "Unknown name 'sinx' at character 5: did you mean sin(x)?" \
  '  y = sinx' \
  '      ^^^^' "${english[@]}"
unread_case "a number after an operand" 'y=x2' \
  "A number right after an operand at character 4: did you mean x^2 or x*2?" \
  '  y=x2' \
  '     ^' "${english[@]}"
unread_case "past the end" 'y=x+' \
  "An operand is missing at character 5" \
  '  y=x+' \
  '      ^' "${english[@]}"

# A text of 100,000 characters: a line as wide as a terminal, cut with "…" on both sides,
# and the carets under the name.
long_sum=$(printf 'x+%.0s' {1..25000})
long_relation="y=${long_sum}sinx+${long_sum}x"
begin "unreadable relation of 100,008 characters"
"${english[@]}" "$renderer" --relation "$long_relation" --output "$work/unread.png" \
  >"$work/stdout" 2>"$work/stderr"
status=$?
expect_status 1
expect_stderr_line "Error: Unknown name 'sinx' at character 50003: did you mean sin(x)?"
python3 - "$work/stderr" <<'CHECK' || fail "the marked text: $(tail -n 2 "$work/stderr")"
import sys
error, shown, carets = open(sys.argv[1], encoding="utf-8").read().splitlines()
assert len(shown) == 79 and shown.startswith("  …") and shown.endswith("…"), shown
start = carets.index("^")
assert carets[start:] == "^^^^" and shown[start:start + 4] == "sinx", (shown, carets)
CHECK
end

begin "unreadable kept relation: its message alone, naming it"
"${english[@]}" "$renderer" --relation 'y=x' --also 'y=sinx' --output "$work/kept.png" \
  >"$work/stdout" 2>"$work/stderr"
status=$?
expect_status 1
printf '%s\n' "Error: Kept curve 1 (y=sinx): Unknown name 'sinx' at character 3: did you mean sin(x)?" \
  >"$work/expected"
cmp -s "$work/expected" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
end

begin "unreadable relation in a family: the marked text after the members' lines"
"${english[@]}" "$renderer" --relation 'y=T*sinx' --family T=1:2:2 --output "$work/family.png" \
  >"$work/stdout" 2>"$work/stderr"
status=$?
expect_status 1
grep -q "^Error: .*Unknown name 'sinx' at character 5" "$work/stderr" ||
  fail "stderr: $(cat "$work/stderr")"
[[ $(tail -n 2 "$work/stderr") == "$(printf '  y=T*sinx\n      ^^^^')" ]] ||
  fail "stderr: $(cat "$work/stderr")"
end

long_number=$(printf '9%.0s' {1..100000})
begin "range of 100,000 digits"
run --x1 "$long_number" --output "$work/long-range.png"
expect_status 1
expect_stderr_line "Error: Floating point overflow"
end

finish
