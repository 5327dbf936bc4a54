#!/usr/bin/env python3
"""SIGTERM, SIGHUP and SIGINT while the program works: during a long output
run into a file that exists already, and during a text search.  Each signal
must end the program with status 128 + its number and the terminal given
back; the output file must be left exactly as it was before the run, and no
temporary file may be left beside it.

The collection is 20 copies of the shared corpus when it is there, else a
generated file of 20,000 recipes.

    python3 test_signals.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent.
"""

import os
import re
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402
from test_hostile import Program, recipe, snapshot  # noqa: E402

SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT]
TIMEOUT = 60.0
SEARCHES = {"HEADER": "_____HEADER", "INGREDIENTS": "INGREDIENTS",
            "FULL": "_______FULL"}


def make_collection(source, path):
    corpus = os.path.normpath(os.path.join(
        os.path.abspath(source), "..", "shared", "corpus", "collection.rcp"))
    with open(path, "wb") as out:
        if os.path.exists(corpus):
            with open(corpus, "rb") as f:
                data = f.read()
            for _ in range(20):
                out.write(data)
            return "20 copies of the corpus"
        for i in range(20000):
            out.write(recipe(i, body_lines=8).encode())
    return "20,000 generated recipes"


def temporaries(directory, name):
    return [n for n in os.listdir(directory)
            if n != name and n.startswith("." + name)]


def during_output(build, collection, tmp, sig):
    name = "existing.txt"
    target = os.path.join(tmp, name)
    with open(target, "w") as f:
        f.write("This file was here before the output run.\n")
    before = snapshot(tmp)[target]
    with Program(build, [collection], cwd=tmp) as p:
        p.wait_viewer(timeout=TIMEOUT)
        p.start_output("___TEXT", "FILE", name)
        # The run writes beside the file: its temporary file says that the
        # run has started and not yet finished.
        p.wait("the output run", lambda rows: "WAIT" in rows[24] and
               temporaries(tmp, name), timeout=TIMEOUT)
        p.t.signal(sig)
        p.ended(128 + sig)
    after = snapshot(tmp)
    assert after.get(target) == before, "the output file changed"
    left = temporaries(tmp, name)
    assert not left, "temporary files left: %s" % left


def during_search(build, collection, tmp, sig):
    with Program(build, [collection], cwd=tmp) as p:
        p.wait_viewer(timeout=TIMEOUT)
        p.keys("Enter")
        p.wait_row(0, r"Recipes:")
        p.keys("C-o")
        p.wait_row(8, r"Exit from menu")
        p.keys("Up", "Enter")
        p.wait_row(6, r"Exit from menu")
        p.keys("Up", "Up")
        p.wait_row(4, r"\u25ba Search method")
        while SEARCHES["FULL"] not in p.rows()[4]:
            shown = p.rows()[4]
            p.keys("Enter")
            p.wait("the next method", lambda rows, s=shown: rows[4] != s)
        p.keys("Down", "Enter")
        p.wait_row(14, r"Enter search text")
        p.text("NOTHING LIKE THIS")
        p.wait_row(15, r"NOTHING LIKE THIS")
        p.keys("Enter")
        rows = p.wait("the search", lambda rows: "WAIT" in rows[24],
                      timeout=TIMEOUT)
        p.t.signal(sig)
        p.ended(128 + sig)
        return rows[24]


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    tmuxlib.skip_unless_tmux()
    tmp = tempfile.mkdtemp(prefix="cuisinor-signals-")
    try:
        collection = os.path.join(tmp, "big.rcp")
        what = make_collection(source, collection)
        print("collection: %s, %d MB" % (what, os.path.getsize(collection) >> 20))
        for sig in SIGNALS:
            name = signal.Signals(sig).name
            during_output(build, collection, tmp, sig)
            print("ok  %s during an output run: status %d, file kept" %
                  (name, 128 + sig), flush=True)
            status = during_search(build, collection, tmp, sig)
            print("ok  %s during a text search: status %d (%s)" %
                  (name, 128 + sig, re.sub(r"\s+", " ", status[55:]).strip()),
                  flush=True)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
