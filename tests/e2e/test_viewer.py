#!/usr/bin/env python3
"""The viewer through a real terminal (tmux): the first screen of the sample
collection and of the shared corpus, the keys that scroll and move among the
recipes, deselection, help, metric figures, the monochrome and plain-text
screens, a click on every zone of the status row, the start without a file
name, the error paths before the screen is up, and the fatal allocation
error reached through a lowered budget (CSNR_TEST_BUDGET).  Expected texts
come from small readings of the files themselves.

    python3 test_viewer.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent; the corpus checks are skipped when
the corpus is absent.
"""

import os
import re
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402
from recipefile import field, rh_lines  # noqa: E402

TIMEOUT = 10.0
BAR = tmuxlib.BAR


# ------------------------------------------------------------ the files

def header(rh):
    """Row 0 for a recipe: UNIX name, codes, title and date in their
    columns from column 1."""
    parts = [(2, 16), (3, 10), (1, 43), (4, 9)]
    text = "".join(field(rh, n).decode("latin-1")[:w].ljust(w)
                   for n, w in parts)
    return (" " + text).rstrip()


def counters(ordinal, selected, current, count):
    return BAR.join("%4d" % v for v in (ordinal, selected, current, count))


# ------------------------------------------------------------ the screen

def run(build, args, body, env=None, cwd=None):
    with tmuxlib.Program(build, args, env=env, cwd=cwd, timeout=TIMEOUT) as v:
        body(v)


def wait_counters(v, text, also=None, what=None):
    """Waits for the counters (columns 61-79 of the status row) to read
    text, and for also(rows) when given: what must be drawn with them."""
    return v.wait(what or "counters %r" % text, lambda rows:
                  rows[24][61:80] == text and (also is None or also(rows)))


def first_screen(v, rhs):
    """The first recipe of a collection fully drawn: the counters, its
    header on row 0, its text begun on row 1."""
    n = len(rhs)
    return wait_counters(v, counters(1, n, 1, n), lambda rows:
                         rows[0].rstrip() == header(rhs[0]) and
                         rows[1].strip() != "", "the first recipe")


# ------------------------------------------------------------ the tests

def test_sample_first_screen(build, source):
    sample = os.path.join(source, "data", "sample.rcp")
    rhs = rh_lines(sample)

    def body(v):
        rows = first_screen(v, rhs)
        rows = v.wait("the soup's text and its olive oil", lambda rows:
                      "A thick, golden soup" in "\n".join(rows[1:24]) and
                      any("olive oil" in r for r in rows))
        olive = [r for r in rows if "olive oil" in r]
        assert "2 Tbsp" in olive[0] and "30 ml" not in olive[0], olive
        v.keys("F8")
        v.ended()
    run(build, [sample], body)


def test_sample_metric(build, source):
    sample = os.path.join(source, "data", "sample.rcp")

    def body(v):
        rows = v.wait("the ingredients",
                      lambda rows: any("olive oil" in r for r in rows))
        olive = [r for r in rows if "olive oil" in r][0]
        assert "30 ml" in olive and "2 Tbsp" not in olive, olive
        v.keys("C-x")
        v.ended()
    run(build, [sample, "-M"], body)


COLOUR_BACKGROUNDS = {str(n) for n in list(range(41, 48)) + list(range(100, 108))}
GREY_ONLY = {"0", "1", "7", "4", "37", "40", "39", "49", "97", "90"}


def styles(lines):
    codes = set()
    for line in lines:
        codes |= tmuxlib.sgr_codes(line)
    return codes


def test_screen_kinds(build, source):
    sample = os.path.join(source, "data", "sample.rcp")
    cases = [
        ("colour", [], {}, True, False),
        ("monochrome -H", ["-H"], {}, False, False),
        ("monochrome NO_COLOR", [], {"NO_COLOR": "1"}, False, False),
        ("plain text -T", ["-T"], {}, True, True),
    ]
    for name, args, env, colour, plain in cases:
        def body(v):
            # The counters, the header and the title drawn.
            v.wait(name, lambda rows: rows[24][61:80].endswith(BAR + "  31")
                   and rows[0].strip() != "" and rows[1].strip() != "")
            lines = v.capture(escapes=True)
            header_codes = tmuxlib.sgr_codes(lines[0])
            status_codes = tmuxlib.sgr_codes(lines[24])
            if colour:
                assert "103" in header_codes, (name, header_codes)
                assert "45" in status_codes, (name, status_codes)
            else:
                assert "7" in header_codes, (name, header_codes)
                bad = (header_codes | status_codes | styles(lines[1:24])) & \
                    COLOUR_BACKGROUNDS
                assert not bad, (name, bad)
                assert not any(isinstance(c, tuple) for c in status_codes), \
                    (name, status_codes)
            # The title row of the recipe is a heading unless text is plain.
            title = tmuxlib.sgr_codes(lines[1])
            if plain:
                assert title <= GREY_ONLY, (name, title)
            elif colour:
                assert title - GREY_ONLY, (name, title)
            v.keys("F8")
            v.ended()
        run(build, [sample] + args, body, env=env)


def test_corpus_keys(build, corpus):
    rhs = rh_lines(corpus)
    n = len(rhs)
    name = lambda i: field(rhs[i], 2).decode("latin-1")[:16]  # noqa: E731

    def body(v):
        first = first_screen(v, rhs)

        v.keys("NPage")
        v.wait("PgDn: the same recipe, its next page", lambda rows:
               rows[0] == first[0] and rows[1] != first[1] and
               rows[24] == first[24])
        v.keys("PPage")
        v.wait("PgUp back to the first page", lambda rows: rows == first)
        v.keys("Right")
        v.wait("Right scrolls one line", lambda rows:
               rows[1] == first[2] and rows[22] == first[23])
        v.keys("Left")
        v.wait("Left scrolls back", lambda rows: rows == first)

        for keys, ordinal in (("C-F3", 2), ("C-Right", 3), ("C-Left", 2),
                              ("C-F2", 1), ("C-F4", 11), ("C-NPage", 21),
                              ("C-F1", 11), ("C-PPage", 1), ("End", n),
                              ("Home", 1)):
            v.keys(keys)
            wait_counters(v, counters(ordinal, n, ordinal, n),
                          lambda rows, k=ordinal:
                          rows[0][1:17].rstrip() == name(k - 1).rstrip(),
                          "%s: recipe %d" % (keys, ordinal))

        v.keys("DC")
        wait_counters(v, counters(1, n - 1, 2, n), lambda rows:
                      rows[0][1:17].rstrip() == name(1).rstrip(),
                      "Del: recipe 1 deselected, recipe 2 shown")
        v.keys("C-a")
        wait_counters(v, counters(2, n, 2, n))

        before = v.rows()
        with open(os.path.join(build, "data", "CUISINOR.H1"), "rb") as f:
            help_line = f.read().split(b"\n")[0].decode("cp437")[:80].rstrip()
        v.keys("F7")
        v.wait("help page 1", lambda rows: rows[1].rstrip() == help_line)
        v.keys("q")
        v.wait("the screen back after help", lambda rows: rows == before)
        v.keys("F8")
        v.ended()
    run(build, [corpus], body)


def same_view(rows, first):
    """The same recipe rows and counters; the mouse pointer, drawn over the
    cell it stands on in row 24, may have moved."""
    return rows[:24] == first[:24] and rows[24][61:80] == first[24][61:80]


def test_corpus_mouse_zones(build, corpus):
    rhs = rh_lines(corpus)
    n = len(rhs)

    def body(v):
        first = first_screen(v, rhs)

        def click(col, button=0):
            v.click(col, 24, button)

        # A click between the zones does nothing: the key after it is the
        # only change.
        click(40)
        v.keys("Right")
        rows = v.wait("Right after a gap", lambda rows: rows[1] == first[2])
        assert rows[24][61:80] == first[24][61:80]
        v.keys("Left")
        v.wait("back", lambda rows: same_view(rows, first))

        click(36)
        v.wait("PageForward zone", lambda rows: rows[1] != first[1] and
               rows[24][61:80] == first[24][61:80])
        click(24)
        v.wait("PageBack zone", lambda rows: same_view(rows, first))
        click(32)
        v.wait("LineForward zone", lambda rows: rows[1] == first[2])
        click(28)
        v.wait("LineBack zone", lambda rows: same_view(rows, first))

        for col, ordinal in ((33, 2), (27, 1), (37, 11), (23, 1)):
            click(col, 2)
            wait_counters(v, counters(ordinal, n, ordinal, n))

        click(44)
        v.wait("the recipe list", lambda rows: rows[0].startswith(" File:"))
        v.keys("F8")
        v.wait("back from the list", lambda rows: same_view(rows, first))

        click(48, 2)
        v.wait("Options", lambda rows: "\u2561 Options \u255e" in rows[3])
        v.keys("Enter")
        v.wait("back from Options", lambda rows: rows[1:24] == first[1:24])

        click(52)
        v.wait("help", lambda rows: "Any key or click" in rows[0] or
               "Any key or click" in rows[1])
        v.keys("Escape")
        v.wait("back from help", lambda rows: rows[1:24] == first[1:24])

        click(56, 2)
        v.ended()
    run(build, [corpus], body)


def test_no_file_name(build, source):
    def body(v):
        v.wait("the dialog", lambda rows: "Enter recipe file name" in rows[14])
        v.keys("Escape")
        v.ended(0)
    run(build, [], body)

    sample = os.path.join(source, "data", "sample.rcp")

    def typed(v):
        v.wait("the dialog", lambda rows: "Enter recipe file name" in rows[14])
        v.text("sample.rcp")
        v.keys("Enter")
        wait_counters(v, counters(1, 31, 1, 31))
        v.keys("F8")
        v.ended(0)
    run(build, [], typed, cwd=os.path.dirname(sample))


def test_errors_before_the_screen(build, source):
    cases = [
        (["/nowhere/missing.rcp"], "Error opening input file"),
        (["-x"], "Usage:  CUISINOR {<input file>}"),
        ([os.path.join(source, "data", "sample.rcp")] * 2, "Programmer:"),
    ]
    for args, text in cases:
        def body(v):
            v.wait_text(text)
            v.ended(1)
        run(build, args, body)

    empty = tempfile.mkdtemp(prefix="cuisinor-e2e-mask-")

    def no_mask(v):
        v.wait_text("Error opening screen mask")
        v.ended(1)
    run(build, [os.path.join(source, "data", "sample.rcp")], no_mask,
        env={"CSNRPATH": empty})
    os.rmdir(empty)


def test_fatal_allocation(build, source):
    # Recipes without keywords: the scan grows the start marks (site 3) and
    # the no-keyword row's recipe list (site 7) in turn, so one of a few
    # budgets a byte apart stops at site 3.
    folder = tempfile.mkdtemp(prefix="cuisinor-e2e-fatal-")
    path = os.path.join(folder, "many.rcp")
    with open(path, "w") as f:
        for i in range(200):
            f.write('.RH "Recipe %d" recipe%d ABC "01 Jan 24"\nline\n' % (i, i))
    sites = []
    pattern = re.compile(r"FATAL MEMORY ALLOCATION ERROR \((\d+)\)")
    try:
        for budget in range(600, 606):
            def body(v):
                rows = v.wait("the fatal message", pattern)
                sites.append(int(pattern.search("\n".join(rows)).group(1)))
                v.keys("Enter")
                v.ended(1)
            run(build, [path], body, env={"CSNR_TEST_BUDGET": str(budget)})
            if sites[-1] == 3:
                break
    finally:
        os.remove(path)
        os.rmdir(folder)
    assert 3 in sites, sites


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, source = sys.argv[1], sys.argv[2]
    tmuxlib.skip_unless_tmux()
    corpus = os.path.normpath(os.path.join(
        os.path.abspath(source), "..", "shared", "corpus", "collection.rcp"))
    tests = [
        (test_sample_first_screen, source),
        (test_sample_metric, source),
        (test_screen_kinds, source),
        (test_no_file_name, source),
        (test_errors_before_the_screen, source),
        (test_fatal_allocation, source),
    ]
    if os.path.exists(corpus):
        tests += [(test_corpus_keys, corpus), (test_corpus_mouse_zones, corpus)]
    else:
        print("no corpus at %s: its checks skipped" % corpus)
    failed = 0
    for test, argument in tests:
        try:
            test(build, argument)
            print("ok   %s" % test.__name__)
        except Exception:
            failed += 1
            print("FAIL %s" % test.__name__)
            traceback.print_exc()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
