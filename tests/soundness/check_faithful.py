#!/usr/bin/env python3
"""An independent check of the faithful drawing: draws each case with the renderer's
--faithful, then checks every blue and every white pixel at 60 significant digits with mpmath,
through a reading of the equation of its own (none of the program's interval code).

    check_faithful.py [--wine WINE] [--quick] [--size N] [--cases FILE] RENDERER

A pixel stands for its square with its left and lower sides and without its right and upper
ones, which belong to its neighbours: every point of the plane lies in one pixel. The squares'
corners are exact rationals, and so are the samples; where F is made of + - * /, sqr, abs and
whole powers given as numbers, it is computed exactly in rationals, elsewhere at 60 digits.

Equations may also use the relation language's functions (sinh cosh tanh asinh acosh atanh cot
sec csc cbrt floor ceil sign log log(b; x) mod min max atan2, arguments separated by ";"):
such a case is drawn with --relation "F = 0", its own reading being the classic one.

A blue pixel must hold a point of the curve: a zero of F inside the pixel's half-open square,
found as F exactly 0 at a point of it or as opposite signs at two points of it whose segment,
bisected, closes in on a zero (not on a pole or a jump); the points are sought on grids over the
square and then along its middle lines, up to just inside its open sides, more finely where F
bends, as it does beside a pole. A white pixel must hold none: F is sampled on a fine grid over
the square, its closed sides included and its open ones by samples a 2^-100 of a step inside,
and no sample may be 0 and no two neighbouring samples may change sign around a zero.
Light-blue (undecided) pixels claim nothing.

Each case line of FILE: equation, x1, x2, y1, y2 and optionally the size, separated by tabs; #
starts a comment. Without FILE the cases are cases.tsv beside this script (--quick: its lines
marked "quick"). Prints a row per case and exits 1 when any pixel is false.
"""
import argparse
import fractions
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import mpmath
from mpmath import mpf

mpmath.mp.dps = 60

WHITE, BLUE, LIGHT_BLUE, RED = 255, 180, 207, 5
# Samples along each side of a pixel for the white check, and for the search of a blue one's
# witness when the shared grid shows none.
GRID = 4
FINE = 24
# Rounds of sampling again around where F comes nearest to 0 (find_zero_near_extreme): each
# narrows the box twelvefold, so 8 reach below a billionth of a pixel.
CLIMB_ROUNDS = 8
CLIMB_STARTS = 8
BISECTIONS = 160
# After bisection, |F| at the closing ends shrunk by this factor from the segment's ends is a
# zero; grown beyond them, a pole; still within this share of what it was halfway through the
# bisection, a jump (floor, sign, mod, atan2's cut), as no zero of an order above 1/500 is.
SHRUNK = mpf("1e-20")
STILL = mpf("0.9")
# A blue pixel's zero may lie in a sliver beside a pole, between two samples of the fine grid:
# its middle lines are then sampled where F bends, up to this many evaluations each.
LINE_SAMPLES = 400
EPSILON = mpf(1e-15)  # the evaluator's threshold for a real power's base, near enough
INT32 = (-2**31, 2**31 - 1)


class Undefined(Exception):
    pass


# --- the equation, read as the program reads it ------------------------------------------

FUNCTIONS = {"abs", "sin", "sqr", "sqrt", "cos", "arctan", "arcsin", "arccos", "exp", "ln",
             "tan", "fa"}
# The relation language's functions, with the number of their arguments (log takes 1 or 2).
RELATION_FUNCTIONS = {"sinh": 1, "cosh": 1, "tanh": 1, "asinh": 1, "acosh": 1, "atanh": 1,
                      "cot": 1, "sec": 1, "csc": 1, "cbrt": 1, "floor": 1, "ceil": 1, "sign": 1,
                      "log": 1, "mod": 2, "min": 2, "max": 2, "atan2": 2}
ALL_FUNCTIONS = FUNCTIONS | set(RELATION_FUNCTIONS)


def is_relation_text(text):
    """Whether the equation uses a function only the relation language has."""
    return any(kind == "fn" and value in RELATION_FUNCTIONS for kind, value in tokens(text))


def tokens(text):
    text = text.lower().replace(" ", "")
    at = 0
    while at < len(text):
        m = re.match(r"[0-9.,]+", text[at:])
        if m:
            # A number is converted to the double nearest it, as the compiler does.
            yield ("num", float(m.group().replace(",", ".")))
            at += len(m.group())
            continue
        if text.startswith("atan2", at):  # the one name with a digit
            yield ("fn", "atan2")
            at += len("atan2")
            continue
        m = re.match(r"[a-z]+", text[at:])
        if m:
            word = m.group()
            # Letters run together: a function name, pi, or single-letter variables.
            while word:
                for name in sorted(ALL_FUNCTIONS, key=len, reverse=True) + ["pi"]:
                    if word.startswith(name):
                        yield ("fn", name) if name != "pi" else ("num", 3.141592653589793)
                        word = word[len(name):]
                        at += len(name)
                        break
                else:
                    yield ("var", word[0])
                    word = word[1:]
                    at += 1
            continue
        yield ("op", text[at])
        at += 1


# Binding: a function's call first, then ^ (left to right), * and /, the unary minus, + and -.
PRECEDENCE = {"+": 1, "-": 1, "neg": 2, "*": 3, "/": 3, "^": 4}


def compile_equation(text):
    """The equation as postfix items, by the shunting-yard method; a function's arguments,
    separated by ";", are counted so that log of two is the logarithm to a base."""
    out, stack, previous, counts = [], [], None, []
    for kind, value in tokens(text):
        if kind in ("num", "var"):
            out.append((kind, value))
        elif kind == "fn":
            stack.append(("fn", value))
        elif value == "(":
            stack.append(("(", None))
            counts.append(1)
        elif value == ";":
            while stack[-1][0] != "(":
                out.append(stack.pop())
            counts[-1] += 1
        elif value == ")":
            while stack[-1][0] != "(":
                out.append(stack.pop())
            stack.pop()
            arguments = counts.pop()
            if stack and stack[-1][0] == "fn":
                name = stack.pop()[1]
                if name == "log" and arguments == 2:
                    name = "logbase"
                elif name in ("min", "max"):
                    # Of two or more: pairwise.
                    for _ in range(arguments - 2):
                        out.append(("fn", name))
                out.append(("fn", name))
        else:
            unary = value == "-" and (previous is None or previous == ("op", "("))
            op = "neg" if unary else value
            if not unary:
                while stack and stack[-1][0] in ("op", "fn") and (
                        stack[-1][0] == "fn" or PRECEDENCE[stack[-1][1]] >= PRECEDENCE[op]):
                    out.append(stack.pop())
            stack.append(("op", op))
        previous = (kind, value)
    while stack:
        out.append(stack.pop())
    program = Program(out)
    program.exact = rational(program)
    return program


class Program(list):
    exact = False


RATIONAL_FUNCTIONS = {"neg", "abs", "sqr", "floor", "ceil", "sign", "mod", "min", "max"}
# Whole powers up to this, given as numbers, are computed exactly.
EXACT_POWER = 64


def rational(program):
    """Whether F is to be computed exactly, in rationals: numbers, letters, + - * /, the unary
    minus, sqr, abs, floor, ceil, sign, mod, min, max, and whole powers given as numbers."""
    for k, (kind, value) in enumerate(program):
        if kind == "fn" and value not in RATIONAL_FUNCTIONS:
            return False
        if kind == "op" and value == "^":
            kind_b, b = program[k - 1]
            if kind_b != "num" or b != int(b) or abs(b) > EXACT_POWER:
                return False
    return True


def exact_function(name, stack):
    """A function of the rational programs, its arguments taken from the stack, exactly."""
    if name in ("mod", "min", "max"):
        b, a = stack.pop(), stack.pop()
        if name == "mod":
            if b == 0:
                raise Undefined(name)
            return a - b * math.floor(a / b)
        return min(a, b) if name == "min" else max(a, b)
    a = stack.pop()
    if name == "abs":
        return abs(a)
    if name == "sqr":
        return a * a
    if name == "floor":
        return fractions.Fraction(math.floor(a))
    if name == "ceil":
        return fractions.Fraction(math.ceil(a))
    return fractions.Fraction((a > 0) - (a < 0))  # sign


def to_mpf(v):
    if isinstance(v, fractions.Fraction):
        return mpf(v.numerator) / v.denominator
    return mpf(v)


def nearest_int32(b):
    n = int(mpmath.nint(b))
    if not INT32[0] <= n <= INT32[1]:
        raise Undefined("fault")
    return n


def power(a, b):
    n = nearest_int32(b)
    if n == b:
        if a == 0 and n < 0:
            raise Undefined("pole")
        return mpmath.power(a, n)
    if a <= EPSILON:
        raise Undefined("base")
    return mpmath.exp(b * mpmath.log(a))


def unary(name, x):
    if name == "neg":
        return -x
    if name == "abs":
        return abs(x)
    if name == "sin":
        return mpmath.sin(x)
    if name == "cos":
        return mpmath.cos(x)
    if name == "sqr":
        return x * x
    if name == "exp":
        return mpmath.exp(x)
    if name == "arctan":
        return mpmath.atan(x)
    if name == "sqrt":
        if x < 0:
            raise Undefined("sqrt")
        return mpmath.sqrt(x)
    if name == "ln":
        if x <= 0:
            raise Undefined("ln")
        return mpmath.log(x)
    if name == "tan":
        c = mpmath.cos(x)
        if c == 0:
            raise Undefined("tan")
        return mpmath.sin(x) / c
    if name in ("arcsin", "arccos"):
        if abs(x) > 1:
            raise Undefined(name)
        return mpmath.asin(x) if name == "arcsin" else mpmath.acos(x)
    if name == "fa":
        if x < 0 or x != int(x) or x > INT32[1]:
            raise Undefined("fa")
        return mpmath.factorial(int(x))
    if name in ("sinh", "cosh", "tanh", "asinh"):
        return getattr(mpmath, name)(x)
    if name == "acosh":
        if x < 1:
            raise Undefined(name)
        return mpmath.acosh(x)
    if name == "atanh":
        if not abs(x) < 1:
            raise Undefined(name)
        return mpmath.atanh(x)
    if name in ("cot", "csc"):
        s = mpmath.sin(x)
        if s == 0:
            raise Undefined(name)
        return (mpmath.cos(x) if name == "cot" else 1) / s
    if name == "sec":
        c = mpmath.cos(x)
        if c == 0:
            raise Undefined(name)
        return 1 / c
    if name == "log":
        if x <= 0:
            raise Undefined(name)
        return mpmath.log10(x)
    if name == "cbrt":
        return mpmath.cbrt(x) if x >= 0 else -mpmath.cbrt(-x)
    if name == "floor":
        return mpmath.floor(x)
    if name == "ceil":
        return mpmath.ceil(x)
    if name == "sign":
        return mpf((x > 0) - (x < 0))
    raise ValueError(name)


def binary(name, a, b):
    """The relation language's functions of two arguments, a the first."""
    if name == "mod":
        if b == 0:
            raise Undefined(name)
        return a - b * mpmath.floor(a / b)
    if name == "min":
        return min(a, b)
    if name == "max":
        return max(a, b)
    if name == "atan2":
        if a == 0 and b == 0:
            raise Undefined(name)
        return mpmath.atan2(a, b)  # y = 0 is an unsigned zero: pi on the negative x axis
    if name == "logbase":
        if a <= 0 or a == 1 or b <= 0:
            raise Undefined(name)
        return mpmath.log(b) / mpmath.log(a)
    raise ValueError(name)


TWO_ARGUMENTS = {"mod", "min", "max", "atan2", "logbase"}


def evaluate(program, x, y):
    """F at (x, y) (rationals) in real arithmetic, or None where it is undefined: exactly for a
    rational program (program.exact), at 60 digits otherwise."""
    # Exact where the program is rational and the point is given in rationals.
    exact = getattr(program, "exact", False) and all(
        isinstance(v, (fractions.Fraction, int)) for v in (x, y))
    number = fractions.Fraction if exact else to_mpf
    x, y = number(x), number(y)
    stack = []
    try:
        for kind, value in program:
            if kind == "num":
                stack.append(number(value))
            elif kind == "var":
                stack.append(x if value == "x" else y if value == "y" else number(0))
            elif kind == "fn" and exact:
                stack.append(exact_function(value, stack))
            elif kind == "fn" and value in TWO_ARGUMENTS:
                b, a = stack.pop(), stack.pop()
                stack.append(binary(value, a, b))
            elif kind == "fn":
                stack.append(unary(value, stack.pop()))
            elif value == "neg":
                stack.append(-stack.pop())
            else:
                b, a = stack.pop(), stack.pop()
                if value == "+":
                    stack.append(a + b)
                elif value == "-":
                    stack.append(a - b)
                elif value == "*":
                    stack.append(a * b)
                elif value == "/":
                    if b == 0:
                        raise Undefined("division")
                    stack.append(a / b)
                elif exact:
                    if a == 0 and b < 0:
                        raise Undefined("pole")
                    stack.append(a ** int(b))
                else:
                    stack.append(power(a, b))
        return stack[-1]
    except (Undefined, ZeroDivisionError, OverflowError, ValueError):
        return None


def sign(v):
    return None if v is None else (v > 0) - (v < 0)


# --- zeros ---------------------------------------------------------------------------------

def zero_between(program, p, q, fp, fq):
    """Whether the segment from p to q (F of opposite signs at its ends) closes in on a zero:
    True for a zero, False for a pole, a jump or a gap in F's domain, None when it cannot tell.
    Near a zero |F| shrinks with the segment, near a pole it grows, beside a jump it stays,
    whatever F's scale."""
    start = to_mpf(max(abs(fp), abs(fq)))
    halfway = None
    for step in range(BISECTIONS):
        if step == BISECTIONS // 2:
            halfway = to_mpf(min(abs(fp), abs(fq)))
        m = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
        fm = evaluate(program, *m)
        if fm is None:
            return False
        if fm == 0:
            return True
        if (fm > 0) == (fp > 0):
            p, fp = m, fm
        else:
            q, fq = m, fm
    small = to_mpf(min(abs(fp), abs(fq)))
    if small <= start * SHRUNK:
        return True
    if small >= start or small >= halfway * STILL:
        return False
    return None


# The samples on a square's open sides are taken this share of a step inside it, far beyond
# the 60 digits' rounding and far within any feature a pixel holds.
INSIDE = fractions.Fraction(1, 2**100)


def grid_points(square, n):
    """n + 1 samples each way over the half-open square, the last ones just inside it."""
    x0, x1, y0, y1 = square
    xs = [x0 + (x1 - x0) * i / n for i in range(n)] + [x1 - (x1 - x0) * INSIDE]
    ys = [y0 + (y1 - y0) * j / n for j in range(n)] + [y1 - (y1 - y0) * INSIDE]
    return xs, ys


def find_zero(program, xs, ys, values):
    """A zero among the grid's samples or between neighbours, all in the half-open square; True,
    False or None (unsure)."""
    unsure = False
    for i in range(len(xs)):
        for j in range(len(ys)):
            v = values[i][j]
            if v is None:
                continue
            if v == 0:
                return True
            for di, dj in ((1, 0), (0, 1)):
                if i + di < len(xs) and j + dj < len(ys):
                    w = values[i + di][j + dj]
                    if w is not None and w != 0 and (w > 0) != (v > 0):
                        found = zero_between(program, (xs[i], ys[j]),
                                             (xs[i + di], ys[j + dj]), v, w)
                        if found:
                            return True
                        unsure = unsure or found is None
    return None if unsure else False


def find_zero_near_extreme(program, square, xs, ys, values, starts=CLIMB_STARTS,
                           rounds=CLIMB_ROUNDS):
    """Where every sample of F over the square has one sign, a zero sought where F comes
    nearest to 0: around each of the samples nearest (starts of them), the samples around it
    are sampled again, FINE each way, and around the nearest of those, and so on for rounds; a
    curve that only touches a corner of the square, or a bump of F that reaches just past 0,
    shows there. True, False or None as find_zero."""
    x0, x1, y0, y1 = square
    right, top = x1 - (x1 - x0) * INSIDE, y1 - (y1 - y0) * INSIDE

    def around(xs, ys, values, count):
        defined = sorted((abs(values[i][j]), i, j) for i in range(len(xs))
                         for j in range(len(ys)) if values[i][j] is not None)
        return [(xs[max(i - 1, 0)], xs[min(i + 1, len(xs) - 1)],
                 ys[max(j - 1, 0)], ys[min(j + 1, len(ys) - 1)]) for _, i, j in defined[:count]]

    unsure = False
    for box in around(xs, ys, values, starts):
        for _ in range(rounds):
            # Within the half-open square: the last samples stay just inside its open sides.
            bxs = [min(box[0] + (box[1] - box[0]) * k / FINE, right) for k in range(FINE + 1)]
            bys = [min(box[2] + (box[3] - box[2]) * k / FINE, top) for k in range(FINE + 1)]
            bvalues = [[evaluate(program, x, y) for y in bys] for x in bxs]
            found = find_zero(program, bxs, bys, bvalues)
            if found:
                return True
            unsure = unsure or found is None
            nearest = around(bxs, bys, bvalues, 1)
            if not nearest:
                break
            box = nearest[0]
    return None if unsure else False


def find_zero_on_line(program, p, q):
    """A zero on the segment from p to q, sampled more finely where F bends most (beside a pole
    it bends without bound): True, or None when none is found within LINE_SAMPLES."""
    def at(t):
        return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)

    def segment(ta, fa, tb, fb):
        """(bend, ta, fa, tm, fm, tb, fb): how far F at the middle lies from the straight line
        through the ends, relative to their size; 1 where F is undefined at a point."""
        tm = (ta + tb) / 2
        fm = evaluate(program, *at(tm))
        if fa is None or fb is None or fm is None:
            bend = mpf(1)
        else:
            bend = abs(fm - (fa + fb) / 2) / (abs(fa) + abs(fb) + mpf(10) ** -30)
        return (bend, ta, fa, tm, fm, tb, fb)

    def changes(ta, fa, tb, fb):
        if fa == 0 or fb == 0:
            return True
        return (fa is not None and fb is not None and (fa > 0) != (fb > 0) and
                zero_between(program, at(ta), at(tb), fa, fb))

    ts = [mpf(i) / FINE for i in range(FINE + 1)]
    values = [evaluate(program, *at(t)) for t in ts]
    segments = [segment(ts[i], values[i], ts[i + 1], values[i + 1]) for i in range(FINE)]
    evaluations = 2 * FINE + 1
    while evaluations < LINE_SAMPLES and segments:
        k = max(range(len(segments)), key=lambda i: segments[i][0])
        bend, ta, fa, tm, fm, tb, fb = segments.pop(k)
        if bend < mpf(10) ** -6 or tb - ta < mpf(10) ** -40:
            return None
        if changes(ta, fa, tm, fm) or changes(tm, fm, tb, fb):
            return True
        segments += [segment(ta, fa, tm, fm), segment(tm, fm, tb, fb)]
        evaluations += 2
    return None


# --- pictures ------------------------------------------------------------------------------

def read_png(path):
    """The palette indices of an 8-bit palette PNG, row by row."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 3, "an 8-bit palette PNG is expected"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, rows, previous = zlib.decompress(idat), [], bytearray(width)
    for r in range(height):
        line = raw[r * (width + 1):(r + 1) * (width + 1)]
        kind, row = line[0], bytearray(line[1:])
        for c in range(width):
            left = row[c - 1] if c else 0
            up, up_left = previous[c], (previous[c - 1] if c else 0)
            if kind == 1:
                row[c] = (row[c] + left) & 255
            elif kind == 2:
                row[c] = (row[c] + up) & 255
            elif kind == 3:
                row[c] = (row[c] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                near = min((abs(p - left), 0, left), (abs(p - up), 1, up),
                           (abs(p - up_left), 2, up_left))[2]
                row[c] = (row[c] + near) & 255
        rows.append(bytes(row))
        previous = row
    return rows


def check_case(renderer, wine, equation, ranges, size, workdir):
    out = os.path.join(workdir, "faithful.png")
    text = ["--relation", equation + " = 0"] if is_relation_text(equation) else [
        "--equation", equation]
    command = ([wine] if wine else []) + [
        renderer, "--faithful", "--no-axes", "--size", str(size)] + text + [
        "--x1=" + ranges[0], "--x2=" + ranges[1], "--y1=" + ranges[2], "--y2=" + ranges[3],
        "--output", out]
    started = time.monotonic()
    run = subprocess.run(command, capture_output=True, timeout=600)
    seconds = time.monotonic() - started
    if run.returncode != 0:
        return {"error": f"renderer status {run.returncode}: {run.stderr.decode(errors='replace')}"}
    rows = read_png(out)
    program = compile_equation(equation)
    Q = fractions.Fraction
    x1, x2, y1, y2 = (Q(float(v)) for v in ranges)
    step_x, step_y = (x2 - x1) / size, (y2 - y1) / size
    half = Q(1, 2)

    def square(c, r):
        return (x1 + (c - half) * step_x, x1 + (c + half) * step_x,
                y2 - (r + half) * step_y, y2 - (r - half) * step_y)

    # F on a grid shared by the pixels: GRID samples along each side of each pixel.
    gx = [x1 + (Q(i, GRID) - half) * step_x for i in range(size * GRID + 1)]
    gy = [y2 - (Q(j, GRID) - half) * step_y for j in range(size * GRID + 1)]
    kinds = [[rows[r][c] for c in range(size)] for r in range(size)]
    wanted_columns = set()
    for r in range(size):
        for c in range(size):
            if kinds[r][c] in (BLUE, WHITE) or (r < 2 and kinds[r][c] == RED):
                wanted_columns.add(c)
    values = {}

    def value(i, j):
        if (i, j) not in values:
            values[(i, j)] = evaluate(program, gx[i], gy[j])
        return values[(i, j)]

    result = {"blue": 0, "white": 0, "undecided": 0, "false_blue": [], "false_white": [],
              "unsure": [], "seconds": seconds}
    for r in range(size):
        for c in range(size):
            kind = kinds[r][c]
            if r < 2 and kind == RED:
                kind = WHITE  # the progress line, over a pixel proven empty
            if kind == LIGHT_BLUE:
                result["undecided"] += 1
                continue
            # The shared samples, those on the right and upper sides moved just inside.
            sq = square(c, r)
            xs = gx[c * GRID:(c + 1) * GRID] + [sq[1] - step_x * INSIDE]
            ys = [sq[3] - step_y * INSIDE] + gy[r * GRID + 1:(r + 1) * GRID + 1]
            grid = [[value(c * GRID + i, r * GRID + j) if i < GRID and j > 0
                     else evaluate(program, xs[i], ys[j]) for j in range(GRID + 1)]
                    for i in range(GRID + 1)]
            found = find_zero(program, xs, ys, grid)
            if kind == BLUE:
                result["blue"] += 1
                if not found:
                    fxs, fys = grid_points(sq, FINE)
                    # The axes through the square: where F is often exactly 0.
                    fxs += [Q(0)] if sq[0] < 0 < sq[1] else []
                    fys += [Q(0)] if sq[2] < 0 < sq[3] else []
                    fxs.sort()
                    fys.sort()
                    fine = [[evaluate(program, x, y) for y in fys] for x in fxs]
                    found = find_zero(program, fxs, fys, fine)
                if not found:
                    found = find_zero_near_extreme(program, sq, fxs, fys, fine)
                if not found:
                    # The middle lines, from the closed sides to just inside the open ones.
                    xm, ym = (sq[0] + sq[1]) / 2, (sq[2] + sq[3]) / 2
                    right, top = sq[1] - step_x * INSIDE, sq[3] - step_y * INSIDE
                    if (find_zero_on_line(program, (sq[0], ym), (right, ym)) or
                            find_zero_on_line(program, (xm, sq[2]), (xm, top))):
                        found = True
                if found is False:
                    result["false_blue"].append((c, r))
                elif found is None:
                    result["unsure"].append((c, r))
            elif kind == WHITE:
                result["white"] += 1
                if found:
                    result["false_white"].append((c, r))
                elif found is None:
                    result["unsure"].append((c, r))
    return result


def read_cases(path, quick):
    cases = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = line.split("\t")
            marks = fields[6:] if len(fields) > 6 else []
            if quick and "quick" not in marks:
                continue
            size = int(fields[5]) if len(fields) > 5 and fields[5] else 48
            cases.append((fields[0], fields[1:5], size))
    return cases


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("renderer")
    parser.add_argument("--wine")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--size", type=int, help="every case at this size")
    parser.add_argument("--cases", default=os.path.join(os.path.dirname(__file__), "cases.tsv"))
    args = parser.parse_args()
    cases = read_cases(args.cases, args.quick)
    bad = 0
    totals = [0, 0, 0, 0, 0]
    with tempfile.TemporaryDirectory() as workdir:
        print(f"{'equation':<40} {'size':>4} {'blue':>5} {'white':>6} {'undec':>5} "
              f"{'falseB':>6} {'falseW':>6} {'unsure':>6} {'render s':>8}")
        for equation, ranges, size in cases:
            size = args.size or size
            r = check_case(args.renderer, args.wine, equation, ranges, size, workdir)
            label = (equation if len(equation) <= 40 else equation[:37] + "...")
            if "error" in r:
                print(f"{label:<40} {r['error']}")
                bad += 1
                continue
            print(f"{label:<40} {size:>4} {r['blue']:>5} {r['white']:>6} {r['undecided']:>5} "
                  f"{len(r['false_blue']):>6} {len(r['false_white']):>6} {len(r['unsure']):>6} "
                  f"{r['seconds']:>8.2f}")
            for what in ("false_blue", "false_white", "unsure"):
                if r[what]:
                    print(f"    {what} (column, row): {r[what][:8]}"
                          f"{' ...' if len(r[what]) > 8 else ''}   ranges {' '.join(ranges)}")
            totals = [a + b for a, b in zip(totals, (r["blue"], r["white"], len(r["false_blue"]),
                                                     len(r["false_white"]), len(r["unsure"])))]
            bad += bool(r["false_blue"] or r["false_white"])
    print(f"{len(cases)} cases: {totals[0]} blue and {totals[1]} white pixels checked, "
          f"{totals[2]} false blue, {totals[3]} false white, {totals[4]} unsure; "
          f"{bad} cases failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
