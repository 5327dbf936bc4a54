#!/usr/bin/env python3
"""Counts the mutable objects with static storage in the program's
libraries: every object that the libcuisinor_*.a files of a build tree
define in a writable data section (.data, .bss, .data.rel, .data.rel.local
and their sub-sections such as .bss.name; not .data.rel.ro or .rodata,
which are read-only once the program runs).  Each object is listed with its
library, object file, section (without its sub-section) and size, its
name demangled, then the count.

    tools/count-statics.py [build dir]      (default: build)

Left out of the count, because the compiler makes them and no one writes
them: the guard variable of a function's static (the static itself is
counted), the pointer to the exception personality routine that each
object file carries (DW.ref.*), and the sanitizers' bookkeeping.  An
object that several object files define (an inline variable, a template's
static member) is counted once.  Reads `nm --defined-only --format=sysv`;
exits 1 when there is no library to read.
"""

import glob
import os
import re
import subprocess
import sys

WRITABLE = (".data", ".bss", ".data.rel", ".data.rel.local")
READ_ONLY = (".data.rel.ro",)
COMPILER_MADE = re.compile(r"^(_ZGV|DW\.ref\.|__odr_asan|__asan_|___asan_|"
                           r"__ubsan_|__sancov_)")
MEMBER = re.compile(r"^Symbols from .*\[(.*)\]:$")


def in_sections(section, names):
    return any(section == n or section.startswith(n + ".") for n in names)


def writable(section):
    return in_sections(section, WRITABLE) and not in_sections(section,
                                                              READ_ONLY)


def base_section(section):
    """The section without its sub-section (".bss" for ".bss.name")."""
    return max((n for n in WRITABLE if in_sections(section, (n,))), key=len)


def local(binding):
    """nm's lower-case classes are local but u (unique), v and w (weak)."""
    return binding.islower() and binding not in "uvw"


def objects_of(library):
    """(object file, mangled name, binding, section, size) of each object
    that the library defines in a writable section."""
    text = subprocess.run(
        ["nm", "--defined-only", "--format=sysv", library], check=True,
        capture_output=True, text=True).stdout
    member = ""
    for line in text.splitlines():
        header = MEMBER.match(line)
        if header:
            member = header.group(1)
            continue
        fields = [f.strip() for f in line.split("|")]
        if len(fields) != 7:
            continue
        name, _value, binding, _type, size, _line, section = fields
        if writable(section):
            yield member, name, binding, section, int(size or "0", 16)


def demangled(names):
    if not names:
        return {}
    text = subprocess.run(["c++filt"], input="\n".join(names) + "\n",
                          check=True, capture_output=True, text=True).stdout
    return dict(zip(names, text.splitlines()))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    libraries = sorted(glob.glob(os.path.join(build, "**", "libcuisinor_*.a"),
                                 recursive=True))
    if not libraries:
        print("no libcuisinor_*.a under %s: build it first" % build,
              file=sys.stderr)
        return 1
    found = {}  # key -> (library, member, name, section, size)
    for library in libraries:
        for member, name, binding, section, size in objects_of(library):
            if COMPILER_MADE.match(name):
                continue
            # A local object is its object file's own; a global one is one
            # object wherever it is defined.
            key = (library, member, name) if local(binding) else name
            found.setdefault(key, (os.path.basename(library), member, name,
                                   base_section(section), size))
    names = demangled(sorted({entry[2] for entry in found.values()}))
    rows = sorted(found.values(), key=lambda e: (e[0], e[1], names[e[2]]))
    for library, member, name, section, size in rows:
        print("%-25s %-24s %-16s %6d  %s" % (library, member, section, size,
                                            names[name]))
    print("%d mutable objects with static storage in %d libraries" % (
        len(rows), len(libraries)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
