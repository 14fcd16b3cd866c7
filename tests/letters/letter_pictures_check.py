#!/usr/bin/python3
"""Pictures in an RTF letter, from someone else:

- 40 PNG pictures of 5000 x 5000 (3.6 MB of RTF) import and print within the
  document's budget of decoded pixels: pictures past it are left out with a
  notice, and neither run grows past a few hundred MB;
- a \\pngblip whose data is really an SVG naming a local picture and a FIFO
  is left out: the import neither hangs on the FIFO nor stores the picture,
  and says so; a stored letter holding such pictures says so when printed.

Prints the peak memory of each run.
usage: letter_pictures_check.py QUILLVANE QVDBF"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

QUILLVANE, QVDBF = sys.argv[1], sys.argv[2]
failures = []
PEAK_MB = 700  # the budget is 256 MB of pixels; the program and its fonts take the rest


def png(width, height, shade):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + bytes([shade, 255 - shade, 128]) * width
    raw = zlib.compress(row * height, 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def picture(data, blip="pngblip"):
    return "{\\pict\\" + blip + "\\picwgoal1440\\pichgoal1440 " + data.hex() + "}"


def run_measured(args, env, timeout=600):
    """Runs a command; returns (exit code, stdout, stderr, peak MB)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen(args, stdout=out, stderr=err, env=env)
        try:
            _, status, usage = os.wait4(p.pid, 0)
        except BaseException:
            p.kill()
            raise
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return p.returncode, out.read().decode("latin-1"), err.read().decode("latin-1"), usage.ru_maxrss // 1024


with tempfile.TemporaryDirectory() as tmp:
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    env = dict(os.environ, QUILLVANE_HOME=home, QT_QPA_PLATFORM="offscreen")
    book = os.path.join(tmp, "book.dbf")
    assert subprocess.run([QVDBF, "create-address", book]).returncode == 0
    rows = os.path.join(tmp, "rows.csv")
    with open(rows, "w") as f:
        f.write("Last Name,First Name,Street,City,State,ZIP\r\nJones,Mary,1 Elm,Albany,NY,12000\r\n"
                "Smith,John,2 Oak,Troy,NY,12180\r\n")
    r = subprocess.run([QUILLVANE, "import", "--file", book, "--csv", rows, "--header"], env=env,
                       capture_output=True, encoding="latin-1")
    assert r.returncode == 0, r.stderr

    # Forty large pictures.
    big = os.path.join(tmp, "big.rtf")
    with open(big, "w") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear friend,\\par ")
        for i in range(40):
            f.write(picture(png(5000, 5000, i * 6)) + "\\par ")
        f.write("}")
    print(f"the RTF of 40 pictures of 5000 x 5000: {os.path.getsize(big) // 1024} KB")
    code, out, err, peak = run_measured([QUILLVANE, "letters", "--import-rtf", big, "--description", "Big"], env)
    print(f"import: exit {code}, peak {peak} MB: {err.strip()}")
    if code != 0 or "left out" not in err:
        failures.append(f"importing 40 large pictures: exit {code}: {out.strip()} {err.strip()}")
    if peak > PEAK_MB:
        failures.append(f"importing 40 large pictures took {peak} MB")
    pdf = os.path.join(tmp, "big.pdf")
    code, out, err, peak = run_measured([QUILLVANE, "letters", "--file", book, "--letter", "Big", "--pdf", pdf], env)
    print(f"print: exit {code}, peak {peak} MB: {out.strip()} {err.strip()}")
    if code != 0 or not os.path.exists(pdf):
        failures.append(f"printing the letter of large pictures: exit {code}: {err.strip()}")
    if peak > PEAK_MB:
        failures.append(f"printing the letter of large pictures took {peak} MB")

    # An SVG passed off as PNG, naming a private picture and a FIFO.
    private = os.path.join(tmp, "private.png")
    with open(private, "wb") as f:
        f.write(png(8, 8, 200))
    fifo = os.path.join(tmp, "fifo")
    os.mkfifo(fifo)
    for name, target in (("picture", private), ("fifo", fifo)):
        svg = ("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='64' "
               f"height='64'><image width='64' height='64' xlink:href='{target}'/></svg>").encode()
        smuggled = os.path.join(tmp, f"svg-{name}.rtf")
        with open(smuggled, "w") as f:
            f.write("{\\rtf1\\ansi Hello " + picture(svg) + " and " + picture(svg, "jpegblip") + "\\par}")
        try:
            r = subprocess.run([QUILLVANE, "letters", "--import-rtf", smuggled, "--description", f"Svg {name}"],
                               env=env, capture_output=True, encoding="latin-1", timeout=60)
        except subprocess.TimeoutExpired:
            failures.append(f"an SVG naming a {name} as a PNG: the import hangs")
            continue
        print(f"an SVG naming a {name}: exit {r.returncode}: {r.stderr.strip()}")
        if r.returncode != 0 or "2 picture(s) were left out" not in r.stderr:
            failures.append(f"an SVG naming a {name} as a PNG: exit {r.returncode}: {r.stderr.strip()}")
        try:
            r = subprocess.run([QUILLVANE, "letters", "--file", book, "--letter", f"Svg {name}", "--pdf",
                                os.path.join(tmp, f"svg-{name}.pdf")], env=env, capture_output=True,
                               encoding="latin-1", timeout=60)
            if r.returncode != 0:
                failures.append(f"printing the letter of the SVG naming a {name}: {r.stderr.strip()}")
        except subprocess.TimeoutExpired:
            failures.append(f"an SVG naming a {name} as a PNG: the print hangs")

    # The same pictures in a letter stored without an import (a LETTER.DBF
    # from someone else): its print leaves them out too, and says so, naming
    # the letter.
    svg = ("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='64' "
           f"height='64'><image width='64' height='64' xlink:href='{private}'/></svg>").encode()
    raw = "{\\rtf1\\ansi Hello " + picture(svg) + " and " + picture(svg, "jpegblip") + "\\par}"
    sysdata = os.path.join(home, "SYSDATA")
    letter_table = next(os.path.join(sysdata, n) for n in os.listdir(sysdata) if n.upper() == "LETTER.DBF")
    row = os.path.join(tmp, "row.csv")
    with open(row, "w") as f:
        f.write('"Stored as it came","' + raw.replace('"', '""') + '"\r\n')
    r = subprocess.run([QVDBF, "append-csv", letter_table, row], capture_output=True, encoding="latin-1")
    assert r.returncode == 0, r.stderr
    r = subprocess.run([QUILLVANE, "letters", "--file", book, "--letter", "Stored as it came", "--pdf",
                        os.path.join(tmp, "stored.pdf")], env=env, capture_output=True, encoding="latin-1", timeout=60)
    print(f"a stored letter of such pictures, printed: exit {r.returncode}: {r.stderr.strip()}")
    if r.returncode != 0 or 'the letter "Stored as it came": 2 picture(s) were left out' not in r.stderr:
        failures.append(f"printing a stored letter whose pictures are left out: exit {r.returncode}: {r.stderr.strip()}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
