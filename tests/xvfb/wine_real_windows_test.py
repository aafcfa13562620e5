#!/usr/bin/env python3
"""The Windows program in real windows under Wine, on an X display with a window manager: start
it, press keys, click and drag with xdotool as a person would, read the screen back, and read
the windows' texts and focus from the Windows side with a probe program.

    wine_real_windows_test.py WINE PROGRAM.exe RENDERER.exe PROBE.exe GOLDEN_DIR [SHOT.png]

Needs DISPLAY and WINEPREFIX set, and runs in a folder of its own (wine_real_windows_test.sh).
With SHOT it also writes the two windows, frames and all, after the default drawing, as a PNG.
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

WINE, PROGRAM, RENDERER, PROBE, GOLDEN = sys.argv[1:6]
SHOT = sys.argv[6] if len(sys.argv) > 6 else None

PANEL = "Control_Panel"
PLANE = "Implicit Curve f(x,y)=0"
# Where the layout puts the frames' top-left corners, and the client sizes inside them.
PANEL_AT, PANEL_CLIENT = (16, 105), (276, 182)
PLANE_AT, PLANE_CLIENT = (311, 91), (500, 500)
# A drawing far longer than the test waits, whatever the machine: the whole power makes all its
# 2^31 - 1 multiplications at every column's x (a base this close to 1 never settles), so each
# of its 500 columns takes a second or more. And an ordinary drawing, as quick as the machine
# makes it.
LONG_DRAWING = "(1+x/1000000000000)^2147483647-y"
SHORTER_DRAWING = "(1+x/1000000000)^200000-y"
DIVISION_BY_ZERO = "1/(x-x)"
DIVISION_BY_ZERO_TEXT = "Dělení nulou"
# A drag over the default view from pixel (100, 100) to (300, 300), and the ranges it gives.
DRAG_FROM, DRAG_TO = (100, 100), (300, 300)
DRAG_RANGES = ["-1.3", "0.1", "-0.6", "0.8"]
# How long a Windows program under Wine may take to end once its windows are gone.
ENDING_SECONDS = 1.0
# The focused control after each Tab from Start, by its text.
TAB_ORDER = ["Start", "Exit", "-2", "1.5", "-2", "1.5", "Show Axes",
             "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2"]
WHITE, RED, BLUE = b"\xff\xff\xff", b"\xff\x00\x00", b"\x00\x00\xff"
READ_AS_TINT = b"\xff\xf4\xb8"  # the tint of a box read other than as typed
# The centres of the panel's boxes for x1 and the equation.
X1_BOX, EQUATION_BOX = (26 + 20, 117 + 10), (13 + 114, 65 + 10)
# Pasted into the equation box (escaped for the probe), and the first line that the box keeps;
# the last one is drawn.
PASTES = [("y-x\\u2028^2", "y-x"), ("x*y-0.5\\r2", "x*y-0.5"),
          ("x^2+y^2-1\\r\\n+7", "x^2+y^2-1")]
# A spot of the panel's client area clear of its controls.
PANEL_BARE = (150, 170)
# A faithful drawing that no machine ends in moments: a family of 64 members, each member a
# whole faithful drawing of its own whose every pixel is subdivided as far as the drawing goes,
# each evaluation 28 terms long (of x and y together, so that none is kept per column). F is T
# (1 to 64) everywhere, but no interval shows it: every pixel is undecided. A close must not
# wait for the rest.
SLOW_FAITHFUL = "(x*y-y*x)*1000000+T" + "".join(f"+sin(x+y+{i})*0" for i in range(1, 28))
SLOW_FAMILY = "T=1:64:64"
# The time a close may take to end a faithful drawing and the program: the target is 0.5 s;
# the bound is generous for a shared, busy machine, and the figure is printed.
CLOSE_SECONDS, CLOSE_BOUND_SECONDS = 0.5, 2.0
# Over x and y from -1 to 1 the whole power costs all its 2^31 multiplications in the last
# column, where x lies within rounding of 1: the drawing looks done at once, and that column
# takes minutes. The boxes' centres, and their texts for that view.
SLOW_COLUMN = "x^2147483647-y"
RANGE_BOXES = [(26 + 20, 117 + 10), (78 + 20, 117 + 10), (150 + 20, 116 + 10), (202 + 20, 116 + 10)]
SLOW_RANGES = ["-1", "1", "-1", "1"]
# The aim from a click in the slow column to the next drawing's first column (or the program's
# end) is 0.5 s; the test allows several times that under a busy Wine, and prints the figure.
SUPERSEDE_SECONDS = 3.0
# The equation box's first character starts this close to its left; its last needs this room.
EDIT_MARGIN_ROOM, LAST_CHARACTER_ROOM = 4, 8
# The faithful drawing's name in the plane's title while it is on.
FAITHFUL_TITLE = PLANE + " \u2014 faithful drawing"
# While Start reads relations the title says so; the panel's "= 0" after the equation box, in
# its client area, is hidden.
RELATIONS_TITLE = PLANE + " \u2014 relations"
EQUALS_LABEL = (247, 65, 21, 20)
# A relation with regions, a curve, "or"; and one that cannot be read, with what its error box
# leaves selected in the equation box ("start end", in the box's characters).
RELATION = "y<sin(3x)+x/2 or x^2+y^2=1"
UNREAD_RELATION, UNREAD_SELECTION = "y=sinx+1", "2 6"
# How the equation box's tip begins while the classic language reads a relation sign.
RELATIONS_TIP = "This box reads F of F(x,y) = 0, without = < >."
DEFAULT_RANGES = ["-2", "1.5", "-2", "1.5"]
PARAMETERS = "Parameters"
# An equation of T alone, whose slider runs from -5 to 5 when the Parameters window opens: the
# circle of radius sqrt(T), none for a negative T.
PARAMETER_EQUATION = "x^2+y^2-T"
# A row of the Parameters window, its windows in this order; the equation's letter comes first.
ROW_LETTER, ROW_VALUE, ROW_LOW, ROW_SLIDER, ROW_HIGH, ROW_PLAY = range(6)
# The slider is dragged from its middle (where the thumb is at 0) this far right, in pixels.
SLIDER_DRAG = 12
# A sweep moves on every 40 ms: for this long after play is pressed again, nothing may move.
STILL_SECONDS = 1.0
# An idle program (after a drawing, with an error box open, with the panel hidden) uses less
# than this share of a core, measured over IDLE_SECONDS. The error comes after the scan's
# workers have run: x*y+1/(x-1) with x from 0 to 2 divides by zero at x = 1.
IDLE_SECONDS, IDLE_SHARE_LIMIT = 5.0, 0.01
IDLE_ERROR_EQUATION, IDLE_ERROR_RANGES = "x*y+1/(x-1)", ["0", "2"]
# Keys held on the Parameters window's T slider: one step of 0.01 each from 0.
SLIDER_EQUATION = "sin(x*y)-cos(x+y)^2+ln(abs(x)+1)-T/10"
SLIDER_KEYS, SLIDER_LAST = 120, "1.2"
# The first row's value box in the Parameters window, below its menu bar.
FIRST_VALUE_BOX = (6 + 12 + 4 + 26, 20 + 6 + 13)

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


def shown(title):
    return bool(xdotool("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"))


def focused_window():
    """The title of the window that the window manager has made the active one."""
    return xdotool("getactivewindow", "getwindowname")


def describe_screen():
    """For a failure: the active window and the titled windows on screen."""
    print(f"  active window: {focused_window()!r}")
    for window in xdotool("search", "--onlyvisible", "--name", ".").split():
        print(f"  shown: {xdotool('getwindowname', window)!r} at {client_rect(window)}")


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


def move_to(x, y, *then):
    """The pointer to x, y, then the xdotool commands then."""
    # "mousemove --sync" waits for the pointer to move, which it does not where it already is.
    at = re.findall(r"\d+", xdotool("getmouselocation"))[:2]
    sync = ["--sync"] if at != [str(x), str(y)] else []
    xdotool("mousemove", *sync, str(x), str(y), *then)


def click(x, y, button="1"):
    move_to(x, y, "click", button)


def drag(x0, y0, x1, y1):
    xdotool("mousemove", "--sync", str(x0), str(y0), "mousedown", "1",
            "mousemove", "--sync", str((x0 + x1) // 2), str((y0 + y1) // 2),
            "mousemove", "--sync", str(x1), str(y1), "mouseup", "1")


def outer_rect(window):
    """left, top, right, bottom of the window with its frame, as it covers the screen."""
    x, y, width, height = client_rect(window)
    left, right, top, bottom = frame_extents(window)
    return x - left, y - top, x + width + right, y + height + bottom


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def key(name):
    xdotool("key", name)


def key_in(window, name):
    """A key pressed in the window, made the active one first."""
    xdotool("windowactivate", "--sync", window, "key", name)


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
xlib.XFree.argtypes = [ctypes.c_void_p]
display = xlib.XOpenDisplay(None)
root = xlib.XDefaultRootWindow(display)
ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


xfixes = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xfixes"))
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]


def cursor():
    """The pointer's cursor on screen: width, height, hot spot and pixels."""
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        return None
    info = image.contents
    shape = (info.width, info.height, info.xhot, info.yhot,
             tuple(info.pixels[i] & 0xFFFFFFFF for i in range(info.width * info.height)))
    xlib.XFree(image)
    return shape


def cursor_at(x, y, unlike=None, seconds=5):
    """The cursor once the pointer rests at x, y (and, given unlike, once it is another)."""
    move_to(x, y)
    time.sleep(0.3)  # the window under the pointer sets its cursor
    return wait_for(lambda: (lambda c: c if c != unlike else None)(cursor()), seconds) or unlike


def grab(x, y, width, height):
    """The screen's rows, each as bytes r, g, b, r, g, b, ..."""
    image = xlib.XGetImage(display, root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    info = image.contents
    assert info.bits_per_pixel == 32, "a 24-bit screen with 32-bit pixels is expected"
    stride = info.bytes_per_line
    data = ctypes.string_at(info.data, stride * height)
    xlib.XDestroyImage(image)
    rows = []
    for r in range(height):
        bgrx = data[r * stride:r * stride + 4 * width]
        rgb = bytearray(3 * width)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
        rows.append(bytes(rgb))
    return rows


def pixel(rows, x, y):
    return rows[y][3 * x:3 * x + 3]


def enlarged(rows, scale):
    """Each pixel as a scale by scale block."""
    out = []
    for row in rows:
        wide = b"".join(row[i:i + 3] * scale for i in range(0, len(row), 3))
        out += [wide] * scale
    return out


def differences(shown_rows, expected):
    if shown_rows is None or len(shown_rows) != len(expected) or \
            len(shown_rows[0]) != len(expected[0]):
        return -1
    return sum(a[i:i + 3] != b[i:i + 3] for a, b in zip(shown_rows, expected) if a != b
               for i in range(0, len(a), 3))


# ---- processor time, from /proc ----

def cpu_seconds(pid):
    """The processor time the process has used so far, all its threads together."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            text = f.read()
    except OSError:
        return None
    # The name may hold spaces: the fields are counted from the ")" that ends it.
    fields = text[text.rindex(")") + 2:].split()
    user, system = int(fields[11]), int(fields[12])
    return (user + system) / os.sysconf("SC_CLK_TCK")


def wine_servers():
    """The wine server of this test's prefix (the one its environment names)."""
    ours = ("WINEPREFIX=" + os.environ.get("WINEPREFIX", "")).encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as f:
                if not f.read().startswith("wineserver"):  # wineserver64 on some systems
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if ours in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def idle_share(program, state):
    """The share of a core that the program uses over IDLE_SECONDS untouched; printed, with
    the wine server's, which serves every Windows process of the prefix.

    The pointer rests off the windows meanwhile: over a push button Wine's common controls
    poll it every 10 ms in the program's own process, to tell when it leaves (a hover time of
    1 ms, which Wine rounds up to its shortest timer), about 2.5 % of a core here. Windows
    tells a leave without polling, and no program can turn Wine's polling off."""
    xdotool("mousemove", "0", "0")
    servers = wine_servers()
    server_time = lambda: sum(cpu_seconds(pid) or 0 for pid in servers)
    before, server_before = cpu_seconds(program.process.pid), server_time()
    time.sleep(IDLE_SECONDS)
    after, server_after = cpu_seconds(program.process.pid), server_time()
    if before is None or after is None:
        return 1.0
    server = f"{server_after - server_before:.3f} s" if servers else "not found"
    print(f"  idle {state}: the program {after - before:.3f} s of processor time in "
          f"{IDLE_SECONDS:.1f} s ({100 * (after - before) / IDLE_SECONDS:.2f} % of a core), "
          f"the wine server {server}")
    return (after - before) / IDLE_SECONDS


# ---- PNG files: the golden pictures in, the screenshot out ----

def read_palette_png(path):
    """Rows of an 8-bit palette PNG, as grab gives them."""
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
            palette = [body[i:i + 3] for i in range(0, length, 3)]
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
        rows.append(b"".join(palette[i] for i in row))
        previous = row
    return rows


def write_rgb_png(path, rows):
    height, width = len(rows), len(rows[0]) // 3
    raw = b"".join(b"\0" + row for row in rows)
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body +
                                struct.pack(">I", zlib.crc32(kind + body)))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---- the Windows side ----

def probe(what, title):
    result = subprocess.run([WINE, PROBE, what, title], capture_output=True)
    return result.stdout.decode("utf-8", "replace").replace("\r", "").strip("\n")


def read_clipboard_dib():
    """The rows of the 8-bit bitmap that the clipboard holds, as grab gives them."""
    if subprocess.run([WINE, PROBE, "dib", "clipboard.dib"], capture_output=True).returncode:
        return None
    with open("clipboard.dib", "rb") as f:
        data = f.read()
    size, width, height, _, bits = struct.unpack("<IiiHH", data[:16])
    if bits != 8:
        return None
    colours = [data[size + 4 * i:size + 4 * i + 3][::-1] for i in range(256)]
    stride, pixels = (width + 3) // 4 * 4, size + 4 * 256
    rows = [b"".join(colours[i] for i in data[pixels + r * stride:pixels + r * stride + width])
            for r in range(abs(height))]
    return rows[::-1] if height > 0 else rows  # a positive height keeps the bottom row first


def equation_box():
    """Where the equation box's first and last characters start in it, and its width."""
    lines = probe("edits", PANEL).split("\n")
    return tuple(int(v) for v in lines[-1].split()) if lines and lines[-1] else None


def shows_whole(box):
    """Whether the box shows its first character at its left and room for its last one."""
    return box is not None and 0 <= box[0] <= EDIT_MARGIN_ROOM and \
        box[1] + LAST_CHARACTER_ROOM <= box[2]


def panel_texts():
    return probe("texts", PANEL).split("\n")


def spans(texts):
    """The widths of the x and y ranges that the four range texts give."""
    x1, x2, y1, y2 = (float(t) for t in texts)
    return x2 - x1, y2 - y1


def parameter_row():
    """The texts of the Parameters window's first row, and each one's place on the screen
    (left, top, right, bottom)."""
    texts = probe("texts", PARAMETERS).split("\n")
    places = [tuple(int(v) for v in line.split())
              for line in probe("places", PARAMETERS).split("\n") if line]
    return texts[:ROW_PLAY + 1], places[:ROW_PLAY + 1]


def middle(place):
    return (place[0] + place[2]) // 2, (place[1] + place[3]) // 2


def render(path, texts, *more):
    subprocess.run([WINE, RENDERER, "--x1", texts[0], "--x2", texts[1], "--y1", texts[2],
                    "--y2", texts[3], *more, "--output", path], capture_output=True)
    return read_palette_png(path)


def range_texts():
    """The texts of the four range boxes, as the panel holds them."""
    texts = probe("texts", PANEL).split("\n")
    start = texts.index("Exit") + 1 if "Exit" in texts else 0
    return texts[start:start + 4]


class Program:
    def __init__(self, arguments=(), scale=1, focused=PANEL):
        self.scale = scale
        # The pointer where an earlier program left it would bring up a tip over this one's plane.
        xdotool("mousemove", "0", "0")
        self.process = subprocess.Popen([WINE, PROGRAM, *arguments], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.panel = find_window(PANEL)
        self.plane = find_window(FAITHFUL_TITLE if "--faithful" in arguments else PLANE)
        # The window manager has framed both once their frames are known.
        wait_for(lambda: self.panel and self.plane and frame_extents(self.panel) != (0, 0, 0, 0)
                 and frame_extents(self.plane) != (0, 0, 0, 0), 10)
        # On a busy machine the window manager may take a while to hand over the focus.
        wait_for(lambda: focused_window() == focused, 10)
        time.sleep(0.5)
        self.panel_at = client_rect(self.panel) if self.panel else None
        self.plane_at = client_rect(self.plane) if self.plane else None

    def ready(self):
        return self.panel is not None and self.plane is not None

    def on_panel(self, x, y):
        return self.panel_at[0] + x * self.scale, self.panel_at[1] + y * self.scale

    def on_plane(self, x, y):
        return self.plane_at[0] + x * self.scale, self.plane_at[1] + y * self.scale

    def plane_pixels(self):
        return grab(*self.plane_at)

    def shows(self, picture, seconds=30):
        expected = enlarged(picture, self.scale) if self.scale != 1 else picture
        return wait_for(lambda: self.plane_pixels() == expected, seconds, 0.3)

    def type_equation(self, text):
        click(*self.on_panel(13 + 114, 65 + 10))
        key("ctrl+a")
        xdotool("type", "--delay", "20", text)

    def paste_into(self, box, text):
        """Puts text on the clipboard and pastes it over the box's whole text with Ctrl+V."""
        probe("settext", text)
        click(*self.on_panel(*box))
        key("ctrl+a")
        key("ctrl+v")

    def start(self):
        click(*self.on_panel(7 + 65 // 2, 7 + 26 // 2))

    def exit(self):
        click(*self.on_panel(85 + 59 // 2, 7 + 26 // 2))

    def top_row(self):
        x, y, width, _ = self.plane_at
        return grab(x, y, width, 1)[0]

    def progress(self):
        """How far the scan's progress mark runs along the plane's top row, in the plane's
        pixels (the faithful drawing paints its strips over the mark)."""
        row, length = self.top_row(), 0
        while length < len(row) // 3 and row[3 * length:3 * length + 3] in (RED, BLUE):
            length += 1
        return length // self.scale

    def begun(self):
        """Whether a drawing over a white plane without axes shows on the plane's top row: the
        progress mark, or a strip that the faithful drawing has decided."""
        row = self.top_row()
        return row != WHITE * (len(row) // 3)

    def exit_status(self, seconds=30):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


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


def choose_from_the_end(program, entries):
    """Chooses the plane's menu entry so many entries from its end (1: the last) with the keys:
    the first Up selects the last entry, and each further one the entry above."""
    click(*program.on_plane(250, 250), "3")
    time.sleep(0.5)
    for _ in range(entries):
        key("Up")
    key("Return")


def at_normal_scale(golden):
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
        if not check(focused_window() == PANEL, "the panel is active"):
            describe_screen()
        check(probe("focus", PANEL) == "Start", "Start has the focus")
        box = equation_box()
        check(shows_whole(box), f"the equation box shows the default equation whole: {box}")
        check(all(row == WHITE * PLANE_CLIENT[0] for row in program.plane_pixels()),
              "the plane starts white")
        # The cursors: the system's arrow over the panel, a crosshair (its hot spot in its
        # middle) over the plane.
        arrow = cursor_at(*program.on_panel(*PANEL_BARE))
        cross = cursor_at(*program.on_plane(250, 250), unlike=arrow)
        check(arrow is not None and cross != arrow and
              abs(cross[2] - cross[0] // 2) <= 2 and abs(cross[3] - cross[1] // 2) <= 2,
              "a crosshair over the plane")
        xdotool("mousemove", "0", "0")

        # Enter on the focused Start draws the default picture.
        key("Return")
        check(program.shows(golden) or differences(program.plane_pixels(), golden) == 0,
              "Enter draws the default picture on the plane, pixel for pixel "
              f"({differences(program.plane_pixels(), golden)} pixels differ)")
        if SHOT:
            screenshot(program, SHOT)

        # Tab moves through the controls in the layout's order and back to Start; Shift+Tab goes
        # the other way. (An edit box's focus shows as its text.)
        order = []
        for _ in TAB_ORDER:
            key("Tab")
            order.append(probe("focus", PANEL))
        check(order == TAB_ORDER[1:] + TAB_ORDER[:1], f"Tab goes through {TAB_ORDER}: {order}")
        box = equation_box()
        check(shows_whole(box), f"a box that Tab went through shows its start: {box}")
        key("shift+Tab")
        check(probe("focus", PANEL) == TAB_ORDER[-1], "Shift+Tab goes back")
        key("Tab")

        # Ctrl+C works from the panel as well: after a Start it is the active window.
        probe("settext", "not a picture")
        key("ctrl+c")
        check(wait_for(lambda: read_clipboard_dib() == golden, 5),
              "Ctrl+C on the panel copies the picture")

        # Ctrl+C on the plane puts its picture on the clipboard as a bitmap.
        click(*program.on_plane(250, 250))  # a click activates the plane and zooms nothing
        key("ctrl+c")
        check(wait_for(lambda: read_clipboard_dib() == golden, 5),
              "Ctrl+C copies the picture to the clipboard, pixel for pixel")
        png = subprocess.run([WINE, PROBE, "png", "clipboard.png"], capture_output=True)
        check(png.returncode == 0 and read_palette_png("clipboard.png") == golden,
              "and offers it as a PNG file too, under the registered \"PNG\" format")

        # A drag zooms through the range boxes and Start; Ctrl+S saves what the plane shows, as
        # the renderer draws it.
        drag(*program.on_plane(*DRAG_FROM), *program.on_plane(*DRAG_TO))
        xdotool("mousemove", "0", "0")  # the pointer's tip off the plane
        check(wait_for(lambda: range_texts() == DRAG_RANGES, 10),
              f"a drag writes its ranges {DRAG_RANGES} into the boxes: {range_texts()}")
        subprocess.run([WINE, RENDERER, "--x1", DRAG_RANGES[0], "--x2", DRAG_RANGES[1],
                        "--y1", DRAG_RANGES[2], "--y2", DRAG_RANGES[3], "--output",
                        "expected.png"], capture_output=True)
        check(program.shows(read_palette_png("expected.png")), "and draws the zoomed view")
        key("ctrl+s")
        if check(find_window("Save Picture", 15) is not None, "Ctrl+S opens the save dialog"):
            check(probe("enabled", PANEL) == "0", "the dialog holds the panel too")
            key("Return")  # the suggested name, in the current folder
            saved = wait_for(lambda: os.path.exists("implicit-curve.png"), 10)
            with open("expected.png", "rb") as expected:
                check(saved and open("implicit-curve.png", "rb").read() == expected.read(),
                      "the saved file is the renderer's, byte for byte")
            check(probe("enabled", PANEL) == "1", "and lets it go when it closes")

        # A wheel notch over the plane zooms in by 2 about the pointer; Alt+Left (from the
        # panel) goes back, Ctrl+minus (from the plane) zooms out, Alt+Left again goes back and
        # draws the view it goes back to.
        width = spans(DRAG_RANGES)[0]
        pixel_size = width / PLANE_CLIENT[0]
        move_to(*program.on_plane(250, 250), "click", "4")
        wheeled = wait_for(lambda: (lambda t: t if t != DRAG_RANGES else None)(range_texts()), 10)
        check(wheeled and all(abs(s - width / 2) <= pixel_size for s in spans(wheeled)) and
              abs((float(wheeled[0]) + float(wheeled[1])) / 2 - (-0.6)) <= pixel_size,
              f"a wheel notch zooms in by 2 about the pointer: {wheeled}")
        xdotool("mousemove", "0", "0")
        key_in(program.panel, "alt+Left")
        check(wait_for(lambda: range_texts() == DRAG_RANGES, 10),
              f"Alt+Left on the panel goes back: {range_texts()}")
        key_in(program.plane, "ctrl+minus")
        out = wait_for(lambda: (lambda t: t if t != DRAG_RANGES else None)(range_texts()), 10)
        check(out and all(s > width + pixel_size for s in spans(out)),
              f"Ctrl+minus on the plane zooms out: {out}")
        key_in(program.plane, "alt+Left")
        check(wait_for(lambda: range_texts() == DRAG_RANGES, 10) and
              program.shows(read_palette_png("expected.png")),
              "Alt+Left on the plane goes back and draws that view")

        # Faithful Drawing in the plane's menu (the third entry from the end) draws the renderer's
        # faithful picture, and chosen again the usual one.
        faithful = render("faithful.png", DRAG_RANGES, "--faithful")
        for picture, what, title in (
                (faithful, "the renderer's faithful picture", FAITHFUL_TITLE),
                (read_palette_png("expected.png"), "the usual picture again", PLANE)):
            choose_from_the_end(program, 3)
            check(program.shows(picture), f"Faithful Drawing draws {what}")
            named = xdotool("getwindowname", program.plane)
            check(named == title, f"and the plane's title is {title!r}: {named!r}")

        # Closing the panel hides it; the plane's menu shows and activates it again.
        key_in(program.panel, "alt+F4")
        check(wait_for(lambda: not shown(PANEL), 5), "closing the panel hides it")
        choose_from_the_end(program, 1)
        if not check(wait_for(lambda: shown(PANEL) and focused_window() == PANEL, 10),
                     "Show Control Panel in the plane's menu shows and activates the panel"):
            describe_screen()

        # A box keeps only the first line of pasted text; Return in a box presses Start.
        for text, kept in PASTES:
            program.paste_into(EQUATION_BOX, text)
            check(wait_for(lambda: kept in panel_texts(), 5),
                  f"pasting {text!r} leaves {kept!r} in the box: {panel_texts()[-1:]}")
            box = equation_box()
            check(shows_whole(box), f"the shorter text shows from its start: {box}")
        key("Return")
        circle = render("circle.png", DRAG_RANGES, "--equation", PASTES[-1][1])
        check(program.shows(circle), "Return in the equation box draws what it shows")

        # A Start that fails after whitening the plane leaves the screen white too, as the
        # bitmap is.
        program.paste_into(X1_BOX, DRAG_RANGES[1])
        key("Return")
        if check(find_window("Error", 15) is not None, "x1 = x2 gives an error box"):
            key("Return")
            check(wait_for(lambda: not shown("Error"), 10) and
                  wait_for(lambda: all(row == WHITE * PLANE_CLIENT[0]
                                       for row in program.plane_pixels()), 5),
                  "after it the plane on screen is white, as its bitmap")
        program.paste_into(X1_BOX, DRAG_RANGES[0])

        # An error stops the drawing with the Czech text in the system's message box.
        program.type_equation(DIVISION_BY_ZERO)
        program.start()
        if check(find_window("Error", 15) is not None, "an error box opens"):
            box = [int(v) for v in probe("rects", "Error").split()[:4]]
            screen = [int(v) for v in xdotool("getdisplaygeometry").split()]
            centre = ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
            check(abs(centre[0] - screen[0] // 2) <= 1 and abs(centre[1] - screen[1] // 2) <= 1,
                  f"the box is centred on the screen: {box} on {screen}")
            texts = wait_for(lambda: probe("texts", "Error"), 5)
            check(DIVISION_BY_ZERO_TEXT in texts.split("\n"),
                  f"the box says {DIVISION_BY_ZERO_TEXT!r}: {texts!r}")
            check(probe("enabled", PANEL) == "0" and probe("enabled", PLANE) == "0",
                  "the box holds both windows")
            key("Return")  # OK
            check(wait_for(lambda: not shown("Error"), 10), "Enter closes the box")

        # A range box read other than as typed ("1,5" is 1) is tinted after Start, until edited.
        box_spot = program.on_panel(RANGE_BOXES[1][0] + 15, RANGE_BOXES[1][1])  # right of the text
        program.type_equation(PASTES[-1][1])
        program.paste_into(RANGE_BOXES[1], "1,5")
        key("Return")
        spot = lambda: pixel(grab(*box_spot, 1, 1), 0, 0)
        check(wait_for(lambda: spot() == READ_AS_TINT, 5),
              f"a box read other than as typed is tinted: {spot().hex()}")
        key("BackSpace")
        check(wait_for(lambda: spot() == WHITE, 5),
              f"and no longer once its text is edited: {spot().hex()}")

        # A Start during one long evaluation abandons that drawing at once, without its error
        # box: the next drawing shows within a moment. It is told by the plane changing from
        # what the slow column left on it, however quickly the next drawing ends.
        for box, text in zip(RANGE_BOXES, SLOW_RANGES):
            program.paste_into(box, text)
        program.type_equation(SLOW_COLUMN)
        program.start()
        if check(wait_for(lambda: program.progress() == PLANE_CLIENT[0], 30, 0.05),
                 "the slow drawing reaches its last column"):
            time.sleep(0.5)  # well into it
            program.type_equation(SHORTER_DRAWING)
            in_slow_column = program.plane_pixels()
            clicked = time.monotonic()
            program.start()
            began = wait_for(lambda: program.plane_pixels() != in_slow_column, 30, 0.02)
            took = time.monotonic() - clicked
            print(f"  Start during the slow column: the new drawing on screen {took:.2f} s after "
                  f"the click")
            check(began and took < SUPERSEDE_SECONDS,
                  f"a Start during the slow column draws anew at once ({took:.2f} s)")
            shorter = render("shorter.png", SLOW_RANGES, "--equation", SHORTER_DRAWING)
            check(program.shows(shorter), "and draws the new equation's picture")
            check(not shown("Error"), "without the abandoned drawing's error box")

        # Exit during a drawing ends the program at once, with status 0.
        program.type_equation(LONG_DRAWING)
        program.start()
        check(wait_for(lambda: program.progress() > 0, 60), "the long drawing runs")
        # A moment into the drawing, the busy-but-clickable cursor is over the panel.
        busy = cursor_at(*program.on_panel(*PANEL_BARE), unlike=arrow, seconds=2)
        check(busy not in (arrow, cross), "a busy cursor over the panel while it draws")
        progress = program.progress()
        check(progress < 400, f"the drawing is still running when Exit is clicked ({progress})")
        program.exit()
        status = program.exit_status()
        check(status == 0, f"Exit during the drawing ends the program with status 0: {status}")
    finally:
        program.end()


# On a screen at 200 % both windows are twice the size, each pixel of the picture a 2 by 2
# block of its own colour; closing the plane during one long evaluation ends the program at
# once with status 0.
def at_double_scale(golden):
    subprocess.run([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                    "/t", "REG_DWORD", "/d", "192", "/f"], capture_output=True)
    program = Program(["--start"], scale=2)
    try:
        if not check(program.ready(), "both windows open at 200 %"):
            return
        check(program.panel_at[2:] == (2 * PANEL_CLIENT[0], 2 * PANEL_CLIENT[1]) and
              program.plane_at[2:] == (2 * PLANE_CLIENT[0], 2 * PLANE_CLIENT[1]),
              f"at 200 % the client areas are twice the size: {program.panel_at[2:]}, "
              f"{program.plane_at[2:]}")
        check(program.shows(golden), "at 200 % the plane shows each pixel as a 2 by 2 block")

        # Closing the plane during one long evaluation ends the program at once, status 0.
        for box, text in zip(RANGE_BOXES, SLOW_RANGES):
            program.paste_into(box, text)
        program.type_equation(SLOW_COLUMN)
        program.start()
        if check(wait_for(lambda: program.progress() == PLANE_CLIENT[0], 30, 0.05),
                 "at 200 % the slow drawing reaches its last column"):
            time.sleep(0.5)
            closed = time.monotonic()
            xdotool("windowactivate", "--sync", program.plane, "key", "alt+F4")
            status = program.exit_status(60)
            took = time.monotonic() - closed
            print(f"  close during the slow column: the program ended {took:.2f} s after it")
            check(status == 0 and took < SUPERSEDE_SECONDS + ENDING_SECONDS,
                  f"closing the plane then ends the program at once with status 0: {status} "
                  f"after {took:.2f} s")
    finally:
        program.end()


# A close of the plane ends a faithful drawing, and the program, at once.
def closing_a_faithful_drawing():
    program = Program(["--faithful", "--no-axes", "--family", SLOW_FAMILY, "--equation",
                       SLOW_FAITHFUL])
    try:
        if not check(program.ready(), "both windows open for the faithful drawing"):
            return
        arrow = cursor_at(*program.on_panel(*PANEL_BARE))
        program.start()
        check(wait_for(program.begun, 20, 0.05), "a faithful drawing shows on the plane")
        busy = cursor_at(*program.on_panel(*PANEL_BARE), unlike=arrow, seconds=2)
        check(busy != arrow, "and the busy cursor says it runs")
        xdotool("windowactivate", "--sync", program.plane, "key", "alt+F4")
        closed = time.monotonic()
        status = program.exit_status(30)
        took = time.monotonic() - closed
        print(f"close to exit during a faithful drawing: {took:.2f} s (target {CLOSE_SECONDS} s)")
        check(status == 0 and took < CLOSE_BOUND_SECONDS,
              f"the close ends the program at once with status 0: {status} after {took:.2f} s")
    finally:
        program.end()


def label_ink(program):
    """Dark pixels of the panel's "= 0" on the screen."""
    x, y, width, height = EQUALS_LABEL
    rows = grab(*program.on_panel(x, y), width, height)
    return sum(sum(row[i:i + 3]) < 3 * 96 for row in rows for i in range(0, len(row), 3))


def tips(program):
    """The tips that the program shows, as a pointer resting on the equation box brings."""
    move_to(*program.on_panel(EQUATION_BOX[0] + 2, EQUATION_BOX[1]))
    move_to(*program.on_panel(*EQUATION_BOX))
    return wait_for(lambda: probe("tips", PANEL), 5)


# Relations, from the plane's menu or Ctrl+R in either window: the panel's "= 0" goes and comes
# back, the plane's title says so, and the plane shows the renderer's picture of the relation.
# With Relations off the equation box's tip points at it where the text holds a relation sign;
# once the error box of a relation that cannot be read closes, the characters it names are
# selected in the box, which has the focus.
def relations_in_the_windows():
    program = Program()
    try:
        if not check(program.ready(), "both windows open for relations"):
            return
        title = lambda: xdotool("getwindowname", program.plane)
        check(label_ink(program) > 10, 'the panel shows "= 0" after the box')
        program.type_equation(RELATION)
        tip = tips(program)
        check(tip.startswith(RELATIONS_TIP), f"the box's tip points at Relations: {tip!r}")
        xdotool("mousemove", "0", "0")

        key_in(program.panel, "ctrl+r")
        check(wait_for(lambda: title() == RELATIONS_TITLE, 10),
              f"Ctrl+R in the panel: the plane's title is {RELATIONS_TITLE!r}: {title()!r}")
        check(program.shows(render("relation.png", DEFAULT_RANGES, "--relation", RELATION)),
              "and the plane shows the renderer's picture of the relation")
        check(wait_for(lambda: label_ink(program) == 0, 5), 'and the panel\'s "= 0" is hidden')
        # As long as a tip took to come above, and more.
        check(not tips(program), "a relation read as typed brings no tip")
        xdotool("mousemove", "0", "0")

        def box_selects_what_cannot_be_read(how):
            if not check(find_window("Error", 15) is not None,
                         f"{UNREAD_RELATION} {how} opens an error box"):
                return
            key("Return")
            check(wait_for(lambda: not shown("Error"), 10), "Enter closes the box")
            check(wait_for(lambda: probe("focus", PANEL) == UNREAD_RELATION, 5),
                  f"then the equation box has the focus: {probe('focus', PANEL)!r}")
            check(probe("selection", PANEL) == UNREAD_SELECTION,
                  f"and selects what cannot be read ({UNREAD_SELECTION}): "
                  f"{probe('selection', PANEL)!r}")

        program.type_equation(UNREAD_RELATION)
        program.start()
        box_selects_what_cannot_be_read("from Start")
        # Off from the plane: the classic language refuses it with its own box.
        key_in(program.plane, "ctrl+r")
        check(wait_for(lambda: title() == PLANE, 10), f"Ctrl+R in the plane: {title()!r}")
        if check(find_window("Error", 15) is not None, "the classic language refuses it too"):
            key("Return")
            check(wait_for(lambda: not shown("Error"), 10), "Enter closes the box")
        check(wait_for(lambda: label_ink(program) > 10, 5), 'and the "= 0" is back')
        # On again from the plane, whose box the panel then takes over.
        key_in(program.plane, "ctrl+r")
        check(wait_for(lambda: title() == RELATIONS_TITLE, 10), f"Ctrl+R in the plane: {title()!r}")
        box_selects_what_cannot_be_read("from the plane")

        # From the plane's menu (the entry above the last) off again.
        program.type_equation(SHORTER_DRAWING)
        choose_from_the_end(program, 2)
        check(wait_for(lambda: title() == PLANE, 10),
              f"Relations in the plane's menu turns it off: {title()!r}")
        check(wait_for(lambda: label_ink(program) > 10, 5), 'and the "= 0" is back')
        check(program.shows(render("classic.png", DEFAULT_RANGES, "--equation", SHORTER_DRAWING)),
              "and the plane shows the classic picture")
        key_in(program.plane, "alt+F4")
        check(program.exit_status() == 0, "closing the plane ends the program")
    finally:
        program.end()


# The Parameters window opens from --parameters and from Ctrl+P in either window, clear of both;
# its slider, dragged or moved by a key, draws with the value its box then shows, exactly as the
# renderer draws with --set at that value; play sweeps the value until it is pressed again.
def the_parameters_window():
    program = Program(["--equation", PARAMETER_EQUATION, "--parameters", "--start"])
    try:
        if not check(program.ready(), "both windows open with --parameters"):
            return
        ways = [("--parameters", None), ("Ctrl+P in the panel", program.panel),
                ("Ctrl+P in the plane", program.plane)]
        for how, keys_in in ways:
            if keys_in:
                key_in(keys_in, "ctrl+p")
            window = find_window(PARAMETERS, 10)
            if not check(window is not None and
                         wait_for(lambda: frame_extents(window) != (0, 0, 0, 0), 10),
                         f"{how} opens the Parameters window"):
                describe_screen()
                return
            time.sleep(0.3)  # placed by the window manager
            own, panel, plane = (outer_rect(w) for w in (window, program.panel, program.plane))
            check(not overlap(own, panel) and not overlap(own, plane),
                  f"and it covers neither window: {own}, panel {panel}, plane {plane}")
            if keys_in != ways[-1][1]:
                key_in(window, "alt+F4")
                check(wait_for(lambda: not shown(PARAMETERS), 5), "closing it hides it")
        ranges = range_texts()
        at = lambda value: render("parameter.png", ranges, "--equation", PARAMETER_EQUATION,
                                  "--set", f"T={value}")
        texts, places = parameter_row()
        check(texts[ROW_LETTER] == "T" and texts[ROW_VALUE] == "0",
              f"the equation's letter comes first, at 0: {texts}")
        check(program.shows(at("0")), "the plane shows the renderer's picture with T=0")

        # The thumb, in the slider's middle at 0, dragged right with the pointer.
        x, y = middle(places[ROW_SLIDER])
        drag(x, y, x + SLIDER_DRAG, y)
        value = lambda: parameter_row()[0][ROW_VALUE]
        dragged = wait_for(lambda: (lambda v: v if v != "0" else None)(value()), 5)
        print(f"  the slider dragged {SLIDER_DRAG} px: T = {dragged}")
        try:
            number = float(dragged)
        except (TypeError, ValueError):
            number = None
        check(number is not None and 0.5 < number < 4.5,
              f"a drag moves the value by about a fifth of the range: {dragged!r}")
        check(program.shows(at(dragged)),
              f"and the plane shows the renderer's picture with T={dragged}")
        # The slider has the focus: a Right arrow moves it one step on.
        key("Right")
        stepped = wait_for(lambda: (lambda v: v if v != dragged else None)(value()), 5)
        check(stepped is not None and program.shows(at(stepped)),
              f"Right moves it on, to T={stepped}, drawn as the renderer draws it")

        # Play sweeps the value until pressed again; then it stays.
        click(*middle(places[ROW_PLAY]))
        check(wait_for(lambda: parameter_row()[0][ROW_PLAY] == "Stop", 5),
              "play is pressed down while it plays")
        first = value()
        check(wait_for(lambda: value() != first, 5), f"and the value moves on from {first}")
        click(*middle(places[ROW_PLAY]))
        check(wait_for(lambda: parameter_row()[0][ROW_PLAY] == "Play", 5),
              "pressed again it stops")
        time.sleep(0.3)
        stopped = value()
        time.sleep(STILL_SECONDS)
        check(value() == stopped, f"and the value stays at {stopped}: {value()}")
        check(program.shows(at(stopped)),
              f"and the plane shows the renderer's picture with T={stopped}")
        key_in(program.plane, "alt+F4")
        check(program.exit_status() == 0, "closing the plane ends the program")
    finally:
        program.end()


# A program that waits for the user uses next to no processor time: after a drawing, with an
# error box open (the scan's workers have ended before it is shown), and with the panel hidden.
def an_idle_program(golden):
    program = Program(["--start"])
    try:
        if not check(program.ready(), "both windows open for the idle program"):
            return
        check(program.shows(golden), "--start draws the default picture")
        check(idle_share(program, "after a drawing") < IDLE_SHARE_LIMIT,
              "idle after a drawing it uses next to no processor time")
        program.type_equation(IDLE_ERROR_EQUATION)
        for box, text in zip(RANGE_BOXES, IDLE_ERROR_RANGES):
            program.paste_into(box, text)
        program.start()
        if check(find_window("Error", 15) is not None, f"{IDLE_ERROR_EQUATION} opens an error box"):
            check(idle_share(program, "with an error box open") < IDLE_SHARE_LIMIT,
                  "idle with an error box open it uses next to no processor time")
            key("Return")
            check(wait_for(lambda: not shown("Error"), 10), "Enter closes the box")
        key_in(program.panel, "alt+F4")
        check(wait_for(lambda: not shown(PANEL), 5), "closing the panel hides it")
        check(idle_share(program, "with the panel hidden") < IDLE_SHARE_LIMIT,
              "idle with the panel hidden it uses next to no processor time")
        key_in(program.plane, "alt+F4")
        check(program.exit_status() == 0, "closing the plane ends the program")
    finally:
        program.end()


# Keys held on a slider of the Parameters window move it faster than the equation draws: each
# move asks for a Start, and a drawing under way restarts or, through a long run of moves,
# waits. None is lost: once they stop the plane shows the renderer's picture at the last value.
def keys_held_on_a_slider():
    program = Program(["--equation", SLIDER_EQUATION, "--parameters"], focused=PARAMETERS)
    try:
        if not check(program.ready(), "both windows open with the Parameters window"):
            return
        parameters = find_window(PARAMETERS)
        if not check(parameters is not None, "the Parameters window opens"):
            return
        expected = render("slider.png", ["-2", "1.5", "-2", "1.5"], "--equation",
                          SLIDER_EQUATION, "--set", "T=" + SLIDER_LAST)
        x, y, _, _ = client_rect(parameters)
        # The equation's letter T comes first; two Tabs lead from its value box past the
        # slider's low end to the slider.
        click(x + FIRST_VALUE_BOX[0], y + FIRST_VALUE_BOX[1])
        key("Tab")
        key("Tab")
        xdotool("key", "--delay", "2", *["Right"] * SLIDER_KEYS)
        check(program.shows(expected), f"after the keys the plane shows T = {SLIDER_LAST}")
    finally:
        program.end()


def main():
    golden = read_palette_png(os.path.join(GOLDEN, "default.png"))
    at_normal_scale(golden)
    closing_a_faithful_drawing()
    relations_in_the_windows()
    the_parameters_window()
    an_idle_program(golden)
    keys_held_on_a_slider()
    at_double_scale(golden)


if __name__ == "__main__":
    started = time.monotonic()
    main()
    print(f"{len(failures)} failed, {time.monotonic() - started:.1f} s")
    sys.exit(1 if failures else 0)
