#!/usr/bin/python3
"""The letter windows in the real program: Print Letters with a letter
brought in from a word processor's RTF, a new letter typed in the Letter
Designer (a caret key pressed first, a page break put in and shown) and
stored by its close box, printed for the current record on the "PDF file"
printer, whose chooser alone asks for the PDF file, into a PDF that is checked (two
pages, in the default font), the preview's white paper on grey, and the
delete question answered; LETTER.DBF checked with qvdbf afterwards; a
Word document brought in by "Import...".

Run with /usr/bin/python3 (-v for each step); exit 77 when the display
tools are missing.
"""
import os
import re
import shutil
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quillvane_e2e import Display, FIXTURES, QUILLVANE, QVDBF, Quillvane, SHOTS, ShotSteps, qvdbf, records  # noqa: E402


PEOPLE = [("Baker", "John", "1 Oak St", "Springfield", "IL", "62701"),
          ("Chen", "Wei", "2 Elm St", "Salem", "OR", "97301")]

WORD_LETTER = (r"{\rtf1\ansi\ansicpg1252{\fonttbl{\f0\froman Times New Roman;}}"
               r"\paperw12240\paperh15840\margl1440\margr1440\margt1440\margb1440"
               r"{\*\generator Microsoft Word;}\pard\qc\b\f0\fs28 Garden Club\par"
               r"\pard\b0\fs24 Dear [First] [Last],\par We meet on Tuesday.\page See you there.\par}")


def pdf_text(pdf):
    return subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True, text=True, check=True).stdout


def pdf_fonts(pdf):
    return subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True, check=True).stdout


def pixel(png, x, y):
    """The colour of a pixel of a screenshot as "#rrggbb"."""
    out = subprocess.run(["convert", str(png), "-format", "%%[hex:p{%d,%d}]" % (x, y), "info:"],
                         capture_output=True, text=True, check=True).stdout.strip()
    return "#" + out[:6].lower()


def children(pid):
    """The processes whose parent is pid, from /proc."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        if int(stat[stat.rindex(")") + 2:].split()[1]) == pid:
            found.append(int(entry))
    return found


def pdf_pages(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"Pages:\s+(\d+)", info).group(1))


class LetterWindows(ShotSteps, unittest.TestCase):
    shot_prefix = "letters"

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

    def test_a_letter_from_a_word_processor_a_new_one_printed_and_deleted(self):
        q = self.q
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+t")
        window = q.window("^Print Letters$")
        self.shot("print-letters")

        # New: the designer opens with "{untitled}"; a caret key first, then
        # a letter typed with a token, a page break and a second page; the
        # close box stores it.
        q.activate(window)
        q.key("alt+n")
        designer = q.window("^Letter Designer$")
        q.help_page(designer, "Letter Designer")
        q.key("Home")
        q.type("Dear [First] [Last], welcome.")
        q.key("alt+e", "i")  # Edit, Insert Page Break
        q.prompt("PAGE BREAK", "Insert a page break?", "y")
        q.activate(designer)
        q.type("Second page.")
        self.shot("designer-page-break")
        q.key("alt+F4")
        q.gone("^Letter Designer$")
        q.no_new_prompt()
        self.shot("print-letters-two")

        # Print the new letter (the current one) for the current record to a
        # PDF: on the "PDF file" printer "Print to PDF file" takes the file, with
        # no print dialog, and nothing asks for it again.
        q.activate(window)
        q.key("alt+p")
        pdf = q.tmp / "letter.pdf"
        q.choose_pdf(pdf)
        status = q.window("^Print Status Screen$")
        q.settle(1.0)
        self.shot("print-status")
        self.assertNotIn("Print to PDF file", q.windows())
        q.activate(status)
        q.key("Return")
        q.gone("^Print Status Screen$")
        self.assertTrue(pdf.exists())
        self.assertEqual(pdf_pages(pdf), 2)
        self.assertIn("Dear John Baker, welcome.", pdf_text(pdf))
        # Arial (Liberation Sans here), not the editor's own font
        self.assertIn("LiberationSans", pdf_fonts(pdf))
        self.assertNotIn("DejaVu", pdf_fonts(pdf))

        # The preview: white paper on grey, once zoomed out below the window's width.
        q.activate(window)
        q.key("alt+v")
        preview = q.window("^Preview Letters")
        q.activate(preview)
        q.settle(0.5)
        x, y, w, h = q.geometry(preview)
        q.click(preview, w // 2, h // 2, button=3)  # a click but the left one zooms out
        q.settle(0.5)
        shot = q.tmp / "preview.png"
        q.screenshot(shot)
        if SHOTS:
            q.screenshot(Path(SHOTS) / "letters-preview.png")
        self.assertEqual(pixel(shot, x + 12, y + h // 2), "#808080")  # left of the paper
        self.assertEqual(pixel(shot, x + w // 2, y + 80), "#ffffff")   # the paper's top margin
        q.key("Escape")
        q.gone("^Preview Letters")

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

    def test_enter_in_the_font_size_box_keeps_the_designer_open(self):
        # Enter in the toolbar's size box takes the size and goes back to the
        # text; it does not press "Ok", which would end the edit.
        q = self.q
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+t")
        window = q.window("^Print Letters$")
        q.activate(window)
        q.key("alt+n")
        designer = q.window("^Letter Designer$")
        q.activate(designer)
        q.settle(0.5)
        q.click(designer, 232, 47)  # the size box, right of the font name box
        q.key("ctrl+a")
        q.type("20")
        q.key("Return")
        q.settle(0.5)
        self.shot("designer-size-entered")
        self.assertIn("Letter Designer", q.windows())
        q.no_new_prompt()
        q.activate(designer)
        q.type("Big")  # into the text, in the size just taken
        q.key("alt+F4")
        q.gone("^Letter Designer$")
        q.activate(window)
        q.key("Escape")
        q.gone("^Print Letters$")
        q.quit()
        pdf = q.tmp / "big.pdf"
        printed = subprocess.run([str(QUILLVANE), "letters", "--file", str(q.data("add0001.DBF")), "--letter",
                                  "{untitled}", "--pdf", str(pdf), "--current", "1"],
                                 env=self.env, capture_output=True, text=True, timeout=120)
        self.assertEqual(printed.returncode, 0, printed.stderr)
        boxes = subprocess.run(["pdftotext", "-bbox", str(pdf), "-"], capture_output=True, text=True,
                               check=True).stdout
        word = re.search(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Big<', boxes)
        self.assertIsNotNone(word, boxes[-600:])
        self.assertGreater(float(word.group(2)) - float(word.group(1)), 16)  # 20 pt, not the default 10

    def test_a_word_document_is_imported_in_the_window(self):
        # "Import..." takes a .docx: LibreOffice converts it, and the letter
        # is listed under the file's name and prints as written.
        soffice = shutil.which("soffice")
        if not soffice:
            self.skipTest("soffice (LibreOffice) is not installed")
        rtf = self.q.tmp / "spring.rtf"
        rtf.write_text(WORD_LETTER)
        subprocess.run([soffice, "-env:UserInstallation=file://%s" % (self.q.tmp / "lo-profile"), "--headless",
                        "--convert-to", "docx", "--outdir", str(self.q.tmp / "word"), str(rtf)],
                       check=True, capture_output=True, timeout=300)
        docx = self.q.tmp / "word" / "spring.docx"
        self.assertTrue(docx.exists())
        q = self.q
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+t")
        window = q.window("^Print Letters$")
        q.activate(window)
        q.key("alt+i")
        chooser = q.window("^Import a Letter$")
        q.activate(chooser)
        q.settle(0.5)
        q.key("ctrl+a")
        q.type(str(docx))
        q.key("Return")
        q.gone("^Import a Letter$")
        # LibreOffice, a process of the program's own, takes its seconds.
        q.settle(1.0)
        deadline = time.time() + 300
        while time.time() < deadline and children(q.process.pid):
            time.sleep(0.5)
        q.settle(1.0)
        self.shot("imported")
        q.activate(window)
        q.key("Escape")
        q.gone("^Print Letters$")
        q.no_new_prompt()
        q.quit()
        pdf = q.tmp / "spring.pdf"
        printed = subprocess.run([str(QUILLVANE), "letters", "--file", str(q.data("add0001.DBF")), "--letter",
                                  "spring", "--pdf", str(pdf), "--current", "1"],
                                 env=self.env, capture_output=True, text=True, timeout=120)
        self.assertEqual(printed.returncode, 0, printed.stderr)
        self.assertEqual(pdf_pages(pdf), 2)
        text = " ".join(pdf_text(pdf).split())
        self.assertIn("Garden Club Dear John Baker, We meet on Tuesday.", text)
        self.assertIn("See you there.", text)

    def test_the_designer_loads_files_by_the_import_rule(self):
        # "Load RTF" of a picture (named .rtf) is refused, and the letter
        # typed stays as it was.
        picture = self.q.tmp / "logo.rtf"
        picture.write_bytes(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + bytes(64))
        q = self.q
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+t")
        window = q.window("^Print Letters$")
        q.activate(window)
        q.key("alt+n")
        designer = q.window("^Letter Designer$")
        q.activate(designer)
        q.key("Home")
        q.type("Hello there.")
        q.key("alt+f", "l")
        chooser = q.window("^Open$")
        q.activate(chooser)
        q.settle(0.5)
        q.key("ctrl+a")
        q.type(str(picture))
        q.key("Return")
        q.gone("^Open$")
        q.expect_prompt(text=re.compile(re.escape(str(picture)) + r" is a PNG picture, not a letter: .*"))
        q.answer("Return")
        q.activate(designer)
        q.key("alt+F4")
        q.gone("^Letter Designer$")
        q.activate(window)
        q.key("Escape")
        q.gone("^Print Letters$")
        q.quit()
        pdf = q.tmp / "hello.pdf"
        printed = subprocess.run([str(QUILLVANE), "letters", "--file", str(q.data("add0001.DBF")), "--letter",
                                  "{untitled}", "--pdf", str(pdf), "--current", "1"],
                                 env=self.env, capture_output=True, text=True, timeout=120)
        self.assertEqual(printed.returncode, 0, printed.stderr)
        text = " ".join(pdf_text(pdf).split())
        self.assertEqual(text, "Hello there.")

    def test_a_conversion_that_hangs_is_cancelled_from_its_busy_window(self):
        # A LibreOffice that never finishes (and starts a helper, as the real
        # one does): the busy window's Esc stops both, and nothing is stored.
        q = self.q
        fake = q.tmp / "fakebin"
        fake.mkdir()
        pids = q.tmp / "pids"
        (fake / "soffice").write_text("#!/bin/sh\n/bin/sleep 300 &\necho $! > '%s'\necho $$ >> '%s'\n"
                                      "exec /bin/sleep 301\n" % (pids, pids))
        (fake / "soffice").chmod(0o755)
        q.display.env = dict(q.display.env, PATH="%s:%s" % (fake, os.environ.get("PATH", "/usr/bin:/bin")))
        slow = q.tmp / "slow.docx"
        slow.write_bytes(b"PK\x03\x04 word/document.xml")
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+t")
        window = q.window("^Print Letters$")
        q.activate(window)
        q.key("alt+i")
        chooser = q.window("^Import a Letter$")
        q.activate(chooser)
        q.settle(0.5)
        q.key("ctrl+a")
        q.type(str(slow))
        q.key("Return")
        q.gone("^Import a Letter$")
        busy = q.window("^Converting a Letter$")
        deadline = time.time() + 30
        while time.time() < deadline and not (pids.exists() and len(pids.read_text().split()) == 2):
            time.sleep(0.2)
        started = [int(p) for p in pids.read_text().split()]
        self.assertEqual(len(started), 2)
        self.shot("converting")
        q.activate(busy)
        q.key("Escape")
        q.expect_prompt(text="The import of %s was cancelled; nothing was changed." % slow)
        q.answer("Return")
        for pid in started:
            deadline = time.time() + 10
            while time.time() < deadline and os.path.exists("/proc/%d" % pid):
                with open("/proc/%d/stat" % pid) as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                        break
                time.sleep(0.2)
            else:
                if os.path.exists("/proc/%d" % pid):
                    os.kill(pid, 9)
                    self.fail("LibreOffice's process %d was left running" % pid)
        q.activate(window)
        q.key("Escape")
        q.gone("^Print Letters$")
        q.quit()
        kept = [r[1].strip() for r in records(str(q.home / "SYSDATA" / "LETTER.DBF"), fields=("DESCRIPT",))]
        self.assertEqual(kept, ["Garden club"])

    def test_the_notes_and_header_of_an_imported_document_are_printed(self):
        # A word processor's document with a page header and 62 footnotes:
        # the header's text comes first, the notes, numbered, after the text.
        source = FIXTURES / "realworld-rtf" / "abiword-genealogy.rtf"
        if not source.exists():
            self.skipTest("no %s" % source)
        made = subprocess.run([str(QUILLVANE), "letters", "--import-rtf", str(source), "--description", "Genealogy"],
                              env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        pdf = self.q.tmp / "genealogy.pdf"
        printed = subprocess.run([str(QUILLVANE), "letters", "--file", str(self.q.data("add0001.DBF")), "--letter",
                                  "Genealogy", "--pdf", str(pdf), "--current", "1"],
                                 env=self.env, capture_output=True, text=True, timeout=120)
        self.assertEqual(printed.returncode, 0, printed.stderr)
        text = " ".join(pdf_text(pdf).split())
        self.assertTrue(text.startswith("Rhinau"), text[:80])
        notes = text[text.index("__________"):]
        for note in ("1 \u00e9pouse Joseph Walter", "62 "):
            self.assertIn(note, notes)
        self.assertLessEqual(pdf_pages(pdf), 14)


if __name__ == "__main__":
    for tool in ("Xvfb", "openbox", "xdotool", "import"):
        if subprocess.run(["which", tool], capture_output=True).returncode != 0:
            print("skipped: %s is missing" % tool)
            sys.exit(77)
    unittest.main()
