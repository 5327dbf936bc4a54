#!/usr/bin/env python3
"""Faults found by trying every screen as a new user would, each through a
real terminal (tmux): marks left on rows without a recipe, headers that run
past their columns or leave cells behind, terminals without an alternate
screen, the monochrome renditions, the pointer in a larger window, the
help of the load dialog, a Latin-1 collection, signals that end the
program, and keys pressed during a long scan.

    python3 test_review.py <build dir> <source dir> [case ...]

No case waits for a state that may come and go between two looks: each
waits for the screen that its last key leaves, which stays until the next.

Exits 77 (skipped) when tmux is absent.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402
from recipefile import generated_recipe  # noqa: E402

TIMEOUT = 20.0
MARK = "\u25ba"  # a selected recipe or a marked keyword in column 0


class Skipped(Exception):
    pass


def cuisinor(build, args, **options):
    options.setdefault("data", os.path.join(build, "data"))
    options.setdefault("timeout", TIMEOUT)
    return tmuxlib.Program(build, args, **options)


def sample(build):
    return os.path.join(build, "data", "sample.rcp")


def sample_lines(build):
    with open(sample(build), "rb") as f:
        return f.readlines()


def first_recipes(build, count):
    """The lines of the first count recipes of the sample collection."""
    lines, seen = [], 0
    for line in sample_lines(build):
        if line.startswith(b".RH"):
            seen += 1
            if seen > count:
                break
        lines.append(line)
    return lines


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.writelines(lines)
    return path


def marks(rows, first=2, last=21):
    """Column 0 of the list rows."""
    return [row[:1] for row in rows[first:last + 1]]


# ---------------------------------------------------------------- the cases
# Each case gets the build directory and its own temporary directory and
# returns what it saw as a short text; a failed expectation raises.

def case_list_after_the_file_shrinks(build, tmp):
    path = os.path.join(tmp, "c.rcp")
    shutil.copy(sample(build), path)
    with cuisinor(build, ["-K", path], cwd=tmp) as p:
        p.wait_viewer()
        p.keys("End")
        p.wait_row(0, r"^ honey-cake\s")
        p.keys("Enter")
        p.wait_row(0, r"Recipes:\s+12-31")
        # The first two recipes, put in the file's place.
        write_lines(path + ".new", first_recipes(build, 2))
        os.rename(path + ".new", path)
        p.keys("PgUp")
        rows = p.wait("the list read again",
                      lambda rows: re.search(r"Recipes:\s+1-2\s*$", rows[0])
                      and "re-read" in rows[24])
        assert marks(rows) == [MARK, MARK] + [""] * 18, marks(rows)
        assert all(row == "" for row in rows[4:22]), rows[4:22]
        counters = tmuxlib.status_counters(rows)
        assert counters == (0, 2, 0, 2), rows[24]
        p.keys("F8")
        p.wait_viewer()
        p.quit()
    return "rows 4-21 empty, marks included; counters 0, 2, 0, 2"


def case_list_after_the_keyword_picker(build, tmp):
    path = write_lines(os.path.join(tmp, "five.rcp"), first_recipes(build, 5))
    with cuisinor(build, ["-K", path], cwd=tmp) as p:
        p.wait_viewer()
        p.keys("Enter")
        p.wait_row(0, r"Recipes:\s+1-5")
        p.keys("F6")
        p.wait_row(8, r"Exit from menu")
        p.keys("Up", "Up", "Up", "Enter")
        p.wait_row(0, r"Keywords:\s+1-11")
        p.keys("Home", *["Down"] * 9)
        p.keys("Enter")
        p.wait("summer marked", lambda rows: rows[10] == MARK + "summer (1)")
        p.keys("End", "Enter")
        # Back in the list: only bread-salad, the third recipe, is marked.
        rows = p.wait("the list again", lambda rows:
                      re.search(r"Recipes:\s+1-5", rows[0]) and
                      marks(rows, 2, 6) == [" ", " ", MARK, " ", " "])
        assert rows[4].startswith(MARK + "bread-salad"), rows[4]
        assert all(row == "" for row in rows[7:22]), rows[7:22]
        p.keys("F8")
        p.wait_viewer()
        p.quit()
    return "bread-salad marked, rows 7-21 empty (row 10 had the picker's mark)"


def case_headers_past_9999_recipes(build, tmp):
    path = os.path.join(tmp, "big.rcp")
    with open(path, "w") as f:
        for i in range(13150):
            f.write(generated_recipe(i, body_lines=1))
    with cuisinor(build, ["-K", path], cwd=tmp) as p:
        p.wait_viewer()
        p.keys("End")
        rows = p.wait_row(0, r"^ recipe-13149\s")
        header = rows[0]
        p.keys("Enter")
        # Five digits each, over the blanks of the label, up to column 79.
        rows = p.wait_row(0, r" Recipes:13131-13150$")
        assert len(rows[0]) == 80, repr(rows[0])
        p.keys("F8")
        rows = p.wait("the viewer's header again", lambda rows:
                      tmuxlib.viewer_ready(rows) and "File:" not in rows[0])
        # Nothing of the list's header is left beside the recipe's.
        assert rows[0] == header and len(rows[0]) <= 79, repr(rows[0])
        assert tmuxlib.counter_texts(rows) == ("13k",) * 4, rows[24]
        p.quit()
    return "list header in columns 60-79; the viewer's row 0 its header alone"


def case_terminals_without_an_alternate_screen(build, tmp):
    seen = []
    for term, ending in (("vt100", "F8"), ("vt220", "C-c"), ("ansi", "F8"),
                         ("vt100", "SIGUSR1")):
        with cuisinor(build, [sample(build)], cwd=tmp, term=term) as p:
            p.wait_viewer()
            p.wait_row(1, r"^Red Lentil Soup")
            if ending == "SIGUSR1":
                # Given back from the signal's handler.
                p.signal(signal.SIGUSR1)
                status = 128 + signal.SIGUSR1
            else:
                p.keys(ending)
                status = 0 if ending == "F8" else 130
            p.ended(status)
            # The wrapper's mark, written where the program left the cursor
            # (the bottom left), went up a row with each of its line feeds;
            # the shell names a signal above it.
            rows = p.wait("the mark", lambda rows: tmuxlib.EXIT_MARK in rows[23])
            left = [r for r, row in enumerate(rows[:23])
                    if row.strip() and "signal" not in row]
            assert not left, "rows %s kept: %r" % (left, rows[left[0]])
            seen.append("%s (%s)" % (term, ending))
    return "screen cleared, cursor at the bottom left: " + ", ".join(seen)


def case_monochrome_renditions(build, tmp):
    def rendition(p, col, row):
        return tmuxlib.cell_rendition(p.capture(escapes=True), col, row)

    def reversed_(p, col, row):
        fg, bg, attrs = rendition(p, col, row)
        # No colours: the terminal's default, or grey on black.
        assert fg in (None, "37", "39") and bg in (None, "40", "49"), \
            (col, row, fg, bg)
        return "7" in attrs

    with cuisinor(build, ["-H", "-K", sample(build)], cwd=tmp) as p:
        p.wait_viewer()
        # Row 0 is 0x70: reversed.
        assert reversed_(p, 5, 0), rendition(p, 5, 0)
        p.keys("F6")
        rows = p.wait_row(8, r"Exit from menu")
        # The menu (0x1B, bright cyan on blue) is bright, not reversed.
        col = rows[8].index("Exit")
        assert not reversed_(p, col, 8), rendition(p, col, 8)
        assert "1" in rendition(p, col, 8)[2], rendition(p, col, 8)
        p.keys("Up", "Up", "Enter")
        rows = p.wait_text("Enter recipe file name")
        # The entry field is 0x70: reversed.
        assert reversed_(p, 30, 15), rendition(p, 30, 15)
        p.text("no-such-file")
        p.keys("Enter")
        rows = p.wait("the red box", lambda rows: tmuxlib.box_text(rows))
        # The alert box (0x4F, bright white on red) is bright, not reversed.
        line = next(r for r, text in enumerate(rows)
                    if "Error opening input file" in text)
        col = rows[line].index("Error")
        assert not reversed_(p, col, line), rendition(p, col, line)
        assert "1" in rendition(p, col, line)[2], rendition(p, col, line)
        p.keys("Enter")
        p.wait("the dialog again", lambda rows: tmuxlib.box_text(rows) is None
               and "no-such-file" in rows[15])
        p.keys("Escape")
        p.wait("the Options menu again", lambda rows:
               "Enter recipe file name" not in rows[14] and
               "Exit from menu" in rows[8])
        p.keys("Down", "Down", "Enter")
        p.wait_viewer()
        p.quit()
    return "0x70 and the entry field reversed; the menu and the red box bright"


def case_mouse_beyond_the_page(build, tmp):
    pointer = "\u263c"  # the viewer's pointer, character 0x0F
    # The page is as tall as the window, 80 columns wide: the cells right
    # of column 79 are beyond it.
    with cuisinor(build, [sample(build)], cwd=tmp, width=120,
                  height=40) as p:
        rows = p.wait_viewer()
        status = len(rows) - 1
        assert rows[status][40] == pointer, rows[status]
        # Motion beyond the page: the pointer goes to the nearest cell of
        # its limits, the end of the button bar.
        p.mouse_report(100, 30, 35)
        p.wait("the pointer at column 57", lambda rows:
               rows[status][57] == pointer and rows[status][40] != pointer)
        # A press moves the pointer only where it counts by the click rule:
        # one left of the bar, then one beyond the page on the status row,
        # which brings the pointer over the bar's end without pressing Ext.
        # The key after them still reaches the viewer.
        p.click(10, 35)
        p.wait("the pointer at column 23",
               lambda rows: rows[status][23] == pointer)
        p.click(110, status)
        p.keys("C-Right")
        p.wait("the next recipe", lambda rows:
               tmuxlib.status_counters(rows) == (2, 31, 2, 31) and
               rows[status][57] == pointer)
        # In the list a press on a row counts in any column: the fourth
        # recipe (row 5) is deselected by a click far to the right.
        p.keys("Enter")
        p.wait_row(0, r"Recipes:\s+1-31")
        p.click(110, 5)
        p.wait("the fourth recipe deselected", lambda rows:
               rows[5][:1] == " " and rows[4][:1] == MARK and
               tmuxlib.status_counters(rows) == (0, 30, 0, 31))
        p.keys("F8")
        p.wait_viewer()
        p.quit()
    return "motion and presses beyond the page move the pointer, clamped"


def case_help_of_the_file_name_field(build, tmp):
    with cuisinor(build, [sample(build)], cwd=tmp) as p:
        p.wait_viewer()
        p.keys("F6")
        p.wait_row(8, r"Exit from menu")
        p.keys("Up", "Up", "Enter")
        p.wait_text("Enter recipe file name")
        p.keys("F7")
        rows = p.wait_row(1, r"TEXT ENTRY FIELD")
        said = " ".join(row.strip() for row in rows[2:5])
        assert "a file name up to 4095 bytes, which scroll through the " \
            "field" in said, said
        assert "Home  End" in "\n".join(rows), rows
        p.keys("Escape")
        p.wait("the dialog again", lambda rows:
               "Enter recipe file name" in rows[14] and
               "TEXT ENTRY FIELD" not in rows[1])
        p.keys("Escape")
        p.wait("the Options menu again", lambda rows:
               "Enter recipe file name" not in rows[14] and
               "Exit from menu" in rows[8])
        p.keys("Down", "Down", "Enter")
        p.wait_viewer()
        p.quit()
    return "F7 in the load dialog: file names of up to 4095 bytes that scroll"


HOSTILE_COLLECTION = (
    b'.RH "s" x D "d"\n.RZ "T\x1b]0;owned\x07" "s"\n.SK 1\n'
    b'body \x1b[?1049h\n'
    b'.RH "s" y D "d"\n.RZ "U\x9b1m\x9d8;;http://x\x07" '
    b'"\x1b]52;c;eA==\x07\x1bPq\x1b\\ \x1bc"\n')


def case_command_line_output_on_the_terminal(build, tmp):
    path = os.path.join(tmp, "e.rcp")
    with open(path, "wb") as f:
        f.write(HOSTILE_COLLECTION)
    seen = []
    for args, shown in ((["--output=text", "--unix"], "T\u2190]0;owned"),
                        (["--output=index"], "T^[]0;owned^G"),
                        (["--output=troff"], "body ^[[?1049h")):
        with cuisinor(build, args + [path], cwd=tmp) as p:
            assert p.exit_status() == 0
            rows = p.wait_text(shown)
            state = p.terminal_state()
            title = p.display("#{pane_title}")
            assert state["alternate_on"] == "0", state
            assert "owned" not in title, title
            # Nothing reset the terminal: the output's first line is there.
            assert "CUISINOR v2.33" in "\n".join(rows), rows
            seen.append(args[0][9:])
    # To a pipe or a file the bytes stay as they are.
    with open(os.path.join(tmp, "out.txt"), "wb") as out:
        subprocess.run([os.path.join(build, "cuisinor"), "--output=index",
                        path], stdout=out, check=True)
    with open(os.path.join(tmp, "out.txt"), "rb") as f:
        written = f.read()
    assert b"T\x1b]0;owned\x07" in written and b"\x9b1m" in written, written
    return "%s on the terminal neutralised; to a file as they are" % \
        ", ".join(seen)


# Runs the command given, then writes how it ended and whether the terminal
# settings (stty) are as they were before it, and ends as a shell would.
SIGNAL_WRAPPER = r"""
import os, resource, subprocess, sys
report = sys.argv[1]
# Cores only where they land in the folder of the case, not in a system
# service that collects them.
try:
    with open("/proc/sys/kernel/core_pattern") as f:
        local = not f.read().startswith("|")
except OSError:
    local = False
try:
    limit = resource.RLIM_INFINITY if local else 0
    resource.setrlimit(resource.RLIMIT_CORE,
                       (limit, resource.getrlimit(resource.RLIMIT_CORE)[1]))
    cores = local
except (ValueError, OSError):
    cores = False
def stty():
    return subprocess.run(["stty", "-g"], stdout=subprocess.PIPE).stdout
before = stty()
child = subprocess.Popen(sys.argv[2:])
status = os.waitpid(child.pid, 0)[1]
after = stty()
signalled = os.WIFSIGNALED(status)
with open(report + ".new", "w") as f:
    f.write("%d %d %d %d %d" % (
        signalled, os.WTERMSIG(status) if signalled else -1,
        os.WCOREDUMP(status), cores, before == after))
os.rename(report + ".new", report)
sys.exit(128 + os.WTERMSIG(status) if signalled else os.WEXITSTATUS(status))
"""

CRASH_SIGNALS = {signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL,
                 signal.SIGXCPU, signal.SIGABRT}


def case_signals_that_end_the_viewer(build, tmp):
    report = os.path.join(tmp, "report")
    prefix = (sys.executable, "-c", SIGNAL_WRAPPER, report)
    signals = [signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL,
               signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE,
               signal.SIGXCPU, signal.SIGVTALRM, signal.SIGPROF,
               signal.SIGRTMIN + 3]
    cores = []
    for sig in signals:
        if os.path.exists(report):
            os.remove(report)
        with cuisinor(build, [sample(build)], cwd=tmp, prefix=prefix) as p:
            p.wait_viewer()
            p.signal(sig)
            p.ended(128 + sig)
            tmuxlib.wait_until("the report", lambda: os.path.exists(report))
            with open(report) as f:
                signalled, ended_by, core, dumps, same = map(
                    int, f.read().split())
            name = signal.Signals(sig).name if sig in set(signal.Signals) \
                else "SIGRTMIN+3"
            # Ended by the signal itself, the terminal settings as before.
            assert signalled and ended_by == sig, (name, ended_by)
            assert same, "%s: stty settings changed" % name
            # AddressSanitizer turns core dumps off in the programs it
            # builds.
            if sig in CRASH_SIGNALS and dumps and \
                    not tmuxlib.sanitized_build(build):
                assert core, "%s: no core" % name
                cores.append(name)
        for entry in os.listdir(tmp):
            if entry.startswith("core"):
                os.remove(os.path.join(tmp, entry))
    return "%d signals: terminal back, ended by the signal; cores for %s" % (
        len(signals), ", ".join(cores) or "none (no core limit)")


def case_a_latin1_collection(build, tmp):
    path = os.path.join(tmp, "pate.rcp")
    with open(path, "wb") as f:
        f.write(b'.RH "Maison" pate D "1 Jan 25"\n'
                b'.RZ "P\xe2t\xe9 en cro\xfbte" "maison"\n.SK 1\n'
                b'M\xe9langer la cr\xe8me.\n')
    notice = " Read as code page 437"
    with cuisinor(build, [path], cwd=tmp) as p:
        # Read as code page 437, said once on the status row.
        rows = p.wait("the notice", lambda rows: rows[24].startswith(notice))
        assert rows[1].startswith("P\u0393t\u0398 en cro\u221ate"), rows[1]
        p.keys("F4")  # any command takes the notice down
        p.wait("the notice gone", lambda rows: rows[24].startswith(
            "   Free memory") and tmuxlib.viewer_ready(rows))
        p.quit()
    with cuisinor(build, ["--encoding=latin1", path], cwd=tmp) as p:
        rows = p.wait_viewer()
        assert rows[1].startswith("P\u00e2t\u00e9 en cro\u00fbte"), rows[1]
        assert "M\u00e9langer la cr\u00e8me." in "\n".join(rows), rows
        assert not rows[24].startswith(notice), rows[24]
        p.quit()
    return "told once as code page 437; --encoding=latin1 shows P\u00e2t\u00e9"


def holes_kept(tmp):
    probe = os.path.join(tmp, "probe")
    with open(probe, "wb") as f:
        f.truncate(1 << 30)
    kept = os.stat(probe).st_blocks * 512 < 1 << 20
    os.remove(probe)
    return kept


def case_keys_during_a_long_scan(build, tmp):
    if not holes_kept(tmp):
        raise Skipped("%s keeps no holes" % tmp)
    # A terabyte of holes after the sample: the scan takes minutes.
    huge = os.path.join(tmp, "huge.rcp")
    with open(huge, "wb") as f:
        f.write(b"".join(sample_lines(build)))
        f.truncate(1 << 40)
    took = []
    for key in ("F8", "C-x"):
        with cuisinor(build, ["-K", huge], cwd=tmp) as p:
            p.wait_row(24, r"--- WAIT ---")
            began = time.monotonic()
            p.keys(key)
            p.ended(0, timeout=5)
            took.append("%s %.2f s" % (key, time.monotonic() - began))
    # Other keys wait for the scan (of 1 GiB here) and act after it.
    path = os.path.join(tmp, "large.rcp")
    with open(path, "wb") as f:
        f.write(b"".join(sample_lines(build)))
        f.truncate(1 << 30)
    with cuisinor(build, ["-K", path], cwd=tmp, timeout=120) as p:
        p.wait_row(24, r"--- WAIT ---")
        p.keys("End")
        p.wait_row(0, r"^ honey-cake\s")
        p.wait_viewer()
        p.quit()
    return "the exit keys end the scan of 1 TiB at once (%s); End waits " \
        "for the scan" % ", ".join(took)


CASES = [
    ("the list after the file shrinks", case_list_after_the_file_shrinks),
    ("the list after the keyword picker", case_list_after_the_keyword_picker),
    ("headers past 9,999 recipes", case_headers_past_9999_recipes),
    ("terminals without an alternate screen",
     case_terminals_without_an_alternate_screen),
    ("monochrome renditions", case_monochrome_renditions),
    ("the mouse beyond the page", case_mouse_beyond_the_page),
    ("help of the file-name field", case_help_of_the_file_name_field),
    ("command-line output on the terminal",
     case_command_line_output_on_the_terminal),
    ("signals that end the viewer", case_signals_that_end_the_viewer),
    ("a Latin-1 collection", case_a_latin1_collection),
    ("keys during a long scan", case_keys_during_a_long_scan),
]


def run_case(build, function):
    tmp = tempfile.mkdtemp(prefix="cuisinor-review-")
    try:
        return function(build, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    tmuxlib.skip_unless_tmux()
    wanted = sys.argv[3:]
    failures = 0
    for name, function in CASES:
        if wanted and not any(w in function.__name__ for w in wanted):
            continue
        started = time.monotonic()
        try:
            outcome = run_case(build, function)
            mark = "ok"
        except Skipped as e:
            outcome = "left out: %s" % e
            mark = "skip"
        except AssertionError as e:
            outcome = str(e)
            mark = "FAIL"
            failures += 1
        print("%-5s %-46s %5.1fs  %s" % (mark, name, time.monotonic() - started,
                                          outcome.split("\n")[0]), flush=True)
        if mark == "FAIL":
            print(outcome)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
