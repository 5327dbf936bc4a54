#!/usr/bin/env python3
"""Hostile input through a real terminal (tmux): broken, huge and odd
collection files, screen masks, help and printer files, data paths, output
destinations and print commands.  Every case must leave the program running
(it is then left with F8) or ending with a clear message; afterwards the
terminal must be given back (normal screen, mouse reporting off, cursor on)
and no file may have changed that the case does not write.

    python3 test_hostile.py <build dir> <source dir> [case ...]

All inputs are generated in a temporary directory.  Prints a table of the
cases and their outcomes.  Exits 77 (skipped) when tmux is absent.

The cases run the program through tmuxlib's runner (Program here adds the
build's data files and the case's bookkeeping).
"""

import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402
from recipefile import generated_recipe  # noqa: E402

TIMEOUT = 15.0
BAR = tmuxlib.BAR
DATA_FILES = ["CUISINOR.EGA", "CUISINOR.HRC", "CUISINOR.H1", "CUISINOR.H2",
              "CUISINOR.H3", "CUISINOR.H4", "CUISINOR.PRN"]
FUNCTIONS = ["PRINTER", "__INDEX", "__TROFF", "___TEXT"]


# ------------------------------------------------------------ the program

class CaseFiles:
    """The files of the case that runs: looked at each time the case starts
    the program, so that run_case can tell what the program changed."""

    def __init__(self, directory=None):
        self.directory = directory
        self.starts = []

    def before_start(self):
        if self.directory:
            self.starts.append(tmuxlib.snapshot(self.directory))


CASE = CaseFiles()


def Program(build, args, **options):  # noqa: N802 (bench/compare uses it)
    """cuisinor in a private tmux server on the build's data files (unless
    the options name others), waits of TIMEOUT; the case's files are looked
    at first."""
    CASE.before_start()
    options.setdefault("data", os.path.join(build, "data"))
    options.setdefault("timeout", TIMEOUT)
    return tmuxlib.Program(build, args, **options)


box_text = tmuxlib.box_text
counters = tmuxlib.counter_texts


# ---------------------------------------------------------------- files

def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)
    return path


def data_copy(build, directory, leave_out=()):
    """A data directory with copies of the program's own data files."""
    os.makedirs(directory, exist_ok=True)
    for name in DATA_FILES:
        if name not in leave_out:
            shutil.copy(os.path.join(build, "data", name), directory)
    return directory


# ---------------------------------------------------------------- the cases
# Each case gets the build directory and its own temporary directory, and
# returns the outcome as a short text; a failed expectation raises.

def case_empty_file(build, tmp):
    outcomes = []
    for name, text in (("empty.rcp", b""),
                       ("no-recipe.rcp", b"Only text here,\n.KY and a stray"
                        b" keyword line.\n")):
        path = write(os.path.join(tmp, name), text)
        with Program(build, [path], cwd=tmp) as p:
            # No recipe at all: the Wait tag taken down, the counters and
            # the free memory shown, and the viewer says why it is empty.
            rows = p.wait("the empty viewer", lambda rows:
                          tmuxlib.viewer_ready(rows) and
                          "No recipes in this file" in rows[1])
            assert tmuxlib.status_counters(rows) == (0, 0, 0, 0), rows[24]
            assert re.search(r"\d", rows[24][15:22]), rows[24]
            assert rows[0].strip() == "", rows[0]
            p.keys("F4", "C-Right", "End", "Home")
            p.keys("Enter")
            rows = p.wait_row(0, r"File: .*Recipes:\s+0\s*$")
            p.keys("F8")
            rows = p.wait("the viewer again", lambda rows:
                          tmuxlib.viewer_ready(rows) and
                          "No recipes in this file" in rows[1])
            assert rows[0].strip() == "", rows[0]
            p.quit()
        outcomes.append(name)
    return "runs (%s: 0 recipes, counters 0, the viewer says so); list " \
        "\"Recipes: 0\"; F8 exits 0" % ", ".join(outcomes)


def case_directory(build, tmp):
    directory = os.path.join(tmp, "a-directory")
    os.mkdir(directory)
    with Program(build, [directory], cwd=tmp) as p:
        p.ended(1)
        p.wait_text("Error opening input file")
    return 'exit 1, "Error opening input file"'


def case_unreadable_file(build, tmp):
    path = write(os.path.join(tmp, "secret.rcp"), generated_recipe(0))
    os.chmod(path, 0)
    prefix, how = (), ""
    if os.geteuid() == 0:
        # Permission bits do not stop root: the program runs as nobody.
        setpriv = shutil.which("setpriv")
        if not setpriv:
            return "skipped: running as root without setpriv"
        os.chmod(tmp, 0o755)
        prefix = (setpriv, "--reuid=65534", "--regid=65534", "--clear-groups")
        how = " (run as nobody: CI runs as root)"
        program = os.path.join(build, "cuisinor")
        if subprocess.run(list(prefix) + ["test", "-x", program]).returncode:
            return "skipped: running as root, and nobody cannot run %s" % \
                program
    try:
        with Program(build, [path], cwd=tmp, prefix=prefix) as p:
            p.ended(1)
            p.wait_text("Error opening input file")
    finally:
        os.chmod(path, 0o600)
    return 'exit 1, "Error opening input file"' + how


def case_binary_file(build, tmp):
    data = bytearray()
    seed = 12345
    for i in range(40):
        data += generated_recipe(i).encode()
        for _ in range(300):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            data.append((seed >> 16) & 0xFF)
        data += b"\x00\x01\x02\x03\x04 \\fB\x00\x01bold\x03\x04\n"
        data += b".RH \x00\x01\x02\x03\x04 nul-name\n.KY \x01 \x02\x00hidden\n"
    path = write(os.path.join(tmp, "binary.rcp"), bytes(data))
    with Program(build, [path], cwd=tmp) as p:
        p.wait_viewer()
        # Out to the last recipe and back to the first: the counters show
        # each end.
        for key in ["F4", "F4", "C-Right", "F4", "C-Right", "C-Right", "End"]:
            p.keys(key)
        p.wait_counters("the last recipe",
                        lambda c: c[0] == c[1] > 1 and c[2] == c[3])
        for key in ["F1", "C-Left", "Home"]:
            p.keys(key)
        p.wait_counters("the first recipe again", lambda c: c[0] == 1)
        p.wait_viewer()
        p.keys("Enter")
        p.wait_row(0, r"File: .*Recipes:")
        p.keys("PgDn", "PgDn")
        p.keys("F8")
        p.wait_viewer()
        n = counters(p.rows())[3]
        p.quit()
    return "runs (%s recipes); pages, recipes and list; F8 exits 0" % n


def case_ten_megabyte_line(build, tmp):
    # Every row of the layout grows the row table by one; under the
    # sanitizers realloc copies the table each time, so the line is 1 MB
    # there (10 MB take minutes).
    megabytes = 1 if tmuxlib.sanitized_build(build) else 10
    body = b"word " * (megabytes * 1024 * 1024 // 5)
    data = (b'.RH "Long" long A "1 Jan"\n.RZ "One line" "of ten megabytes"\n' +
            body + b'\n.RH "After" after A "2 Jan"\n.RZ "After" "it"\nThe end.\n')
    path = write(os.path.join(tmp, "long.rcp"), data)
    with Program(build, [path], cwd=tmp) as p:
        p.wait_viewer(timeout=60)
        p.wait_row(3, r"^word word")
        p.keys("F4", "F4", "F3")
        # Every row of the line reads the same: paged on, the title row has
        # gone.
        p.wait("the line paged", lambda rows: tmuxlib.viewer_ready(rows) and
               rows[1].startswith("word word"))
        p.keys("C-Right")
        p.wait_row(0, r"^ after\s")
        p.keys("C-Left")
        p.wait_row(0, r"^ long\s")
        p.wait_viewer(timeout=60)
        p.quit()
    return "runs; the %d MB line is cut into rows; pages and next recipe; " \
        "exits 0" % megabytes


def case_forty_thousand_recipes(build, tmp):
    path = os.path.join(tmp, "many.rcp")
    with open(path, "w") as f:
        for i in range(40000):
            f.write('.RH "Recipe %d" r%d A x\n.RZ "R%d" "s"\n.KY k%d\nText.\n'
                    % (i, i, i, i))
    with Program(build, [path], cwd=tmp) as p:
        rows = p.wait("the press-key box", lambda rows: box_text(rows),
                      timeout=60)
        message = box_text(rows)
        assert "only part of the file is indexed" in message, message
        p.keys("Enter")
        rows = p.wait_viewer()
        assert counters(rows) == ("1", "32k", "1", "32k"), counters(rows)
        p.keys("End")
        p.wait_row(0, r"^ r32766\s")
        p.keys("Enter")
        p.wait_row(0, r"Recipes:")
        p.keys("F8")
        p.wait_viewer()
        p.quit()
    return 'box "%s"; 32767 indexed (" 32k"); End shows r32766; exits 0' % message


def case_keywords_before_first_recipe(build, tmp):
    text = (".KY orphan stray\n.KY another\n" +
            generated_recipe(0, keywords="soup") +
            generated_recipe(1, keywords=""))
    path = write(os.path.join(tmp, "early-ky.rcp"), text)
    with Program(build, [path], cwd=tmp) as p:
        p.wait_viewer()
        p.wait_row(0, r"^ recipe-0\s")
        # The keyword picker lists soup and the no-keyword row, nothing else.
        p.keys("Enter")
        p.wait_row(0, r"Recipes:")
        p.keys("C-o")
        p.wait_text("Exit from menu")
        p.keys("Up", "Up", "Up", "Enter")
        rows = p.wait("the keyword picker with soup",
                      lambda rows: "Keywords:" in rows[0] and
                      "soup" in "\n".join(rows[1:23]))
        listed = "\n".join(rows[1:23])
        assert "orphan" not in listed and "stray" not in listed, listed
        assert "soup" in listed, listed
        p.keys("F8")
        p.wait_row(0, r"Recipes:")
        p.keys("F8")
        p.wait_viewer()
        p.quit()
    return "runs; the stray keywords are in no list; exits 0"


def case_unterminated_quotes(build, tmp):
    text = ('.RH "Never closed recipe-q SV "1 Jan\n'
            '.RZ "Title without end\n'
            '.KY "quoted\n'
            '.IH "serves\n'
            '.IG "2 cups "flour\n'
            '.IG "\n'
            '.TE "350\n'
            '.AB "1 in\n'
            '.SH "RATING\n'
            '.I "good\n'
            '.SK "1\n'
            'text with a " stray quote and \'\' doubled ones ``\n'
            + generated_recipe(1))
    path = write(os.path.join(tmp, "quotes.rcp"), text)
    with Program(build, [path], cwd=tmp) as p:
        p.wait_viewer()
        p.keys("F4", "C-Right")
        p.wait_counters("the second recipe", lambda c: c[0] == 2)
        p.keys("C-Left")
        p.wait_counters("the first recipe again", lambda c: c[0] == 1)
        p.wait_viewer()
        p.keys("C-o")
        p.wait_text("Exit from menu")
        p.keys("Up", "Up", "Up", "Up", "Enter")  # metric
        p.wait_text("METRIC")
        p.keys("Down", "Down", "Down", "Down", "Enter")
        p.wait_viewer()
        p.quit()
    return "runs; imperial and metric; exits 0"


def case_truncated_while_shown(build, tmp):
    text = "".join(generated_recipe(i, body_lines=12) for i in range(300))
    path = write(os.path.join(tmp, "shrinking.rcp"), text)
    size = os.path.getsize(path)
    outcomes = []
    for keep in (size // 3, 0):
        write(path, text)
        with Program(build, [path], cwd=tmp) as p:
            p.wait_viewer()
            for _ in range(150):
                p.keys("C-Right")
            p.wait_row(0, r"^ recipe-150\s")
            p.wait_viewer()
            os.truncate(path, keep)
            for key in ["F4", "F4", "F1", "C-Right", "C-Right", "C-Left",
                        "End", "F4", "Home", "F4", "F3"]:
                p.keys(key)
            # Home, or the file read again with no recipe left: recipe 151
            # is no longer the one shown.
            p.wait_counters("the first recipe, or none",
                            lambda c: c[0] <= 1)
            p.wait_viewer()
            p.keys("Enter")
            p.wait_row(0, r"Recipes:")
            p.keys("End", "PgDn", "PgUp")
            p.keys("F8")
            p.wait_viewer()
            p.quit()
        outcomes.append("%d bytes" % keep)
    return "runs after truncation to %s; pages, moves, list; exits 0" % \
        " and to ".join(outcomes)


def mask_case(build, tmp, mask, label):
    data = data_copy(build, os.path.join(tmp, "data"),
                     leave_out=("CUISINOR.EGA", "CUISINOR.HRC"))
    if mask is None:
        expected_end = True
    else:
        expected_end = False
        write(os.path.join(data, "CUISINOR.EGA"), mask)
        write(os.path.join(data, "CUISINOR.HRC"), mask)
    sample = os.path.join(build, "data", "sample.rcp")
    with Program(build, [sample], env={"CSNRPATH": data}, cwd=tmp) as p:
        if expected_end:
            p.ended(1)
            p.wait_text("Error opening screen mask")
            return 'exit 1, "Error opening screen mask"'
        # Column 0 of row 0 is the mask's own.
        p.wait_row(0, r"^.lentil-soup\s")
        p.keys("F4", "C-Right", "F7")
        p.wait_row(1, r"CUISINOR - RECIPE VIEWER")
        p.keys("Enter")
        # The help keeps row 0: back when the help page has gone.
        p.wait("pancakes after the help", lambda rows:
               re.match(r".pancakes\s", rows[0]) and
               "CUISINOR - RECIPE VIEWER" not in rows[1])
        p.keys("F8")
        p.ended(0)
    return "runs with the %s mask; pages, help; exits 0" % label


def case_mask_missing(build, tmp):
    return mask_case(build, tmp, None, "missing")


def case_mask_truncated(build, tmp):
    with open(os.path.join(build, "data", "CUISINOR.EGA"), "rb") as f:
        real = f.read()
    outcomes = [mask_case(build, os.path.join(tmp, "half"), real[:len(real) // 2],
                          "half-length"),
                mask_case(build, os.path.join(tmp, "header"), real[:6],
                          "six-byte")]
    return "; ".join(outcomes)


def case_mask_runs_overrun(build, tmp):
    # Repeat runs that produce 5080 bytes, then a literal run that claims
    # 128 bytes of which the file holds 5.
    mask = b"HEADER0123" + b"\x7f\xdb" * 40 + b"\x80ABCDE"
    first = mask_case(build, os.path.join(tmp, "long"), mask, "overrunning")
    mask = b"HEADER0123" + b"\x7f\x4f" * 20 + b"\x81" + b"Z" * 20
    second = mask_case(build, os.path.join(tmp, "short"), mask,
                       "short-literal")
    return first + "; " + second


def case_huge_help(build, tmp):
    data = data_copy(build, os.path.join(tmp, "data"))
    lines = []
    for i in range(200):
        lines.append(("L%03d " % i + "abcdefghij" * 30)[:300])
    write(os.path.join(data, "CUISINOR.H1"), "\n".join(lines) + "\n")
    sample = os.path.join(build, "data", "sample.rcp")
    with Program(build, [sample], env={"CSNRPATH": data}, cwd=tmp) as p:
        before = p.wait_viewer()
        p.keys("F7")
        # 23 lines cut at 80 columns, and the mouse pointer hidden while help
        # is shown.
        shown = [line[:80] for line in lines[:23]]
        p.wait("the help page", lambda rows: rows[1:24] == shown and
               rows[24] == before[24].replace("\u263c", " "))
        p.keys("Enter")
        # The help keeps the status row: the viewer is back when the whole
        # screen is.
        p.wait("the screen restored", lambda rows: rows == before)
        p.quit()
    return "runs; help shows 23 lines cut at 80; screen restored; exits 0"


def case_huge_printer_file(build, tmp):
    data = data_copy(build, os.path.join(tmp, "data"))
    lines = ["; a comment"] * 3 + ["132", "~" * 5000]  # see below
    seq = 0
    while len(lines) < 10000:
        lines.append("; comment %d" % len(lines) if len(lines) % 3 else
                     chr(27) + chr(65 + seq % 26) * 4999)
        seq += 1
    write(os.path.join(data, "CUISINOR.PRN"), "\n".join(lines) + "\n")
    sample = os.path.join(build, "data", "sample.rcp")
    out = os.path.join(tmp, "printed.txt")
    with Program(build, [sample], env={"CSNRPATH": data}, cwd=tmp) as p:
        p.wait_viewer()
        # A name in the current directory.
        p.start_output("PRINTER", "FILE", os.path.basename(out))
        message = p.finish_output(out, timeout=60)
        assert message is None, message
        p.leave_output_menu()
        p.quit()
    with open(out, "rb") as f:
        printed = f.read()
    assert printed.startswith(b"~" * 99 + b"Page:"), printed[:120]
    assert b"Red Lentil" in printed
    # The 5,000-byte line gives the initialisation text and all eight
    # sequences, one piece of 99 bytes each; the lines after it are never
    # read.
    runs = [len(m.group(0)) for m in re.finditer(rb"~{20,}", printed)]
    assert runs and all(n % 99 == 0 for n in runs), sorted(set(runs))
    assert b"\x1b" not in printed
    return "runs; PRINTER output to a file (%d bytes), sequences cut at 99 " \
        "bytes; exits 0" % len(printed)


def case_long_data_path(build, tmp):
    deep = tmp
    while len(deep) < 500:
        deep = os.path.join(deep, "d" * 60)
    data = data_copy(build, deep)
    sample = os.path.join(build, "data", "sample.rcp")
    with Program(build, [sample], env={"CSNRPATH": data}, cwd=tmp) as p:
        p.wait_row(0, r"^ lentil-soup\s")
        p.keys("F7")
        p.wait_row(1, r"CUISINOR - RECIPE VIEWER")
        p.keys("Enter")
        p.wait_viewer()
        p.quit()
    missing = os.path.join(tmp, "m" * 200, "n" * 200, "o" * 100)
    with Program(build, [sample], env={"CSNRPATH": missing}, cwd=tmp) as p:
        p.ended(1)
        p.wait_text("Error opening screen mask")
    return "a %d-character CSNRPATH works (mask, help); a missing one of " \
        '%d: exit 1, "Error opening screen mask"' % (len(data), len(missing))


def output_message(build, tmp, function, destination, name=None, env=None):
    """Starts an output of the sample from the menus and returns the text of
    the press-key box it ends with; then dismisses it and quits, so that the
    program is seen to go on."""
    sample = os.path.join(build, "data", "sample.rcp")
    with Program(build, [sample], env=env, cwd=tmp) as p:
        p.wait_viewer()
        p.start_output(function, destination, name)
        message = p.finish_output(box=True)
        p.dismiss_box(message)
        p.leave_output_menu()
        p.quit()
    return message


def case_output_to_dev_full(build, tmp):
    message = output_message(build, tmp, "___TEXT", "FILE", "/dev/full")
    assert message == "Error writing output", message
    return 'box "%s"; runs; exits 0' % message


def case_missing_print_command(build, tmp):
    env = {"CSNRPRINTER": os.path.join(tmp, "no-such-print-command")}
    message = output_message(build, tmp, "___TEXT", "PRINTER", env=env)
    assert message in ("Print command failed",
                       "Cannot start print command"), message
    return 'box "%s"; runs; exits 0' % message


def case_output_to_fifo_without_reader(build, tmp):
    os.mkfifo(os.path.join(tmp, "pipe"))
    message = output_message(build, tmp, "___TEXT", "FILE", "pipe")
    assert message == "Error opening output file", message
    return 'box "%s" at once (no wait in open); runs; exits 0' % message


def case_signal_while_output_stalls(build, tmp):
    """A print command that never reads: the output waits for the pipe once
    it is full; SIGTERM must still end the program."""
    collection = write(os.path.join(tmp, "many.rcp"),
                       "".join(generated_recipe(i) for i in range(400)))
    env = {"CSNRPRINTER": "exec sleep 120"}
    with Program(build, [collection], env=env, cwd=tmp) as p:
        p.wait_viewer()
        p.start_output("___TEXT", "PRINTER")
        pid = p.pid()
        sleeper = p.pid(program="sleep")
        # The command's pipe, looked at from its other end: full, so the
        # run waits for a reader that never reads.
        reader = os.open("/proc/%d/fd/0" % sleeper, os.O_RDONLY | os.O_NONBLOCK)
        try:
            size = fcntl.fcntl(reader, getattr(fcntl, "F_GETPIPE_SZ", 1032))
            tmuxlib.wait_until("the output waiting for the pipe",
                               lambda: pipe_bytes(reader) >= size - 4096,
                               TIMEOUT)
        finally:
            os.close(reader)
        p.signal(signal.SIGTERM)
        try:
            p.ended(128 + signal.SIGTERM, timeout=5)
        except (AssertionError, tmuxlib.Timeout):
            os.kill(pid, signal.SIGKILL)
            raise AssertionError("SIGTERM did not end the program while its "
                                 "output waited for the pipe")
        try:
            os.kill(sleeper, signal.SIGKILL)
        except ProcessLookupError:
            pass
    return "SIGTERM ends the output waiting for a full pipe: status 143"


def pipe_bytes(fd):
    """How many bytes wait in the pipe to be read."""
    count = fcntl.ioctl(fd, termios.FIONREAD, struct.pack("i", 0))
    return struct.unpack("i", count)[0]


CASES = [
    ("empty file", case_empty_file),
    ("directory", case_directory),
    ("file without read permission", case_unreadable_file),
    ("binary file (NUL, 0x01-0x04)", case_binary_file),
    ("one line of 10 MB", case_ten_megabyte_line),
    ("40,000 recipes", case_forty_thousand_recipes),
    (".KY before the first .RH", case_keywords_before_first_recipe),
    ("unterminated quotes", case_unterminated_quotes),
    ("file truncated while shown", case_truncated_while_shown),
    ("screen mask missing", case_mask_missing),
    ("screen mask truncated", case_mask_truncated),
    ("screen mask runs overrun", case_mask_runs_overrun),
    ("help file 200 x 300", case_huge_help),
    ("CUISINOR.PRN 10,000 lines, 5,000-byte lines", case_huge_printer_file),
    ("CSNRPATH of 500 characters", case_long_data_path),
    ("output to /dev/full", case_output_to_dev_full),
    ("print command that does not exist", case_missing_print_command),
    ("output into a FIFO nobody opened", case_output_to_fifo_without_reader),
    ("SIGTERM while the output waits for a pipe",
     case_signal_while_output_stalls),
]

# Faults known and reported, not yet repaired: the case still runs, and its
# failure is shown as expected instead of failing the test.  Remove the entry
# once repaired, so that the case guards the repair.
KNOWN_FAULTS = {}

# Files a case may write: the outputs it asks for.
WRITES = {
    case_huge_printer_file: ["printed.txt"],
    case_truncated_while_shown: ["shrinking.rcp"],  # the other program
    case_output_to_fifo_without_reader: ["pipe"],
}


def run_case(build, function):
    tmp = tempfile.mkdtemp(prefix="cuisinor-hostile-")
    data_dir = os.path.join(build, "data")
    before_build = tmuxlib.snapshot(data_dir)
    # The case makes its inputs itself: the files are looked at each time
    # it starts the program, and compared with what is there at the end.
    CASE.__init__(tmp)
    try:
        outcome = function(build, tmp)
        base = {}
        for files in CASE.starts:
            base.update(files)
        allowed = [os.path.join(tmp, name) for name in WRITES.get(function, [])]
        changes = tmuxlib.changed_files(base, tmuxlib.snapshot(tmp), allowed)
        assert not changes, "files changed: %s" % changes
        changes = tmuxlib.changed_files(before_build, tmuxlib.snapshot(data_dir))
        assert not changes, "data files changed: %s" % changes
        return outcome
    finally:
        CASE.__init__()
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    tmuxlib.skip_unless_tmux()
    wanted = sys.argv[3:]
    failures = 0
    table = []
    for name, function in CASES:
        if wanted and not any(w in function.__name__ for w in wanted):
            continue
        started = time.monotonic()
        try:
            outcome = run_case(build, function)
            mark = "ok"
        except AssertionError as e:
            if function in KNOWN_FAULTS:
                outcome = "known fault (%s): %s" % (KNOWN_FAULTS[function],
                                                    str(e).split("\n")[0])
                mark = "XFAIL"
            else:
                outcome = str(e)
                mark = "FAIL"
                failures += 1
        table.append((name, mark, time.monotonic() - started, outcome))
        print("%-5s %-44s %5.1fs  %s" % (mark, name, table[-1][2],
                                          outcome.split("\n")[0]), flush=True)
        if mark == "FAIL":
            print(outcome)
        elif mark == "ok" and function in KNOWN_FAULTS:
            print("     (a known fault no longer shows: remove its entry)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
