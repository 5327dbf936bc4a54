#!/usr/bin/env python3
"""The end-to-end smoke run under several terminal types, and a window
resized many times while a dialog is open.

Under TERM xterm-256color, tmux-256color, screen and linux: start on the
sample collection, page, go to the next recipe, open the recipe list, write
the recipes as text to a file, leave; the output must be the same under
every terminal type and the terminal given back.  Then, with the Options
menu open, the window is resized to sizes below and above 80 x 25 again and
again: below, the program asks for a larger window; above, the page is as
tall as the window, the menu where it was, the status row on the last row
and the columns right of the page blank; back at 80 x 25 the screen
(characters and colours) must be as it was, and the menu must still work.

    python3 test_terminals.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402

TIMEOUT = 15.0
TERMS = ["xterm-256color", "tmux-256color", "screen", "linux"]
SIZES = [(60, 20), (120, 40), (80, 24), (79, 25), (200, 60), (30, 8),
         (81, 26), (80, 25), (40, 50), (100, 25)]
# What each drawing writes: the notice of a small window (cut to 30
# columns at the narrowest) and the last item of the Options menu.
NOTICE = b"Please make the window"
MENU = b"Exit from menu"


def cuisinor(build, args, **options):
    return tmuxlib.Program(build, args, data=os.path.join(build, "data"),
                           timeout=TIMEOUT, **options)


def smoke(build, term, tmp):
    sample = os.path.join(build, "data", "sample.rcp")
    out = os.path.join(tmp, "out-%s.txt" % term)
    with cuisinor(build, [sample], cwd=tmp, term=term) as p:
        p.wait_viewer()
        p.wait_row(0, r"^ lentil-soup\s")
        p.wait_row(1, r"^Red Lentil Soup")
        first = p.rows()
        p.keys("F4")
        p.wait("a page on", lambda rows: rows[1] != first[1] and
               rows[1].strip() != "")
        p.keys("PgUp")
        p.wait_row(1, r"^Red Lentil Soup")
        p.keys("C-Right")
        p.wait_row(0, r"^ pancakes\s")
        p.keys("Enter")
        p.wait_row(0, r"Recipes:\s+1-20")
        p.keys("PgDn")
        p.wait_row(0, r"Recipes:\s+\d+-31")
        p.keys("F8")
        p.wait_row(0, r"^ pancakes\s")
        p.wait_viewer()
        p.start_output("___TEXT", "FILE", os.path.basename(out))
        message = p.finish_output(out)
        assert message is None, "%s: %s" % (term, message)
        p.leave_output_menu()
        p.quit()
    with open(out, "rb") as f:
        return f.read()


def whole_page(rows, width, height):
    """The Options menu on a page as tall as the window: the menu in its
    place, the status row (its mouse zones) on the last row, the rows
    between blank, nothing right of column 80."""
    if len(rows) != height:
        return False
    return ("\u25ba Exit from menu" in rows[8] and
            "Lst Opt Hlp Ext" in rows[height - 1] and
            all(r.strip() == "" for r in rows[10:height - 1]) and
            all(r[80:].strip() == "" for r in rows))


def resizing(build, tmp):
    sample = os.path.join(build, "data", "sample.rcp")
    with cuisinor(build, [sample], cwd=tmp) as p:
        p.wait_viewer()
        # Every resize draws the screen once more.  Two sizes may show the
        # same screen (the notice, or a page of the same height), so a
        # resize is seen done by its drawing: its text written after the
        # text of the one before; then the page takes the window's height,
        # which stays until the next resize.
        p.record_output()
        p.keys("C-o")
        p.wait_row(8, r"\u25ba Exit from menu")
        drawn = p.wait_written("the menu written", MENU)
        before = p.capture(escapes=True)
        for round_ in range(3):
            for width, height in SIZES:
                p.resize(width, height)
                size = "%d x %d" % (width, height)
                if width < 80 or height < 25:
                    drawn = p.wait_written("the notice at " + size, NOTICE,
                                           drawn)
                    p.wait_text("Please make the window")
                else:
                    drawn = p.wait_written("the menu at " + size, MENU,
                                           drawn)
                    p.wait("the page of %s" % size,
                           lambda rows, w=width, h=height:
                           whole_page(rows, w, h))
        p.resize(80, 25)
        p.wait_written("the menu at 80 x 25", MENU, drawn)
        p.wait("the screen as it was before the resizing",
               lambda rows: p.capture(escapes=True) == before)
        # The menu still answers: to metric and back out.
        p.keys("Up", "Up", "Up", "Up", "Enter")
        p.wait_text("METRIC")
        p.keys("Down", "Down", "Down", "Down", "Enter")
        p.wait_viewer()
        p.quit()
    return 3 * len(SIZES)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    tmuxlib.skip_unless_tmux()
    tmp = tempfile.mkdtemp(prefix="cuisinor-terminals-")
    try:
        outputs = {}
        for term in TERMS:
            outputs[term] = smoke(build, term, tmp)
            print("ok  TERM=%s: %d bytes of text output" %
                  (term, len(outputs[term])), flush=True)
        reference = outputs[TERMS[0]]
        assert b"Red Lentil and Carrot Soup" in reference
        for term in TERMS[1:]:
            assert outputs[term] == reference, "output under %s differs" % term
        n = resizing(build, tmp)
        print("ok  %d resizes with the Options menu open; screen intact" % n)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
