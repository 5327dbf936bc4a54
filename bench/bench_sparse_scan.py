#!/usr/bin/env python3
"""The viewer on large sparse collections against the command line on the
same files, and how soon a key pressed during a long scan is acted on.

Two collections of 2 GiB, almost all of it holes (none of it on disk):
the sample collection followed by the holes, whose first recipe is short,
and a single recipe that runs through the holes.  The viewer's time runs
from its start on a pseudo-terminal of 80 x 25 to its first recipe on the
screen; the command line's is a whole run into /dev/null of what reads the
file as much: an index (the scan alone) for the first, a TEXT output (the
scan and the recipe laid out) for the second.  Best of several
alternating runs, after one run that brings the file into the page cache.
Then, with a collection of 1 TiB of holes that the viewer scans for
minutes, F8 is pressed once the scan has run for a while: the time from
the key to the end of the program, worst of several runs.

    python3 bench_sparse_scan.py <build dir>

Aims: the viewer within 1.5 x the command line; F8 acted on within 0.2 s.
Exits 77 when the temporary folder keeps no holes.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bench_start_pty import environment, open_terminal, read_until  # noqa

ROUNDS = 5
SKIP = 77
RECIPE = (b'.RH "Far away" sparse A "1 Jan 24"\n.RZ "Sparse" "and large"\n'
          b".SK 1\nA recipe before the holes.\n")


def sparse_file(folder, name, size, start=RECIPE):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(start)
        f.truncate(size)
    return path


def time_command_line(build, path, function):
    began = time.monotonic()
    subprocess.run([os.path.join(build, "cuisinor"), "--output=" + function,
                    path], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return time.monotonic() - began


def start_viewer(build, path):
    master, slave = open_terminal()
    child = subprocess.Popen([os.path.join(build, "cuisinor"), path, "-K"],
                             stdin=slave, stdout=slave, stderr=slave,
                             env=environment(build), start_new_session=True,
                             cwd=os.path.dirname(path))
    os.close(slave)
    return master, child


def finish(master, child):
    end = time.monotonic() + 10
    while child.poll() is None and time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                os.read(master, 65536)
            except OSError:
                break
    if child.poll() is None:
        child.kill()
    child.wait()
    os.close(master)


def time_viewer(build, path, shown):
    """Seconds from the start to the first recipe on the screen (its title
    row, drawn with its counters)."""
    began = time.monotonic()
    master, child = start_viewer(build, path)
    try:
        read_until(master, shown, began + 600)
        elapsed = time.monotonic() - began
        os.write(master, b"\033[19~")  # F8
    finally:
        finish(master, child)
    return elapsed


def key_during_scan(build, path):
    """Seconds from F8, pressed during the scan, to the end of the program."""
    master, child = start_viewer(build, path)
    try:
        read_until(master, b"WAIT", time.monotonic() + 30)
        time.sleep(0.5)  # well into the scan of 1 TiB
        began = time.monotonic()
        os.write(master, b"\033[19~")
        deadline = began + 30
        while child.poll() is None and time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.005)
            if ready:
                try:
                    os.read(master, 65536)
                except OSError:
                    pass
        elapsed = time.monotonic() - began
        if child.poll() is None:
            elapsed = float("inf")
    finally:
        if child.poll() is None:
            os.killpg(child.pid, signal.SIGKILL)
        finish(master, child)
    return elapsed


def compare(build, path, function, shown, name):
    time_command_line(build, path, function)  # into the page cache
    viewer, command_line = float("inf"), float("inf")
    for _ in range(ROUNDS):
        command_line = min(command_line,
                           time_command_line(build, path, function))
        viewer = min(viewer, time_viewer(build, path, shown))
    print("%s: viewer %.0f ms, --output=%s %.0f ms, ratio %.2f (aim 1.5; "
          "best of %d)" % (name, viewer * 1e3, function, command_line * 1e3,
                           viewer / command_line, ROUNDS))


def main():
    build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "."
    folder = tempfile.mkdtemp(prefix="cuisinor-sparse-bench-")
    try:
        with open(os.path.join(build, "data", "sample.rcp"), "rb") as f:
            sample = f.read()
        path = sparse_file(folder, "sample.rcp", 2 << 30, sample)
        if os.stat(path).st_blocks * 512 > 1 << 20:
            print("%s keeps no holes: skipped" % folder)
            return SKIP
        compare(build, path, "index", b"with carrot, cumin and lemon",
                "the sample and 2 GiB of holes")
        os.remove(path)
        path = sparse_file(folder, "recipe.rcp", 2 << 30)
        compare(build, path, "text", b"and large",
                "one recipe through 2 GiB of holes")
        os.remove(path)
        huge = sparse_file(folder, "huge.rcp", 1 << 40)
        worst = max(key_during_scan(build, huge) for _ in range(ROUNDS))
        print("F8 during the scan of 1 TiB of holes: the viewer ended %.0f ms "
              "after the key (aim 200 ms; worst of %d)" % (worst * 1e3,
                                                          ROUNDS))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.default_int_handler)
    sys.exit(main())
