#!/usr/bin/env bash
# Draws the README's pictures of the scan against the faithful drawing into docs/, with the
# renderer given (for example build/test/programs/render/implicit-curve-render).
#   docs/pictures.sh RENDERER
set -euo pipefail
renderer=$1
cd "$(dirname "$0")"
picture() {
  local name=$1 text=$2 low=$3 high=$4
  local args=(--size 250 --equation "$text" --x1 "$low" --x2 "$high" --y1 "$low" --y2 "$high")
  "$renderer" "${args[@]}" --output "scan-$name.png"
  "$renderer" "${args[@]}" --faithful --output "faithful-$name.png"
}
picture double-root '(x^2+y^2-1)^2' -2 2
picture tan 'y-tan(x)' -5 5
picture thin 'abs(y-sin(3*x))-0.001' -2 2

# The relation mode: an inequality's region under an equation's curve, and a region of `and` and
# `or`, each with its axes showing through.
relation() {
  local name=$1 text=$2 low=$3 high=$4
  "$renderer" --size 250 --relation "$text" --x1 "$low" --x2 "$high" --y1 "$low" --y2 "$high" \
    --output "relation-$name.png"
}
relation inequality 'y < sin(3x) + x/2 or x^2 + y^2 = 1' -2 2
relation logic '(x > 0 or y > 0) and x^2 + y^2 < 4 and y < 1 + |x|' -3 3

# A relation's region beside the poles of tan, scanned and drawn faithfully.
"$renderer" --size 250 --relation 'y <= tan(x)' --x1 -5 --x2 5 --y1 -5 --y2 5 \
  --output relation-scan-tan.png
"$renderer" --size 250 --relation 'y <= tan(x)' --x1 -5 --x2 5 --y1 -5 --y2 5 --faithful \
  --output relation-faithful-tan.png
