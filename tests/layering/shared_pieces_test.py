#!/usr/bin/env python3
"""What the print windows and the end-to-end scripts share is written once:
the "What to Print" group (print_run/what_to_print.h) with the choice
every print window starts on, a button spelled "Ok"
(platform/dialog_buttons.h makes the Ok / Cancel rows), and the e2e helpers
that read a PDF's words and keep screenshots (tests/e2e/quillvane_e2e.py)."""
import pathlib
import re
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def places(folder, pattern, suffixes):
    """Every file:line under `folder` whose line matches `pattern`."""
    found = []
    for path in sorted((ROOT / folder).rglob("*")):
        if path.suffix not in suffixes or not path.is_file():
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            if re.search(pattern, line):
                found.append(f"{path.relative_to(ROOT)}:{number}")
    return found


class SharedPieces(unittest.TestCase):
    def test_each_shared_piece_is_written_once(self):
        cases = [
            ("the \"What to Print\" group", "src", r'QStringLiteral\("What to Print"\)', {".cpp", ".h"}),
            ("the record choice a print window starts on", "src", r"filter->setEnabled\(|rbQFilter->setEnabled\(",
             {".cpp", ".h"}),
            ("the PDF word reader", "tests/e2e", r"^\s*def pdf_words\(", {".py"}),
            ("the screenshot helper", "tests/e2e", r"^\s*def shot\(", {".py"}),
        ]
        for what, folder, pattern, suffixes in cases:
            with self.subTest(what=what):
                found = places(folder, pattern, suffixes)
                files = {place.rsplit(":", 1)[0] for place in found}
                self.assertEqual(len(files), 1, "%s is written in %d files: %s" % (what, len(files), found))

    def test_buttons_say_ok_as_the_program_spells_it(self):
        found = places("src", r'(QPushButton\(|addButton\()QStringLiteral\("OK"\)', {".cpp", ".h"})
        self.assertEqual(found, [])


if __name__ == "__main__":
    unittest.main()
