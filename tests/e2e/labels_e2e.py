#!/usr/bin/python3
"""The label windows in the real program: Print Labels, the Label Design
Screen, Label Layout, Select Label Template, the user-defined layout editor
and printer calibration, driven with real keys and clicks, their questions
and messages met and answered, the files checked with qvdbf afterwards.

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
from quillvane_e2e import Display, E2EError, QUILLVANE, QVDBF, Quillvane, ShotSteps, pdf_words, qvdbf, records  # noqa: E402


NEW_LABEL_INFO = ("A new label has been created using the Avery 5160\rformat. To change to another label format, "
                  "click on\rthe Change Layout button.\r\rA Database Mailing Address object has already been \r"
                  "added to the label.\r\rFor additional assistance, click the Help button")

# Controls by their place in each window's client area, at the windows'
# default sizes (the windows lay themselves out the same every time).
SETUP = dict(modify=(666, 21), new=(666, 49), delete=(666, 77), clone=(666, 105), ok=(666, 416),
             first_row=(160, 58), second_row=(160, 86), calibrate=(534, 302), print=(495, 416), preview=(580, 416))
SHEET = dict(ok=(100, 52))  # from the bottom right corner
# The designer's "Change" stays where it is whether Save shows or not.
DESIGNER = dict(save=(50, 577), change=(232, 577), imb_tool=(410, 52),
                label_bottom=(60, 240), text_tool=(59, 52), label_middle=(150, 130))
IMB_DIALOG = dict(barcode_id=(235, 21), service=(235, 49), mailer=(235, 77), ok=(127, 279))
CHOOSE = dict(manual=(110, 47))
TEMPLATE = dict(product=(251, 41), search=(442, 41))
EDIT = dict(width=(156, 47), across=(149, 160))
CALIBRATE = dict(mm=(116, 117), right=(148, 144), down=(148, 172))

PEOPLE = [("Baker", "John", "1 Oak St", "Springfield", "IL", "62701"),
          ("Chen", "Wei", "2 Elm St", "Salem", "OR", "97301"),
          ("Dunn", "Amy", "3 Ash St", "Shelbyville", "IL", "62702")]


class LabelWindows(ShotSteps, unittest.TestCase):
    shot_prefix = "labels"

    def setUp(self):
        self.display = Display()
        self.addCleanup(self.display.close)
        self.q = Quillvane(self.display)
        self.addCleanup(self.q.close)
        os.environ["QUILLVANE_HOME"] = str(self.q.home)  # for qvdbf's setup-home
        try:
            qvdbf("setup-home")
        finally:
            os.environ.pop("QUILLVANE_HOME", None)
        people = self.q.tmp / "people.csv"
        with open(people, "w") as f:
            for last, first, street, city, state, zip_code in PEOPLE:
                f.write(",".join([last, first, "", "", "", "", street, "", city, state, zip_code] + [""] * 9 +
                                 ["F", "", ""]) + "\n")
        qvdbf("append-csv", self.q.data("add0001.DBF"), people)
        self.before = qvdbf("list", self.q.data("add0001.DBF"))
        self.sysdata = self.q.home / "SYSDATA"

    def label_rows(self, *fields):
        return records(self.sysdata / "LABEL.DBF", fields=fields)

    def open_print_labels(self, main):
        self.q.activate(main)
        self.q.key("ctrl+l")
        return self.q.window("^Print Labels$")

    def test_layouts_from_new_to_delete(self):
        q = self.q
        q.start()
        main = q.main_window()
        setup = self.open_print_labels(main)
        self.shot("print-labels-empty")

        # New: the designer on Avery 5160 with an address block, and the message saying so.
        q.click(setup, *SETUP["new"])
        q.prompt("Information", NEW_LABEL_INFO, "Return")
        designer = q.window("^Label Design Screen$")
        self.shot("designer-new")
        q.help_page(designer, "Label Design Screen")
        q.key("ctrl+a")
        q.type("Party list")

        # Change Layout: a template found by its number, with its art.
        q.click(designer, *DESIGNER["change"])
        choose = q.window("^Label Layout$")
        self.shot("label-layout")
        q.activate(choose)
        q.key("Return")
        template = q.window("^Select Label Template$")
        q.click(template, *TEMPLATE["product"])
        q.key("End", "Return")
        q.click(template, *TEMPLATE["search"])
        q.type("5196")
        self.shot("select-template")
        q.key("Return")
        q.gone("^Select Label Template$")
        self.shot("designer-art")
        q.click(designer, *DESIGNER["save"])
        q.gone("^Label Design Screen$")
        self.shot("print-labels-one")
        self.assertTrue((self.sysdata / "BIN00001.L").exists())

        # LABEL.DBF is the window's own while it is open: closed, the row can be read.
        q.click(setup, *SETUP["ok"])
        q.gone("^Print Labels$")
        rows = self.label_rows("DESCRIPT", "TPLDESCRIP", "ART", "BINARY", "NBRACROSS", "LBLWIDTH")
        self.assertEqual([r[1:] for r in rows], [["Party list", "Avery 5196  Diskette", "AV5196.BMP", "BIN00001.L",
                                                  "3", "2.750"]])
        setup = self.open_print_labels(main)

        # Clone asks first; No changes nothing, Yes makes a layout with a file of its own.
        q.click(setup, *SETUP["clone"])
        self.assertEqual(q.prompt("CLONE", 'Clone "Party list"?', "n"), "No")
        self.assertFalse((self.sysdata / "BIN00002.L").exists())
        q.click(setup, *SETUP["clone"])
        self.assertEqual(q.prompt("CLONE", 'Clone "Party list"?', "y"), "Yes")
        self.assertTrue((self.sysdata / "BIN00002.L").exists())
        self.shot("print-labels-cloned")

        # Calibrate: offsets typed in millimetres, kept in inches for the printer.
        q.click(setup, *SETUP["calibrate"])
        calibrate = q.window("^Printer Calibration$")
        self.shot("calibrate")
        q.click(calibrate, *CALIBRATE["mm"])
        q.click(calibrate, *CALIBRATE["right"])
        q.key("ctrl+a")
        q.type("1.27")
        q.click(calibrate, *CALIBRATE["down"])
        q.key("ctrl+a")
        q.key("minus")  # the harness's type() would read a leading "-" as an option
        q.type("0.5")
        q.key("Return")
        q.gone("^Printer Calibration$")
        self.assertEqual(q.settings().get("Printer Offsets", {}).get("PDF file"), "0.050,-0.020")

        # Modify the clone (first in the list): a user-defined stock typed in the geometry editor.
        q.click(setup, *SETUP["first_row"])
        q.click(setup, *SETUP["modify"])
        designer = q.window("^Label Design Screen$")
        q.no_new_prompt()
        q.click(designer, *DESIGNER["change"])
        choose = q.window("^Label Layout$")
        q.click(choose, *CHOOSE["manual"])
        q.key("Return")
        edit = q.window("^User Defined Label Layout$")
        self.shot("user-defined")
        q.click(edit, *EDIT["width"])
        q.key("ctrl+a")
        q.type("0.4")
        q.key("Tab", "Return")  # too narrow: refused, the editor stays
        q.prompt("Information", "Label Width must be at least .5 inch (or 13mm)", "Return")
        q.click(edit, *EDIT["width"])
        q.key("ctrl+a")
        q.type("3")
        q.key("Tab", "Return")  # three 3-inch labels across run off the paper: refused on Ok
        q.prompt("Information", "The labels across run off the sheet's right edge", "Return")
        q.click(edit, *EDIT["across"])
        q.key("ctrl+a")
        q.type("2")
        q.key("Tab", "Return")
        q.gone("^User Defined Label Layout$")
        self.shot("designer-user-defined")
        q.click(designer, *DESIGNER["save"])
        q.gone("^Label Design Screen$")

        # Delete asks; Yes takes the row and its file (the original, second in the list).
        q.click(setup, *SETUP["second_row"])
        q.click(setup, *SETUP["delete"])
        self.assertEqual(q.prompt("DELETE", 'Delete "Party list"?', "y"), "Yes")
        self.assertFalse((self.sysdata / "BIN00001.L").exists())
        self.shot("print-labels-after-delete")
        q.click(setup, *SETUP["ok"])
        q.gone("^Print Labels$")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)

        rows = self.label_rows("DESCRIPT", "MANUFAC", "TPLDESCRIP", "ART", "LBLWIDTH", "HORIZPITCH", "BINARY")
        self.assertEqual(len(rows), 1, rows)
        _, descript, maker, template_name, art, width, pitch, binary = rows[0]
        self.assertEqual((descript, maker, template_name, art, width, binary),
                         ("Clone of :Party list", "USER", "", "", "3.000", "BIN00002.L"))
        self.assertGreaterEqual(float(pitch), 3.0)  # raised to the width on leaving it
        self.assertEqual(qvdbf("list", self.q.data("add0001.DBF")), self.before, "the address file changed")


def read_ppm(path):
    """(width, height, pixel) of a binary PPM picture (imagemagick writes 8 or
    16 bits a sample); pixel(x, y) is (red, green, blue), each 0 to 255."""
    data = Path(path).read_bytes()
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P6", "not a binary PPM"
    width, height, top, pixels = int(fields[1]), int(fields[2]), int(fields[3]), fields[4]
    size = 1 if top < 256 else 2

    def pixel(x, y):
        i = (y * width + x) * 3 * size
        return tuple(pixels[i + k * size] * 255 // (top >> (8 * (size - 1))) for k in range(3))
    return width, height, pixel


def address_home(test, people):
    """A display and a program with a fresh home whose address file holds
    `people` (last, first, street, city, state, ZIP), cleaned up after the
    test; returns the program and the environment of its headless commands."""
    test.display = Display()
    test.addCleanup(test.display.close)
    q = Quillvane(test.display)
    test.addCleanup(q.close)
    env = dict(os.environ, QUILLVANE_HOME=str(q.home))
    env.pop("DISPLAY", None)
    subprocess.run([str(QVDBF), "setup-home"], env=env, check=True, capture_output=True, timeout=60)
    csv = q.tmp / "people.csv"
    with open(csv, "w") as f:
        for last, first, street, city, state, zip_code in people:
            f.write(",".join([last, first, "", "", "", "", street, "", city, state, zip_code] + [""] * 9 +
                             ["F", "", ""]) + "\n")
    qvdbf("append-csv", q.data("add0001.DBF"), csv)
    return q, env


def print_to_pdf(q, setup, pdf):
    """Print Labels' Print on the built-in "PDF file" printer: the sheet as
    it stands, the file asked for, the status window closed with Return."""
    q.click(setup, *SETUP["print"])
    sheet = q.window("^Labels Print$")
    q.click_corner(sheet, *SHEET["ok"])
    q.choose_pdf(pdf)
    status = q.window("^Print Status $")
    q.activate(status)
    q.key("Return")
    q.gone("^Print Status $")


class LabelRuns(ShotSteps, unittest.TestCase):
    """Print Labels -> a layout -> Preview and Print, in the real program: the
    sheet dialog with its positions, the status window, the preview's pages,
    and the labels of the PDF the built-in "PDF file" printer writes."""

    shot_prefix = "label-runs"

    RECORDS = 35

    def setUp(self):
        self.q, env = address_home(self, [("Name%02d" % n, "Ann", "%d Main St" % n, "Boise", "ID", "83702")
                                          for n in range(1, self.RECORDS + 1)])
        self.env = env
        self.before = qvdbf("list", self.q.data("add0001.DBF"))
        # The layout as a script makes it: Avery 5160 with an address block.
        made = subprocess.run([str(QUILLVANE), "labels", "--new", "Party list"], env=env, capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        rows = records(self.q.home / "SYSDATA" / "LABEL.DBF",
                       fields=("LEFTMARG", "TOPMARG", "HORIZPITCH", "VERTPITCH", "LBLWIDTH", "LBLHEIGHT",
                               "NBRACROSS", "NBRDOWN"))
        self.assertEqual(len(rows), 1)
        (self.left, self.top, self.hpitch, self.vpitch, self.width, self.height) = map(float, rows[0][1:7])
        self.across, self.down = int(rows[0][7]), int(rows[0][8])

    def sheet_positions(self, wid, name):
        """The positions the sheet dialog shows red (used): the top-left
        inside corner of each, in the dialog's client area."""
        self.shot(name)
        # The window's own picture: its pixels are where clicks in it land.
        picture = self.q.tmp / (name + ".ppm")
        subprocess.run(["import", "-window", str(wid), str(picture)], env=self.display.env, check=True,
                       capture_output=True, timeout=30)
        width, height, pixel = read_ppm(picture)

        def red(x, y):
            return x >= 0 and y >= 0 and pixel(x, y) == (255, 0, 0)

        return [(x, y) for y in range(height) for x in range(width)
                if red(x, y) and not red(x - 1, y) and not red(x, y - 1)]

    def test_preview_and_print_to_pdf(self):
        q = self.q
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+l")
        setup = q.window("^Print Labels$")
        q.click(setup, *SETUP["first_row"])
        self.shot("print-labels")

        # While the window holds LABEL.DBF (and the address file), a headless run prints from copies.
        held = q.tmp / "held.pdf"
        done = subprocess.run([str(QUILLVANE), "labels", "--file", str(q.data("add0001.DBF")), "--layout",
                               "Party list", "--pdf", str(held), "--limit", "3"], env=self.env, capture_output=True,
                              text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("labels: 3 records, 3 labels", done.stdout)
        q.no_new_prompt()

        # Preview: the sheet dialog shows every position used (red); one click takes the first out.
        q.click(setup, *SETUP["preview"])
        sheet = q.window("^Labels Print$")
        corners = sorted(self.sheet_positions(sheet, "sheet-all"), key=lambda p: (p[1], p[0]))
        self.assertEqual(len(corners), self.across * self.down, corners)
        first = corners[0]
        q.click(sheet, first[0] + 8, first[1] + 5)
        after = self.sheet_positions(sheet, "sheet-first-off")
        self.assertEqual(len(after), self.across * self.down - 1)
        self.assertNotIn(first, after)
        q.click_corner(sheet, *SHEET["ok"])
        # 35 records on sheets of 29 labels: two pages.
        preview = q.window(r"^Preview Page 1 of 2 ")
        self.shot("preview")
        q.activate(preview)
        q.key("Escape")
        q.gone("^Preview Page")
        q.no_new_prompt()

        # Print on the built-in "PDF file" printer: the dialog remembers the positions, the file is asked for.
        pdf = q.tmp / "labels.pdf"
        q.click(setup, *SETUP["print"])
        sheet = q.window("^Labels Print$")
        self.assertEqual(sorted(self.sheet_positions(sheet, "sheet-again")), sorted(after))
        q.click_corner(sheet, *SHEET["ok"])
        q.choose_pdf(pdf)
        status = q.window("^Print Status $")
        self.shot("print-status")
        q.activate(status)
        q.key("Return")
        q.gone("^Print Status $")
        q.click(setup, *SETUP["ok"])
        q.gone("^Print Labels$")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)

        # Each name sits in its own label, where the stock puts it: from the second position of each
        # sheet, 29 a sheet; every name the same distance into its label.
        self.assertTrue(pdf.exists())
        info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
        self.assertRegex(info, r"Pages:\s+2\n")
        self.assertRegex(info, r"Page size:\s+612 x 792 pts")
        names = {}
        for page in (1, 2):
            for text, x, y in pdf_words(pdf, page):
                if re.fullmatch(r"Name\d\d", text):
                    names[text] = (page, x, y)
        self.assertEqual(sorted(names), ["Name%02d" % n for n in range(1, self.RECORDS + 1)])
        insets = set()
        for n in range(1, self.RECORDS + 1):
            page, x, y = names["Name%02d" % n]
            slot = n if n <= 29 else n - 29  # the first position of every sheet is left out
            self.assertEqual(page, 1 if n <= 29 else 2, n)
            column, row = slot % self.across, slot // self.across
            dx, dy = x - (self.left + column * self.hpitch), y - (self.top + row * self.vpitch)
            self.assertTrue(0 <= dx < self.width and 0 <= dy < self.height, (n, dx, dy))
            insets.add((round(dx, 2), round(dy, 2)))
        self.assertEqual(len(insets), 1, insets)
        self.assertEqual(qvdbf("list", self.q.data("add0001.DBF")), self.before, "the address file changed")


def zint_letters(tracking, routing):
    """The 65 bars of a code as the zint tool draws it: T(racker), A(scender), D(escender), F(ull)."""
    data = tracking + ("-" + routing if routing else "")
    dump = subprocess.run(["zint", "--barcode=85", "--dump", "-d", data], capture_output=True, text=True,
                          check=True, timeout=30).stdout.split("\n")
    rows = ["".join(bin(int(c, 16))[2:].zfill(4) for c in line.replace(" ", ""))[:129] for line in dump[:3]]
    return "".join("F" if rows[0][i] == "1" and rows[2][i] == "1" else "A" if rows[0][i] == "1"
                   else "D" if rows[2][i] == "1" else "T" for i in range(0, 129, 2))


def printed_codes(pdf, dpi=600):
    """The four-state codes on a PDF's first page, top to bottom, each as
    (top in inches, left in inches, letters): found on pixel rows holding 65
    bar-wide marks at the code's pitch, read by each bar's top and bottom."""
    out = Path(str(pdf) + "-page")
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-f", "1", "-l", "1", "-singlefile", str(pdf), str(out)],
                   check=True, timeout=60)
    data = Path(str(out) + ".pgm").read_bytes()
    fields = data.split(maxsplit=4)
    width, height, pixels = int(fields[1]), int(fields[2]), fields[4]

    def dark(x, y):
        return pixels[y * width + x] < 128

    codes, y = [], 0
    while y < height:
        row = pixels[y * width:(y + 1) * width]
        runs, x = [], 0
        while x < width:
            if row[x] < 128:
                start = x
                while x < width and row[x] < 128:
                    x += 1
                if dpi * 0.012 <= x - start <= dpi * 0.028:
                    runs.append(start)
            else:
                x += 1
        chains, chain = [], []
        for r in runs:
            chain = chain + [r] if chain and abs(r - chain[-1] - dpi / 22) < dpi * 0.006 else [r]
            if len(chain) == 65:
                chains.append(chain)
                chain = []
        if not chains:
            y += 1
            continue
        lowest = y
        for chain in chains:  # the codes of one row of labels
            extents = []
            for left in chain:
                cx = left + int(dpi * 0.01)
                top = bottom = y
                while top > 0 and dark(cx, top - 1):
                    top -= 1
                while bottom < height - 1 and dark(cx, bottom + 1):
                    bottom += 1
                extents.append((top, bottom))
            high, low = min(t for t, _ in extents), max(b for _, b in extents)
            span = low - high
            letters = "".join("F" if t < high + span / 5 and b > low - span / 5 else "A" if t < high + span / 5
                              else "D" if b > low - span / 5 else "T" for t, b in extents)
            codes.append((high / dpi, chain[0] / dpi, letters))
            lowest = max(lowest, low)
        y = lowest + 1
    return codes


class IntelligentMailLabels(ShotSteps, unittest.TestCase):
    """The Intelligent Mail barcode in the real program: the designer's tool
    on a 4 x 2 inch label, its dialog refusing a wrong mailer identifier,
    Cancel taking the barcode away again, and the printed codes read back
    from the PDF against the zint tool's."""

    shot_prefix = "imb"

    PEOPLE = [("Baker", "1600 Pennsylvania Ave", "Washington", "DC", "20500-0003", "20500000300"),
              ("Chen", "27 Elm St", "Salem", "OR", "97301-1234", "97301123427")]

    def setUp(self):
        self.q, env = address_home(self, [(last, "Ann", street, city, state, zip_code)
                                          for last, street, city, state, zip_code, _ in self.PEOPLE])
        made = subprocess.run([str(QUILLVANE), "labels", "--new", "Mail", "--template", "Avery 5163  Shipping"],
                              env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)

    def test_the_barcode_from_the_designer_to_paper(self):
        if subprocess.run(["which", "zint"], capture_output=True).returncode != 0:
            self.skipTest("the zint tool is missing")
        q = self.q
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+l")
        setup = q.window("^Print Labels$")
        q.click(setup, *SETUP["first_row"])
        q.click(setup, *SETUP["modify"])
        designer = q.window("^Label Design Screen$")
        q.no_new_prompt()

        # Placed, then cancelled: no barcode is left behind.
        q.click(designer, *DESIGNER["imb_tool"])
        q.click(designer, *DESIGNER["label_bottom"])
        dialog = q.window("^Intelligent Mail Barcode$")
        self.shot("dialog")
        q.activate(dialog)
        q.key("Escape")
        q.gone("^Intelligent Mail Barcode$")

        # Placed again: a mailer identifier with a letter is refused, the right one taken.
        q.click(designer, *DESIGNER["imb_tool"])
        q.click(designer, *DESIGNER["label_bottom"])
        dialog = q.window("^Intelligent Mail Barcode$")
        for field, text in (("barcode_id", "00"), ("service", "300"), ("mailer", "56709A")):
            q.click(dialog, *IMB_DIALOG[field])
            q.key("ctrl+a", "BackSpace")
            q.type(text)
        q.click(dialog, *IMB_DIALOG["ok"])
        q.prompt("Information", "The mailer identifier must be 6 digits, or 9 digits beginning with 9.", "Return")
        q.click(dialog, *IMB_DIALOG["mailer"])
        q.key("ctrl+a", "BackSpace")
        q.type("567094")
        q.click(dialog, *IMB_DIALOG["ok"])
        q.gone("^Intelligent Mail Barcode$")
        self.shot("placed")
        q.click(designer, *DESIGNER["save"])
        q.gone("^Label Design Screen$")
        layout = (self.q.home / "SYSDATA" / "BIN00001.L").read_bytes()
        self.assertEqual(layout.count(b"TGIntelligentMailBarCode"), 1, "one barcode: the cancelled one is gone")

        # Printed to a PDF: every label carries its own record's code, the counter stepping per label.
        pdf = q.tmp / "mail.pdf"
        print_to_pdf(q, setup, pdf)
        q.click(setup, *SETUP["ok"])
        q.gone("^Print Labels$")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)

        codes = printed_codes(pdf)
        self.assertEqual(len(codes), len(self.PEOPLE), codes)
        # In last-name order, two labels across the first row of the sheet.
        codes.sort(key=lambda c: c[1])
        for n, ((_, _, letters), person) in enumerate(zip(codes, self.PEOPLE), start=1):
            self.assertEqual(letters, zint_letters("00300567094%09d" % n, person[5]), person[0])


SIX_LINES = [("Featherstonehaugh-Cholmondeley", "Harriet", "Dr.", "Director of Procurement",
              "Northwestern Regional Hospital", "1200 Innovation Parkway", "Building C, Suite 400", "Albuquerque",
              "NM", "87109-4321"),
             ("Okonkwo-Abernathy", "Bartholomew", "Mr.", "Senior Vice President, Sales", "Consolidated Widgets",
              "48 Old Farm Road", "Apartment 12B", "Saint Petersburg", "FL", "33701"),
             ("Lindqvist", "Margaretha", "Ms.", "Head of Research", "Institute for Applied Studies",
              "7 Harbour View Terrace", "Floor 3", "Portsmouth", "NH", "03801-5566")]


def address_home_full(test, people):
    """As address_home, with prefix, title, organisation and a second street line."""
    test.display = Display()
    test.addCleanup(test.display.close)
    q = Quillvane(test.display)
    test.addCleanup(q.close)
    env = dict(os.environ, QUILLVANE_HOME=str(q.home))
    env.pop("DISPLAY", None)
    subprocess.run([str(QVDBF), "setup-home"], env=env, check=True, capture_output=True, timeout=60)
    csv = q.tmp / "people.csv"
    with open(csv, "w") as f:
        for last, first, prefix, title, org, street, street2, city, state, zip_code in people:
            f.write(",".join('"%s"' % v for v in [last, first, "", prefix, title, org, street, street2, city, state,
                                                  zip_code] + [""] * 9 + ["F", "", ""]) + "\n")
    qvdbf("append-csv", q.data("add0001.DBF"), csv)
    return q, env


def word_boxes(pdf, page=1):
    """(text, left, top, right, bottom) of each word of a page, in inches."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), str(pdf), "-"],
                         capture_output=True, text=True, check=True).stdout
    return [(m.group(5), float(m.group(1)) / 72, float(m.group(2)) / 72, float(m.group(3)) / 72,
             float(m.group(4)) / 72)
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                                 out)]


def stock_of(sysdata, description):
    """The stock of a layout of LABEL.DBF: a dict of its numbers."""
    fields = ("DESCRIPT", "LEFTMARG", "TOPMARG", "HORIZPITCH", "VERTPITCH", "LBLWIDTH", "LBLHEIGHT", "NBRACROSS")
    for row in records(sysdata / "LABEL.DBF", fields=fields):
        if row[1] == description:
            return dict(zip(fields[1:], map(float, row[2:])))
    raise AssertionError("no layout " + description)


def cell(stock, position):
    across = int(stock["NBRACROSS"])
    column, row = position % across, position // across
    left = stock["LEFTMARG"] + column * stock["HORIZPITCH"]
    top = stock["TOPMARG"] + row * stock["VERTPITCH"]
    return left, top, left + stock["LBLWIDTH"], top + stock["LBLHEIGHT"]


class LabelFitting(ShotSteps, unittest.TestCase):
    """What a new user meets with real addresses: six-line addresses whole on
    Avery 5160 (the new layout's stock) and on 5163 (chosen with Change
    Layout, the block growing with the label), and text placed past the edge
    of a small hand-made label cut there on paper, as the designer shows it."""

    shot_prefix = "fit"

    def setUp(self):
        self.q, self.env = address_home_full(self, SIX_LINES)
        self.sysdata = self.q.home / "SYSDATA"

    def new_layout(self, setup):
        """New: the designer on Avery 5160 with its message; Save shows at once."""
        self.q.click(setup, *SETUP["new"])
        self.q.prompt("Information", NEW_LABEL_INFO, "Return")
        return self.q.window("^Label Design Screen$")

    def assert_whole(self, pdf, stock, what):
        words = word_boxes(pdf)
        # The main window's order: by last name.
        for n, person in enumerate(sorted(SIX_LINES, key=lambda p: p[0].upper())):
            left, top, right, bottom = cell(stock, n)
            inside = [w[0] for w in words
                      if w[1] >= left - 0.005 and w[2] >= top - 0.005 and w[3] <= right + 0.005 and w[4] <= bottom + 0.005]
            for part in person:
                for word in part.split():
                    self.assertIn(word, inside, "%s, label %d: %s" % (what, n + 1, word))

    def test_six_line_addresses_print_whole_on_5160_and_5163(self):
        q = self.q
        made = subprocess.run([str(QUILLVANE), "labels", "--new", "Sheet"], env=self.env, capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+l")
        setup = q.window("^Print Labels$")
        q.click(setup, *SETUP["first_row"])
        sheet_pdf = q.tmp / "sheet.pdf"
        print_to_pdf(q, setup, sheet_pdf)

        # A new layout, changed to 5163: the block that filled 5160 fills 5163.
        designer = self.new_layout(setup)
        self.shot("designer-5160")
        q.click(designer, *DESIGNER["change"])
        choose = q.window("^Label Layout$")
        q.activate(choose)
        q.key("Return")
        template = q.window("^Select Label Template$")
        q.click(template, *TEMPLATE["search"])
        q.type("Avery 5163")
        self.shot("search-5163")
        q.key("Return")
        q.gone("^Select Label Template$")
        self.shot("designer-5163")
        q.click(designer, *DESIGNER["save"])
        q.gone("^Label Design Screen$")
        shipping_pdf = q.tmp / "shipping.pdf"
        print_to_pdf(q, setup, shipping_pdf)  # the saved layout is the current one
        q.click(setup, *SETUP["ok"])
        q.gone("^Print Labels$")
        self.assertEqual(q.quit(), 0)

        self.assert_whole(sheet_pdf, stock_of(self.sysdata, "Sheet"), "Avery 5160")
        shipping = stock_of(self.sysdata, "<New Label>")
        self.assertEqual((shipping["LBLWIDTH"], shipping["LBLHEIGHT"]), (4.0, 2.0))
        self.assert_whole(shipping_pdf, shipping, "Avery 5163")

    def test_text_past_a_small_labels_edge_is_cut_at_its_cell(self):
        q = self.q
        q.start()
        main = q.main_window()
        q.activate(main)
        q.key("ctrl+l")
        setup = q.window("^Print Labels$")
        designer = self.new_layout(setup)
        q.activate(designer)
        q.key("ctrl+a")
        q.type("Tiny")
        # Free text from the middle of the label on: longer than the small label will be.
        q.click(designer, *DESIGNER["text_tool"])
        q.click(designer, *DESIGNER["label_middle"])
        text = q.window("^Text$")
        q.activate(text)
        q.key("ctrl+a")
        q.type("Seasons greetings from all of us")
        q.key("Return")
        q.gone("^Text$")
        # Change Layout: a hand-made stock of 0.5 x 0.3 inch labels.
        q.click(designer, *DESIGNER["change"])
        choose = q.window("^Label Layout$")
        q.click(choose, *CHOOSE["manual"])
        q.key("Return")
        edit = q.window("^User Defined Label Layout$")
        q.click(edit, *EDIT["width"])
        q.key("ctrl+a")
        q.type("0.5")
        q.key("Tab", "ctrl+a")
        q.type("0.3")
        self.shot("small-stock")
        q.key("Tab", "Return")
        q.gone("^User Defined Label Layout$")
        self.shot("designer-small")
        q.click(designer, *DESIGNER["save"])
        q.gone("^Label Design Screen$")
        pdf = q.tmp / "tiny.pdf"
        q.click(setup, *SETUP["print"])
        sheet = q.window("^Labels Print$")
        q.click_corner(sheet, *SHEET["ok"])
        q.choose_pdf(pdf)
        status = q.window("^Print Status $")
        q.settle(1.0)  # the notices show once the run has ended
        self.shot("status-notices")
        # Grown to show its notices, the window stays on the 1280 pixel screen
        # (under load the window manager may take a moment over the move).
        deadline = time.monotonic() + 5
        x, y, width, height = q.geometry(status)
        while (x < 0 or x + width > 1280) and time.monotonic() < deadline:
            q.settle(0.1)
            x, y, width, height = q.geometry(status)
        self.assertGreaterEqual(x, 0)
        self.assertLessEqual(x + width, 1280, "the status window reaches past the screen's edge")
        q.activate(status)
        q.key("Return")
        q.gone("^Print Status $")
        q.click(setup, *SETUP["ok"])
        q.gone("^Print Labels$")
        self.assertEqual(q.quit(), 0)

        stock = stock_of(self.sysdata, "Tiny")
        self.assertEqual((stock["LBLWIDTH"], stock["LBLHEIGHT"]), (0.5, 0.3))
        dpi = 150
        out = q.tmp / "tiny-page"
        subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-f", "1", "-l", "1", "-singlefile", str(pdf), str(out)],
                       check=True, timeout=60)
        data = Path(str(out) + ".pgm").read_bytes()
        fields = data.split(maxsplit=4)
        width, height, pixels = int(fields[1]), int(fields[2]), fields[4]
        cells = [cell(stock, n) for n in range(int(stock["NBRACROSS"]) * 10)]
        slack = 1.5 / dpi
        inked, outside = 0, []
        for y in range(height):
            row = pixels[y * width:(y + 1) * width]
            for x in range(width):
                if row[x] >= 160:
                    continue
                inked += 1
                ix, iy = (x + 0.5) / dpi, (y + 0.5) / dpi
                if not any(l - slack <= ix <= r + slack and t - slack <= iy <= b + slack for l, t, r, b in cells):
                    outside.append((round(ix, 3), round(iy, 3)))
        self.assertGreater(inked, 0, "the labels print")
        self.assertEqual(outside[:10], [], "ink outside the label cells")


if __name__ == "__main__":
    try:
        Display().close()
    except E2EError as e:
        print("skipped:", e)
        sys.exit(77)
    unittest.main()
