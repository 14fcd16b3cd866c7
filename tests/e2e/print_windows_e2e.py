#!/usr/bin/python3
"""What the four print windows (Print Labels, Print Envelope, Print Letters,
Print Report) have in common, in the real program: the record choice each
starts on with and without a filter, read from the screen; and the one way
each makes a PDF ("Print to PDF file" in the folder of the last PDF, with
a name of the layout's, Return taking the name as typed).

Run with /usr/bin/python3 (-v for each step); exit 77 when the display
tools are missing.
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quillvane_e2e import Display, E2EError, QUILLVANE, ShotSteps  # noqa: E402
from labels_e2e import SETUP, address_home, print_to_pdf  # noqa: E402

PEOPLE = [("Baker", "John", "1 Oak St", "Springfield", "IL", "62701"),
          ("Chen", "Wei", "2 Elm St", "Salem", "OR", "97301"),
          ("Dunn", "Amy", "3 Ash St", "Shelbyville", "IL", "62702")]

# Each window: its key in the main window, its title, and the centre of the
# "All records" button in its client area at the window's default size; the
# other two choices stand 26 pixels below each other, their captions 13 to
# the right of the button.
WINDOWS = [("ctrl+l", "Print Labels", (30, 273), "all"),
           ("ctrl+e", "Print Envelope", (633, 355), "current"),
           ("ctrl+t", "Print Letters", (30, 320), "current"),
           ("ctrl+r", "Print Report", (30, 320), "all")]
CHOICES = ("all", "filter", "current")


def gray(picture, width, height, x, y, what):
    """The darkest ("minima") or mean gray of an area of a picture, 0 to 1."""
    return float(subprocess.run(
        ["convert", str(picture), "-crop", "%dx%d+%d+%d" % (width, height, x, y), "-colorspace", "gray",
         "-format", "%%[fx:%s]" % what, "info:"], check=True, capture_output=True, text=True).stdout)


class PrintWindowsCase(ShotSteps, unittest.TestCase):
    """A home with three addresses, a label layout, an envelope and a letter."""

    def setUp(self):
        self.q, env = address_home(self, PEOPLE)
        rtf = self.q.tmp / "welcome.rtf"
        rtf.write_text("{\\rtf1 Dear [First],\\par}")
        for args in (["labels", "--new", "Avery sheet"], ["envelopes", "--new", "Office"],
                     ["letters", "--import-rtf", str(rtf), "--description", "Welcome letter"]):
            made = subprocess.run([str(QUILLVANE), *args], env=env, capture_output=True, text=True, timeout=60)
            self.assertEqual(made.returncode, 0, made.stderr)


class RecordChoiceOnOpening(PrintWindowsCase):
    shot_prefix = "print-windows"

    def choices(self, key, title, first):
        """{choice: (checked, enabled)} of the window's "What to Print" buttons as the window opens."""
        q = self.q
        q.activate(q.main_window())
        q.key(key)
        wid = q.window("^%s$" % title)
        q.settle(0.5)
        picture = q.tmp / ("%s.png" % title.replace(" ", "-"))
        self.q.display._run(["import", "-window", str(wid), str(picture)])
        self.shot(title.replace(" ", "-").lower())
        seen = {}
        for n, choice in enumerate(CHOICES):
            x, y = first[0], first[1] + 26 * n
            # A checked button has a dark dot in its middle; a disabled one grey words.
            checked = gray(picture, 4, 4, x - 2, y - 2, "mean") < 0.5
            enabled = gray(picture, 120, 12, x + 13, y - 6, "minima") < 0.3
            seen[choice] = (checked, enabled)
        q.activate(wid)
        q.key("Escape")
        q.gone("^%s$" % title)
        return seen

    def test_every_window_starts_on_the_filter_or_its_own_choice(self):
        q = self.q
        q.start()
        main = q.main_window()
        for key, title, first, without in WINDOWS:
            with self.subTest(window=title, filter=False):
                seen = self.choices(key, title, first)
                self.assertEqual(seen, {c: (c == without, c != "filter") for c in CHOICES})
        # A filter set: every window starts on its records.
        q.activate(main)
        q.key("ctrl+f")
        dialog = q.window("^Address Filter$")
        q.type("Baker")
        q.click_corner(dialog, 223, 24)  # Ok
        q.gone("^Address Filter$")
        for key, title, first, _ in WINDOWS:
            with self.subTest(window=title, filter=True):
                seen = self.choices(key, title, first)
                self.assertEqual(seen, {c: (c == "filter", True) for c in CHOICES})
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)


def written(pdf, timeout=20):
    """True once `pdf` is a whole PDF file."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if pdf.exists() and pdf.read_bytes().startswith(b"%PDF") and pdf.read_bytes().rstrip().endswith(b"%%EOF"):
            return True
        time.sleep(0.1)
    return False


class OneWayToAPdf(PrintWindowsCase):
    shot_prefix = "pdf-path"

    def test_the_folder_of_the_last_pdf_and_the_name_as_typed(self):
        q = self.q
        out = q.tmp / "printed"
        out.mkdir()
        q.start()
        main = q.main_window()

        # Labels: the file named with its folder.
        q.activate(main)
        q.key("ctrl+l")
        setup = q.window("^Print Labels$")
        sheet = out / "first-sheet.pdf"
        print_to_pdf(q, setup, sheet)
        self.assertTrue(written(sheet))
        self.assertEqual(q.settings().get("Print", {}).get("LastPdfFolder"), str(out))
        q.activate(setup)
        q.key("Escape")
        q.gone("^Print Labels$")

        # Letters: the chooser starts in that folder, so a bare name lands there;
        # "first" is the start of "first-sheet.pdf", and Return takes it as typed
        # (a completion list would offer "first-sheet.pdf", Down would pick it and
        # Return take it).
        q.activate(main)
        q.key("ctrl+t")
        letters = q.window("^Print Letters$")
        q.activate(letters)
        q.key("alt+p")
        chooser = q.window("^Print to PDF file$")
        self.assertNotIn("Print", q.windows())  # no print dialog on the "PDF file" printer
        q.activate(chooser)
        q.key("ctrl+a")
        q.type("first")
        q.settle(1.0)
        q.key("Down", "Return")
        q.gone("^Print to PDF file$")
        status = q.window("^Print Status Screen$")
        self.assertTrue(written(out / "first.pdf"), os.listdir(out))
        self.assertEqual(sorted(os.listdir(out)), ["first-sheet.pdf", "first.pdf"])
        q.activate(status)
        q.key("Return")
        q.gone("^Print Status Screen$")
        q.activate(letters)
        q.key("Escape")
        q.gone("^Print Letters$")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)

        # Started again, a report's chooser is in the same folder with the report's
        # name proposed: Return alone prints there.
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+r")
        report = q.window("^Print Report$")
        q.activate(report)
        q.key("Return")  # "Print"
        chooser = q.window("^Print to PDF file$")
        q.activate(chooser)
        self.shot("report-chooser")
        q.key("Return")
        q.gone("^Print to PDF file$")
        status = q.window("^Print Status$")
        self.assertTrue(written(out / "Report 1.pdf"), os.listdir(out))
        q.activate(status)
        q.key("Return")
        q.gone("^Print Status$")
        q.activate(report)
        q.key("Escape")
        q.gone("^Print Report$")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)


if __name__ == "__main__":
    try:
        Display().close()
    except E2EError as e:
        print("skipped:", e)
        sys.exit(77)
    unittest.main()
