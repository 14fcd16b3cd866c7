#!/usr/bin/python3
"""The maintenance windows in the real program: Convert Case then "Undo last
bulk change", the duplicate check with its results grid, "&Delete" and
"&Merge" (then "Undo last bulk change"), the
similar-names check with its "Pairs with" column, the state and ZIP check
(and a State/Province file with a range that is not codes), "Delete Records"
under a filter, "Rebuild Indexes for this file" (its window first), driven
with real keys, their questions and messages met and answered, the address
file checked with qvdbf afterwards; each window's title and buttons whole on
a 1280x1024 screen; and the ZIP count report printed to a PDF by the real
program, its four columns measured and its frame lines over the shading.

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
from quillvane_e2e import Display, E2EError, QUILLVANE, QVDBF, Quillvane, SHOTS, ShotSteps, qvdbf, records  # noqa: E402


# Last, first, street, city, state, zip: two Joneses that differ by case, a
# state in lower case, a ZIP outside its state's range.
PEOPLE = [("Jones", "Mary", "1 Oak St", "Albany", "NY", "12201"),
          ("Baker", "John", "2 Elm St", "Springfield", "IL", "62701"),
          ("JONES", "MARY", "1 Oak Street", "Albany", "ny", "12201"),
          ("Chen", "Wei", "3 Ash St", "Salem", "OR", "12345")]


CONVERT_QUESTION = 'Convert now? This process can be undone with "Undo last bulk change" in the Utilities menu.'


def append(q, path, people):
    """Appends (last, first, street, city, state, zip) rows to the address file."""
    csv = q.tmp / "more.csv"
    with open(csv, "w", encoding="utf-8") as f:
        for last, first, street, city, state, zip_code in people:
            f.write(",".join([last, first, "", "", "", "", street, "", city, state, zip_code] + [""] * 9 +
                             ["F", "", ""]) + "\n")
    qvdbf("append-csv", path, csv)


class MaintenanceWindows(ShotSteps, unittest.TestCase):
    shot_prefix = "maintenance"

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
        self.assertEqual(q.prompt("Convert", CONVERT_QUESTION, "y"), "Yes")
        q.gone("^Convert Case$")
        self.utilities("u")  # "&Undo last bulk change"
        self.assertEqual(q.prompt("Undo", "Undo the last bulk change (Convert Case in add0001.DBF)?", "y"), "Yes")
        q.prompt("Information", "Restored 1 record", "Return")
        q.quit()
        self.assertEqual(records(self.file, fields=fields), before)

        # Converted and kept: one record (the current one, Baker, first by last name) in capitals.
        q.start()
        self.utilities("v")
        window = q.window("^Convert Case$")
        q.activate(window)
        q.key("Return")
        self.assertEqual(q.prompt("Convert", CONVERT_QUESTION, "y"), "Yes")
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
        # The question names the record it deletes.
        self.assertEqual(q.prompt("Confirm", "Delete this record?\n\nMary Jones\n1 Oak St, Albany NY 12201\nRecord 1",
                                  "y"), "Yes")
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

    def test_b2_a_pair_merged_from_the_duplicates_then_undone(self):
        """"Merge" in the duplicate check's results: the two Joneses made one in
        "Merge Records" (the fuller street, the memos joined, the other record
        deleted), then "Undo last bulk change" puts the file back byte for byte."""
        q = self.q
        # The same people, the two Joneses with a memo each.
        qvdbf("zap", self.file)
        memos = {1: "Likes tea.", 3: "Call before noon."}
        people = q.tmp / "memos.csv"
        with open(people, "w") as f:
            for n, (last, first, street, city, state, zip_code) in enumerate(PEOPLE, 1):
                f.write(",".join([last, first, "", "", "", "", street, "", city, state, zip_code] + [""] * 9 +
                                 ["F", "", memos.get(n, "")]) + "\n")
        qvdbf("append-csv", self.file, people)
        before = self.file.read_bytes()

        def merge_the_joneses():
            self.utilities("d")
            window = q.window("^Check and Repair Duplicates$")
            q.activate(window)
            q.key("alt+p")  # "&Perform Duplicate Check Now" on "&Last + First"
            q.settle(0.5)
            # The first Jones is the current row: "Merge" takes it and the Jones it pairs with.
            q.key("alt+m")
            merge = q.window("^Merge Records$")
            self.shot("merge-records")
            q.activate(merge)
            q.key("Return")  # "&Merge", the default
            q.gone("^Merge Records$")
            q.prompt("Information", "Merged record 3 into record 1 (Jones, Mary)", "Return")
            self.shot("merged")
            q.activate(window)
            q.key("Escape")
            q.gone("^Check and Repair Duplicates$")

        # Merged, then undone whole: the file is back byte for byte.
        q.start()
        merge_the_joneses()
        self.utilities("u")  # "&Undo last bulk change"
        self.assertEqual(q.prompt("Undo", "Undo the last bulk change (Merge in add0001.DBF)?", "y"), "Yes")
        q.prompt("Information", "Restored 2 records", "Return")
        q.no_new_prompt()
        q.quit()
        self.assertEqual(self.file.read_bytes(), before, "the file is back byte for byte")

        # Merged and kept: one Jones, with the fuller street and both memos.
        q.start()
        merge_the_joneses()
        q.no_new_prompt()
        q.quit()
        rows = records(self.file, fields=("LNAME", "STREET", "ISDEL", "MEMO"), deleted="off")
        self.assertEqual(len(rows), 4)
        kept, gone = rows[0], rows[2]
        self.assertEqual(kept[1:3], ["Jones", "1 Oak Street"])  # the fuller street
        self.assertIn("Likes tea.", kept[4])
        self.assertIn("Call before noon.", kept[4])
        self.assertEqual(gone[3], "T")
        self.assertNotIn("3", [r[0] for r in records(self.file, fields=("LNAME",))])

    def test_c_state_and_zip(self):
        q = self.q
        q.start()
        self.utilities("s")  # "Check && Repair &State and Zip Codes"
        window = q.window("^Check State and Zip  Codes$")
        q.activate(window)
        q.key("Return")  # "Perform Check Now"
        q.settle(0.5)
        self.shot("state-zip-found")
        self.assertTrue((Path(self.file).parent / "_chksz.idx").exists())
        # "Edit State/Province File" (the middle of the bottom row), then
        # "Stop Editing": the results come back at the size they had.
        before = q.geometry(window)
        _, _, w, h = before
        q.click(window, w // 2, h - 22)
        q.settle(0.5)
        self.shot("state-province-table")
        _, _, w, h = q.geometry(window)
        q.click(window, w // 2, h - 22)
        q.settle(0.5)
        self.assertEqual(q.geometry(window)[2:], before[2:])
        q.activate(window)
        q.key("Escape")
        q.gone("^Check State and Zip  Codes$")
        self.assertFalse((Path(self.file).parent / "_chksz.idx").exists())
        q.quit()
        # The check only reads.
        self.assertEqual([r[1] for r in records(self.file, fields=("STATE",))], ["NY", "IL", "ny", "OR"])

    def test_e_rebuild_indexes_waits_for_reindex(self):
        q = self.q
        q.start()
        q.main_window()
        q.key("alt+d")  # the current record (Baker, first by last name) deleted
        self.assertEqual(q.prompt("DELETE", "Delete this record?", "y"), "Yes")
        q.key("alt+f", "d")  # "Rebuil&d Indexes for this file"
        window = q.window("^Rebuild indexes for add0001$")
        self.shot("rebuild-indexes")
        q.activate(window)
        q.key("Escape")  # "Cancel": nothing is done
        q.gone("^Rebuild indexes for ")
        q.no_new_prompt()
        q.quit()
        self.assertEqual(len(records(self.file, deleted="off")), 4)
        q.start()
        q.main_window()
        q.key("alt+f", "d")  # "Rebuil&d Indexes for this file"
        q.activate(q.window("^Rebuild indexes for add0001$"))
        q.key("Return")  # "Reindex"
        q.gone("^Rebuild indexes for ")
        q.quit()
        self.assertEqual([r[1] for r in records(self.file, deleted="off")], ["Jones", "JONES", "Chen"])

    def test_f_similar_names_name_their_pairs(self):
        append(self.q, self.file, [("Müller", "Hans", "4 Linden Ave", "Albany", "NY", "12202"),
                                   ("Muller", "Hans", "4 Linden Avenue", "Albany", "NY", "12202"),
                                   ("Dupont", "Françoise", "9 Rue Haute", "Albany", "NY", "12203"),
                                   ("Dupont", "Francoise", "9 rue Haute", "Albany", "NY", "12203"),
                                   ("", "", "7 Oak St", "Albany", "NY", "12204"),
                                   ("", "", "7 Oak Street", "Albany", "NY", "12204")])
        q = self.q
        q.start()
        self.utilities("d")
        window = q.window("^Check and Repair Duplicates$")
        q.activate(window)
        q.key("alt+n")  # "Similar &names and addresses"
        q.key("alt+p")
        q.settle(0.5)
        self.shot("similar-names-with-pairs")
        q.activate(window)
        q.key("Escape")
        q.gone("^Check and Repair Duplicates$")
        q.quit()
        # The headless check lists the same pairs, each row naming its partner.
        csv = self.q.tmp / "similar.csv"
        out = subprocess.run([str(QUILLVANE), "check", "--file", self.file, "--duplicates", "similar", "--csv",
                              str(csv)], env=dict(self.env, QT_QPA_PLATFORM="offscreen"), capture_output=True,
                             text=True, timeout=120)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout, "Found 3 possible duplicates\n")
        rows = [line.split(",") for line in csv.read_bytes().decode("cp1252").splitlines()]
        pairs = {(r[0], r[-1]) for r in rows}
        self.assertEqual(pairs, {("1", "3"), ("3", "1"), ("5", "6"), ("6", "5"), ("7", "8"), ("8", "7")}, rows)

    def test_g_delete_records_keeps_the_filter(self):
        q = self.q
        q.start()
        main = q.main_window()
        q.key("ctrl+f")
        dialog = q.window("^Address Filter$")
        q.type("Jones")
        q.click_corner(dialog, 223, 24)  # Ok
        q.gone("^Address Filter$")
        self.utilities("r")  # "Delete &Records"
        window = q.window("^Delete Records$")
        self.shot("delete-records")
        q.activate(window)
        q.key("alt+n", "Return")  # "Delete Records which do &NOT match current Filter", "Delete Now"
        self.assertEqual(q.prompt("DELETE", "Delete the 2 records that do not match the filter? Only \"Undo last "
                                  "bulk change\" brings them back, until the next bulk change or rebuild.", "y"), "Yes")
        q.prompt("Information", "Deleted 2 records", "Return")
        q.prompt("Information", "For optimum space usage, please select\n[Rebuild Indexes] from the File menu",
                 "Return")
        q.gone("^Delete Records$")
        q.activate(main)
        self.shot("after-delete-records")
        # The filter is still there: its matches are what Tag All tags.
        q.key("alt+f", "a")  # "Tag &All Filter Matches"
        self.assertEqual(q.prompt("TAG ALL", "Tag all records matching filter?", "y"), "Yes")
        tagging = q.window("^Tagging$")
        _, _, w, h = q.geometry(tagging)
        q.click(tagging, w // 2, h - 24)
        q.gone("^Tagging$")
        # Deleting what the filter matches leaves it in force (matching
        # nothing now), and the undo shows its records under it again.
        self.utilities("r")
        window = q.window("^Delete Records$")
        q.activate(window)
        q.key("alt+f", "Return")  # "Delete Records matching current &Filter", "Delete Now"
        # Return alone answers No: nothing goes.
        self.assertEqual(q.prompt("DELETE", "Delete the 2 records matching the filter? Only \"Undo last bulk "
                                  "change\" brings them back, until the next bulk change or rebuild.", "Return"), "No")
        q.activate(window)
        q.key("Return")  # "Delete Now" again
        self.assertEqual(q.prompt("DELETE", "Delete the 2 records matching the filter? Only \"Undo last bulk "
                                  "change\" brings them back, until the next bulk change or rebuild.", "y"), "Yes")
        q.prompt("Information", "Deleted 2 records", "Return")
        q.prompt("Information", "For optimum space usage, please select\n[Rebuild Indexes] from the File menu",
                 "Return")
        q.gone("^Delete Records$")
        q.activate(main)
        self.shot("after-deleting-the-filter-matches")
        q.key("alt+f", "a")  # "Tag &All Filter Matches"
        self.assertEqual(q.prompt("TAG ALL", "Tag all records matching filter?", "n"), "No")
        self.utilities("u")
        self.assertEqual(q.prompt("Undo", "Undo the last bulk change (Delete Records in add0001.DBF)?", "y"), "Yes")
        q.prompt("Information", "Restored 2 records", "Return")
        q.activate(main)
        self.shot("after-undoing-the-deletion")
        q.quit()
        rows = records(self.file, fields=("LNAME", "TAG"), deleted="off")
        self.assertEqual(sorted(r[1] for r in rows if r[2].strip()), ["JONES", "Jones"], rows)
        self.assertEqual(sorted(r[1] for r in records(self.file)), ["JONES", "Jones"])

    def test_h_a_range_that_is_not_codes_is_named(self):
        csz = self.q.home / "SYSDATA" / "CSZ.DBF"
        bad = self.q.tmp / "bad.csv"
        bad.write_text("Nowhere,NW,ABCDE,FGHIJ\n")
        qvdbf("append-csv", csz, bad)
        q = self.q
        q.start()
        self.utilities("s")
        window = q.window("^Check State and Zip  Codes$")
        q.activate(window)
        q.key("Return")  # "Perform Check Now"
        event = q.expect_prompt(caption="Information")
        self.assertIn("(NW): the starting Zip/Post ABCDE and the ending Zip/Post FGHIJ are not Zip or postal codes",
                      event["text"])
        self.shot("state-zip-bad-range")
        q.answer("Return")
        q.settle(0.5)
        q.activate(window)
        q.key("Escape")
        q.gone("^Check State and Zip  Codes$")
        q.quit()

    def test_i_each_window_whole(self):
        """Each window opened on the 1280x1024 screen and pictured; no title is
        cut (the window is wider than its title needs)."""
        q = self.q
        q.start()
        opened = [("v", "^Convert Case$", "convert-case"), ("r", "^Delete Records$", "delete-records"),
                  ("d", "^Check and Repair Duplicates$", "duplicates-setup"),
                  ("z", "^Count Zip Codes$", "count-zip-codes")]
        for key, title, name in opened:
            self.utilities(key)
            window = q.window(title)
            q.settle(0.5)
            self.shot(name)
            _, _, w, _ = q.geometry(window)
            self.assertGreater(w, 8 * len(title) + 100, title)
            q.activate(window)
            q.key("Escape")
            q.gone(title)
        self.utilities("p")  # "Search && Re&place Field Values"
        window = q.window("^Search and Replace$")
        self.shot("search-replace")
        q.activate(window)
        q.key("Escape")
        q.gone("^Search and Replace$")
        q.key("alt+f", "y")  # "Rebuild S&ystem File indexes"
        window = q.window("^Rebuild System Indexes$")
        self.shot("system-reindex")
        q.activate(window)
        q.key("Escape")
        q.gone("^Rebuild System Indexes$")
        q.quit()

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

    def test_k_print_to_pdf_refuses_the_open_file(self):
        """The ZIP count report printed on the "PDF file" printer: the open
        address file (or its index) chosen as the PDF is refused before any
        question to replace it, the user chooses again, and the file stays whole."""
        q = self.q
        folder = Path(self.file).parent
        index = next(p for p in folder.iterdir() if p.name.lower() == "add0001.cdx")
        before = {p: p.read_bytes() for p in (Path(self.file), index)}
        q.start()
        self.utilities("z")
        window = q.window("^Count Zip Codes$")
        q.settle(1.0)
        q.activate(window)
        chooser = None
        _, _, _, height = q.geometry(window)
        for _ in range(3):  # the count may still be running
            q.click(window, 50, height - 28)  # "Print", the first button of the bar once counted
            try:
                chooser = q.window("^Print to PDF file$", timeout=8)
                break
            except E2EError:
                pass
        if chooser is None:
            q.failure_shot("no-pdf-chooser")
        self.assertIsNotNone(chooser)
        for refused, what in ((Path(self.file), ""), (index, "the index of ")):
            q.activate(chooser)
            q.key("ctrl+a")
            q.type(str(refused))
            q.key("Return")
            q.expect_prompt("Error", "Cannot write %s: it is %sthe open file %s. Choose another file; nothing was "
                                     "written." % (refused, what, self.file))
            self.shot("print-to-pdf-refused")
            q.answer("Return")
        pdf = q.tmp / "zips-window.pdf"
        q.activate(chooser)
        q.key("ctrl+a")
        q.type(str(pdf))
        q.key("Return")
        q.gone("^Print to PDF file$")
        end = time.monotonic() + 20
        while not (pdf.exists() and pdf.stat().st_size > 0) and time.monotonic() < end:
            time.sleep(0.1)
        self.assertTrue(pdf.read_bytes().startswith(b"%PDF"))
        status = q.window("^Print Status")
        q.activate(status)
        q.key("Return")
        q.gone("^Print Status")
        q.activate(window)
        q.key("Escape")
        q.gone("^Count Zip Codes$")
        q.quit()
        for path, data in before.items():
            self.assertEqual(path.read_bytes(), data, path)

    def test_l_delete_all_undone_after_a_restart(self):
        """"Delete All Records", the program closed as a user closes it and
        started again: the emptied file is opened, "Undo last bulk change"
        is offered on it and puts it back byte for byte."""
        q = self.q
        folder = Path(self.file).parent
        kept = [p for p in folder.iterdir() if p.name.lower().startswith("add0001.")]
        before = {p: p.read_bytes() for p in kept}
        q.start()
        self.utilities("r")  # "Delete &Records"
        window = q.window("^Delete Records$")
        q.activate(window)
        q.key("Return")  # "Delete &All Records" (no filter), "Delete Now"
        self.assertEqual(q.prompt("DELETE", "Delete all 4 records? Only \"Undo last bulk change\" brings them back, "
                                  "until the next bulk change or rebuild.", "y"), "Yes")
        q.prompt("Information", "Deleted 4 records", "Return")
        q.gone("^Delete Records$")
        self.assertEqual(q.quit(), 0)
        self.assertEqual(records(self.file), [])
        self.assertTrue(any(p.name.startswith("_UNDO") for p in Path(self.q.home).iterdir()))
        q.start()
        q.main_window()
        self.utilities("u")  # "&Undo last bulk change", on the emptied file
        self.assertEqual(q.prompt("Undo", "Undo the last bulk change (Delete Records in add0001.DBF)?", "y"), "Yes")
        q.prompt("Information", "Restored 4 records", "Return")
        self.assertEqual(q.quit(), 0)
        for path, data in before.items():
            self.assertEqual(path.read_bytes(), data, path)


if __name__ == "__main__":
    try:
        Display().close()
    except E2EError as e:
        print("skipped:", e)
        sys.exit(77)
    unittest.main()
