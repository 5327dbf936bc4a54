#!/usr/bin/env python3
"""Pictures of the real program's screen for the README.

Runs the program of a build tree in a private tmux server on the sample
collection (data/sample.rcp), keyboard only, in an 80 x 25 window; captures
the viewer, the recipe list and the Options menu with their colours
(tmux capture-pane -e) and draws each as a PNG with a PC console font, in
the VGA colours:

    doc/viewer.png  doc/recipe-list.png  doc/options-menu.png

    tools/screenshots.py [--build DIR] [--out DIR] [--font FILE] [--scale N]

Needs python3 (its standard library only), tmux and a PSF console font with
a Unicode table that covers code page 437; the default,
/usr/share/consolefonts/default8x16.psf.gz, comes with Debian's package
console-data.  Build the program first (cmake --build build --target
cuisinor).
"""

import argparse
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FONT = "/usr/share/consolefonts/default8x16.psf.gz"
COLUMNS, ROWS = 80, 25
TIMEOUT = 15.0
BAR = "\u2502"  # between the four counters of the status row

# The sixteen colours of the VGA text modes, in ANSI order (black, red,
# green, yellow, blue, magenta, cyan, white, then the bright eight): the
# terminal back end maps the PC colours onto these indices.
VGA = [(0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00),
       (0xAA, 0x55, 0x00), (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA),
       (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA), (0x55, 0x55, 0x55),
       (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
       (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF),
       (0xFF, 0xFF, 0xFF)]
DEFAULT_FG, DEFAULT_BG = 7, 0


def fail(message):
    print("screenshots: " + message, file=sys.stderr)
    sys.exit(1)


# ------------------------------------------------------------------ font

class Font:
    """A PSF 1 or PSF 2 console font: glyph bitmaps and the Unicode table."""

    def __init__(self, path):
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rb") as f:
            data = f.read()
        if data[:2] == b"\x36\x04":
            mode, self.height = data[2], data[3]
            count = 512 if mode & 1 else 256
            self.width, row_bytes, start = 8, 1, 4
            has_table = mode & 2
            table = data[start + count * self.height:]
        elif data[:4] == b"\x72\xb5\x4a\x86":
            (_, _, start, flags, count, size, self.height,
             self.width) = struct.unpack_from("<8I", data, 0)
            row_bytes = (self.width + 7) // 8
            has_table = flags & 1
            table = data[start + count * size:]
        else:
            fail("%s is not a PSF font" % path)
        if not has_table:
            fail("%s has no Unicode table" % path)
        size = row_bytes * self.height
        self.glyphs = []
        for g in range(count):
            bits = data[start + g * size:start + (g + 1) * size]
            self.glyphs.append([
                [bool(bits[r * row_bytes + c // 8] & (0x80 >> (c % 8)))
                 for c in range(self.width)] for r in range(self.height)])
        self.index = {}
        if data[:2] == b"\x36\x04":
            g = i = 0
            while g < count and i + 1 < len(table):
                value = struct.unpack_from("<H", table, i)[0]
                i += 2
                if value == 0xFFFF:
                    g += 1
                elif value != 0xFFFE:
                    self.index.setdefault(chr(value), g)
        else:
            g = i = 0
            while g < count and i < len(table):
                b = table[i]
                if b == 0xFF:
                    g, i = g + 1, i + 1
                    continue
                if b == 0xFE:
                    i += 1
                    continue
                n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                self.index.setdefault(
                    table[i:i + n].decode("utf-8", "replace"), g)
                i += n
        self.missing = set()

    def glyph(self, char):
        g = self.index.get(char)
        if g is None:
            g = self.index.get(" " if char == "\u00a0" else "?")
            if char != " ":
                self.missing.add(char)
        return self.glyphs[g] if g is not None else None


# ------------------------------------------------------- the captured screen

def palette_colour(n):
    """The RGB of a 256-colour index (the first sixteen in VGA colours)."""
    if n < 16:
        return VGA[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return steps[n // 36], steps[(n // 6) % 6], steps[n % 6]
    grey = 8 + (n - 232) * 10
    return grey, grey, grey


def parse_capture(text):
    """Rows of (character, foreground RGB, background RGB) cells from the
    output of capture-pane -e -N -p; attributes carry over line ends."""
    state = {"fg": DEFAULT_FG, "bg": DEFAULT_BG, "reverse": False,
             "bold": False}

    def colours():
        fg, bg = state["fg"], state["bg"]
        if state["bold"] and isinstance(fg, int) and fg < 8:
            fg += 8
        fg = palette_colour(fg) if isinstance(fg, int) else fg
        bg = palette_colour(bg) if isinstance(bg, int) else bg
        return (bg, fg) if state["reverse"] else (fg, bg)

    def apply(params):
        codes = [int(p) if p else 0 for p in params.split(";")] or [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                state.update(fg=DEFAULT_FG, bg=DEFAULT_BG, reverse=False,
                             bold=False)
            elif c == 1:
                state["bold"] = True
            elif c == 22:
                state["bold"] = False
            elif c == 7:
                state["reverse"] = True
            elif c == 27:
                state["reverse"] = False
            elif 30 <= c <= 37:
                state["fg"] = c - 30
            elif 90 <= c <= 97:
                state["fg"] = c - 90 + 8
            elif 40 <= c <= 47:
                state["bg"] = c - 40
            elif 100 <= c <= 107:
                state["bg"] = c - 100 + 8
            elif c == 39:
                state["fg"] = DEFAULT_FG
            elif c == 49:
                state["bg"] = DEFAULT_BG
            elif c in (38, 48) and i + 1 < len(codes):
                key = "fg" if c == 38 else "bg"
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    state[key] = codes[i + 2]
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    state[key] = tuple(codes[i + 2:i + 5])
                    i += 4
            i += 1

    rows = []
    for line in text.split("\n")[:ROWS]:
        cells = []
        for piece in re.split(r"(\x1b\[[0-9;]*m)", line):
            if piece.startswith("\x1b["):
                apply(piece[2:-1])
                continue
            for char in re.sub(r"\x1b[^a-zA-Z]*[a-zA-Z]", "", piece):
                fg, bg = colours()
                cells.append((char, fg, bg))
        fg, bg = colours()
        cells += [(" ", fg, bg)] * (COLUMNS - len(cells))
        rows.append(cells[:COLUMNS])
    while len(rows) < ROWS:
        rows.append([(" ", VGA[DEFAULT_FG], VGA[DEFAULT_BG])] * COLUMNS)
    return rows


# ------------------------------------------------------------------- PNG

def png_chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def write_png(path, width, height, pixels):
    """pixels: rows of RGB tuples.  Indexed colour when 256 colours do."""
    colours = sorted({p for row in pixels for p in row})
    if len(colours) <= 256:
        number = {c: i for i, c in enumerate(colours)}
        raw = b"".join(b"\x00" + bytes(number[p] for p in row)
                       for row in pixels)
        header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
        chunks = [png_chunk(b"IHDR", header),
                  png_chunk(b"PLTE", b"".join(bytes(c) for c in colours))]
    else:
        raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row)
                       for row in pixels)
        header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
        chunks = [png_chunk(b"IHDR", header)]
    chunks.append(png_chunk(b"IDAT", zlib.compress(raw, 9)))
    chunks.append(png_chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + b"".join(chunks))


def render(rows, font, scale):
    width, height = font.width, font.height
    pixels = []
    for cells in rows:
        glyphs = [(font.glyph(char), fg, bg) for char, fg, bg in cells]
        for y in range(height):
            line = []
            for glyph, fg, bg in glyphs:
                bits = glyph[y] if glyph else [False] * width
                for on in bits:
                    line += [fg if on else bg] * scale
            pixels += [line] * scale
    return COLUMNS * width * scale, ROWS * height * scale, pixels


# -------------------------------------------------------------- the program

class Session:
    """The program in a tmux server of its own, 80 x 25."""

    def __init__(self, program, work):
        self.socket = "cuisinor-screenshots-%d" % os.getpid()
        config = os.path.join(work, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -s escape-time 10\n"
                    "set -g default-terminal tmux-256color\n"
                    "set -g status off\n"
                    "set -g remain-on-exit on\n")
        # The program finds its data files beside itself: nothing from the
        # caller's environment decides what the pictures show.
        command = ("exec env -u CSNRPATH -u NO_COLOR -u CSNRPRINTER "
                   "LANG=C.UTF-8 LC_ALL=C.UTF-8 '%s' -K sample.rcp" % program)
        self.tmux("-f", config, "new-session", "-d", "-x", str(COLUMNS),
                  "-y", str(ROWS), "-c", work, command)

    def tmux(self, *args):
        env = dict(os.environ)
        env.pop("TMUX", None)
        env["LANG"] = env["LC_ALL"] = "C.UTF-8"
        result = subprocess.run(["tmux", "-L", self.socket] + list(args),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=env, timeout=20)
        if result.returncode != 0:
            fail("tmux %s: %s" % (args[0], result.stderr.decode().strip()))
        return result.stdout.decode("utf-8", "replace")

    def capture(self):
        return self.tmux("capture-pane", "-e", "-N", "-p")

    def keys(self, *names):
        self.tmux("send-keys", *names)

    def wait(self, what, ready):
        """Waits until ready(rows of text) holds and the screen stays the
        same for two looks in a row; returns the capture."""
        deadline = time.monotonic() + TIMEOUT
        previous = None
        while time.monotonic() < deadline:
            text = self.capture()
            plain = [re.sub(r"\x1b\[[0-9;]*m", "", r)
                     for r in text.split("\n")[:ROWS]]
            if len(plain) == ROWS and ready(plain):
                if text == previous:
                    return text
                previous = text
            else:
                previous = None
            time.sleep(0.05)
        fail("timed out waiting for %s; the screen:\n%s" % (
            what, re.sub(r"\x1b\[[0-9;]*m", "", self.capture())))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def counters(rows):
    """The four numbers of the status row, or None."""
    m = re.search(r"(\d+)%s\s*(\d+)%s\s*(\d+)%s\s*(\d+)\s*$" % (
        BAR, BAR, BAR), rows[24])
    return tuple(int(n) for n in m.groups()) if m else None


def take_pictures(program, work):
    """The three captures, by name."""
    shots = {}
    s = Session(program, work)
    try:
        viewer = s.wait("the viewer", lambda r: counters(r) is not None and
                        "INGREDIENTS" in "".join(r))
        total = counters([re.sub(r"\x1b\[[0-9;]*m", "", line)
                          for line in viewer.split("\n")])[3]
        shots["viewer"] = viewer

        # The list with two recipes deselected by hand and the cursor left
        # on the row after them.
        s.keys("Enter")
        s.wait("the recipe list", lambda r: r[0].startswith(" File:"))
        s.keys("Home", "Down", "Down", "Down", "Enter", "Enter")
        shots["recipe-list"] = s.wait(
            "two recipes deselected",
            lambda r: counters(r) == (0, total - 2, 0, total))
        s.keys("F8")
        s.wait("the viewer again", lambda r: counters(r) is not None and
               counters(r)[0] == 1)

        s.keys("F6")
        shots["options-menu"] = s.wait(
            "the Options menu",
            lambda r: "Options" in r[3] and "Exit from menu" in r[8])
        s.keys("Enter")
        s.wait("the viewer after the menu",
               lambda r: counters(r) is not None and "Options" not in r[3])
        s.keys("F8")
    finally:
        s.close()
    return shots


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="the build tree (default: build)")
    parser.add_argument("--out", default=os.path.join(ROOT, "doc"),
                        help="where the pictures go (default: doc)")
    parser.add_argument("--font", default=DEFAULT_FONT,
                        help="a PSF console font (default: %s)" % DEFAULT_FONT)
    parser.add_argument("--scale", type=int, default=1,
                        help="pixels per font pixel (default: 1)")
    args = parser.parse_args()

    program = os.path.join(os.path.abspath(args.build), "cuisinor")
    if not shutil.which("tmux"):
        fail("tmux not found (Debian package tmux)")
    if not os.access(program, os.X_OK):
        fail("%s not found: build it first (cmake --build %s --target "
             "cuisinor)" % (program, args.build))
    if not os.path.exists(args.font):
        fail("font %s not found (Debian package console-data, or --font)"
             % args.font)
    font = Font(args.font)

    work = tempfile.mkdtemp(prefix="cuisinor-screenshots-")
    try:
        shutil.copy(os.path.join(ROOT, "data", "sample.rcp"), work)
        shots = take_pictures(program, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    os.makedirs(args.out, exist_ok=True)
    for name, capture in shots.items():
        path = os.path.join(args.out, name + ".png")
        write_png(path, *render(parse_capture(capture), font, args.scale))
        print("wrote " + os.path.relpath(path))
    if font.missing:
        print("screenshots: the font has no glyph for %s" %
              " ".join("U+%04X" % ord(c) for c in sorted(font.missing)),
              file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
