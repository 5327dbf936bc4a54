#!/usr/bin/env python3
"""The whole terminal through tmux: at 120 x 40 the recipe on 38 rows and
paged by 38, the list 35 recipes a page, the status row and its mouse zones
on row 39, the columns right of the page blank; a resize from 80 x 25 to
120 x 40 and back with the recipe and its line kept; the reader's keys (q,
Up, Down, Space, b, g, G) and the wheel; and on the shared corpus
"/chocolate" and "n" three times, each place at the top with the match
highlighted, "N" back over the same places, and a word that is nowhere.

The collection is generated: recipes whose every row says which recipe and
which row it is, so that what must be shown is known without the program.

    python3 test_whole_terminal.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent; the corpus part is skipped when the
corpus is absent.
"""

import os
import re
import shutil
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402

TIMEOUT = 10.0
RECIPES = 100
ROWS = 90  # display rows of every recipe


def row_text(recipe, row):
    return "recipe %03d row %03d" % (recipe, row)


def write_collection(folder):
    """RECIPES recipes of ROWS rows each, one source line a row."""
    path = os.path.join(folder, "rows.rcp")
    with open(path, "w") as f:
        for r in range(1, RECIPES + 1):
            f.write('.RH "generated" rows-%03d M "1 Jan 24"\n.nf\n' % r)
            for i in range(ROWS):
                f.write(row_text(r, i) + "\n")
    return path


def cuisinor(build, args, **options):
    return tmuxlib.Program(build, args, data=os.path.join(build, "data"),
                           timeout=TIMEOUT, **options)


def current(rows):
    """The number of the recipe shown (the third counter), or None."""
    counters = tmuxlib.status_counters(rows)
    return counters[2] if counters else None


def shows(recipe, first, height):
    """The viewer showing recipe from its row first on the rows between the
    header and the status row of a page of height rows."""
    def test(rows):
        if len(rows) != height or not tmuxlib.viewer_ready(rows):
            return False
        if current(rows) != recipe:
            return False
        for screen_row in range(1, height - 1):
            n = first + screen_row - 1
            wanted = row_text(recipe, n) if n < ROWS else ""
            if rows[screen_row].rstrip() != wanted:
                return False
        return True
    return test


def margins_blank(p, height):
    """Nothing right of column 80, and those cells in the normal colour."""
    lines = p.capture(escapes=True)
    plain = p.capture()
    assert len(plain) == height, len(plain)
    for r, line in enumerate(plain):
        assert line[80:].strip() == "", (r, line)
    for r in (0, height // 2, height - 1):
        assert tmuxlib.cell_rendition(lines, 100, r)[:2] == ("37", "40"), \
            (r, tmuxlib.cell_rendition(lines, 100, r))


# ------------------------------------------------------------ the tests

def test_tall_viewer_and_its_zones(build, collection):
    with cuisinor(build, [collection], width=120, height=40) as p:
        p.wait("38 rows of the first recipe", shows(1, 0, 40))
        assert "Lst Opt Hlp Ext" in p.rows()[39]
        margins_blank(p, 40)
        p.keys("F4")
        p.wait("a page on: by 38", shows(1, 38, 40))
        p.keys("PPage")
        p.wait("back", shows(1, 0, 40))
        # The zones of the status row, on row 39.
        p.click(36, 39)
        p.wait("page forward by click", shows(1, 38, 40))
        p.click(32, 39)
        p.wait("line forward by click", shows(1, 39, 40))
        p.click(32, 39, 2)
        p.wait("next recipe by right click", shows(2, 0, 40))
        p.click(36, 24)  # a recipe row now: nothing
        p.click(24, 39)
        p.click(36, 39)
        p.wait("page back then forward", shows(2, 38, 40))
        p.click(56, 39)
        p.ended(0)


def test_tall_list(build, collection):
    with cuisinor(build, [collection], width=120, height=40) as p:
        p.wait("the viewer", shows(1, 0, 40))
        p.keys("Enter")
        rows = p.wait_row(0, r"Recipes:\s+1-35\s*$")
        assert rows[2][1:16].rstrip() == "rows-001", rows[2]
        assert rows[36][1:16].rstrip() == "rows-035", rows[36]
        assert rows[37].startswith("\u2193"), rows[37]
        assert rows[38].startswith("\u221a/\u25a0"), rows[38]
        assert tmuxlib.counter_texts(rows) is not None, rows[39]
        p.keys("NPage")
        rows = p.wait_row(0, r"Recipes:\s+36-70\s*$")
        assert rows[2][1:16].rstrip() == "rows-036", rows[2]
        # The down arrow on row 37 by click, paging by 35.
        p.click(0, 37)
        p.wait_row(0, r"Recipes:\s+66-100\s*$")
        p.keys("q")
        p.wait("the viewer again", shows(1, 0, 40))
        p.keys("Enter")
        p.wait_row(0, r"Recipes:")
        p.keys("Escape")
        p.wait("the viewer after Esc", shows(1, 0, 40))
        p.keys("q")
        p.ended(0)


def test_resize_keeps_the_recipe_and_its_line(build, collection):
    with cuisinor(build, [collection]) as p:
        p.wait("the viewer", shows(1, 0, 25))
        p.keys("C-Right")
        p.wait("the second recipe", shows(2, 0, 25))
        p.keys("Down", "Down", "Down", "Down", "Down")
        p.wait("five lines on", shows(2, 5, 25))
        before = p.capture(escapes=True)
        p.resize(120, 40)
        p.wait("the same line at the top at 120 x 40", shows(2, 5, 40))
        margins_blank(p, 40)
        p.keys("F4")
        p.wait("paged by 38", shows(2, 43, 40))
        p.keys("PPage")
        p.wait("and back", shows(2, 5, 40))
        p.resize(80, 25)
        p.wait("the screen as it was at 80 x 25",
               lambda rows: p.capture(escapes=True) == before)
        p.keys("F4")
        p.wait("paged by 23 again", shows(2, 28, 25))
        p.keys("F8")
        p.ended(0)


def test_reader_keys_and_the_wheel(build, collection):
    with cuisinor(build, [collection]) as p:
        p.wait("the viewer", shows(1, 0, 25))
        p.keys("Down")
        p.wait("Down: a line on", shows(1, 1, 25))
        p.keys("Up")
        p.wait("Up: a line back", shows(1, 0, 25))
        p.keys("Space")
        p.wait("Space: a page on", shows(1, 23, 25))
        p.keys("b")
        p.wait("b: a page back", shows(1, 0, 25))
        p.keys("G")
        p.wait("G: the last recipe", shows(RECIPES, 0, 25))
        p.keys("g")
        p.wait("g: the first recipe", shows(1, 0, 25))
        p.mouse_report(40, 10, 65)
        p.wait("the wheel towards: three lines on", shows(1, 3, 25))
        p.mouse_report(40, 10, 65)
        p.mouse_report(40, 10, 64)
        p.mouse_report(40, 10, 65)
        p.wait("two more notches on, one back", shows(1, 6, 25))
        p.mouse_report(100, 30, 64)
        p.mouse_report(100, 30, 64)
        p.wait("the wheel away: back to the first line", shows(1, 0, 25))
        p.keys("Escape")  # no key of the viewer
        p.keys("q")
        p.ended(0)


def test_find_on_the_corpus(build, corpus):
    chocolate = re.compile("chocolate", re.IGNORECASE)

    def place(rows):
        return (current(rows), rows[1])

    def found(previous):
        def test(rows):
            return (tmuxlib.viewer_ready(rows) and
                    chocolate.search(rows[1]) is not None and
                    place(rows) != previous)
        return test

    def highlighted(p):
        lines = p.capture(escapes=True)
        col = chocolate.search(p.capture()[1]).start()
        for c in (col, col + 8):
            assert tmuxlib.cell_rendition(lines, c, 1)[:2] == ("30", "103"), \
                (c, tmuxlib.cell_rendition(lines, c, 1), p.capture()[1])
        if col + 9 < 80:
            after = tmuxlib.cell_rendition(lines, col + 9, 1)
            assert after[:2] != ("30", "103"), after

    with cuisinor(build, [corpus]) as p:
        start = p.wait_viewer()
        p.keys("/")
        p.wait_row(24, r"^ Find:")
        p.text("chocolate")
        p.wait_row(24, r"^ Find: chocolate")
        p.keys("Enter")
        places = []
        previous = place(start)
        for n in range(4):
            if n:
                p.keys("n")
            rows = p.wait("place %d" % (n + 1), found(previous))
            highlighted(p)
            previous = place(rows)
            places.append(previous)
        # In order: recipes forward, a recipe's places one after another.
        numbers = [recipe for recipe, _ in places]
        assert numbers == sorted(numbers), places
        assert len(set(places)) == 4, places
        # N goes back over the same places.
        for n in (2, 1, 0):
            p.keys("N")
            p.wait("back to place %d" % (n + 1),
                   lambda rows, n=n: tmuxlib.viewer_ready(rows) and
                   place(rows) == places[n])
        before = p.rows()
        p.keys("/")
        p.wait_row(24, r"^ Find:")
        p.text("xylophonequartz")
        p.keys("Enter")
        rows = p.wait_row(24, r"^ not found")
        assert rows[:24] == before[:24], (rows, before)
        p.keys("F8")
        p.ended(0)
    return places


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    source = os.path.abspath(sys.argv[2])
    tmuxlib.skip_unless_tmux()
    folder = tempfile.mkdtemp(prefix="cuisinor-whole-")
    failures = 0
    try:
        collection = write_collection(folder)
        tests = [
            ("tall viewer and its zones", test_tall_viewer_and_its_zones,
             collection),
            ("tall list", test_tall_list, collection),
            ("resize keeps the recipe and its line",
             test_resize_keeps_the_recipe_and_its_line, collection),
            ("reader keys and the wheel", test_reader_keys_and_the_wheel,
             collection),
        ]
        corpus = os.path.join(source, "..", "shared", "corpus",
                              "collection.rcp")
        if os.path.exists(corpus):
            tests.append(("find on the corpus", test_find_on_the_corpus,
                          corpus))
        else:
            print("skip find on the corpus: the shared corpus is absent")
        for name, test, path in tests:
            try:
                result = test(build, path)
                print("ok  %s%s" % (name, " %r" % (result,) if result else ""),
                      flush=True)
            except Exception:
                failures += 1
                print("FAIL %s" % name)
                traceback.print_exc()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
