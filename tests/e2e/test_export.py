#!/usr/bin/env python3
"""The Export menu through a real terminal (tmux): F10 and Ctrl+W open it
over the viewer with the table's exports, a web page is written to the file
typed, the Cooklang files into the folder typed (made for them), the
collection's own folder is refused in the red box, and the viewer comes
back with its recipe; the viewer's help lists the key.

    python3 test_export.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent.
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402

TIMEOUT = 10.0


def wait_path(path, test):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if os.path.exists(path) and test(path):
            return
        time.sleep(0.05)
    raise AssertionError("%s was not written" % path)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    tmuxlib.skip_unless_tmux()
    work = tempfile.mkdtemp(prefix="cuisinor-e2e-export-")
    try:
        shutil.copy(os.path.join(source, "data", "sample.rcp"),
                    os.path.join(work, "sample.rcp"))
        with tmuxlib.Program(build, ["-K", "sample.rcp"], cwd=work,
                             data=os.path.join(build, "data"),
                             timeout=TIMEOUT) as p:
            p.wait_viewer()
            p.keys("F7")
            p.wait("the key in the help", "F10 Ctrl+W  Export")
            p.keys("Enter")
            p.wait_viewer()

            p.keys("F10")
            p.wait_row(3, r"Export")
            for row, item in [(4, "Shopping list"), (5, "Web page \\(HTML\\)"),
                              (6, "JSON-LD"), (7, "Cooklang"),
                              (8, "MealMaster"), (9, "Exit from menu")]:
                p.wait_row(row, item)
            p.keys("Up", "Up", "Up", "Up", "Enter")
            p.wait_row(14, r"Enter output file name")
            p.text("book.html")
            p.keys("Enter")
            wait_path(os.path.join(work, "book.html"),
                      lambda path: open(path, encoding="utf-8").read()
                      .endswith("</html>\n"))

            p.keys("Down", "Down", "Enter")
            p.wait_row(14, r"Enter output folder name")
            p.text(".")
            p.keys("Enter")
            p.wait("the refusal", "it holds the collection file")
            p.keys("Enter")
            p.keys("Enter")
            p.wait_row(14, r"Enter output folder name")
            p.keys("BSpace")
            p.text("cook/book")
            p.keys("Enter")
            folder = os.path.join(work, "cook", "book")
            with open(os.path.join(work, "sample.rcp"), "rb") as f:
                recipes = sum(1 for line in f if line.startswith(b".RH"))
            wait_path(folder, lambda path: len(os.listdir(path)) == recipes)

            p.keys("Down", "Down", "Enter")
            p.wait_viewer()
            p.keys("C-w")
            p.wait_row(3, r"Export")
            p.keys("Enter")
            p.wait_viewer()
            p.keys("F8")
            p.ended(0)
        print("export menu: all passed")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
