#!/usr/bin/python3
"""The label windows in the real program: Print Labels, the Label Design
Screen, Label Layout, Select Label Template, the user-defined layout editor
and printer calibration, driven with real keys and clicks, their questions
and messages met and answered, the files checked with qvdbf afterwards.

Run with /usr/bin/python3 (-v for each step); exit 77 when the display
tools are missing.
"""
import os
import sys
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quillvane_e2e import Display, E2EError, Quillvane, qvdbf, records  # noqa: E402

SHOTS = os.environ.get("QUILLVANE_E2E_SHOTS")

NEW_LABEL_INFO = ("A new label has been created using the Avery 5160\rformat. To change to another label format, "
                  "click on\rthe Change Layout button.\r\rA Database Mailing Address object has already been \r"
                  "added to the label.\r\rFor additional assistance, click the Help button")

# Controls by their place in each window's client area, at the windows'
# default sizes (the windows lay themselves out the same every time).
SETUP = dict(modify=(666, 21), new=(666, 49), delete=(666, 77), clone=(666, 105), ok=(666, 416),
             first_row=(160, 58), second_row=(160, 86), calibrate=(534, 302))
DESIGNER = dict(save=(50, 577), change=(146, 577), change_after_save=(232, 577))
CHOOSE = dict(manual=(110, 47))
TEMPLATE = dict(product=(251, 41), search=(442, 41))
EDIT = dict(width=(156, 47))
CALIBRATE = dict(mm=(116, 117), right=(148, 144), down=(148, 172))

PEOPLE = [("Baker", "John", "1 Oak St", "Springfield", "IL", "62701"),
          ("Chen", "Wei", "2 Elm St", "Salem", "OR", "97301"),
          ("Dunn", "Amy", "3 Ash St", "Shelbyville", "IL", "62702")]


class LabelWindows(unittest.TestCase):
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
        self.step = 0

    def shot(self, name):
        if SHOTS:
            self.step += 1
            self.q.screenshot(Path(SHOTS) / ("labels-%02d-%s.png" % (self.step, name)))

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
        q.activate(designer)
        q.key("ctrl+a")
        q.type("Party list")

        # Change Layout: a template found by its number, with its art.
        q.click(designer, *DESIGNER["change_after_save"])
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


if __name__ == "__main__":
    try:
        Display().close()
    except E2EError as e:
        print("skipped:", e)
        sys.exit(77)
    unittest.main()
