"""consoledemo through tmux: keys, glyphs, colours, mouse reports, resize and
giving the terminal back on every way out.

    python3 test_console_demo.py <build dir> <source dir>
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxlib  # noqa: E402

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "."
DEMO = os.path.join(BUILD, "tests", "console_demo", "consoledemo")
TIMEOUT = 5.0
LAST_ROW = 13

# Every key of the KeyCode table that tmux can send, with its KeyCode.
KEYS = [
    ("F1", -59), ("F2", -60), ("F3", -61), ("F4", -62), ("F5", -63),
    ("F6", -64), ("F7", -65), ("F8", -66), ("F9", -67),
    ("C-F1", -94), ("C-F2", -95), ("C-F3", -96), ("C-F4", -97),
    ("S-F1", -84),
    ("Home", -71), ("End", -79), ("PPage", -73), ("NPage", -81),
    ("IC", -82), ("DC", -83),
    ("Up", -72), ("Down", -80), ("Left", -75), ("Right", -77),
    ("C-Left", -115), ("C-Right", -116), ("C-Home", -119), ("C-End", -117),
    ("C-PPage", -132), ("C-NPage", -118),
    ("Enter", 13), ("C-j", 10), ("BSpace", 8), ("C-h", 8), ("Escape", 27),
    ("Tab", 9), ("C-a", 1), ("C-o", 15), ("C-r", 18), ("C-x", 24),
    ("a", 97), ("Z", 90),
]


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        stat = f.read()
    return stat[stat.rindex(")") + 2:].split()[0]


class Demo(unittest.TestCase):
    def start(self, *args, env=None, **options):
        """consoledemo with args in a private tmux server (self.t), its
        first screen up."""
        self.events = 0
        self.t = tmuxlib.Program(BUILD, args, program=DEMO, env=env,
                                 timeout=TIMEOUT, **options)
        self.addCleanup(self.t.close)
        self.t.wait_text("F10 or q: quit")

    def expect_event(self, text):
        self.events += 1
        line = "LAST #%04d %s" % (self.events, text)
        self.t.wait(repr(line),
                    lambda lines: lines[LAST_ROW].rstrip() == line)

    def expect_ended(self, status):
        self.t.ended(status)
        self.assertIn(tmuxlib.EXIT_MARK, self.t.screen())

    def test_every_key_arrives_as_its_key_code(self):
        self.start()
        for name, code in KEYS:
            with self.subTest(key=name):
                self.t.keys(name)
                self.expect_event("KEY %d" % code)
        self.t.keys("F10")
        self.expect_ended(0)

    def test_keys_under_other_terminal_types(self):
        # Entries that lack the modified keys or expect other sequences than
        # tmux sends: the missing sequences are defined at start.
        for term in ("xterm-256color", "screen", "linux"):
            with self.subTest(term=term):
                self.start(term=term)
                try:
                    for name, code in KEYS:
                        self.t.keys(name)
                        self.expect_event("KEY %d" % code)
                    self.t.keys("q")
                    self.expect_ended(0)
                finally:
                    self.t.close()

    def test_typed_characters_become_cp437_bytes(self):
        self.start()
        for text, code in [("\u00e9", 0x82), ("\u00bd", 0xAB), ("\u00c7", 0x80),
                           ("\u00df", 0xE1)]:
            with self.subTest(text=text):
                self.t.text(text)
                self.expect_event("KEY %d" % code)
        # Not in code page 437: dropped, the next key comes through.
        self.t.text("\u20ac")
        self.t.keys("b")
        self.expect_event("KEY 98")

    def test_cp437_bytes_show_as_their_glyphs(self):
        self.start()
        lines = self.t.capture()
        # Byte b is at row 2 + b / 32, column 6 + (b % 32) * 2.
        def glyph(b):
            return lines[2 + b // 32][6 + (b % 32) * 2]
        for b, expected in [(0xC9, "\u2554"), (0xCD, "\u2550"), (0xBA, "\u2551"),
                            (0xAB, "\u00bd"), (0xB0, "\u2591"), (0x10, "\u25ba"),
                            (0x01, "\u263a"), (0x7F, "\u2302"), (0xDB, "\u2588"),
                            (0x82, "\u00e9"), (0x41, "A"), (0x00, " "),
                            (0xFE, "\u25a0")]:
            with self.subTest(byte=hex(b)):
                self.assertEqual(glyph(b), expected)
        self.assertTrue(lines[0].startswith("\u2554\u2550"), lines[0])
        self.assertIn("\u2561 consoledemo \u255e", lines[0])

    def test_bright_background_without_blinking(self):
        self.start()
        row = self.t.capture(escapes=True)[11]
        # The cells of backgrounds 8-15 follow " 7 ".
        bright = row[row.index(" 8 ") - 12:]
        codes = tmuxlib.sgr_codes(bright)
        bright_backgrounds = {str(c) for c in range(100, 108)} | {
            ("48", "5", str(c)) for c in range(8, 16)}
        self.assertTrue(codes & bright_backgrounds, repr(bright))
        self.assertNotIn("5", codes, repr(bright))

    def test_no_color_gives_the_monochrome_screen(self):
        self.start(env={"NO_COLOR": "1"})
        row = self.t.capture(escapes=True)[11]
        codes = tmuxlib.sgr_codes(row)
        colours = [c for c in codes if isinstance(c, tuple) or
                   (c.isdigit() and 30 <= int(c) <= 107 and c not in ("39", "49"))]
        self.assertEqual(colours, [], repr(row))
        self.assertIn("7", codes)  # light backgrounds reversed

    def test_clicks_arrive_as_presses_at_their_cells(self):
        self.start()
        self.t.click(10, 5, 0)
        self.expect_event("PRESS 0 10 5")
        self.t.click(50, 24, 2)
        self.expect_event("PRESS 1 50 24")
        self.t.click(0, 0, 0)
        self.expect_event("PRESS 0 0 0")
        # Middle button, wheel and motion are not presses.
        self.t.click(3, 3, 1)
        self.t.mouse_report(4, 4, 64)
        self.t.mouse_report(5, 5, 35)
        self.t.click(79, 24, 0)
        self.expect_event("PRESS 0 79 24")

    def test_pointer_is_drawn_over_the_cell_under_the_mouse(self):
        self.start()
        def rendition(col, row):
            return tmuxlib.cell_rendition(
                self.t.capture(escapes=True), col, row)[:2]
        # The pointer starts at column 40 of row 12 on the frame's edge
        # (0x1B): the masks show it black on light grey (0x70).
        self.assertEqual(rendition(40, 12), ("30", "47"))
        self.assertEqual(rendition(41, 12), ("96", "44"))
        self.t.mouse_report(20, 20, 35)  # motion without a button
        self.t.wait("the pointer at 20, 20",
                    lambda lines: rendition(20, 20) == ("30", "47"))
        self.assertEqual(rendition(40, 12), ("96", "44"))
        self.t.click(10, 5)
        self.expect_event("PRESS 0 10 5")
        self.assertEqual(rendition(10, 5), ("30", "47"))
        self.assertEqual(rendition(20, 20), ("37", "40"))

    def test_mouse_reporting_only_after_the_reset(self):
        self.start("-K")
        state = self.t.terminal_state()
        self.assertEqual(state["mouse_any_flag"], "0", state)
        self.assertEqual(state["alternate_on"], "1", state)
        self.t.keys("q")
        self.expect_ended(0)

    def test_quit_gives_the_terminal_back(self):
        self.start()
        self.assertEqual(self.t.terminal_state()["mouse_any_flag"], "1")
        self.t.keys("q")
        self.expect_ended(0)

    def test_ctrl_c_ends_at_once_with_130(self):
        self.start()
        self.t.keys("C-c")
        self.expect_ended(130)

    def test_ending_signals_give_the_terminal_back(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT,
                    signal.SIGQUIT):
            with self.subTest(signal=sig.name):
                self.start()
                try:
                    self.t.signal(sig)
                    self.expect_ended(128 + sig)
                finally:
                    self.t.close()

    def test_cursor_position_and_shape(self):
        self.start()
        output = os.path.join(self.t.dir, "output")
        self.t.tmux("pipe-pane", "-O", "-t", self.t.target,
                    "cat > %s" % output)
        self.assertEqual(self.t.display("#{cursor_flag}"), "0")
        for key, flag, shape in [("u", "1", "\033[4 q"), ("b", "1", "\033[2 q"),
                                 ("h", "0", None)]:
            with self.subTest(key=key):
                self.t.keys(key)
                self.expect_event("KEY %d" % ord(key))
                self.t.wait("the cursor", lambda lines: self.t.display(
                    "#{cursor_flag} #{cursor_x} #{cursor_y}") ==
                    flag + " 20 24")
                if shape:
                    # tmux copies the output to the file on its own time.
                    self.t.wait("the shape %r in the pane's output" % shape,
                                lambda lines, s=shape: s.encode() in
                                read_bytes(output))

    def test_ctrl_z_suspends_and_resume_draws_everything(self):
        # Stopping needs a shell with job control, as a user has.
        bash = shutil.which("bash")
        if not bash:
            self.skipTest("bash not found")
        self.events = 0
        self.t = tmuxlib.Program(BUILD, ["--norc", "--noprofile", "-i"],
                                 program=bash, timeout=TIMEOUT)
        self.addCleanup(self.t.close)
        self.t.wait("the prompt", re.compile(r"[#$] *$", re.M))
        self.t.text(DEMO)
        self.t.keys("Enter")
        self.t.wait_text("F10 or q: quit")
        self.t.keys("x")
        self.expect_event("KEY 120")
        pid = self.t.pid(program=DEMO)
        self.t.keys("C-z")
        self.t.wait("the demo stopped",
                    lambda lines: process_state(pid) == "T")
        self.t.wait_text("Stopped")
        self.assertTrue(self.t.terminal_given_back(), self.t.terminal_state())
        self.t.text("fg")
        self.t.keys("Enter")
        lines = self.t.wait_text("F10 or q: quit")
        self.assertEqual(lines[LAST_ROW].rstrip(), "LAST #0001 KEY 120")
        self.assertIn("consoledemo", lines[0])
        self.assertEqual(self.t.display("#{alternate_on} #{mouse_any_flag}"),
                         "1 1")
        self.t.click(4, 4)
        self.expect_event("PRESS 0 4 4")
        self.t.keys("q")
        self.t.wait("the demo ended",
                    lambda lines: not os.path.exists("/proc/%d" % pid))
        self.assertTrue(self.t.terminal_given_back(), self.t.terminal_state())

    def test_without_utf8_line_drawing_and_ascii(self):
        self.start(env={"LANG": "C", "LC_ALL": "C"})
        lines = self.t.capture()
        # Double lines become the terminal's single line drawing: tmux keeps
        # the ACS letters and marks them with SO.
        top = self.t.capture(escapes=True)[0]
        self.assertRegex(top, "^(\x1b\\[[0-9;]*m)*\x0elqqq", repr(top))
        self.assertIn("u\x0f consoledemo \x0et", top)
        def glyph(b):
            return lines[2 + b // 32][6 + (b % 32) * 2]
        # One half and one quarter have no one-cell ASCII form: "/", never
        # a sign that reads otherwise.
        for b, expected in [(0x41, "A"), (0x82, "e"), (0x80, "C"),
                            (0x10, ">"), (0xAB, "/"), (0xAC, "/")]:
            with self.subTest(byte=hex(b)):
                self.assertEqual(glyph(b), expected)
        self.t.keys("q")
        self.expect_ended(0)

    def test_small_window_shows_a_notice_until_resized(self):
        self.start()
        self.t.keys("x")
        self.expect_event("KEY 120")
        self.t.resize(70, 20)
        self.t.wait_text(
            "Please make the window at least 80 columns by 25 rows.")
        self.t.resize(80, 25)
        lines = self.t.wait_text("F10 or q: quit")
        self.assertEqual(lines[LAST_ROW].rstrip(), "LAST #0001 KEY 120")
        self.assertIn("consoledemo", lines[0])
        self.t.keys("y")
        self.expect_event("KEY 121")

    def test_a_larger_window_shows_the_page_at_the_top_left(self):
        # The page is as tall as the window and 80 columns wide.
        self.start(width=100, height=30)
        lines = self.t.capture()
        self.assertTrue(lines[0].startswith("\u2554"))
        self.assertEqual(lines[0][80:].strip(), "")
        self.t.click(90, 28, 0)  # right of the page: not a press
        self.t.click(2, 2, 0)
        self.expect_event("PRESS 0 2 2")
        self.t.click(2, 28, 0)  # below row 24, on the page
        self.expect_event("PRESS 0 2 28")


class WithoutTerminal(unittest.TestCase):
    def test_refuses_without_a_terminal(self):
        result = subprocess.run([DEMO], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"terminal", result.stderr)
        self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    if not os.path.exists(DEMO):
        print("%s not built" % DEMO)
        sys.exit(1)
    tmuxlib.skip_unless_tmux()
    program = unittest.main(argv=[sys.argv[0], "-v"], exit=False)
    sys.exit(0 if program.result.wasSuccessful() else 1)
