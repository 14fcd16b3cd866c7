#!/usr/bin/python3
"""The maintenance windows in the real program: Convert Case then "Undo last
bulk change", the duplicate check with its results grid and "&Delete", the
state and ZIP check, driven with real keys, their questions and messages met
and answered, the address file checked with qvdbf afterwards; and the ZIP
count report printed to a PDF by the real program, its four columns measured.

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
from quillvane_e2e import QUILLVANE, QVDBF, Display, E2EError, Quillvane, qvdbf, records  # noqa: E402

SHOTS = os.environ.get("QUILLVANE_E2E_SHOTS")

# Last, first, street, city, state, zip: two Joneses that differ by case, a
# state in lower case, a ZIP outside its state's range.
PEOPLE = [("Jones", "Mary", "1 Oak St", "Albany", "NY", "12201"),
          ("Baker", "John", "2 Elm St", "Springfield", "IL", "62701"),
          ("JONES", "MARY", "1 Oak Street", "Albany", "ny", "12201"),
          ("Chen", "Wei", "3 Ash St", "Salem", "OR", "12345")]


class MaintenanceWindows(unittest.TestCase):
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
        self.file = self.q.data("add0001.DBF")
        qvdbf("append-csv", self.file, people)
        self.step = 0

    def shot(self, name):
        if SHOTS:
            self.step += 1
            self.q.screenshot(Path(SHOTS) / ("maintenance-%02d-%s.png" % (self.step, name)))

    def utilities(self, key):
        main = self.q.main_window()
        self.q.activate(main)
        self.q.key("alt+u")
        self.q.settle()
        self.q.key(key)

    def test_a_convert_case_then_undo(self):
        q = self.q
        fields = ("LNAME", "FNAME", "CITY")
        before = records(self.file, fields=fields)
        # Converted, then undone: the file is as it was.
        q.start()
        self.utilities("v")
        window = q.window("^Convert Case$")
        self.shot("convert-case")
        q.activate(window)
        q.key("Return")  # "Convert": the current record, upper case
        self.assertEqual(q.prompt("Convert", "Convert now? This process cannot be undone..", "y"), "Yes")
        q.gone("^Convert Case$")
        self.utilities("u")  # "&Undo last bulk change"
        self.assertEqual(q.prompt("Undo", "Undo the last bulk change (Convert Case)?", "y"), "Yes")
        q.prompt("Information", "Restored 1 records", "Return")
        q.quit()
        self.assertEqual(records(self.file, fields=fields), before)

        # Converted and kept: one record (the current one, Baker, first by last name) in capitals.
        q.start()
        self.utilities("v")
        window = q.window("^Convert Case$")
        q.activate(window)
        q.key("Return")
        self.assertEqual(q.prompt("Convert", "Convert now? This process cannot be undone..", "y"), "Yes")
        q.gone("^Convert Case$")
        q.quit()
        after = records(self.file, fields=fields)
        changed = [row for row in after if row not in before]
        self.assertEqual(changed, [["2", "BAKER", "JOHN", "SPRINGFIELD"]], after)

    def test_b_duplicates_found_and_one_deleted(self):
        q = self.q
        q.start()
        self.utilities("d")
        window = q.window("^Check and Repair Duplicates$")
        q.activate(window)
        q.key("alt+p")  # "&Perform Duplicate Check Now" on "&Last + First"
        q.settle(0.5)
        self.shot("duplicates-found")
        q.key("alt+d")
        self.assertEqual(q.prompt("Confirm", "Delete this record?", "y"), "Yes")
        q.activate(window)
        q.key("Escape")
        q.gone("^Check and Repair Duplicates$")
        self.assertFalse((self.q.home / "_chkdup.idx").exists())
        q.quit()
        # Both marks: ISDEL set, and hidden while deleted records are.
        rows = records(self.file, fields=("LNAME", "ISDEL"), deleted="off")
        deleted = [r for r in rows if r[2] == "T"]
        self.assertEqual(len(deleted), 1, rows)
        self.assertEqual(deleted[0][1].upper(), "JONES")
        shown = records(self.file, fields=("LNAME",))
        self.assertNotIn(deleted[0][0], [r[0] for r in shown])

    def test_c_state_and_zip(self):
        q = self.q
        q.start()
        self.utilities("s")  # "&S" is also "&Search && Replace": the first is chosen, then Return
        q.key("Return")
        window = q.window("^Check State and Zip  Codes$")
        q.activate(window)
        q.key("Return")  # "Perform Check Now"
        q.settle(0.5)
        self.shot("state-zip-found")
        self.assertTrue((Path(self.file).parent / "_chksz.idx").exists())
        q.activate(window)
        q.key("Escape")
        q.gone("^Check State and Zip  Codes$")
        self.assertFalse((Path(self.file).parent / "_chksz.idx").exists())
        q.quit()
        # The check only reads.
        self.assertEqual([r[1] for r in records(self.file, fields=("STATE",))], ["NY", "IL", "ny", "OR"])

    def test_d_zip_count_report_columns_on_the_pdf(self):
        csv = self.q.tmp / "many.csv"
        with open(csv, "w") as f:
            for i in range(300):
                f.write(",".join(["P%d" % i, "A", "", "", "", "", "1 St", "", "C", "NY", "%05d" % (10000 + i)] +
                                 [""] * 9 + ["F", "", ""]) + "\n")
        qvdbf("append-csv", self.file, csv)
        pdf = self.q.tmp / "zips.pdf"
        out = subprocess.run([str(QUILLVANE), "check", "--file", self.file, "--zip-counts", "--pdf", str(pdf)],
                             env=dict(self.env, QT_QPA_PLATFORM="offscreen"), capture_output=True, text=True,
                             timeout=120)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout, "Counted 304 records in 303 Zip Codes\n")
        text = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(pdf), "-"], capture_output=True,
                              text=True, check=True).stdout
        lefts = sorted({round(float(m.group(1)) / 72, 2) for m in
                        re.finditer(r'<word xMin="([\d.]+)"[^>]*>1\d{4}</word>', text)})
        self.assertEqual(len(lefts), 4, lefts)
        for c, x in enumerate(lefts):
            self.assertAlmostEqual(x, 0.55 + 1.875 * c, delta=0.03)
        if SHOTS:
            subprocess.run(["pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "1", str(pdf),
                            str(Path(SHOTS) / "maintenance-zip-report")], check=True)


if __name__ == "__main__":
    try:
        Display().close()
    except E2EError as e:
        print("skipped:", e)
        sys.exit(77)
    unittest.main()
