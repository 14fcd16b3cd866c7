"""The programs that read and print layouts without a window link no widget
library: neither Qt Widgets nor Qt Print Support (which brings Widgets in).

Usage: widget_free_links_check.py PROGRAM...
"""
import subprocess
import sys
import unittest

WIDGET_LIBRARIES = ("libQt6Widgets", "libQt6PrintSupport")


def needed(program):
    """The shared libraries the program names as its direct dependencies."""
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]


class WidgetFreeLinks(unittest.TestCase):
    programs = []

    def test_no_widget_library_is_needed(self):
        self.assertTrue(self.programs)
        for program in self.programs:
            with self.subTest(program=program):
                libraries = needed(program)
                self.assertIn("libQt6Gui.so.6", libraries, "the check reads the dependencies it should")
                linked = [lib for lib in libraries if lib.startswith(WIDGET_LIBRARIES)]
                self.assertEqual(linked, [], f"{program} links {linked}")


if __name__ == "__main__":
    WidgetFreeLinks.programs = sys.argv[1:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
