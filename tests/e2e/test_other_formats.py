#!/usr/bin/env python3
"""The viewer on recipes kept in other formats, through a real terminal
(tmux): a MealMaster file, a folder of Cooklang files and a saved web page
named on the command line each show their first recipe, the recipe list
says which format was read, and a recipe added to the folder while the
viewer runs is read again.

    python3 test_other_formats.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent.
"""

import os
import shutil
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402

TIMEOUT = 15.0


def fixtures(source):
    return os.path.join(source, "tests", "fixtures", "interchange")


def dismiss_problem(v, text):
    """The press-key box that names what could not be read whole, then the
    viewer under it."""
    v.wait("the box naming %r" % text, lambda rows:
           text in (tmuxlib.box_text(rows) or ""))
    v.keys("Enter")
    v.wait("the box gone", lambda rows: tmuxlib.box_text(rows) is None)


def wait_first_recipe(v, title, count):
    """The viewer showing its first recipe, the title on its first row
    (the title row) and the collection's count on the status row."""
    return v.wait("the first recipe, %r" % title, lambda rows:
                  tmuxlib.viewer_ready(rows) and title in rows[1] and
                  tmuxlib.status_counters(rows)[3] == count)


def test_mealmaster_file(build, source):
    path = os.path.join(fixtures(source), "archive.mmf")
    with tmuxlib.Program(build, [path], timeout=TIMEOUT) as v:
        dismiss_problem(v, "archive.mmf:37:")
        wait_first_recipe(v, "Cr", 3)
        v.keys("Enter")
        rows = v.wait("the list", lambda rows: "(MealMaster)" in rows[0])
        assert "Quick Tomato Soup" in "".join(rows[2:5]), rows[2:5]
        v.keys("F8")
        v.wait("the viewer again", tmuxlib.viewer_ready)
        v.keys("F8")
        v.ended(0)


def test_cooklang_folder_followed(build, source):
    with tmuxlib.Program(build, [], timeout=TIMEOUT) as probe:
        folder = os.path.join(probe.dir, "cook")
    os.makedirs(folder)
    try:
        for name in ("Garlic Bread.cook", "Lemonade.cook"):
            shutil.copy(os.path.join(fixtures(source), name), folder)
        with open(os.path.join(folder, "README"), "w") as f:
            f.write("Family recipes in Cooklang.\n")
        with tmuxlib.Program(build, [folder], timeout=TIMEOUT) as v:
            wait_first_recipe(v, "Garlic Bread", 2)
            with open(os.path.join(folder, "Apple Tea.cook"), "w") as f:
                f.write(">> title: Apple Tea\n"
                        "Steep @apples{2} in @water{1%l}.\n")
            # Read again within a second or so: three recipes now.
            v.wait("the folder read again", lambda rows:
                   tmuxlib.status_counters(rows) is not None and
                   tmuxlib.status_counters(rows)[3] == 3)
            v.keys("F8")
            v.ended(0)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def test_saved_page(build, source):
    path = os.path.join(fixtures(source), "recipes.html")
    with tmuxlib.Program(build, [path], timeout=TIMEOUT) as v:
        dismiss_problem(v, "recipes.html:44:")
        v.wait("a recipe of the page", lambda rows:
                      tmuxlib.viewer_ready(rows) and
                      tmuxlib.status_counters(rows)[3] >= 1)
        v.keys("Enter")
        v.wait("the list", lambda rows: "(JSON-LD)" in rows[0])
        v.keys("F8")
        v.wait("the viewer again", tmuxlib.viewer_ready)
        v.keys("F8")
        v.ended(0)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, source = sys.argv[1], sys.argv[2]
    tmuxlib.skip_unless_tmux()
    failed = 0
    for test in (test_mealmaster_file, test_cooklang_folder_followed,
                 test_saved_page):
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
