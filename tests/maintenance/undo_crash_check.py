#!/usr/bin/python3
"""Search and Replace ("e" -> "y" in Last Name) killed at random moments, and
run on a full disk (a tmpfs filled to leave 300 KB, 3 MB, 5 MB and 8 MB),
each followed by what the next start does (read the undo store, rebuild an
interrupted index) and the undo. Every time the records must be as before
the change, and no _UNDO*, .sort, .packing or .undo file may be left.

usage: undo_crash_check.py UNDO_DRIVER [--records N] [--kills K]
       [--disk-records N] [--no-full-disk]
Prints one line per run and the tallies; exit 1 on any failure."""
import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

ap = argparse.ArgumentParser()
ap.add_argument("driver")
ap.add_argument("--records", type=int, default=20000)
ap.add_argument("--kills", type=int, default=5)
ap.add_argument("--disk-records", type=int, default=50000)
ap.add_argument("--no-full-disk", action="store_true")
ap.add_argument("--on-disk", help=argparse.SUPPRESS)  # inside a namespace of our own
args = ap.parse_args()
DRIVER = os.path.abspath(args.driver)
failures = []
EXTS = (".DBF", ".FPT", ".CDX")


def run(*a):
    r = subprocess.run([DRIVER, *a], capture_output=True)
    return r.returncode, r.stdout.decode("latin-1").strip()


def records(path):
    with open(path, "rb") as f:
        data = f.read()
    count, header, length = struct.unpack("<IHH", data[4:12])
    return count, data[header:header + count * length]


def leftovers(folders):
    found = []
    for folder in folders:
        for name in os.listdir(folder):
            if name.startswith("_UNDO") or name.endswith((".sort", ".packing", ".packed", ".undo")):
                found.append(name)
    return found


def copy_table(src_base, dst_base):
    for ext in EXTS:
        if os.path.exists(src_base + ext):
            shutil.copyfile(src_base + ext, dst_base + ext)


def undo_and_check(label, base, store, original, extra=""):
    code, out = run("undo", base + ".DBF", store)
    if code != 0:
        # The disk is still full (the index, or its rebuild, needs room):
        # the user frees space and runs the undo again.
        extra_free = os.path.join(os.path.dirname(base), "filler")
        if os.path.exists(extra_free):
            os.remove(extra_free)
        code, out2 = run("undo", base + ".DBF", store)
        out += " | again: " + out2
    same = records(base + ".DBF") == original
    left = sorted(set(leftovers([os.path.dirname(base), os.path.dirname(store)])))
    ok = same and not left and code == 0
    print(f"{label}: {extra}undo: {out.splitlines()[-1] if out else ''} -> "
          f"{'as before' if same else 'DIFFERENT'}{', left ' + ' '.join(left) if left else ''}")
    if not ok:
        failures.append(label)
    return ok


def kills(n, count):
    with tempfile.TemporaryDirectory() as tmp:
        base0 = os.path.join(tmp, "ORIG")
        code, out = run("make", base0 + ".DBF", str(n))
        if code:
            raise SystemExit("make failed: " + out)
        original = records(base0 + ".DBF")
        work = os.path.join(tmp, "work")
        os.mkdir(work)
        base = os.path.join(work, "ADD0001")
        store = os.path.join(tmp, "_UNDO.DBF")
        copy_table(base0, base)
        t0 = time.monotonic()
        run("replace", base + ".DBF", store)
        whole = time.monotonic() - t0
        run("undo", base + ".DBF", store)
        print(f"{n} records: a whole Search and Replace takes {whole:.2f} s")
        rng = random.Random(39)
        good = 0
        for k in range(count):
            copy_table(base0, base)
            at = rng.uniform(0.0, whole)
            p = subprocess.Popen([DRIVER, "replace", base + ".DBF", store], stdout=subprocess.DEVNULL)
            time.sleep(at)
            p.kill()
            p.wait()
            changed = records(base + ".DBF") != original
            good += undo_and_check(f"kill {k + 1} at {at:.2f} s", base, store, original,
                                   "changed, " if changed else "unchanged, ")
        print(f"kills: {good} of {count} gave back the file as before")


def full_disk(n, disk):
    free_sizes = [300 * 1024, 3 << 20, 5 << 20, 8 << 20]
    good = 0
    base0 = os.path.join(disk, "ORIG")
    code, out = run("make", base0 + ".DBF", str(n))
    if code:
        raise SystemExit("make failed: " + out)
    original = records(base0 + ".DBF")
    base = os.path.join(disk, "ADD0001")
    store = os.path.join(disk, "_UNDO.DBF")
    for free in free_sizes:
        copy_table(base0, base)
        st = os.statvfs(disk)
        avail = st.f_bavail * st.f_frsize
        filler = os.path.join(disk, "filler")
        with open(filler, "wb") as f:
            f.write(b"\0" * max(0, avail - free))
        code, out = run("replace", base + ".DBF", store)
        now = records(base + ".DBF")
        length = len(original[1]) // original[0] if original[0] else 1
        changed = sum(1 for r in range(original[0])
                      if now[1][r * length:(r + 1) * length] != original[1][r * length:(r + 1) * length])
        said = " / ".join(out.splitlines())
        good += undo_and_check(f"{free // 1024} KB free", base, store, original,
                               f"{said}; {changed} records changed; ")
        if os.path.exists(filler):
            os.remove(filler)
    print(f"full disk: {good} of {len(free_sizes)} runs restored every changed record or changed none")


if args.on_disk:
    full_disk(args.disk_records, args.on_disk)
    sys.exit(1 if failures else 0)

kills(args.records, args.kills)

if not args.no_full_disk:
    size = "160m"
    with tempfile.TemporaryDirectory() as mnt:
        me = [sys.executable, os.path.abspath(__file__), DRIVER, "--disk-records", str(args.disk_records),
              "--on-disk", mnt]
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", mnt],
                          capture_output=True).returncode == 0:
            try:
                if subprocess.run(me).returncode != 0:
                    failures.append("full disk")
            finally:
                subprocess.run(["umount", mnt])
        elif shutil.which("unshare") and subprocess.run(["unshare", "-rm", "true"],
                                                       capture_output=True).returncode == 0:
            script = f'mount -t tmpfs -o size={size} tmpfs "{mnt}" 2>/dev/null || exit 98; exec "$@"'
            r = subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh", *me])
            if r.returncode == 98:
                print("full disk: skipped (a tmpfs cannot be mounted here)")
            elif r.returncode != 0:
                failures.append("full disk")
        else:
            print("full disk: skipped (a tmpfs cannot be mounted here)")

if failures:
    print("FAILED:", ", ".join(failures))
    sys.exit(1)
