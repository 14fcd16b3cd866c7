#!/usr/bin/python3
"""Tables from other programs, read by us and by the libraries others use.

Every table under ../shared/fixtures/realworld-xbase (beside the repository;
MANIFEST.tsv there says where each file comes from) is listed by `qvdbf list`
and read by dbfread, else python-dbf, else Perl's XBase; the values must
agree. Every tag of their CDX files must walk in the order Perl's
XBase::Index walks it, seeks on single-field tags must find the records that
hold the value, and `qvdbf check` must pass or name what it cannot check.

The differences that remain are listed in KNOWN with the reason ours is the
right reading; anything else fails. Exits 77 (skipped) when the folder or a
library is missing.
"""
import csv
import datetime
import decimal
import io
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
QVDBF = sys.argv[1]
FOLDER = os.path.normpath(os.path.join(HERE, "..", "..", "..", "shared", "fixtures", "realworld-xbase"))

if not os.path.isdir(FOLDER):
    print(f"SKIPPED: {FOLDER} is absent (the shared fixtures live beside the repository)")
    sys.exit(77)
try:
    import dbf
    import dbfread
except ImportError as e:
    print(f"SKIPPED: {e}; install python3-dbf and python3-dbfread")
    sys.exit(77)
csv.field_size_limit(1 << 30)
HAVE_PERL = subprocess.run(["perl", "-MXBase", "-MXBase::Index", "-e", "1"], capture_output=True).returncode == 0

# (table folder, what) -> why our reading is the right one.
KNOWN = {
    ("dbase2-dbase_02", "open"):
        "dBASE II (version 0x02) has another header layout; we refuse it with a message, as no peer reads it either",
    ("dbase7-dbase_8c", "open"): "dBASE 7 (0x8C) is outside the formats this program reads; refused with a message",
    ("dbase7-dBaseVII", "open"): "dBASE 7 (0x8C) is outside the formats this program reads; refused with a message",
    ("foxpro2-1-nomemo", "open"):
        "its FPT is missing (not in the snapshot): we refuse the table with a message naming the memo file",
    ("dbase3-student-nodbt", "open"):
        "its DBT is missing: we refuse the table with a message naming the memo file",
    ("dbase3-polygon", "open"):
        "a table that declares no fields holds nothing to read or import; refused saying so",
    ("dbase3-socios", "value SALARIO"):
        "the field holds the characters 1,200.00: we keep them as written (its number, as VAL reads it, is 1,"
        " which is what Perl prints); dbfread and python-dbf cannot read the table at all",
    ("foxpro2-cb-example", "seek ID"):
        "the file's ID tag still holds record 4's old student number (its key is 0x41033280...): the seek answers"
        " from the index as FoxPro would, and check reports the stale key",
    ("foxpro2-cb-example", "check"):
        "the CDX is out of step with record 4 (a stale ID key; NOTDELETED lacks it): check says so",
    ("other-corrupt1", "check"): "a CDX kept by a CDX validator because it is damaged: check names the damage",
    ("other-corrupt2", "check"): "a CDX kept by a CDX validator because it is damaged: check names the damage",
    ("other-corrupt3", "check"): "a CDX kept by a CDX validator because it is damaged: check names the damage",
    ("vfp-corrupted-header", "count"):
        "its header length leaves out the backlink, so record 1 is the backlink's zeros; the header says one"
        " record and we list it (blank values); Perl counts none, dbfread and python-dbf fail on it",
    ("vfp-mazovia", "count"):
        "its two records carry a 0x00 deletion byte instead of a blank; only * marks a deleted record, so we list"
        " both; dbfread skips records whose flag is neither blank nor *",
    ("vfp-nw-categories", "check"):
        "the file's CATEGORYID tag is empty (its only leaf holds no key) while the table has 8 records: check says so",
    ("vfp-nw-customers", "check"):
        "the file's CUSTOMERID tag is empty while the table has records: check says so",
    ("vfp-vfp_alltypes", "value VARCHAR"): "Perl's XBase does not read varchar fields (it gives empty values)",
    ("vfp-vfp_alltypes", "value VARBINARY"): "Perl's XBase does not read varbinary fields (it gives empty values)",
    ("vfp-vfp_alltypes", "value VARCHAR_BI"): "Perl's XBase does not read varchar fields (it gives empty values)",
    ("vfp9-godbase-TEST", "value VARBIN_NIL"): "Perl's XBase does not read varbinary fields (it gives empty values)",
    ("vfp9-godbase-TEST", "value VAR_NIL"): "Perl's XBase does not read varchar fields (it gives empty values)",
    ("vfp9-godbase-TEST", "value VAR"): "Perl's XBase does not read varchar fields (it gives empty values)",
    ("vfp9-VF9_Table", "value NAME"):
        "dbfread keeps a varchar's padding and length byte; the _NullFlags bit says the value is shorter and its"
        " last byte gives the length (4): we read the 4 bytes",
    ("vfp9-VF9_Table", "value ADDRESS"):
        "dbfread keeps a varchar's padding and length byte; we read the length the last byte gives",
}

failures = []
notes = []


def fail(table, what, message):
    key = (table, what)
    if key in KNOWN:
        notes.append(f"{table}: {what}: known: {KNOWN[key]}")
    else:
        failures.append(f"{table}: {what}: {message}")


def ascii_upper(text):
    return "".join(ch.upper() if ch < "\x80" else ch for ch in text)


def run(*args):
    return subprocess.run(list(args), capture_output=True)


def tables():
    for folder in sorted(os.listdir(FOLDER)):
        path = os.path.join(FOLDER, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if name.lower().endswith(".dbf"):
                yield folder, os.path.join(path, name)


def our_fields(path):
    r = run(QVDBF, "info", path)
    if r.returncode != 0:
        return None, r.stderr.decode("latin-1").strip()
    fields, tags = [], []
    for line in r.stdout.decode("latin-1").splitlines()[2:]:
        parts = line.split()
        if parts[0] == "TAG":
            tags.append((parts[1], line.split(" ", 2)[2]))
        elif parts[1] != "0":
            fields.append((parts[0], parts[1], int(parts[2]), int(parts[3])))
    return (fields, tags), None


def our_rows(path, *extra):
    r = run(QVDBF, "list", path, "--deleted", "on", *extra)
    rows = list(csv.reader(io.StringIO(r.stdout.decode("latin-1"), newline="")))
    return rows, r.returncode, r.stderr.decode("latin-1").strip()


def peer_rows(path):
    """(library, [(field names), rows as lists]) or (None, error)."""
    errors = []
    try:
        t = dbfread.DBF(path, encoding="latin-1", ignore_missing_memofile=False, char_decode_errors="strict")
        names = [f.name for f in t.fields if f.type != "0"]
        return "dbfread", names, [[rec[n] for n in names] for rec in t]
    except Exception as e:  # noqa: BLE001 - any failure sends us to the next library
        errors.append(f"dbfread: {e}")
    try:
        t = dbf.Table(path, codepage="cp1252")
        t.open(dbf.READ_ONLY)
        try:
            names = [n for n in t.field_names]
            rows = [[rec[n] for n in names] for rec in t if not dbf.is_deleted(rec)]
        finally:
            t.close()
        return "python-dbf", [n.upper() for n in names], rows
    except Exception as e:  # noqa: BLE001
        errors.append(f"python-dbf: {e}")
    return None, errors, None


_perl_cache = {}


def perl_rows(path):
    """{recno: [values as latin-1 text]} as Perl's XBase reads the table, or None."""
    if path not in _perl_cache:
        rows = None
        if HAVE_PERL:
            r = run("perl", os.path.join(HERE, "dump_dbf.pl"), path)
            if r.returncode == 0:
                rows = {}
                for line in r.stdout.decode("ascii").split("\n"):
                    if line:
                        cols = line.split("\t")
                        rows[cols[0]] = [bytes.fromhex(c).decode("latin-1") for c in cols[1:]]
        _perl_cache[path] = rows
    return _perl_cache[path]


def perl_agrees(path, recno, column, text, ftype):
    rows = perl_rows(path)
    if not rows or recno not in rows or column >= len(rows[recno]):
        return False
    theirs = rows[recno][column]
    if ftype == "L":
        return {"1": "T", "0": "F", "": "?"}.get(theirs, theirs) == text
    if ftype == "T" and theirs.lstrip("-").replace(".", "", 1).isdigit():  # seconds since 1970
        when = datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=float(theirs))
        return text[:12] == when.strftime("%Y%m%d%H%M")
    if ftype in "NFIYB":
        try:
            return abs(float(theirs or 0) - float(text or 0)) < 1e-6
        except ValueError:
            return False
    return theirs.rstrip(" \0") == text.rstrip(" \0") if ftype not in "MGW" else theirs == text


def same(value, text, ftype):
    if value is None:
        return text in ("", "?") or (ftype in "NF" and text.strip("*") == "")
    if isinstance(value, bool):
        return text == ("T" if value else "F")
    if isinstance(value, (int, float, decimal.Decimal)):
        try:
            return abs(float(text) - float(value)) <= 1e-6 * max(1.0, abs(float(value)))
        except ValueError:
            return False
    if isinstance(value, datetime.datetime):
        return text[:12] == value.strftime("%Y%m%d%H%M")
    if isinstance(value, datetime.date):
        return text == value.strftime("%Y%m%d")
    if isinstance(value, bytes):
        return text.encode("latin-1") == value or text.encode("latin-1") == value.rstrip(b"\0 ")
    if isinstance(value, str):
        if ftype in "MGPW":
            return text == value
        return text.rstrip(" \0") == value.rstrip(" \0")
    return str(value) == text


def compare_values(folder, path):
    info, error = our_fields(path)
    library, names, rows = peer_rows(path)
    if info is None:
        if library is None:
            notes.append(f"{folder}: no one reads it: we say \"{error}\"")
        else:
            fail(folder, "open", f"we refuse it ({error}) but {library} reads {len(rows)} records")
        return None
    fields, tags = info
    ours, status, stderr = our_rows(path)
    if library is None:
        perl = perl_rows(path)
        if perl is None:
            notes.append(f"{folder}: only we read it ({len(ours)} records); peers: {'; '.join(names)}")
            return info
        library, names = "Perl's XBase", ["_"] + [f[0] for f in fields]
        rows = [perl[k] for k in sorted(perl, key=int)]
        names = names[1:]
    if status != 0:
        unreadable = [line for line in stderr.splitlines() if ", field " in line]
        if status == 2 and unreadable:
            notes.append(f"{folder}: a damaged memo is an error for its value only: {unreadable[0][:160]}")
        else:
            fail(folder, "list", f"qvdbf list exits {status}: {stderr[:200]}")
    if len(ours) != len(rows):
        fail(folder, "count", f"we list {len(ours)} records, {library} {len(rows)}")
    kinds = {f[0]: f[1] for f in fields}
    ournames = [f[0] for f in fields]
    if [ascii_upper(n)[:10] for n in names] != ournames:
        fail(folder, "fields", f"we see {ournames[:6]}..., {library} {names[:6]}...")
        return info
    reported = 0
    seconded = set()
    for mine, theirs in zip(ours, rows):
        for column, (n, text, value) in enumerate(zip(ournames, mine[1:], theirs)):
            if same(value, text, kinds[n]):
                continue
            # Where the first library misreads a value, Perl's module is asked too.
            if perl_agrees(path, mine[0], column, text, kinds[n]):
                if n not in seconded:
                    notes.append(f"{folder}: field {n}: {library} reads {value!r:.50}, Perl's XBase reads it as we do")
                    seconded.add(n)
                continue
            if reported < 3:
                fail(folder, f"value {n}", f"record {mine[0]}: we read {text[:40]!r}, {library} {value!r:.60}")
            reported += 1
    return info


PERL_WALK = ("use XBase::Index; my $i = XBase::Index->new($ARGV[0], tag => $ARGV[1], type => $ARGV[2]) or die;"
             " $i->prepare_select; while (my ($k, $r) = $i->fetch) { print \"$r\\n\" }")


def perl_walk(cdx, tag, kind):
    r = run("perl", "-e", PERL_WALK, cdx, tag, kind)
    if r.returncode != 0:
        return None
    return r.stdout.decode("ascii").split()


def compare_indexes(folder, path, info):
    fields, tags = info
    if not tags:
        return
    base = os.path.splitext(path)[0]
    cdx = next((base + e for e in (".cdx", ".CDX", ".Cdx") if os.path.exists(base + e)), None)
    if cdx is None:
        cdx = next((os.path.join(os.path.dirname(path), n) for n in os.listdir(os.path.dirname(path))
                    if n.lower() == os.path.basename(base).lower() + ".cdx"), None)
    kinds = {f[0]: f for f in fields}
    count = None
    for tag, expression in tags:
        r = run(QVDBF, "list", path, "--order", tag, "--deleted", "off", "--fields", fields[0][0])
        ours = [row[0] for row in csv.reader(io.StringIO(r.stdout.decode("latin-1"), newline=""))]
        if r.returncode != 0:
            fail(folder, f"tag {tag}", f"walk fails: {r.stderr.decode('latin-1').strip()[:200]}")
            continue
        field = expression.strip().split(".")[-1].split("->")[-1].upper()
        f = kinds.get(field[:10])
        if HAVE_PERL and cdx:
            theirs = perl_walk(cdx, tag, "N" if f and f[1] in "NFDIYBT" else "char")
            # Perl's module walks descending tags ascending and does not know
            # integer or nullable keys; where it cannot read a tag, we compare
            # with the values instead (below).
            # Perl's module walks a descending tag in file order, which is ascending.
            if theirs is not None and theirs != ours and list(reversed(theirs)) != ours:
                fail(folder, f"tag {tag} order", f"Perl walks {theirs[:6]}..., we walk {ours[:6]}...")
        if f is None:
            continue
        # Seeks on a single-field tag find a record that holds the value.
        rows, _, _ = our_rows(path, "--fields", f[0])
        values = {rec[0]: rec[1] for rec in rows}
        for recno in ours[:: max(1, len(ours) // 5)][:5]:
            value = values.get(recno)
            # A command line cannot carry NULs; values with control bytes are left to the C++ tests.
            if value is None or value == "" or f[1] in "LMGW" or any(ord(ch) < 32 for ch in value):
                continue
            s = run(QVDBF, "seek", path, tag, value.encode("latin-1"))
            answer = s.stdout.decode("latin-1").strip()
            if s.returncode != 0:
                fail(folder, f"seek {tag}", f"seek {value!r} fails: {s.stderr.decode('latin-1').strip()[:160]}")
                break
            if answer == "not found" or not values.get(answer, "").startswith(value.rstrip()):
                fail(folder, f"seek {tag}", f"seek {value!r} (record {recno}) answers {answer!r}")
                break
    check = run(QVDBF, "check", path)
    out = check.stdout.decode("latin-1").strip()
    if out != "ok":
        lines = [line for line in out.splitlines() if ": not checked: " not in line]
        if lines:
            fail(folder, "check", "; ".join(lines)[:300])
        else:
            notes.append(f"{folder}: check names what it cannot check: {out[:200]}")


for folder, path in tables():
    info = compare_values(folder, path)
    if info:
        compare_indexes(folder, path, info)

for n in notes:
    print("NOTE", n)
for f in failures:
    print("FAIL", f)
print("real-world tables: ok" if not failures else f"real-world tables: {len(failures)} differences")
sys.exit(1 if failures else 0)
