#!/usr/bin/python3
"""The faithful drawing's peer, as a whole process: sympy's plot_implicit in its adaptive mode
(interval arithmetic, depth 4) over the same window, its rectangles drawn into a 500 by 500
picture (a PGM file: black where sympy puts the curve, white elsewhere).

    bench/sympy_peer.py EQUATION X1 X2 Y1 Y2 OUTPUT.pgm

EQUATION is written as for implicit-curve-render; it is turned into sympy's spelling. Debian's
python3-sympy and python3-numpy are enough: the picture is drawn here, not with matplotlib.
"""
import re
import sys

from sympy import symbols, sympify
from sympy.plotting import plot_implicit

SIDE = 500


def sympy_text(equation):
    text = equation.replace("^", "**").replace(",", ".")
    for ours, theirs in (("arctan", "atan"), ("arcsin", "asin"), ("arccos", "acos"),
                         ("ln", "log"), ("abs", "Abs"), ("pi", "pi")):
        text = re.sub(r"\b%s\b" % ours, theirs, text)
    return re.sub(r"\bsqr\(", "(lambda v: v**2)(", text)


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    equation, output = sys.argv[1], sys.argv[6]
    x1, x2, y1, y2 = (float(v) for v in sys.argv[2:6])
    x, y = symbols("x y")
    expr = sympify(sympy_text(equation), locals={"x": x, "y": y})
    plot = plot_implicit(expr, (x, x1, x2), (y, y1, y2), adaptive=True, depth=4, show=False)
    rectangles, _ = plot[0].get_raster()
    pixels = bytearray(b"\xff" * SIDE * SIDE)
    sx, sy = SIDE / (x2 - x1), SIDE / (y2 - y1)
    for xi, yi in rectangles:
        c0, c1 = int((xi.start - x1) * sx), int((xi.end - x1) * sx)
        r0, r1 = int((y2 - yi.end) * sy), int((y2 - yi.start) * sy)
        for r in range(max(r0, 0), min(r1, SIDE - 1) + 1):
            row = r * SIDE
            for c in range(max(c0, 0), min(c1, SIDE - 1) + 1):
                pixels[row + c] = 0
    with open(output, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (SIDE, SIDE) + bytes(pixels))


main()
