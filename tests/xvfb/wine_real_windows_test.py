#!/usr/bin/env python3
"""The Windows program in real windows under Wine, on an X display with a window manager: start
it, press keys and click with xdotool as a person would, read the screen back, and read the
windows' texts and focus from the Windows side with a probe program.

    wine_real_windows_test.py WINE PROGRAM.exe PROBE.exe GOLDEN_DIR [SCREENSHOT.png]

Needs DISPLAY and WINEPREFIX set (wine_real_windows_test.sh). With SCREENSHOT it also writes
the two windows, frames and all, after the default drawing, as a PNG.
"""
import ctypes
import ctypes.util
import os
import re
import struct
import subprocess
import sys
import time
import zlib

WINE, PROGRAM, PROBE, GOLDEN = sys.argv[1:5]
SCREENSHOT = sys.argv[5] if len(sys.argv) > 5 else None

PANEL = "Control_Panel"
PLANE = "Implicit Curve f(x,y)=0"
# Where the layout puts the frames' top-left corners, and the client sizes inside them.
PANEL_AT, PANEL_CLIENT = (16, 105), (276, 182)
PLANE_AT, PLANE_CLIENT = (311, 91), (500, 500)
# A drawing of several seconds: a million multiplications per point.
LONG_DRAWING = "(1+x/1000000000)^1000000-y"
DIVISION_BY_ZERO = "1/(x-x)"
DIVISION_BY_ZERO_TEXT = "Dělení nulou"
WHITE, RED, BLUE = (255, 255, 255), (255, 0, 0), (0, 0, 255)

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def wait_for(condition, seconds, step=0.1):
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


# ---- the X side: windows, keys, clicks, pixels ----

def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def find_window(title, seconds=30):
    pattern = "^" + re.escape(title) + "$"
    found = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", pattern), seconds)
    return found.split()[0] if found else None


def client_rect(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    value = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
            value("Height"))


def frame_extents(window):
    """left, right, top, bottom of the window manager's frame."""
    out = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True,
                         text=True).stdout
    numbers = re.findall(r"\d+", out.split("=")[-1]) if "=" in out else []
    return tuple(int(n) for n in numbers) if len(numbers) == 4 else (0, 0, 0, 0)


def click(x, y):
    xdotool("mousemove", "--sync", str(x), str(y), "click", "1")


def key(name):
    xdotool("key", name)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.POINTER(XImage)
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
display = xlib.XOpenDisplay(None)
root = xlib.XDefaultRootWindow(display)
ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2


def grab(x, y, width, height):
    """Rows of (r, g, b) read from the screen."""
    image = xlib.XGetImage(display, root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    info = image.contents
    assert info.bits_per_pixel == 32, "a 24-bit screen with 32-bit pixels is expected"
    data = ctypes.string_at(info.data, info.bytes_per_line * height)
    stride = info.bytes_per_line
    xlib.XDestroyImage(image)
    return [[(data[r * stride + 4 * c + 2], data[r * stride + 4 * c + 1], data[r * stride + 4 * c])
             for c in range(width)] for r in range(height)]


# ---- PNG files: the golden pictures in, the screenshot out ----

def read_palette_png(path):
    """Rows of (r, g, b) of an 8-bit palette PNG."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, palette = 8, b"", []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 3, "an 8-bit palette PNG is expected"
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, length, 3)]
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
        rows.append([palette[i] for i in row])
        previous = row
    return rows


def write_rgb_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body +
                                struct.pack(">I", zlib.crc32(kind + body)))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                  0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---- the Windows side ----

def probe(what, title):
    result = subprocess.run([WINE, PROBE, what, title], capture_output=True)
    return result.stdout.decode("utf-8", "replace").replace("\r", "").strip("\n")


class Program:
    def __init__(self):
        self.process = subprocess.Popen([WINE, PROGRAM], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.panel = find_window(PANEL)
        self.plane = find_window(PLANE)
        # The window manager has framed both once their frames are known.
        wait_for(lambda: self.panel and self.plane and frame_extents(self.panel) != (0, 0, 0, 0)
                 and frame_extents(self.plane) != (0, 0, 0, 0), 10)
        time.sleep(0.5)
        self.panel_at = client_rect(self.panel) if self.panel else None
        self.plane_at = client_rect(self.plane) if self.plane else None

    def ready(self):
        return self.panel is not None and self.plane is not None

    def on_panel(self, x, y):
        return self.panel_at[0] + x, self.panel_at[1] + y

    def plane_pixels(self):
        x, y, width, height = self.plane_at
        return grab(x, y, width, height)

    def type_equation(self, text):
        click(*self.on_panel(13 + 114, 65 + 10))
        key("ctrl+a")
        xdotool("type", "--delay", "20", text)

    def start(self):
        click(*self.on_panel(7 + 65 // 2, 7 + 26 // 2))

    def exit(self):
        click(*self.on_panel(85 + 59 // 2, 7 + 26 // 2))

    def progress(self):
        """How far the progress mark runs along the plane's top row."""
        x, y, width, _ = self.plane_at
        row = grab(x, y, width, 1)[0]
        length = 0
        while length < width and row[length] in (RED, BLUE):
            length += 1
        return length

    def exit_status(self, seconds=30):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def differences(shown, golden):
    if shown is None or len(shown) != len(golden) or len(shown[0]) != len(golden[0]):
        return -1
    return sum(a != b for shown_row, golden_row in zip(shown, golden)
               for a, b in zip(shown_row, golden_row))


def screenshot(program, path):
    """Both windows with their frames, on the desktop around them."""
    margin, boxes = 12, []
    for window, (x, y, width, height) in ((program.panel, program.panel_at),
                                          (program.plane, program.plane_at)):
        left, right, top, bottom = frame_extents(window)
        boxes.append((x - left, y - top, x + width + right, y + height + bottom))
    x0 = max(min(b[0] for b in boxes) - margin, 0)
    y0 = max(min(b[1] for b in boxes) - margin, 0)
    x1 = max(b[2] for b in boxes) + margin
    y1 = max(b[3] for b in boxes) + margin
    write_rgb_png(path, grab(x0, y0, x1 - x0, y1 - y0))


def main():
    golden = read_palette_png(os.path.join(GOLDEN, "default.png"))
    program = Program()
    try:
        if not check(program.ready(), "both windows open"):
            return
        # Where the windows open: Windows' own frames, and the client areas inside them.
        panel_rects = [int(v) for v in probe("rects", PANEL).split()]
        plane_rects = [int(v) for v in probe("rects", PLANE).split()]
        check(panel_rects[:2] == list(PANEL_AT), f"panel's frame at {PANEL_AT}: {panel_rects[:2]}")
        check(plane_rects[:2] == list(PLANE_AT), f"plane's frame at {PLANE_AT}: {plane_rects[:2]}")
        check(program.panel_at[2:] == PANEL_CLIENT,
              f"panel's client area {PANEL_CLIENT} on screen: {program.panel_at[2:]}")
        check(program.plane_at[2:] == PLANE_CLIENT,
              f"plane's client area {PLANE_CLIENT} on screen: {program.plane_at[2:]}")
        check(list(program.panel_at[:2]) == panel_rects[4:6] and
              list(program.plane_at[:2]) == plane_rects[4:6],
              "the client areas on the X screen are where Windows has them")
        # The panel comes up last, active, with "Start" focused.
        check(xdotool("getwindowfocus", "getwindowname") == PANEL, "the panel is active")
        check(probe("focus", PANEL) == "Start", "Start has the focus")
        check(all(p == WHITE for row in program.plane_pixels() for p in row),
              "the plane starts white")

        # Enter on the focused Start draws the default picture.
        key("Return")
        shown = wait_for(lambda: differences(program.plane_pixels(), golden) == 0, 30, 0.3)
        check(shown, "Enter draws the default picture on the plane, pixel for pixel "
              f"({differences(program.plane_pixels(), golden)} pixels differ)")
        if SCREENSHOT:
            screenshot(program, SCREENSHOT)

        # An error stops the drawing with the Czech text in the system's message box.
        program.type_equation(DIVISION_BY_ZERO)
        program.start()
        check(find_window("Error", 15) is not None, "an error box opens")
        texts = wait_for(lambda: probe("texts", "Error"), 5)
        check(DIVISION_BY_ZERO_TEXT in texts.split("\n"),
              f"the box says {DIVISION_BY_ZERO_TEXT!r}: {texts!r}")
        key("Return")  # OK
        check(wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Error$"), 10),
              "Enter closes the box")

        # Exit during a drawing ends the program at once, with status 0.
        program.type_equation(LONG_DRAWING)
        program.start()
        check(wait_for(lambda: program.progress() > 0, 20), "the long drawing runs")
        progress = program.progress()
        check(progress < 400, f"the drawing is still running when Exit is clicked ({progress})")
        program.exit()
        status = program.exit_status()
        check(status == 0, f"Exit during the drawing ends the program with status 0: {status}")
    finally:
        program.end()


if __name__ == "__main__":
    started = time.monotonic()
    main()
    print(f"{len(failures)} failed, {time.monotonic() - started:.1f} s")
    sys.exit(1 if failures else 0)
