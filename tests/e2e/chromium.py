"""A headless Chromium driven over the DevTools protocol, with the standard
library only: the browser is started with --remote-debugging-pipe, reads
commands from descriptor 3 and writes answers and events to descriptor 4,
each message a JSON text ended by a NUL byte.

    with Browser() as browser:
        page = browser.new_page(width=375, height=800, mobile=True)
        page.open("file:///tmp/page.html")
        page.evaluate("document.title")

Used by the web-page tests and tools/web-screenshots.py.  find_chromium()
is None where Debian's package chromium is not installed.
"""

import base64
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

TIMEOUT = 120.0


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class BrowserError(Exception):
    pass


class Browser:
    def __init__(self, timeout=TIMEOUT):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="cuisinor-chromium-")
        to_browser_read, to_browser_write = os.pipe()
        from_browser_read, from_browser_write = os.pipe()
        args = [find_chromium(), "--headless", "--disable-gpu",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--hide-scrollbars",
                "--remote-debugging-pipe",
                "--user-data-dir=" + self.profile]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")

        def descriptors():
            # Copies first, so that neither end lands on the other's place;
            # dup2 leaves 3 and 4 open across exec, the rest closes.
            commands = os.dup(to_browser_read)
            answers = os.dup(from_browser_write)
            os.dup2(commands, 3)
            os.dup2(answers, 4)

        self.process = subprocess.Popen(
            args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, close_fds=False,
            preexec_fn=descriptors)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.out = to_browser_write
        self.into = from_browser_read
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            self.call("Browser.close")
        except (BrowserError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self.out, self.into):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError("no answer from the browser in time")
            ready, _, _ = select.select([self.into], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.into, 1 << 20)
            if not chunk:
                raise BrowserError("the browser ended")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method,
                   "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        while data:
            written = os.write(self.out, data)
            data = data[written:]
        deadline = time.monotonic() + self.timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise BrowserError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def wait_event(self, method, session, deadline):
        while True:
            for i, event in enumerate(self.events):
                if (event["method"] == method
                        and event.get("sessionId") == session):
                    return self.events.pop(i)
            message = self._read_message(deadline)
            if "method" in message:
                self.events.append(message)

    def new_page(self, width=1280, height=900, mobile=False):
        target = self.call("Target.createTarget", {"url": "about:blank"})
        session = self.call("Target.attachToTarget",
                            {"targetId": target["targetId"],
                             "flatten": True})["sessionId"]
        page = Page(self, session)
        for domain in ("Page", "Runtime", "Log"):
            page.call(domain + ".enable")
        page.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height,
                   "deviceScaleFactor": 1, "mobile": mobile})
        return page


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def call(self, method, params=None):
        return self.browser.call(method, params, self.session)

    def open(self, url):
        self.call("Page.navigate", {"url": url})
        deadline = time.monotonic() + self.browser.timeout
        self.browser.wait_event("Page.loadEventFired", self.session, deadline)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise BrowserError("evaluate: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def media(self, kind):
        self.call("Emulation.setEmulatedMedia", {"media": kind})

    def errors(self):
        """What the page reported as errors since it was opened: console
        errors, uncaught exceptions and error log entries."""
        found = []
        for event in self.browser.events:
            if event.get("sessionId") != self.session:
                continue
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.exceptionThrown":
                found.append(params["exceptionDetails"].get("text", "?"))
            elif (method == "Runtime.consoleAPICalled"
                  and params.get("type") in ("error", "assert")):
                found.append(str(params.get("args")))
            elif (method == "Log.entryAdded"
                  and params["entry"].get("level") == "error"):
                found.append(params["entry"].get("text", "?"))
        return found

    def pdf(self):
        result = self.call("Page.printToPDF",
                           {"printBackground": False,
                            "transferMode": "ReturnAsBase64"})
        return base64.b64decode(result["data"])

    def screenshot(self, full_page=False):
        params = {"format": "png"}
        if full_page:
            params["captureBeyondViewport"] = True
        return base64.b64decode(self.call("Page.captureScreenshot",
                                          params)["data"])


def pdf_page_count(data):
    """The pages of a PDF: pdfinfo's count when poppler-utils is installed,
    else the page objects counted in the file."""
    if shutil.which("pdfinfo"):
        with tempfile.NamedTemporaryFile(suffix=".pdf") as f:
            f.write(data)
            f.flush()
            out = subprocess.run(["pdfinfo", f.name], capture_output=True,
                                 text=True).stdout
        for line in out.splitlines():
            if line.startswith("Pages:"):
                return int(line.split()[1])
    import re
    return len(re.findall(rb"/Type\s*/Page(?![s\w])", data))
