#!/usr/bin/env python3
"""Time from start to the first recipe on the screen, in a real terminal
(tmux), for fifty copies of the corpus, against `grep -c '^\\.RH'` on the
same file; prints both and their ratio (the aim is at most 2).  The
program's time runs from the key press that starts it in an idle pane to the
moment the status row shows its counters, so the terminal's start-up and
the first drawing are included; the tmux server's own start is not.  The
same measure of a command that only prints the awaited text shows what
tmux and the polling cost by themselves; the script prints the figures
with and without it.  Best of several alternating runs, so that a busy
machine slows both sides alike; the exit status judges the full ratio.

    python3 bench_viewer_start.py <build dir> [corpus]

Exits 77 when tmux or the corpus is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import tmuxlib  # noqa: E402

COPIES = 50
ROUNDS = 7
LIMIT = 2.0


def shown_count(recipes):
    return "%4s" % ("%dk" % (recipes // 1000) if recipes > 9999 else recipes)


def time_program(build, path, recipes, command=None):
    """Seconds from the key that starts the program to its counters."""
    shown = shown_count(recipes)
    with tmuxlib.Tmux(build) as t:
        program = t.program("cuisinor")
        t.start(command or
                ["/bin/sh", "-c", 'read go; exec "$0" "$1"', program, path])
        t.wait_for(lambda lines: True)
        begin = time.monotonic()
        t.send_keys("Enter")
        while True:
            lines = t.capture()
            if len(lines) > 24 and lines[24][61:80].endswith(shown) and \
                    lines[0].strip():
                break
            if time.monotonic() - begin > 30:
                raise RuntimeError("no first recipe:\n" + "\n".join(lines))
        elapsed = time.monotonic() - begin
        if not command:
            t.send_keys("F8")
            t.exit_status()
    return elapsed


def time_floor(build, recipes):
    """The same measure of a command that only prints what is waited for:
    what tmux and the polling cost by themselves."""
    text = "\033[1;1H header\033[25;62H%s" % shown_count(recipes)
    return time_program(build, None, recipes, [
        "/bin/sh", "-c", "read go; printf '%s'; exec sleep 100" % text])


def time_grep(path):
    begin = time.monotonic()
    out = subprocess.run(["grep", "-c", r"^\.RH", path], stdout=subprocess.PIPE,
                         check=True).stdout
    return time.monotonic() - begin, int(out)


def main():
    build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "."
    corpus = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        HERE, "..", "..", "shared", "corpus", "collection.rcp")
    tmuxlib.skip_unless_tmux()
    if not os.path.exists(corpus):
        print("no corpus at %s: skipped" % corpus)
        return tmuxlib.SKIP
    folder = tempfile.mkdtemp(prefix="cuisinor-bench-")
    try:
        path = os.path.join(folder, "collection50.rcp")
        with open(corpus, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            for _ in range(COPIES):
                f.write(data)
        program, grep, floor = float("inf"), float("inf"), float("inf")
        recipes = 0
        for _ in range(ROUNDS):
            seconds, recipes = time_grep(path)
            grep = min(grep, seconds)
            program = min(program, time_program(build, path, recipes))
            floor = min(floor, time_floor(build, recipes))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    ratio = program / grep
    print("start to first recipe %.1f ms, grep -c %.1f ms, ratio %.2f "
          "(%d recipes, %d copies, best of %d)" % (
              program * 1e3, grep * 1e3, ratio, recipes, COPIES, ROUNDS))
    print("  of which tmux and the polling alone: %.1f ms; without them "
          "%.1f ms, ratio %.2f" % (floor * 1e3, (program - floor) * 1e3,
                                   (program - floor) / grep))
    return 0 if ratio <= LIMIT else 1


if __name__ == "__main__":
    sys.exit(main())
