"""Running a program in a private tmux server for end-to-end tests.

Each Tmux object starts its own server (tmux -L with a socket name of its
own), with escape-time 10 and TERM tmux-256color unless told otherwise, and
one window of 80 x 25.  The program runs under a small wrapper that writes
its exit status to a file and then keeps the pane open, so that the screen
left behind can be looked at.  Every wait polls about every 20 ms and has a
timeout; nothing sleeps a fixed time.

    with Tmux(build_dir) as t:
        t.start([t.program("tests/console_demo/consoledemo")])
        t.wait_for("LAST")
        t.send_keys("F1")
        t.wait_for("KEY -59")
        t.send_keys("q")
        assert t.exit_status() == 0
        assert t.terminal_given_back()
"""

import os
import re
import shlex
import shutil
import signal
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
_COUNTERS = re.compile(r"(\d+)\s*%s\s*(\d+)\s*%s\s*(\d+)\s*%s\s*(\d+)\s*$"
                       % (BAR, BAR, BAR))


def status_counters(rows):
    """The four counters of the status row (row 24), or None while a tag is
    showing."""
    if len(rows) < 25:
        return None
    m = _COUNTERS.search(rows[24])
    return tuple(int(g) for g in m.groups()) if m else None


class Screen:
    """The program (build/cuisinor with args) in a private tmux server, seen
    as 25 rows of text, with waits that fail with the screen they saw."""

    def __init__(self, build, args, env=None, cwd=None, timeout=10.0,
                 **tmux_options):
        self.timeout = timeout
        self.t = Tmux(build, **tmux_options)
        self.t.start([self.t.program("cuisinor")] + list(args), env=env,
                     cwd=cwd)

    def rows(self):
        return (self.t.capture() + [""] * 25)[:25]

    def row(self, r):
        return self.rows()[r]

    def wait(self, what, predicate, timeout=None):
        """Waits until predicate(rows); returns the rows."""
        try:
            lines = self.t.wait_for(
                lambda lines: predicate((lines + [""] * 25)[:25]),
                timeout=timeout or self.timeout)
        except Timeout as e:
            raise AssertionError("waiting for %s: %s" % (what, e))
        return (lines + [""] * 25)[:25]

    def wait_row(self, r, pattern):
        return self.wait("row %d ~ %r" % (r, pattern),
                         lambda rows: re.search(pattern, rows[r]))

    def counters(self):
        return status_counters(self.rows())

    def wait_counters(self, what, predicate):
        """Waits until the counters show and satisfy predicate; returns them."""
        rows = self.wait(what, lambda rows: status_counters(rows) is not None
                         and predicate(status_counters(rows)))
        return status_counters(rows)

    def keys(self, *names):
        self.t.send_keys(*names)

    def text(self, typed):
        self.t.send_text(typed)

    def click(self, col, row, button=0):
        self.t.click(col, row, button)

    def ended_well(self, status=0):
        """Whether the program ended with status and gave the terminal back."""
        return (self.t.exit_status(timeout=self.timeout) == status and
                self.t.terminal_given_back())

    def close(self):
        self.t.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
