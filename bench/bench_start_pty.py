#!/usr/bin/env python3
"""Time from start to the first recipe on the screen, on a pseudo-terminal
of 80 x 25 with no terminal program in between, for fifty copies of the
corpus, against `grep -c '^\\.RH'` on the same file; prints both and their
ratio.  Both are timed from the moment they are started; the program's time
ends when its output holds the status row's counters of the first recipe
(" 26k", the selected and the total count), which it writes in the frame
that shows the recipe.  Best of several alternating runs, so that a busy
machine slows both sides alike.  With --writes, also counts the write(2)
calls of the program's start under strace and prints them.

    python3 bench_start_pty.py <build dir> [corpus] [--writes]

Exits 77 when the corpus is missing.
"""

import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COPIES = 50
ROUNDS = 9
SKIP = 77


def shown_count(recipes):
    return "%4s" % ("%dk" % (recipes // 1000) if recipes > 9999 else recipes)


def open_terminal():
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return master, slave


def environment(build):
    env = dict(os.environ)
    env.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
               CSNRPATH=os.path.join(build, "data"))
    env.pop("NO_COLOR", None)
    return env


def read_until(master, wanted, deadline, answer=None):
    """Reads the terminal's output until it holds `wanted`; answers the
    terminal queries it sees (the cursor position report) as a terminal
    would.  Returns the bytes read."""
    seen = b""
    while wanted not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            raise RuntimeError("no %r in %r" % (wanted, seen[-300:]))
        ready, _, _ = select.select([master], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            raise RuntimeError("the program ended: %r" % seen[-300:])
        seen += chunk
        if b"\033[6n" in chunk:
            os.write(master, b"\033[25;80R")
    return seen


def time_program(build, path, recipes, argv_prefix=()):
    """Seconds from starting the program to its first recipe's counters."""
    program = os.path.join(build, "cuisinor")
    master, slave = open_terminal()
    wanted = ("%s\u2502" % shown_count(recipes)).encode()
    began = time.monotonic()
    child = subprocess.Popen(list(argv_prefix) + [program, path, "-K"],
                             stdin=slave, stdout=slave, stderr=slave,
                             env=environment(build), start_new_session=True,
                             cwd=os.path.dirname(path))
    os.close(slave)
    try:
        read_until(master, wanted, began + 60)
        elapsed = time.monotonic() - began
        os.write(master, b"\033[19~")  # F8 ends the viewer
        end = time.monotonic() + 10
        while child.poll() is None and time.monotonic() < end:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                try:
                    os.read(master, 65536)
                except OSError:
                    break
        if child.poll() is None:
            child.kill()
        child.wait()
    finally:
        os.close(master)
    return elapsed


def time_grep(path):
    began = time.monotonic()
    out = subprocess.run(["grep", "-c", r"^\.RH", path], stdout=subprocess.PIPE,
                         check=True).stdout
    return time.monotonic() - began, int(out)


def count_writes(build, path, recipes):
    """The write(2) calls of the start, to the first recipe and the end."""
    if shutil.which("strace") is None:
        return None
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "trace")
        time_program(build, path, recipes,
                     ["strace", "-f", "-e", "trace=write", "-o", log])
        with open(log) as f:
            lines = [l for l in f if " write(1," in l or "write(1," in l]
    return len(lines), lines


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = os.path.abspath(args[0]) if args else "."
    corpus = args[1] if len(args) > 1 else os.path.join(
        HERE, "..", "..", "shared", "corpus", "collection.rcp")
    if not os.path.exists(corpus):
        print("no corpus at %s: skipped" % corpus)
        return SKIP
    folder = tempfile.mkdtemp(prefix="cuisinor-bench-")
    try:
        path = os.path.join(folder, "collection50.rcp")
        with open(corpus, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            for _ in range(COPIES):
                f.write(data)
        program, grep = float("inf"), float("inf")
        recipes = time_grep(path)[1]
        for _ in range(ROUNDS):
            grep = min(grep, time_grep(path)[0])
            program = min(program, time_program(build, path, recipes))
        print("start to first recipe on a pty %.1f ms, grep -c %.1f ms, "
              "ratio %.2f (%d recipes, %d copies, best of %d)" % (
                  program * 1e3, grep * 1e3, program / grep, recipes, COPIES,
                  ROUNDS))
        if "--writes" in sys.argv:
            counted = count_writes(build, path, recipes)
            if counted is None:
                print("strace is not installed: writes not counted")
            else:
                print("writes to the terminal from start to end: %d" %
                      counted[0])
                for line in counted[1]:
                    print("  " + line.strip()[:100])
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.default_int_handler)
    sys.exit(main())
