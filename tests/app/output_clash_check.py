#!/usr/bin/python3
"""Every headless command that writes a file refuses one it reads: the address
file, its index and memo files (any letter case, through a link, a dangling
link or another spelling of the path, or a name such as /proc/self/fd/N or
/dev/fd/N that leads to a file it has open), the system tables, a file
another running copy holds (by any spelling of its name) and the settings
file and the other files (system tables, undo store, presort file) of a
window running on another home. Exit 2, a message saying why, and
every file as it was. A pipe (bash's process substitution), and a regular
file the shell opened for it (/dev/stdout with `>>`), are written in place.
The program's own files in the home (the undo store, the presort file, an
address file of DATA/ ...) are refused the same way, and so is a name reached
through a link another user placed (when run as root, which can give one
away). A named pipe nobody reads is refused at once, never waited on.

usage: output_clash_check.py QUILLVANE QVDBF"""
import fcntl
import hashlib
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

QUILLVANE, QVDBF = sys.argv[1], sys.argv[2]
failures = []


def run(*args, env=None, cwd=None, timeout=120):
    return subprocess.run(list(args), capture_output=True, encoding="latin-1", env=env, cwd=cwd, timeout=timeout)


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
    # Dangling links: to the index by a letter case it does not have (the
    # engine finds it all the same), to a memo file not yet made.
    index_name = next(n for n in os.listdir(data) if n.lower() == "messy.cdx")
    os.makedirs(os.path.join(tmp, "o"))
    os.symlink(os.path.join(data, index_name.swapcase()), os.path.join(tmp, "o", "sym.csv"))
    os.symlink(os.path.join("..", "t1", "messy.dbt"), os.path.join(tmp, "o", "memo-link.csv"))
    # A second address file that another running copy holds, as a window
    # holds its address file, index and memo file.
    held = os.path.join(data, "held.dbf")
    assert run(QVDBF, "create-address", held).returncode == 0
    out = run(QUILLVANE, "import", "--file", held, "--csv", rows, "--header", env=env)
    assert out.returncode == 0, out.stderr
    held_files = [os.path.join(data, n) for n in os.listdir(data) if n.lower().startswith("held.")]
    holder = subprocess.Popen([sys.executable, "-c", """
import fcntl, sys
files = [open(p, "rb") for p in sys.argv[1:]]
for f in files:
    fcntl.flock(f, fcntl.LOCK_EX)
print("held", flush=True)
sys.stdin.read()
""", *held_files], stdin=subprocess.PIPE, stdout=subprocess.PIPE, encoding="latin-1")
    assert holder.stdout.readline().strip() == "held"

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
        "a dangling link to the index in another case": os.path.join(tmp, "o", "sym.csv"),
        "a dangling link to a memo file not yet made": os.path.join(tmp, "o", "memo-link.csv"),
        # The names a table's own work goes under: the next open would take
        # a file there for the table's (a pack's new table and memo, a new index).
        "the address file's packed table": book + ".packed",
        "the address file's table being packed": os.path.join(data, "MESSY.DBF.packing"),
        "the memo file being packed": os.path.join(data, "messy.fpt.packing"),
        "the index being rewritten": os.path.join(data, "messy.cdx.new"),
    }
    for f in held_files:
        outputs["a file another copy holds (" + os.path.basename(f) + ")"] = f
        # The engine finds a table's files whatever their case: another
        # spelling of a held one is that file too, not a new one beside it.
        variant = os.path.join(data, os.path.basename(f).swapcase())
        outputs["a file another copy holds in another case (" + os.path.basename(variant) + ")"] = variant
    # The settings file of a window running on another home (as typed, and in
    # another case before such a file exists).
    home2 = tempfile.mkdtemp()  # apart: the window writes there as it likes
    window = subprocess.Popen([QUILLVANE], env=dict(env, QUILLVANE_HOME=home2), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)

    def home_held():
        fd = os.open(home2, os.O_RDONLY)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return False
        except BlockingIOError:
            return True
        finally:
            os.close(fd)

    started = time.monotonic()
    while time.monotonic() - started < 60 and window.poll() is None and \
            not (os.path.exists(os.path.join(home2, "QUILLV.ini")) and home_held()):
        time.sleep(0.1)
    if not home_held():
        failures.append(f"a window on another home does not hold it (running: {window.poll() is None})")
    for name in ("QUILLV.ini", "quillv.ini"):
        outputs["the settings file of a window on another home (" + name + ")"] = os.path.join(home2, name)
    # Its other files too: its system tables, undo store and presort file.
    for name in ("SYSDATA/LABEL.DBF", "SYSDATA/CSZ.DBF", "_UNDO.DBF", "PRESORT.PSL"):
        outputs["a file of a window on another home (" + name + ")"] = os.path.join(home2, name)
    other = os.path.join(tmp, "other")
    os.makedirs(other)
    # The program's own files in the home.
    os.makedirs(os.path.join(home, "DATA"), exist_ok=True)
    assert run(QVDBF, "create-address", os.path.join(home, "DATA", "add0007.dbf")).returncode == 0
    for name in ("_UNDO.DBF", "_UNDO_ALL.FPT", "PRESORT.PSL", "quillvu.dct"):
        with open(os.path.join(home, name), "wb") as f:
            f.write(b"the program's own\n")
        outputs["the program's own " + name] = os.path.join(home, name)
    outputs["the undo store's table being packed"] = os.path.join(home, "_UNDO.DBF.packed")
    outputs["the program's own presort file in another case"] = os.path.join(home, "presort.psl")
    outputs["the program's own duplicate check index"] = os.path.join(home, "_chkdup.idx")
    outputs["the home's settings file"] = os.path.join(home, "QUILLV.ini")
    outputs["an address file of the home"] = os.path.join(home, "DATA", "add0007.dbf")
    outputs["the index of an address file of the home"] = os.path.join(home, "DATA", "ADD0007.CDX")
    # Links another user placed: in a shared folder (as /tmp), one to a
    # folder of the user's early in the path, one to the address file at its end.
    shared = tempfile.mkdtemp()
    if os.geteuid() == 0:
        os.chmod(shared, 0o1777)
        for name, target in (("dl", other), ("book.pdf", book)):
            os.symlink(target, os.path.join(shared, name))
            os.lchown(os.path.join(shared, name), 65534, 65534)
        outputs["a name behind another user's folder link"] = os.path.join(shared, "dl", "new.csv")
        outputs["another user's link to the address file"] = os.path.join(shared, "book.pdf")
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

    # A named pipe nobody reads: refused at once, whatever the command.
    fifo = os.path.join(shared, "fifo.out")
    os.mkfifo(fifo)
    for cname, args in commands.items():
        try:
            out = run(QUILLVANE, *[fifo if a == "OUT" else a for a in args], env=env, timeout=30)
        except subprocess.TimeoutExpired:
            failures.append(f"{cname} into a pipe nobody reads: still waiting after 30 s")
            continue
        if out.returncode != 2 or "nobody is reading the pipe" not in out.stderr:
            failures.append(f"{cname} into a pipe nobody reads: exit {out.returncode}: {out.stderr.strip()}")
    shutil.rmtree(shared, ignore_errors=True)

    # Descriptor names: whatever file the command has open at N stays as it
    # was (the address file, its index and memo among them); a descriptor
    # that is no file makes a clean failure or is written in place.
    for cname, args in commands.items():
        for fd in range(3, 10):
            for spelling in (f"/proc/self/fd/{fd}", f"/dev/fd/{fd}"):
                out = run(QUILLVANE, *[spelling if a == "OUT" else a for a in args], env=env)
                what = f"{cname} over {spelling}"
                if out.returncode not in (0, 2):
                    failures.append(f"{what}: exit {out.returncode}: {out.stderr.strip()[-300:]}")
                if digest(tmp) != before:
                    failures.append(f"{what}: a file changed (exit {out.returncode})")
                    before = digest(tmp)
    # export --dbf over a file another copy holds, and through a dangling link.
    for target in [f for f in held_files if f.lower().endswith(".dbf")] + [os.path.join(tmp, "o", "sym.csv")]:
        if not target.lower().endswith(".dbf"):
            continue
        out = run(QUILLVANE, "export", "--file", book, "--dbf", target, env=env)
        if out.returncode != 2 or "Cannot write" not in out.stderr or digest(tmp) != before:
            failures.append(f"export --dbf over {target}: exit {out.returncode}: {out.stderr.strip()}")
            before = digest(tmp)

    # A pipe, as bash's process substitution hands a script one (/dev/fd/63):
    # written in place, whole.
    for cname, args, first in (("check --csv", commands["check --duplicates --csv"], b""),
                               ("export --csv", commands["export --csv"], b'"'),
                               ("labels", commands["labels"], b"%PDF"),
                               ("letters", commands["letters --pdf"], b"%PDF")):
        caught = os.path.join(other, "caught")
        line = " ".join(">(cat > " + shlex.quote(caught) + ")" if a == "OUT" else shlex.quote(a)
                        for a in [QUILLVANE] + args)
        out = subprocess.run(["bash", "-c", line + "; s=$?; wait; exit $s"], capture_output=True, encoding="latin-1",
                             env=env, timeout=120)
        got = open(caught, "rb").read() if os.path.exists(caught) else None
        if out.returncode != 0 or got is None or not got.startswith(first) or \
                (first == b"%PDF" and b"%%EOF" not in got[-64:]):
            failures.append(f"{cname} into a pipe: exit {out.returncode}: {out.stderr.strip()}; "
                            f"{'nothing' if got is None else len(got)} bytes")
        if os.path.exists(caught):
            os.remove(caught)
    before = digest(tmp)

    # A descriptor the shell opened onto a regular file (`>> file`, `> file`)
    # is written through, where it stands: what the file held before an
    # append stays, the file is the same file, and the command's own words
    # go to standard error, not into it.
    reference = os.path.join(other, "reference.csv")
    assert run(QUILLVANE, "export", "--file", book, "--csv", reference, env=env).returncode == 0
    expected = open(reference, "rb").read()
    os.remove(reference)
    kept = os.path.join(other, "kept.out")
    earlier = b"an earlier line, kept\n"
    for cname, args in (("export --csv", commands["export --csv"]), ("labels", commands["labels"])):
        for spelling in ("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"):
            for redirect in (">>", ">"):
                with open(kept, "wb") as f:
                    f.write(earlier)
                inode = os.stat(kept).st_ino
                line = " ".join(shlex.quote(spelling if a == "OUT" else a) for a in [QUILLVANE] + args)
                out = subprocess.run(["bash", "-c", f"{line} {redirect} {shlex.quote(kept)}"], capture_output=True,
                                     encoding="latin-1", env=env, timeout=120)
                got = open(kept, "rb").read()
                before_part = earlier if redirect == ">>" else b""
                written = got[len(before_part):]
                whole = written == expected if cname == "export --csv" else \
                    written.startswith(b"%PDF") and written.rstrip().endswith(b"%%EOF")
                what = f"{cname} {spelling} {redirect} a file"
                if out.returncode != 0 or not got.startswith(before_part) or not whole or \
                        os.stat(kept).st_ino != inode:
                    failures.append(f"{what}: exit {out.returncode}, {len(got)} bytes, starts {got[:40]!r}, "
                                    f"ends {got[-60:]!r}, same file: {os.stat(kept).st_ino == inode}: "
                                    f"{out.stderr.strip()}")
                if sorted(os.listdir(other)) != ["kept.out"]:
                    failures.append(f"{what}: left {sorted(os.listdir(other))}")
    os.remove(kept)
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

    # A letter run stopped half way (Ctrl+C) over an earlier file leaves that
    # file as it was, and nothing of its own.
    earlier = os.path.join(other, "earlier.pdf")
    with open(earlier, "wb") as f:
        f.write(b"%PDF an earlier letter\n%%EOF\n")
    run_ = subprocess.Popen([QUILLVANE, "letters", "--file", book, "--letter", "Hello", "--copies", "999", "--pdf",
                             earlier], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    started = time.monotonic()
    while run_.poll() is None and time.monotonic() - started < 60 and \
            not any(n.startswith(".quillvane-out-") for n in os.listdir(other)):
        time.sleep(0.01)
    run_.send_signal(signal.SIGINT)
    run_.communicate(timeout=60)
    if open(earlier, "rb").read() != b"%PDF an earlier letter\n%%EOF\n":
        failures.append(f"letters stopped half way: the earlier file changed (exit {run_.returncode})")
    if sorted(os.listdir(other)) != ["earlier.pdf"]:
        failures.append(f"letters stopped half way: left {sorted(os.listdir(other))}")
    os.remove(earlier)
    before = digest(tmp)

    # Another file is written as before.
    fine = os.path.join(tmp, "fine.csv")
    out = run(QUILLVANE, "check", "--file", book, "--duplicates", "name", "--csv", fine, env=env)
    if out.returncode != 0 or not os.path.exists(fine):
        failures.append(f"a fresh output: exit {out.returncode}: {out.stderr.strip()}")

    # A table export stopped half way (SIGTERM, Ctrl+C) leaves nothing of its own.
    big = os.path.join(tmp, "big.dbf")
    assert run(QVDBF, "create-address", big).returncode == 0
    many = os.path.join(tmp, "many.csv")
    with open(many, "w") as f:
        f.write("Last Name,First Name,Street,City,State,ZIP\r\n")
        for i in range(40000):
            f.write(f"Name{i:05d},First{i},{i} Long Street Name,City{i % 50},NY,{12000 + i % 900}\r\n")
    out = run(QUILLVANE, "import", "--file", big, "--csv", many, "--header", env=env)
    assert out.returncode == 0, out.stderr
    for sig in (signal.SIGTERM, signal.SIGINT):
        caught = False
        for attempt in range(5):
            run_ = subprocess.Popen([QUILLVANE, "export", "--file", big, "--dbf", os.path.join(other, "COPY.DBF")],
                                    env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            while run_.poll() is None and not any(n.startswith(".quillvane-out-") for n in os.listdir(other)):
                time.sleep(0.001)
            if run_.poll() is None:
                run_.send_signal(sig)
                caught = True
            run_.communicate(timeout=60)
            if caught:
                break
            for n in os.listdir(other):
                os.remove(os.path.join(other, n))
        if not caught:
            failures.append(f"export --dbf stopped by {sig.name}: the export ended before it could be stopped")
        elif os.listdir(other):
            failures.append(f"export --dbf stopped by {sig.name} (exit {run_.returncode}): left {sorted(os.listdir(other))}")
        for n in os.listdir(other):
            os.remove(os.path.join(other, n))

    window.terminate()
    window.wait()
    shutil.rmtree(home2, ignore_errors=True)
    holder.stdin.close()
    holder.wait()

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
