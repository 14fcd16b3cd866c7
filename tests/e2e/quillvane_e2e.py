"""Drives the real `quillvane` program in a real X display, as a user would.

A `Display` is a virtual X server (Xvfb on a free display number) with the
openbox window manager. A `Quillvane` is one run of the program on its own
home folder (QUILLVANE_HOME) and TMPDIR, with QUILLVANE_PROMPT_LOG set so
that every message box, question and beep it shows is also written to a log
the test can read. Keys and clicks are real X input events (xdotool, through
the XTEST extension); screenshots are of the whole screen (imagemagick).

Every wait is bounded; `close()` ends what was started, by process id.
Run with /usr/bin/python3. See tests/e2e/README.md.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("QUILLVANE_BUILD", ROOT / "build"))
QUILLVANE = Path(os.environ.get("QUILLVANE_BIN", BUILD / "src/app/quillvane"))
QVDBF = Path(os.environ.get("QVDBF_BIN", BUILD / "src/qvdbf/qvdbf"))
FIXTURES = ROOT.parent / "shared" / "fixtures"

DEFAULT_TIMEOUT = 20.0


class E2EError(AssertionError):
    """A step of a drive did not happen in time, or happened otherwise."""


def _wait_until(what, test, timeout=DEFAULT_TIMEOUT, interval=0.05):
    end = time.monotonic() + timeout
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > end:
            raise E2EError("timed out waiting for " + what)
        time.sleep(interval)


def _stop(process, timeout=5.0):
    """Ends a process we started: politely, then by force."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout)


class Display:
    """A virtual X display with a window manager."""

    def __init__(self, width=1280, height=1024):
        for tool in ("Xvfb", "openbox", "xdotool", "import"):
            if not shutil.which(tool):
                raise E2EError(tool + " is not installed (scripts/setup installs it)")
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        end = time.monotonic() + DEFAULT_TIMEOUT
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n") and time.monotonic() < end:
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            _stop(self.xvfb)
            raise E2EError("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The window manager is up once it has claimed the root window.
        _wait_until("openbox", lambda: self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                 check=False).find("window id") >= 0)

    def _run(self, args, check=True, timeout=DEFAULT_TIMEOUT):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise E2EError("%s failed: %s" % (" ".join(map(str, args)), result.stderr.strip()))
        return result.stdout

    def xdotool(self, *args, check=True, timeout=DEFAULT_TIMEOUT):
        return self._run(["xdotool", *map(str, args)], check=check, timeout=timeout)

    def screenshot(self, path):
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        self._run(["import", "-window", "root", str(path)])
        return path

    def close(self):
        _stop(self.openbox)
        _stop(self.xvfb)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Quillvane:
    """One run of the program on its own home, in a Display."""

    def __init__(self, display, home=None, getting_started=False, settings=None):
        self.display = display
        self._scratch = Path(tempfile.mkdtemp(prefix="qv-e2e-"))
        self.home = Path(home) if home else self._scratch / "home"
        self.home.mkdir(parents=True, exist_ok=True)
        self.tmp = self._scratch / "tmp"
        self.tmp.mkdir()
        self.prompt_log = self._scratch / "prompts.log"
        self._seen = 0  # prompt log events already handed out
        self.process = None
        ini = dict(settings or {})
        if not getting_started:
            ini.setdefault("Misc", {}).setdefault("GettingStarted", "1")
        if ini:
            self.write_settings(ini)

    # Files of the home.
    def data(self, name=""):
        return self.home / "DATA" / name

    def write_settings(self, sections):
        """Adds sections and keys to the home's QUILLV.ini (Windows line ends)."""
        path = self.home / "QUILLV.ini"
        current = {}
        if path.exists():
            section = None
            for line in path.read_text(encoding="latin-1").splitlines():
                if line.startswith("["):
                    section = line.strip()[1:-1]
                    current.setdefault(section, {})
                elif "=" in line and section:
                    k, v = line.split("=", 1)
                    current[section][k] = v
        for section, keys in sections.items():
            current.setdefault(section, {}).update(keys)
        text = "".join("[%s]\r\n" % s + "".join("%s=%s\r\n" % kv for kv in keys.items()) + "\r\n"
                       for s, keys in current.items())
        path.write_bytes(text.encode("latin-1"))

    def settings(self):
        path = self.home / "QUILLV.ini"
        out, section = {}, None
        if path.exists():
            for line in path.read_text(encoding="latin-1").splitlines():
                if line.startswith("["):
                    section = out.setdefault(line.strip()[1:-1], {})
                elif "=" in line and section is not None:
                    k, v = line.split("=", 1)
                    section[k] = v
        return out

    # The program.
    def _env(self):
        env = dict(self.display.env, QUILLVANE_HOME=str(self.home), TMPDIR=str(self.tmp),
                   QUILLVANE_PROMPT_LOG=str(self.prompt_log), QT_QPA_PLATFORM="xcb",
                   QT_ACCESSIBILITY="0", LC_ALL="C.UTF-8")
        env.pop("SESSION_MANAGER", None)
        return env

    def start(self, *args):
        if getattr(self, "stdout", None):
            self.stdout.close()
        self.stdout = open(self._scratch / "stdout.txt", "ab")
        self.process = subprocess.Popen([str(QUILLVANE), *args], env=self._env(), stdout=self.stdout,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        return self

    def start_again(self, *args, timeout=DEFAULT_TIMEOUT):
        """A second start on the same home, as a file manager or a terminal
        makes it; it is to hand over to the running copy and end. Returns
        the finished process (its output captured)."""
        return subprocess.run([str(QUILLVANE), *args], env=self._env(), capture_output=True, timeout=timeout)

    def main_window(self, timeout=DEFAULT_TIMEOUT):
        """The main window, once shown; made active unless a modal window
        (a question at start, say) holds the keyboard."""
        wid = self.window("^Quillvane( - .*)?$", timeout)
        try:
            self.activate(wid, timeout=3)
        except E2EError:
            pass
        return wid

    def window(self, title_regex, timeout=DEFAULT_TIMEOUT):
        """The id of a visible window whose title matches, waiting for it."""
        def find():
            self.check_running()
            out = self.display.xdotool("search", "--all", "--onlyvisible", "--pid", self.process.pid, "--name",
                                       title_regex, check=False)
            ids = out.split()
            return ids[-1] if ids else None
        return _wait_until("a window titled /%s/" % title_regex, find, timeout)

    def windows(self):
        """Titles of the program's visible windows."""
        out = self.display.xdotool("search", "--all", "--onlyvisible", "--pid", self.process.pid, ".", check=False)
        titles = []
        for wid in out.split():
            titles.append(self.display.xdotool("getwindowname", wid, check=False).strip())
        return titles

    def gone(self, title_regex, timeout=DEFAULT_TIMEOUT):
        def none_left():
            out = self.display.xdotool("search", "--all", "--onlyvisible", "--pid", self.process.pid, "--name",
                                       title_regex, check=False)
            return not out.split()
        _wait_until("no window titled /%s/" % title_regex, none_left, timeout)

    def activate(self, wid, timeout=DEFAULT_TIMEOUT):
        def active():
            if self.display.xdotool("getactivewindow", check=False).strip() == str(wid):
                return True
            self.display.xdotool("windowactivate", wid, check=False)
            return False
        _wait_until("window %s active" % wid, active, timeout, interval=0.2)

    def title(self):
        return self.display.xdotool("getwindowname", self.main_window()).strip()

    def geometry(self, wid):
        """(x, y, width, height) of a window's client area on the screen."""
        out = self.display.xdotool("getwindowgeometry", "--shell", wid)
        g = dict(line.split("=", 1) for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    # Input: real X events to whatever window has the focus.
    def key(self, *keys):
        for k in keys:
            self.display.xdotool("key", "--clearmodifiers", k)
            self.settle()

    def type(self, text):
        self.display.xdotool("type", "--clearmodifiers", "--delay", "15", text)
        self.settle()

    def click(self, wid, x, y, button=1):
        """Clicks at (x, y) of the window's client area."""
        self.display.xdotool("mousemove", "--window", wid, x, y, "click", button)
        self.settle()

    def click_corner(self, wid, dx, dy, button=1):
        """Clicks dx, dy pixels left of and above the client area's bottom
        right corner (where a dialog keeps its buttons)."""
        _, _, w, h = self.geometry(wid)
        self.click(wid, w - dx, h - dy, button)

    def choose_pdf(self, name):
        """Answers "Print to PDF file", the chooser every kind of output asks
        with: `name` (a path, or a name in the folder it starts in) typed over
        the name it proposes, then Return."""
        chooser = self.window("^Print to PDF file$")
        self.activate(chooser)
        self.key("ctrl+a")
        self.type(str(name))
        self.key("Return")
        self.gone("^Print to PDF file$")
        return chooser

    def settle(self, seconds=0.15):
        # The program handles a key in its event loop; give it that turn.
        time.sleep(seconds)
        self.check_running()

    # What the program showed.
    def events(self):
        if not self.prompt_log.exists():
            return []
        return [json.loads(line) for line in self.prompt_log.read_text(encoding="utf-8").splitlines() if line]

    def new_events(self):
        events = self.events()
        fresh, self._seen = events[self._seen:], len(events)
        return fresh

    def expect_prompt(self, caption=None, text=None, kind=None, timeout=DEFAULT_TIMEOUT):
        """Waits for the next message box; checks caption, text (exact or a
        compiled regex) and kind; returns its event. Beeps before it are skipped."""
        def shown():
            events = self.events()
            for i in range(self._seen, len(events)):
                if events[i]["event"] == "show":
                    self._seen = i + 1
                    return events[i]
            self.check_running()
            return None
        event = _wait_until("a message box (%s)" % (caption or text or kind), shown, timeout)
        problems = []
        if caption is not None and event.get("caption") != caption:
            problems.append("caption %r" % event.get("caption"))
        if kind is not None and event.get("kind") != kind:
            problems.append("kind %r" % event.get("kind"))
        if text is not None:
            got = event.get("text", "")
            ok = text.fullmatch(got) if isinstance(text, re.Pattern) else got == text
            if not ok:
                problems.append("text %r" % got)
        if problems:
            raise E2EError("expected a box %r / %r, met %s" % (caption, text, ", ".join(problems)))
        # The box itself is on the screen and has the keyboard.
        self.box = self.window("^%s$" % re.escape(event["caption"]))
        self.activate(self.box)
        return event

    def answer(self, key):
        """Answers the box met last by a key ("y", "n", "Return", "Escape");
        returns the answer the program took ("Yes", "No", "OK")."""
        before = len(self.events())
        self.key(key)
        def answered():
            events = self.events()
            for e in events[before:]:
                if e["event"] == "answer":
                    return e
            return None
        event = _wait_until("the box to be answered", answered)
        self._seen = max(self._seen, self.events().index(event) + 1)
        return event["answer"]

    def prompt(self, caption, text, key):
        """A box expected and answered in one step; returns the answer."""
        self.expect_prompt(caption=caption, text=text)
        return self.answer(key)

    def help_page(self, wid, page_title):
        """F1 in window `wid` opens the manual at the page titled `page_title`;
        Escape closes it and `wid` has the keyboard again."""
        self.activate(wid)
        self.key("F1")
        self.window(r"^Quillvane Help - " + re.escape(page_title) + "$")
        self.key("Escape")
        self.gone(r"^Quillvane Help - ")
        self.activate(wid)

    def beeps(self):
        return sum(1 for e in self.events() if e["event"] == "beep")

    def no_new_prompt(self, wait=0.5):
        """Fails when a message box appeared that nobody expected."""
        time.sleep(wait)
        fresh = [e for e in self.events()[self._seen:] if e["event"] == "show"]
        if fresh:
            raise E2EError("unexpected message box: %r" % fresh[0])

    def check_running(self):
        if self.process is not None and self.process.poll() is not None and not getattr(self, "_quitting", False):
            raise E2EError("quillvane ended (status %s): %s" % (self.process.returncode, self.output()))

    def output(self):
        try:
            return (self._scratch / "stdout.txt").read_text(errors="replace")[-3000:]
        except OSError:
            return ""

    def screenshot(self, path):
        return self.display.screenshot(path)

    def failure_shot(self, what):
        """A picture of the screen kept for a failure's report."""
        folder = Path(tempfile.gettempdir()) / "qv-e2e-failures"
        try:
            return self.screenshot(folder / ("%s-%d.png" % (what, self.process.pid)))
        except (E2EError, OSError, subprocess.SubprocessError):
            return None

    # Ending.
    def quit(self, timeout=DEFAULT_TIMEOUT):
        """Closes the main window as a user would (File, Exit) and waits for the end."""
        self._quitting = True
        if self.process.poll() is None:
            try:
                self.activate(self.main_window(timeout=5))
                self.display.xdotool("key", "--clearmodifiers", "alt+F4", check=False)
            except E2EError:
                pass
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                picture = self.failure_shot("quit")
                raise E2EError("quillvane did not end after its window was closed (screen: %s; windows: %s)"
                               % (picture, self.windows()))
        return self.process.returncode

    def close(self):
        """Ends the program if it still runs and removes the scratch folders."""
        self._quitting = True
        if self.process is not None and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(5)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                self.process.kill()
                self.process.wait(5)
        if getattr(self, "stdout", None):
            self.stdout.close()
        if not os.environ.get("QUILLVANE_E2E_KEEP"):
            shutil.rmtree(self._scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def qvdbf(*args, check=True):
    """Runs the table tool; returns its standard output."""
    result = subprocess.run([str(QVDBF), *map(str, args)], capture_output=True, text=True, timeout=60)
    if check and result.returncode != 0:
        raise E2EError("qvdbf %s: %s" % (" ".join(map(str, args)), result.stderr.strip() or result.stdout))
    return result.stdout


def records(path, fields=("LNAME", "FNAME"), deleted="on", order=None):
    """The records in view as lists of values (record number first)."""
    import csv
    import io
    args = ["list", path, "--fields", ",".join(fields), "--deleted", deleted]
    if order:
        args += ["--order", order]
    return [row for row in csv.reader(io.StringIO(qvdbf(*args)))]


def pdf_words(pdf, page=1):
    """(text, x, y) of each word of a page, in inches from its top-left corner."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), str(pdf), "-"],
                         capture_output=True, text=True, check=True).stdout
    return [(m.group(3), float(m.group(1)) / 72, float(m.group(2)) / 72)
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', out)]


# QUILLVANE_E2E_SHOTS=DIR keeps a screenshot of each state a drive reaches in DIR.
SHOTS = os.environ.get("QUILLVANE_E2E_SHOTS")


def shot(q, name):
    """A screenshot of the screen as `name`.png in the shots folder, when one is set."""
    if SHOTS:
        q.screenshot(Path(SHOTS) / (name + ".png"))


class ShotSteps:
    """For a test case whose program is `self.q`: `self.shot(name)` keeps the
    screen as "<shot_prefix>-<test>-<step>-<name>.png", the steps numbered
    from 1 in each test."""

    shot_prefix = "e2e"

    def shot(self, name):
        if not SHOTS:
            return
        self._shot_step = getattr(self, "_shot_step", 0) + 1
        test = self._testMethodName[5:] if self._testMethodName.startswith("test_") else self._testMethodName
        shot(self.q, "%s-%s-%02d-%s" % (self.shot_prefix, test, self._shot_step, name))
