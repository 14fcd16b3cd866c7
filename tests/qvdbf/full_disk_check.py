#!/usr/bin/python3
"""qvdbf on a full disk (a 2 MB tmpfs): every count it reports is the count
dbfread finds in the file, a failed write leaves the table whole and the
index either in step or said to be out of step, a pack or a reindex that
cannot finish changes nothing, and a first start that runs out of room
leaves no address file that would never open.

Prints one line per run with what was reported and what was stored.
Exit 77 (skipped) where a tmpfs cannot be mounted."""
import os
import shutil
import subprocess
import sys
import tempfile

QVDBF = os.path.abspath(sys.argv[1])
sys.path.insert(0, "/usr/lib/python3/dist-packages")
import dbfread  # noqa: E402

FIELDS = 23
failures = []


def mount_tmpfs(folder):
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", folder], capture_output=True)
    return r.returncode == 0


if len(sys.argv) < 3:
    # Mount where allowed; else in a namespace of our own; else skip.
    with tempfile.TemporaryDirectory() as mnt:
        if mount_tmpfs(mnt):
            try:
                code = subprocess.run([sys.executable, __file__, QVDBF, mnt]).returncode
            finally:
                subprocess.run(["umount", mnt])
            sys.exit(code)
        unshare = shutil.which("unshare")
        if unshare:
            probe = subprocess.run([unshare, "-rm", "true"], capture_output=True)
            if probe.returncode == 0:
                script = (f'mount -t tmpfs -o size=2m tmpfs "{mnt}" 2>/dev/null || exit 98; '
                          f'exec "{sys.executable}" "{__file__}" "{QVDBF}" "{mnt}"')
                r = subprocess.run([unshare, "-rm", "sh", "-c", script])
                if r.returncode not in (98, 99):
                    sys.exit(r.returncode)
    print("skipped: a tmpfs cannot be mounted here (needs root or user namespaces)")
    sys.exit(77)

DISK = sys.argv[2]
if not os.path.ismount(DISK):
    sys.exit(99)


def run(*args, env=None):
    r = subprocess.run([QVDBF, *args], capture_output=True, env=env)
    return r.returncode, r.stdout.decode("cp1252"), r.stderr.decode("cp1252")


def rows(first, count, memo_bytes=0):
    lines = []
    for i in range(first, first + count):
        cols = [""] * FIELDS
        cols[0] = f"L{i:06d}"
        cols[8] = f"City{i % 97}"
        cols[FIELDS - 1] = (f"memo of L{i:06d} " + "x" * memo_bytes).strip() if memo_bytes else ""
        lines.append(",".join(cols))
    return "\n".join(lines) + "\n"


def live_records(path):
    return [(r["LNAME"], r["MEMO"] or "") for r in dbfread.DBF(path, encoding="cp1252")]


def fill(leave):
    """Fills the disk so that about `leave` bytes stay free; returns the filler."""
    filler = os.path.join(DISK, "filler")
    st = os.statvfs(DISK)
    free = st.f_bavail * st.f_frsize
    with open(filler, "ab") as f:
        f.write(b"\0" * max(0, free - leave))
    return filler


def clean():
    for n in os.listdir(DISK):
        p = os.path.join(DISK, n)
        shutil.rmtree(p) if os.path.isdir(p) else os.remove(p)


def truthful_check(label, path):
    code, out, err = run("check", path)
    if not (code == 0 and out == "ok\n") and "out of step" not in out:
        failures.append(f"{label}: check neither ok nor out of step: {code} {out!r} {err!r}")
    return "ok" if out == "ok\n" else "out of step" if "out of step" in out else "wrong"


work = tempfile.mkdtemp()
try:
    # Appends that run out of room at different moments: in the records, in
    # the memos, in the index.
    # (Records are written in blocks of 1 MB; memos one by one.)
    for leave_kb, memo_bytes in [(40, 0), (600, 0), (1150, 0), (1500, 0), (1850, 0), (1500, 300), (1800, 120)]:
        clean()
        table = os.path.join(DISK, "people.dbf")
        code, out, err = run("create-address", table)
        if code != 0:
            failures.append(f"create-address on the tmpfs: {err!r}")
            continue
        filler = fill(leave_kb * 1024)
        csv = os.path.join(work, "rows.csv")
        with open(csv, "w") as f:
            f.write(rows(1, 6000, memo_bytes))
        code, out, err = run("append-csv", table, csv)
        stored = live_records(table)
        said = int(out) if code == 0 else int(err.rsplit("(", 1)[1].split()[0]) if "records appended" in err else -1
        label = f"append with {leave_kb} KB free, memos of {memo_bytes} bytes"
        if said != len(stored):
            failures.append(f"{label}: said {said} appended ({code} {err.strip()!r}), {len(stored)} stored")
        if any(m not in ("", f"memo of {n} " + "x" * memo_bytes) for n, m in stored if memo_bytes):
            failures.append(f"{label}: a memo does not belong to its record")
        state = truthful_check(label, table)
        # With room again (the records may fill the tmpfs by themselves), a
        # reindex puts the index in step.
        os.remove(filler)
        roomy = os.path.join(work, "roomy")
        shutil.rmtree(roomy, ignore_errors=True)
        shutil.copytree(DISK, roomy)
        moved = os.path.join(roomy, "people.dbf")
        if run("reindex", moved)[0] != 0 or run("check", moved)[1] != "ok\n":
            failures.append(f"{label}: no clean index with room again: {run('check', moved)!r}")
        print(f"{label}: exit {code}, reported {said}, stored {len(stored)}, check said {state}")

    # A pack and a reindex on a full disk change nothing.
    clean()
    table = os.path.join(DISK, "people.dbf")
    run("create-address", table)
    csv = os.path.join(work, "rows.csv")
    with open(csv, "w") as f:
        f.write(rows(1, 1500, 40))
    run("append-csv", table, csv)
    with open(table, "r+b") as f:
        head = f.read(12)
        hl, rl = head[8] | head[9] << 8, head[10] | head[11] << 8
        f.seek(hl)
        f.write(b"*")
    run("reindex", table)
    before = live_records(table)
    filler = fill(8 * 1024)
    for command in ("pack", "reindex"):
        code, out, err = run(command, table)
        left = [n for n in os.listdir(DISK) if n.endswith((".packing", ".packed", ".new"))]
        after = live_records(table)
        state = truthful_check(f"{command} on a full disk", table)
        if code != 2 or after != before or left:
            failures.append(f"{command} on a full disk: exit {code} {err!r}, records kept {after == before}, "
                            f"left {left}")
        print(f"{command} on a full disk: exit {code} ({err.strip()}), records unchanged {after == before}, "
              f"check said {state}")
    os.remove(filler)

    # The first start on a full disk: setup-home creates the default address
    # file; running out of room leaves none (the next start makes it again).
    for leave_kb in (2, 30, 60, 200):
        clean()
        home = os.path.join(DISK, "home")
        env = dict(os.environ, QUILLVANE_HOME=home)
        filler = fill(leave_kb * 1024)
        code, out, err = run("setup-home", env=env)
        default = os.path.join(home, "DATA", "add0001.DBF")
        exists = os.path.exists(default)
        if exists and run("check", default)[1] != "ok\n":
            failures.append(f"first start with {leave_kb} KB free: a default file that is not whole: "
                            f"{run('check', default)!r}")
        os.remove(filler)
        code2, out2, err2 = run("setup-home", env=env)
        if code2 != 0 or run("check", default)[1] != "ok\n":
            failures.append(f"second start after {leave_kb} KB free: {code2} {err2!r} {run('check', default)!r}")
        sysdata = sorted(os.listdir(os.path.join(home, "SYSDATA")))
        if sysdata != ["CSZ.CDX", "CSZ.DBF", "LBLTPL.CDX", "LBLTPL.DBF", "P28DIRS.CDX", "P28DIRS.DBF", "P28STATE.CDX", "P28STATE.DBF",
                       "P28SUFFX.CDX", "P28SUFFX.DBF", "P28UNITS.CDX", "P28UNITS.DBF"]:
            failures.append(f"second start after {leave_kb} KB free: SYSDATA holds {sysdata}")
        print(f"first start with {leave_kb} KB free: exit {code}, default file {'made' if exists else 'not made'}; "
              f"second start exit {code2}")
finally:
    shutil.rmtree(work)
    clean()

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("every count was the count on disk")
