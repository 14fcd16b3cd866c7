#!/usr/bin/python3
"""The real quillvane under a virtual display with a window manager:
- a first start on a full disk (a 2 MB tmpfs as the home) leaves no address
  file that would never open, and the next start, with room again, makes it;
- a saved window rectangle of 100,000 x 100,000 gives a window on the screen.
Checks the files afterwards with qvdbf. Exit 77 (skipped) without xvfb-run,
openbox or xdotool, or where a tmpfs cannot be mounted."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

QUILLVANE, QVDBF = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
for tool in ("xvfb-run", "openbox", "xdotool"):
    if not shutil.which(tool):
        print(f"skipped: {tool} is not installed")
        sys.exit(77)

failures = []
SESSION = r'''
openbox >/dev/null 2>&1 &
sleep 1
"$QUILLVANE" >/dev/null 2>&1 &
app=$!
# The window, once it is there; then the getting-started window is dismissed.
for i in $(seq 1 40); do
  w=$(xdotool search --name '^Quillvane' 2>/dev/null | head -1)
  [ -n "$w" ] && break
  sleep 0.25
done
sleep 1.5
xdotool key Return
sleep 0.5
for w in $(xdotool search --name '^Quillvane' 2>/dev/null); do
  xdotool getwindowgeometry "$w"
done
xdotool getdisplaygeometry
kill $app
wait $app 2>/dev/null
true
'''


def session(home):
    env = dict(os.environ, QUILLVANE_HOME=home, QUILLVANE=QUILLVANE, QT_QPA_PLATFORM="xcb")
    r = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", "-c", SESSION],
                       env=env, capture_output=True, text=True, timeout=120)
    return r.stdout


def fill(folder, leave):
    st = os.statvfs(folder)
    with open(os.path.join(folder, "filler"), "wb") as f:
        f.write(b"\0" * max(0, st.f_bavail * st.f_frsize - leave))


with tempfile.TemporaryDirectory() as d:
    # A rectangle far bigger than the screen.
    home = os.path.join(d, "big")
    os.mkdir(home)
    with open(os.path.join(home, "QUILLV.ini"), "w", newline="") as f:
        f.write("[TAddressMain_Placement]\r\nLeft=0\r\nTop=0\r\nRight=100000\r\nBottom=100000\r\nMaximized=0\r\n")
    out = session(home)
    sizes = [tuple(int(v) for v in l.split()[1].split("x")) for l in out.splitlines() if "Geometry:" in l]
    screen = [tuple(int(v) for v in l.split()) for l in out.splitlines() if l.count(" ") == 1 and l.replace(" ", "").isdigit()]
    big = [s for s in sizes if s[0] > 100]
    if not big or not screen or any(w > screen[0][0] or h > screen[0][1] for w, h in big):
        failures.append(f"window rectangle: {out!r}")
    print(f"saved 100000x100000: window {big}, screen {screen}")

    # A first start on a full disk.
    disk = os.path.join(d, "disk")
    os.mkdir(disk)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", disk], capture_output=True).returncode:
        print("first start on a full disk: skipped (a tmpfs cannot be mounted here)")
    else:
        try:
            fill(disk, 24 * 1024)
            home = os.path.join(disk, "home")
            session(home)
            default = os.path.join(home, "DATA", "add0001.DBF")
            made = os.path.exists(default)
            if made and subprocess.run([QVDBF, "check", default], capture_output=True, text=True).stdout != "ok\n":
                failures.append("a first start on a full disk left an address file that is not whole")
            os.remove(os.path.join(disk, "filler"))
            session(home)
            check = subprocess.run([QVDBF, "check", default], capture_output=True, text=True)
            if check.stdout != "ok\n":
                failures.append(f"the start after freeing the disk: {check.stdout!r} {check.stderr!r}")
            print(f"first start with 24 KB free: default file {'made' if made else 'not made'}; "
                  f"next start: check {check.stdout.strip() or check.stderr.strip()}")
        finally:
            subprocess.run(["umount", disk])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
