#!/usr/bin/env python3
"""Pictures of the web page (--output=html) for the README.

Writes the web page of one recipe of the sample collection (data/sample.rcp,
selected by --search=header:TEXT) with the program of a build tree, opens it
in headless Chromium at a phone's width and at a desktop's, and saves the
top of each page as a PNG:

    doc/web-phone.png  doc/web-desktop.png

    tools/web-screenshots.py [--build DIR] [--out DIR] [--recipe TEXT]

Needs python3 (its standard library only) and Debian's package chromium;
the browser is driven as the tests drive it (tests/e2e/chromium.py).  Build
the program first (cmake --build build --target cuisinor).
"""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from chromium import Browser, find_chromium  # noqa: E402

SIZES = [("web-phone.png", 375, 900, True), ("web-desktop.png", 1100, 900,
                                              False)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=os.path.join(ROOT, "doc"))
    parser.add_argument("--recipe", default="ROAST CHICKEN")
    args = parser.parse_args()
    if find_chromium() is None:
        print("chromium not found: apt-get install chromium")
        return 1
    with tempfile.TemporaryDirectory() as work:
        page_file = os.path.join(work, "recipe.html")
        subprocess.run([os.path.join(args.build, "cuisinor"),
                        "--search=header:" + args.recipe, "--output=html",
                        "--to=" + page_file,
                        os.path.join(ROOT, "data", "sample.rcp")], check=True)
        with Browser() as browser:
            for name, width, height, mobile in SIZES:
                page = browser.new_page(width=width, height=height,
                                        mobile=mobile)
                page.open("file://" + page_file)
                # The recipe, not the contents above it.
                page.evaluate("document.querySelector('article')"
                              ".scrollIntoView()")
                path = os.path.join(args.out, name)
                with open(path, "wb") as f:
                    f.write(page.screenshot())
                print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
