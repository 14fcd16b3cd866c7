"""The help as a user meets it: F1 in every window a user can reach from the
keyboard opens the manual at the page of that window, whose title names it;
the Getting Started window's steps open their windows.

With QUILLVANE_HELP_SHOTS=DIR it also keeps a picture of each window the
manual shows (scripts/screenshot-help runs it so, into help/images/).

usage: /usr/bin/python3 tests/e2e/help_e2e.py [-v] [TestCase.test_name ...]
"""

import os
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from quillvane_e2e import Display, Quillvane  # noqa: E402
from main_window_e2e import address_file  # noqa: E402

HELP_SHOTS = os.environ.get("QUILLVANE_HELP_SHOTS")
DISPLAY = None

PEOPLE = [{"LNAME": "Adams", "FNAME": "Ann", "STREET": "12 Elm Street", "CITY": "Springfield", "STATE": "IL",
           "ZIP": "62701", "PHONE": "217-555-0101", "EMAIL": "ann.adams@example.com", "CODES": "C"},
          {"LNAME": "Baker", "FNAME": "John", "ORG": "Baker & Sons", "STREET": "1 Main St", "CITY": "Boston",
           "STATE": "MA", "ZIP": "02101", "PHONE": "617-555-0199"},
          {"LNAME": "Cole", "FNAME": "Cy", "STREET": "400 Oak Avenue", "CITY": "Portland", "STATE": "OR",
           "ZIP": "97201"}]

# Each window: the keys that open it from the main window, its title, what the
# help window's title must hold (the page naming the window), and a picture
# name when the manual shows the window.
WINDOWS = [
    (None, r"^Quillvane - ", "The Quillvane main window", "main-window"),
    (["ctrl+l"], r"^Print Labels$", "Print Labels", "print-labels"),
    (["ctrl+e"], r"^Print Envelope$", "Print Envelope", "print-envelope"),
    (["ctrl+t"], r"^Print Letters$", "Print Letters", None),
    (["ctrl+r"], r"^Print Report$", "Print Report", "print-report"),
    (["ctrl+p"], r"^Print Current Record$", "Print Current Record", None),
    (["ctrl+b"], r"^Address Browse$", "Address Browse", None),
    (["ctrl+s"], r"^Search$", "Search", None),
    (["ctrl+f"], r"^Address Filter$", "Address Filter", None),
    (["alt+f", "n"], r"^Create new database$", "Create new database", None),
    (["alt+f", "i", "a"], r"^ASCII File Import$", "ASCII File Import", "import-ascii"),
    (["alt+f", "i", "d"], r"^DBF File Import$", "DBF File Import", None),
    (["alt+f", "i", "Down", "Down", "Return"], r"^Import Quillvane 1\.x DBF$", "Import Quillvane 1.x or 2.x DBF",
     None),
    (["alt+f", "e"], r"^Copy Records Out$", "Copy Records Out", None),
    (["alt+f", "d"], r"^Rebuild indexes for ", "Rebuilding indexes", None),
    (["alt+f", "y"], r"^Rebuild System Indexes$", "Rebuilding indexes", None),
    (["alt+f", "p"], r"^Preferences$", "Preferences", None),
    (["alt+u", "s"], r"^Check State and Zip  Codes$", "Check State and Zip Codes", None),
    (["alt+u", "d"], r"^Check and Repair Duplicates$", "Check and Repair Duplicates", None),
    (["alt+u", "v"], r"^Convert Case$", "Convert Case", None),
    (["alt+u", "r"], r"^Delete Records$", "Delete Records", None),
    (["alt+u", "p"], r"^Search and Replace$", "Search and Replace", None),
    (["alt+u", "a"], r"^Standardize Addresses$", "Standardize Addresses", None),
    (["alt+1"], r"^Dial Phone Number$", "Dial Phone Number", None),
    (["alt+h", "g"], r"^Getting Started$", "Getting Started", None),
    (["alt+h", "a"], r"^About Quillvane$", "About Quillvane", None),
]


def setUpModule():
    global DISPLAY
    DISPLAY = Display()


def tearDownModule():
    if DISPLAY:
        DISPLAY.close()


def keep_picture(name, wid):
    if HELP_SHOTS and name:
        path = Path(HELP_SHOTS) / (name + ".png")
        path.parent.mkdir(parents=True, exist_ok=True)
        DISPLAY._run(["import", "-window", str(wid), str(path)])


class HelpCase(unittest.TestCase):
    def program(self, **kw):
        """The program on a fresh home with three addresses, a label layout and an envelope layout."""
        q = Quillvane(DISPLAY, **kw)
        self.addCleanup(q.close)
        address_file(q.data("add0001.DBF"), PEOPLE)
        for command in (["labels", "--new", "Address labels"], ["envelopes", "--new", "Business envelope"]):
            self.assertEqual(q.start(*command).process.wait(timeout=60), 0, command)
        return q

    def help_title(self, q):
        wid = q.window(r"^Quillvane Help - ")
        return wid, DISPLAY.xdotool("getwindowname", wid).strip()


class ContextHelp(HelpCase):
    def test_f1_in_every_window_opens_its_page(self):
        q = self.program()
        q.start()
        main = q.main_window()
        for keys, title, page, picture in WINDOWS:
            with self.subTest(window=title):
                q.activate(main)
                if keys:
                    q.key(*keys)
                wid = q.window(title)
                q.activate(wid)
                q.settle(0.3)
                keep_picture(picture, wid)
                q.key("F1")
                help_wid, help_title = self.help_title(q)
                self.assertIn(page, help_title)
                q.key("Escape")
                q.gone(r"^Quillvane Help - ")
                if keys:
                    q.activate(wid)
                    q.key("Escape")
                    q.gone(title)
        self.assertEqual(q.quit(), 0)

    def test_the_help_button_and_the_sheet_dialog(self):
        q = self.program()
        q.start()
        q.main_window()
        # "Labels Print", reached through Preview (the middle button of Print
        # Labels' bottom row), then the "Help" button of Print Report (the last
        # of its row), pressed with the mouse.
        q.key("ctrl+l")
        labels = q.window(r"^Print Labels$")
        q.activate(labels)
        q.click_corner(labels, 138, 23)
        sheet = q.window(r"^Labels Print$")
        q.settle(0.3)
        keep_picture("labels-print", sheet)
        q.key("F1")
        _, title = self.help_title(q)
        self.assertIn("Labels Print", title)
        q.key("Escape")
        q.gone(r"^Quillvane Help - ")
        q.activate(sheet)
        q.key("Escape")
        q.gone(r"^Labels Print$")
        q.activate(labels)
        q.key("Escape")
        q.gone(r"^Print Labels$")
        q.activate(q.main_window())
        q.key("ctrl+r")
        report = q.window(r"^Print Report$")
        q.activate(report)
        q.click_corner(report, 63, 23)
        _, title = self.help_title(q)
        self.assertIn("Print Report", title)
        q.key("Escape")
        q.gone(r"^Quillvane Help - ")
        q.activate(report)
        q.key("Escape")
        q.gone(r"^Print Report$")
        self.assertEqual(q.quit(), 0)


class GettingStarted(HelpCase):
    def test_the_steps_open_their_windows(self):
        q = self.program(getting_started=True)
        q.start()
        started = q.window(r"^Getting Started$")
        q.settle(0.3)
        keep_picture("getting-started", started)
        # Each step closes the window and opens its own over the main window.
        for key, title in [("alt+i", r"^ASCII File Import$"), ("alt+l", r"^Print Labels$"),
                           ("alt+e", r"^Print Envelope$"), ("alt+t", r"^Print Letters$"),
                           ("alt+h", r"^Quillvane Help - Using the help$")]:
            with self.subTest(step=title):
                q.activate(q.window(r"^Getting Started$"))
                q.key(key)
                q.gone(r"^Getting Started$")
                wid = q.window(title)
                q.activate(wid)
                q.key("Escape")
                q.gone(title)
                q.activate(q.main_window())
                q.key("alt+h", "g")
        q.activate(q.window(r"^Getting Started$"))
        q.key("Escape")
        q.gone(r"^Getting Started$")
        self.assertEqual(q.quit(), 0)


if __name__ == "__main__":
    unittest.main()
