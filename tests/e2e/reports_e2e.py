#!/usr/bin/python3
"""The report windows in the real program: Print Report with its two tabs,
the PDF file chooser and the run's status window, the
Report Designer (New, Save; its zoom, and a grouped list chosen in "Report
Layout" and printed), the report list's Delete question, and Print Current
Record with its printout and preview, a design taller than the page (the
question before printing, the band cut at its edge on paper), driven with
real keys; the questions met and answered, the files and the printed PDFs
checked afterwards.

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
from quillvane_e2e import Display, E2EError, QUILLVANE, QVDBF, Quillvane, SHOTS, ShotSteps, pdf_words, qvdbf, records  # noqa: E402


PEOPLE = [("Smith", "John", "Q", "Dr", "Owner", "Acme Inc", "12 Elm St", "Springfield", "IL", "62701", "USA",
           "20240131", "555-0100", "555-0101", "js@example.com", "VIP", "Likes tea. Call before noon."),
          ("Adams", "Bea", "", "", "", "", "1 Oak St", "Salem", "OR", "97301", "USA", "20230101", "555-0200", "",
           "", "", "")]


# Where the report designer's controls are, in its client area: from the top
# left, and the bottom bar's buttons from the bottom left corner.
DESIGNER = {"zoom_out": (406, 49), "zoom_in": (477, 49), "change_layout": (283, 26)}
# The Print Report window's "Print" button, from its bottom left corner.
PRINT_REPORT = {"print": (60, 22)}


def first(words, text):
    for w in words:
        if w[0] == text:
            return w
    raise AssertionError("%r not printed: %s" % (text, " ".join(w[0] for w in words)))


def pdf_boxes(pdf, page=1):
    """{text: (left, top, right, bottom)} in inches of the words of a page (the first of each)."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), str(pdf), "-"],
                         capture_output=True, text=True, check=True).stdout
    boxes = {}
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', out):
        boxes.setdefault(m.group(5), tuple(float(m.group(i)) / 72 for i in range(1, 5)))
    return boxes


class PageInk:
    """A page of a PDF as printed (pdftoppm, grey, 100 dots an inch): where the ink is."""
    DPI = 100

    def __init__(self, pdf, page, folder):
        base = Path(folder) / ("ink-%d" % page)
        subprocess.run(["pdftoppm", "-gray", "-r", str(self.DPI), "-f", str(page), "-l", str(page), "-singlefile",
                        str(pdf), str(base)], check=True, capture_output=True)
        data = (base.parent / (base.name + ".pgm")).read_bytes()
        header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.pixels = data[header.end():]

    def dark(self, left, top, right, bottom):
        """How many dark dots lie in the box (inches)."""
        d = self.DPI
        x0, x1 = max(0, int(left * d)), min(self.width, int(right * d) + 1)
        y0, y1 = max(0, int(top * d)), min(self.height, int(bottom * d) + 1)
        return sum(1 for y in range(y0, y1) for v in self.pixels[y * self.width + x0:y * self.width + x1] if v < 128)


# --- Layout files, written as the program writes them (layout_stream.h) ------
def _short(text):
    b = text.encode("cp1252")
    return bytes([len(b)]) + b


def _integer(v):
    return b"\x04" + int(v).to_bytes(4, "little", signed=True)


def text_element(name, caption, left, top, width=150, height=18):
    """A free text (TGPLabel) at design pixels."""
    props = b"".join(_short(k) + _integer(v) for k, v in
                     (("Left", left), ("Top", top), ("Width", width), ("Height", height)))
    props += _short("Caption") + b"\x06" + _short(caption)
    return b"TPF0" + _short("TGPLabel") + _short(name) + props + b"\x00\x00"


def _skip_value(b, i):
    t = b[i]
    i += 1
    if t == 0x01:
        while b[i] != 0:
            i = _skip_value(b, i)
        return i + 1
    fixed = {0x02: 1, 0x03: 2, 0x04: 4, 0x05: 10, 0x08: 0, 0x09: 0, 0x0D: 0}
    if t in fixed:
        return i + fixed[t]
    if t in (0x06, 0x07):
        return i + 1 + b[i]
    if t in (0x0A, 0x0C):
        return i + 4 + int.from_bytes(b[i:i + 4], "little")
    if t == 0x0B:
        while b[i] != 0:
            i += 1 + b[i]
        return i + 1
    raise AssertionError("value type %#x at %d" % (t, i - 1))


def _skip_element_list(b, i):
    assert b[i] == 0x01, "an element list at %d" % i
    i += 1
    while b[i] != 0:
        assert b[i:i + 4] == b"TPF0"
        i += 4
        i += 1 + b[i]  # class
        i += 1 + b[i]  # name
        while b[i] != 0:  # properties
            i += 1 + b[i]
            i = _skip_value(b, i)
        i += 2  # end of the properties and of the (empty) child list
    return i + 1


def rewrite_report(path, detail, detail_inches):
    """The ".R" file the designer saved, rewritten: no elements on the header
    and footer, `detail` (elements) on the detail band, which is
    `detail_inches` high; the other settings as they were."""
    b = path.read_bytes()
    i = 0
    for _ in range(3):
        i = _skip_element_list(b, i)
    settings = b[i:]
    assert settings[0] == 0x01
    # Nine lengths in thousandths: paper, margins, then header, detail, footer.
    j, lengths = 1, []
    for _ in range(9):
        end = _skip_value(settings, j)
        lengths.append(end)
        j = end
    detail_start, detail_end = lengths[6], lengths[7]
    settings = settings[:detail_start] + _integer(round(detail_inches * 1000)) + settings[detail_end:]
    path.write_bytes(b"\x01\x00" + b"\x01" + b"".join(detail) + b"\x00" + b"\x01\x00" + settings)


class ReportWindows(ShotSteps, unittest.TestCase):
    shot_prefix = "reports"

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

    def print_to(self, pdf):
        """The PDF file printer's chooser: the file named, then the run's status window."""
        q = self.q
        q.choose_pdf(pdf)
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
        q.key("Return")  # "Print" is the default button: on the "PDF file" printer, no print dialog
        # The file is asked for once, in "Print to PDF file", and nothing asks for it again.
        pdf = q.tmp / "report4.pdf"
        q.choose_pdf(pdf)
        self.print_status(pdf)
        self.assertNotIn("Print to PDF file", q.windows())
        self.assertNotIn("Print", q.windows())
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
        q.help_page(designer, "Report Designer")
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
        pdf = q.tmp / "aside.pdf"
        q.choose_pdf(pdf)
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

    # --- A design that cannot print as it is ---------------------------------
    def test_f_a_design_taller_than_the_page(self):
        """A detail band taller than the page, with texts across and past
        where it ends once fitted to the page: Print asks first (No prints
        nothing, Yes prints), and on paper the band is cut at its edge. And
        the "Group" tab of "Report Layout" shows whole."""
        q = self.q
        q.start()
        window = self.open_print_report()
        q.key("ctrl+Tab", "space")  # "New"
        designer = q.window("^Report Designer$")
        q.activate(designer)
        q.key("ctrl+a")
        q.type("Too tall")
        # The "Group" tab, whole on the screen with all it holds.
        self.bottom_left(designer, DESIGNER["change_layout"])
        layout = q.window("^Report Layout$")
        q.activate(layout)
        q.key(*["ctrl+Tab"] * 5)
        self.shot("layout-group-tab-whole")
        x, y, w, h = q.geometry(layout)
        self.assertTrue(x >= 0 and y >= 0 and x + w <= 1280 and y + h <= 1024,  # the Display's screen
                        (x, y, w, h))
        q.key("Escape")
        q.gone("^Report Layout$")
        q.activate(designer)
        q.key("shift+Tab", "shift+Tab", "space")  # "Save"
        q.gone("^Report Designer$")
        path = self.sysdata / "BIN00001.R"
        self.assertTrue(path.exists())
        # A 20-inch detail band (design pixels: 96 an inch). A new report's Letter page, half-inch margins
        # and 0.34-inch header leave it 927 pixels: "Edge" crosses that edge, "Beyond" starts just past
        # it, still on the paper.
        rewrite_report(path, [text_element("Component1", "Inside", 8, 4),
                              text_element("Component2", "Edge", 200, 918),
                              text_element("Component3", "Beyond", 8, 935)], 20)

        pdf = q.tmp / "tall.pdf"
        question = None
        for answer in ("n", "y"):
            q.activate(window)
            self.bottom_left(window, PRINT_REPORT["print"])
            q.choose_pdf(pdf)
            question = q.expect_prompt("Print Report", re.compile(
                r"The report cannot print exactly as designed:\n(- .*\n)+\nPrint anyway\?", re.S))
            self.shot("asked-%s" % answer)
            if answer == "n":
                self.assertEqual(q.answer("n"), "No")
                q.no_new_prompt()
                self.assertNotIn("Print Status", q.windows())
                self.assertFalse(pdf.exists(), "No prints nothing")
            else:
                self.assertEqual(q.answer("y"), "Yes")
                self.print_status(pdf)
        text = question["text"]
        self.assertIn("taller than the page", text)
        cut = re.search(r"The detail band prints ([\d.]+) inches high, less than its elements need \(([\d.]+) "
                        r"inches\): they are cut at the band's edge", text)
        self.assertIsNotNone(cut, text)
        band = float(cut.group(1))
        self.assertLess(band, 11)

        # One record a page (the band fills it). pdftotext finds every text, clipped or not; the
        # rendered page shows what reached the paper: "Edge" cut at the band's edge, "Beyond" not at all.
        pages = int(re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", str(pdf)], capture_output=True,
                                                                 text=True, check=True).stdout).group(1))
        self.assertEqual(pages, len(PEOPLE))
        for page in range(1, pages + 1):
            words = pdf_boxes(pdf, page)
            top = words["Inside"][1] - 4 / 96  # the band's top: "Inside" is 4 pixels down it
            edge = top + band
            ink = PageInk(pdf, page, q.tmp)
            x0, y0, x1, y1 = words["Edge"]
            self.assertLess(y0, edge - 0.03)
            self.assertGreater(y1, edge + 0.03, "the test's \"Edge\" crosses the band's edge")
            self.assertGreater(ink.dark(x0, y0, x1, edge - 0.01), 0, "page %d: \"Edge\" above the edge" % page)
            self.assertEqual(ink.dark(x0, edge + 0.01, x1, y1), 0, "page %d: \"Edge\" below the edge" % page)
            self.assertGreater(words["Beyond"][1], edge)
            self.assertEqual(ink.dark(0, edge + 0.01, 8.5, 11), 0, "page %d: ink below the band's edge" % page)
        q.activate(window)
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
