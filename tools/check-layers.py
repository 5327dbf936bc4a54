#!/usr/bin/env python3
"""Checks that the program's folders include each other one way only.

The order of the folders, lowest first, is the numbered list of the README's
"Layout" section.  A source file may include headers of its own folder and
of the folders before it in that list; anything else is reported with the
file and line, and the script exits 1.

    tools/check-layers.py [source dir]
"""

import os
import re
import sys


def layer_order(readme):
    order = []
    in_layout = False
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
                continue
            if in_layout:
                m = re.match(r"\d+\. `(\w+)/`", line)
                if m:
                    order.append(m.group(1))
    return order


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(os.path.dirname(__file__), ".."))
    order = layer_order(os.path.join(top, "README.md"))
    if not order:
        print("no layer list found in README.md, section Layout")
        return 1
    rank = {name: i for i, name in enumerate(order)}
    include = re.compile(r'^\s*#\s*include\s*"(\w+)/')
    faults = []
    for folder in order:
        directory = os.path.join(top, folder)
        for name in sorted(os.listdir(directory)):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m or m.group(1) not in rank:
                        continue
                    if rank[m.group(1)] > rank[folder]:
                        faults.append("%s/%s:%d includes %s/, which lies above "
                                      "%s/" % (folder, name, number,
                                               m.group(1), folder))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("%d folders, every include runs downwards: %s" %
          (len(order), " < ".join(order)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
