#!/usr/bin/python3
"""The real quillvane without a display (DISPLAY, WAYLAND_DISPLAY,
QT_QPA_PLATFORM and XDG_RUNTIME_DIR unset), as a script or a terminal on a
server meets it:
- --help, --version and COMMAND --help print on standard output and exit 0;
- a wrong word prints the usage on standard error and exits 2;
- without a command it says in one line that there is no display, exit 2;
  with a display that cannot be reached, the same in one line;
- a command's output carries no note of Qt's about the runtime folder.

usage: program_help_check.py QUILLVANE"""
import os
import subprocess
import sys
import tempfile

QUILLVANE = os.path.abspath(sys.argv[1])
failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(what)
        print("FAIL: %s\n%s" % (what, detail))


def run(args, **extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR")}
    env.update(extra)
    return subprocess.run([QUILLVANE, *args], env=env, capture_output=True, text=True, timeout=60)


with tempfile.TemporaryDirectory() as scratch:
    home = os.path.join(scratch, "home")
    # (arguments, exit code, a part of standard output, a part of standard error)
    cases = [
        (["--help"], 0, "usage: quillvane [FILE.DBF]", None),
        (["--version"], 0, "quillvane ", None),
        (["labels", "--help"], 0, "usage: quillvane labels --new DESCRIPTION", None),
        (["check", "--file", "x.dbf", "--help"], 0, "usage: quillvane check", None),
        (["import", "--help"], 0, "--vcard FILE", None),
        (["lables"], 2, None, "quillvane: unknown command lables\nusage: quillvane"),
        (["--colour"], 2, None, "quillvane: unknown option --colour\n"),
        (["labels", "--colour", "red"], 2, None, "unknown option --colour"),
        ([], 2, None, "quillvane: no display to open the window on"),
        (["club.DBF"], 2, None, "quillvane: no display to open the window on"),
    ]
    for args, code, out, err in cases:
        r = run(args, QUILLVANE_HOME=home)
        what = "quillvane " + " ".join(args)
        check(what + ": exit %d" % code, r.returncode == code, r.stdout + r.stderr)
        if out is not None:
            check(what + ": standard output", out in r.stdout, r.stdout)
            check(what + ": nothing on standard error", r.stderr == "", r.stderr)
        if err is not None:
            check(what + ": standard error", err in r.stderr, r.stderr)
            check(what + ": nothing on standard output", r.stdout == "", r.stdout)
        if code == 2 and (not args or args == ["club.DBF"]):
            check(what + ": one line", r.stderr.count("\n") == 1, r.stderr)

    # A display that is named but cannot be reached: one line, not Qt's abort.
    r = run([], DISPLAY=":7391", QUILLVANE_HOME=home)
    check("unreachable display: exit 2", r.returncode == 2, r.stderr)
    check("unreachable display: one line", r.stderr == "quillvane: cannot open a window: the display :7391 cannot "
          "be reached\n", r.stderr)

    # The version is the project's, as the build gives it.
    version = run(["--version"]).stdout.strip()
    check("version has a number", version.split(" ")[-1][:1].isdigit(), version)

    # A command without a runtime folder: its own output only.
    r = run(["labels", "--new", "Plain", "--template", "5160"], QUILLVANE_HOME=home)
    check("labels --new: exit 0", r.returncode == 0, r.stdout + r.stderr)
    check("labels --new: no note about XDG_RUNTIME_DIR", "XDG_RUNTIME_DIR" not in r.stdout + r.stderr, r.stderr)

if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
print("all passed")
