#!/usr/bin/env python3
"""Checks that the program's folders include each other one way only.

The order of the folders, lowest first, is the numbered list of the README's
"Layout" section.  A source file may include headers of its own folder and
of the folders before it in that list; anything else is reported with the
file and line.  The README's line "Core: folder/, folder/, ..." names the
folders that work without a screen: a core folder may include no header of
a folder outside the core, nor <curses.h>, and its CMake library may use
only core folders.  Any fault makes the script exit 1.

    tools/check-layers.py [source dir]
"""

import os
import re
import sys


def read_layout(readme):
    order = []
    core = []
    in_layout = False
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
                continue
            if not in_layout:
                continue
            m = re.match(r"\d+\. `(\w+)/`", line)
            if m:
                order.append(m.group(1))
            m = re.match(r"Core: (.*)$", line.strip())
            if m:
                core = [name.strip().rstrip("/")
                        for name in m.group(1).split(",") if name.strip()]
    return order, core


def library_uses(directory):
    """The folders a folder's CMakeLists.txt names after USES."""
    path = os.path.join(directory, "CMakeLists.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    uses = []
    for m in re.finditer(r"USES([^)]*)\)", text):
        uses.extend(m.group(1).split())
    return uses


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(os.path.dirname(__file__), ".."))
    order, core = read_layout(os.path.join(top, "README.md"))
    if not order:
        print("no layer list found in README.md, section Layout")
        return 1
    if not core:
        print("no \"Core:\" line found in README.md, section Layout")
        return 1
    rank = {name: i for i, name in enumerate(order)}
    faults = []
    for name in core:
        if name not in rank:
            faults.append("Core names %s/, which is not in the layout" % name)
    include = re.compile(r'^\s*#\s*include\s*[<"](\w+)/')
    curses = re.compile(r'^\s*#\s*include\s*<n?curses')
    for folder in order:
        directory = os.path.join(top, folder)
        in_core = folder in core
        for name in sorted(os.listdir(directory)):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    where = "%s/%s:%d" % (folder, name, number)
                    if in_core and curses.match(line):
                        faults.append("%s includes curses in the core" % where)
                    m = include.match(line)
                    if not m or m.group(1) not in rank:
                        continue
                    used = m.group(1)
                    if rank[used] > rank[folder]:
                        faults.append("%s includes %s/, which lies above %s/"
                                      % (where, used, folder))
                    elif in_core and used not in core:
                        faults.append("%s includes %s/, which is not in the "
                                      "core" % (where, used))
        if in_core:
            for used in library_uses(directory):
                if used not in core:
                    faults.append("%s/CMakeLists.txt uses %s, which is not in "
                                  "the core" % (folder, used))
    defined = {}
    definition = re.compile(r"^(?:struct|class|enum class|enum) (\w+)\b[^;]*\{")
    for folder in order:
        directory = os.path.join(top, folder)
        for name in sorted(os.listdir(directory)):
            if not name.endswith(".h"):
                continue
            with open(os.path.join(directory, name), encoding="utf-8",
                      errors="replace") as f:
                for line in f:
                    m = definition.match(line)
                    if not m:
                        continue
                    where = "%s/%s" % (folder, name)
                    if m.group(1) in defined and defined[m.group(1)] != where:
                        faults.append("%s and %s both define %s" %
                                      (defined[m.group(1)], where, m.group(1)))
                    defined.setdefault(m.group(1), where)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("%d folders, every include runs downwards: %s; core: %s" %
          (len(order), " < ".join(order), ", ".join(core)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
