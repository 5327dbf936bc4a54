#!/usr/bin/env python3
"""Idle CPU of a console program: starts it in a private tmux server, lets it
sit five seconds waiting for input, and reports the CPU it used in that time
(utime + stime from /proc/<pid>/stat) as a percentage of one core.

    python3 idle.py <build dir> [command ...]

The command defaults to tests/console_demo/consoledemo of the build tree,
which polls the mouse and the keyboard as the program's screens do.  Exits
1 when the figure is 1 % or more, 77 when tmux is missing.
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import tmuxlib  # noqa: E402

IDLE_SECONDS = 5.0
LIMIT_PERCENT = 1.0


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        stat = f.read()
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def cpu_nanoseconds(pid):
    """Time on the CPU in ns (finer than the clock ticks), or None."""
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def main():
    build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "."
    command = sys.argv[2:] or [
        os.path.join(build, "tests", "console_demo", "consoledemo")]
    tmuxlib.skip_unless_tmux()
    with tmuxlib.Tmux(build) as t:
        t.start(command)
        # Whatever the program shows first; then let it settle.
        t.wait_for(lambda lines: any(line.strip() for line in lines),
                   timeout=10)
        pid = t.program_pid()
        time.sleep(0.5)
        ticks0, ns0 = cpu_ticks(pid), cpu_nanoseconds(pid)
        clock0 = time.monotonic()
        time.sleep(IDLE_SECONDS)
        ticks1, ns1 = cpu_ticks(pid), cpu_nanoseconds(pid)
        clock1 = time.monotonic()
    elapsed = clock1 - clock0
    hertz = os.sysconf("SC_CLK_TCK")
    percent = (ticks1 - ticks0) / hertz / elapsed * 100.0
    print("idle CPU of %s over %.1f s: %.2f %% of one core "
          "(utime+stime %d ticks)" % (os.path.basename(command[0]), elapsed,
                                      percent, ticks1 - ticks0))
    if ns0 is not None and ns1 is not None:
        print("  scheduler: %.3f %% (%.1f ms on the CPU)" % (
            (ns1 - ns0) / 1e9 / elapsed * 100.0, (ns1 - ns0) / 1e6))
    return 0 if percent < LIMIT_PERCENT else 1


if __name__ == "__main__":
    sys.exit(main())
