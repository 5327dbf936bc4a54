#!/usr/bin/env python3
"""The program as scripts and pipes run it: output from the command line
without a terminal, and the messages at the command line.

- Each error gives its one line on standard error, its status, writes no
  partial file and leaves an existing target as it was.
- A selection that selects nothing writes the headers and says so.
- Standard input is not read; standard output may be a pipe or a file, but
  never the collection itself.
- --unix output of the corpus is valid UTF-8 without a CR.
- The print command receives what a file receives.
- An ending signal during a run ends it with 128 + the signal, keeps the old
  file and leaves no temporary file beside it.  The run is stopped
  (SIGSTOP) as soon as its temporary file is seen, so the signal always
  comes while the run is in progress; a run into a pipe that nobody reads
  cannot end, so it is signalled once the pipe is full.
- A terminal that cannot address the cursor is refused before anything is
  written to it.

    python3 test_batch.py <build dir> <source dir>

Needs no tmux: the terminal cases use a pseudo-terminal of their own.
"""

import fcntl
import os
import pty
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import struct

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from recipefile import generated_recipe  # noqa: E402

TIMEOUT = 60.0


def corpus(source):
    path = os.path.normpath(os.path.join(source, "..", "shared", "corpus",
                                         "collection.rcp"))
    return path if os.path.exists(path) else None


def small_collection(folder, name="team.rcp", count=12):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        for i in range(count):
            f.write(generated_recipe(i, keywords="k%d" % (i % 3)))
    return path


class Result:
    def __init__(self, status, out, err):
        self.status, self.out, self.err = status, out, err

    def __repr__(self):
        return "status %s, out %r, err %r" % (self.status, self.out[:200],
                                              self.err)


def run(build, args, cwd, env=None, stdin=subprocess.DEVNULL, stdout=None,
        preexec=None):
    environment = dict(os.environ)
    environment.pop("CSNRPATH", None)
    environment.pop("CSNRPRINTER", None)
    environment.update(env or {})
    child = subprocess.run([os.path.join(build, "cuisinor")] + args, cwd=cwd,
                           env=environment, stdin=stdin,
                           stdout=stdout if stdout is not None else
                           subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=TIMEOUT, preexec_fn=preexec)
    return Result(child.returncode, child.stdout or b"",
                  child.stderr.decode("utf-8", "replace"))


def expect(condition, what, result=None):
    if not condition:
        raise AssertionError(what + ("" if result is None else
                                     ": %r" % result))


def listing(folder):
    return sorted(os.listdir(folder))


# ------------------------------------------------------------ the cases

def errors(build, folder, source):
    """Each error: its message, its status, no partial file, the old one
    kept."""
    collection = small_collection(folder)
    old = os.path.join(folder, "old.txt")
    with open(old, "wb") as f:
        f.write(b"the old text\n")
    os.mkdir(os.path.join(folder, "sub"))

    def no_file_limit():
        # Writes past 4 KiB fail with EFBIG instead of ending the program.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

    def file_limit():
        # As the shell's ulimit -f: SIGXFSZ at its default, which the
        # program ignores so that the write fails instead.
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

    cases = [
        (["--output=text", "nosuch.rcp"], 1,
         "cuisinor: nosuch.rcp: No such file or directory\n", None),
        (["--output=text", "sub"], 1,
         "cuisinor: sub: no file in the folder holds recipes in a known "
         "format (MealMaster, Cooklang, a web page or JSON with schema.org "
         "recipes)\n",
         None),
        (["--outptu=text", "team.rcp"], 2,
         'cuisinor: unknown option "--outptu" (see --help)\n', None),
        (["--output=text", "--order=title", "team.rcp"], 2,
         "cuisinor: --order goes with --output=index\n", None),
        (["--search=full:\t", "--output=index", "team.rcp"], 2,
         'cuisinor: --search: the search text may hold only the characters '
         'from the blank to "z"\n', None),
        (["--output=text", "--to=old.txt", "team.rcp"], 1,
         "cuisinor: old.txt: File too large\n", no_file_limit),
        (["--output=text", "--to=old.txt", "team.rcp"], 1,
         "cuisinor: old.txt: File too large\n", file_limit),
        (["--output=text", "--to=new.txt", "team.rcp"], 1,
         "cuisinor: new.txt: File too large\n", file_limit),
        (["--output=troff", "--to=team.rcp", "team.rcp"], 1,
         "cuisinor: team.rcp: Is the collection being read\n", None),
        (["--output=text", "--to=sub", "team.rcp"], 1,
         "cuisinor: sub: Is a directory\n", None),
        (["--output=text", "--to=nodir/x.txt", "team.rcp"], 1,
         "cuisinor: nodir/x.txt: No such file or directory\n", None),
        (["--output=text", "--to=/dev/full", "team.rcp"], 1,
         "cuisinor: /dev/full: No space left on device\n", None),
    ]
    with open(collection, "rb") as f:
        source_bytes = f.read()
    # Out of memory while indexing: the fatal message, no output file.
    result = run(build, ["--output=text", "--to=new.txt", "team.rcp"], folder,
                 env={"CSNR_TEST_BUDGET": "300"})
    expect(result.status == 1 and re.fullmatch(
        r"cuisinor: FATAL MEMORY ALLOCATION ERROR \(\d+\)\n", result.err) and
        not os.path.exists(os.path.join(folder, "new.txt")),
        "out of memory", result)
    for args, status, message, preexec in cases:
        before = listing(folder)
        result = run(build, args, folder, preexec=preexec)
        expect(result.status == status and result.err == message and
               result.out == b"", " ".join(args), result)
        expect(listing(folder) == before, "files left: %s" % args,
               listing(folder))
        with open(old, "rb") as f:
            expect(f.read() == b"the old text\n", "old.txt changed: %s" % args)
        with open(collection, "rb") as f:
            expect(f.read() == source_bytes, "the collection changed")
    return "%d cases and the memory budget" % len(cases)


def nothing_selected(build, folder, source):
    small_collection(folder)
    result = run(build, ["--keywords=nope,k1", "--codes=D", "--output=index",
                         "team.rcp"], folder)
    expect(result.status == 0 and result.err ==
           'cuisinor: team.rcp: no keyword "nope"\n'
           "cuisinor: no recipes selected\n", "nothing selected", result)
    expect(result.out == b"CUISINOR v2.33     INDEX (no ordering)\r\n\r\n\r\n",
           "the headers", result)
    result = run(build, ["--search=header:none such", "--output=text",
                         "team.rcp"], folder)
    expect(result.status == 0 and result.out == b"" and
           result.err == "cuisinor: no recipes selected\n", "text", result)
    return "headers only"


def pipes_and_standard_input(build, folder, source):
    collection = small_collection(folder)
    # Standard input holds bytes that must still be there afterwards.
    read_end, write_end = os.pipe()
    os.write(write_end, b"keys nobody may read")
    os.close(write_end)
    with open(os.path.join(folder, "out.txt"), "wb") as out:
        result = run(build, ["--output=text", "team.rcp"], folder,
                     stdin=read_end, stdout=out)
    expect(result.status == 0 and result.err == "", "to a file", result)
    left = os.read(read_end, 100)
    os.close(read_end)
    expect(left == b"keys nobody may read", "standard input was read", left)
    with open(os.path.join(folder, "out.txt"), "rb") as f:
        text = f.read()
    expect(text.count(b"\x0c") == 12 and b"\r\n" in text, "the text output")
    # The same bytes into a file named by --to and through a pipe.
    result = run(build, ["--output=text", "--to", "named.txt", "team.rcp"],
                 folder)
    with open(os.path.join(folder, "named.txt"), "rb") as f:
        expect(f.read() == text, "--to differs from standard output")
    result = run(build, ["--output=text", "team.rcp"], folder)
    expect(result.out == text, "a pipe differs from a file")
    # Standard output appending to the collection itself is refused.
    with open(collection, "rb") as f:
        before = f.read()
    with open(collection, "ab") as out:
        result = run(build, ["--output=troff", "team.rcp"], folder,
                     stdout=out)
    with open(collection, "rb") as f:
        after = f.read()
    expect(result.status == 1 and result.err ==
           "cuisinor: standard output: Is the collection being read\n" and
           after == before, "standard output onto the collection", result)
    # A reader that stops early (a pager left): a quiet end, status 141.
    big_collection(folder, 4)
    child = subprocess.Popen(
        [os.path.join(build, "cuisinor"), "--output=troff", "big.rcp"],
        cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        stderr=subprocess.PIPE)
    expect(len(child.stdout.read(10)) == 10, "no output")
    child.stdout.close()
    status = child.wait(timeout=TIMEOUT)
    err = child.stderr.read().decode()
    child.stderr.close()
    expect(status == 141 and err == "", "a reader that left", (status, err))
    return "stdin untouched, file = --to = pipe, a reader may leave"


def closed_descriptors(build, folder, source):
    """Standard descriptors closed at start take no file's number; a run
    meant for a closed or full standard output fails with its reason."""
    collection = small_collection(folder)
    with open(collection, "rb") as f:
        before = f.read()

    def closing(*fds):
        return lambda: [os.close(fd) for fd in fds]

    bad = "cuisinor: standard output: Bad file descriptor\n"
    full = "cuisinor: standard output: No space left on device\n"
    cases = [
        (["--output=text", "team.rcp"], closing(1), 1, bad),
        (["--output=troff", "team.rcp"], closing(0, 1), 1, bad),
        (["--help"], closing(1), 1, bad),
        (["--version"], closing(1), 1, bad),
    ]
    for args, preexec, status, message in cases:
        result = run(build, args, folder, stdout=subprocess.DEVNULL,
                     preexec=preexec)
        expect(result.status == status and result.err == message,
               " ".join(args), result)
    with open("/dev/full", "wb") as out:
        for args in (["--help"], ["--version"]):
            result = run(build, args, folder, stdout=out)
            expect(result.status == 1 and result.err == full,
                   "%s to /dev/full" % args[0], result)
    # Standard input and error closed: the run writes its output.
    expected = run(build, ["--output=troff", "team.rcp"], folder).out
    result = run(build, ["--output=troff", "team.rcp"], folder,
                 preexec=closing(0, 2))
    expect(result.status == 0 and result.out == expected and
           b".RH" in expected, "stdin and stderr closed", result)
    with open(collection, "rb") as f:
        expect(f.read() == before, "the collection changed")
    return "Bad file descriptor, No space left on device; the collection kept"


def print_command(build, folder, source):
    small_collection(folder)
    run(build, ["--output=index", "--group=keyword", "--to=file.txt",
                "team.rcp"], folder)
    result = run(build, ["--output=index", "--group=keyword", "--to-printer",
                         "team.rcp"], folder,
                 env={"CSNRPRINTER": "cat > printed.txt"})
    expect(result.status == 0 and result.err == "", "the print command",
           result)
    with open(os.path.join(folder, "file.txt"), "rb") as a, \
            open(os.path.join(folder, "printed.txt"), "rb") as b:
        expect(a.read() == b.read(), "printed differs from the file")
    result = run(build, ["--output=index", "--to-printer", "team.rcp"],
                 folder, env={"CSNRPRINTER": "cat >/dev/null; exit 3"})
    expect(result.status == 1 and
           result.err == "cuisinor: print command failed\n", "a failing "
           "print command", result)
    # Without CSNRPRINTER the command is lp, looked for in PATH.
    result = run(build, ["--output=index", "--to-printer", "team.rcp"],
                 folder, env={"PATH": folder})
    expect(result.status == 1 and result.err ==
           "cuisinor: lp: cannot be started: No such file or directory\n",
           "no lp", result)
    return "same bytes; failures reported"


def unix_output(build, folder, source):
    path = corpus(source) or small_collection(folder)
    with open(path, "rb") as f:
        recipes = sum(1 for line in f if line.startswith(b".RH"))
    iconv = shutil.which("iconv")
    checked = []
    for args in (["--output=text"], ["--output=printer", "-M"],
                 ["--output=troff"],
                 ["--output=index", "--group=code", "--order=title"]):
        result = run(build, args + ["--unix", path], folder)
        expect(result.status == 0, " ".join(args), result)
        expect(b"\r" not in result.out, "a CR in %s" % args)
        # Lines for Unix tools: each ends with a line end, and the rows
        # carry no blanks at their end (a source keeps its own).
        expect(result.out.endswith(b"\n"), "no final line end in %s" % args)
        if args[0] != "--output=troff":
            expect(b" \n" not in result.out, "a blank at a line end in %s"
                   % args)
        result.out.decode("utf-8")  # raises on anything that is not UTF-8
        if iconv:
            check = subprocess.run([iconv, "-f", "UTF-8", "-t", "UTF-8"],
                                   input=result.out, stdout=subprocess.PIPE)
            expect(check.returncode == 0 and check.stdout == result.out,
                   "iconv refuses %s" % args)
        if args[0] == "--output=text":
            expect(result.out.count(b"\x0c") == recipes, "form feeds kept")
        checked.append(args[0][9:])
    # The glyphs: the index heading of the recipes without keyword.
    with open(os.path.join(folder, "plain.rcp"), "wb") as f:
        f.write(b'.RH "x" one M "1 Jan 90"\n.RZ "Caf\x82" "s"\n')
    result = run(build, ["--output=index", "--group=keyword", "--unix",
                         "plain.rcp"], folder)
    expect("KEYWORD: \u25a0None\u25a0\n" in result.out.decode() and
           "Caf\u00e9" in result.out.decode(), "the glyphs", result)
    return "%s valid UTF-8, no CR (iconv %s)" % (
        ", ".join(checked), "too" if iconv else "not installed")


def part_of_a_collection(build, folder, source):
    """A recipe past 2 GiB: the viewer's message, how many recipes are left
    out, status 1, and the output of the rest."""
    path = os.path.join(folder, "huge.rcp")
    with open(path, "wb") as f:
        f.write(b'.RH "Near" near A "1 Jan 24"\n.RZ "Near" "by"\n')
        f.truncate(1 << 30)
        if os.stat(path).st_blocks * 512 >= 1 << 20:
            return "left out: %s keeps no holes" % folder
        for k in range(3):
            f.seek((1 << 31) + 4096 * (k + 1))
            f.write(b'\n.RH "Far" far%d A "1 Jan 24"\n.RZ "Far" "away"\n' % k)
    result = run(build, ["--output=index", "huge.rcp"], folder)
    expect(result.status == 1 and result.err ==
           "cuisinor: huge.rcp: the file is too large to index past 2 GiB: "
           "only part of it is indexed (3 recipes left out)\n",
           "past 2 GiB", result)
    expect(b"near" in result.out and b"far" not in result.out,
           "the recipes indexed", result)
    return "3 recipes left out past 2 GiB, status 1"


def big_collection(folder, copies):
    """A collection whose TEXT output takes a while."""
    path = os.path.join(folder, "big.rcp")
    with open(path, "wb") as f:
        for _ in range(copies):
            f.write(BIG_PIECE)
    return path


BIG_PIECE = b""


def temporaries(folder, name):
    return [n for n in os.listdir(folder) if n.startswith("." + name + ".")]


def signal_during_file_output(build, folder, sig):
    """The run is stopped once its temporary file is there, signalled, and
    let go; a run that was over before it could be stopped is tried again
    on a larger collection."""
    old = os.path.join(folder, "old.txt")
    for copies in (8, 32, 128):
        with open(old, "wb") as f:
            f.write(b"the old text\n")
        big_collection(folder, copies)
        child = subprocess.Popen(
            [os.path.join(build, "cuisinor"), "--output=text", "--to=old.txt",
             "big.rcp"], cwd=folder, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        stopped = False
        while child.poll() is None:
            if temporaries(folder, "old.txt"):
                os.kill(child.pid, signal.SIGSTOP)
                # Stopped with its temporary file there: the run is not
                # over, unless it was renamed in the meantime.
                stopped = bool(temporaries(folder, "old.txt"))
                os.kill(child.pid, sig)
                os.kill(child.pid, signal.SIGCONT)
                break
        status = child.wait(timeout=TIMEOUT)
        err = child.stderr.read().decode()
        child.stderr.close()
        if not stopped:
            continue
        # The four that end the run in order exit with 128 + the signal;
        # the others end it by the signal itself, after the cleaning up.
        expect(status in (128 + sig, -sig), "status", (status, err))
        expect(err == "", "a message", err)
        with open(old, "rb") as f:
            expect(f.read() == b"the old text\n", "the old file changed")
        expect(not temporaries(folder, "old.txt"), "a temporary file left",
               os.listdir(folder))
        return "file kept (%d copies)" % copies
    raise AssertionError("every run ended before it could be stopped")


def signal_during_pipe_output(build, folder, sig):
    """Standard output is a pipe that nobody reads: once it is full the run
    waits in a write, and the signal must end it there."""
    big_collection(folder, 8)
    read_end, write_end = os.pipe()
    child = subprocess.Popen(
        [os.path.join(build, "cuisinor"), "--output=troff", "big.rcp"],
        cwd=folder, stdin=subprocess.DEVNULL, stdout=write_end,
        stderr=subprocess.PIPE)
    os.close(write_end)
    capacity = fcntl.fcntl(read_end, 1032)  # F_GETPIPE_SZ
    began = time.monotonic()
    while True:
        waiting = struct.unpack("i", fcntl.ioctl(
            read_end, termios.FIONREAD, b"\0\0\0\0"))[0]
        if waiting >= capacity:
            break
        expect(child.poll() is None, "the run ended early")
        expect(time.monotonic() - began < TIMEOUT, "the pipe never filled")
        time.sleep(0.01)
    os.kill(child.pid, sig)
    status = child.wait(timeout=TIMEOUT)
    os.close(read_end)
    err = child.stderr.read().decode()
    child.stderr.close()
    expect(status in (128 + sig, -sig), "status", (status, err))
    return "ended in its write"


def refused_terminals(build, folder, source):
    """TERM=dumb and an unknown TERM: one line on standard error, status 1,
    nothing written to the terminal."""
    collection = small_collection(folder)
    cases = [
        ("dumb", "cuisinor: TERM=dumb: the terminal cannot address the "
         "cursor, which the viewer needs\n"),
        ("no-such-terminal-xyz", "cuisinor: TERM=no-such-terminal-xyz: "
         "unknown terminal type (no terminfo entry); the viewer needs a "
         "terminal that can address the cursor\n"),
    ]
    for term, message in cases:
        master, slave = pty.openpty()
        environment = dict(os.environ, TERM=term)
        environment.pop("CSNRPATH", None)
        child = subprocess.Popen([os.path.join(build, "cuisinor"), collection],
                                 cwd=folder, env=environment, stdin=slave,
                                 stdout=slave, stderr=subprocess.PIPE)
        os.close(slave)
        status = child.wait(timeout=TIMEOUT)
        err = child.stderr.read().decode()
        child.stderr.close()
        flags = fcntl.fcntl(master, fcntl.F_GETFL)
        fcntl.fcntl(master, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        try:
            shown = os.read(master, 4096)
        except OSError:  # EIO: nothing written, the slave closed
            shown = b""
        os.close(master)
        expect(status == 1 and err == message, "TERM=" + term, (status, err))
        expect(shown == b"", "written to the terminal", shown)
    return "dumb and unknown refused"


CASES = [
    ("errors", errors),
    ("nothing selected", nothing_selected),
    ("pipes and standard input", pipes_and_standard_input),
    ("closed standard descriptors", closed_descriptors),
    ("the print command", print_command),
    ("--unix", unix_output),
    ("part of a collection", part_of_a_collection),
    ("terminals that cannot show the screen", refused_terminals),
]
SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT,
           signal.SIGUSR1, signal.SIGALRM]


def main():
    global BIG_PIECE
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    source = os.path.abspath(sys.argv[2])
    path = corpus(source)
    if path:
        with open(path, "rb") as f:
            BIG_PIECE = f.read()
    else:
        BIG_PIECE = "".join(generated_recipe(i, body_lines=30)
                            for i in range(2000)).encode()
    tmp = tempfile.mkdtemp(prefix="cuisinor-batch-")
    failed = 0
    try:
        runs = [(what, lambda b, f, c=case: c(b, f, source))
                for what, case in CASES]
        for sig in SIGNALS:
            name = signal.Signals(sig).name
            runs.append(("%s during a file output" % name,
                         lambda b, f, s=sig: signal_during_file_output(b, f, s)))
            runs.append(("%s during a pipe output" % name,
                         lambda b, f, s=sig: signal_during_pipe_output(b, f, s)))
        for what, case in runs:
            folder = tempfile.mkdtemp(dir=tmp)
            try:
                print("ok  %s: %s" % (what, case(build, folder)), flush=True)
            except (AssertionError, subprocess.TimeoutExpired) as e:
                print("FAIL %s: %s" % (what, e), flush=True)
                failed += 1
            finally:
                shutil.rmtree(folder, ignore_errors=True)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
