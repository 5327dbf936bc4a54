#!/usr/bin/env python3
"""The kitchen's keys through a real terminal (tmux): S asks for a factor
and scales the recipe shown, the status row shows the scale in place of the
free-memory caption, C computes the missing amounts (marked "~"), servings
scale by the yield, and factor 1 with the conversion off gives the screen
back as it was.  The shopping list of the kitchen fixture written from the
command line as a pipe reads it.

    python3 test_kitchen.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent.
"""

import os
import subprocess
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402

TIMEOUT = 10.0


def fixture(source):
    return os.path.join(source, "tests", "fixtures", "kitchen.rcp")


def ingredient(rows, name):
    """The row of the ingredient called name, or None."""
    for row in rows[1:24]:
        if row[20:].startswith(name):
            return row.rstrip()
    return None


def test_scale_key(build, source):
    with tmuxlib.Program(build, [fixture(source)], timeout=TIMEOUT,
                         data=os.path.join(build, "data")) as v:
        before = v.wait("the soup", lambda rows:
                        ingredient(rows, "red lentils") is not None and
                        rows[24][61:80].strip() != "")
        assert ingredient(before, "red lentils") == \
            "    1 cup           red lentils", before
        assert before[24].startswith("   Free memory "), before[24]

        v.keys("s")
        v.wait("the scale dialog", "Scale: 2, 1/2, 3/2 or serves 6")
        v.text("3/2")
        v.keys("Enter")
        rows = v.wait("the soup by 3/2", lambda rows:
                      ingredient(rows, "red lentils") ==
                      "    1\u00bd cups         red lentils")
        assert rows[24].startswith(" x3/2    memory"), rows[24]
        assert "INGREDIENTS (Serves 6)" in "\n".join(rows), rows
        assert ingredient(rows, "salt").startswith("    *a pinch"), rows
        assert rows[24][61:80] == before[24][61:80], rows[24]

        v.keys("c")
        rows = v.wait("the water computed", lambda rows:
                      (ingredient(rows, "water") or "").startswith("    ~"))
        assert rows[24].startswith(" x3/2  ~ memory"), rows[24]

        # Servings: the cake's yield counts none, the status row says so.
        v.keys("s")
        v.wait("the dialog again", "Scale: 2, 1/2, 3/2 or serves 6")
        v.keys("BSpace", "BSpace", "BSpace")
        v.text("serves 2")
        v.keys("Enter")
        rows = v.wait("the soup for 2", lambda rows:
                      ingredient(rows, "red lentils") ==
                      "    \u00bd cup           red lentils")
        assert rows[24].startswith(" for 2 ~ memory"), rows[24]
        v.keys("C-Right")
        rows = v.wait("the cake as it is", lambda rows:
                      "honey-cake" in rows[0] and
                      "No servings: as is" in rows[24])

        # Back to the amounts as written, conversion off: as before.
        v.keys("C-Left")
        v.wait("the soup", lambda rows: "lentil-soup" in rows[0])
        v.keys("s")
        v.wait("the dialog", "Scale: 2, 1/2, 3/2 or serves 6")
        v.keys(*(["BSpace"] * 8))
        v.text("1")
        v.keys("Enter")
        v.wait("the conversion alone", lambda rows:
               rows[24].startswith("       ~ memory"))
        v.keys("c")
        v.wait("the first screen again", lambda rows: rows == before)
        v.keys("F8")
        v.ended(0)


def test_shopping_pipe(build, source):
    program = os.path.join(build, "cuisinor")
    out = subprocess.run(
        [program, "--output=shopping", "--scale=2", "--unix",
         fixture(source)], capture_output=True, check=True).stdout
    text = out.decode("utf-8")
    assert "\r" not in text, text
    assert "\u00bc cup + 14 1/8 oz sugar (Lentil Soup; Honey Cake)\n" in text, \
        text


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, source = sys.argv[1], sys.argv[2]
    tmuxlib.skip_unless_tmux()
    failed = 0
    for test in (test_scale_key, test_shopping_pipe):
        try:
            test(build, source)
            print("ok   %s" % test.__name__)
        except Exception:
            failed += 1
            print("FAIL %s" % test.__name__)
            traceback.print_exc()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
