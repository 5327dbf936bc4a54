#!/usr/bin/env python3
"""The recipe list and the selections through a real terminal (tmux), on the
shared corpus: paging, toggling by key and by mouse click, selection by the
recipe code D, the text search under each method, and paging through the
selected recipes in the viewer afterwards.  Expected counts come from small
independent readings of the collection file, not from the program.

Usage: test_select.py <cuisinor program> <data directory> [<collection>]
Exits 77 (skipped) when the collection or tmux is absent.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 10.0
BAR = "\u2502"  # the status row's separator, CP437 0xB3


# ---------------------------------------------------------------- the file

def collection_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.splitlines(keepends=True)


def recipes_of(lines):
    """The lines of each recipe: from one .RH line to the next."""
    recipes = []
    for line in lines:
        if line.startswith(b".RH"):
            recipes.append([])
        if recipes:
            recipes[-1].append(line)
    return recipes


def field(line, n):
    """Argument n of a macro line: blank-separated, or between quotes."""
    line = line.rstrip(b"\t\r\n ")
    pos, k = 0, 0
    while k < n:
        if pos < len(line) and line[pos:pos + 1] == b'"':
            end = line.find(b'"', pos + 1)
        else:
            end = line.find(b" ", pos)
        if end < 0:
            return b""
        pos = end + 1
        while pos < len(line) and line[pos:pos + 1] == b" ":
            pos += 1
        k += 1
    if line[pos:pos + 1] == b'"':
        end = line.find(b'"', pos + 1)
        return line[pos + 1:] if end < 0 else line[pos + 1:end]
    end = line.find(b" ", pos)
    return line[pos:] if end < 0 else line[pos:end]


CODE_LETTERS = [b"A", b"B", b"C", b"D", b"L", b"M", b"O", b"S", b"S", b"S",
                b"V", b"l", b"o"]


def has_code(codes, j):
    """The first occurrence of the code's letter decides (S, SL, SP)."""
    at = codes.find(CODE_LETTERS[j])
    if at < 0:
        return False
    after = codes[at + 1:at + 2]
    if j == 7:
        return after not in (b"L", b"P")
    if j == 8:
        return after == b"L"
    if j == 9:
        return after == b"P"
    return True


def normalised(line):
    text = line.split(b"\0")[0].rstrip(b"\t\r\n ").replace(b"\t", b" ")
    text = re.sub(rb" {2,}", b" ", text)
    for mark in (b"'", b"`"):
        text = re.sub(re.escape(mark) + rb"{2,}",
                      lambda m: m.group(0)[:(len(m.group(0)) + 1) // 2], text)
    text = re.sub(rb"[\x01-\x04]", b"", text)
    return text.upper()


def search_matches(recipe, method, word):
    word = word.encode()
    for line in recipe:
        header = line.startswith(b".RH") or line.startswith(b".RZ")
        if method == "HEADER" and not header:
            continue
        if method == "INGREDIENTS" and not line.startswith(b".IG"):
            continue
        if word in normalised(line):
            return True
        if method == "HEADER" and line.startswith(b".RZ"):
            return False
    return False


# ---------------------------------------------------------------- terminal

class Screen:
    def __init__(self, program, data, collection):
        self.dir = tempfile.mkdtemp(prefix="cuisinor-e2e-select-")
        self.socket = os.path.join(self.dir, "tmux.sock")
        command = "env CSNRPATH=%s TERM=xterm-256color %s %s" % (
            data, program, collection)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y",
                  "25", command)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket] + list(args),
                              check=True, capture_output=True,
                              text=True).stdout

    def rows(self):
        text = self.tmux("capture-pane", "-p", "-J")
        return (text.split("\n") + [""] * 25)[:25]

    def row(self, r):
        return self.rows()[r]

    def wait(self, what, predicate):
        deadline = time.monotonic() + TIMEOUT
        while True:
            rows = self.rows()
            if predicate(rows):
                return rows
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s"
                                     % (what, "\n".join(rows)))
            time.sleep(0.02)

    def wait_row(self, r, pattern):
        return self.wait("row %d ~ %r" % (r, pattern),
                         lambda rows: re.search(pattern, rows[r]))

    def keys(self, *names):
        for name in names:
            self.tmux("send-keys", name)

    def click(self, col, row, button=0):
        """An SGR press and release at a cell (0-based)."""
        at = "%d;%d;%d" % (button, col + 1, row + 1)
        self.tmux("send-keys", "-l", "\x1b[<%sM\x1b[<%sm" % (at, at))

    def wait_ended(self):
        """Until the program has ended and its session with it."""
        deadline = time.monotonic() + TIMEOUT
        while subprocess.run(["tmux", "-S", self.socket, "has-session"],
                             capture_output=True).returncode == 0:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end")
            time.sleep(0.02)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"],
                       capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)


def counters(rows):
    """The four status counters, or None while a tag is showing."""
    m = re.search(r"(\d+)\s*%s\s*(\d+)\s*%s\s*(\d+)\s*%s\s*(\d+)\s*$"
                  % (BAR, BAR, BAR), rows[24])
    return tuple(int(g) for g in m.groups()) if m else None


def wait_counters(screen, what, predicate):
    return counters(screen.wait(
        what, lambda rows: counters(rows) is not None
        and predicate(counters(rows))))


def selected_count(screen, expected):
    return wait_counters(screen, "%d selected" % expected,
                         lambda c: c[1] == expected)


# ---------------------------------------------------------------- the test

def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, data = sys.argv[1], sys.argv[2]
    collection = sys.argv[3] if len(sys.argv) > 3 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)),
        "../../../shared/corpus/collection.rcp")
    if not os.path.exists(collection) or shutil.which("tmux") is None:
        print("skipped: no collection or no tmux")
        return SKIP

    recipes = recipes_of(collection_lines(collection))
    total = len(recipes)
    names = [field(r[0], 2).decode("latin-1") for r in recipes]

    screen = Screen(program, data, collection)
    try:
        wait_counters(screen, "the viewer", lambda c: c == (1, total, 1, total))

        # The list, paged with PgDn and the arrow rows.
        screen.keys("Enter")
        screen.wait_row(0, r"Recipes:\s+1-20\s*$")
        screen.wait_row(2, r"^.%s\s" % re.escape(names[0]))
        screen.keys("PgDn")
        screen.wait_row(0, r"Recipes:\s+21-40\s*$")
        screen.wait_row(2, r"^.%s\s" % re.escape(names[20]))
        screen.keys("Home", "Enter")  # the up arrow row: a page back
        screen.wait_row(0, r"Recipes:\s+1-20\s*$")
        screen.keys("End", "Up", "Enter")  # the down arrow row
        screen.wait_row(0, r"Recipes:\s+21-40\s*$")

        # Toggling: Enter on the first list row, then a click on the third.
        screen.keys("Home", "Down", "Enter")
        selected_count(screen, total - 1)
        screen.wait_row(2, r"^ %s" % re.escape(names[20]))
        screen.click(30, 4)
        selected_count(screen, total - 2)
        screen.wait_row(4, r"^ %s" % re.escape(names[22]))
        screen.click(30, 4)
        selected_count(screen, total - 1)
        screen.wait_row(4, r"^\u25ba%s" % re.escape(names[22]))

        # Selection by the recipe code D.
        dessert = sum(1 for r in recipes if has_code(field(r[0], 3), 3))
        screen.keys("C-o")
        screen.wait_row(8, r"-Exit from menu")
        screen.keys("Up", "Up", "Enter")
        screen.wait_row(0, r"Codes:\s+1-13")
        screen.keys("Home", "Down", "Down", "Down", "Down", "Enter")
        screen.wait_row(5, r"^\u25baD\s+- dessert")
        screen.keys("F8")
        screen.wait_row(0, r"Recipes:")
        selected_count(screen, dessert)

        # The text search under each method.
        method_shown = {"HEADER": "_____HEADER", "INGREDIENTS": "INGREDIENTS",
                        "FULL": "_______FULL"}
        first = True
        for method in ("HEADER", "INGREDIENTS", "FULL"):
            expected = [i for i, r in enumerate(recipes)
                        if search_matches(r, method, "CHOCOLATE")]
            screen.keys("C-o")
            screen.wait_row(8, r"-Exit from menu")
            screen.keys("Up", "Enter")
            screen.wait_row(6, r"Exit from menu")
            screen.keys("Up", "Up")
            while method_shown[method] not in screen.row(4):
                screen.keys("Enter")
                screen.wait_row(4, r"Search method_+[A-Z]")
            screen.keys("Down", "Enter")
            screen.wait_row(14, r"Enter search text")
            if first:
                screen.tmux("send-keys", "-l", "chocolate")
                first = False
            screen.wait_row(15, r"CHOCOLATE")
            screen.keys("Enter")
            screen.wait_row(0, r"Recipes:")
            selected_count(screen, len(expected))

        # Back in the viewer: page through the selected recipes.
        screen.keys("F8")
        wait_counters(screen, "the first selected recipe",
                      lambda c: c[0] == 1 and c[2] == expected[0] + 1)
        screen.wait_row(0, r"^ %s\s" % re.escape(names[expected[0]]))
        for ordinal in range(2, min(len(expected), 5) + 1):
            screen.keys("C-Right")
            wait_counters(screen, "selected recipe %d" % ordinal,
                          lambda c: c == (ordinal, len(expected),
                                          expected[ordinal - 1] + 1, total))
            screen.wait_row(0, r"^ %s\s" % re.escape(names[expected[ordinal - 1]]))
        screen.keys("F8")
        screen.wait_ended()
    finally:
        screen.close()
    print("ok: list, code D (%d), searches (last %d)" % (dessert, len(expected)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
