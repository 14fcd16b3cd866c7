#!/usr/bin/env python3
"""The include rules on made-up trees (each broken rule is found, named by
file and line, and nothing else is), then on the real src/."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import include_rules_check as rules  # noqa: E402

SRC = pathlib.Path(__file__).resolve().parents[2] / "src"


def tree(files):
    root = pathlib.Path(tempfile.mkdtemp()) / "src"
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return root


class IncludeRules(unittest.TestCase):
    def test_each_broken_rule_is_named_by_file_and_line(self):
        cases = [
            ("xbase/a.cpp", '#include "a.h"\n#include <QString>\n', "src/xbase/a.cpp:2", "no Qt"),
            ("xbase/b.h", '#include <vector>\n#include <QtCore/QList>\n', "src/xbase/b.h:2", "no Qt"),
            ("xbase/c.cpp", '#include "data/settings.h"\n', "src/xbase/c.cpp:1", "nothing above"),
            ("labels/d.cpp", '#include "label.h"\n#include "tools/copy_out.h"\n', "src/labels/d.cpp:2",
             "no other subsystem"),
            ("envelopes/e.h", '  #  include "labels/label_stock.h"\n', "src/envelopes/e.h:1", "no other subsystem"),
            ("design/f.cpp", '#include "labels/label_run.h"\n', "src/design/f.cpp:1", "only app/"),
            ("print_run/g.cpp", '\n\n#include "tools/import_run.h"\n', "src/print_run/g.cpp:3", "only app/"),
            ("data/h.cpp", '#include "app/address_main.h"\n', "src/data/h.cpp:1", "below app/"),
            ("platform/i.h", '#include "data/settings.h"\n', "src/platform/i.h:1", "data/ is not"),
            ("data/j.cpp", '#include "design/layout_document.h"\n', "src/data/j.cpp:1", "design/ is not"),
            ("design/k.cpp", '#include "print_run/print_run.h"\n', "src/design/k.cpp:1", "print_run/ is not"),
            ("print/l.cpp", '#include "design/layout_document.h"\n', "src/print/l.cpp:1", "design/ is not"),
        ]
        for name, text, where, rule in cases:
            with self.subTest(name=name):
                found = rules.problems(tree({name: text}))
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(where), found[0])
                self.assertIn(rule, found[0])

    def test_allowed_includes_pass(self):
        root = tree({
            "xbase/a.cpp": '#include <vector>\n#include "table.h"\n#include "xbase/file.h"\n',
            "labels/b.cpp": '#include "design/data_panel.h"\n#include "print_run/print_run.h"\n#include <QDialog>\n',
            "app/c.cpp": '#include "labels/label_run.h"\n#include "tools/copy_out.h"\n',
            "design/d.cpp": '#include "platform/modal.h"\n#include "data/settings.h"\n#include "print/canvas.h"\n',
            "print/f.cpp": '#include "data/output_file.h"\n#include "platform/prompts.h"\n',
            "labels/e.cpp": '// #include "tools/copy_out.h" in a comment is no include\n',
        })
        self.assertEqual(rules.problems(root), [])

    def test_the_program_keeps_its_layers(self):
        if not SRC.is_dir():
            self.skipTest("no src/ beside the tests")
        self.assertEqual(rules.problems(SRC), [])


if __name__ == "__main__":
    unittest.main()
