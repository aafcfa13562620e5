#!/usr/bin/env python3
"""Packs the PNG icons of data/icons into the Windows icon data/implicit-curve.ico, one PNG
image per size (the icon format Windows reads since Vista), for the window program's resources:

    data/make_windows_icon.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 24, 32, 48, 64, 128, 256)

images = []
for size in SIZES:
    with open(os.path.join(HERE, "icons", "hicolor", f"{size}x{size}", "apps",
                           "implicit-curve.png"), "rb") as f:
        images.append((size, f.read()))
# The header, one 16-byte entry per image (a side of 256 is written as 0), then the images.
offset = 6 + 16 * len(images)
entries, payload = b"", b""
for size, png in images:
    side = size % 256
    entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset + len(payload))
    payload += png
with open(os.path.join(HERE, "implicit-curve.ico"), "wb") as f:
    f.write(struct.pack("<HHH", 0, 1, len(images)) + entries + payload)
