#!/usr/bin/env python3
"""Following the collection file through a real terminal (tmux): F9 runs the
editor ($EDITOR, here a small script that records the line it was given and
edits the file there) and the viewer shows what it wrote; changes made by
another program while the viewer waits (an append, a rewrite with a recipe
inserted before the current one, a replacement by rename, a truncation, a
removal and the file's return) are picked up within two seconds, with the
current recipe kept at its line.  After every change the rows on screen are
compared with the file as it is, read here line by line.  At rest the viewer
wakes only for its look at the file, once a second, and the recipe list not
at all (counted in /proc).

    python3 test_follow.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent.
"""

import os
import shlex
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402
from recipefile import field  # noqa: E402

TIMEOUT = 10.0
# The promise: a change is seen within two seconds.
PICKED_UP = 2.0
MARK = "\u25ba"  # a selected recipe's mark in the list (CP437 0x10)


# ------------------------------------------------------------ the file

def recipe(name, rows, prefix="line"):
    """A recipe whose rows are the lines "<prefix> <name>.<row>", one
    display line each (fill mode off)."""
    lines = ['.RH "Recipe %s" %s ABC "01 Jan 24"' % (name, name), ".nf"]
    lines += ["%s %s.%d" % (prefix, name, i) for i in range(rows)]
    return "\n".join(lines) + "\n"


def write(path, recipes):
    with open(path, "w") as f:  # in place: the same inode
        f.write("".join(recipes))


def body_lines(path):
    """Per UNIX name, the lines the viewer shows for it, read from the
    file as it is now."""
    shown, name = {}, None
    with open(path) as f:
        for line in f.read().splitlines():
            if line.startswith(".RH"):
                name = unix_name(line)
                shown[name] = []
            elif name is not None and not line.startswith("."):
                shown[name].append(line)
    return shown


def unix_name(line):
    return field(line.encode(), 2).decode()


def header_line(path, name):
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if line.startswith(".RH") and unix_name(line) == name:
                return number
    raise AssertionError("no recipe %s" % name)


# ------------------------------------------------------------ the screen

def showing(path, name, first):
    """A predicate: the recipe `name` on screen from display line `first`,
    rows 1-23 exactly as the file now holds them."""
    def test(rows):
        lines = body_lines(path).get(name)
        if lines is None or rows[0][1:].split()[:1] != [name]:
            return False
        want = lines[first:first + 23]
        want += [""] * (23 - len(want))
        return [r.rstrip() for r in rows[1:24]] == want
    return test


def wait_showing(p, path, name, first, also=None, timeout=PICKED_UP):
    return p.wait("%s from line %d, as the file holds it" % (name, first),
                  lambda rows: showing(path, name, first)(rows) and
                  (also is None or also(rows)), timeout)


def counters_are(values):
    return lambda rows: tmuxlib.status_counters(rows) == values


def notice(text):
    return lambda rows: rows[24].startswith(text)


def picked_up(build):
    # The sanitizers slow everything down several times.
    return PICKED_UP * (4 if tmuxlib.sanitized_build(build) else 1)


def program(build, args, env=None):
    return tmuxlib.Program(build, args, data=os.path.join(build, "data"),
                           env=env, timeout=TIMEOUT)


# ------------------------------------------------------------ the tests

def test_editor(build, folder):
    path = os.path.join(folder, "edit.rcp")
    names = ["r%d" % i for i in range(6)]
    write(path, [recipe(n, 30) for n in names])
    log = os.path.join(folder, "editor-log")
    editor = os.path.join(folder, "editor.sh")
    with open(editor, "w") as f:
        # Records its arguments, rewrites the recipe's first row (the line
        # two below the one it was given) and adds a recipe at the end.
        f.write('printf "%%s\\n" "$@" > %s\n' % shlex.quote(log))
        f.write('line=${1#+}\n')
        f.write('sed -i "$((line + 2))s/.*/edited by the editor/" "$2"\n')
        f.write('printf \'%s\' >> "$2"\n' %
                recipe("added", 3).replace("\n", "\\n"))
    rh = header_line(path, "r3")
    with program(build, [path], env={"EDITOR": "sh " + editor}) as p:
        wait_showing(p, path, "r0", 0, counters_are((1, 6, 1, 6)), TIMEOUT)
        # r1 deselected (the viewer moves on to r2), then on to r3.
        p.keys("C-Right")
        wait_showing(p, path, "r1", 0, timeout=TIMEOUT)
        p.keys("DC")
        wait_showing(p, path, "r2", 0, counters_are((2, 5, 3, 6)), TIMEOUT)
        p.keys("C-Right")
        wait_showing(p, path, "r3", 0, timeout=TIMEOUT)
        for _ in range(4):
            p.keys("F3")
        wait_showing(p, path, "r3", 4, timeout=TIMEOUT)
        p.keys("F9")
        # The edited text at the same line; the new recipe counted and
        # selected, r1 still deselected.
        p.wait_text("File changed, re-read", TIMEOUT)
        wait_showing(p, path, "r3", 4, counters_are((3, 6, 4, 7)), TIMEOUT)
        with open(log) as f:
            assert f.read().split("\n")[:2] == ["+%d" % rh, path], open(log).read()
        p.keys("Home")
        wait_showing(p, path, "r0", 0, timeout=TIMEOUT)
        p.keys("C-Left", "C-Left")  # nothing before r0
        p.keys("F3", "F2")
        p.keys("Enter")
        rows = p.wait("the recipe list", lambda rows: "Recipes:" in rows[0])
        marks = {r[1:].split()[0]: r[0] for r in rows[2:22] if r[1:].strip()}
        assert marks.get("r1") == " ", marks
        assert marks.get("added") == MARK and marks.get("r3") == MARK, marks
        p.keys("F8")
        wait_showing(p, path, "r0", 0, timeout=TIMEOUT)
        # The edited recipe really is the file's.
        assert body_lines(path)["r3"][0] == "edited by the editor"
        p.quit()


def test_changes_while_waiting(build, folder):
    path = os.path.join(folder, "follow.rcp")
    names = ["r%d" % i for i in range(8)]
    recipes = [recipe(n, 40) for n in names]
    write(path, recipes)
    limit = picked_up(build)
    with program(build, [path]) as p:
        wait_showing(p, path, "r0", 0, counters_are((1, 8, 1, 8)), TIMEOUT)
        for _ in range(5):
            p.keys("C-Right")
        wait_showing(p, path, "r5", 0, timeout=TIMEOUT)
        for _ in range(10):
            p.keys("F3")
        wait_showing(p, path, "r5", 10, counters_are((6, 8, 6, 8)), TIMEOUT)

        # An append: one recipe more, nothing else moves.
        with open(path, "a") as f:
            f.write(recipe("appended", 5))
        wait_showing(p, path, "r5", 10, lambda rows: counters_are(
            (6, 9, 6, 9))(rows) and notice(" File changed, re-read")(rows),
            limit)

        # Rewritten in place, with a recipe inserted before the current one
        # and the current recipe's text changed: every offset after the
        # insertion moved.
        recipes = ([recipe("inserted", 7)] + recipes[:5] +
                   [recipe("r5", 40, "new")] + recipes[6:] +
                   [recipe("appended", 5)])
        write(path, recipes)
        wait_showing(p, path, "r5", 10, counters_are((7, 10, 7, 10)), limit)
        p.keys("F3")  # the notice goes, and the next line is the new text
        wait_showing(p, path, "r5", 11, lambda rows: not notice(
            " File changed")(rows), TIMEOUT)

        # Replaced by a rename: another file under the name.
        recipes[6] = recipe("r5", 40, "renamed")
        other = path + ".new"
        write(other, recipes)
        os.rename(other, path)
        wait_showing(p, path, "r5", 11, counters_are((7, 10, 7, 10)), limit)

        # Truncated before the current recipe: the last one left is shown.
        with open(path, "rb") as f:
            data = f.read()
        os.truncate(path, data.index(b".RH \"Recipe r5\""))
        wait_showing(p, path, "r4", 0, counters_are((6, 6, 6, 6)), limit)

        # Removed: what is shown stays, and the viewer says so once.
        os.remove(path)
        rows = p.wait("the notice of the removal",
                      notice(" File gone: view kept"), limit)
        assert showing_rows(rows, "r4", "line", 0), rows[:3]
        p.keys("F3")
        p.wait("the next line, from the file still open",
               lambda rows: rows[1].rstrip() == "line r4.1" and
               not notice(" File gone")(rows), TIMEOUT)

        # Back: read again, the current recipe kept at its line.
        write(path, recipes)
        wait_showing(p, path, "r4", 1, lambda rows: counters_are(
            (6, 10, 6, 10))(rows) and notice(" File changed, re-read")(rows),
            limit)
        p.quit()


def wake_ups(pid):
    """How often the process has gone to sleep waiting so far: the
    voluntary context switches of all its threads (/proc)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            total += sum(int(line.split()[1]) for line in f
                         if line.startswith("voluntary_ctxt_switches:"))
    return total


def wakes_while_idle(pid, seconds):
    before = wake_ups(pid)
    time.sleep(seconds)
    return wake_ups(pid) - before


def test_wakes_at_rest(build, folder):
    """The idle viewer wakes for its look at the file, once a second, and
    for nothing else; the idle recipe list, which does not follow the file,
    does not wake at all."""
    path = os.path.join(folder, "rest.rcp")
    write(path, [recipe("r%d" % i, 30) for i in range(3)])
    with program(build, [path]) as p:
        wait_showing(p, path, "r0", 0, counters_are((1, 3, 1, 3)), TIMEOUT)
        pid = p.t.program_pid()
        # Three looks in three seconds, and some room: a poll of the
        # keyboard every 50 ms would wake it sixty times.
        wakes = wakes_while_idle(pid, 3.0)
        assert wakes <= 6, "the idle viewer woke %d times in 3 s" % wakes
        p.keys("Enter")
        p.wait("the recipe list", lambda rows: "Recipes:" in rows[0])
        time.sleep(0.2)  # drawn
        wakes = wakes_while_idle(pid, 2.0)
        assert wakes <= 1, "the idle list woke %d times in 2 s" % wakes
        p.keys("F8")
        wait_showing(p, path, "r0", 0, timeout=TIMEOUT)
        p.quit()


def showing_rows(rows, name, prefix, first):
    return (rows[0][1:].split()[:1] == [name] and
            rows[1].rstrip() == "%s %s.%d" % (prefix, name, first))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build = sys.argv[1]
    tmuxlib.skip_unless_tmux()
    failed = 0
    for test in (test_editor, test_changes_while_waiting, test_wakes_at_rest):
        folder = tempfile.mkdtemp(prefix="cuisinor-e2e-follow-")
        try:
            test(build, folder)
            print("ok   %s" % test.__name__)
        except Exception:
            failed += 1
            print("FAIL %s" % test.__name__)
            traceback.print_exc()
        finally:
            for name in os.listdir(folder):
                os.remove(os.path.join(folder, name))
            os.rmdir(folder)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
