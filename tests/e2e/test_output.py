#!/usr/bin/env python3
"""Output through a real terminal (tmux): TEXT, TROFF and PRINTER output and
the index written through the Options and Output Options menus, with the
keyboard and with the mouse (SGR reports), compared byte for byte with the
golden files of the output tests (the same fixture and selection); PRINTER
output through CSNRPRINTER=`cat > FILE`; an output path in a missing
directory, /dev/full and the open collection file itself as output.

    python3 test_output.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent.
"""

import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402

TIMEOUT = 10.0
BAR = tmuxlib.BAR

# The printer description of the output tests (output_support.cpp).
TEST_PRINTER_FILE = (
    b"; test printer: every sequence is visible\r\n"
    b"  132 columns\r\n"
    b"<INIT>\r\n"
    b";  the sequences, Normal first\r\n"
    b"<n>\r\n"
    b"<b>  \t\r\n"
    b"; a comment between two sequences\r\n"
    b"<i>\r\n"
    b"<h>\r\n"
    b"<t>\r\n"
    b"<spare>\r\n"
    b"<#>\r\n"
    b"<s>\r\n"
    b"this line is past the last sequence\r\n")


class Session(tmuxlib.Program):
    def __init__(self, build, work, data):
        super().__init__(build, ["OUTPUT.RCP"], cwd=work, timeout=TIMEOUT,
                         env={"CSNRPATH": data,
                              "CSNRPRINTER": "cat > printed.txt"})
        self.work = work

    def wait_selected(self, n):
        self.wait_counters("%d selected" % n, lambda c: c[1] == n)

    def wait_file(self, name, expected):
        path = os.path.join(self.work, name)
        deadline = time.monotonic() + TIMEOUT
        got = None
        while time.monotonic() < deadline:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    got = f.read()
                if got == expected:
                    return
            time.sleep(0.02)
        raise AssertionError("%s: %r bytes, expected %d; first difference at %s"
                             % (name, None if got is None else len(got), len(expected),
                                first_difference(got or b"", expected)))

    def message(self, text):
        self.wait_row(19, re.escape(text))
        self.keys("Enter")
        self.wait("the message to go", lambda rows: text not in rows[19])


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return "%d (%r vs %r)" % (i, a[i:i + 20], b[i:i + 20])
    return min(len(a), len(b))


def golden(source, name):
    with open(os.path.join(source, "tests", "output", "golden", name), "rb") as f:
        return f.read()


def toggle_list_rows(s, recipes):
    """Toggles recipes (0-based, all on the list's first page) in the list."""
    s.keys("Enter")
    s.wait_row(0, r"Recipes:\s+1-")
    s.keys("Home")
    at = 1
    for r in sorted(recipes):
        while at < r + 2:
            s.keys("Down")
            at += 1
        s.keys("Enter")  # toggles, and the cursor moves down a row
        at += 1
    s.keys("F8")


def set_value(s, row, wanted, col=44, step=None):
    """Chooses an Output Options row until its value reads `wanted`.  Each
    step waits for the value itself to change: the pointer arriving on the
    row changes the row too."""
    for _ in range(5):
        old = s.rows()[row][col:]
        if old[:len(wanted)] == wanted:
            return
        if step:
            step()
        else:
            s.keys("Enter")
        s.wait("the value of row %d to change" % row,
               lambda rows: rows[row][col:] != old)
    raise AssertionError("row %d never showed %s" % (row, wanted))


def go_to(s, current, row):
    s.keys(*(["Up"] * (current - row) if row < current else ["Down"] * (row - current)))
    return row


def start_to_file(s, name, previous):
    """Start output from row 7 with the file dialog: the old name replaced."""
    s.keys("Enter")
    s.wait_row(14, r"Enter output file name")
    s.keys(*(["BSpace"] * len(previous)))
    s.text(name)
    s.keys("Enter")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    tmuxlib.skip_unless_tmux()

    work = tempfile.mkdtemp(prefix="cuisinor-e2e-output-")
    data = os.path.join(work, "data")
    os.mkdir(data)
    for name in os.listdir(os.path.join(build, "data")):
        if name.startswith("CUISINOR.") and name != "CUISINOR.PRN":
            shutil.copy(os.path.join(build, "data", name), data)
    with open(os.path.join(data, "CUISINOR.PRN"), "wb") as f:
        f.write(TEST_PRINTER_FILE)
    with open(os.path.join(source, "tests", "output", "output.rcp"), "rb") as f:
        collection = f.read()
    with open(os.path.join(work, "OUTPUT.RCP"), "wb") as f:
        f.write(collection)

    s = Session(build, work, data)
    try:
        s.wait("the viewer", lambda rows: re.search(
            r"1\s*%s\s*8\s*%s\s*1\s*%s\s*8\s*$" % (BAR, BAR, BAR), rows[24]))
        # The selection of the golden files: recipes 1 and 5 left out.
        toggle_list_rows(s, [1, 5])
        s.wait_selected(6)

        # -- keyboard: Options, Output recipe, then TEXT to a file.
        s.keys("F6")
        s.wait_row(8, r"Exit from menu")
        s.keys("Up", "Enter")
        s.wait_row(3, "Output Options")
        row = go_to(s, 8, 4)
        set_value(s, 4, "___TEXT")
        row = go_to(s, row, 5)
        set_value(s, 5, "___FILE")
        row = go_to(s, row, 7)
        start_to_file(s, "text.txt", "")
        s.wait_file("text.txt", golden(source, "text-imperial.txt"))

        # TROFF, the dialog holding the last name.
        row = go_to(s, row, 4)
        set_value(s, 4, "__TROFF")
        row = go_to(s, row, 7)
        start_to_file(s, "troff.txt", "text.txt")
        s.wait_file("troff.txt", golden(source, "troff.txt"))

        # PRINTER through the print command (CSNRPRINTER).
        row = go_to(s, row, 4)
        set_value(s, 4, "PRINTER")
        row = go_to(s, row, 5)
        set_value(s, 5, "PRINTER")
        row = go_to(s, row, 7)
        s.keys("Enter")
        s.wait_file("printed.txt", golden(source, "printer-imperial.txt"))

        # Failures, each in the press-key box; nothing is written.
        row = go_to(s, row, 5)
        set_value(s, 5, "___FILE")
        row = go_to(s, row, 7)
        start_to_file(s, "nodir/out.txt", "troff.txt")
        s.message("Error opening output file")
        start_to_file(s, "/dev/full", "nodir/out.txt")
        s.message("Error writing output")
        start_to_file(s, "OUTPUT.RCP", "/dev/full")
        s.message("Error opening output file")
        with open(os.path.join(work, "OUTPUT.RCP"), "rb") as f:
            assert f.read() == collection, "the collection file was changed"
        assert not os.path.exists(os.path.join(work, "nodir"))

        # Leaving the Output Options menu goes straight back to the recipe.
        row = go_to(s, row, 8)
        s.keys("Enter")
        s.wait("the viewer", lambda rows: s.counters() is not None
               and "Options" not in "\n".join(rows))

        # -- mouse: the index grouped by keyword, ordered by title, of the
        # index golden files' selection (recipe 5 left out).
        toggle_list_rows(s, [1])
        s.wait_selected(7)
        s.keys("F6")
        s.wait_row(8, r"Exit from menu")
        s.click(12, 7)
        s.wait_row(3, "Output Options")
        set_value(s, 4, "__INDEX", step=lambda: s.click(26, 4))
        s.click(26, 6)
        s.wait_row(11, "Index Options")
        set_value(s, 12, "____KEYWORD", col=40, step=lambda: s.click(26, 12))
        set_value(s, 13, "______TITLE", col=40, step=lambda: s.click(26, 13))
        s.click(26, 14)
        s.wait("the Index Options box to go", lambda rows: "Index Options" not in rows[11])
        s.click(26, 7)
        s.wait_row(14, r"Enter output file name")
        s.keys(*(["BSpace"] * len("OUTPUT.RCP")))
        s.text("index.txt")
        s.keys("Enter")
        s.wait_file("index.txt", golden(source, "index-keyword-title.txt"))
        s.click(26, 8)
        s.wait("the viewer", lambda rows: s.counters() is not None
               and "Output Options" not in "\n".join(rows))

        s.keys("C-x")
        s.ended(0)
        leftovers = sorted(n for n in os.listdir(work) if n.startswith("."))
        assert not leftovers, "temporary files left: %s" % leftovers
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)
    print("ok: TEXT, TROFF, PRINTER (print command) and the index by keyboard "
          "and mouse; missing directory, /dev/full and the collection refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
