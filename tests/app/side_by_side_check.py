#!/usr/bin/python3
"""Commands started side by side on one home (a script running several at
once) take turns at the home's tables: every one of them does its work and
exits 0, none says the table is in use, and nothing is lost between them.

usage: side_by_side_check.py QUILLVANE QVDBF"""
import os
import subprocess
import sys
import tempfile

import dbfread

QUILLVANE = sys.argv[1]
COPIES = 6
failures = []

with tempfile.TemporaryDirectory() as tmp:
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    env = dict(os.environ, QUILLVANE_HOME=home, QT_QPA_PLATFORM="offscreen")
    # The home is made once, as a first start would, so that the runs below meet only each other.
    first = subprocess.run([QUILLVANE, "labels", "--new", "First"], env=env, capture_output=True, text=True)
    assert first.returncode == 0, first.stderr
    runs = []
    for i in range(COPIES):
        letter = os.path.join(tmp, "letter%d.txt" % i)
        with open(letter, "w") as f:
            f.write("Dear [First],\nletter %d.\n" % i)
        for command in (["letters", "--import-rtf", letter, "--description", "Letter %d" % i],
                        ["labels", "--new", "Sheet %d" % i],
                        ["envelopes", "--new", "Envelope %d" % i]):
            runs.append((command, subprocess.Popen([QUILLVANE, *command], env=env, stdout=subprocess.PIPE,
                                                   stderr=subprocess.PIPE, text=True)))
    for command, run in runs:
        out, err = run.communicate(timeout=120)
        if run.returncode != 0:
            failures.append("%s: exit %d: %s" % (" ".join(command[:2]), run.returncode, err.strip()))
    # Each of them is there once: none was lost, none made twice.
    for table, name in (("LETTER.DBF", "Letter"), ("LABEL.DBF", "Sheet"), ("ENVELOPE.DBF", "Envelope")):
        descriptions = [str(row["DESCRIPT"]).strip()
                        for row in dbfread.DBF(os.path.join(home, "SYSDATA", table), encoding="cp1252")]
        for i in range(COPIES):
            found = descriptions.count("%s %d" % (name, i))
            if found != 1:
                failures.append("%s: \"%s %d\" stored %d times" % (table, name, i, found))

    # Imports and exports side by side on one address file: each waits its turn.
    book = os.path.join(tmp, "book.dbf")
    rows = os.path.join(tmp, "rows.csv")
    with open(rows, "w") as f:
        f.write("Last Name,First Name,City\r\n")
        for i in range(3000):
            f.write("Person%d,Ann,Salem\r\n" % i)
    subprocess.run([sys.argv[2], "create-address", book], check=True)
    # One person is there before the runs start, so the export has something to copy whichever turn it gets.
    seed = os.path.join(tmp, "seed.csv")
    with open(seed, "w") as f:
        f.write("Last Name,First Name,City\r\nSeed,Ann,Salem\r\n")
    first = subprocess.run([QUILLVANE, "import", "--file", book, "--csv", seed, "--header"], env=env,
                           capture_output=True, text=True)
    assert first.returncode == 0, first.stderr
    runs = []
    for i in range(4):
        runs.append(subprocess.Popen([QUILLVANE, "import", "--file", book, "--csv", rows, "--header"], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True))
    runs.append(subprocess.Popen([QUILLVANE, "export", "--file", book, "--csv", os.path.join(tmp, "out.csv")],
                                 env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True))
    for run in runs:
        out, err = run.communicate(timeout=120)
        if run.returncode != 0:
            failures.append("%s: exit %d: %s" % (" ".join(run.args[1:3]), run.returncode, err.strip()))
    people = [r for r in dbfread.DBF(book, encoding="cp1252")]
    if len(people) != 12001:
        failures.append("four imports of 3,000 rows after one record left %d records" % len(people))

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
