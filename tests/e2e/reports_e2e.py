#!/usr/bin/python3
"""The report windows in the real program: Print Report with its two tabs,
the Qt print dialog, the PDF file chooser and the run's status window, the
Report Designer (New, Save; its zoom, and a grouped list chosen in "Report
Layout" and printed), the report list's Delete question, and Print Current
Record with its printout and preview, driven with real keys; the
questions met and answered, the files and the printed PDFs checked
afterwards.

Run with /usr/bin/python3 (-v for each step); exit 77 when the display
tools are missing.
"""
import os
import re
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quillvane_e2e import QUILLVANE, QVDBF, Display, E2EError, Quillvane, qvdbf, records  # noqa: E402

SHOTS = os.environ.get("QUILLVANE_E2E_SHOTS")

PEOPLE = [("Smith", "John", "Q", "Dr", "Owner", "Acme Inc", "12 Elm St", "Springfield", "IL", "62701", "USA",
           "20240131", "555-0100", "555-0101", "js@example.com", "VIP", "Likes tea. Call before noon."),
          ("Adams", "Bea", "", "", "", "", "1 Oak St", "Salem", "OR", "97301", "USA", "20230101", "555-0200", "",
           "", "", "")]


# Where the report designer's controls are, in its client area: from the top
# left, and the bottom bar's buttons from the bottom left corner.
DESIGNER = {"zoom_out": (406, 49), "zoom_in": (477, 49), "change_layout": (283, 26)}


def pdf_words(pdf, page=1):
    """(text, x, y) of each word of a page, in inches from its top-left corner."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), str(pdf), "-"],
                         capture_output=True, text=True, check=True).stdout
    return [(m.group(3), float(m.group(1)) / 72, float(m.group(2)) / 72)
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', out)]


def first(words, text):
    for w in words:
        if w[0] == text:
            return w
    raise AssertionError("%r not printed: %s" % (text, " ".join(w[0] for w in words)))


class ReportWindows(unittest.TestCase):
    def setUp(self):
        self.display = Display()
        self.addCleanup(self.display.close)
        self.q = Quillvane(self.display)
        self.addCleanup(self.q.close)
        env = dict(os.environ, QUILLVANE_HOME=str(self.q.home))
        env.pop("DISPLAY", None)
        subprocess.run([str(QVDBF), "setup-home"], env=env, check=True, capture_output=True, timeout=60)
        people = self.q.tmp / "people.csv"
        with open(people, "w") as f:
            for (last, first_name, middle, prefix, title, org, street, city, state, zip_code, country, date, phone,
                 fax, email, codes, memo) in PEOPLE:
                f.write(",".join([last, first_name, middle, prefix, title, org, street, "", city, state, zip_code,
                                  country, date, phone, "", fax, email, codes, "", "", "F", "", memo]) + "\n")
        qvdbf("append-csv", self.q.data("add0001.DBF"), people)
        self.sysdata = self.q.home / "SYSDATA"
        self.step = 0

    def shot(self, name):
        if SHOTS:
            self.step += 1
            self.q.screenshot(Path(SHOTS) / ("reports-%s-%02d-%s.png" % (self._testMethodName[5:12], self.step, name)))

    def print_to(self, pdf):
        """The PDF file printer's chooser: the file named, then the run's status window."""
        q = self.q
        chooser = q.window("^Print to PDF file$")
        q.activate(chooser)
        q.type(str(pdf))
        q.key("Return")
        q.gone("^Print to PDF file$")
        self.print_status(pdf)

    def print_status(self, pdf):
        """The run's status window, left with "Ok" once the file is written."""
        q = self.q
        status = q.window("^Print Status$")
        end = time.monotonic() + 20
        while not (pdf.exists() and pdf.stat().st_size > 0) and time.monotonic() < end:
            time.sleep(0.1)
        self.assertTrue(pdf.exists())
        time.sleep(0.5)
        self.shot("print-status")
        q.activate(status)
        q.key("Return")  # "Ok" once the run is over
        q.gone("^Print Status$")

    def bottom_left(self, wid, where):
        _, _, _, h = self.q.geometry(wid)
        self.q.click(wid, where[0], h - where[1])

    def open_print_report(self):
        main = self.q.main_window()
        self.q.activate(main)
        self.q.key("ctrl+r")
        window = self.q.window("^Print Report$")
        self.q.activate(window)
        return window

    def test_a_built_in_report_four_on_paper(self):
        q = self.q
        q.start()
        self.open_print_report()
        self.shot("print-report")
        # The list has the keyboard: the last report, then "Print Memo" and "Print Codes".
        q.key("End", "Tab", "Tab", "space", "Tab", "space")
        self.shot("report-four-chosen")
        q.key("Return")  # "Print" is the default button: the print dialog first
        dialog = q.window("^Print$")
        q.settle(0.5)
        q.activate(dialog)
        # The file is named in the print dialog, and nothing asks for it again.
        pdf = q.tmp / "report4.pdf"
        q.key("alt+f", "ctrl+a")  # "Output file"
        q.type(str(pdf))
        self.shot("print-dialog")
        q.key("Return")
        self.print_status(pdf)
        self.assertNotIn("Print to PDF file", q.windows())
        q.no_new_prompt()
        words = pdf_words(pdf)
        # Report 4's columns start at 1.0, 1.5, 3.75 and 6.75 inches (and their inner margin).
        for text, inch in (("Name", 1.0), ("Street", 1.5), ("Title", 3.75), ("Country", 6.75), ("Smith,", 1.0),
                           ("Springfield,", 3.75), ("20240131", 6.75)):
            self.assertAlmostEqual(first(words, text)[1], inch + 0.02, delta=0.03, msg=text)
        self.assertEqual(first(words, "Report")[0], "Report")
        self.assertTrue(any(w[0] == "VIP" for w in words))       # codes, under the record
        self.assertTrue(any(w[0] == "tea." for w in words))      # the memo
        q.key("Escape")
        q.gone("^Print Report$")
        q.quit()

    def test_b_designer_new_then_delete(self):
        q = self.q
        q.start()
        window = self.open_print_report()
        q.key("ctrl+Tab")  # the "Report Designer" tab: only New can be used, and has the keyboard
        self.shot("designer-tab-empty")
        q.key("space")
        designer = q.window("^Report Designer$")
        q.activate(designer)
        self.shot("designer-new")
        q.key("ctrl+a")
        q.type("Phone list")
        q.key("Return")  # "Save"
        q.gone("^Report Designer$")
        self.assertTrue((self.sysdata / "BIN00001.R").exists())
        self.shot("designer-tab-one")
        # Delete asks first; No keeps the report.
        q.activate(window)
        q.key("Tab", "space")
        self.assertEqual(q.prompt("DELETE", 'Delete "Phone list"?', "n"), "No")
        self.assertTrue((self.sysdata / "BIN00001.R").exists())
        q.activate(window)
        q.key("space")
        self.assertEqual(q.prompt("DELETE", 'Delete "Phone list"?', "y"), "Yes")
        deadline = time.monotonic() + 10
        while (self.sysdata / "BIN00001.R").exists() and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertFalse((self.sysdata / "BIN00001.R").exists())
        q.activate(window)
        q.key("Escape")
        q.gone("^Print Report$")
        q.quit()
        # The row was written with its layout name, then marked deleted (REPORT.DBF is free once the program ends).
        rows = records(self.sysdata / "REPORT.DBF", fields=("DESCRIPT", "LAYOUT", "BINARY"), deleted="off")
        self.assertEqual([r[1:] for r in rows], [["Phone list", "Letter Size, Portrait", "BIN00001.R"]])

    def yellow_box(self, name):
        """(width, height, x, y) on the screen of what is drawn in pure yellow: the report designer's ruler."""
        shot = self.q.tmp / ("%s.png" % name)
        self.q.screenshot(shot)
        if SHOTS:
            self.shot(name)
        out = subprocess.run(["convert", str(shot), "-fill", "black", "+opaque", "#FFFF00", "-trim", "-format", "%@",
                              "info:"], capture_output=True, text=True, check=True).stdout
        m = re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", out)
        self.assertIsNotNone(m, out)
        return tuple(int(v) for v in m.groups())

    def test_d_designer_zoom_and_a_grouped_list(self):
        q = self.q
        q.start()
        window = self.open_print_report()
        q.key("ctrl+Tab", "space")  # "New"
        designer = q.window("^Report Designer$")
        q.activate(designer)
        q.key("ctrl+a")
        q.type("By ZIP")
        # The ruler and the bands grow with the zoom and shrink with it, all together.
        # (7.25 inches wide at the screen's pixels an inch: the page less its margins and a quarter inch.)
        ruler = self.yellow_box("designer-100")
        for _ in range(2):
            q.click(designer, *DESIGNER["zoom_in"])
        zoomed = self.yellow_box("designer-120")
        self.assertAlmostEqual(zoomed[0], ruler[0] * 1.2, delta=2)
        self.assertEqual(zoomed[2:], ruler[2:], "the ruler stays where it starts")
        for _ in range(5):
            q.click(designer, *DESIGNER["zoom_out"])
        small = self.yellow_box("designer-70")
        self.assertAlmostEqual(small[0], ruler[0] * 0.7, delta=2)
        self.assertEqual(small[1], ruler[1], "the ruler's height is not zoomed")

        # "Change Layout": the "Group" tab groups the list by the first three characters of the ZIP code.
        self.bottom_left(designer, DESIGNER["change_layout"])
        layout = q.window("^Report Layout$")
        q.activate(layout)
        self.shot("layout-page")
        q.key(*["ctrl+Tab"] * 5)
        self.shot("layout-group-tab")
        q.key("alt+g")
        q.type("Z")
        q.key("alt+l", "ctrl+a")
        q.type("3")
        q.key("alt+h", "ctrl+a")
        q.type("0.3")
        self.shot("layout-group-chosen")
        q.key("Return")  # "Save"
        q.gone("^Report Layout$")
        q.activate(designer)
        self.shot("designer-grouped")
        q.key("shift+Tab", "shift+Tab", "space")  # from "Change Layout" back to "Save"
        q.gone("^Report Designer$")
        q.no_new_prompt()
        q.activate(window)
        q.key("Escape")
        q.gone("^Print Report$")
        self.assertEqual(q.quit(), 0)

        # Printed by the headless command: a line for each group of ZIP codes, its records under it.
        pdf = q.tmp / "grouped.pdf"
        env = dict(os.environ, QUILLVANE_HOME=str(q.home))
        env.pop("DISPLAY", None)
        done = subprocess.run([str(QUILLVANE), "report", "--file", str(q.data("add0001.DBF")), "--report", "By ZIP",
                               "--pdf", str(pdf)], env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        words = [w[0] for w in pdf_words(pdf)]
        self.assertIn("627", words)
        self.assertIn("973", words)
        self.assertEqual(words.count("record"), 2, " ".join(words))

    def test_c_current_record_printout_and_preview(self):
        q = self.q
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+p")
        window = q.window("^Print Current Record$")
        self.shot("print-current-record")
        q.activate(window)
        q.key("alt+p")  # "&Print": no print dialog
        pdf = q.tmp / "record.pdf"
        self.print_to(pdf)
        words = pdf_words(pdf)
        # Labels at 1 inch, values at 2.25 inches (and the inner margin); the main window shows Adams first.
        self.assertAlmostEqual(first(words, "Last")[1], 1.02, delta=0.03)
        self.assertAlmostEqual(first(words, "Adams")[1], 2.27, delta=0.03)
        self.assertAlmostEqual(first(words, "Last")[2], first(words, "Adams")[2], delta=0.03)
        # Preview: the status window closes by itself, the preview shows the page.
        q.activate(window)
        q.key("alt+v")
        preview = q.window("^Preview Page 1 of 1")
        self.shot("preview-report")
        q.activate(preview)
        q.key("Escape")
        q.gone("^Preview Page")
        q.activate(window)
        q.key("Escape")
        q.gone("^Print Current Record$")
        q.no_new_prompt()
        q.quit()


    # --- "All records" and a record set aside by its prefix -------------------
    def test_e_all_records_leave_out_a_prefix_of_deleted(self):
        """Aaron, set aside by the prefix DELETED, is the main window's first
        record: "All records" from the current record says it is out of range
        and prints the others from the first."""
        q = self.q
        aside = q.tmp / "aside.csv"
        with open(aside, "w") as f:
            f.write(",".join(["Aaron", "Al", "", "DELETED", "", "", "9 Pine St", "", "Salem", "OR", "97302", "USA",
                              "20240101", "555-0300", "", "", "", "", "", "", "F", "", ""]) + "\n")
        qvdbf("append-csv", q.data("add0001.DBF"), aside)
        q.start()
        self.open_print_report()
        # From the list: title, memo, codes, the record choice ("All records": no filter is set), then
        # "Start from current record".
        q.key("Tab", "Tab", "Tab", "Tab", "Tab", "space")
        self.shot("start-from-current")
        q.key("Return")
        dialog = q.window("^Print$")
        q.settle(0.5)
        q.activate(dialog)
        pdf = q.tmp / "aside.pdf"
        q.key("alt+f", "ctrl+a")
        q.type(str(pdf))
        q.key("Return")
        self.assertEqual(q.prompt("Information", "Current record is out of range. Starting with first record",
                                  "Return"), "OK")
        self.print_status(pdf)
        words = [w[0] for w in pdf_words(pdf)]
        self.assertIn("Adams,", words)
        self.assertIn("Smith,", words)
        self.assertNotIn("Aaron,", words)
        q.key("Escape")
        q.gone("^Print Report$")
        q.no_new_prompt()
        q.quit()

if __name__ == "__main__":
    try:
        Display().close()
    except E2EError as e:
        print("skipped:", e)
        sys.exit(77)
    unittest.main()
