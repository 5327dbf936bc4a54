#!/usr/bin/env python3
"""The recipe list and the selections through a real terminal (tmux): paging,
toggling by key and by mouse click, selection by the recipe code D, the text
search under each method, and paging through the selected recipes in the
viewer afterwards.  Run on the fixture tests/fixtures/selection.rcp, then on
the shared corpus when it is there.  Expected counts are made from the
collection file by small functions of this script, not by the program.

    python3 test_select.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402
from tmuxlib import status_counters  # noqa: E402
from recipefile import collection_lines, field, recipes_of  # noqa: E402

TIMEOUT = 10.0


# ---------------------------------------------------------------- the file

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

def selected_count(screen, expected):
    return screen.wait_counters("%d selected" % expected,
                                lambda c: c[1] == expected)


# ---------------------------------------------------------------- the test

def check(build, collection):
    """The whole run on one collection; what it found, as one line."""
    recipes = recipes_of(collection_lines(collection))
    total = len(recipes)
    names = [field(r[0], 2).decode("latin-1") for r in recipes]

    screen = tmuxlib.Program(build, [collection], timeout=TIMEOUT,
                             data=os.path.abspath(os.path.join(build, "data")))
    try:
        screen.wait_counters("the viewer", lambda c: c == (1, total, 1, total))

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
        found = []
        for method in ("HEADER", "INGREDIENTS", "FULL"):
            expected = [i for i, r in enumerate(recipes)
                        if search_matches(r, method, "CHOCOLATE")]
            screen.keys("C-o")
            screen.wait_row(8, r"-Exit from menu")
            screen.keys("Up", "Enter")
            screen.wait_row(6, r"Exit from menu")
            screen.keys("Up", "Up")
            # The pointer on the method first: its arrival changes row 4
            # too, and must not pass for the next method.
            screen.wait_row(4, r"\u25ba Search method")
            while method_shown[method] not in screen.row(4):
                shown = screen.row(4)
                screen.keys("Enter")
                screen.wait("the next method", lambda rows, s=shown:
                            "Search method" in rows[4] and rows[4] != s)
            screen.keys("Down", "Enter")
            screen.wait_row(14, r"Enter search text")
            if first:
                screen.text("chocolate")
                first = False
            screen.wait_row(15, r"CHOCOLATE")
            screen.keys("Enter")
            # Done when the menu and the dialog have gone and the list shows
            # the count (the count alone may be the last search's).
            screen.wait("the list after the search", lambda rows:
                        "Recipes:" in rows[0] and
                        "Search Options" not in rows[3] and
                        "search text" not in rows[14] and
                        (status_counters(rows) or (0, -1))[1] == len(expected))
            found.append((method, len(expected)))

        # Back in the viewer: page through the selected recipes.
        screen.keys("F8")
        screen.wait_counters("the first selected recipe",
                             lambda c: c[0] == 1 and c[2] == expected[0] + 1)
        screen.wait_row(0, r"^ %s\s" % re.escape(names[expected[0]]))
        for ordinal in range(2, min(len(expected), 5) + 1):
            screen.keys("C-Right")
            screen.wait_counters("selected recipe %d" % ordinal,
                                 lambda c: c == (ordinal, len(expected),
                                                 expected[ordinal - 1] + 1,
                                                 total))
            screen.wait_row(0, r"^ %s\s" % re.escape(names[expected[ordinal - 1]]))
        screen.keys("F8")
        screen.ended(0)
    finally:
        screen.close()
    return "%d recipes; code D selects %d; CHOCOLATE under %s" % (
        total, dessert, ", ".join("%s %d" % m for m in found))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, source = sys.argv[1], sys.argv[2]
    tmuxlib.skip_unless_tmux()
    fixture = os.path.join(os.path.abspath(source), "tests", "fixtures",
                           "selection.rcp")
    print("ok: fixture: %s" % check(build, fixture))
    corpus = os.path.normpath(os.path.join(
        os.path.abspath(source), "..", "shared", "corpus", "collection.rcp"))
    if os.path.exists(corpus):
        print("ok: corpus: %s" % check(build, corpus))
    else:
        print("no corpus at %s: its run skipped" % corpus)
    return 0


if __name__ == "__main__":
    sys.exit(main())
