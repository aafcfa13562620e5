#!/usr/bin/env python3
"""An independent check of the faithful drawing of relations: draws each case with the
renderer's --faithful --relation, then checks every pixel that claims something at 60
significant digits with mpmath, through a reading of the relation of its own and an interval
arithmetic of its own (none of the program's code).

    check_relations.py [--wine WINE] [--quick] [--size N] [--verbose] [--cases FILE]
                       [--random N [--seed S]] RENDERER

What a pixel claims, of the points of its square with its left and lower sides and without its
right and upper ones (those belong to its neighbours, so that each point of the plane lies in
one pixel; a sample on them is not the pixel's), where a point satisfies an atom
A op B when F = A - B is defined there and F op 0 holds, and through an equality when op is
=, <= or >= and F is 0, `and` and `or` combining as in logic:
  - blue: some point satisfies the relation through an equality (a zero of such an atom at
    which the rest of its `and` holds). False where this check's interval arithmetic, over
    the square cut into ever smaller boxes, shows that no point does.
  - region: some point satisfies the relation and none through an equality. False where the
    intervals show that no point satisfies it, or where a zero of an equation is found at
    which the rest holds.
  - white: no point satisfies it. False where a sample of the square satisfies it, or where a
    zero of an equation is found (a sign change between neighbouring samples, bisected until
    it closes in on a zero, not a pole) at which the rest holds.
  - the progress mark along the top (red): as white, which alone it is left over.
  - light blue (undecided) claims nothing.
A blue or region pixel whose point is not found, and a white one that the intervals do not
clear and no sample contradicts, are counted as unconfirmed, not false.

Each case line of FILE: relation, x1, x2, y1, y2 and optionally the size, separated by tabs; #
starts a comment. Without FILE the cases are relations.tsv beside this script (--quick: its
lines marked "quick"). Prints a row per case and exits 1 when any pixel is false.
"""
import argparse
import fractions
import math
import os
import random
import subprocess
import sys
import tempfile
import time

import mpmath
from mpmath import mpf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_faithful import read_png  # noqa: E402  (the PNG reader, none of the program's code)

mpmath.mp.dps = 60

WHITE, BLUE, LIGHT_BLUE, RED, REGION = 255, 180, 207, 5, 201
PROGRESS_ROWS = 2
# Samples along each side of a pixel, shared with its neighbours.
GRID = 4
BISECTIONS = 160
SHRUNK = mpf("1e-20")
# Halvings of a square, each way, for the interval proofs.
PROOF_DEPTH = 4
# Each interval bound is widened outward by this share of itself: far beyond the rounding of
# 60 digits.
WIDEN = mpf("1e-50")
INF = mpmath.inf
INT32 = (-2**31, 2**31 - 1)
DOUBLE_MAX = mpf(sys.float_info.max)
# The evaluator's threshold for the base of a power that is not whole, as a long double.
mpmath.mp.prec = 64
POWER_BASE = +mpf("1e-15")
mpmath.mp.dps = 60
PI = mpf(math.pi)  # the language's pi and e are doubles
E = mpf(math.e)

FALSE, REGION_V, CURVE = 0, 1, 2


class Undefined(Exception):
    """F has no value at the point."""


class Unknown(Exception):
    """The program's own evaluation faults at the point (a value past the largest double, an
    exponent past 32 bits): its value tells nothing."""


class BadText(Exception):
    pass


# --- the relation language ------------------------------------------------------------------

FUNCTIONS = {  # name: (operation, fewest arguments, most arguments)
    "abs": ("abs", 1, 1), "sin": ("sin", 1, 1), "sqr": ("sqr", 1, 1), "sqrt": ("sqrt", 1, 1),
    "cos": ("cos", 1, 1), "arctan": ("atan", 1, 1), "atan": ("atan", 1, 1),
    "arcsin": ("asin", 1, 1), "asin": ("asin", 1, 1), "arccos": ("acos", 1, 1),
    "acos": ("acos", 1, 1), "exp": ("exp", 1, 1), "ln": ("ln", 1, 1), "tan": ("tan", 1, 1),
    "fa": ("fa", 1, 1), "sinh": ("sinh", 1, 1), "cosh": ("cosh", 1, 1), "tanh": ("tanh", 1, 1),
    "asinh": ("asinh", 1, 1), "arsinh": ("asinh", 1, 1), "acosh": ("acosh", 1, 1),
    "arcosh": ("acosh", 1, 1), "atanh": ("atanh", 1, 1), "artanh": ("atanh", 1, 1),
    "cot": ("cot", 1, 1), "sec": ("sec", 1, 1), "csc": ("csc", 1, 1), "log": ("log", 1, 2),
    "cbrt": ("cbrt", 1, 1), "floor": ("floor", 1, 1), "ceil": ("ceil", 1, 1),
    "sign": ("sign", 1, 1), "sgn": ("sign", 1, 1), "mod": ("mod", 2, 2),
    "min": ("min", 2, None), "max": ("max", 2, None), "atan2": ("atan2", 2, 2),
}
VARIABLES = set("xyknrstz")
SYMBOLS = [("**", "^"), ("==", "="), ("<=", "<="), (">=", ">="), ("&&", "and"),
           ("\u2264", "<="), ("\u2265", ">="), ("\u2212", "-"), ("\u00d7", "*"),
           ("\u00b7", "*"), ("\u00f7", "/"), ("\u230a", "floor("), ("\u230b", "floor)"),
           ("\u2308", "ceil("), ("\u2309", "ceil)")] + [(c, c) for c in "+-*/^(),;|=<>"]


def tokenize(text):
    """Tokens as (kind, value, spaced before, start, end)."""
    out, at, spaced = [], 0, False
    while at < len(text):
        c = text[at]
        if c.isspace():
            at, spaced = at + 1, True
            continue
        start = at
        if c.isdigit() or (c == "." and at + 1 < len(text) and text[at + 1].isdigit()):
            while at < len(text) and text[at].isdigit():
                at += 1
            if at < len(text) and text[at] == ".":
                at += 1
                while at < len(text) and text[at].isdigit():
                    at += 1
            if at < len(text) and text[at] in "eE":
                k = at + 1
                if k < len(text) and text[k] in "+-":
                    k += 1
                if k < len(text) and text[k].isdigit():
                    at = k
                    while at < len(text) and text[at].isdigit():
                        at += 1
            out.append(("num", text[start:at], spaced, start, at))
        elif c.isascii() and c.isalpha() or c == "\u03c0":
            name = ""
            while at < len(text) and (text[at].isascii() and text[at].isalpha()
                                      or text[at] == "\u03c0"):
                name += "pi" if text[at] == "\u03c0" else text[at].lower()
                at += 1
            if name == "atan" and at < len(text) and text[at] == "2":
                name, at = "atan2", at + 1
            kind = "logic" if name in ("and", "or") else "name"
            out.append((kind, name, spaced, start, at))
        else:
            for symbol, meaning in SYMBOLS:
                if text.startswith(symbol, at):
                    at += len(symbol)
                    if meaning == "and":
                        out.append(("logic", "and", spaced, start, at))
                    else:
                        out.append(("sym", meaning, spaced, start, at))
                    break
            else:
                raise BadText(f"character {c!r}")
        spaced = False
    out.append(("end", None, spaced, len(text), len(text)))
    return out


class Parser:
    """Relations as trees: ("or", [parts]), ("and", [parts]), ("atom", op, F) with F = A - B
    an expression: ("num", value), ("var", letter), ("neg", e), ("bin", op, a, b),
    ("fn", operation, [arguments])."""

    def __init__(self, text):
        self.tokens = tokenize(text)
        self.at = 0
        self.bars = 0               # bars open within the current brackets
        self.commas_separate = False

    def peek(self, k=0):
        return self.tokens[min(self.at + k, len(self.tokens) - 1)]

    def take(self):
        token = self.tokens[self.at]
        self.at += 1
        return token

    def is_sym(self, value, k=0):
        t = self.peek(k)
        return t[0] == "sym" and t[1] == value

    def expect(self, value):
        if not self.is_sym(value):
            raise BadText(f"{value} expected at {self.peek()[3]}")
        self.take()

    def parse(self):
        node = self.disjunction()
        if self.peek()[0] != "end":
            raise BadText(f"unexpected {self.peek()[1]!r} at {self.peek()[3]}")
        return as_relation(node)

    # A "||" where no bar is open, right after an operand, is `or`.
    def at_or(self):
        t = self.peek()
        if t[0] == "logic" and t[1] == "or":
            return 1
        if self.bars == 0 and self.is_sym("|") and self.is_sym("|", 1):
            return 2
        return 0

    def disjunction(self):
        parts = [self.conjunction()]
        while self.at_or():
            self.at += self.at_or()
            parts.append(self.conjunction())
        return parts[0] if len(parts) == 1 else ("or", [as_relation(p) for p in parts])

    def conjunction(self):
        parts = [self.comparison()]
        while self.peek()[0] == "logic" and self.peek()[1] == "and":
            self.take()
            parts.append(self.comparison())
        return parts[0] if len(parts) == 1 else ("and", [as_relation(p) for p in parts])

    def comparison(self):
        sides = [self.sum()]
        ops = []
        while self.peek()[0] == "sym" and self.peek()[1] in ("=", "<", ">", "<=", ">="):
            ops.append(self.take()[1])
            sides.append(self.sum())
        if not ops:
            return sides[0]
        for side in sides:
            if is_relation(side):
                raise BadText("a relation compared")
        atoms = [("atom", op, ("bin", "-", a, b)) for op, a, b in zip(ops, sides, sides[1:])]
        return atoms[0] if len(atoms) == 1 else ("and", atoms)

    def sum(self):
        node = self.product()
        while self.is_sym("+") or self.is_sym("-"):
            op = self.take()[1]
            node = ("bin", op, operand(node), operand(self.product()))
        return node

    def starts_operand(self):
        t = self.peek()
        if t[0] in ("num", "name"):
            return True
        if t[0] == "sym" and t[1] in ("(", "floor(", "ceil("):
            return True
        # A bar that opens: none is open here, and it is no "||".
        return self.is_sym("|") and self.bars == 0 and not self.is_sym("|", 1)

    def product(self):
        node = self.unary()
        while True:
            if self.is_sym("*") or self.is_sym("/"):
                op = self.take()[1]
                node = ("bin", op, operand(node), operand(self.unary()))
            elif self.starts_operand():
                if self.peek()[0] == "num":
                    raise BadText("a number right after an operand")
                node = ("bin", "*", operand(node), operand(self.unary()))
            else:
                return node

    def unary(self):
        if self.is_sym("-"):
            self.take()
            return ("neg", operand(self.unary()))
        if self.is_sym("+"):
            self.take()
            return self.unary()
        return self.power()

    def power(self):
        base = self.primary()
        if self.is_sym("^"):
            self.take()
            return ("bin", "^", operand(base), operand(self.unary()))
        return base

    def inside(self, closing, commas_separate=False):
        saved = (self.bars, self.commas_separate)
        self.bars, self.commas_separate = 0, commas_separate
        node = self.disjunction()
        self.bars, self.commas_separate = saved
        self.expect(closing)
        return node

    def primary(self):
        t = self.take()
        if t[0] == "num":
            digits = t[1]
            # A decimal comma, where a comma separates no arguments: "2,5".
            if (not self.commas_separate and self.is_sym(",") and not self.peek()[2]
                    and self.peek(1)[0] == "num" and not self.peek(1)[2]
                    and "." not in digits and "e" not in digits.lower()):
                self.take()
                digits += "." + self.take()[1]
            return ("num", mpf(float(digits)))
        if t[0] == "name":
            name = t[1]
            if name in FUNCTIONS:
                operation, fewest, most = FUNCTIONS[name]
                self.expect("(")
                arguments = self.arguments(most != 1)
                if len(arguments) < fewest or (most is not None and len(arguments) > most):
                    raise BadText(f"{name} takes other arguments")
                if operation == "log":
                    operation = "log10" if len(arguments) == 1 else "logb"
                if operation in ("min", "max") and len(arguments) > 2:
                    node = ("fn", operation, arguments[:2])
                    for extra in arguments[2:]:
                        node = ("fn", operation, [node, extra])
                    return node
                return ("fn", operation, arguments)
            if name == "pi":
                return ("num", PI)
            if name == "e":
                return ("num", E)
            if name in VARIABLES:
                return ("var", name)
            raise BadText(f"unknown name {name!r}")
        if t[0] == "sym" and t[1] == "(":
            return self.inside(")")
        if t[0] == "sym" and t[1] == "|":
            saved = self.commas_separate
            self.commas_separate = False
            self.bars += 1
            node = self.disjunction()
            self.bars -= 1
            self.commas_separate = saved
            self.expect("|")
            return ("fn", "abs", [operand(node)])
        if t[0] == "sym" and t[1] in ("floor(", "ceil("):
            return ("fn", t[1][:-1], [operand(self.inside(t[1][:-1] + ")"))])
        raise BadText(f"unexpected {t[1]!r} at {t[3]}")

    def arguments(self, several):
        saved = (self.bars, self.commas_separate)
        self.bars, self.commas_separate = 0, several
        arguments = [operand(self.disjunction())]
        while self.is_sym(";") or (several and self.is_sym(",")):
            self.take()
            arguments.append(operand(self.disjunction()))
        self.bars, self.commas_separate = saved
        self.expect(")")
        return arguments


def is_relation(node):
    return node[0] in ("or", "and", "atom")


def operand(node):
    if is_relation(node):
        raise BadText("a relation where a number must stand")
    return node


def as_relation(node):
    """A part with no comparison means "= 0"."""
    return node if is_relation(node) else ("atom", "=", node)


def atoms_of(tree, out=None):
    out = [] if out is None else out
    if tree[0] == "atom":
        out.append(tree)
    else:
        for part in tree[1]:
            atoms_of(part, out)
    return out


def combine(tree, verdict_of):
    """The relation's verdict from its atoms' (False < Region < Curve): `or` the greatest of its
    parts, `and` False where a part is, else the greatest."""
    if tree[0] == "atom":
        return verdict_of(tree)
    values = [combine(part, verdict_of) for part in tree[1]]
    if tree[0] == "and" and min(values) == FALSE:
        return FALSE
    return max(values)


def has_equality(op):
    return op in ("=", "<=", ">=")


# --- values at a point -----------------------------------------------------------------------

class Tracked:
    """The largest magnitude met on the way, against which a result's sign is judged."""

    def __init__(self):
        self.largest = mpf(0)

    def see(self, v):
        if abs(v) > DOUBLE_MAX:
            raise Unknown("overflow")
        if abs(v) > self.largest:
            self.largest = abs(v)
        return v


def nearest_int32(b):
    n = int(mpmath.nint(b))
    if not INT32[0] <= n <= INT32[1]:
        raise Unknown("exponent")
    return n


def point_power(a, b):
    n = nearest_int32(b)
    if n == b:
        if a == 0 and n < 0:
            raise Undefined("pole")
        return mpmath.power(a, n)
    if not a > POWER_BASE:
        raise Undefined("base")
    return mpmath.exp(b * mpmath.log(a))


def point_fn(name, args):
    a = args[0]
    if name == "abs":
        return abs(a)
    if name == "sqr":
        return a * a
    if name == "sqrt":
        if a < 0:
            raise Undefined(name)
        return mpmath.sqrt(a)
    if name in ("sin", "cos", "exp", "atan", "sinh", "cosh", "tanh", "asinh", "cbrt"):
        if name == "cbrt":
            return mpmath.cbrt(a) if a >= 0 else -mpmath.cbrt(-a)
        return getattr(mpmath, name)(a)
    if name == "ln":
        if a <= 0:
            raise Undefined(name)
        return mpmath.log(a)
    if name == "log10":
        if a <= 0:
            raise Undefined(name)
        return mpmath.log10(a)
    if name == "tan":
        if mpmath.cos(a) == 0:
            raise Undefined(name)
        return mpmath.tan(a)
    if name in ("cot", "csc"):
        if mpmath.sin(a) == 0:
            raise Undefined(name)
        return mpmath.cot(a) if name == "cot" else mpmath.csc(a)
    if name == "sec":
        if mpmath.cos(a) == 0:
            raise Undefined(name)
        return mpmath.sec(a)
    if name in ("asin", "acos"):
        if abs(a) > 1:
            raise Undefined(name)
        return mpmath.asin(a) if name == "asin" else mpmath.acos(a)
    if name == "acosh":
        if a < 1:
            raise Undefined(name)
        return mpmath.acosh(a)
    if name == "atanh":
        if abs(a) >= 1:
            raise Undefined(name)
        return mpmath.atanh(a)
    if name == "fa":
        if a < 0 or a != int(a):
            raise Undefined(name)
        if a > INT32[1]:
            raise Unknown(name)
        if a > 200:
            raise Unknown("overflow")
        return mpmath.factorial(int(a))
    if name == "floor":
        return mpmath.floor(a)
    if name == "ceil":
        return mpmath.ceil(a)
    if name == "sign":
        return mpf((a > 0) - (a < 0))
    b = args[1]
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
        return mpmath.atan2(a, b)
    if name == "logb":
        if not (a > 0 and a != 1 and b > 0):
            raise Undefined(name)
        return mpmath.log(b) / mpmath.log(a)
    raise ValueError(name)


def point_value(e, x, y, track):
    kind = e[0]
    if kind == "num":
        return e[1]
    if kind == "var":
        return x if e[1] == "x" else y if e[1] == "y" else mpf(0)
    if kind == "neg":
        return -point_value(e[1], x, y, track)
    if kind == "bin":
        a = point_value(e[2], x, y, track)
        b = point_value(e[3], x, y, track)
        op = e[1]
        if op == "+":
            return track.see(a + b)
        if op == "-":
            return track.see(a - b)
        if op == "*":
            return track.see(a * b)
        if op == "/":
            if b == 0:
                raise Undefined("division")
            return track.see(a / b)
        return track.see(point_power(a, b))
    return track.see(point_fn(e[1], [point_value(a, x, y, track) for a in e[2]]))


class Value:
    """F of one atom at a point: undefined, unknown, exactly 0, or of a sign that 60 digits
    settle (or not, where F is within their rounding of 0)."""

    def __init__(self, f, x, y):
        self.v = None
        self.sign = None   # -1, 0, 1; None where not settled or not defined
        self.defined = False
        self.unknown = False
        try:
            track = Tracked()
            v = point_value(f, x, y, track)
        except Undefined:
            return
        except (Unknown, OverflowError, ZeroDivisionError, ValueError):
            self.unknown = True
            return
        self.defined, self.v = True, v
        if v == 0:
            # Exactly 0 at 60 digits and at 90: taken for a zero.
            with mpmath.workdps(90):
                try:
                    again = point_value(f, mpf(x), mpf(y), Tracked())
                except (Undefined, Unknown, OverflowError, ZeroDivisionError, ValueError):
                    again = None
            self.sign = 0 if again == 0 else None
        elif abs(v) > track.largest * mpf("1e-45"):
            self.sign = 1 if v > 0 else -1


def point_verdict(op, value):
    """The atom's verdict at a point, or None where it is not settled."""
    if value.unknown:
        return None
    if not value.defined:
        return FALSE
    if value.sign is None:
        return None
    if value.sign == 0:
        return CURVE if has_equality(op) else FALSE
    holds = value.sign < 0 if op in ("<", "<=") else value.sign > 0 if op in (">", ">=") else False
    return REGION_V if holds else FALSE


# --- intervals -------------------------------------------------------------------------------
# An interval value is (lo, hi, everywhere): F lies within [lo, hi] wherever it is defined on
# the box, and everywhere says that it is defined at every point; None where it is defined at
# none. Every bound is widened outward.

WHOLE = (-INF, INF, False)


def widen(lo, hi, everywhere):
    if lo > hi:
        return None
    lo = lo - abs(lo) * WIDEN if mpmath.isfinite(lo) else lo
    hi = hi + abs(hi) * WIDEN if mpmath.isfinite(hi) else hi
    return (lo, hi, everywhere)


def mul_bound(a, b):
    if a == 0 or b == 0:
        return mpf(0)
    return a * b


def iv_mul(a, b, every):
    products = [mul_bound(p, q) for p in (a[0], a[1]) for q in (b[0], b[1])]
    return widen(min(products), max(products), every)


def iv_recip(b, every):
    lo, hi = b[0], b[1]
    if lo > 0 or hi < 0:
        return widen(1 / hi if mpmath.isfinite(hi) else mpf(0),
                     1 / lo if mpmath.isfinite(lo) else mpf(0), every)
    if lo == 0 and hi == 0:
        return None
    if lo == 0:
        return (1 / hi if mpmath.isfinite(hi) else mpf(0), INF, False)
    if hi == 0:
        return (-INF, 1 / lo if mpmath.isfinite(lo) else mpf(0), False)
    return WHOLE


def monotone(f, lo, hi, every, increasing=True):
    a, b = f(lo), f(hi)
    return widen(a, b, every) if increasing else widen(b, a, every)


def clip(v, low, high, low_open=False, high_open=False):
    """v within [low, high] (an end open where asked), and whether v lay wholly inside."""
    lo, hi, every = v
    if hi < low or lo > high or (low_open and hi <= low) or (high_open and lo >= high):
        return None
    inside = (lo > low if low_open else lo >= low) and (hi < high if high_open else hi <= high)
    return (max(lo, low), min(hi, high), every and inside)


def contains_point(lo, hi, offset, period):
    """Whether [lo, hi] holds offset + k period for some whole k (or may, at its ends)."""
    k = mpmath.ceil((lo - offset) / period - WIDEN)
    return offset + k * period <= hi + (abs(hi) + 1) * WIDEN


def iv_sin(v, shift=mpf(0)):
    lo, hi, every = v
    if not (mpmath.isfinite(lo) and mpmath.isfinite(hi)) or hi - lo >= 2 * mpmath.pi:
        return (mpf(-1), mpf(1), every)
    a, b = mpmath.sin(lo + shift), mpmath.sin(hi + shift)
    top = mpf(1) if contains_point(lo + shift, hi + shift, mpmath.pi / 2, 2 * mpmath.pi) else max(a, b)
    bottom = mpf(-1) if contains_point(lo + shift, hi + shift, -mpmath.pi / 2, 2 * mpmath.pi) \
        else min(a, b)
    return widen(bottom, top, every)


def iv_fn(name, args):
    a = args[0]
    lo, hi, every = a
    finite = mpmath.isfinite(lo) and mpmath.isfinite(hi)
    if name == "abs":
        if lo >= 0:
            return a
        if hi <= 0:
            return (-hi, -lo, every)
        return (mpf(0), max(-lo, hi), every)
    if name == "sqr":
        return iv_mul(a, a, every) if lo >= 0 or hi <= 0 else \
            widen(mpf(0), max(lo * lo, hi * hi), every)
    if name == "sqrt":
        c = clip(a, mpf(0), INF)
        return c and monotone(mpmath.sqrt, c[0], c[1], c[2])
    if name == "exp":
        return monotone(mpmath.exp, lo, hi, every)
    if name in ("ln", "log10"):
        c = clip(a, mpf(0), INF, low_open=True)
        f = mpmath.log if name == "ln" else mpmath.log10
        return c and monotone(lambda t: -INF if t == 0 else f(t), c[0], c[1], c[2])
    if name == "sin":
        return iv_sin(a)
    if name == "cos":
        return iv_sin(a, mpmath.pi / 2)
    if name in ("tan", "cot"):
        # Monotone between poles: tan's at pi/2 + k pi, cot's at k pi.
        offset = mpmath.pi / 2 if name == "tan" else mpf(0)
        if not finite or hi - lo >= mpmath.pi or contains_point(lo, hi, offset, mpmath.pi):
            return WHOLE
        f = mpmath.tan if name == "tan" else mpmath.cot
        return monotone(f, lo, hi, every, increasing=name == "tan")
    if name == "sec":
        return iv_recip(iv_sin(a, mpmath.pi / 2), every)
    if name == "csc":
        return iv_recip(iv_sin(a), every)
    if name == "atan":
        return monotone(mpmath.atan, lo, hi, every)
    if name in ("asin", "acos"):
        c = clip(a, mpf(-1), mpf(1))
        f = mpmath.asin if name == "asin" else mpmath.acos
        return c and monotone(f, c[0], c[1], c[2], increasing=name == "asin")
    if name == "sinh":
        return monotone(mpmath.sinh, lo, hi, every)
    if name == "tanh":
        return monotone(mpmath.tanh, lo, hi, every)
    if name == "asinh":
        return monotone(mpmath.asinh, lo, hi, every)
    if name == "cosh":
        top = max(mpmath.cosh(lo), mpmath.cosh(hi))
        return widen(mpf(1) if lo <= 0 <= hi else min(mpmath.cosh(lo), mpmath.cosh(hi)), top,
                     every)
    if name == "acosh":
        c = clip(a, mpf(1), INF)
        return c and monotone(mpmath.acosh, c[0], c[1], c[2])
    if name == "atanh":
        c = clip(a, mpf(-1), mpf(1), low_open=True, high_open=True)
        return c and monotone(lambda t: -INF if t == -1 else INF if t == 1 else mpmath.atanh(t),
                              c[0], c[1], c[2])
    if name == "cbrt":
        return monotone(lambda t: t if not mpmath.isfinite(t) else
                        (mpmath.cbrt(t) if t >= 0 else -mpmath.cbrt(-t)), lo, hi, every)
    if name in ("floor", "ceil"):
        f = mpmath.floor if name == "floor" else mpmath.ceil
        return (f(lo) if mpmath.isfinite(lo) else lo, f(hi) if mpmath.isfinite(hi) else hi, every)
    if name == "sign":
        s = lambda t: mpf((t > 0) - (t < 0))  # noqa: E731
        return (s(lo), s(hi), every)
    if name == "fa":
        low = max(mpmath.ceil(lo), mpf(0)) if mpmath.isfinite(lo) else mpf(0)
        high = mpmath.floor(hi) if mpmath.isfinite(hi) else INF
        if low > high:
            return None
        if high > 200:
            return WHOLE
        point = lo == hi
        return widen(mpmath.factorial(int(low)) if low > 1 else mpf(1),
                     mpmath.factorial(int(high)), every and point)
    b = args[1]
    every2 = every and b[2]
    if name == "min":
        return (min(lo, b[0]), min(hi, b[1]), every2)
    if name == "max":
        return (max(lo, b[0]), max(hi, b[1]), every2)
    if name == "logb":
        ln_b = iv_fn("ln", [b])
        ln_a = iv_fn("ln", [a])
        if ln_b is None or ln_a is None:
            return None
        return iv_mul(ln_b, iv_recip(ln_a, ln_a[2]) or WHOLE, False) if ln_a[0] <= 0 <= ln_a[1] \
            else iv_mul(ln_b, iv_recip(ln_a, ln_a[2]), ln_a[2] and ln_b[2])
    if name == "mod":
        if b[0] <= 0 <= b[1]:
            return None if b[0] == 0 == b[1] else WHOLE
        q = iv_fn("floor", [iv_mul(a, iv_recip(b, every2), every2)])
        if q[0] == q[1] and mpmath.isfinite(q[0]):
            return iv_add(a, iv_mul(b, (-q[0], -q[0], True), every2), every2)
        return (mpf(0), b[1], every2) if b[0] > 0 else (b[0], mpf(0), every2)
    if name == "atan2":
        # The angle of (x, y) = (b, a): over a box clear of the origin and of the cut along the
        # negative x axis, it ranges between its corners' angles.
        ylo, yhi, xlo, xhi = lo, hi, b[0], b[1]
        if xlo <= 0 <= xhi and ylo <= 0 <= yhi:
            return (-mpmath.pi, mpmath.pi, False)
        if xlo < 0 and ylo < 0 <= yhi:
            return (-mpmath.pi, mpmath.pi, every2)
        if not all(mpmath.isfinite(t) for t in (ylo, yhi, xlo, xhi)):
            return (-mpmath.pi, mpmath.pi, every2)
        corners = [mpmath.atan2(p, q) for p in (ylo, yhi) for q in (xlo, xhi)]
        if xlo < 0 and ylo == 0:
            corners = [mpmath.pi if c == -mpmath.pi else c for c in corners]
        return widen(min(corners), max(corners), every2)
    raise ValueError(name)


def iv_add(a, b, every):
    return widen(a[0] + b[0], a[1] + b[1], every)


def iv_power(a, b):
    every = a[2] and b[2]
    if b[0] == b[1] and mpmath.isfinite(b[0]):
        n = b[0]
        if not INT32[0] - 0.5 < n < INT32[1] + 0.5:
            return WHOLE
        if n == mpmath.nint(n):
            n = int(n)
            if n == 0:
                return (mpf(1), mpf(1), every)
            lo, hi = a[0], a[1]
            if n < 0:
                inverse = iv_power(a, (mpf(-n), mpf(-n), True))
                return inverse and iv_recip(inverse, inverse[2])
            if not (mpmath.isfinite(lo) and mpmath.isfinite(hi)):
                return WHOLE
            if n % 2 == 1:
                return widen(mpmath.power(lo, n), mpmath.power(hi, n), every)
            if lo >= 0 or hi <= 0:
                return widen(min(abs(lo), abs(hi)) ** n, max(abs(lo), abs(hi)) ** n, every)
            return widen(mpf(0), max(abs(lo), abs(hi)) ** n, every)
    if not (INT32[0] - 0.5 < b[0] and b[1] < INT32[1] + 0.5):
        return WHOLE
    if a[0] > POWER_BASE:
        # exp(b ln a), which whole exponents give too for these bases.
        return iv_fn("exp", [iv_mul(b, iv_fn("ln", [a]), every)])
    if b[0] == b[1]:
        c = clip(a, POWER_BASE, INF, low_open=True)
        return c and iv_fn("exp", [iv_mul(b, iv_fn("ln", [c]), False)])
    return WHOLE


def iv_value(e, box):
    v = iv_node(e, box)
    if v is not None and (mpmath.isnan(v[0]) or mpmath.isnan(v[1])):
        return WHOLE
    return v


def iv_node(e, box):
    kind = e[0]
    if kind == "num":
        return (e[1], e[1], True)
    if kind == "var":
        if e[1] == "x":
            return (box[0], box[1], True)
        if e[1] == "y":
            return (box[2], box[3], True)
        return (mpf(0), mpf(0), True)
    if kind == "neg":
        v = iv_value(e[1], box)
        return v and (-v[1], -v[0], v[2])
    if kind == "bin":
        a = iv_value(e[2], box)
        b = iv_value(e[3], box)
        if a is None or b is None:
            return None
        every = a[2] and b[2]
        op = e[1]
        if op == "+":
            return iv_add(a, b, every)
        if op == "-":
            return widen(a[0] - b[1], a[1] - b[0], every)
        if op == "*":
            return iv_mul(a, b, every)
        if op == "/":
            r = iv_recip(b, b[2])
            return r and iv_mul(a, r, a[2] and r[2])
        return iv_power(a, b)
    args = [iv_value(a, box) for a in e[2]]
    if any(a is None for a in args):
        return None
    r = iv_fn(e[1], args)
    if r is not None and any(mpmath.isnan(t) for t in r[:2]):
        return WHOLE
    return r


def most_verdict(op, value):
    """The greatest verdict the atom can take over the box."""
    if value is None:
        return FALSE
    lo, hi = value[0], value[1]
    negative, zero, positive = lo < 0, lo <= 0 <= hi, hi > 0
    if op == "=":
        return CURVE if zero else FALSE
    if op == "<":
        return REGION_V if negative else FALSE
    if op == ">":
        return REGION_V if positive else FALSE
    side = negative if op == "<=" else positive
    return CURVE if zero else REGION_V if side else FALSE


def box_most(tree, box):
    return combine(tree, lambda atom: most_verdict(atom[1], iv_value(atom[2], box)))


def proven_below(tree, box, target, depth=PROOF_DEPTH):
    """Whether every point of the box has a verdict below target, by the intervals over the box
    halved up to depth times each way."""
    try:
        if box_most(tree, box) < target:
            return True
    except (OverflowError, ZeroDivisionError, ValueError):
        pass
    if depth == 0:
        return False
    xm, ym = (box[0] + box[1]) / 2, (box[2] + box[3]) / 2
    return all(proven_below(tree, b, target, depth - 1)
               for b in ((box[0], xm, box[2], ym), (xm, box[1], box[2], ym),
                         (box[0], xm, ym, box[3]), (xm, box[1], ym, box[3])))


# --- zeros -----------------------------------------------------------------------------------

def zero_between(f, p, q, vp, vq):
    """The segment from p to q, F of opposite signs at its ends, bisected: (True, point) where
    it closes in on a zero, (False, None) on a pole or a gap in F's domain, (None, None) when
    it cannot tell."""
    start = max(abs(vp), abs(vq))
    for _ in range(BISECTIONS):
        m = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
        vm = Value(f, *m)
        if vm.unknown:
            return None, None
        if not vm.defined:
            return False, None
        if vm.sign == 0:
            return True, m
        if vm.sign is None:
            break
        if (vm.v > 0) == (vp > 0):
            p, vp = m, vm.v
        else:
            q, vq = m, vm.v
    small = min(abs(vp), abs(vq))
    m = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
    if small <= start * SHRUNK:
        return True, m
    if small >= start:
        return False, None
    return None, None


# --- a case ----------------------------------------------------------------------------------

def rational(q):
    """A rational as the nearest number of the working precision."""
    return mpf(q.numerator) / q.denominator


class Case:
    def __init__(self, text, ranges, size):
        self.tree = Parser(text).parse()
        self.atoms = atoms_of(self.tree)
        self.index = {id(atom): k for k, atom in enumerate(self.atoms)}
        self.size = size
        # The pixels' corners and samples in rationals, each given to the arithmetic as the
        # nearest number of its precision: two that are the same rational (a corner that a
        # line y = x runs through) stay the same number, and a rounding of the window's
        # arithmetic never puts a zero just inside a corner that lies outside the square.
        Q = fractions.Fraction
        x1, x2, y1, y2 = (Q(float(v)) for v in ranges)
        self.x1, self.y2 = x1, y2
        self.step_x, self.step_y = (x2 - x1) / size, (y2 - y1) / size
        self.values = {}

    def square(self, c, r, outward=False):
        """The pixel's square; outward, widened past every rounding, for the proofs that
        no point of it does something."""
        half = fractions.Fraction(1, 2)
        ends = (self.x1 + (c - half) * self.step_x, self.x1 + (c + half) * self.step_x,
                self.y2 - (r + half) * self.step_y, self.y2 - (r - half) * self.step_y)
        x0, x1, y0, y1 = (rational(v) for v in ends)
        if not outward:
            return x0, x1, y0, y1
        out = lambda v: abs(v) * mpf(10) ** -50 + mpf(10) ** -300  # noqa: E731
        return x0 - out(x0), x1 + out(x1), y0 - out(y0), y1 + out(y1)

    def sample(self, i, j):
        return (rational(self.x1 + (fractions.Fraction(i, GRID) - fractions.Fraction(1, 2)) *
                         self.step_x),
                rational(self.y2 - (fractions.Fraction(j, GRID) - fractions.Fraction(1, 2)) *
                         self.step_y))

    def value(self, k, i, j):
        key = (k, i, j)
        if key not in self.values:
            self.values[key] = Value(self.atoms[k][2], *self.sample(i, j))
        return self.values[key]

    def verdict_at(self, point_values, curve_atom=None):
        """The relation's verdict from the atoms' values at one point (atom curve_atom taken
        as 0 there), or None where an atom that matters is not settled."""
        unsettled = []

        def of(atom):
            k = self.index[id(atom)]
            if k == curve_atom:
                return CURVE
            v = point_verdict(atom[1], point_values[k])
            if v is None:
                unsettled.append(k)
                return FALSE
            return v

        low = combine(self.tree, of)
        if not unsettled:
            return low
        # Unsettled atoms at their least and at their greatest: the verdict if both agree.
        high = combine(self.tree, lambda atom: CURVE if self.index[id(atom)] in unsettled
                       else of(atom))
        return low if low == high else None

    def points_of(self, c, r):
        """The pixel's samples, by their places on the shared grid."""
        return [(c * GRID + i, r * GRID + j) for i in range(GRID + 1) for j in range(GRID + 1)]

    @staticmethod
    def open_sides(c, r, i, j):
        """Whether sample (i, j) lies on the pixel's right side, and on its upper side."""
        return i == (c + 1) * GRID, j == r * GRID

    def axis_points(self, c, r):
        """Points of the axes through the square, where F is often exactly 0 (x*y, x^2)."""
        x0, x1, y0, y1 = self.square(c, r)
        points = []
        for (i, j) in self.points_of(c, r):
            right, top = self.open_sides(c, r, i, j)
            x, y = self.sample(i, j)
            if x0 <= 0 < x1 and not top:
                points.append((mpf(0), y))
            if y0 <= 0 < y1 and not right:
                points.append((x, mpf(0)))
        return points

    def find(self, c, r, want_region):
        """Searches the square for a point whose verdict is Curve (or, with want_region, at
        least Region): True when found, None when some search could not tell, else False."""
        unsure = False
        samples = self.points_of(c, r)
        inside = [(i, j) for (i, j) in samples if not any(self.open_sides(c, r, i, j))]
        at_points = [[self.value(k, i, j) for k in range(len(self.atoms))] for (i, j) in inside]
        at_points += [[Value(a[2], *p) for a in self.atoms] for p in self.axis_points(c, r)]
        for values in at_points:
            v = self.verdict_at(values)
            if v is None:
                unsure = True
            elif v == CURVE or (want_region and v >= REGION_V):
                return True
        # A zero of an equation between neighbouring samples, with the rest at that zero.
        for k, atom in enumerate(self.atoms):
            if not has_equality(atom[1]):
                continue
            for (i, j) in samples:
                for (di, dj) in ((1, 0), (0, 1)):
                    if (i + di, j + dj) not in samples:
                        continue
                    # Two samples along one open side: the segment between them is not the
                    # pixel's.
                    right, top = self.open_sides(c, r, i, j)
                    if (di == 0 and right) or (dj == 0 and top):
                        continue
                    u, w = self.value(k, i, j), self.value(k, i + di, j + dj)
                    if not (u.sign and w.sign and u.sign != w.sign):
                        continue
                    found, z = zero_between(atom[2], self.sample(i, j),
                                            self.sample(i + di, j + dj), u.v, w.v)
                    if found is None:
                        unsure = True
                    if not found:
                        continue
                    values = [Value(a[2], *z) for a in self.atoms]
                    v = self.verdict_at(values, curve_atom=k)
                    if v is None:
                        unsure = True
                    elif v == CURVE:
                        return True
        return None if unsure else False


def check_case(renderer, wine, text, ranges, size, workdir):
    out = os.path.join(workdir, "faithful.png")
    command = ([wine] if wine else []) + [
        renderer, "--faithful", "--no-axes", "--size", str(size), "--relation", text,
        "--x1=" + ranges[0], "--x2=" + ranges[1], "--y1=" + ranges[2], "--y2=" + ranges[3],
        "--output", out]
    started = time.monotonic()
    run = subprocess.run(command, capture_output=True, timeout=600)
    seconds = time.monotonic() - started
    if run.returncode != 0:
        return {"error": f"renderer status {run.returncode}: {run.stderr.decode(errors='replace')}"}
    rows = read_png(out)
    case = Case(text, ranges, size)
    result = {k: 0 for k in ("blue", "region", "white", "undecided")}
    result.update({"false": [], "unconfirmed": [], "seconds": seconds})
    for r in range(size):
        for c in range(size):
            kind = rows[r][c]
            square = case.square(c, r, outward=True)
            if kind == LIGHT_BLUE:
                result["undecided"] += 1
            elif kind == BLUE:
                result["blue"] += 1
                found = case.find(c, r, want_region=False)
                if not found:
                    if proven_below(case.tree, square, CURVE):
                        result["false"].append(("blue", c, r))
                    else:
                        result["unconfirmed"].append(("blue", c, r))
            elif kind == REGION:
                result["region"] += 1
                if case.find(c, r, want_region=False):
                    result["false"].append(("region holds a curve point", c, r))
                elif not case.find(c, r, want_region=True):
                    if proven_below(case.tree, square, REGION_V):
                        result["false"].append(("region", c, r))
                    else:
                        result["unconfirmed"].append(("region", c, r))
            elif kind == WHITE or (kind == RED and r < PROGRESS_ROWS):
                # The progress mark stays only over pixels proven empty.
                result["white"] += 1
                if proven_below(case.tree, square, REGION_V, 2):
                    continue
                found = case.find(c, r, want_region=True)
                if found:
                    result["false"].append(("white", c, r))
                else:
                    result["unconfirmed"].append(("white", c, r))
            else:
                result["false"].append((f"colour {kind}", c, r))
    return result


def random_cases(count, seed):
    """Random relations over random windows: atoms of random sides compared, joined by `and`
    and `or`, over every function of the language."""
    rng = random.Random(seed)
    unary = ["abs", "sin", "cos", "sqrt", "exp", "ln", "tan", "arctan", "arcsin", "arccos", "sqr",
             "sinh", "cosh", "tanh", "asinh", "acosh", "atanh", "cot", "sec", "csc", "log", "cbrt",
             "floor", "ceil", "sign"]
    binary = ["mod", "min", "max", "atan2", "log"]

    def expression(depth):
        if depth == 0 or rng.random() < 0.25:
            return rng.choice(["x", "y", "x", "y", str(rng.choice([1, 2, 3, 0.5, 0.1])), "pi"])
        pick = rng.random()
        if pick < 0.35:
            op = rng.choice(["+", "-", "*", "/", "^"])
            right = str(rng.choice([2, 3, -1, 0.5])) if op == "^" else expression(depth - 1)
            return f"({expression(depth - 1)}{op}{right})"
        if pick < 0.8:
            return f"{rng.choice(unary)}({expression(depth - 1)})"
        return f"{rng.choice(binary)}({expression(depth - 1)}, {expression(depth - 1)})"

    def atom():
        return f"{expression(2)} {rng.choice(['<', '>', '<=', '>=', '='])} {expression(2)}"

    cases = []
    for _ in range(count):
        parts = [atom() for _ in range(rng.choice([1, 1, 2, 3]))]
        text = parts[0]
        for part in parts[1:]:
            text = f"({text}) {rng.choice(['and', 'or'])} {part}"
        half = 10 ** rng.uniform(-4, 1.5)
        cx, cy = (0.0, 0.0) if rng.random() < 0.3 else (rng.uniform(-5, 5), rng.uniform(-5, 5))
        ranges = [repr(cx - half), repr(cx + half), repr(cy - half), repr(cy + half)]
        cases.append((text, ranges, 24))
    return cases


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
            size = int(fields[5]) if len(fields) > 5 and fields[5] else 32
            cases.append((fields[0], fields[1:5], size))
    return cases


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("renderer")
    parser.add_argument("--wine")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--size", type=int, help="every case at this size")
    parser.add_argument("--verbose", action="store_true", help="list unconfirmed pixels too")
    parser.add_argument("--random", type=int, metavar="N",
                        help="N random relations over random windows instead of the list")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--cases",
                        default=os.path.join(os.path.dirname(__file__), "relations.tsv"))
    args = parser.parse_args()
    cases = (random_cases(args.random, args.seed) if args.random
             else read_cases(args.cases, args.quick))
    bad = 0
    totals = {k: 0 for k in ("blue", "region", "white", "undecided", "false", "unconfirmed")}
    with tempfile.TemporaryDirectory() as workdir:
        print(f"{'relation':<44} {'size':>4} {'blue':>5} {'region':>6} {'white':>6} "
              f"{'undec':>5} {'false':>5} {'unconf':>6} {'render s':>8}")
        for text, ranges, size in cases:
            size = args.size or size
            label = text if len(text) <= 44 else text[:41] + "..."
            try:
                r = check_case(args.renderer, args.wine, text, ranges, size, workdir)
            except BadText as e:
                r = {"error": f"this check cannot read it: {e}"}
            if "error" in r:
                print(f"{label:<44} {r['error']}")
                bad += 1
                continue
            print(f"{label:<44} {size:>4} {r['blue']:>5} {r['region']:>6} {r['white']:>6} "
                  f"{r['undecided']:>5} {len(r['false']):>5} {len(r['unconfirmed']):>6} "
                  f"{r['seconds']:>8.2f}")
            for what in ("false", "unconfirmed"):
                if r[what] and (what == "false" or args.verbose):
                    claims = {}
                    for claim, _, _ in r[what]:
                        claims[claim] = claims.get(claim, 0) + 1
                    print(f"    {what} {claims} (claim, column, row): {r[what][:8]}"
                          f"{' ...' if len(r[what]) > 8 else ''}   ranges {' '.join(ranges)}")
            for k in ("blue", "region", "white", "undecided"):
                totals[k] += r[k]
            totals["false"] += len(r["false"])
            totals["unconfirmed"] += len(r["unconfirmed"])
            bad += bool(r["false"])
    print(f"{len(cases)} cases: {totals['blue']} blue, {totals['region']} region and "
          f"{totals['white']} white pixels checked ({totals['undecided']} undecided), "
          f"{totals['false']} false, {totals['unconfirmed']} unconfirmed; {bad} cases failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
