#!/usr/bin/env python3
"""Faults found by review, each through a real terminal (tmux): sources that
block or never end, help that would not fit in memory, Ctrl+C and Ctrl+Z
while the program works, clicks and their releases, long file names and a
collection past 2 GiB.  Every case must end as a user expects: a message
and the program going on, or the ending asked for, and the terminal given
back; no file the case does not write may change.

    python3 test_faults.py <build dir> <source dir> [case ...]

No case waits for a state that may come and go between two looks.  The
work that a key or a signal must cut is given far more to do than any wait
here lasts (a sparse file of a terabyte without a single recipe line, a
collection swollen to 125 GiB of holes once indexed), and the case acts
once it sees a state that lasts as long as that work: the WAIT tag of the
scan, the temporary file of the output run, a stopped process.

Exits 77 (skipped) when tmux is absent; cases that need a sparse file, bash
or a small address space say that they were left out.
"""

import fcntl
import os
import re
import shlex
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402
from test_signals import (WORKING, StuckPrinter, bytes_waiting,  # noqa: E402
                          holes_kept, small_collection, swell, temporaries)

TIMEOUT = 20.0
# How soon an ending must follow the key or signal that asks for it.
PROMPTLY = 5.0
DATA_FILES = ["CUISINOR.EGA", "CUISINOR.HRC", "CUISINOR.H1", "CUISINOR.H2",
              "CUISINOR.H3", "CUISINOR.H4", "CUISINOR.PRN"]
# The viewer's message for a file that holds no recipe.
NO_RECIPES = "***** No recipes in this file *****"


class Skipped(Exception):
    pass


# ---------------------------------------------------------------- helpers

def cuisinor(build, args, **options):
    options.setdefault("data", os.path.join(build, "data"))
    options.setdefault("timeout", TIMEOUT)
    return tmuxlib.Program(build, args, **options)


def sample(build):
    return os.path.join(build, "data", "sample.rcp")


def data_copy(build, directory, leave_out=()):
    """A data directory with copies of the program's own data files."""
    os.makedirs(directory, exist_ok=True)
    for name in DATA_FILES:
        if name not in leave_out:
            shutil.copy(os.path.join(build, "data", name), directory)
    return directory


def needs_holes(tmp):
    if not holes_kept(tmp):
        raise Skipped("%s keeps no holes" % tmp)


def terabyte_without_recipes(tmp):
    """A sparse file of 1 TiB with no recipe line: the scan would read it
    for minutes."""
    needs_holes(tmp)
    path = os.path.join(tmp, "terabyte.rcp")
    with open(path, "wb") as f:
        f.write(b"A collection without a single recipe line.\n")
        f.truncate(1 << 40)
    return path


def process_state(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rindex(")") + 2:].split()[0]


def bytes_read(pid):
    with open("/proc/%d/io" % pid) as f:
        for line in f:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    return 0


def promptly(p, status, began):
    p.ended(status, timeout=PROMPTLY)
    return time.monotonic() - began


class Shell:
    """An interactive bash in tmux, as a user has it: Ctrl+Z stops the
    program it runs and fg continues it."""

    def __init__(self, build, data):
        bash = shutil.which("bash")
        if not bash:
            raise Skipped("bash not found")
        self.build = build
        self.p = tmuxlib.Program(build, ["--norc", "--noprofile", "-i"],
                                 program=bash, timeout=TIMEOUT,
                                 env={"CSNRPATH": data})
        self.program = os.path.join(build, "cuisinor")

    def __enter__(self):
        self.p.wait("the prompt", re.compile(r"[#$] *$", re.M))
        return self

    def __exit__(self, *exc):
        self.p.close()
        return False

    def run(self, *args, cwd=None):
        """Starts cuisinor with args; returns its process id."""
        line = " ".join(shlex.quote(a) for a in [self.program] + list(args))
        if cwd:
            line = "cd %s && %s" % (shlex.quote(cwd), line)
        self.p.text(line)
        self.p.keys("Enter")
        return self.p.pid(program=self.program)

    def suspend(self, pid):
        """Ctrl+Z: the program stops at once and gives the terminal back."""
        self.p.keys("C-z")
        self.p.wait("the program stopped", lambda rows: process_state(pid) == "T")
        self.p.wait_text("Stopped")
        assert self.p.terminal_given_back(), self.p.terminal_state()

    def resume(self, pid):
        self.p.text("fg")
        self.p.keys("Enter")
        self.p.wait("the program going on",
                    lambda rows: process_state(pid) not in ("T", None))

    def status_after(self, pid):
        """The exit status of the program once it has ended."""
        self.p.wait("the program ended", lambda rows: process_state(pid) is None)
        self.p.text('echo "[status $?]"')
        self.p.keys("Enter")
        rows = self.p.wait("the status", re.compile(r"\[status \d+\]\s*$", re.M))
        assert self.p.terminal_given_back(), self.p.terminal_state()
        return int(re.findall(r"\[status (\d+)\]", "\n".join(rows))[-1])


# ---------------------------------------------------------------- the cases
# Each case gets the build directory and its own temporary directory and
# returns what it saw as a short text; a failed expectation raises.

def case_collection_of_another_kind(build, tmp):
    fifo = os.path.join(tmp, "fifo")
    os.mkfifo(fifo)
    seen = []
    for name in ("/dev/zero", fifo, "/dev/null"):
        with cuisinor(build, [name], cwd=tmp) as p:
            began = time.monotonic()
            p.wait_text("Error opening input file")
            seen.append("%s %.1f s" % (os.path.basename(name),
                                       promptly(p, 1, began)))
    return "exit 1, \"Error opening input file\" at once (%s)" % ", ".join(seen)


def case_load_dialog_of_another_kind_and_a_long_path(build, tmp):
    fifo = os.path.join(tmp, "fifo")
    os.mkfifo(fifo)
    folder = os.path.join(tmp, "a-folder-whose-name-is-rather-long")
    os.mkdir(folder)
    path = os.path.join(folder, "Sample Collection.rcp")
    shutil.copy(sample(build), path)
    assert len(path) > 43, path

    def field(rows):
        return rows[15][24:56]

    with cuisinor(build, [], cwd=tmp) as p:
        p.wait_text("Enter recipe file name")
        for name in ("/dev/tty", fifo):
            p.text(name)
            p.wait("the name typed", lambda rows, n=name:
                   field(rows).rstrip().endswith(n[-31:]))
            p.keys("Enter")
            rows = p.wait("the message", lambda rows: tmuxlib.box_text(rows))
            message = tmuxlib.box_text(rows)
            assert message == "Error opening input file!", (name, message)
            p.keys("Enter")
            p.wait("the dialog again", lambda rows:
                   tmuxlib.box_text(rows) is None and
                   field(rows).rstrip().endswith(name[-31:]))
            p.keys(*["BSpace"] * len(name))
            p.wait("the field emptied", lambda rows: field(rows).strip() == "")
        p.text(path)
        p.wait("the path's end in the field",
               lambda rows: field(rows) == path[-31:] + " ")
        p.keys("Enter")
        p.wait_row(0, r"^ lentil-soup\s")
        p.wait_viewer()
        p.quit()
    return ("/dev/tty and a FIFO: \"Error opening input file!\"; a path of %d "
            "characters loads" % len(path))


def case_signals_during_a_scan_without_recipes(build, tmp):
    path = terabyte_without_recipes(tmp)
    seen = []
    for what, status in (("SIGTERM", 128 + signal.SIGTERM), ("Ctrl+C", 130)):
        with cuisinor(build, [path], cwd=tmp) as p:
            # The scan runs under the WAIT tag, for minutes.
            p.wait_row(24, r"--- WAIT ---")
            began = time.monotonic()
            if what == "SIGTERM":
                p.signal(signal.SIGTERM)
            else:
                p.keys("C-c")
            seen.append("%s %d after %.2f s" % (what, status,
                                                 promptly(p, status, began)))
    return "the scan of 1 TiB without recipes ends: " + ", ".join(seen)


def case_ctrl_z_during_a_scan(build, tmp):
    path = terabyte_without_recipes(tmp)
    with Shell(build, os.path.join(build, "data")) as shell:
        pid = shell.run(path, cwd=tmp)
        shell.p.wait_row(24, r"--- WAIT ---")
        shell.suspend(pid)
        before = bytes_read(pid)
        shell.resume(pid)
        shell.p.wait_row(24, r"--- WAIT ---")
        # The scan goes on where it stopped.
        tmuxlib.wait_until("the scan reading on",
                           lambda: bytes_read(pid) > before + (256 << 20),
                           TIMEOUT)
        shell.p.keys("C-c")
        status = shell.status_after(pid)
    assert status == 130, status
    return "stopped at once, the terminal given back; after fg the scan " \
        "reads on; Ctrl+C then ends it with 130"


def file_output_case(build, tmp, suspend):
    needs_holes(tmp)
    collection = small_collection(tmp)
    name = "existing.txt"
    target = os.path.join(tmp, name)
    with open(target, "w") as f:
        f.write("This file was here before the output run.\n")
    before = tmuxlib.snapshot(tmp)

    def run(p):
        p.wait_viewer()
        p.start_output("___TEXT", "FILE", name,
                       before=lambda: swell(collection))
        # The run writes beside the file; its temporary file stays there
        # for the minutes the run would take.
        return p.wait("the output run", lambda rows:
                      WORKING.search(rows[24]) and temporaries(tmp, name))

    if not suspend:
        with cuisinor(build, [collection], cwd=tmp) as p:
            run(p)
            p.keys("C-c")
            took = promptly(p, 130, time.monotonic())
        outcome = "Ctrl+C ends it with 130 after %.2f s" % took
    else:
        with Shell(build, os.path.join(build, "data")) as shell:
            pid = shell.run(collection, cwd=tmp)
            run(shell.p)
            shell.suspend(pid)
            shell.resume(pid)
            # Drawn again, and recipes come one after another again.
            rows = shell.p.wait("the run drawn again",
                                lambda rows: WORKING.search(rows[24]))
            count = int(WORKING.search(rows[24]).group(1))
            shell.p.wait("the run going on", lambda rows:
                         WORKING.search(rows[24]) and
                         int(WORKING.search(rows[24]).group(1)) > count + 1)
            shell.p.keys("C-c")
            status = shell.status_after(pid)
        assert status == 130, status
        outcome = ("Ctrl+Z stops it at once, fg goes on (from recipe %d); "
                   "Ctrl+C then ends it with 130" % count)
    os.remove(collection)  # not read again: only the other files are compared
    after = tmuxlib.snapshot(tmp)
    assert after.get(target) == before[target], "the output file changed"
    left = temporaries(tmp, name)
    assert not left, "temporary files left: %s" % left
    changes = tmuxlib.changed_files(before, after, allowed=[collection])
    assert not changes, "files changed: %s" % changes
    return outcome + "; the old file kept, no temporary left"


def case_ctrl_c_during_file_output(build, tmp):
    return file_output_case(build, tmp, suspend=False)


def case_ctrl_z_during_file_output(build, tmp):
    return file_output_case(build, tmp, suspend=True)


def case_ctrl_c_while_the_print_command_does_not_read(build, tmp):
    collection = small_collection(tmp)
    reader = None
    try:
        with StuckPrinter(tmp) as printer, \
                cuisinor(build, [collection], cwd=tmp, env=printer.env) as p:
            p.wait_viewer()
            p.start_output("___TEXT", "PRINTER")
            sleeper = printer.wait_started()
            # The command's pipe, looked at from its other end: once it is
            # full the run waits for a reader that never reads.
            reader = os.open("/proc/%d/fd/0" % sleeper,
                             os.O_RDONLY | os.O_NONBLOCK)
            size = fcntl.fcntl(reader, getattr(fcntl, "F_GETPIPE_SZ", 1032))
            tmuxlib.wait_until("the pipe full", lambda:
                               bytes_waiting(reader) >= size - 4096, TIMEOUT)
            p.keys("C-c")
            took = promptly(p, 130, time.monotonic())
    finally:
        if reader is not None:
            os.close(reader)
    return "the pipe of %d bytes full; Ctrl+C ends with 130 after %.2f s" % (
        size, took)


def case_data_files_of_another_kind(build, tmp):
    data = data_copy(build, os.path.join(tmp, "data"))
    fifo = os.path.join(tmp, "fifo")
    os.mkfifo(fifo)
    seen = []
    for target in (fifo, "/dev/zero"):
        # Help: F7 does nothing, as for a missing file; the next key acts.
        os.remove(os.path.join(data, "CUISINOR.H1"))
        os.symlink(target, os.path.join(data, "CUISINOR.H1"))
        with cuisinor(build, [sample(build)], env={"CSNRPATH": data},
                      cwd=tmp) as p:
            p.wait_row(0, r"^ lentil-soup\s")
            p.keys("F7", "C-Right")
            p.wait_row(0, r"^ pancakes\s")
            p.wait_viewer()
            p.quit()
        # The printer description: the message of a missing file.
        os.remove(os.path.join(data, "CUISINOR.PRN"))
        os.symlink(target, os.path.join(data, "CUISINOR.PRN"))
        printed = os.path.join(tmp, "printed.txt")
        with cuisinor(build, [sample(build)], env={"CSNRPATH": data},
                      cwd=tmp) as p:
            p.wait_viewer()
            p.start_output("PRINTER", "FILE", "printed.txt")
            message = p.finish_output(box=True)
            assert message.startswith("Cannot open printer info file"), message
            p.dismiss_box(message)
            message = p.finish_output(printed)
            assert message is None, message
            p.leave_output_menu()
            p.quit()
        os.remove(printed)
        seen.append(os.path.basename(target))
    # A screen mask: the message of a missing mask, at once.
    os.remove(os.path.join(data, "CUISINOR.EGA"))
    os.symlink(fifo, os.path.join(data, "CUISINOR.EGA"))
    with cuisinor(build, [sample(build)], env={"CSNRPATH": data},
                  cwd=tmp) as p:
        began = time.monotonic()
        p.wait_text("Error opening screen mask")
        promptly(p, 1, began)
    return ("help (F7 does nothing), printer description (its message) and "
            "screen mask (exit 1) as a %s" % " and as ".join(seen))


def case_help_line_larger_than_memory(build, tmp):
    if tmuxlib.sanitized_build(build):
        raise Skipped("the address sanitizer needs more address space")
    needs_holes(tmp)
    data = data_copy(build, os.path.join(tmp, "data"))
    help_file = os.path.join(data, "CUISINOR.H1")
    with open(help_file, "wb") as f:
        f.write(b"FIRST LINE " + b"x" * 200)
        f.seek(3 << 29)  # 1.5 GiB of NUL bytes on the first line
        f.write(b"\nSECOND LINE\n")
    # Far less address space than the line needs.
    kib = 1 << 20
    prefix = ("/bin/sh", "-c", 'ulimit -v %d && exec "$@"' % kib, "sh")
    with cuisinor(build, [sample(build)], env={"CSNRPATH": data}, cwd=tmp,
                  prefix=prefix) as p:
        before = p.wait_viewer()
        p.keys("F7")
        p.wait("the help", lambda rows: rows[1] == "FIRST LINE " + "x" * 69 and
               rows[2] == "SECOND LINE", timeout=60)
        p.keys("Enter")
        p.wait("the screen restored", lambda rows: rows == before)
        p.quit()
    return "a first line of 1.5 GiB under a 1 GiB address space: both lines " \
        "shown; exits 0"


def case_release_after_the_menu_opened(build, tmp):
    printed = os.path.join(tmp, "printed.txt")
    env = {"CSNRPRINTER": "cat > %s" % shlex.quote(printed)}
    with cuisinor(build, [sample(build)], cwd=tmp, env=env) as p:
        p.wait_viewer()
        p.keys("F6")
        p.wait_row(8, r"Exit from menu")
        p.mouse_report(20, 7, 0, True)  # the press on "Output recipe"
        p.wait_row(3, r"Output Options")
        p.mouse_report(20, 7, 0, False)  # its release, after the menu opened
        p.keys("Enter")  # on the exit row, where the menu put its pointer
        p.wait("the viewer again", lambda rows: tmuxlib.viewer_ready(rows) and
               "Output Options" not in "\n".join(rows))
        p.quit()
    assert not os.path.exists(printed), "an output was started"
    return "Enter after the release leaves the Output Options menu"


def case_click_anywhere_ends_help_and_box(build, tmp):
    with cuisinor(build, [sample(build)], cwd=tmp) as p:
        before = p.wait_viewer()
        p.keys("F7")
        p.wait_row(1, r"CUISINOR - RECIPE VIEWER")
        p.click(40, 10)  # on the help text
        p.wait("the screen restored", lambda rows: rows == before)
        # The red box of a failed load, clicked on its text.
        p.keys("F6")
        p.wait_row(8, r"Exit from menu")
        p.keys("Up", "Up", "Enter")
        p.wait_text("Enter recipe file name")
        p.text("no-such-file")
        p.keys("Enter")
        p.wait("the message", lambda rows: tmuxlib.box_text(rows))
        p.click(40, 19)
        p.wait("the dialog again", lambda rows:
               tmuxlib.box_text(rows) is None and
               "no-such-file" in rows[15])
        # The Options menu stays drawn under the dialog: back in it once
        # the dialog has gone.
        p.keys("Escape")
        p.wait("the Options menu again", lambda rows:
               "Enter recipe file name" not in rows[14] and
               "Exit from menu" in rows[8])
        p.keys("Down", "Down", "Enter")
        p.wait_viewer()
        p.quit()
    return "a click on the help text and on the red box each go back"


def case_collection_past_two_gibibytes(build, tmp):
    needs_holes(tmp)
    path = os.path.join(tmp, "huge.rcp")
    with open(path, "wb") as f:
        f.seek((1 << 31) + 4096)
        f.write(b'\n.RH "Far away" far A "1 Jan 24"\n.RZ "Far" "away"\n')
    with cuisinor(build, [path], cwd=tmp) as p:
        rows = p.wait("the message", lambda rows: tmuxlib.box_text(rows),
                      timeout=60)
        message = tmuxlib.box_text(rows)
        assert "too large to index past 2 GiB" in message, message
        p.keys("Enter")
        rows = p.wait_viewer()
        assert tmuxlib.status_counters(rows) == (0, 0, 0, 0), rows[24]
        assert rows[1].strip() == NO_RECIPES, rows[1]
        p.quit()
    return 'box "%s"; the viewer then says it has no recipe' % message


def case_abort_gives_the_terminal_back(build, tmp):
    # No core file: the abort is asked for.
    prefix = ("/bin/sh", "-c", 'ulimit -c 0; exec "$@"', "sh")
    with cuisinor(build, [sample(build)], cwd=tmp, prefix=prefix) as p:
        p.wait_viewer()
        p.signal(signal.SIGABRT)
        p.ended(128 + signal.SIGABRT)
        p.wait_text("cuisinor: aborted")
    return "SIGABRT: status 134, the terminal given back, \"cuisinor: " \
        "aborted\""


CASES = [
    ("collection of another kind", case_collection_of_another_kind),
    ("load dialog: /dev/tty, a FIFO, a long path",
     case_load_dialog_of_another_kind_and_a_long_path),
    ("SIGTERM and Ctrl+C in a scan without recipes",
     case_signals_during_a_scan_without_recipes),
    ("Ctrl+Z in a scan", case_ctrl_z_during_a_scan),
    ("Ctrl+C in an output onto a file", case_ctrl_c_during_file_output),
    ("Ctrl+Z in an output onto a file", case_ctrl_z_during_file_output),
    ("Ctrl+C while the print command does not read",
     case_ctrl_c_while_the_print_command_does_not_read),
    ("help, printer file, mask of another kind",
     case_data_files_of_another_kind),
    ("help line larger than memory", case_help_line_larger_than_memory),
    ("release after the menu opened", case_release_after_the_menu_opened),
    ("click anywhere in help and box", case_click_anywhere_ends_help_and_box),
    ("collection past 2 GiB", case_collection_past_two_gibibytes),
    ("an abort", case_abort_gives_the_terminal_back),
]


def run_case(build, function):
    tmp = tempfile.mkdtemp(prefix="cuisinor-faults-")
    data_dir = os.path.join(build, "data")
    before_build = tmuxlib.snapshot(data_dir)
    try:
        outcome = function(build, tmp)
        changes = tmuxlib.changed_files(before_build, tmuxlib.snapshot(data_dir))
        assert not changes, "data files changed: %s" % changes
        return outcome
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
