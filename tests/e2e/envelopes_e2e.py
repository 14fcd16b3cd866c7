#!/usr/bin/python3
"""The envelope windows in the real program: Print Envelope, Envelope Size,
Return Address, the Envelope Design Screen, Envelope Print, Paper Feed
Method, Print Setup, Printer Calibration and the run's status window and preview, driven with
real keys and clicks, their questions and messages met and answered, the
files, the settings and the printed PDF checked afterwards.

Run with /usr/bin/python3 (-v for each step); exit 77 when the display
tools are missing.
"""
import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quillvane_e2e import Display, E2EError, QUILLVANE, QVDBF, Quillvane, ShotSteps, pdf_words, qvdbf, records  # noqa: E402


# Controls by their place in each window's client area, at the windows'
# default sizes (the windows lay themselves out the same every time).
WINDOW = dict(modify=(332, 35), new=(332, 63), delete=(332, 91), clone=(332, 119), return_address=(332, 159),
              first_row=(140, 61), second_row=(140, 84), printer_setup=(597, 472), calibrate=(686, 472),
              ok=(773, 472))
# The picture of the current layout.
PICTURE = (400, 20, 400, 260)
DESIGNER = dict(description=(380, 21), template=(828, 52), margins=(890, 52))
# From the bottom left; Change Size stays where it is whether Save shows or not.
DESIGNER_BOTTOM = dict(save=(50, 23), change_size=(224, 23))
PRE_PRINT = dict(printer_setup=(66, 187), feed=(372, 187))
FEED = dict(left=(55, 84), portrait=(160, 84), up=(145, 177))
CALIBRATE = dict(right=(148, 144), down=(148, 172))

PEOPLE = [("Baker", "John", "1 Oak St", "Springfield", "IL", "62701"),
          ("Chen", "Wei", "2 Elm St", "Salem", "OR", "97301"),
          ("Dunn", "Amy", "3 Ash St", "Shelbyville", "IL", "62702")]

REMOVED = "Envelope definition file has been removed from the sysdata directory"


def grab(display, wid, area, path):
    """A part (x, y, width, height) of a window's client area, as a picture."""
    x, y, w, h = area
    display._run(["import", "-window", str(wid), "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", str(path)])
    return path


def red_share(path):
    """The share of a picture's pixels that are plainly red (a message's text)."""
    out = subprocess.run(["convert", str(path), "-fx", "(r>0.45&&g<0.25&&b<0.25)?1:0", "-format", "%[fx:mean]",
                          "info:"], capture_output=True, text=True, check=True).stdout
    return float(out)


def pdf_info(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
    w, h = map(float, re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info).groups())
    return pages, w / 72, h / 72


class EnvelopeWindows(ShotSteps, unittest.TestCase):
    shot_prefix = "envelopes"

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
        qvdbf("append-csv", self.q.data("add0001.DBF"), people)
        self.before = qvdbf("list", self.q.data("add0001.DBF"))
        self.sysdata = self.q.home / "SYSDATA"

    def open_print_envelope(self):
        main = self.q.main_window()
        self.q.activate(main)
        self.q.key("ctrl+e")
        return self.q.window("^Print Envelope$")

    def bottom_left(self, wid, where):
        _, _, _, h = self.q.geometry(wid)
        dx, dy = where
        self.q.click(wid, dx, h - dy)

    def test_a_first_envelope_from_new_to_paper(self):
        q = self.q
        q.write_settings({"Printer Offsets": {"PDF file": "0.100,0.200"}})
        q.start()
        window = self.open_print_envelope()
        self.shot("print-envelope-empty")

        # New: the size, then (never given before) the return address, then the designer.
        q.click(window, *WINDOW["new"])
        size = q.window("^Envelope Size$")
        self.shot("envelope-size")
        q.activate(size)
        q.key("End", "Up", "Return")  # "Envelope Monarch 3 7/8 x 7 1/2 inches"
        sender = q.window("^Return Address$")
        self.shot("return-address")
        q.activate(sender)
        for n, line in enumerate(["Ann Sender", "9 Home Rd", "Boise, ID 83702"]):
            if n:
                q.key("Tab")
            q.type(line)
        q.key("Return")
        designer = q.window("^Envelope Design Screen$")
        q.no_new_prompt()  # a new envelope opens without a message
        self.shot("designer-new")
        q.help_page(designer, "Envelope Design Screen")
        q.click(designer, *DESIGNER["template"])
        q.click(designer, *DESIGNER["margins"])
        self.shot("designer-template")
        # Change Size to #10: the envelope grows, the elements stay. (Save is
        # there from the start: the elements made for a new layout are a change.)
        self.bottom_left(designer, DESIGNER_BOTTOM["change_size"])
        size = q.window("^Envelope Size$")
        q.activate(size)
        q.key("Home", "Down", "Return")
        q.gone("^Envelope Size$")
        q.click(designer, *DESIGNER["description"])
        q.key("ctrl+a")
        q.type("Office")
        self.shot("designer-ten")
        self.bottom_left(designer, DESIGNER_BOTTOM["save"])
        q.gone("^Envelope Design Screen$")
        self.assertTrue((self.sysdata / "BIN00001.E").exists())
        self.shot("print-envelope-one")

        # Preview: fed upright, left, facing up; the page then does not fit the envelope.
        q.activate(window)
        q.key("alt+v")
        pre = q.window("^Envelope Print$")
        self.shot("envelope-print")
        q.click(pre, *PRE_PRINT["feed"])
        feed = q.window("^Paper Feed Method$")
        for choice in ("portrait", "left", "up"):
            q.click(feed, *FEED[choice])
        self.shot("paper-feed-method")
        q.key("Return")
        q.gone("^Paper Feed Method$")
        self.shot("envelope-print-warning")
        q.activate(pre)
        q.key("Return")
        preview = q.window(r"^Preview Page 1 of 1 ")
        self.shot("preview")
        q.activate(preview)
        q.key("Escape")
        q.gone("^Preview Page")
        q.no_new_prompt()
        feed_keys = q.settings().get("Envelope Feed", {})
        self.assertEqual((feed_keys.get("Position"), feed_keys.get("Orientation"), feed_keys.get("Facing")),
                         ("0", "0", "0"))
        printer_keys = q.settings().get("Envelope Printer", {})
        self.assertEqual((printer_keys.get("Printer"), printer_keys.get("Paper"), printer_keys.get("Orientation")),
                         ("PDF file", "Envelope US 10", "0"))

        # Print on the built-in "PDF file" printer: the file asked for, the status window closing by itself.
        pdf = q.tmp / "envelope.pdf"
        q.activate(window)
        q.key("alt+p")
        pre = q.window("^Envelope Print$")
        q.activate(pre)
        q.key("Return")
        q.choose_pdf(pdf)
        # The status window comes and goes by itself, perhaps before it can be seen: the file says it ran.
        end = time.monotonic() + 20
        while not (pdf.exists() and pdf.stat().st_size > 0) and time.monotonic() < end:
            time.sleep(0.1)
        q.gone("^Print Status$")
        q.no_new_prompt()
        self.assertTrue(pdf.exists())

        # Clone asks first.
        q.click(window, *WINDOW["clone"])
        self.assertEqual(q.prompt("CLONE", 'Clone "Office"?', "n"), "No")
        q.click(window, *WINDOW["clone"])
        self.assertEqual(q.prompt("CLONE", 'Clone "Office"?', "y"), "Yes")
        self.assertTrue((self.sysdata / "BIN00002.E").exists())
        self.shot("print-envelope-cloned")

        # A missing layout file: an empty envelope shows; Preview gives the message, prints nothing.
        layout = self.sysdata / "BIN00001.E"
        kept = layout.read_bytes()
        layout.unlink()
        q.click(window, *WINDOW["first_row"])
        q.click(window, *WINDOW["second_row"])  # "Office"
        q.no_new_prompt()
        q.activate(window)
        q.key("alt+v")
        q.prompt("Information", REMOVED, "Return")

        # A damaged one says so where its picture would be, as soon as it is chosen, without a
        # box; Preview and Print do nothing with it. The readable clone shows its picture.
        layout.write_bytes(b"not a layout")
        q.click(window, *WINDOW["first_row"])
        self.assertEqual(red_share(grab(q.display, window, PICTURE, q.tmp / "picture-clone.png")), 0)
        q.click(window, *WINDOW["second_row"])
        self.shot("print-envelope-damaged")
        self.assertGreater(red_share(grab(q.display, window, PICTURE, q.tmp / "picture-damaged.png")), 0.002,
                           "no message in the picture's place")
        q.no_new_prompt()
        q.activate(window)
        q.key("alt+v")
        q.key("alt+p")
        time.sleep(0.5)
        self.assertNotIn("Envelope Print", q.windows())
        q.no_new_prompt()
        layout.write_bytes(kept)

        # Delete asks first, and takes the file with the row.
        q.click(window, *WINDOW["first_row"])
        q.click(window, *WINDOW["delete"])
        self.assertEqual(q.prompt("DELETE", 'Delete "Clone of Office"?', "y"), "Yes")
        self.assertFalse((self.sysdata / "BIN00002.E").exists())
        self.assertEqual(red_share(grab(q.display, window, PICTURE, q.tmp / "picture-office.png")), 0)

        # Calibrate, here as in Print Labels: the offsets kept for the envelope printer.
        q.click(window, *WINDOW["calibrate"])
        calibrate = q.window("^Printer Calibration$")
        self.shot("calibrate")
        q.activate(calibrate)
        q.key("alt+v")  # the sheet, on the page an envelope run prints
        preview = q.window(r"^Preview Page 1 of 1 ")
        self.shot("calibration-sheet")
        q.activate(preview)
        q.key("Escape")
        q.gone("^Preview Page")
        q.activate(calibrate)
        q.click(calibrate, *CALIBRATE["right"])
        q.key("ctrl+a")
        q.type("0.03")
        q.click(calibrate, *CALIBRATE["down"])
        q.key("ctrl+a")
        q.type("0.04")
        q.key("Return")
        q.gone("^Printer Calibration$")
        q.no_new_prompt()
        self.assertEqual(q.settings().get("Printer Offsets", {}).get("PDF file"), "0.030,0.040")
        q.click(window, *WINDOW["ok"])
        q.gone("^Print Envelope$")
        self.assertEqual(q.quit(), 0)

        rows = records(self.sysdata / "ENVELOPE.DBF", fields=("DESCRIPT", "NUMBER", "BINARY"))
        self.assertEqual([r[1:] for r in rows], [["Office", "20", "BIN00001.E"]])
        self.assertEqual(q.settings()["Return Address"]["Line3"], "Boise, ID 83702")
        self.assertEqual(qvdbf("list", self.q.data("add0001.DBF")), self.before, "the address file changed")

        # One envelope (the current record). A PDF has no paper path: its page is the #10
        # envelope itself, landscape, whatever the feed; the design at the page's corner,
        # moved by the printer's offsets.
        pages, width, height = pdf_info(pdf)
        self.assertEqual(pages, 1)
        self.assertAlmostEqual(width, 9.5, places=2)
        self.assertAlmostEqual(height, 4.125, places=2)
        words = pdf_words(pdf)
        texts = [w[0] for w in words]
        self.assertEqual(texts[:2], ["Ann", "Sender"])
        self.assertIn("Baker", texts)
        self.assertNotIn("Chen", texts)
        _, x, y = words[0]
        self.assertAlmostEqual(x, 0.25 + 0.1, delta=0.02)
        self.assertAlmostEqual(y, 0.25 + 0.2, delta=0.04)

    def test_printer_setup_and_settings_naming_no_such_printer(self):
        q = self.q
        made = subprocess.run([str(QUILLVANE), "envelopes", "--new", "Office"], env=self.env, capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        # A printer, paper and bin this machine does not have: the current choice stays, unasked.
        q.write_settings({"Envelope Printer": {"Printer": "LaserWriter 9000 on LPT1:", "Paper": "Papyrus",
                                               "Bin": "Tray 9", "Orientation": "1"}})
        q.start()
        window = self.open_print_envelope()
        q.no_new_prompt()
        self.shot("print-envelope")
        q.click(window, *WINDOW["printer_setup"])
        setup = q.window("^Print Setup$")
        self.shot("print-setup")
        q.activate(setup)
        q.key("alt+z")
        q.type("Tabloid")
        self.shot("print-setup-tabloid")
        q.key("alt+r")  # portrait
        q.key("Return")
        q.gone("^Print Setup$")

        # The window writes the choice once the dialog has gone; on a busy machine a moment later.
        def chosen():
            keys = q.settings().get("Envelope Printer", {})
            return (keys.get("Printer"), keys.get("Paper"), keys.get("Orientation"))
        deadline = time.monotonic() + 10
        while chosen() != ("PDF file", "Tabloid / ANSI B", "0") and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(chosen(), ("PDF file", "Tabloid / ANSI B", "0"))

        # Every run asks for the envelope's paper in the feed's orientation: no warning.
        q.activate(window)
        q.key("alt+v")
        pre = q.window("^Envelope Print$")
        self.shot("envelope-print")
        q.activate(pre)
        q.key("Escape")
        q.gone("^Envelope Print$")
        q.click(window, *WINDOW["ok"])
        q.gone("^Print Envelope$")
        q.no_new_prompt()
        self.assertEqual(q.quit(), 0)

    def test_c_long_descriptions_and_a_smaller_envelope(self):
        q = self.q
        # The longest description a layout keeps; a longer one is refused, not cut.
        long_name = "Quarterly statements to the regional offices, window envelope"[:50]
        for name in (long_name, "Office"):
            made = subprocess.run([str(QUILLVANE), "envelopes", "--new", name], env=self.env, capture_output=True,
                                  text=True, timeout=60)
            self.assertEqual(made.returncode, 0, made.stderr)
        refused = subprocess.run([str(QUILLVANE), "envelopes", "--new", long_name + " too long"], env=self.env,
                                 capture_output=True, text=True, timeout=60)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("is longer than the 50 characters a description may have", refused.stderr)
        q.start()
        window = self.open_print_envelope()
        q.no_new_prompt()
        self.shot("long-description")

        # While the window holds ENVELOPE.DBF (and the address file), a headless run prints from copies.
        held = q.tmp / "held.pdf"
        done = subprocess.run([str(QUILLVANE), "envelopes", "--file", str(self.q.data("add0001.DBF")), "--layout",
                               "Office", "--pdf", str(held), "--current", "1"], env=self.env, capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("envelopes: 1 envelope, 1 page", done.stdout)
        q.no_new_prompt()

        # Change Size to the smallest envelope: every element moved wholly onto it, nothing to say.
        # The grid widened to the long description and moved the buttons: a double click modifies.
        q.display.xdotool("mousemove", "--window", window, *WINDOW["second_row"], "click", "--repeat", "2", "1")
        designer = q.window("^Envelope Design Screen$")
        self.shot("designer-ten")
        self.bottom_left(designer, DESIGNER_BOTTOM["change_size"])
        size = q.window("^Envelope Size$")
        q.activate(size)
        q.key("End", "Return")  # "6 3/4 Envelope 3 5/8 x 6 1/2 inches"
        q.gone("^Envelope Size$")
        q.no_new_prompt()
        self.shot("designer-six-three-quarters")
        self.bottom_left(designer, DESIGNER_BOTTOM["save"])
        q.gone("^Envelope Design Screen$")
        q.no_new_prompt()
        q.activate(window)
        q.key("Escape")
        q.gone("^Print Envelope$")
        self.assertEqual(q.quit(), 0)

        # Printed on the smaller envelope, every line of the address lies wholly on it.
        pdf = q.tmp / "small.pdf"
        stored = records(self.sysdata / "ENVELOPE.DBF", fields=("DESCRIPT", "NUMBER"))
        row = [r for r in stored if r[1].startswith("Quarterly")][0]
        self.assertEqual(row[2], "38")
        done = subprocess.run([str(QUILLVANE), "envelopes", "--file", str(self.q.data("add0001.DBF")), "--layout",
                               row[1], "--pdf", str(pdf), "--current", "1"], env=self.env, capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        _, width, height = pdf_info(pdf)
        self.assertAlmostEqual(width, 6.5, places=2)
        out = subprocess.run(["pdftotext", "-bbox", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
        boxes = [(m.group(5), float(m.group(3)) / 72, float(m.group(4)) / 72) for m in re.finditer(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', out)]
        self.assertIn("62701", [b[0] for b in boxes])
        for word, right, bottom in boxes:
            self.assertLessEqual(right, width, word)
            self.assertLessEqual(bottom, height, word)


if __name__ == "__main__":
    try:
        Display().close()
    except E2EError as e:
        print("skipped:", e)
        sys.exit(77)
    unittest.main()
