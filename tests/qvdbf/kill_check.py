#!/usr/bin/python3
"""Kills qvdbf at chosen system calls (strace's fault injection) while it
appends in bulk, appends a few records, reindexes and packs an address file,
then checks what the kill left: the records and their memos read by dbfread
(an independent reader), `qvdbf check` telling the truth (the index is in
step, or said to be out of step), and a reindex bringing back all 26 tags.
Also a writer whose lock is held up while a pack swaps the files.

Prints one line per scenario with the kill points tried and what was found.
Exit 77 (skipped) without strace."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

QVDBF = os.path.abspath(sys.argv[1])
STRACE = shutil.which("strace")
if not STRACE:
    print("skipped: strace is not installed")
    sys.exit(77)
if subprocess.run([STRACE, "-qq", "-o", "/dev/null", "true"], capture_output=True).returncode != 0:
    print("skipped: strace may not trace processes here")
    sys.exit(77)
sys.path.insert(0, "/usr/lib/python3/dist-packages")
import dbfread  # noqa: E402

failures = []
FIELDS = 23  # columns of an address file; LNAME first, MEMO last


def run(*args, check=False):
    r = subprocess.run([QVDBF, *args], capture_output=True)
    out = (r.returncode, r.stdout.decode("cp1252"), r.stderr.decode("cp1252"))
    if check and r.returncode != 0:
        raise SystemExit(f"qvdbf {' '.join(args)} failed: {out}")
    return out


def rows(first, count):
    lines = []
    for i in range(first, first + count):
        cols = [""] * FIELDS
        cols[0] = f"L{i:06d}"
        cols[1] = f"F{(i * 7919) % 100000:05d}"
        cols[8] = f"City{i % 97}"
        cols[10] = f"{(i * 31) % 99999:05d}"
        cols[FIELDS - 1] = f"memo of L{i:06d}" if i % 3 else ""
        lines.append(",".join(cols))
    return "\n".join(lines) + "\n"


def files_of(folder, stem):
    return sorted(n for n in os.listdir(folder) if n.upper().startswith(stem.upper()))


def read_records(path):
    """(live records, deleted records), each a list of (LNAME, MEMO), by dbfread."""
    table = dbfread.DBF(path, encoding="cp1252", char_decode_errors="replace")
    live = [(r["LNAME"], r["MEMO"] or "") for r in table]
    dead = [(r["LNAME"], r["MEMO"] or "") for r in table.deleted]
    return live, dead


def memos_pair(records):
    """True when every record's memo is its own (or it has none)."""
    return all(memo in ("", f"memo of {name}") for name, memo in records)


def syscalls(cmd, call):
    """How many times a run of cmd makes the system call (done on a copy)."""
    log = tempfile.mktemp()
    subprocess.run([STRACE, "-f", "-qq", "-o", log, "-e", f"trace={call}", *cmd], capture_output=True)
    with open(log) as f:
        n = sum(1 for line in f if f"{call}(" in line)
    os.remove(log)
    return n


def killed(cmd, call, when):
    subprocess.run([STRACE, "-f", "-qq", "-o", "/dev/null", "-e", f"trace={call}",
                    "-e", f"inject={call}:signal=KILL:when={when}", *cmd], capture_output=True)


def kill_points(total, wanted):
    if total <= wanted:
        return list(range(1, total + 1))
    step = total / wanted
    points = sorted({max(1, int(i * step)) for i in range(wanted)} | {total})
    return points


def verify(label, path, expect_total):
    """Checks a table after a kill; returns a short word on what check said."""
    code, out, err = run("check", path)
    known = "out of step" in out
    if not (code == 0 and out == "ok\n") and not known:
        failures.append(f"{label}: check neither ok nor out of step: {code} {out!r} {err!r}")
    try:
        live, dead = read_records(path)
    except Exception as e:  # a memo pointer into nowhere, or worse
        failures.append(f"{label}: dbfread cannot read the table: {e!r}")
        live, dead = [], []
    if not memos_pair(live + dead):
        failures.append(f"{label}: a memo is paired with another record")
    total = len(live) + len(dead)
    if total not in expect_total:
        failures.append(f"{label}: {total} records, expected {min(expect_total)}"
                        + (f" to {max(expect_total)}" if len(expect_total) > 1 else ""))
    engine = run("count", path)[1].strip()
    if engine != str(len(live)):
        failures.append(f"{label}: qvdbf counts {engine}, dbfread {len(live)}")
    # Whatever the kill left, a reindex gives an address file its 26 tags, in step.
    code, out, err = run("reindex", path)
    if code != 0:
        failures.append(f"{label}: reindex failed: {err!r}")
    tags = [l for l in run("info", path)[1].splitlines() if l.startswith("TAG ") and l != "TAG C 8 0"]
    if len(tags) != 26:
        failures.append(f"{label}: {len(tags)} tags after reindex")
    after = run("check", path)
    if after[1] != "ok\n":
        failures.append(f"{label}: check after reindex: {after!r}")
    leftovers = [n for n in os.listdir(os.path.dirname(path)) if n.endswith((".packing", ".packed", ".new"))]
    if leftovers:
        failures.append(f"{label}: files left behind: {leftovers}")
    return ("out of step" if known else "ok") + (f", {total} records" if len(expect_total) < 3 else "")


with tempfile.TemporaryDirectory() as d:
    base = os.path.join(d, "base")
    os.mkdir(base)
    master = os.path.join(base, "people.dbf")
    run("create-address", master, check=True)
    with open(os.path.join(d, "first.csv"), "w") as f:
        f.write(rows(1, 2000))
    run("append-csv", master, os.path.join(d, "first.csv"), check=True)
    # Every fourth record carries the deletion flag, for the pack to remove.
    with open(master, "r+b") as f:
        head = f.read(12)
        hl, rl = head[8] | head[9] << 8, head[10] | head[11] << 8
        for r in range(0, 2000, 4):
            f.seek(hl + r * rl)
            f.write(b"*")
    run("reindex", master, check=True)
    with open(os.path.join(d, "bulk.csv"), "w") as f:
        f.write(rows(2001, 12000))
    with open(os.path.join(d, "few.csv"), "w") as f:
        f.write(rows(20001, 300))
    live0 = 2000 - 500

    def fresh(name):
        folder = os.path.join(d, name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(base, folder)
        return os.path.join(folder, "people.dbf")

    scenarios = [
        # label, command (FILE stands for the table), system call, record counts a kill may leave
        # (an append keeps every record it wrote), kill points
        ("bulk append (tags rebuilt)", ["append-csv", "FILE", os.path.join(d, "bulk.csv")], "pwrite64",
         set(range(2000, 14001)), 8),
        ("small append (keys inserted)", ["append-csv", "FILE", os.path.join(d, "few.csv")], "pwrite64",
         set(range(2000, 2301)), 8),
        ("reindex", ["reindex", "FILE"], "pwrite64", {2000}, 5),
        ("reindex", ["reindex", "FILE"], "rename", {2000}, 2),
        ("pack", ["pack", "FILE"], "pwrite64", {2000, live0}, 5),
        ("pack", ["pack", "FILE"], "rename", {2000, live0}, 5),
    ]
    for label, args, call, expect_total, wanted in scenarios:
        probe = fresh("probe")
        total = syscalls([QVDBF, *[probe if a == "FILE" else a for a in args]], call)
        if total == 0:
            failures.append(f"{label}: no {call} calls seen; the kills would prove nothing")
        found = {}
        failed_before = len(failures)
        points = kill_points(total, wanted)
        for when in points:
            path = fresh("run")
            killed([QVDBF, *[path if a == "FILE" else a for a in args]], call, when)
            word = verify(f"{label}, kill at {call} #{when}", path, expect_total)
            found[word] = found.get(word, 0) + 1
        print(f"{label}: {len(points)} kills at {call} (of {total}: {points}); check said {found}; "
              f"{len(failures) - failed_before} faults")

    # A writer whose lock is held up while a pack swaps the files: it must
    # find the packed table, not write into the one the pack replaced.
    path = fresh("race")
    writer = subprocess.Popen([STRACE, "-qq", "-o", "/dev/null", "-e", "trace=flock",
                               "-e", "inject=flock:delay_enter=3000000:when=1",
                               QVDBF, "append-csv", path, os.path.join(d, "few.csv")],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    time.sleep(0.4)
    packed = run("pack", path)
    out, err = writer.communicate()
    live, _ = read_records(path)
    said = out.decode().strip()
    expect_count = live0 + (int(said) if said.isdigit() else 0)
    # (On a machine too slow for the timing, the pack meets the writer's lock
    # and says so; the counts must agree all the same.)
    if (packed[0] != 0 and "in use" not in packed[2]) or len(live) != expect_count:
        failures.append(f"writer across a pack: pack {packed!r}, writer said {said!r} {err!r}, "
                        f"{len(live)} live records, expected {expect_count}")
    if run("check", path)[1] != "ok\n":
        failures.append(f"writer across a pack: check {run('check', path)!r}")
    print(f"writer held up across a pack: pack said {packed[1].strip()}, writer said {said or err.decode().strip()}, "
          f"table holds {len(live)}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("all kills left the files whole")
