#!/usr/bin/python3
"""The headless commands `quillvane import`, `export` (and `labels`, for file names): counts on
standard output, exit 0; a clear message and exit 2 on bad input, with the
address file unchanged. Files are checked with qvdbf.

usage: import_cli_check.py QUILLVANE QVDBF"""
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

QUILLVANE, QVDBF = sys.argv[1], sys.argv[2]
failures = []


def check(what, condition, detail=""):
    if not condition:
        failures.append(f"{what}: {detail}")


def run(*args, env=None):
    # Latin-1 reads every byte as one character: address files hold Windows-1252.
    return subprocess.run(list(args), capture_output=True, encoding="latin-1", env=env, timeout=120)


def records(path, fields, order=None):
    args = [QVDBF, "list", path, "--fields", fields, "--deleted", "off"]
    if order:
        args += ["--order", order]
    out = run(*args)
    assert out.returncode == 0, out.stderr
    # Drop the record number in front.
    return [line.split(",", 1)[1] for line in out.stdout.splitlines()]


with tempfile.TemporaryDirectory() as tmp:
    env = dict(os.environ, QUILLVANE_HOME=tmp, QT_QPA_PLATFORM="offscreen")
    book = os.path.join(tmp, "BOOK.DBF")
    assert run(QVDBF, "create-address", book).returncode == 0

    def write(name, data):
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def qv(*args):
        return run(QUILLVANE, *args, env=env)

    # A spreadsheet's CSV with headings: semicolons, UTF-8 with a mark.
    sheet = write("sheet.csv", "\ufeffSurname;First Name;Postcode;City\r\nMüller;Jürgen;10115;Berlin\r\n"
                               "Baker;Ann;02134;Boston\r\nCole;;60601;Chicago\r\n".encode("utf-8"))
    out = qv("import", "--file", book, "--csv", sheet, "--header")
    check("csv import", out.returncode == 0, out.stderr)
    check("csv import message", "Import complete. Imported 3 records." in out.stdout, out.stdout)
    check("csv import values", records(book, "LNAME,FNAME,ZIP,CITY") ==
          ["Müller,Jürgen,10115,Berlin", "Baker,Ann,02134,Boston", "Cole,,60601,Chicago"],
          records(book, "LNAME,FNAME,ZIP,CITY"))
    check("csv import tags", run(QVDBF, "check", book).stdout.strip() == "ok")

    # Bad input: a clear message, exit 2, the file unchanged.
    before = records(book, "LNAME")
    bad = {
        "binary": (write("bin.csv", bytes(range(256)) * 40), "Unable to import from this file"),
        "empty": (write("empty.csv", b""), "Unable to import from this file"),
        "blank lines": (write("blank.csv", b"\r\n,\r\n \r\n"), "Unable to import from this file"),
        "missing": (os.path.join(tmp, "nothere.csv"), "not found"),
    }
    for what, (path, message) in bad.items():
        out = qv("import", "--file", book, "--csv", path)
        check(f"{what}: exit", out.returncode == 2, out.returncode)
        check(f"{what}: message", message in out.stderr, out.stderr)
    nothing = write("nothing.csv", b"Pager,county\r\n555,Orleans\r\n")
    out = qv("import", "--file", book, "--csv", nothing, "--header")
    check("nothing matched", out.returncode == 2 and
          f"No column of {nothing} matches an address field; nothing imported" in out.stderr, out.stderr)
    out = qv("import", "--file", book, "--vcard", write("junk.vcf", b"BEGIN:VCARD\r\n\x00\xff garbage"))
    check("junk vcard", out.returncode == 2 and "No vCard entries" in out.stderr, out.stderr)
    out = qv("import", "--file", book, "--dbf", write("junk.dbf", b"\x03" + b"\xff" * 300))
    check("damaged dbf", out.returncode == 2 and "Unable to open the file" in out.stderr, out.stderr)
    out = qv("import", "--file", book)
    check("usage", out.returncode == 2 and "usage:" in out.stderr, out.stderr)
    with open(book, "rb") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        out = qv("import", "--file", book, "--csv", sheet, "--header")
        check("held file", out.returncode == 2 and "Unable to open" in out.stderr, out.stderr)
    check("unchanged after bad input", records(book, "LNAME") == before)

    # The disk fills up (a file size limit stands in for it): the message
    # counts exactly the records in the file, and the index matches them.
    full = os.path.join(tmp, "FULL.DBF")
    assert run(QVDBF, "create-address", full).returncode == 0
    many = write("many.csv", ("Last Name,City\r\n" + "".join("N%d,C%d\r\n" % (i, i) for i in range(20000))).encode())
    out = run("bash", "-c", "trap '' XFSZ; ulimit -f 2048; exec \"$0\" \"$@\"", QUILLVANE, "import", "--file", full,
              "--csv", many, env=env)
    check("disk full: exit", out.returncode == 2, out.returncode)
    held = run(QVDBF, "info", full).stdout.splitlines()[1].split()[1]
    check("disk full: message", f"Unknown error writing to data file after importing {held} records." in out.stdout,
          (out.stdout, held))
    check("disk full: some arrived", 0 < int(held) < 20000, held)
    check("disk full: index", run(QVDBF, "check", full).stdout.strip() == "ok")

    # Headings found without --header (as the import window finds them);
    # --no-header on a first line of column names is refused; columns that
    # fill no field are named on standard error, and the rest imported.
    detected = write("detected.csv", b"First Name,Last Name,Pager,county\r\nDora,Dunn,555,Orleans\r\n")
    out = qv("import", "--file", book, "--csv", detected)
    check("detected headings", out.returncode == 0 and "Imported 1 record." in out.stdout, out.stdout + out.stderr)
    check("unmatched on stderr",
          "not imported (no field matched): Field 3 (Pager), Field 4 (county)" in out.stderr, out.stderr)
    check("detected values", "Dunn,Dora,," in records(book, "LNAME,FNAME,STATE,COUNTRY"),
          records(book, "LNAME,FNAME,STATE,COUNTRY"))
    out = qv("import", "--file", book, "--csv", detected, "--no-header")
    check("no-header", out.returncode == 2 and "holds column names, not a record: give --header" in out.stderr
          and "Imported" not in out.stdout, out.stdout + out.stderr)

    # Without headings nothing says which column is which: refused, the file
    # unchanged, unless the lines are in the program's own export order.
    before = records(book, "LNAME")
    for what, data in [("no headings", b"1 Main St,Springfield,Baker\r\n2 Oak Rd,Salem,Cole\r\n"),
                       ("no headings, quoted", b'"1 Main St","Springfield","Baker"\r\n'),
                       ("no headings, --no-header", b"1 Main St,Springfield,Baker\r\n")]:
        path = write("positional.csv", data)
        out = qv("import", "--file", book, "--csv", path, *(["--no-header"] if "--no-header" in what else []))
        check(f"{what}: exit", out.returncode == 2, out.returncode)
        check(f"{what}: message", "has no heading line naming its columns" in out.stderr and "--header" in out.stderr,
              out.stderr)
    check("no headings: unchanged", records(book, "LNAME") == before)

    # Values cut to fit, and what a record has no room for, are said.
    roomy = write("roomy.csv", ("Last Name,City,Home Street,Business Street,E-mail,E-mail 2\r\n"
                                "Long," + "l" * 45 + ",1 Elm,2 Work Rd,a@x.org,b@x.org\r\n").encode())
    out = qv("import", "--file", book, "--csv", roomy)
    check("shortened", out.returncode == 0 and "1 value was longer than its field and was shortened (record 1, CITY)."
          in out.stdout, out.stdout + out.stderr)
    check("no room", "not imported where the ones before them are filled" in out.stderr.lower() and
          "Business address, Field 6 (E-mail 2)." in out.stderr, out.stderr)
    out = qv("import", "--file", book, "--csv", detected, "--header", "--no-header")
    check("header and no-header", out.returncode == 2 and "usage:" in out.stderr, out.stderr)
    one = write("one.csv", b'"","Ola","","Nordmann","","","","","Oslo","","0150","","","","","","","","",""\r\n')
    out = qv("import", "--file", book, "--csv", one)
    check("one line", out.returncode == 0 and "Imported 1 record." in out.stdout, out.stdout + out.stderr)
    check("one line values", "Nordmann,Ola,Oslo,0150" in records(book, "LNAME,FNAME,CITY,ZIP"),
          records(book, "LNAME,FNAME,CITY,ZIP"))

    # A dBASE III table with DBT memos, made by python-dbf.
    try:
        import dbf
        d3 = os.path.join(tmp, "people.dbf")
        t = dbf.Table(d3, "LNAME C(20); CITY N(6,0); BORN D; NOTES M", dbf_type="db3")
        t.open(dbf.READ_WRITE)
        t.append(("Dunn", 42, dbf.Date(1997, 12, 31), "A memo from dBASE III"))
        t.append(("Ewing", 7, None, ""))
        t.close()
        out = qv("import", "--file", book, "--dbf", d3)
        check("dbf import", out.returncode == 0 and "Imported 2 records." in out.stdout, out.stdout + out.stderr)
        rows = records(book, "LNAME,CITY,MEMO")
        check("dbf import values", "Dunn,42,A memo from dBASE III" in rows and "Ewing,7," in rows, rows)
    except ImportError:
        print("python3-dbf is missing: the dBASE III import is not checked")

    # Export of a filtered view sorted by ZIP: exactly those records, in order.
    flt = write("chicago.flt", b"\r\n" * 7 + b"C\r\n" + b"\r\n" * 12)  # city begins with C
    outfile = os.path.join(tmp, "out.txt")
    out = qv("export", "--file", book, "--csv", outfile, "--filter", flt, "--order", "ZIP")
    check("export", out.returncode == 0, out.stderr)
    with open(outfile, "rb") as f:
        lines = f.read().split(b"\r\n")
    check("export lines", lines[-1] == b"" and len(lines) == 2 and b'"Cole"' in lines[0], lines)
    out = qv("export", "--file", book, "--csv", outfile, "--order", "ZIP")
    with open(outfile, "rb") as f:
        zips = [line.split(b",")[10] for line in f.read().split(b"\r\n") if line]
    check("export order", zips == sorted(zips) and len(zips) == len(records(book, "LNAME")), zips)
    out = qv("export", "--file", book, "--dbf", os.path.join(tmp, "out.txt"))
    check("export dbf name", out.returncode == 2 and "Must have a .DBF extension" in out.stderr, out.stderr)
    out = qv("export", "--file", book, "--dbf", book.replace("BOOK.DBF", "book.dbf"))
    check("export to itself", out.returncode == 2 and "Cannot copy a file to itself!" in out.stderr, out.stderr)
    out = qv("export", "--file", book, "--csv", outfile, "--order", "NOSUCH")
    check("export order missing", out.returncode == 2, out.stderr)

    # A filter that is not a filter file (a device, a folder, 500 MB that take
    # no room) and a source that is not a file: refused at once, exit 2.
    folder = os.path.join(tmp, "folder.flt")
    os.mkdir(folder)
    huge = write("huge.flt", b"")
    os.truncate(huge, 500 << 20)
    for what, path, message in [("device", "/dev/zero", "/dev/zero: is a device, not a file"),
                                ("folder", folder, folder + ": is a folder, not a file"),
                                ("500 MB", huge, huge + ": is larger than 64 KiB, more than such a file can be")]:
        out = qv("export", "--file", book, "--csv", outfile, "--filter", path)
        check(f"filter {what}: exit", out.returncode == 2, out.returncode)
        check(f"filter {what}: message", out.stderr.endswith(f"quillvane: Unable to read the filter {message}\n"),
              out.stderr)
    fifo = os.path.join(tmp, "fifo.csv")
    os.mkfifo(fifo)
    for what, path, message in [("device", "/dev/zero", "/dev/zero: is a device, not a file"),
                                ("folder", folder, folder + ": is a folder, not a file"),
                                ("FIFO", fifo, fifo + ": is a pipe, not a file")]:
        out = qv("import", "--file", book, "--csv", path)
        check(f"import {what}: exit", out.returncode == 2, out.returncode)
        check(f"import {what}: message", out.stderr.endswith(f"quillvane: {message}\n"), out.stderr)

    # Our CSV with its headings comes back with no hand work.
    headed = os.path.join(tmp, "headed.csv")
    out = qv("export", "--file", book, "--csv", headed, "--header")
    check("export with headings", out.returncode == 0, out.stderr)
    with open(headed, "rb") as f:
        check("export headings", f.read().startswith(b'"Prefix","First Name","Middle","Last Name","Job Title",'))
    again = os.path.join(tmp, "AGAIN.DBF")
    run(QVDBF, "create-address", again)
    out = qv("import", "--file", again, "--csv", headed)
    check("headings import back", out.returncode == 0 and "not imported" not in out.stderr, out.stderr)
    every = "PREFIX,FNAME,MIDDLE,LNAME,TITLE,ORG,STREET,STREET2,CITY,STATE,ZIP,COUNTRY,PHONE,PHONE2,EMAIL,FAX,DATE,USER1,USER2,CODES"
    check("headings round trip", records(again, every, "LNAME") == records(book, every, "LNAME"),
          (records(again, every, "LNAME"), records(book, every, "LNAME")))

    # UTF-8 on request, read back by the import; a word it does not know is refused.
    utf8 = os.path.join(tmp, "utf8.csv")
    out = qv("export", "--file", book, "--csv", utf8, "--header", "--encoding", "utf-8")
    check("utf-8 export", out.returncode == 0, out.stderr)
    with open(utf8, "rb") as f:
        data = f.read()
    check("utf-8 export decodes", not data.startswith(b"\xef\xbb\xbf") and data.decode("utf-8") is not None)
    out = qv("export", "--file", book, "--csv", utf8, "--encoding", "latin-9")
    check("unknown encoding refused", out.returncode == 2 and "--encoding takes utf-8 or windows" in out.stderr,
          out.stderr)
    out = qv("export", "--file", book, "--dbf", os.path.join(tmp, "ENC.DBF"), "--encoding", "utf-8")
    check("encoding only for csv", out.returncode == 2 and "usage:" in out.stderr, out.stderr)
    again8 = os.path.join(tmp, "AGAIN8.DBF")
    run(QVDBF, "create-address", again8)
    out = qv("import", "--file", again8, "--csv", utf8)
    check("utf-8 import back", out.returncode == 0, out.stderr)
    check("utf-8 round trip", records(again8, every, "LNAME") == records(book, every, "LNAME"),
          (records(again8, every, "LNAME"), records(book, every, "LNAME")))

    # vCard out and in again: the same records.
    vcf = os.path.join(tmp, "out.vcf")
    out = qv("export", "--file", book, "--vcard", vcf)
    check("vcard export", out.returncode == 0, out.stderr)
    copy = os.path.join(tmp, "COPY.DBF")
    run(QVDBF, "create-address", copy)
    out = qv("import", "--file", copy, "--vcard", vcf)
    check("vcard import", out.returncode == 0, out.stderr)
    fields = "LNAME,FNAME,ZIP,CITY,MEMO"
    check("vcard round trip", records(copy, fields, "LNAME") == records(book, fields, "LNAME"),
          (records(copy, fields, "LNAME"), records(book, fields, "LNAME")))

    # File names that are not valid UTF-8 (unpacked from an older system's
    # archive) open as the bytes given, for every headless command.
    tmpb = os.fsencode(tmp)
    latin = tmpb + b"/B\xfcCHER.DBF"
    for ext in ("DBF", "CDX", "FPT"):
        if os.path.exists(os.path.join(tmp, "BOOK." + ext)):
            shutil.copyfile(os.path.join(tmp, "BOOK." + ext), latin[:-3] + ext.encode())
    csv_out = tmpb + b"/\xe9t\xe9.csv"
    out = run(QUILLVANE, "export", "--file", latin, "--csv", csv_out, env=env)
    check("export from and to names that are not UTF-8", out.returncode == 0 and os.path.exists(csv_out), out.stderr)
    out = run(QUILLVANE, "import", "--file", latin, "--csv", csv_out, env=env)
    check("import into a name that is not UTF-8", out.returncode == 0, out.stderr)
    # On a home no window has set up yet: the command sets it up.
    out = run(QUILLVANE, "labels", "--new", "Address", "--template", "Avery 5163  Shipping", env=env)
    check("labels layout", out.returncode == 0, out.stderr)
    pdf = tmpb + b"/\xe9tiquettes.pdf"
    out = run(QUILLVANE, "labels", "--file", latin, "--layout", "Address", "--pdf", pdf, env=env)
    check("labels to a name that is not UTF-8", out.returncode == 0 and os.path.getsize(pdf) > 1000, out.stderr)

    # An address file whose memo or index leads away from it, or that is
    # reached through a link another user placed, is not opened: the file the
    # link leads to stays as it was.
    with tempfile.TemporaryDirectory() as away:
        thesis = os.path.join(away, "thesis.txt")
        with open(thesis, "wb") as f:
            f.write(b"Chapter one." * 1000)
        linked = os.path.join(away, "linked")
        os.mkdir(linked)
        for ext in ("DBF", "CDX"):
            shutil.copyfile(os.path.join(tmp, "BOOK." + ext), os.path.join(linked, "L." + ext))
        os.symlink(thesis, os.path.join(linked, "L.FPT"))
        cases = {"a memo linked out of the address file's folder": (os.path.join(linked, "L.DBF"), "away from the folder")}
        data = os.path.join(tmp, "DATA")
        os.makedirs(data, exist_ok=True)
        os.symlink(os.path.join(linked, "L.DBF"), os.path.join(data, "OUT.DBF"))
        cases["an address file in DATA linked out of the home"] = (os.path.join(data, "OUT.DBF"), "outside the home")
        if os.geteuid() == 0:
            shared = os.path.join(away, "shared")
            os.mkdir(shared)
            os.chmod(shared, 0o1777)
            os.symlink(tmp, os.path.join(shared, "dl"))
            os.lchown(os.path.join(shared, "dl"), 65534, 65534)
            cases["an address file behind another user's folder link"] = (os.path.join(shared, "dl", "BOOK.DBF"),
                                                                         "a link another user (nobody) placed")
        before = records(book, "LNAME,FNAME,ZIP,CITY")
        for what, (path, said) in cases.items():
            out = qv("import", "--file", path, "--csv", sheet, "--header")
            check(what + ": refused", out.returncode == 2 and "Unable to open " + path in out.stderr and
                  said in out.stderr, (out.returncode, out.stdout, out.stderr))
        with open(thesis, "rb") as f:
            check("the linked memo unchanged", f.read() == b"Chapter one." * 1000)
        check("the address file behind another user's link unchanged", records(book, "LNAME,FNAME,ZIP,CITY") == before)

# Ctrl+C (or a polite kill) during an import stops it between two records:
# the records read so far stay, their index is written, the command says so
# and exits 2. The index is never left missing behind half an import.
with tempfile.TemporaryDirectory() as tmp:
    env = dict(os.environ, QUILLVANE_HOME=tmp, QT_QPA_PLATFORM="offscreen")
    big = os.path.join(tmp, "BIG.DBF")
    assert run(QVDBF, "create-address", big).returncode == 0
    rows = os.path.join(tmp, "rows.csv")
    with open(rows, "w") as f:
        f.write("Last Name,First Name,City\r\n")
        for i in range(1000000):  # seconds of reading: the signal comes well inside them
            f.write("Person%d,Ann,Salem\r\n" % i)
    for sig in (signal.SIGINT, signal.SIGTERM):
        started = subprocess.Popen([QUILLVANE, "import", "--file", big, "--csv", rows, "--header"], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, encoding="latin-1")
        time.sleep(1.0)
        started.send_signal(sig)
        out, err = started.communicate(timeout=120)
        imported = [line for line in out.splitlines() if line.startswith("Import")]
        check("import stopped by %s: exit 2" % sig.name, started.returncode == 2, (started.returncode, out, err))
        check("import stopped by %s: said" % sig.name, imported and "cancelled" in imported[0], out)
        cdx = [n for n in os.listdir(tmp) if n.upper() == "BIG.CDX"]
        check("import stopped by %s: the index is there" % sig.name, len(cdx) == 1, os.listdir(tmp))
        listed = run(QVDBF, "list", big, "--fields", "LNAME", "--order", "LNAME")
        check("import stopped by %s: the index reads" % sig.name, listed.returncode == 0, listed.stderr)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
