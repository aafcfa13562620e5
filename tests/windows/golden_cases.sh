# shellcheck shell=bash
# Sourced by the Windows tests: the renderer's golden cases, each with its picture in
# tests/golden, its exit status and its message on standard error.
#
#   golden_cases CHECK   calls  CHECK PICTURE STATUS MESSAGE RENDERER-ARGUMENTS...  per case
golden_cases() {
  "$1" default.png 0 ""
  "$1" unit-circle.png 0 "" --equation=x^2+y^2-1 --x1=-1.5 --x2=1.5 --y1=-1.5 --y2=1.5
  "$1" waves-without-axes.png 0 "" --equation 'sin(x*y)-cos(x+y)^2+ln(abs(x)+1)' \
    --x1 -5 --x2 5 --y1 -5 --y2 5 --no-axes
  "$1" reciprocal-stopped.png 1 "Error: Dělení nulou" --equation 1/x --x1 -250 --x2 250
  "$1" compile-error.png 1 "Error: Chybny vyraz" --equation '(x'
  "$1" relation-regions.png 0 "" --relation '(x > 0 or y > 0) and x^2 + y^2 < 4 and y < 1 + |x|' \
    --x1 -3 --x2 3 --y1 -3 --y2 3
  "$1" relation-undefined.png 0 "" --relation 'y = sqrt(x) or y < ln(x) - 1 or y >= 1/x' \
    --x1 -2 --x2 2 --y1 -2 --y2 2
  # The number of threads changes how fast, never what.
  "$1" waves-without-axes.png 0 "" --threads 1 --equation 'sin(x*y)-cos(x+y)^2+ln(abs(x)+1)' \
    --x1 -5 --x2 5 --y1 -5 --y2 5 --no-axes
  "$1" reciprocal-stopped.png 1 "Error: Dělení nulou" --threads 7 --equation 1/x --x1 -250 \
    --x2 250
}
