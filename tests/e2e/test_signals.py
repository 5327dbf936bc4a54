#!/usr/bin/env python3
"""SIGTERM, SIGHUP, SIGINT and SIGUSR1 while the program works.  Each signal
must end the program with status 128 + its number (SIGUSR1 by the signal
itself, after its handler) and the terminal given back, and leave the files
as they were.  Each signal comes during four kinds of work:

- an output run into a file that exists already: the file is kept as it
  was, and no temporary file is left beside it;
- an output run into a print command (CSNRPRINTER) that never reads;
- an output run into a FIFO whose reader never reads: the FIFO is left a
  FIFO and nothing beside it;
- a Full text search.

The signal must come while the work goes on, and no case may depend on
catching that moment between two looks.  A run into a pipe that nobody
reads cannot end, so the test signals once it knows the run has begun: the
print command has written its marker file, or bytes wait in the FIFO.  A run
into a regular file and a search never wait, so they are given far more work
than any test waits for: once the program has indexed the collection (a few
thousand small recipes) and the dialog that starts the work is open, the
file is rewritten in place into SWOLLEN recipes, each a header line, a line
that asks for BLANK_ROWS blank rows, and then SWELL_MIB MiB of zeros left as
holes: 2 GiB, as far as the program's offsets reach, almost none of it on
disk.  The program sees the change and indexes the file again before the
work; then an output run lays out and writes every recipe with its blank
rows and a search reads all the zeros, which takes it far longer than the
test waits (seconds, where the test signals within a tenth of one), and
it looks at the signals at every recipe of an output run and every tenth of
a search or a scan; the test signals as soon as it sees the work begun (the
running count beside the WAIT tag, and for the output its temporary file),
far from its end.

    python3 test_signals.py <build dir> <source dir>

Exits 77 (skipped) when tmux is absent, or when the temporary folder cannot
hold a sparse file (the pipe cases have then run, the others not).
"""

import fcntl
import os
import re
import shlex
import shutil
import signal
import stat
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402
from recipefile import generated_recipe  # noqa: E402

SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGUSR1]
TIMEOUT = 30.0
RECIPES = 4000
SWOLLEN = 64
SWELL_MIB = 32
BLANK_ROWS = 2000000
# The status row while the program works: a running count and the tag.
WORKING = re.compile(r"(\d+)\s*%s --- WAIT ---" % tmuxlib.BAR)


# ---------------------------------------------------------------- files

def small_collection(folder):
    """RECIPES generated recipes (about 2 MB): their TEXT output is several
    megabytes, far more than the program's output buffer and a pipe hold."""
    path = os.path.join(folder, "collection.rcp")
    with open(path, "w") as f:
        for i in range(RECIPES):
            f.write(generated_recipe(i, body_lines=3))
    return path


def swell(path):
    """Rewrites the collection in place (the program keeps it open) into
    SWOLLEN recipes of a header line, BLANK_ROWS blank rows and SWELL_MIB
    MiB of zeros each, left as holes; the last one starts below 2 GiB."""
    size = SWELL_MIB << 20
    with open(path, "r+b") as f:
        f.truncate(0)
        for k in range(SWOLLEN):
            header = b'.RH "Swollen %d" swollen-%d A "1 Jan 24"\n' % (k, k)
            header += b".PD %d\n" % BLANK_ROWS
            # A line feed in front puts the header at the start of a line.
            if k:
                os.pwrite(f.fileno(), b"\n" + header, k * size - 1)
            else:
                os.pwrite(f.fileno(), header, 0)
        f.truncate(SWOLLEN * size)
    on_disk = os.stat(path).st_blocks * 512
    assert on_disk < 256 << 20, "the sparse file takes %d bytes" % on_disk


def holes_kept(folder):
    """Whether the folder's file system keeps a file's holes off the disk
    (tried on a file of 1 GiB)."""
    probe = os.path.join(folder, "probe")
    try:
        with open(probe, "wb") as f:
            f.truncate(1 << 30)
        return os.stat(probe).st_blocks * 512 < 1 << 20
    finally:
        os.remove(probe)


def temporaries(directory, name):
    return [n for n in os.listdir(directory)
            if n != name and n.startswith("." + name)]


def bytes_waiting(fd):
    """How many bytes wait in the pipe to be read."""
    count = fcntl.ioctl(fd, termios.FIONREAD, struct.pack("i", 0))
    return struct.unpack("i", count)[0]


class StuckPrinter:
    """A print command that never reads what it is given, so that a run to
    the printer started with it cannot end.  It writes its process number
    to a marker file once it runs; leaving the block ends it."""

    def __init__(self, folder):
        self.marker = os.path.join(folder, "printing")
        command = "echo $$ > {0}.new && mv {0}.new {0} && exec sleep 600"
        self.env = {"CSNRPRINTER": command.format(shlex.quote(self.marker))}
        self.pid = None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        if self.pid:
            end_sleeper(self.pid)
        return False

    def wait_started(self):
        """Waits for the command to run; its process number."""
        tmuxlib.wait_until("the print command's marker",
                           lambda: os.path.exists(self.marker), TIMEOUT)
        with open(self.marker) as f:
            self.pid = int(f.read())
        return self.pid


def end_sleeper(pid):
    """Ends the print command left behind (it sleeps), if it still runs."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            if b"sleep" not in f.read():
                return
        os.kill(pid, signal.SIGKILL)
    except (OSError, ProcessLookupError):
        pass


# ---------------------------------------------------------------- the cases
# Each case gets its own folder and returns what it saw as a short text.

def cuisinor(build, args, **options):
    return tmuxlib.Program(build, args, data=os.path.join(build, "data"),
                           timeout=TIMEOUT, **options)


def during_file_output(build, folder, sig):
    collection = small_collection(folder)
    name = "existing.txt"
    target = os.path.join(folder, name)
    with open(target, "w") as f:
        f.write("This file was here before the output run.\n")
    before = tmuxlib.snapshot(folder)
    with cuisinor(build, [collection], cwd=folder) as p:
        p.wait_viewer()
        p.start_output("___TEXT", "FILE", name,
                       before=lambda: swell(collection))
        # The run writes beside the file: its temporary file is there until
        # the run ends.
        rows = p.wait("the output run", lambda rows:
                      WORKING.search(rows[24]) and temporaries(folder, name))
        p.signal(sig)
        p.ended(128 + sig)
    os.remove(collection)  # not read again: only the other files are compared
    after = tmuxlib.snapshot(folder)
    assert after.get(target) == before[target], "the output file changed"
    left = temporaries(folder, name)
    assert not left, "temporary files left: %s" % left
    changes = tmuxlib.changed_files(before, after, allowed=[collection])
    assert not changes, "files changed: %s" % changes
    return "file kept, no temporary left (%s)" % shown_count(rows)


def during_print_command(build, folder, sig):
    collection = small_collection(folder)
    with StuckPrinter(folder) as printer:
        with cuisinor(build, [collection], cwd=folder,
                      env=printer.env) as p:
            p.wait_viewer()
            p.start_output("___TEXT", "PRINTER")
            # The command has started, so the run has begun; it cannot end,
            # since nothing reads what it writes.
            printer.wait_started()
            p.signal(sig)
            p.ended(128 + sig)
    return "the print command never read"


def during_fifo_output(build, folder, sig):
    collection = small_collection(folder)
    fifo = os.path.join(folder, "pipe")
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        before = tmuxlib.snapshot(folder)
        with cuisinor(build, [collection], cwd=folder) as p:
            p.wait_viewer()
            p.start_output("___TEXT", "FILE", "pipe")
            # Bytes in the FIFO: the run has begun, and it cannot end, since
            # its reader never reads.
            tmuxlib.wait_until("the output in the FIFO",
                               lambda: bytes_waiting(reader) > 0, TIMEOUT)
            waiting = bytes_waiting(reader)
            p.signal(sig)
            p.ended(128 + sig)
    finally:
        os.close(reader)
    assert stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO was replaced"
    changes = tmuxlib.changed_files(before, tmuxlib.snapshot(folder))
    assert not changes, "files changed: %s" % changes
    return "FIFO kept, nothing beside it (%d bytes had come)" % waiting


def during_search(build, folder, sig):
    collection = small_collection(folder)
    with cuisinor(build, [collection], cwd=folder) as p:
        p.wait_viewer()
        p.keys("Enter")
        p.wait_row(0, r"Recipes:")
        p.keys("C-o")
        p.wait_row(8, r"Exit from menu")
        p.keys("Up", "Enter")
        p.wait_row(6, r"Exit from menu")
        p.keys("Up", "Up")
        p.wait_row(4, r"\u25ba Search method")
        while "_______FULL" not in p.rows()[4]:
            shown = p.rows()[4]
            p.keys("Enter")
            p.wait("the next method", lambda rows, s=shown:
                   "Search method" in rows[4] and rows[4] != s)
        p.keys("Down", "Enter")
        p.wait_row(14, r"Enter search text")
        p.text("NOTHING LIKE THIS")
        p.wait_row(15, r"NOTHING LIKE THIS")
        swell(collection)
        p.keys("Enter")
        rows = p.wait("the search", lambda rows: WORKING.search(rows[24]))
        p.signal(sig)
        p.ended(128 + sig)
    return shown_count(rows)


def shown_count(rows):
    return "seen at recipe %s of %d" % (WORKING.search(rows[24]).group(1),
                                             SWOLLEN)


CASES = [
    ("an output run into an existing file", during_file_output, True),
    ("an output run into a print command", during_print_command, False),
    ("an output run into a FIFO", during_fifo_output, False),
    ("a text search", during_search, True),
]


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    tmuxlib.skip_unless_tmux()
    tmp = tempfile.mkdtemp(prefix="cuisinor-signals-")
    try:
        sparse = holes_kept(tmp)
        if not sparse:
            print("%s keeps no holes: the cases that need a sparse file are "
                  "left out" % tmp)
        for sig in SIGNALS:
            for what, case, needs_holes in CASES:
                if needs_holes and not sparse:
                    continue
                folder = tempfile.mkdtemp(dir=tmp)
                began = time.monotonic()
                try:
                    seen = case(build, folder, sig)
                finally:
                    shutil.rmtree(folder, ignore_errors=True)
                print("ok  %s during %s: status %d, %.1f s; %s" % (
                    signal.Signals(sig).name, what, 128 + sig,
                    time.monotonic() - began, seen), flush=True)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0 if sparse else tmuxlib.SKIP


if __name__ == "__main__":
    sys.exit(main())
