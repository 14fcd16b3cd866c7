"""The main window used as a user meets it: the real program in a real X
display, real keys and clicks, the real message boxes answered by key, and the
files checked with qvdbf afterwards.

usage: /usr/bin/python3 tests/e2e/main_window_e2e.py [-v] [TestCase.test_name ...]
QUILLVANE_E2E_SHOTS=DIR keeps a screenshot of each state reached in DIR.
"""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import tty
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from quillvane_e2e import Display, E2EError, QUILLVANE, Quillvane, qvdbf, records, shot  # noqa: E402

DISPLAY = None

# The address file's fields in their stored order (qvdbf append-csv fills them by position).
FIELDS = ["LNAME", "FNAME", "MIDDLE", "PREFIX", "TITLE", "ORG", "STREET", "STREET2", "CITY", "STATE", "ZIP",
          "COUNTRY", "DATE", "PHONE", "PHONE2", "FAX", "EMAIL", "CODES", "USER1", "USER2", "ISDEL", "TAG", "MEMO"]


def setUpModule():
    global DISPLAY
    DISPLAY = Display()


def tearDownModule():
    if DISPLAY:
        DISPLAY.close()


def address_file(path, people):
    """A new address file with its 26 tags and one record per dict of field values."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    qvdbf("create-address", path)
    if people:
        lines = []
        for p in people:
            values = [p.get(f, "F" if f == "ISDEL" else "") for f in FIELDS]
            lines.append(",".join('"%s"' % v.replace('"', '""') for v in values))
        csv = path.with_suffix(".csv")
        csv.write_text("\r\n".join(lines) + "\r\n", encoding="latin-1")
        qvdbf("append-csv", path, csv)
        csv.unlink()
    return path


def read_all(fd):
    """What a pseudo-terminal's other end has been sent so far."""
    out = b""
    while select.select([fd], [], [], 0.3)[0]:
        out += os.read(fd, 1024)
    return out


def names(path, deleted="on"):
    return [(r[1], r[2]) for r in records(path, ("LNAME", "FNAME"), deleted=deleted, order="LNAME")]


def mount_tmpfs(folder, size="2m"):
    """A small tmpfs at `folder` (True), or False where none can be mounted."""
    folder.mkdir(parents=True, exist_ok=True)
    if not shutil.which("mount") or os.geteuid() != 0:
        return False
    return subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", str(folder)],
                          capture_output=True).returncode == 0


def unmount(folder):
    subprocess.run(["umount", "-l", str(folder)], capture_output=True)


def fill_disk(folder):
    """Fills the file system of `folder` to the last byte; returns the filler."""
    filler = Path(folder) / "filler"
    with open(filler, "wb", buffering=0) as f:
        for size in (65536, 4096, 512, 1):
            try:
                while True:
                    f.write(b"\0" * size)
            except OSError:
                pass
    return filler


def clipboard(display):
    """The clipboard's text as the program offers it (xclip)."""
    if not shutil.which("xclip"):
        raise unittest.SkipTest("xclip is not installed (scripts/setup installs it)")
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=display.env, capture_output=True,
                          timeout=20).stdout.decode("utf-8")


# Where "Add" is in the main window (and "Save" while editing), at its first size.
ADD_BUTTON = (209, 550)
# The Codes field, and the left of the "Filter" caption under its picture.
CODES_FIELD = (250, 362)
FILTER_CAPTION = 463

PEOPLE = [{"LNAME": "Adams", "FNAME": "Ann", "CITY": "Boston", "MEMO": "first memo"},
          {"LNAME": "Baker", "FNAME": "John", "STREET": "1 Main St", "CITY": "Boston", "STATE": "MA", "ZIP": "02101"},
          {"LNAME": "Cole", "FNAME": "Cy", "MEMO": "third memo"}]


class MainWindowCase(unittest.TestCase):
    def program(self, people=None, **kw):
        """The program on a fresh home whose default file holds `people` (None: no file yet)."""
        q = Quillvane(DISPLAY, **kw)
        self.addCleanup(q.close)
        if people is not None:
            address_file(q.data("add0001.DBF"), people)
        return q

    def file(self, q):
        return q.data("add0001.DBF")


class FirstStart(MainWindowCase):
    def test_first_start_creates_the_file_and_comes_back_at_its_size(self):
        q = self.program(getting_started=True)
        q.start()
        started = q.window("^Getting Started$")
        shot(q, "01-first-start-getting-started")
        q.click_corner(started, 50, 22)  # its Ok, at the bottom right
        q.gone("^Getting Started$")
        main = q.main_window()
        path = str(self.file(q))
        self.assertEqual(q.title(), "Quillvane - " + path)
        shot(q, "02-first-start-empty-file")
        # An empty file: Next beeps nowhere, Escape asks nothing.
        q.key("Next", "Escape")
        q.no_new_prompt()
        # The empty file says how to fill it; its import button opens the import.
        q.key("alt+o")
        q.window("^ASCII File Import$")
        shot(q, "02b-import-from-the-empty-file")
        q.key("Escape")
        q.gone("^ASCII File Import$")
        q.no_new_prompt()
        # The user makes the window larger; it is kept that way.
        w0, h0 = q.geometry(main)[2:]
        DISPLAY.xdotool("windowsize", "--sync", main, w0 + 60, h0 + 40)
        x, y, w, h = q.geometry(main)
        self.assertEqual((w, h), (w0 + 60, h0 + 40))
        self.assertEqual(q.quit(), 0)
        ini = q.settings()
        self.assertEqual(ini["MRU"], {"Item1": path})  # no empty keys
        self.assertEqual(ini["Misc"].get("GettingStarted"), "0")
        self.assertEqual(qvdbf("check", path).strip(), "ok")
        # The second start shows the window where and as large as it was left.
        q.start()
        q.click_corner(q.window("^Getting Started$"), 50, 22)
        q.gone("^Getting Started$")
        main = q.main_window()
        self.assertEqual(q.geometry(main), (x, y, w, h))
        q.quit()


class EmptyFile(MainWindowCase):
    # "Import Addresses..." in the empty file's panel, at the window's first size.
    IMPORT_BUTTON = (173, 176)

    def test_the_import_button_opens_the_import(self):
        q = self.program(people=[])
        q.start()
        # The panel is there once the file is open (its name in the title).
        q.window("^Quillvane - ")
        main = q.main_window()
        q.click(main, *self.IMPORT_BUTTON)
        q.window("^ASCII File Import$")
        shot(q, "02c-import-clicked-in-the-empty-file")
        q.key("Escape")
        q.gone("^ASCII File Import$")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)


class Records(MainWindowCase):
    def test_add_with_blanks_save_cancel_and_keys(self):
        q = self.program(people=[])
        q.start()
        main = q.main_window()
        size = q.geometry(main)[2:]
        q.key("alt+a")
        self.assertEqual(q.geometry(main)[2:], size)  # Save and Cancel shown: the window keeps its size
        q.type("Acme Corp")          # a blank between words stays
        q.key("Tab")
        q.type("ann lee ")           # ... and a blank at the end, typed before the next word
        q.type("x")
        q.key("Tab")
        q.type("q")                  # MI becomes a capital
        q.key("Tab", "Tab", "Tab")   # Prefix, Title, Org ...
        q.type("Org Inc")
        q.key("Tab")                 # ... and from Org straight to Address 1
        q.type("12 Elm St")
        shot(q, "03-adding-a-record")
        q.key("alt+s")               # saves, though "&Sort" shares the letter
        q.no_new_prompt()
        shot(q, "04-record-saved")

        # Escape while editing asks; No keeps the edit, Yes forgets it.
        q.key("alt+e")
        q.key("Home")
        q.type("Z")                  # overtype: replaces the A
        q.key("Escape")
        self.assertEqual(q.prompt("Cancel", "Cancel changes?", "n"), "No")
        q.key("Insert")
        q.type("Y")                  # insert mode: goes in before the c
        shot(q, "05-editing-overtype-and-insert")
        q.key("Next")                # Page Down while editing asks to save
        self.assertEqual(q.prompt("Save", "Save changes?", "y"), "Yes")
        q.key("alt+e")
        q.type("W")
        q.key("Escape")
        self.assertEqual(q.prompt("Cancel", "Cancel changes?", "y"), "Yes")

        # Alt+Enter saves and offers another record; Alt+M takes the typing to the memo.
        q.key("alt+a")
        q.type("Baker")
        q.key("alt+m")
        q.type("note on Baker")
        shot(q, "06-memo-page")
        q.key("alt+Return")
        self.assertEqual(q.prompt("Add", "Add another record?", "n"), "No")
        self.assertEqual(q.geometry(main)[2:], size)
        self.assertEqual(q.quit(), 0)
        path = self.file(q)
        got = records(path, ("LNAME", "FNAME", "MIDDLE", "ORG", "STREET", "MEMO"), order="LNAME")
        # The edit went on in Address 1, where the focus was when it began.
        self.assertEqual([r[1:] for r in got], [
            ["Acme Corp", "ann lee x", "Q", "Org Inc", "ZY2 Elm St", ""],
            ["Baker", "", "", "", "", "note on Baker"],
        ])
        self.assertEqual(qvdbf("check", path).strip(), "ok")

    def test_next_at_the_end_delete_and_clone(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        q.key("ctrl+Down")           # the last record, Cole
        q.key("ctrl+Right")          # Next at the end: a beep, and Cole stays
        beeps = q.beeps()
        self.assertGreaterEqual(beeps, 1)
        q.key("Next")
        self.assertEqual(q.beeps(), beeps + 1)
        shot(q, "07-next-at-the-end")
        # Still a live window on Cole: Delete asks; No keeps him.
        q.key("alt+d")
        self.assertEqual(q.prompt("DELETE", "Delete this record?", "n"), "No")
        q.key("ctrl+Left")           # Baker
        q.key("alt+d")
        self.assertEqual(q.prompt("DELETE", "Delete this record?", "y"), "Yes")
        shot(q, "08-after-delete")
        # Now on Adams (the record before Baker): clone him.
        q.key("alt+r", "r")
        self.assertEqual(q.prompt("Clone", "Clone this record?", "y"), "Yes")
        self.assertEqual(q.prompt("Information", "Clone completed. Current record is an exact copy", "Return"), "OK")
        shot(q, "09-after-clone")
        self.assertEqual(q.quit(), 0)
        path = self.file(q)
        self.assertEqual(names(path), [("Adams", "Ann"), ("Adams", "Ann"), ("Cole", "Cy")])
        memo = [r[3] for r in records(path, ("LNAME", "ISDEL", "MEMO"), order="LNAME") if r[1] == "Adams"]
        self.assertEqual(memo, ["first memo", "first memo"])
        self.assertEqual(names(path, deleted="off")[2], ("Baker", "John"))
        self.assertEqual(qvdbf("check", path).strip(), "ok")

    def test_record_undo_after_a_save_and_after_a_delete(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        # Adams, the first record: his last name changed and saved ...
        q.key("alt+e")
        q.key("Home")
        q.type("X")                  # overtype: Xdams
        q.key("alt+s")
        q.no_new_prompt()
        shot(q, "09b-saved-xdams")
        # ... then Record > Undo: the fields as before the save.
        q.key("alt+r", "u")
        q.prompt("Information", "Undid the last save of Adams, Ann (record 1): its fields are as they were before.",
                 "Return")
        shot(q, "09c-save-undone")
        # Baker deleted, then Record > Undo: the record back in the view.
        q.key("ctrl+Right")
        q.key("alt+d")
        self.assertEqual(q.prompt("DELETE", "Delete this record?", "y"), "Yes")
        q.key("alt+r", "u")
        q.prompt("Information", "Undid the deletion of Baker, John (record 2): the record is back.", "Return")
        shot(q, "09d-delete-undone")
        # Back in the view: Delete asks about him again (No keeps him).
        q.key("alt+d")
        self.assertEqual(q.prompt("DELETE", "Delete this record?", "n"), "No")
        # Nothing more to undo: the entry is off, and Record > Undo says nothing.
        q.key("alt+r", "u")
        q.key("Escape")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)
        path = self.file(q)
        self.assertEqual(names(path), [("Adams", "Ann"), ("Baker", "John"), ("Cole", "Cy")])
        self.assertEqual([r[2] for r in records(path, ("LNAME", "ISDEL"), deleted="off")], ["F", "F", "F"])
        self.assertEqual(qvdbf("check", path).strip(), "ok")

    def test_possible_duplicate_asks_and_no_keeps_the_file(self):
        q = self.program(people=PEOPLE, settings={"Adding": {"AutoDupCheck": "1"}})
        q.start()
        q.main_window()
        q.key("alt+a")
        q.window("^New Record$")
        q.type("Baker")
        q.key("Tab")
        q.type("John")
        q.key("Return")
        event = q.expect_prompt(caption="Possible Duplicate")
        self.assertEqual(event["text"], "Possible duplicate: \n\nJohn Baker\n1 Main St\nBoston,MA 02101\n\nContinue adding?")
        shot(q, "10-possible-duplicate")
        self.assertEqual(q.answer("Return"), "No")  # No is the default button
        q.key("alt+a")
        q.window("^New Record$")
        q.type("Baker")
        q.key("Tab")
        q.type("John")
        q.key("Return")
        q.expect_prompt(caption="Possible Duplicate")
        self.assertEqual(q.answer("y"), "Yes")
        q.key("ctrl+Return")
        self.assertEqual(q.quit(), 0)
        self.assertEqual(names(self.file(q)).count(("Baker", "John")), 2)


class DamagedFiles(MainWindowCase):
    def test_missing_index_is_rebuilt_on_yes_and_left_closed_on_no(self):
        q = self.program(people=PEOPLE)
        cdx = self.file(q).with_suffix(".CDX")
        cdx.unlink()
        path = str(self.file(q))
        q.start()
        q.main_window()
        text = "The index file for " + path + "\nis missing or invalid. Rebuild now?"
        self.assertEqual(q.prompt("Warning", text, "n"), "No")
        shot(q, "11-index-missing-declined")
        self.assertEqual(q.title(), "Quillvane")  # no file open, none named
        self.assertEqual(q.quit(), 0)
        self.assertEqual(q.settings()["MRU"]["Item1"], path)
        q.start()
        q.main_window()
        self.assertEqual(q.prompt("Warning", text, "y"), "Yes")
        q.main_window()
        shot(q, "12-index-rebuilt")
        self.assertEqual(q.quit(), 0)
        self.assertEqual(qvdbf("check", path).strip(), "ok")

    def opened_after_rebuild(self, q):
        """The main window once the rebuild has run and the file is open (its
        title names the file) and no other window of the program is left on
        the screen, so that keys reach the window, not the rebuild."""
        wid = q.window("^Quillvane - ")
        deadline = time.monotonic() + 30
        while any(not t.startswith("Quillvane - ") for t in q.windows()) and time.monotonic() < deadline:
            time.sleep(0.2)
        q.activate(wid)
        q.settle(0.5)
        return wid

    def test_truncated_table_is_not_written_before_its_index_is_rebuilt(self):
        q = self.program(people=PEOPLE)
        path = self.file(q)
        data = path.read_bytes()
        path.write_bytes(data[:-100])  # the last record cut short, the header still counts it
        q.start()
        q.main_window()
        self.assertEqual(q.prompt("Warning", re.compile(r"The index file for .*\nis missing or invalid\. Rebuild now\?"),
                                  "y"), "Yes")
        self.opened_after_rebuild(q)
        shot(q, "13-truncated-table-rebuilt")
        q.key("alt+a")
        q.type("Dunn")
        q.key("ctrl+Return")
        self.assertEqual(q.quit(), 0)
        self.assertEqual(qvdbf("check", path).strip(), "ok")
        self.assertEqual(names(path), [("Adams", "Ann"), ("Baker", "John"), ("Dunn", "")])

    def test_damaged_memo_costs_only_that_memo(self):
        q = self.program(people=PEOPLE)
        path = self.file(q)
        fpt = path.with_suffix(".FPT")
        fpt.write_bytes(fpt.read_bytes()[:-64])  # the last memo (Cole's) cut off
        before = fpt.read_bytes()
        q.start()
        q.main_window()
        q.key("alt+m")
        q.key("ctrl+Down")  # onto Cole from the Memo page: his memo cannot be read
        event = q.expect_prompt(caption="Error", kind="error")
        self.assertIn(str(fpt.name), event["text"])
        shot(q, "14-damaged-memo-error")
        q.answer("Return")
        q.no_new_prompt()  # one box for the move, however often the record is drawn
        shot(q, "14b-damaged-memo-record-shown")
        # Cole is shown and can be edited; his damaged memo is left as it is.
        q.main_window()
        q.key("alt+i")  # the page shown takes the focus to Address 1
        q.settle()
        q.key("alt+e")
        q.type("5 Elm St")
        q.key("ctrl+Return")
        q.no_new_prompt()
        # Back to a readable record and onto Cole again: the box once more, once.
        q.key("ctrl+Up")
        q.no_new_prompt()
        q.key("ctrl+Down")
        q.expect_prompt(caption="Error", kind="error")
        q.answer("Return")
        q.no_new_prompt()
        q.main_window()
        self.assertEqual(q.quit(), 0)
        self.assertEqual(fpt.read_bytes(), before)
        self.assertEqual(records(path, ("LNAME", "STREET"))[2][1:], ["Cole", "5 Elm St"])

    def test_table_behind_its_index_is_rebuilt_before_it_is_written(self):
        q = self.program(people=PEOPLE)
        path = self.file(q)
        # The header and the file forget the last record; the index still has it.
        data = bytearray(path.read_bytes())
        count = int.from_bytes(data[4:8], "little")
        data[4:8] = (count - 1).to_bytes(4, "little")
        length = int.from_bytes(data[10:12], "little")
        path.write_bytes(bytes(data[:len(data) - 1 - length]) + b"\x1a")
        q.start()
        q.main_window()
        text = "The index file for " + str(path) + "\nis missing or invalid. Rebuild now?"
        event = q.expect_prompt(caption="Warning")
        shot(q, "15-table-behind-index")
        self.assertEqual(event["text"], text)
        self.assertEqual(q.answer("y"), "Yes")
        self.opened_after_rebuild(q)
        # Written after the rebuild: an edit of Adams and a new record.
        q.key("alt+e", "End")
        q.type("Y")
        q.key("alt+s")
        q.key("alt+a")
        q.type("Zulu")
        q.key("alt+s")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)
        self.assertEqual(qvdbf("check", path).strip(), "ok")
        self.assertEqual(names(path), [("AdamsY", "Ann"), ("Baker", "John"), ("Zulu", "")])


class Filters(MainWindowCase):
    def test_filter_set_saved_cleared_and_restored(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        q.key("ctrl+f")
        dialog = q.window("^Address Filter$")
        q.type("Baker")
        shot(q, "16-filter-dialog")
        q.click_corner(dialog, 223, 24)  # Ok
        q.gone("^Address Filter$")
        shot(q, "17-filter-set")
        # Save it.
        q.key("alt+f", "v")  # "Sa&ve Filter"
        q.window("^Save Filter$")
        flt = q.home / "bakers.FLT"
        q.type(str(flt))
        q.key("Return")
        q.gone("^Save Filter$")
        self.assertTrue(flt.exists())
        lines = flt.read_text(encoding="latin-1").splitlines()
        self.assertEqual(lines[0], "Baker")
        # Clear it, then restore it from the file.
        q.key("alt+f", "c")
        q.key("alt+f", "r")  # "&Restore Filter"
        q.window("^Restore Filter$")
        q.type(str(flt))
        q.key("Return")
        q.gone("^Restore Filter$")
        shot(q, "18-filter-restored")
        # Tag All Filter Matches asks first.
        q.key("alt+f", "a")  # "Tag &All Filter Matches"
        self.assertEqual(q.prompt("TAG ALL", "Tag all records matching filter?", "y"), "Yes")
        tagging = q.window("^Tagging$")
        _, _, w, h = q.geometry(tagging)
        q.click(tagging, w // 2, h - 24)  # its Ok, once the tagging is complete
        q.gone("^Tagging$")
        shot(q, "19-filter-matches-tagged")
        self.assertEqual(q.quit(), 0)
        tagged = [r[1] for r in records(self.file(q), ("LNAME", "TAG"), order="LNAME") if r[2].strip()]
        self.assertEqual(tagged, ["Baker"])


class SmallWindows(MainWindowCase):
    def test_search_copy_to_clipboard_and_help(self):
        q = self.program(people=PEOPLE)
        q.start()
        main = q.main_window()
        q.key("ctrl+s")
        q.window("^Search$")
        q.type("cole")
        shot(q, "20-search-box")
        q.key("Return")
        q.gone("^Search$")
        # Cole is current now: the record copied says so.
        q.key("alt+r", "c")
        dialog = q.window("^Copy Record To Clipboard$")
        _, _, w, _ = q.geometry(dialog)
        self.assertGreater(w, 300)  # the whole caption fits
        shot(q, "21-copy-record-to-clipboard")
        q.key("Return")
        self.assertEqual(q.prompt("Information", "Record copied to Windows Clipboard", "Return"), "OK")
        # The mouse-help button (the toolbar's last) opens the help at its topic.
        q.main_window()
        q.click(main, 547, 25)
        help_window = q.window("^Quillvane Help - The Quillvane main window$")
        shot(q, "22-mouse-help")
        q.click_corner(help_window, 50, 22)
        q.gone("^Quillvane Help")
        q.key("alt+d")
        self.assertEqual(q.prompt("DELETE", "Delete this record?", "y"), "Yes")
        self.assertEqual(q.quit(), 0)
        self.assertEqual(names(self.file(q)), [("Adams", "Ann"), ("Baker", "John")])

    def test_dial_phone_through_a_modem_on_a_pseudo_terminal(self):
        master, slave = os.openpty()
        tty.setraw(slave)  # CR LF arrive as sent
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        q = self.program(people=[{"LNAME": "Adams", "FNAME": "Ann", "PHONE": "555-1234", "PHONE2": "555-9876"}],
                         settings={"Dialing": {"COM2": os.ttyname(slave), "Port": "1", "Prefix": "9"}})
        q.start()
        q.main_window()
        q.key("alt+2")  # "Dial Phone 2"
        q.window("^Dial Phone Number$")
        shot(q, "29-dial-phone-number")
        q.key("Return")  # "Dial"
        q.expect_prompt("Information", "Pick up phone")
        self.assertEqual(read_all(master), b"ATDT9555-9876\r\n")  # not hung up before the user picks up
        q.answer("Return")
        q.settle(0.3)
        self.assertEqual(read_all(master), b"ATH\r\n")
        q.key("Escape")  # "Cancel"
        q.gone("^Dial Phone Number$")
        self.assertEqual(q.quit(), 0)
        dialing = q.settings()["Dialing"]
        self.assertEqual((dialing["Prefix"], dialing["Port"], dialing["Method"]), ("9", "1", "0"))

    def test_enter_takes_the_day_in_select_a_date(self):
        q = self.program(people=PEOPLE)
        q.start()
        main = q.main_window()
        q.click(main, 430, 362)  # the "Date" button beside Codes
        q.window("^Select a Date$")
        shot(q, "25-select-a-date")
        q.key("Return")  # the calendar has the focus; Enter presses "Ok"
        q.gone("^Select a Date$")
        q.main_window()
        q.key("ctrl+Return")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)
        self.assertRegex(records(self.file(q), ("LNAME", "DATE"))[0][2], r"^\d{8}$")

    def test_whats_this_on_a_toolbar_button_leaves_it_readable(self):
        q = self.program(people=PEOPLE)
        q.start()
        main = q.main_window()
        q.click(main, 411, 26, button=3)  # right-click "Search" on the toolbar (the area checked below)
        q.key("Return")  # the menu's one entry, "What's this?"
        q.settle(0.5)
        shot(q, "26-whats-this")
        q.key("Escape")  # the hint goes
        q.settle(0.5)
        x, y, _, _ = q.geometry(main)
        picture = q.screenshot(Path(q.home) / "after-whats-this.png")
        shot(q, "27-after-whats-this")
        # The button is still drawn as hovered (the menu took the mouse): its
        # area must stay dark, or the white caption cannot be seen.
        mean = float(subprocess.run(
            ["convert", str(picture), "-crop", "40x36+%d+%d" % (x + 391, y + 8), "-colorspace", "gray",
             "-format", "%[fx:mean]", "info:"], check=True, capture_output=True, text=True).stdout)
        self.assertLess(mean, 0.6)
        self.assertEqual(q.quit(), 0)

    def test_alt_m_on_the_memo_page_presses_search_memo(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        q.key("alt+m")  # the Memo page
        q.settle()
        q.key("alt+m")  # now "Search Memo"
        q.window("^Memo Search$")
        shot(q, "28-memo-search-by-alt-m")
        q.key("Escape")
        q.gone("^Memo Search$")
        self.assertEqual(q.quit(), 0)


class Files(MainWindowCase):
    def test_new_and_open_with_their_messages(self):
        q = self.program(people=PEOPLE)
        plain = q.home / "plain.DBF"
        qvdbf("create", plain, "NAME:C:10")
        q.start()
        q.main_window()
        q.key("alt+f", "n")
        q.window("^Create new database$")
        q.key("ctrl+a")
        q.type("add0001")
        q.key("Return")
        self.assertEqual(q.prompt("Information", "That file already exists.Please select another name", "Return"),
                         "OK")
        q.key("alt+f", "n")
        box = q.window("^Create new database$")
        size = q.geometry(box)[2:]
        q.key("ctrl+a")
        q.type("9bad")  # the invalid-name line shows; the dialog keeps its size
        q.settle()
        self.assertEqual(q.geometry(box)[2:], size)
        q.key("ctrl+a")
        q.type("Second")
        q.settle()
        self.assertEqual(q.geometry(box)[2:], size)
        q.key("Next")  # Page Down: "Ok [PgDn]"
        q.gone("^Create new database$")
        second = str(q.data("Second.DBF"))
        _wait_for_title(q, "Quillvane - " + second)
        shot(q, "23-new-file-opened")
        # Open: not a .DBF, then a table that is not an address file.
        for path, message in ((self.file(q).with_suffix(".FPT"), "Must be a DBF file"),
                              (plain, "Unable to open %s\n\n * May not be a Quillvane file.\n * May be in use by "
                                      "another program or user" % plain)):
            q.key("alt+f", "o")
            q.window("^Open Address DataBase$")
            q.type(str(path))
            q.key("Return")
            q.expect_prompt(caption="Information", text=message)
            q.answer("Return")
        shot(q, "24-open-failed")
        self.assertEqual(q.quit(), 0)
        self.assertEqual(q.settings()["MRU"], {"Item1": second, "Item2": str(self.file(q))})
        self.assertEqual(qvdbf("check", second).strip(), "ok")


class FullDisk(MainWindowCase):
    """Commands that write, on a disk that has no room left: the error ends
    the command, nothing is claimed, and the window is where it was."""

    def program_on_small_disk(self, people):
        q = Quillvane(DISPLAY)
        self.addCleanup(q.close)
        if not mount_tmpfs(q.data()):
            self.skipTest("a tmpfs cannot be mounted here")
        self.addCleanup(unmount, q.data())
        address_file(q.data("add0001.DBF"), people)
        return q

    def test_clone_on_a_full_disk(self):
        # A long memo: its copy needs room the disk no longer has.
        q = self.program_on_small_disk([{"LNAME": "Adams", "FNAME": "Ann", "MEMO": "m" * 9000},
                                        {"LNAME": "Baker", "FNAME": "John"}])
        q.start()
        q.main_window()
        path = self.file(q)
        before = {p.name: p.read_bytes() for p in (path, path.with_suffix(".FPT"))}
        filler = fill_disk(q.data())
        q.key("alt+r", "r")
        self.assertEqual(q.prompt("Clone", "Clone this record?", "y"), "Yes")
        event = q.expect_prompt(caption="Error", kind="error")
        self.assertIn("No space left on device", event["text"])
        q.answer("Return")
        q.no_new_prompt(1.0)  # no "Clone completed"
        shot(q, "30-clone-on-a-full-disk")
        filler.unlink()
        # Browsing on Adams again: Delete asks about him (it would be off while inserting).
        q.main_window()
        q.key("alt+d")
        self.assertEqual(q.prompt("DELETE", "Delete this record?", "n"), "No")
        # The failed copy left the table and its memo file as they were (the
        # memo's blocks that found room are not kept).
        self.assertEqual({p.name: len(p.read_bytes()) for p in (path, path.with_suffix(".FPT"))},
                         {name: len(data) for name, data in before.items()})
        for p in (path, path.with_suffix(".FPT")):
            self.assertEqual(p.read_bytes(), before[p.name], p.name)
        self.assertEqual(q.quit(), 0)  # no edit left to ask about
        self.assertEqual(names(path), [("Adams", "Ann"), ("Baker", "John")])

    def test_rebuild_on_a_full_disk(self):
        q = self.program_on_small_disk(PEOPLE)
        q.start()
        q.main_window()
        fill_disk(q.data())
        q.key("alt+f", "d")  # "Rebuil&d Indexes for this file"
        q.activate(q.window("^Rebuild indexes for "))
        q.key("Return")  # "Reindex"
        event = q.expect_prompt(caption="Error", kind="error")
        self.assertIn("No space left on device", event["text"])
        shot(q, "31b-rebuild-on-a-full-disk")
        q.answer("Return")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)
        self.assertEqual(names(self.file(q)), [("Adams", "Ann"), ("Baker", "John"), ("Cole", "Cy")])

    def test_tag_all_on_a_full_disk(self):
        people = [{"LNAME": "Name%05d" % i, "CITY": "Boston"} for i in range(1500)]
        q = self.program_on_small_disk(people)
        q.start()
        q.main_window()
        q.key("ctrl+f")
        dialog = q.window("^Address Filter$")
        q.type("Name")
        q.click_corner(dialog, 223, 24)  # Ok
        q.gone("^Address Filter$")
        fill_disk(q.data())
        q.key("alt+f", "a")  # "Tag &All Filter Matches"
        self.assertEqual(q.prompt("TAG ALL", "Tag all records matching filter?", "y"), "Yes")
        event = q.expect_prompt(caption="Error", kind="error")
        self.assertIn("No space left on device", event["text"])
        shot(q, "31-tag-all-on-a-full-disk")
        q.answer("Return")
        q.gone("^Tagging$")  # the window claims no "Complete"
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)


class TextAndKeys(MainWindowCase):
    def test_copy_to_clipboard_keeps_accented_letters(self):
        q = self.program(people=[{"PREFIX": "Herr", "FNAME": "J\u00fcrgen", "LNAME": "M\u00fcller",
                                  "STREET": "Friedrichstra\u00dfe 12", "CITY": "K\u00f6ln", "ZIP": "50667"}])
        q.start()
        q.main_window()
        q.key("alt+r", "c")
        q.window("^Copy Record To Clipboard$")
        q.key("Return")
        self.assertEqual(q.prompt("Information", "Record copied to Windows Clipboard", "Return"), "OK")
        text = clipboard(DISPLAY)
        self.assertEqual(text.split("\r\n")[:3], ["Herr J\u00fcrgen M\u00fcller ", "Friedrichstra\u00dfe 12",
                                                  "K\u00f6ln  50667"])
        self.assertEqual(q.quit(), 0)

    def test_letters_outside_the_code_page_take_their_closest_form(self):
        # A keyboard that has the letters (xdotool's stand-in keys for
        # letters outside the keyboard are not reliably seen by the program).
        if not shutil.which("setxkbmap") or DISPLAY._run(["setxkbmap", "pl"], check=False) is None:
            self.skipTest("setxkbmap is not installed")
        self.addCleanup(DISPLAY._run, ["setxkbmap", "us"], False)
        q = self.program(people=[])
        q.start()
        main = q.main_window()
        x, y, w, h = q.geometry(main)
        q.key("alt+a")
        q.settle(0.5)
        # The record count at the left of the status line.
        count = (140, 16, x, y + h - 38)
        before = q.screenshot(q.home / "before.png")
        q.type("\u0141ukasz")
        q.key("Tab")
        q.type("Pawe\u0142")
        q.settle(0.5)
        after = q.screenshot(q.home / "after.png")
        # The note on the closest form has a place of its own: the count stays as it was.
        self.assertLess(abs(gray(before, *count, what="mean") - gray(after, *count, what="mean")), 0.002)
        q.key("shift+Tab", "End")
        q.type(" \u0141ukasz")
        shot(q, "32-letters-outside-the-code-page")
        q.key("ctrl+Return")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)
        path = self.file(q)
        self.assertEqual(names(path), [("Lukasz Lukasz", "Pawel")])
        data = path.read_bytes()
        header = int.from_bytes(data[8:10], "little")
        self.assertNotIn(b"\x1a", data[header:-1])  # in the records: only the end-of-file mark after them

    def test_an_alt_chord_never_types(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        q.key("alt+e", "End")
        q.key("alt+q", "alt+j")  # no access key has these letters
        q.type("z")
        q.key("ctrl+Return")
        q.key("alt+m")  # the Memo page, browsing: an Alt chord starts no edit
        q.key("alt+j")
        shot(q, "33-alt-chords")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)  # nothing being edited, nothing asked
        self.assertEqual(records(self.file(q), ("LNAME", "MEMO"), order="LNAME")[0][1:], ["Adamsz", "first memo"])

    def test_an_alt_chord_types_nothing_in_the_filter_dialog(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        q.key("ctrl+f")
        dialog = q.window("^Address Filter$")
        q.type("Co")
        q.key("alt+q", "alt+j")  # no access key of the dialog has these letters
        shot(q, "33b-alt-chords-in-the-filter-dialog")
        q.click_corner(dialog, 223, 24)  # Ok: "Co" matches Cole ("Coqj" nobody)
        q.gone("^Address Filter$")
        q.main_window()
        q.key("alt+d")  # the record in view
        self.assertEqual(q.prompt("DELETE", "Delete this record?", "y"), "Yes")
        self.assertEqual(q.quit(), 0)
        self.assertEqual(names(self.file(q)), [("Adams", "Ann"), ("Baker", "John")])

    def test_enter_during_and_after_tag_all(self):
        people = [{"LNAME": ("Tag%05d" if i % 3 else "Skip%05d") % i, "CITY": "Boston" if i % 3 else "Salem"}
                  for i in range(30000)]
        q = self.program(people=people)
        q.start()
        q.main_window()
        q.key("ctrl+f")
        dialog = q.window("^Address Filter$")
        q.type("Tag")
        q.click_corner(dialog, 223, 24)  # Ok
        q.gone("^Address Filter$")
        q.key("alt+f", "a")  # "Tag &All Filter Matches"
        self.assertEqual(q.prompt("TAG ALL", "Tag all records matching filter?", "y"), "Yes")
        q.window("^Tagging$")
        # Enter as soon as the window shows, and again: it never asks to
        # cancel, and at "Complete" it closes the window.
        for _ in range(10):
            q.key("Return")
            if "Tagging" not in q.windows():
                break
            q.settle(0.5)
        q.gone("^Tagging$")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)
        tags = [r for r in records(self.file(q), ("CITY", "TAG")) if r[2].strip()]
        self.assertEqual(len(tags), 20000)
        self.assertEqual({r[1] for r in tags}, {"Boston"})


class ButtonsAndClosing(MainWindowCase):
    def double_click(self, q, wid, x, y):
        DISPLAY.xdotool("mousemove", "--window", wid, x, y, "click", "--repeat", 2, "--delay", 80, 1)
        q.settle(0.6)

    def test_double_clicks_on_add_and_save(self):
        q = self.program(people=PEOPLE)
        q.start()
        main = q.main_window()
        # "Add", where "Save" shows while editing.
        self.double_click(q, main, *ADD_BUTTON)
        q.no_new_prompt()
        shot(q, "34-double-click-on-add")
        q.type("Dunn")  # still adding: the name goes into the new record
        self.double_click(q, main, *ADD_BUTTON)  # now on "Save": saved once, no new record begun
        q.no_new_prompt()
        shot(q, "35-double-click-on-save")
        # Saving a record nobody typed into asks first.
        q.key("alt+a")
        q.key("alt+s")
        self.assertEqual(q.prompt("Save", "This record is empty. Save it anyway?", "n"), "No")
        q.key("Escape")
        self.assertEqual(q.prompt("Cancel", "Cancel changes?", "y"), "Yes")
        self.assertEqual(q.quit(), 0)  # browsing: nothing to ask at the end
        self.assertEqual(names(self.file(q)), [("Adams", "Ann"), ("Baker", "John"), ("Cole", "Cy"), ("Dunn", "")])

    def test_closing_during_an_edit_asks(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        q.key("alt+e", "End")
        q.type("X")
        q.key("alt+F4")
        self.assertEqual(q.prompt("Save", "Save changes to this record?", "Escape"), "Cancel")
        q.main_window()  # still open, still editing
        q.type("Y")
        q.key("alt+F4")
        q.expect_prompt("Save", "Save changes to this record?")
        shot(q, "36-closing-during-an-edit")
        q._quitting = True  # the answer ends the program
        self.assertEqual(q.answer("y"), "Yes")
        self.assertEqual(q.process.wait(20), 0)
        self.assertEqual(names(self.file(q))[0], ("AdamsXY", "Ann"))
        # No forgets the edit.
        q._quitting = False
        q.start()
        q.main_window()
        q.key("alt+e", "End")
        q.type("Z")
        q.key("alt+F4")
        q.expect_prompt("Save", "Save changes to this record?")
        q._quitting = True
        self.assertEqual(q.answer("n"), "No")
        self.assertEqual(q.process.wait(20), 0)
        self.assertEqual(names(self.file(q))[0], ("AdamsXY", "Ann"))


class OpeningAndInstances(MainWindowCase):
    def test_a_read_only_file_opens_for_viewing(self):
        q = self.program(people=None)
        folder = q.home / "readonly"
        if not mount_tmpfs(folder):
            self.skipTest("a tmpfs cannot be mounted here")
        self.addCleanup(unmount, folder)
        path = address_file(folder / "SHARED.DBF", PEOPLE)
        if subprocess.run(["mount", "-o", "remount,ro", str(folder)], capture_output=True).returncode:
            self.skipTest("the tmpfs cannot be made read-only")
        q.write_settings({"MRU": {"Item1": str(path)}})
        q.start()
        q.main_window()
        event = q.expect_prompt(caption="Information")
        self.assertEqual(event["text"], "The file %s is read-only.\n\nIt is open for viewing; nothing in it can be "
                                        "changed." % path)
        q.answer("Return")
        q.main_window()
        self.assertEqual(q.title(), "Quillvane - %s (read-only)" % path)
        q.key("ctrl+Down")  # moving is fine: the last record
        shot(q, "37-read-only-file")
        q.key("alt+e")  # the writing commands are off
        q.type("x")
        q.key("alt+d")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)
        self.assertEqual(names(path), [("Adams", "Ann"), ("Baker", "John"), ("Cole", "Cy")])

    def test_a_linked_home_is_the_same_home(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        link = q.home.parent / "linked-home"
        link.symlink_to(q.home)
        second = Quillvane(DISPLAY, home=link)
        self.addCleanup(second.close)
        second.start()
        self.assertEqual(second.process.wait(20), 0)  # the first one was asked to come forward
        self.assertEqual(q.quit(), 0)


def gray(picture, width, height, x, y, what="maxima"):
    """The lightest (or mean) gray of an area of a screenshot, 0 to 1."""
    return float(subprocess.run(
        ["convert", str(picture), "-crop", "%dx%d+%d+%d" % (width, height, x, y), "-colorspace", "gray",
         "-format", "%%[fx:%s]" % what, "info:"], check=True, capture_output=True, text=True).stdout)


class LooksAndDates(MainWindowCase):
    def test_a_date_typed_and_a_year_typed_in_select_a_date(self):
        q = self.program(people=PEOPLE)
        q.start()
        main = q.main_window()
        q.key("alt+e")
        q.click(main, 615, 362)  # the date field beside "Date"
        q.type("4/8/1997")
        q.key("ctrl+Return")
        q.no_new_prompt()
        q.click(main, 430, 362)  # "Date": the calendar opens on the record's date
        q.window("^Select a Date$")
        q.type("1999")  # a year typed moves to that year
        shot(q, "38-year-typed-in-select-a-date")
        q.key("Return")
        q.gone("^Select a Date$")
        q.main_window()
        q.key("ctrl+Return")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)
        self.assertEqual(records(self.file(q), ("LNAME", "DATE"), order="LNAME")[0][1:], ["Adams", "19990408"])

    def test_a_typed_date_that_is_no_date_is_told_and_kept(self):
        q = self.program(people=PEOPLE)
        q.start()
        main = q.main_window()
        q.key("alt+e")
        q.click(main, 615, 362)  # the date field
        message = '"02/30/2024" in "Date" is not a date. Type the date as M/d/yyyy, or leave the field empty.'
        q.type("02/30/2024")
        q.key("Tab")  # leaving the field says so ...
        event = q.expect_prompt(caption="Error", kind="error")
        self.assertEqual(event["text"], message)
        shot(q, "38b-a-typed-date-that-is-no-date")
        q.answer("Return")
        q.key("ctrl+Return")  # ... and so does a save: the record stays in the edit
        event = q.expect_prompt(caption="Error", kind="error")
        self.assertEqual(event["text"], message)
        q.answer("Return")
        q.type("2/29/2024")  # the text typed is selected: the correction replaces it
        q.key("ctrl+Return")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)  # saved: nothing left to ask about
        self.assertEqual(records(self.file(q), ("LNAME", "DATE"), order="LNAME")[0][1:], ["Adams", "20240229"])

    def test_tab_reaches_the_date_where_it_stands(self):
        q = self.program(people=PEOPLE)
        q.start()
        main = q.main_window()
        q.key("alt+e")
        q.click(main, CODES_FIELD[0], CODES_FIELD[1])
        q.type("VIP")
        q.key("Tab")
        q.type("4/8/1997")  # the date, beside Codes
        q.key("Tab")  # straight to Comment 1: the calendar button is for the mouse
        q.type("first comment")
        q.key("Tab")
        q.type("second")
        shot(q, "38c-tab-order")
        q.key("ctrl+Return")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)
        self.assertEqual(records(self.file(q), ("LNAME", "CODES", "DATE", "USER1", "USER2"), order="LNAME")[0][1:],
                         ["Adams", "VIP", "19970408", "first comment", "second"])

    def test_a_tall_window_and_the_toolbar_while_editing(self):
        q = self.program(people=PEOPLE)
        q.start()
        main = q.main_window()
        x, y, w, h = q.geometry(main)
        q.settle(1.0)  # drawn
        before = q.screenshot(q.home / "before.png")
        caption_enabled = gray(before, 40, 13, x + 391, y + 31)  # "Search" under its picture
        DISPLAY.xdotool("windowsize", "--sync", main, w, h + 150)
        q.settle(0.5)
        taller = q.screenshot(q.home / "taller.png")
        shot(q, "39-tall-window")
        # The fields, Address 1 down to Tagged, stay where they were.
        area = (w - 40, 290, x + 20, y + 164)
        self.assertLess(abs(gray(before, *area, what="mean") - gray(taller, *area, what="mean")), 0.002)
        DISPLAY.xdotool("windowsize", "--sync", main, w, h)
        q.key("alt+e")  # editing: "Search" is off, and looks it
        q.settle(0.5)
        editing = q.screenshot(q.home / "editing.png")
        shot(q, "40-toolbar-while-editing")
        caption_disabled = gray(editing, 40, 13, x + 391, y + 31)
        self.assertGreater(caption_enabled, 0.9)
        self.assertLess(caption_disabled, 0.55)
        q.key("Escape")
        q.prompt("Cancel", "Cancel changes?", "y")
        self.assertEqual(q.quit(), 0)

    def test_filter_is_off_while_editing_with_a_filter_set(self):
        q = self.program(people=PEOPLE)
        q.start()
        main = q.main_window()
        x, y = q.geometry(main)[:2]
        q.key("ctrl+f")
        dialog = q.window("^Address Filter$")
        q.type("B")
        q.click_corner(dialog, 223, 24)  # Ok
        q.gone("^Address Filter$")
        q.main_window()
        q.settle(0.5)
        browsing = q.screenshot(q.home / "browsing.png")
        q.key("alt+e")
        q.settle(0.5)
        editing = q.screenshot(q.home / "editing.png")
        shot(q, "40b-filter-while-editing")
        # A new filter would move to another record: the button is off, and looks it.
        self.assertGreater(gray(browsing, 40, 13, x + FILTER_CAPTION, y + 31), 0.9)
        self.assertLess(gray(editing, 40, 13, x + FILTER_CAPTION, y + 31), 0.55)
        q.click(main, FILTER_CAPTION + 15, 40)
        q.key("ctrl+f")
        q.no_new_prompt()
        self.assertNotIn("Address Filter", q.windows())
        q.key("Escape")  # still editing
        self.assertEqual(q.prompt("Cancel", "Cancel changes?", "y"), "Yes")
        self.assertEqual(q.quit(), 0)

    def test_a_click_on_a_column_title_sorts_the_browse_grid(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        q.key("ctrl+b")
        browse = q.window("^Address Browse$")
        q.click(browse, 260, 21)  # "First Name": Ann, Cy, John
        shot(q, "41-browse-sorted-by-first-name")
        q.key("Return")  # "Ok"
        q.gone("^Address Browse$")
        q.main_window()
        q.key("ctrl+Down")  # the last in that order: John Baker
        q.key("alt+d")
        self.assertEqual(q.prompt("DELETE", "Delete this record?", "y"), "Yes")
        self.assertEqual(q.quit(), 0)
        self.assertEqual(names(self.file(q)), [("Adams", "Ann"), ("Cole", "Cy")])


def _wait_for_title(q, title, timeout=20):
    import time
    end = time.monotonic() + timeout
    while q.title() != title:
        if time.monotonic() > end:
            raise E2EError("title %r, not %r" % (q.title(), title))
        time.sleep(0.1)


class Instances(MainWindowCase):
    def test_one_copy_per_home(self):
        q = self.program(people=PEOPLE)
        q.start()
        q.main_window()
        second = Quillvane(DISPLAY, home=q.home)
        self.addCleanup(second.close)
        second.start()
        self.assertEqual(second.process.wait(20), 0)  # the first one was asked to come forward
        other = self.program(people=[])
        other.start()
        other.main_window()                             # another home runs beside it
        self.assertEqual(other.quit(), 0)
        self.assertEqual(q.quit(), 0)


if __name__ == "__main__":
    if not QUILLVANE.exists():
        print("skipped: %s is not built" % QUILLVANE)
        sys.exit(77)
    unittest.main()
