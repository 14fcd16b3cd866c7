#!/usr/bin/python3
"""End-to-end tests of the import and export windows: the real program, real
keys, the real message boxes; the address file checked with qvdbf after the
program has ended. Run with /usr/bin/python3 (see README.md)."""

import csv
import io
import os
import re
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from quillvane_e2e import Display, E2EError, QVDBF, Quillvane, SHOTS, ShotSteps, qvdbf  # noqa: E402


OLDER_2X_FIELDS = ("LNAME:C:20,FNAME:C:20,PREFIX:C:5,MIDDLE:C:1,TITLE:C:20,ORG:C:20,STREET:C:20,CITY:C:20,"
                   "STATE:C:2,ZIP:C:10,COUNTRY:C:10,PHONE:C:15,FAX:C:15,EMAIL:C:30,CODES:C:10,STREET2:C:20,"
                   "PHONE2:C:15,USER1:C:20,USER2:C:20,ISDEL:L,DATE:C:15,TAG:C:8,MEMO:M")


def file_records(path, fields, order=None):
    """The records (deleted ones too) as lists of values, without the record
    number. Read as Latin-1 (one character per byte): the harness's records()
    reads UTF-8, and address files hold Windows-1252."""
    args = [str(QVDBF), "list", str(path), "--fields", ",".join(fields), "--deleted", "off"]
    if order:
        args += ["--order", order]
    out = subprocess.run(args, capture_output=True, encoding="latin-1", timeout=60, check=True).stdout
    return [row[1:] for row in csv.reader(io.StringIO(out))]


class ImportExportWindows(ShotSteps, unittest.TestCase):
    shot_prefix = "imports"

    @classmethod
    def setUpClass(cls):
        try:
            cls.display = Display()
        except E2EError as e:
            raise unittest.SkipTest(str(e))

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def setUp(self):
        self.q = Quillvane(self.display)
        self.addCleanup(self.q.close)
        subprocess.run([str(QVDBF), "setup-home"], env=dict(os.environ, QUILLVANE_HOME=str(self.q.home)),
                       capture_output=True, check=True)

    def start(self):
        self.q.start()
        self.main = self.q.main_window()

    def focus(self, title):
        wid = self.q.window("^%s$" % re.escape(title))
        self.q.activate(wid)
        return wid

    def choose_file(self, title, path):
        """Meets the program's file dialog and gives it a full path."""
        self.focus(title)
        self.q.key("ctrl+a")
        self.q.type(str(path))
        self.q.key("Return")
        self.q.gone("^%s$" % re.escape(title))

    def menu(self, *keys):
        self.q.activate(self.main)
        self.q.key(*keys)

    def address(self):
        return self.q.data("add0001.DBF")

    def write(self, name, data):
        path = self.q.tmp / name
        path.write_bytes(data)
        return path

    def test_ascii_import_with_headings(self):
        people = self.write("people.csv", "Last Name,First Name,City,Zip\r\nBaker,Ann,Boston,02134\r\n"
                                          "Müller,Jürgen,Berlin,10115\r\nCole,Carl,Chicago,60601\r\n".encode("utf-8"))
        self.start()
        self.menu("alt+f", "i", "a")  # File, Import, Import from ASCII File
        self.focus("ASCII File Import")
        self.q.key("alt+f", "Tab", "Tab", "Tab", "space")  # headings on, then "Select ASCII File"
        self.choose_file("Select ASCII File", people)
        self.shot("selected")
        self.q.key("space")  # "Match Fields"
        self.focus("ASCII File Import Match Fields")
        self.shot("match")
        # "Select Field" on the first row: "(none)", then the columns; choosing
        # "Field 1" again keeps what the headings proposed.
        self.q.key("alt+s")
        self.shot("select-field-menu")
        self.q.key("Down", "Down", "Return")
        self.q.key("Return")  # Ok
        self.q.gone("^ASCII File Import Match Fields$")
        self.focus("ASCII File Import")
        self.q.key("space")  # "Import"
        self.shot("importing")
        self.q.prompt("Information", "Import complete. Imported 3 records.", "Return")
        self.q.gone("^ASCII File Import$")
        self.q.no_new_prompt()
        self.shot("main")
        self.q.quit()
        self.assertEqual(file_records(self.address(), ("LNAME", "FNAME", "CITY", "ZIP"), "LNAME"),
                         [["Baker", "Ann", "Boston", "02134"], ["Cole", "Carl", "Chicago", "60601"],
                          ["Müller", "Jürgen", "Berlin", "10115"]])
        self.assertEqual(qvdbf("check", self.address()).strip(), "ok")

    def test_ascii_file_of_one_line_imports_and_blank_lines_are_refused(self):
        blank = self.write("blank.txt", b"\r\n,\r\n\r\n")
        one = self.write("one.txt", b"Baker,Boston\r\n")
        self.start()
        self.menu("alt+f", "i", "a")
        self.focus("ASCII File Import")
        self.q.key("space")
        self.choose_file("Select ASCII File", blank)
        self.q.prompt("Information", "Unable to import from this file\nThe file holds only blank lines.", "Return")
        self.focus("ASCII File Import")
        self.q.key("space")  # "Select ASCII File" again
        self.choose_file("Select ASCII File", one)
        self.q.no_new_prompt()
        self.focus("ASCII File Import")
        self.q.key("space")  # "Match Fields": no headings, so Field 1 goes to Last Name by hand
        self.focus("ASCII File Import Match Fields")
        self.q.key("alt+s", "Down", "Down", "Return")
        self.q.key("Return")  # Ok
        self.q.gone("^ASCII File Import Match Fields$")
        self.focus("ASCII File Import")
        self.q.key("space")  # "Import"
        self.q.prompt("Information", "Import complete. Imported 1 record.", "Return")
        self.q.gone("^ASCII File Import$")
        self.q.quit()
        self.assertEqual(file_records(self.address(), ("LNAME", "CITY")), [["Baker", ""]])

    def test_return_leads_through_the_steps_and_an_unclosed_quote_is_named(self):
        """Return alone walks the ASCII import (select, then import); F1 in the
        chooser, its completion list open, shows the import's page; a line with
        a quote never closed is one record, named in the end message."""
        book = self.write("book.csv", b"Last Name,First Name,City\r\nBaker,Ann,Boston\r\n"
                                      b"Cole,\"Carl,Chicago\r\nDunn,Di,Dover\r\n")
        self.start()
        self.menu("alt+f", "i", "a")
        self.focus("ASCII File Import")
        self.q.key("Return")  # "Select ASCII File", the first step
        self.focus("Select ASCII File")
        self.q.type(str(self.q.tmp)[:4])  # the name box offers its completions
        self.q.settle(0.5)
        self.q.key("F1")
        self.q.window(r"^Quillvane Help - ASCII File Import$")
        self.q.key("Escape")
        self.q.gone(r"^Quillvane Help")
        self.choose_file("Select ASCII File", book)
        self.q.no_new_prompt()
        self.focus("ASCII File Import")
        self.q.key("Return")  # "Import": the headings matched the columns
        self.q.prompt("Information", "Import complete. Imported 3 records.\nLine 3 has a quote that is never closed: "
                                     "it was imported as a record of its own, without the lines after it; check how "
                                     "its values were split.", "Return")
        self.q.gone("^ASCII File Import$")
        self.q.quit()
        self.assertEqual(file_records(self.address(), ("LNAME", "FNAME", "CITY")),
                         [["Baker", "Ann", "Boston"], ["Cole", "Carl,Chicago", ""], ["Dunn", "Di", "Dover"]])

    def test_google_csv_with_no_hand_matching_then_printed_on_labels(self):
        """A Google Contacts export taken as a new user would: select it, look
        at the proposed matching, Ok, Import; then the labels printed to a PDF."""
        google = self.write("contacts.csv", (
            "Name,Given Name,Additional Name,Family Name,Name Prefix,Name Suffix,Notes,Group Membership,"
            "E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
            "Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,"
            "Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address,"
            "Organization 1 - Type,Organization 1 - Name,Organization 1 - Title\r\n"
            "Ann Baker,Ann,,Baker,Dr.,,Met at the fair,* myContacts,* Home,ann@example.com,Mobile,555-0101,Work Fax,"
            "555-0109,Home,\"12 Elm St\nBoston, MA 02134\",12 Elm St,Boston,,MA,02134,US,,,Acme,Engineer\r\n"
            "Jürgen Müller,Jürgen,,Müller,,,,* myContacts,,juergen@example.de,,,,,Home,,Hauptstr. 5,Berlin,,,"
            "10115,Germany,,,,\r\n"
            "\"Cole, Carl\",,,,,,,* myContacts,,,,,,,Work,\"9 Lake Rd, Chicago, IL 60601\",,,,,,,,,,\r\n"
        ).encode("utf-8"))
        self.start()
        self.menu("alt+f", "i", "a")
        self.focus("ASCII File Import")
        self.q.key("space")  # "Select ASCII File"
        self.choose_file("Select ASCII File", google)
        self.q.no_new_prompt()
        self.shot("google-selected")
        self.focus("ASCII File Import")
        self.q.key("space")  # "Match Fields": shown, left as proposed
        self.focus("ASCII File Import Match Fields")
        self.shot("google-match")
        self.q.key("Return")  # Ok
        self.q.gone("^ASCII File Import Match Fields$")
        self.focus("ASCII File Import")
        self.q.key("space")  # "Import"
        self.q.prompt("Information", "Import complete. Imported 3 records.", "Return")
        self.q.gone("^ASCII File Import$")
        self.q.no_new_prompt()
        self.shot("google-main")
        self.q.quit()
        fields = ("PREFIX", "FNAME", "LNAME", "ORG", "TITLE", "STREET", "CITY", "STATE", "ZIP", "COUNTRY", "PHONE",
                  "FAX", "EMAIL")
        self.assertEqual(file_records(self.address(), fields, "LNAME"), [
            ["Dr.", "Ann", "Baker", "Acme", "Engineer", "12 Elm St", "Boston", "MA", "02134", "US", "555-0101",
             "555-0109", "ann@example.com"],
            ["", "Carl", "Cole", "", "", "9 Lake Rd", "Chicago", "IL", "60601", "", "", "", ""],
            ["", "Jürgen", "Müller", "", "", "Hauptstr. 5", "Berlin", "", "10115", "Germany", "", "",
             "juergen@example.de"]])
        self.assertEqual(qvdbf("check", self.address()).strip(), "ok")

        # Printed on a label sheet by the headless command, the PDF read back.
        env = dict(os.environ, QUILLVANE_HOME=str(self.q.home))
        env.pop("DISPLAY", None)
        quillvane = os.environ["QUILLVANE_BIN"]
        made = subprocess.run([quillvane, "labels", "--new", "Contacts"], env=env, capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        pdf = self.q.tmp / "contacts.pdf"
        printed = subprocess.run([quillvane, "labels", "--file", str(self.address()), "--layout", "Contacts",
                                  "--pdf", str(pdf)], env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(printed.returncode, 0, printed.stderr)
        text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True, text=True,
                              check=True).stdout
        if SHOTS:
            subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", str(pdf),
                            str(Path(SHOTS) / "imports-google-labels")], check=True)
        for line in ("Dr. Ann Baker", "Acme", "12 Elm St", "Boston MA 02134", "Carl Cole", "9 Lake Rd", "Chicago IL 60601",
                     "Jürgen Müller", "Hauptstr. 5", "Berlin 10115", "Germany"):
            self.assertIn(line, text)

    def test_dbf_import_and_the_older_layout(self):
        source = self.q.tmp / "source.dbf"
        qvdbf("create", source, "LNAME:C:20,FNAME:C:20,STATE:C:2,ZIP:C:10")
        qvdbf("append-csv", source, self.write("source.csv", b"Dunn,Dora,TX,75001\r\nEwing,Eve,OK,73301\r\n"))
        older = self.q.tmp / "old2x.dbf"
        qvdbf("create", older, OLDER_2X_FIELDS)
        qvdbf("append-csv", older, self.write("old2x.csv", b"Fisk,Fay,,,,,,Austin,TX,78701,,,,,,,,,,F,19990101,OLD,memo\r\n"
                                                          b"Gray,Gus,,,,,,Waco,TX,76701,,,,,,,,,,T,,,\r\n"))
        self.start()
        self.menu("alt+f", "i", "d")  # Import from DBF File
        self.focus("DBF File Import")
        self.q.key("space")
        self.choose_file("Select DBF File", source)
        self.q.key("space")  # "Match Fields": the guess by field name
        self.focus("DBF File Import Match Fields")
        self.shot("dbf-match")
        self.q.key("Return")
        self.q.gone("^DBF File Import Match Fields$")
        self.focus("DBF File Import")
        self.q.key("space")
        self.q.prompt("Information", "Import complete. Imported 2 records.", "Return")
        self.q.gone("^DBF File Import$")

        self.menu("alt+f", "i", "Down", "Down", "Down", "Return")  # Import from Quillvane 2.x DBF
        self.focus("Import Quillvane 2.x DBF")
        self.q.key("space")
        self.choose_file("Select DBF File", source)  # not of the 2.x layout
        self.q.prompt("Information", "%s does not appear to be a Quillvane 2.x DBF" % source, "Return")
        self.focus("Import Quillvane 2.x DBF")
        self.q.key("space")
        self.choose_file("Select DBF File", older)
        self.shot("older-selected")
        self.q.key("space")  # "Import"
        self.q.prompt("Information", "Import complete. Imported 2 records.", "Return")
        self.q.gone("^Import Quillvane 2.x DBF$")
        self.q.no_new_prompt()
        self.shot("main")
        self.q.quit()
        self.assertEqual(file_records(self.address(), ("LNAME", "STATE", "ISDEL", "DATE", "TAG"), "LNAME"),
                         [["Dunn", "TX", "F", "", ""], ["Ewing", "OK", "F", "", ""], ["Fisk", "TX", "F", "19990101", ""],
                          ["Gray", "TX", "T", "", ""]])
        self.assertEqual(qvdbf("check", self.address()).strip(), "ok")

    def test_export_to_text_and_the_overwrite_question(self):
        # Two records (the file's fields in order: LNAME first, ISDEL 21st).
        qvdbf("append-csv", self.address(), self.write("two.csv", b"Cole" + b"," * 20 + b"F,,\r\n"
                                                                    b"Adams" + b"," * 20 + b"F,,\r\n"))
        self.start()
        out = self.q.tmp / "out.txt"
        for attempt in range(2):
            self.menu("alt+f", "e")  # Export
            self.focus("Copy Records Out")
            self.q.key("alt+a", "Return")  # the ASCII option, then "Save As" (the default button)
            self.choose_file("Save As", out)
            if attempt == 1:
                # The prompt log writes the box's CR LF as LF.
                self.q.expect_prompt("Warning!", "%s already exists.\nDo you want to overwrite it?" % out)
                self.shot("overwrite-question")
                self.assertEqual(self.q.answer("Return"), "No")  # No is the default
                self.focus("Copy Records Out")
                self.q.key("Escape")
            self.q.gone("^Copy Records Out$")
        self.q.no_new_prompt()
        self.q.quit()
        self.assertEqual(out.read_bytes(),
                         b'"","","","Adams","","","","","","","","","","","","","","","",""\r\n'
                         b'"","","","Cole","","","","","","","","","","","","","","","",""\r\n')


if __name__ == "__main__":
    unittest.main()
