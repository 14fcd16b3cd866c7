#!/usr/bin/python3
"""Every headless command that writes a file refuses one it reads: the address
file, its index and memo files (any letter case, through a link or another
spelling of the path), and the system tables. Exit 2, a message saying why,
and every file as it was.

usage: output_clash_check.py QUILLVANE QVDBF"""
import hashlib
import os
import subprocess
import sys
import tempfile

QUILLVANE, QVDBF = sys.argv[1], sys.argv[2]
failures = []


def run(*args, env=None, cwd=None):
    return subprocess.run(list(args), capture_output=True, encoding="latin-1", env=env, cwd=cwd, timeout=120)


def digest(folder):
    sums = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if os.path.islink(path):
                continue
            with open(path, "rb") as f:
                sums[path] = hashlib.md5(f.read()).hexdigest()
    return sums


with tempfile.TemporaryDirectory() as tmp:
    home = os.path.join(tmp, "home")
    data = os.path.join(tmp, "t1")
    os.makedirs(home)
    os.makedirs(data)
    env = dict(os.environ, QUILLVANE_HOME=home, QT_QPA_PLATFORM="offscreen")
    book = os.path.join(data, "messy.dbf")
    assert run(QVDBF, "create-address", book).returncode == 0
    rows = os.path.join(tmp, "rows.csv")
    with open(rows, "w") as f:
        f.write("Last Name,First Name,Street,City,State,ZIP\r\nJones,Mary,1 Elm,Albany,NY,12000\r\n"
                "JONES,MARY,1 Elm,Albany,NY,12000\r\n")
    out = run(QUILLVANE, "import", "--file", book, "--csv", rows, "--header", env=env)
    assert out.returncode == 0, out.stderr
    letter = os.path.join(tmp, "letter.txt")
    with open(letter, "w") as f:
        f.write("Dear friend\n")
    for setup in (["labels", "--new", "L"], ["envelopes", "--new", "E"],
                  ["letters", "--import-rtf", letter, "--description", "Hello"]):
        out = run(QUILLVANE, *setup, env=env)
        assert out.returncode == 0, (setup, out.stderr)
    files = os.listdir(data)
    assert any(n.lower() == "messy.cdx" for n in files) and any(n.lower() == "messy.fpt" for n in files), files
    os.symlink(book, os.path.join(tmp, "link.pdf"))
    sysdata = os.path.join(home, "SYSDATA")
    label_table = next(os.path.join(sysdata, n) for n in os.listdir(sysdata) if n.upper() == "LABEL.DBF")
    # The layout files the layouts made above were saved to, named in their tables.
    layout_files = {os.path.splitext(n)[1].upper(): os.path.join(sysdata, n) for n in os.listdir(sysdata)
                    if os.path.splitext(n)[1].upper() in (".L", ".E")}
    assert set(layout_files) == {".L", ".E"}, os.listdir(sysdata)
    os.symlink(layout_files[".E"], os.path.join(tmp, "layout-link.pdf"))

    # The outputs each command is given in turn, as the user might spell them.
    outputs = {
        "the address file": book,
        "the address file by ./": os.path.join(data, ".", "..", "t1", "messy.dbf"),
        "a link to the address file": os.path.join(tmp, "link.pdf"),
        "the index, upper case": os.path.join(data, "MESSY.CDX"),
        "the memo file": os.path.join(data, "messy.fpt"),
        "a memo file not yet made": os.path.join(data, "messy.dbt"),
        "a system table": label_table,
        "a label layout file": layout_files[".L"],
        "a link to an envelope layout file": os.path.join(tmp, "layout-link.pdf"),
        "a layout file not yet made": os.path.join(sysdata, "BIN09999.R"),
    }
    commands = {
        "check --duplicates --csv": ["check", "--file", book, "--duplicates", "name", "--csv", "OUT"],
        "check --state-zip --csv": ["check", "--file", book, "--state-zip", "--csv", "OUT"],
        "check --zip-counts --pdf": ["check", "--file", book, "--zip-counts", "--pdf", "OUT"],
        "labels": ["labels", "--file", book, "--layout", "L", "--pdf", "OUT"],
        "envelopes": ["envelopes", "--file", book, "--layout", "E", "--pdf", "OUT"],
        "report --builtin": ["report", "--file", book, "--builtin", "1", "--pdf", "OUT"],
        "report --record": ["report", "--file", book, "--record", "1", "--pdf", "OUT"],
        "letters --pdf": ["letters", "--file", book, "--letter", "Hello", "--pdf", "OUT"],
        "export --csv": ["export", "--file", book, "--csv", "OUT"],
        "export --vcard": ["export", "--file", book, "--vcard", "OUT"],
    }
    before = digest(tmp)
    for cname, args in commands.items():
        for oname, output in outputs.items():
            out = run(QUILLVANE, *[output if a == "OUT" else a for a in args], env=env)
            what = f"{cname} over {oname}"
            said = ("Cannot write" in out.stderr and "nothing was written" in out.stderr) or \
                "Cannot copy a file to itself!" in out.stderr
            if out.returncode != 2 or not said:
                failures.append(f"{what}: exit {out.returncode}: {out.stderr.strip()}")
            if digest(tmp) != before:
                failures.append(f"{what}: a file changed")
                before = digest(tmp)

    # A table written out gets index and memo files of its name: they too must not be the address file's.
    out = run(QUILLVANE, "export", "--file", book, "--dbf", os.path.join(data, ".", "MESSY.DBF"), env=env)
    if out.returncode != 2 or digest(tmp) != before:
        failures.append(f"export --dbf over the address file by another name: exit {out.returncode}: {out.stderr.strip()}")
        before = digest(tmp)
    # An import's source is never the target's own index.
    index = next(os.path.join(data, n) for n in os.listdir(data) if n.lower() == "messy.cdx")
    out = run(QUILLVANE, "import", "--file", book, "--csv", index, env=env)
    if out.returncode != 2 or "Cannot import a file to itself" not in out.stderr or digest(tmp) != before:
        failures.append(f"import from the target's index: exit {out.returncode}: {out.stderr.strip()}")
        before = digest(tmp)
    # letters --pdf-dir beside the address file, with a record named as the file.
    out = run(QUILLVANE, "letters", "--file", book, "--letter", "Hello", "--pdf-dir", data, "--name-field", "LNAME",
              env=env)
    if out.returncode != 0:
        failures.append(f"letters --pdf-dir: {out.stderr.strip()}")

    # Another file is written as before.
    fine = os.path.join(tmp, "fine.csv")
    out = run(QUILLVANE, "check", "--file", book, "--duplicates", "name", "--csv", fine, env=env)
    if out.returncode != 0 or not os.path.exists(fine):
        failures.append(f"a fresh output: exit {out.returncode}: {out.stderr.strip()}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
