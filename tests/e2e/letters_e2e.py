#!/usr/bin/python3
"""The letter windows in the real program: Print Letters with a letter
brought in from a word processor's RTF, a new letter typed in the Letter
Designer and stored by its close box, printed for the current record through
the print dialog and the PDF file's dialog into a PDF that is checked, and
the delete question answered; LETTER.DBF checked with qvdbf afterwards.

Run with /usr/bin/python3 (-v for each step); exit 77 when the display
tools are missing.
"""
import os
import re
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quillvane_e2e import QUILLVANE, QVDBF, Display, Quillvane, qvdbf, records  # noqa: E402

SHOTS = os.environ.get("QUILLVANE_E2E_SHOTS")

PEOPLE = [("Baker", "John", "1 Oak St", "Springfield", "IL", "62701"),
          ("Chen", "Wei", "2 Elm St", "Salem", "OR", "97301")]

WORD_LETTER = (r"{\rtf1\ansi\ansicpg1252{\fonttbl{\f0\froman Times New Roman;}}"
               r"\paperw12240\paperh15840\margl1440\margr1440\margt1440\margb1440"
               r"{\*\generator Microsoft Word;}\pard\qc\b\f0\fs28 Garden Club\par"
               r"\pard\b0\fs24 Dear [First] [Last],\par We meet on Tuesday.\page See you there.\par}")


def pdf_text(pdf):
    return subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True, text=True, check=True).stdout


def pdf_pages(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"Pages:\s+(\d+)", info).group(1))


class LetterWindows(unittest.TestCase):
    def setUp(self):
        self.display = Display()
        self.addCleanup(self.display.close)
        self.q = Quillvane(self.display)
        self.addCleanup(self.q.close)
        self.env = dict(os.environ, QUILLVANE_HOME=str(self.q.home))
        self.env.pop("DISPLAY", None)
        subprocess.run([str(QVDBF), "setup-home"], env=self.env, check=True, capture_output=True, timeout=60)
        people = self.q.tmp / "people.csv"
        with open(people, "w") as f:
            for last, first, street, city, state, zip_code in PEOPLE:
                f.write(",".join([last, first, "", "", "", "", street, "", city, state, zip_code] + [""] * 9 +
                                 ["F", "", ""]) + "\n")
        qvdbf("append-csv", self.q.data("add0001.DBF"), people)
        word = self.q.tmp / "garden.rtf"
        word.write_text(WORD_LETTER)
        made = subprocess.run([str(QUILLVANE), "letters", "--import-rtf", str(word), "--description", "Garden club"],
                              env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.step = 0

    def shot(self, name):
        if SHOTS:
            self.step += 1
            self.q.screenshot(Path(SHOTS) / ("letters-%02d-%s.png" % (self.step, name)))

    def test_a_letter_from_a_word_processor_a_new_one_printed_and_deleted(self):
        q = self.q
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+t")
        window = q.window("^Print Letters$")
        self.shot("print-letters")

        # New: the designer opens with "{untitled}"; a letter typed, a token
        # typed; the close box stores it.
        q.activate(window)
        q.key("alt+n")
        designer = q.window("^Letter Designer$")
        q.activate(designer)
        q.type("Dear [First] [Last], welcome.")
        self.shot("designer")
        q.key("alt+F4")
        q.gone("^Letter Designer$")
        q.no_new_prompt()
        self.shot("print-letters-two")

        # Print the new letter (the current one) for the current record to a PDF.
        q.activate(window)
        q.key("alt+p")
        dialog = q.window("^Print$")
        q.settle(0.5)
        q.activate(dialog)
        q.key("Return")
        pdf = q.tmp / "letter.pdf"
        files = q.window("^Print to PDF file$")
        q.activate(files)
        q.settle(0.5)
        q.type(str(pdf))
        q.key("Return")
        status = q.window("^Print Status Screen$")
        q.settle(1.0)
        self.shot("print-status")
        q.activate(status)
        q.key("Return")
        q.gone("^Print Status Screen$")
        self.assertTrue(pdf.exists())
        self.assertEqual(pdf_pages(pdf), 1)
        self.assertIn("Dear John Baker, welcome.", pdf_text(pdf))

        # Delete asks first; No keeps it, Yes deletes it.
        q.activate(window)
        q.key("alt+d")
        q.prompt("DELETE", 'Delete "{untitled}"?', "n")
        q.key("alt+d")
        q.prompt("DELETE", 'Delete "{untitled}"?', "y")
        self.shot("print-letters-after-delete")
        q.activate(window)
        q.key("Escape")
        q.gone("^Print Letters$")
        q.quit()
        kept = [r[1].strip() for r in records(str(q.home / "SYSDATA" / "LETTER.DBF"), fields=("DESCRIPT",))]
        self.assertEqual(kept, ["Garden club"])


if __name__ == "__main__":
    for tool in ("Xvfb", "openbox", "xdotool", "import"):
        if subprocess.run(["which", tool], capture_output=True).returncode != 0:
            print("skipped: %s is missing" % tool)
            sys.exit(77)
    unittest.main()
