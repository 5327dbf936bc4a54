"""Running a program in a private tmux server for end-to-end tests.

Program is the runner every end-to-end script uses: it starts a program of
the build (cuisinor unless told otherwise) in a server of its own, waits for
texts, rows and predicates on its screen, sends keys, text, mouse reports and
signals, and checks the exit status and that the terminal was given back.
It also knows cuisinor's screens: the viewer, the status counters, the
press-key box, the way through the menus to an output run.

    with Program(build, [sample], data=os.path.join(build, "data")) as p:
        p.wait_viewer()
        p.keys("C-Right")
        p.wait_row(0, r"^ pancakes\s")
        p.keys("F8")
        p.ended(0)

Underneath, each Tmux object starts its own server (tmux -L with a socket
name of its own), with escape-time 10 and TERM tmux-256color unless told
otherwise, and one window of 80 x 25.  The program runs under a small
wrapper that writes its exit status to a file and then keeps the pane open,
so that the screen left behind can be looked at.  Every wait polls about
every 20 ms and has a timeout; nothing sleeps a fixed time.  A wait looks
for a state that stays once reached (a screen the program shows until a key,
a file, a process blocked on a pipe), never for one that may come and go
between two looks.
"""

import hashlib
import os
import re
import shlex
import shutil
import signal
import stat
import subprocess
import tempfile
import time

SKIP = 77  # the exit code that ctest reports as skipped
POLL_SECONDS = 0.02
EXIT_MARK = "[e2e-exit "

_counter = 0


def tmux_available():
    return shutil.which("tmux") is not None


def skip_unless_tmux():
    """Ends the test script as skipped when tmux is missing."""
    if not tmux_available():
        print("tmux not found: skipped")
        raise SystemExit(SKIP)


def build_option(build_dir, name):
    """The value of a cache variable of the CMake build, or None."""
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
            for line in f:
                key, _, value = line.partition("=")
                if key.split(":")[0] == name:
                    return value.strip()
    except OSError:
        pass
    return None


def sanitized_build(build_dir):
    """Whether the build has the sanitizers in (CUISINOR_SANITIZE): much
    slower, and realloc always copies there."""
    value = build_option(build_dir, "CUISINOR_SANITIZE") or ""
    return value.upper() in ("ON", "TRUE", "YES", "1")


class Timeout(AssertionError):
    pass


class Tmux:
    def __init__(self, build_dir=".", width=80, height=25,
                 term="tmux-256color", env=None):
        global _counter
        _counter += 1
        self.build_dir = os.path.abspath(build_dir)
        self.socket = "cuisinor-e2e-%d-%d" % (os.getpid(), _counter)
        self.width = width
        self.height = height
        self.term = term
        self.env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        if env:
            self.env.update(env)
        self.dir = tempfile.mkdtemp(prefix="cuisinor-e2e-")
        self.status_file = os.path.join(self.dir, "status")
        self.target = "e2e:0.0"
        self.started = False

    # -- plumbing ---------------------------------------------------------

    def program(self, relative):
        """A path in the build tree."""
        return os.path.join(self.build_dir, relative)

    def tmux(self, *args, check=True):
        env = dict(os.environ)
        env.pop("TMUX", None)
        env["LANG"] = "C.UTF-8"
        env["LC_ALL"] = "C.UTF-8"
        result = subprocess.run(["tmux", "-L", self.socket] + list(args),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=env, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s failed: %s" % (
                " ".join(args), result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8", errors="replace")

    # -- starting and ending ------------------------------------------------

    def start(self, command, cwd=None, env=None):
        """Starts command (a list of arguments) in the window."""
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -s escape-time 10\n")
            f.write("set -g default-terminal %s\n" % self.term)
            f.write("set -g remain-on-exit on\n")
            f.write("set -g status off\n")
            f.write("set -g history-limit 0\n")
        wrapper = os.path.join(self.dir, "run.sh")
        with open(wrapper, "w") as f:
            f.write('"$@"\n')
            f.write("status=$?\n")
            f.write('echo "$status" > %s.tmp\n' % shlex.quote(self.status_file))
            f.write("mv %s.tmp %s\n" % (shlex.quote(self.status_file),
                                        shlex.quote(self.status_file)))
            f.write("printf '\\n%s%%s]\\n' \"$status\"\n" % EXIT_MARK)
            f.write("exec sleep 100000\n")
        variables = dict(self.env)
        if env:
            variables.update(env)
        args = ["-f", config, "new-session", "-d", "-s", "e2e",
                "-x", str(self.width), "-y", str(self.height)]
        if cwd:
            args += ["-c", cwd]
        for name, value in variables.items():
            args += ["-e", "%s=%s" % (name, value)]
        args.append(" ".join(shlex.quote(a) for a in
                             ["/bin/sh", wrapper] + list(command)))
        self.command = list(command)
        self.tmux(*args)
        self.started = True

    def close(self):
        if self.started:
            self.tmux("kill-server", check=False)
            self.started = False
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # -- input ----------------------------------------------------------------

    def send_keys(self, *keys):
        """tmux key names: "F1", "C-Left", "Enter", "q"."""
        self.tmux("send-keys", "-t", self.target, *keys)

    def send_text(self, text):
        self.tmux("send-keys", "-t", self.target, "-l", text)

    def send_bytes(self, data):
        """Raw bytes into the pane, as the terminal would send them."""
        self.tmux("send-keys", "-t", self.target, "-H",
                  *["%02x" % b for b in data])

    def mouse_report(self, col, row, button=0, press=True):
        """One SGR mouse report for a cell (0-based); button 0 left, 2 right,
        32 + button for motion."""
        final = "M" if press else "m"
        self.send_bytes(("\033[<%d;%d;%d%s" % (button, col + 1, row + 1,
                                               final)).encode())

    def click(self, col, row, button=0):
        """A press and its release of the left (0) or right (2) button."""
        self.mouse_report(col, row, button, True)
        self.mouse_report(col, row, button, False)

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "e2e", "-x", str(width),
                  "-y", str(height))

    # -- output ---------------------------------------------------------------

    def capture(self, escapes=False):
        """The visible screen as a list of lines (with SGR sequences when
        escapes is true)."""
        args = ["capture-pane", "-p", "-t", self.target]
        if escapes:
            args.append("-e")
        return self.tmux(*args).split("\n")[:self.current_height()]

    def screen(self):
        return "\n".join(self.capture())

    def display(self, fmt):
        return self.tmux("display-message", "-p", "-t", self.target,
                         fmt).strip()

    def current_height(self):
        try:
            return int(self.tmux("display-message", "-p", "-t", self.target,
                                 "#{pane_height}").strip())
        except ValueError:
            return self.height

    def wait_for(self, what, timeout=5.0, escapes=False):
        """Waits until the screen contains the text, matches the compiled
        regular expression, or satisfies the predicate (called with the list
        of lines).  Returns the lines; raises Timeout with the screen."""
        deadline = time.monotonic() + timeout
        while True:
            lines = self.capture(escapes)
            text = "\n".join(lines)
            if callable(what):
                ok = what(lines)
            elif isinstance(what, re.Pattern):
                ok = what.search(text) is not None
            else:
                ok = what in text
            if ok:
                return lines
            if time.monotonic() >= deadline:
                raise Timeout("waited %.1f s for %r; the screen:\n%s" % (
                    timeout, what, text))
            time.sleep(POLL_SECONDS)

    # -- the program ------------------------------------------------------------

    def pane_pid(self):
        return int(self.display("#{pane_pid}"))

    def program_pid(self, timeout=5.0, program=None):
        """The process of the started command (or of program, started by
        it): the descendant of the pane's shell with that first argument."""
        wanted = program or self.command[0]
        deadline = time.monotonic() + timeout
        while True:
            children = {}
            for entry in os.listdir("/proc"):
                if not entry.isdigit():
                    continue
                try:
                    with open("/proc/%s/stat" % entry) as f:
                        stat = f.read()
                except OSError:
                    continue
                ppid = int(stat[stat.rindex(")") + 2:].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            queue = [self.pane_pid()]
            while queue:
                pid = queue.pop(0)
                try:
                    with open("/proc/%d/cmdline" % pid, "rb") as f:
                        argv0 = f.read().split(b"\0")[0].decode()
                except OSError:
                    argv0 = ""
                if argv0 == wanted:
                    return pid
                queue.extend(children.get(pid, []))
            if time.monotonic() >= deadline:
                raise Timeout("%s is not running" % wanted)
            time.sleep(POLL_SECONDS)

    def signal(self, sig=signal.SIGTERM):
        os.kill(self.program_pid(), sig)

    def exit_status(self, timeout=5.0):
        """The program's exit status, once it has ended."""
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.status_file):
            if time.monotonic() >= deadline:
                raise Timeout("the program did not end; the screen:\n%s" %
                              self.screen())
            time.sleep(POLL_SECONDS)
        self.wait_for(EXIT_MARK, timeout=timeout)
        with open(self.status_file) as f:
            return int(f.read().strip())

    def terminal_state(self):
        """The modes the pane is in: alternate screen, mouse reporting,
        cursor visibility."""
        names = ["alternate_on", "mouse_any_flag", "mouse_button_flag",
                 "mouse_standard_flag", "mouse_sgr_flag", "cursor_flag",
                 "keypad_cursor_flag"]
        values = self.display(" ".join("#{%s}" % n for n in names)).split()
        return dict(zip(names, values))

    def terminal_given_back(self):
        """Whether the pane is back on its normal screen with mouse
        reporting off and the cursor shown."""
        s = self.terminal_state()
        return (s.get("alternate_on") == "0" and
                s.get("mouse_any_flag") == "0" and
                s.get("mouse_button_flag") == "0" and
                s.get("mouse_standard_flag") == "0" and
                s.get("mouse_sgr_flag") == "0" and
                s.get("cursor_flag") == "1")


def sgr_codes(line):
    """The SGR parameters of a captured line, with 38/48 colour forms kept
    as tuples: {"5", "101", ("48", "5", "9"), ...}."""
    codes = set()
    for params in re.findall(r"\x1b\[([0-9;]*)m", line):
        parts = params.split(";") if params else ["0"]
        i = 0
        while i < len(parts):
            p = parts[i]
            if p in ("38", "48") and i + 1 < len(parts):
                n = 3 if parts[i + 1] == "5" else 5
                codes.add(tuple(parts[i:i + n]))
                i += n
            else:
                codes.add(p)
                i += 1
    return codes


def cell_rendition(lines, col, row):
    """The colours and attributes of one cell of a screen captured with
    escapes (capture(escapes=True)): (foreground, background, {other SGR
    codes}), colours as their SGR code ("37", "101", "38;5;9") or None for
    the default.  tmux writes only the changes, carried from line to line,
    so the lines above are read too."""
    state = {"fg": None, "bg": None, "attrs": set()}
    for r in range(row + 1):
        found = _walk_line(lines[r], state, col if r == row else -1)
        if found is not None:
            return found
    return state["fg"], state["bg"], set(state["attrs"])


def _apply_sgr(parameters, state):
    parts = parameters.split(";") if parameters else ["0"]
    j = 0
    while j < len(parts):
        p = parts[j]
        if p in ("38", "48") and j + 1 < len(parts):
            n = 3 if parts[j + 1] == "5" else 5
            state["fg" if p == "38" else "bg"] = ";".join(parts[j:j + n])
            j += n
            continue
        code = int(p) if p.isdigit() else -1
        if code == 0:
            state["fg"] = state["bg"] = None
            state["attrs"] = set()
        elif 30 <= code <= 37 or 90 <= code <= 97:
            state["fg"] = p
        elif 40 <= code <= 47 or 100 <= code <= 107:
            state["bg"] = p
        elif code == 39:
            state["fg"] = None
        elif code == 49:
            state["bg"] = None
        elif code == 22:
            state["attrs"] -= {"1", "2"}
        elif code in (23, 24, 25, 27, 28):
            state["attrs"].discard(str(code - 20))
        else:
            state["attrs"].add(p)
        j += 1


def _walk_line(line, state, col):
    visible = 0
    i = 0
    while i < len(line):
        m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
        if m:
            _apply_sgr(m.group(1), state)
            i += m.end()
            continue
        if line[i] in "\x0e\x0f":
            i += 1
            continue
        if visible == col:
            return state["fg"], state["bg"], set(state["attrs"])
        visible += 1
        i += 1
    if col >= visible:
        return state["fg"], state["bg"], set(state["attrs"])
    return None


# -- the program's screen ------------------------------------------------------

BAR = "\u2502"  # the status row's separator, CP437 0xB3 as the terminal shows it
_COUNTERS = re.compile(r"(\S+)\s*%s\s*(\S+)\s*%s\s*(\S+)\s*%s\s*(\S+)\s*$"
                       % (BAR, BAR, BAR))


def status_row(rows):
    """The status row: the last row of the page, which is as tall as the
    terminal (row 24 of an 80 x 25 one)."""
    return rows[-1] if len(rows) >= 25 else ""


def counter_texts(rows):
    """The four counters of the status row as shown (" 32k" for 32767 is
    "32k"), or None while a tag is showing."""
    if len(rows) < 25:
        return None
    m = _COUNTERS.search(status_row(rows))
    return m.groups() if m else None


def status_counters(rows):
    """The four counters of the status row as numbers, or None while a tag
    (or a counter in thousands) is showing."""
    texts = counter_texts(rows)
    if texts is None or not all(t.isdigit() for t in texts):
        return None
    return tuple(int(t) for t in texts)


def box_text(rows):
    """The message of a press-key box on the screen, or None."""
    for i, row in enumerate(rows[:-2]):
        if "Press key to continue" in row:
            m = re.search("\u2551\\s*(.*?)\\s*\u2551", rows[i + 1])
            return m.group(1) if m else ""
    return None


# What stands in front of the recipe where the status row looks as in the
# viewer: the row 0 of the recipe list and of the keyword and code pickers,
# the last item of every menu, the frame title of an entry dialog, and the
# end of the first line of every help page of the build's help files.
LIST_HEADER = re.compile(r"File: .*(Recipes|Keywords|Codes):")
MENU_ITEM = "Exit from menu"
DIALOG_TITLE = "\u2561 Enter "
HELP_MARK = "Any key or click goes back"


def viewer_ready(rows):
    """The viewer waiting for a command: the four counters on the status
    row, no tag, and nothing in front of the recipe: no box, menu, entry
    dialog or help page, and neither the recipe list nor a picker, which
    keep the same status row."""
    if len(rows) < 25 or box_text(rows) is not None:
        return False
    status = status_row(rows)
    if ("WAIT" in status or "Ext" not in status or
            counter_texts(rows) is None):
        return False
    if LIST_HEADER.search(rows[0]) or HELP_MARK in rows[1]:
        return False
    middle = "\n".join(rows[1:-1])
    return MENU_ITEM not in middle and DIALOG_TITLE not in middle


# -- the runner ---------------------------------------------------------------

class Program:
    """A program of the build (cuisinor unless told otherwise) in a private
    tmux server: started at once, seen as the rows of its screen (at least
    25), driven with keys, text and mouse reports, signalled, and watched
    until it ends.  Every wait has a timeout (the program's, unless told)
    and fails with the screen it saw.

        with Program(build, [sample], data=os.path.join(build, "data")) as p:
            p.wait_viewer()
            p.keys("F8")
            p.ended(0)

    program is a path in the build tree (an absolute path stays as it is);
    data, when given, is the folder of the data files (CSNRPATH), which env
    may still override; prefix goes in front of the command (setpriv).  The
    tmux server itself is the attribute t (a Tmux).
    """

    def __init__(self, build, args=(), program="cuisinor", env=None,
                 cwd=None, data=None, prefix=(), timeout=10.0,
                 term="tmux-256color", width=80, height=25):
        self.timeout = timeout
        self.output_file = None  # record_output's copy of what is written
        self.t = Tmux(build, width=width, height=height, term=term)
        self.path = self.t.program(program)
        variables = {"CSNRPATH": data} if data is not None else {}
        variables.update(env or {})
        try:
            self.t.start(list(prefix) + [self.path] + list(args),
                         env=variables, cwd=cwd)
        except BaseException:
            self.t.close()
            raise

    def close(self):
        self.t.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    @property
    def dir(self):
        """A private temporary folder, removed with the server."""
        return self.t.dir

    @property
    def target(self):
        """The program's pane, for tmux commands."""
        return self.t.target

    def tmux(self, *args):
        """A tmux command on the program's server."""
        return self.t.tmux(*args)

    def display(self, fmt):
        """A tmux format of the program's pane: "#{cursor_x}"."""
        return self.t.display(fmt)

    # -- looking --------------------------------------------------------------

    def capture(self, escapes=False):
        """The visible screen as a list of lines (with SGR sequences when
        escapes is true)."""
        return self.t.capture(escapes)

    def rows(self):
        lines = self.t.capture()
        return lines + [""] * (25 - len(lines))

    def row(self, r):
        return self.rows()[r]

    def screen(self):
        return "\n".join(self.rows())

    def wait(self, what, predicate, timeout=None):
        """Waits until predicate(rows) holds; predicate may also be a text
        to find or a compiled regular expression to match on the screen.
        Returns the rows it held on."""
        if callable(predicate):
            test = predicate
        elif isinstance(predicate, re.Pattern):
            def test(rows):
                return predicate.search("\n".join(rows)) is not None
        else:
            def test(rows):
                return predicate in "\n".join(rows)
        try:
            lines = self.t.wait_for(
                lambda lines: test(lines + [""] * (25 - len(lines))),
                timeout=timeout or self.timeout)
        except Timeout as e:
            raise AssertionError("waiting for %s: %s" % (what, e)) from None
        return lines + [""] * (25 - len(lines))

    def wait_text(self, text, timeout=None):
        return self.wait(repr(text), text, timeout)

    # -- what the program writes ---------------------------------------------

    def record_output(self):
        """Copies what the program writes to its terminal from now on into a
        file of the private folder, for written() and wait_written().  tmux
        copies the bytes after it has put them on the screen."""
        self.output_file = os.path.join(self.dir, "written")
        self.tmux("pipe-pane", "-O", "-t", self.target,
                  "cat >> %s" % shlex.quote(self.output_file))

    def written(self):
        """The bytes written to the terminal since record_output, as far as
        tmux has copied them."""
        if self.output_file is None:
            return b""
        try:
            with open(self.output_file, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def wait_written(self, what, text, start=0, timeout=None):
        """Waits until the program has written the bytes text at offset start
        or later of what record_output keeps; returns the offset just past
        them.  A screen drawn again writes its texts again, so the offset
        past one drawing's text tells a later drawing from it, where the
        screen shows the same either way."""
        found = []

        def test(rows):
            at = self.written().find(text, start)
            if at >= 0:
                found.append(at + len(text))
            return at >= 0
        self.wait(what, test, timeout)
        return found[-1]

    def wait_row(self, r, pattern, timeout=None):
        return self.wait("row %d ~ %r" % (r, pattern),
                         lambda rows: re.search(pattern, rows[r]) is not None,
                         timeout)

    # -- doing ----------------------------------------------------------------

    def keys(self, *names):
        """tmux key names: "F1", "C-Left", "Enter", "q"."""
        self.t.send_keys(*names)

    def text(self, typed):
        self.t.send_text(typed)

    def send_bytes(self, data):
        self.t.send_bytes(data)

    def mouse_report(self, col, row, button=0, press=True):
        self.t.mouse_report(col, row, button, press)

    def click(self, col, row, button=0):
        self.t.click(col, row, button)

    def resize(self, width, height):
        self.t.resize(width, height)

    # -- the process ------------------------------------------------------------

    def pid(self, program=None):
        """The program's process (or that of program, started by the
        command in the pane)."""
        return self.t.program_pid(timeout=self.timeout,
                                  program=program or self.path)

    def signal(self, sig=signal.SIGTERM):
        os.kill(self.pid(), sig)

    def exit_status(self, timeout=None):
        return self.t.exit_status(timeout=timeout or self.timeout)

    def terminal_state(self):
        return self.t.terminal_state()

    def terminal_given_back(self):
        return self.t.terminal_given_back()

    def ended(self, status=0, timeout=None):
        """Asserts that the program ended with status and gave the terminal
        back (normal screen, mouse reporting off, cursor shown)."""
        got = self.exit_status(timeout)
        if got != status:
            raise AssertionError("exit status %d, expected %d; the screen:\n%s"
                                 % (got, status, self.screen()))
        if not self.terminal_given_back():
            raise AssertionError("terminal not given back: %s" %
                                 self.terminal_state())
        return True

    # -- cuisinor's screens -------------------------------------------------------

    def counters(self):
        return status_counters(self.rows())

    def wait_counters(self, what, predicate, timeout=None):
        """Waits until the counters show and satisfy predicate; returns
        them."""
        rows = self.wait(what, lambda rows: status_counters(rows) is not None
                         and predicate(status_counters(rows)), timeout)
        return status_counters(rows)

    def wait_viewer(self, timeout=None):
        return self.wait("the viewer", viewer_ready, timeout)

    def start_output(self, function, destination, name=None, before=None):
        """From the viewer: Options, Output recipe, the function and the
        destination chosen, Start output (and the file name typed).  before,
        when given, is called just before the key that starts the run.
        Returns with the output started; finish_output waits for its end."""
        self.keys("C-o")
        self.wait_text("Exit from menu")
        self.keys("Up", "Enter")
        self.wait_text("Output Options")
        self.wait_row(8, r"\u25ba Exit from menu")
        self.keys("Up", "Up", "Up", "Up")
        self.wait_row(4, r"\u25ba Function")
        while not re.search(r"Function_+%s" % re.escape(function),
                            self.rows()[4]):
            shown = self.rows()[4]
            self.keys("Enter")
            self.wait("the next function",
                      lambda rows, s=shown: rows[4] != s)
        self.keys("Down")
        self.wait_row(5, r"\u25ba Destination")
        wanted = "PRINTER" if destination == "PRINTER" else "___FILE"
        if wanted not in self.rows()[5]:
            self.keys("Enter")
            self.wait_row(5, wanted)
        self.keys("Down", "Down")
        self.wait_row(7, r"\u25ba Start output")
        if destination == "FILE":
            self.keys("Enter")
            self.wait_text("Enter output file name")
            self.text(name)
        if before:
            before()
        self.keys("Enter")

    def finish_output(self, path=None, box=False, timeout=None):
        """Waits for the end of an output: a press-key box, or (unless box
        is true) the file at path written and the Output Options menu back
        with no tag.  Returns the box text or None."""
        def done(rows):
            if box_text(rows) is not None:
                return True
            if box:
                return False
            return ((path is None or os.path.exists(path)) and
                    "Enter output file name" not in "\n".join(rows) and
                    re.search(r"\u25ba Start output", rows[7]) is not None and
                    "WAIT" not in status_row(rows))
        return box_text(self.wait("the end of the output", done, timeout))

    def dismiss_box(self, message):
        """Enter on the press-key box showing message; waits until that box
        is gone, so that a later look does not find it again."""
        self.keys("Enter")
        self.wait("the box \"%s\" gone" % message,
                  lambda rows: box_text(rows) != message)

    def leave_output_menu(self):
        self.wait_row(7, r"\u25ba Start output")
        self.keys("Down", "Enter")
        self.wait_viewer()

    def quit(self):
        """F8 from the viewer; True when it ended with status 0 and gave the
        terminal back."""
        self.keys("F8")
        return self.ended(0)


# -- files --------------------------------------------------------------------

def wait_until(what, predicate, timeout=10.0):
    """Waits until predicate() holds (a file, a process), polling."""
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() >= deadline:
            raise AssertionError("waited %.1f s for %s" % (timeout, what))
        time.sleep(POLL_SECONDS)


def snapshot(directory):
    """Size, time and digest of every file below the directory (special
    files only as such)."""
    result = {}
    for root, dirs, files in os.walk(directory):
        for name in files:
            path = os.path.join(root, name)
            try:
                info = os.lstat(path)
            except OSError:
                continue
            if not stat.S_ISREG(info.st_mode):
                result[path] = ("special", stat.S_IFMT(info.st_mode))
                continue
            with open(path, "rb") as f:
                digest = hashlib.sha1(f.read()).hexdigest()
            result[path] = (info.st_size, info.st_mtime_ns, digest)
    return result


def changed_files(before, after, allowed=()):
    """The paths whose snapshot differs (or that came or went), except the
    allowed ones."""
    allowed = set(allowed)
    return [path for path in sorted(set(before) | set(after))
            if path not in allowed and before.get(path) != after.get(path)]
