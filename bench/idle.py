#!/usr/bin/env python3
"""Idle CPU of a console program: starts it in a private tmux server, lets it
sit five seconds waiting for input, and reports the CPU it used in that time
(utime + stime from /proc/<pid>/stat) as a percentage of one core.

    python3 idle.py [--seconds=N] [--syscalls] <build dir> [command ...]

The command defaults to tests/console_demo/consoledemo of the build tree,
which polls the mouse and the keyboard as the program's screens do.  It
also reports how often the program woke in that time (its voluntary
context switches).  --seconds sets how long it sits; --syscalls then
counts the system calls it makes for as long again (strace -f attached to
it, when strace is installed) and the calls that may sleep (a wait with a
time other than zero, a sleep): each one that returns is one wake-up.
Exits 1 when the figure is 1 % or more, 77 when tmux is missing.
"""

import os
import re
import shutil
import signal
import subprocess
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


def wake_ups(pid):
    """How often the process (all its threads) has gone to sleep waiting:
    the voluntary context switches of /proc/<pid>/task/*/status; each wake
    from a wait ends one."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    total += int(line.split()[1])
    return total


def cpu_nanoseconds(pid):
    """Time on the CPU in ns (finer than the clock ticks), or None."""
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def start_strace(pid, log):
    """strace -f attached to pid, every call written to the file log."""
    if not shutil.which("strace"):
        print("strace not found: system calls not counted")
        return None
    tracer = subprocess.Popen(["strace", "-f", "-qq", "-o", log, "-p",
                               str(pid)], stderr=subprocess.DEVNULL)
    time.sleep(0.3)  # attached
    return tracer


CALL = re.compile(r"^(?:\d+\s+)?([a-z_0-9]+)\((.*)$")
NO_TIME = re.compile(r"(, 0\)|\{tv_sec=0, tv_nsec=0\}|"
                     r"\{tv_sec=0, tv_usec=0\})")


def sleeps(name, rest):
    """Whether the call may sleep: a wait with a time other than zero."""
    if name in ("nanosleep", "clock_nanosleep"):
        return True
    if name in ("poll", "ppoll", "select", "pselect6", "epoll_wait",
                "epoll_pwait"):
        return NO_TIME.search(rest.split(" = ")[0] + ")") is None
    return False


def report_strace(tracer, log, elapsed):
    tracer.send_signal(signal.SIGINT)
    tracer.wait(timeout=10)
    calls, waits = {}, 0
    with open(log) as f:
        for line in f:
            m = CALL.match(line)
            if not m or "resumed>" in line:
                continue
            calls[m.group(1)] = calls.get(m.group(1), 0) + 1
            if sleeps(m.group(1), m.group(2)):
                waits += 1
    total = sum(calls.values())
    print("  system calls over %.1f s: %d (%.1f a second); calls that sleep "
          "(waits with a time other than 0): %d, %.1f a second" % (
              elapsed, total, total / elapsed, waits, waits / elapsed))
    for name, n in sorted(calls.items(), key=lambda c: -c[1]):
        print("    %-16s %d" % (name, n))


def main():
    args = sys.argv[1:]
    seconds, syscalls = IDLE_SECONDS, False
    while args and args[0].startswith("--"):
        option = args.pop(0)
        if option.startswith("--seconds="):
            seconds = float(option.split("=", 1)[1])
        elif option == "--syscalls":
            syscalls = True
        else:
            print(__doc__)
            return 2
    build = os.path.abspath(args[0]) if args else "."
    command = args[1:] or [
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
        wakes0 = wake_ups(pid)
        clock0 = time.monotonic()
        time.sleep(seconds)
        ticks1, ns1 = cpu_ticks(pid), cpu_nanoseconds(pid)
        wakes1 = wake_ups(pid)
        clock1 = time.monotonic()
        elapsed = clock1 - clock0
        hertz = os.sysconf("SC_CLK_TCK")
        percent = (ticks1 - ticks0) / hertz / elapsed * 100.0
        print("idle CPU of %s over %.1f s: %.2f %% of one core "
              "(utime+stime %d ticks)" % (os.path.basename(command[0]),
                                          elapsed, percent, ticks1 - ticks0))
        if ns0 is not None and ns1 is not None:
            print("  scheduler: %.3f %% (%.1f ms on the CPU)" % (
                (ns1 - ns0) / 1e9 / elapsed * 100.0, (ns1 - ns0) / 1e6))
        print("  wake-ups (voluntary context switches): %d, %.1f a second" %
              (wakes1 - wakes0, (wakes1 - wakes0) / elapsed))
        # The calls are counted afterwards, for as long again: a tracer
        # costs the traced program CPU of its own.
        log = os.path.join(t.dir, "strace.log")
        tracer = start_strace(pid, log) if syscalls else None
        if tracer:
            traced = time.monotonic()
            time.sleep(seconds)
            report_strace(tracer, log, time.monotonic() - traced)
    return 0 if percent < LIMIT_PERCENT else 1


if __name__ == "__main__":
    sys.exit(main())
