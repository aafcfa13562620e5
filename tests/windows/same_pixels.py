#!/usr/bin/env python3
"""Whether 8-bit palette PNG files hold the same pictures: size, palette and pixels.

Usage: same_pixels.py A.png B.png [A.png B.png ...]
       exit status 0 every pair the same, 1 a pair differs, 2 a file is unreadable

Each pair that differs or cannot be read gets a line on standard error that starts with the
pair's first file. Many pairs in one run spare a test an interpreter start per picture, which
costs more than the comparison itself on a busy machine.

The files' bytes may differ (another zlib may compress differently); what is drawn may not.
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def paeth(left, up, up_left):
    estimate = left + up - up_left
    to_left, to_up, to_up_left = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
    if to_left <= to_up and to_left <= to_up_left:
        return left
    return up if to_up <= to_up_left else up_left


def unfilter(kind, row, previous):
    if kind == 0:
        return bytes(row)
    out = bytearray(row)
    for i, value in enumerate(row):
        left = out[i - 1] if i else 0
        up = previous[i]
        up_left = previous[i - 1] if i else 0
        predictor = [0, left, up, (left + up) // 2, paeth(left, up, up_left)][kind]
        out[i] = (value + predictor) & 0xFF
    return bytes(out)


def read_picture(path):
    data = open(path, "rb").read()
    if not data.startswith(SIGNATURE):
        raise ValueError(f"{path}: not a PNG file")
    at, header, palette, compressed = len(SIGNATURE), None, b"", b""
    while at < len(data):
        (size,) = struct.unpack(">I", data[at : at + 4])
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + size]
        at += size + 12
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    width, height, depth, color, _, _, interlace = header
    if (depth, color, interlace) != (8, 3, 0):
        raise ValueError(f"{path}: not an 8-bit palette PNG")
    raw = zlib.decompress(compressed)
    rows, previous = [], bytes(width)
    for y in range(height):
        line = raw[y * (width + 1) : (y + 1) * (width + 1)]
        previous = unfilter(line[0], line[1:], previous)
        rows.append(previous)
    return width, height, palette.ljust(768, b"\0"), b"".join(rows)


def compare(a_path, b_path):
    """0 same, 1 different, 2 unreadable; says why on standard error."""
    try:
        a, b = read_picture(a_path), read_picture(b_path)
    except (OSError, ValueError, zlib.error) as error:
        print(f"{a_path}: {error}", file=sys.stderr)
        return 2
    for name, index in (("size", slice(0, 2)), ("palette", slice(2, 3)), ("pixels", slice(3, 4))):
        if a[index] != b[index]:
            print(f"{a_path} and {b_path}: different {name}", file=sys.stderr)
            return 1
    return 0


def main():
    paths = sys.argv[1:]
    if not paths or len(paths) % 2:
        print(__doc__, file=sys.stderr)
        return 2
    return max(compare(paths[i], paths[i + 1]) for i in range(0, len(paths), 2))


if __name__ == "__main__":
    sys.exit(main())
