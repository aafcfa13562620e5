#!/usr/bin/env python3
"""Draws every relation of gallery.tsv faithfully and prints, for each, the time (whole
process, best of RUNS) and the pixels proven (blue, region) and undecided, with the share of
undecided to proven.

usage: gallery.py RENDERER [RUNS] [extra renderer arguments...]
Run it under `taskset -c 0,1` with --threads 2 to measure two cores."""
import os
import subprocess
import sys
import tempfile
import time
from collections import Counter

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "soundness"))
import check_faithful  # noqa: E402  (its PNG reader)

BLUE, REGION, UNDECIDED = 180, 201, 207


def main():
    renderer = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    extra = sys.argv[3:]
    table = os.path.join(os.path.dirname(__file__), "gallery.tsv")
    print("| relation | time | blue | region | undecided | undecided ÷ proven |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as out:
        png = os.path.join(out, "g.png")
        for line in open(table, encoding="utf-8"):
            if line.startswith("#") or not line.strip():
                continue
            text, x1, x2, y1, y2 = line.rstrip("\n").split("\t")
            oscillates = text.startswith("~")
            text = text.lstrip("~")
            best = float("inf")
            for _ in range(runs):
                start = time.perf_counter()
                subprocess.run([renderer, "--faithful", "--no-axes", "--relation", text,
                                f"--x1={x1}", f"--x2={x2}", f"--y1={y1}", f"--y2={y2}",
                                "--output", png, *extra], check=True)
                best = min(best, time.perf_counter() - start)
            counts = Counter(b for row in check_faithful.read_png(png) for b in row)
            proven = counts[BLUE] + counts[REGION]
            share = counts[UNDECIDED] / proven if proven else float(counts[UNDECIDED] > 0)
            mark = " (oscillates)" if oscillates else ""
            print(f"| `{text}`{mark} | {best:.2f} s | {counts[BLUE]:,} | {counts[REGION]:,} | "
                  f"{counts[UNDECIDED]:,} | {100 * share:.1f} % |")


if __name__ == "__main__":
    main()
