"""Opening an address file from outside the program, as a file manager or a
terminal does: `quillvane FILE.DBF` opens that file, and a second start with
a file hands the file to the copy that runs, which opens it (a second start
never runs a second copy on the same home).

usage: /usr/bin/python3 tests/e2e/open_file_e2e.py [-v] [TestCase.test_name ...]
"""

import re
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from quillvane_e2e import Display, Quillvane, qvdbf  # noqa: E402

DISPLAY = None


def setUpModule():
    global DISPLAY
    DISPLAY = Display()


def tearDownModule():
    if DISPLAY:
        DISPLAY.close()


def address_file(path, last_names):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    qvdbf("create-address", path)
    csv = path.with_suffix(".csv")
    csv.write_text("".join('"%s","Ann"\r\n' % n for n in last_names), encoding="latin-1")
    qvdbf("append-csv", path, csv)
    csv.unlink()
    return path


class OpeningGivenFiles(unittest.TestCase):
    def test_a_file_given_opens_and_a_second_start_hands_its_file_over(self):
        with Quillvane(DISPLAY) as q:
            # Files outside the home, one with a blank in its folder's name.
            elsewhere = q.home.parent / "club papers"
            club = address_file(elsewhere / "club.DBF", ["Baker", "Cole"])
            choir = address_file(elsewhere / "choir.dbf", ["Dunn"])
            q.start(str(club))
            wid = q.window(r"^Quillvane - .*/club papers/club\.DBF$")
            first = q.process.pid

            # The window's class lets a desktop group it under its entry's icon.
            if shutil.which("xprop"):
                wm_class = subprocess.run(["xprop", "-id", wid, "WM_CLASS"], env=DISPLAY.env, capture_output=True,
                                          text=True).stdout
                self.assertIn('"Quillvane"', wm_class)

            # A second start with a file: it ends at once, and the first copy opens the file.
            second = q.start_again(str(choir))
            self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
            q.window(r"^Quillvane - .*/club papers/choir\.dbf$")
            self.assertEqual(q.process.pid, first)
            self.assertIsNone(q.process.poll())

            # A file that is no DBF: File > Open's own message, and the open file stays open.
            notes = elsewhere / "notes.txt"
            notes.write_text("not addresses\n")
            self.assertEqual(q.start_again(str(notes)).returncode, 0)
            q.prompt("Information", "Must be a DBF file", "Return")
            self.assertTrue(re.search(r"choir\.dbf$", q.title()), q.title())

            # A second start without a file only brings the window forward.
            self.assertEqual(q.start_again().returncode, 0)
            q.no_new_prompt()
            self.assertTrue(re.search(r"choir\.dbf$", q.title()), q.title())
            self.assertEqual(q.quit(), 0)


if __name__ == "__main__":
    unittest.main()
