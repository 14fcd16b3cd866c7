#!/usr/bin/python3
"""Every output of the headless commands on a full disk (a 1 MB tmpfs): a PDF,
CSV, vCard or table that cannot be written whole is an error (exit 2 with the
reason, and nothing said on standard output), no part-written file is left,
and an earlier file of the same name is as it was. With room, the same runs
write their files, with a new file's permissions or those of the file they
replace.

Also, with the temporary folder full, a print of an address file another copy
holds says that there is no room for the copy, and where; and copy folders a
killed run left behind are swept by the next run.

usage: output_full_disk_check.py QUILLVANE QVDBF
Exit 77 (skipped) where a tmpfs cannot be mounted."""
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile

QUILLVANE, QVDBF = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def mount_tmpfs(folder):
    return subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder],
                          capture_output=True).returncode == 0


if len(sys.argv) < 4:
    # Mount where allowed; else in a namespace of our own; else skip.
    with tempfile.TemporaryDirectory() as mnt:
        if mount_tmpfs(mnt):
            try:
                code = subprocess.run([sys.executable, __file__, QUILLVANE, QVDBF, mnt]).returncode
            finally:
                subprocess.run(["umount", mnt])
            sys.exit(code)
        unshare = shutil.which("unshare")
        if unshare and subprocess.run([unshare, "-rm", "true"], capture_output=True).returncode == 0:
            script = (f'mount -t tmpfs -o size=1m tmpfs "{mnt}" 2>/dev/null || exit 98; '
                      f'exec "{sys.executable}" "{__file__}" "{QUILLVANE}" "{QVDBF}" "{mnt}"')
            r = subprocess.run([unshare, "-rm", "sh", "-c", script])
            if r.returncode not in (98, 99):
                sys.exit(r.returncode)
    print("skipped: a tmpfs cannot be mounted here (needs root or user namespaces)")
    sys.exit(77)

DISK = sys.argv[3]
if not os.path.ismount(DISK):
    sys.exit(99)


def run(*args, env):
    return subprocess.run(list(args), capture_output=True, encoding="latin-1", env=env, timeout=300)


def fill(leave):
    """Fills the disk so that about `leave` bytes stay free."""
    st = os.statvfs(DISK)
    free = st.f_bavail * st.f_frsize
    with open(os.path.join(DISK, "filler"), "ab") as f:
        f.write(b"\0" * max(0, free - leave))


def clean():
    for n in os.listdir(DISK):
        p = os.path.join(DISK, n)
        shutil.rmtree(p) if os.path.isdir(p) else os.remove(p)


os.umask(0o022)
with tempfile.TemporaryDirectory() as tmp:
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    env = dict(os.environ, QUILLVANE_HOME=home, QT_QPA_PLATFORM="offscreen")
    book = os.path.join(tmp, "book.dbf")
    assert run(QVDBF, "create-address", book, env=env).returncode == 0
    rows = os.path.join(tmp, "rows.csv")
    with open(rows, "w") as f:
        f.write("Last Name,First Name,Street,City,State,ZIP\r\n")
        for i in range(400):
            f.write(f"Name{i:04d},First{i},{i} Long Street Name,City{i % 50},NY,{12000 + i}\r\n")
    out = run(QUILLVANE, "import", "--file", book, "--csv", rows, "--header", env=env)
    assert out.returncode == 0, out.stderr
    letter = os.path.join(tmp, "letter.txt")
    with open(letter, "w") as f:
        f.write("Dear friend,\n\n" + "A line of the letter that repeats. " * 60 + "\n")
    for setup in (["labels", "--new", "L"], ["envelopes", "--new", "E"],
                  ["letters", "--import-rtf", letter, "--description", "Hello"]):
        out = run(QUILLVANE, *setup, env=env)
        assert out.returncode == 0, (setup, out.stderr)

    outputs = {
        "labels": (["labels", "--file", book, "--layout", "L", "--pdf", "OUT"], "out.pdf"),
        "envelopes": (["envelopes", "--file", book, "--layout", "E", "--pdf", "OUT"], "out.pdf"),
        "report --builtin": (["report", "--file", book, "--builtin", "1", "--pdf", "OUT"], "out.pdf"),
        "letters --pdf": (["letters", "--file", book, "--letter", "Hello", "--pdf", "OUT"], "out.pdf"),
        "check --csv": (["check", "--file", book, "--duplicates", "street", "--chars", "1", "--csv", "OUT"],
                        "out.csv"),
        "check --zip-counts --pdf": (["check", "--file", book, "--zip-counts", "--pdf", "OUT"], "out.pdf"),
        "export --csv": (["export", "--file", book, "--csv", "OUT"], "out.csv"),
        "export --vcard": (["export", "--file", book, "--vcard", "OUT"], "out.vcf"),
        "export --dbf": (["export", "--file", book, "--dbf", "OUT"], "OUT.DBF"),
    }
    earlier = b"an earlier file of the name, which must stay as it is\n"
    for name, (args, file_name) in outputs.items():
        # How large the output is with room.
        clean()
        target = os.path.join(DISK, file_name)
        out = run(QUILLVANE, *[target if a == "OUT" else a for a in args], env=env)
        if out.returncode != 0 or not os.path.exists(target):
            failures.append(f"{name} with room: exit {out.returncode}: {out.stderr.strip()}")
            continue
        size = os.path.getsize(target)
        # A new output takes a new file's permissions under the umask (0644
        # here), its companions too; one written over an earlier file keeps
        # that file's.
        made = [os.path.join(DISK, n) for n in os.listdir(DISK) if n.lower().startswith(file_name.lower()[:-4])]
        for path in made:
            mode = os.stat(path).st_mode & 0o7777
            if mode != 0o644:
                failures.append(f"{name}: {os.path.basename(path)} was made with mode {mode:o}, not 644")
        for path in made:
            with open(path, "wb") as f:  # small: the new file must find room beside it
                f.write(b"earlier")
            os.chmod(path, 0o640)
        out = run(QUILLVANE, *[target if a == "OUT" else a for a in args], env=env)
        for path in made:
            mode = os.stat(path).st_mode & 0o7777
            if out.returncode != 0 or mode != 0o640:
                failures.append(f"{name} over an earlier file of mode 640: exit {out.returncode}, "
                                f"{os.path.basename(path)} has mode {mode:o}")
        # Cut half way, and with no room at all; with and without an earlier file.
        for leave in (size // 2, 0):
            for keep in (True, False):
                clean()
                if keep:
                    with open(target, "wb") as f:
                        f.write(earlier)
                fill(leave)
                out = run(QUILLVANE, *[target if a == "OUT" else a for a in args], env=env)
                what = f"{name} with {leave // 1024} KB free ({size // 1024} KB needed), " + \
                    ("over an earlier file" if keep else "a new file")
                left = sorted(n for n in os.listdir(DISK) if n not in ("filler", file_name))
                # Nothing positive is said of a run that failed.
                if out.returncode != 2 or not out.stderr.strip() or out.stdout.strip():
                    failures.append(f"{what}: exit {out.returncode}: {out.stdout.strip()} {out.stderr.strip()}")
                if keep and (not os.path.exists(target) or open(target, "rb").read() != earlier):
                    failures.append(f"{what}: the earlier file changed")
                if not keep and os.path.exists(target):
                    failures.append(f"{what}: a part-written file of {os.path.getsize(target)} bytes is left")
                if left:
                    failures.append(f"{what}: files left behind: {left}")
                print(f"{what}: exit {out.returncode}: {out.stderr.strip()[:160]}")

    # An import onto an address file on the full disk says the disk is full.
    clean()
    on_disk = os.path.join(DISK, "full.dbf")
    assert run(QVDBF, "create-address", on_disk, env=env).returncode == 0
    fill(0)
    out = run(QUILLVANE, "import", "--file", on_disk, "--csv", rows, "--header", env=env)
    if out.returncode != 2 or "The disk is full: unable to write to the data file after importing" not in out.stdout:
        failures.append(f"import onto a full disk: exit {out.returncode}: {out.stdout.strip()} {out.stderr.strip()}")
    print(f"import onto a full disk: exit {out.returncode}: {out.stdout.strip()[:160]}")

    # A held address file is read from a copy in the temporary folder; with
    # that folder full, the command says there is no room for the copy, and where.
    clean()
    held = [os.path.join(tmp, n) for n in os.listdir(tmp) if n.lower().startswith("book.")]
    files = [open(p, "rb") for p in held]
    for f in files:
        fcntl.flock(f, fcntl.LOCK_EX)
    fill(0)
    out = run(QUILLVANE, "labels", "--file", book, "--layout", "L", "--pdf", os.path.join(tmp, "x.pdf"),
              env=dict(env, TMPDIR=DISK))
    if out.returncode != 2 or "no room" not in out.stderr or DISK not in out.stderr:
        failures.append(f"a held file with the temporary folder full: exit {out.returncode}: {out.stderr.strip()}")
    print(f"held file, temporary folder full: {out.stderr.strip()}")
    for f in files:
        f.close()

    # Copy folders a killed run left (its process is gone) are swept by the
    # next run; one of a running process stays.
    clean()
    gone = os.path.join(DISK, "quillvane-read-999999999-12345-AbCdEf")
    os.makedirs(gone)
    with open(os.path.join(gone, "BOOK.DBF"), "wb") as f:
        f.write(b"x" * 1000)
    with open(f"/proc/{os.getpid()}/stat") as f:
        start = f.read().rsplit(")", 1)[1].split()[19]
    alive = os.path.join(DISK, f"quillvane-read-{os.getpid()}-{start}-GhIjKl")
    os.makedirs(alive)
    out = run(QUILLVANE, "check", "--file", book, "--zip-counts", env=dict(env, TMPDIR=DISK))
    if out.returncode != 0 or os.path.exists(gone) or not os.path.exists(alive):
        failures.append(f"sweeping copies left behind: exit {out.returncode}, left behind "
                        f"{'still there' if os.path.exists(gone) else 'gone'}, running one "
                        f"{'kept' if os.path.exists(alive) else 'removed'}: {out.stderr.strip()}")
    clean()

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
