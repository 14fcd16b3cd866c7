#!/usr/bin/python3
"""The print commands print in the order of an index tag when given --order,
as the main window prints in its order; in the file's own order without it.
A tag the file has not is refused naming it, and a grouped or built-in report
refuses an order that would split its groups.

usage: print_order_check.py QUILLVANE QVDBF"""
import os
import subprocess
import sys
import tempfile

QUILLVANE, QVDBF = sys.argv[1], sys.argv[2]
failures = []

# File order, last-name order and ZIP order all differ.
PEOPLE = [("Moreau", "Anne", "30301"), ("Baker", "Tom", "90210"), ("Zeller", "Ida", "10001"), ("Ortiz", "Luis", "60601")]
FILE_ORDER = [p[0] for p in PEOPLE]
NAME_ORDER = sorted(FILE_ORDER)
ZIP_ORDER = [p[0] for p in sorted(PEOPLE, key=lambda p: p[2])]


def run(*args, env=None):
    return subprocess.run(list(args), capture_output=True, encoding="utf-8", errors="replace", env=env, timeout=300)


def names_in(pdf):
    text = run("pdftotext", "-layout", pdf, "-").stdout
    found = []
    for word in text.replace(",", " ").split():
        if word in FILE_ORDER and word not in found:
            found.append(word)
    return found


with tempfile.TemporaryDirectory() as tmp:
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    env = dict(os.environ, QUILLVANE_HOME=home, QT_QPA_PLATFORM="offscreen")
    book = os.path.join(tmp, "people.dbf")
    assert run(QVDBF, "create-address", book).returncode == 0
    rows = os.path.join(tmp, "rows.csv")
    with open(rows, "w") as f:
        f.write("Last Name,First Name,Street,City,State,ZIP\r\n")
        for last, first, zip_code in PEOPLE:
            f.write("%s,%s,1 Main St,Springfield,IL,%s\r\n" % (last, first, zip_code))
    out = run(QUILLVANE, "import", "--file", book, "--csv", rows, "--header", env=env)
    assert out.returncode == 0, out.stderr
    letter = os.path.join(tmp, "letter.txt")
    with open(letter, "w") as f:
        f.write("Dear [First] [Last],\nthank you.\n")
    for setup in (["labels", "--new", "L"], ["envelopes", "--new", "E"],
                  ["letters", "--import-rtf", letter, "--description", "Hello"]):
        out = run(QUILLVANE, *setup, env=env)
        assert out.returncode == 0, (setup, out.stderr)

    kinds = {"labels": ["--layout", "L"], "envelopes": ["--layout", "E"], "letters": ["--letter", "Hello"]}
    for kind, layout in kinds.items():
        for order, expected in ((None, FILE_ORDER), ("LNAME", NAME_ORDER), ("ZIP", ZIP_ORDER)):
            pdf = os.path.join(tmp, "%s-%s.pdf" % (kind, order))
            args = [QUILLVANE, kind, "--file", book, *layout, "--pdf", pdf] + (["--order", order] if order else [])
            out = run(*args, env=env)
            if out.returncode != 0:
                failures.append("%s --order %s: exit %d: %s" % (kind, order, out.returncode, out.stderr.strip()))
                continue
            got = names_in(pdf)
            if got != expected:
                failures.append("%s --order %s printed %s, expected %s" % (kind, order, got, expected))
        pdf = os.path.join(tmp, "%s-bad.pdf" % kind)
        out = run(QUILLVANE, kind, "--file", book, *layout, "--pdf", pdf, "--order", "NOSUCH", env=env)
        if out.returncode != 2 or "no index tag NOSUCH" not in out.stderr or os.path.exists(pdf):
            failures.append("%s --order NOSUCH: exit %d, %r, pdf written: %s"
                            % (kind, out.returncode, out.stderr.strip(), os.path.exists(pdf)))

    # A built-in report keeps the order it is defined by.
    pdf = os.path.join(tmp, "builtin.pdf")
    out = run(QUILLVANE, "report", "--file", book, "--builtin", "1", "--pdf", pdf, "--order", "ZIP", env=env)
    if out.returncode != 2 or "--order goes with --report" not in out.stderr or os.path.exists(pdf):
        failures.append("report --builtin with --order: exit %d, %r" % (out.returncode, out.stderr.strip()))

for f in failures:
    print("FAIL:", f)
print("ok" if not failures else "%d failures" % len(failures))
sys.exit(1 if failures else 0)
