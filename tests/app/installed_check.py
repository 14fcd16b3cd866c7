#!/usr/bin/python3
"""The program as a user installs it, tried away from the build:
- `cmake --install BUILD --prefix STAGE` puts the program, its delivered
  tables, the manual page and the desktop files where they belong;
- from a folder outside the source tree, on a fresh home, the installed
  program prints its version, makes a label layout and prints labels of an
  address file of a few records to PDF, without opening any file of the
  build or source folders (strace says which it opens) and without writing
  into the installed folders;
- desktop-file-validate and appstreamcli validate pass on the entry and the
  AppStream description, and the manual page has a section for every command
  `quillvane --help` lists;
- as root, with cpack, lintian and apt-get at hand: the Debian package has no
  lintian errors (its warnings are printed), installs, runs, and leaves
  nothing behind once purged.

usage: installed_check.py BUILD SOURCE  (exit 77 when cmake is missing)"""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

BUILD, SOURCE = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
DESKTOP_ID = "org.quillvane.Quillvane"
failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(what)
        print("FAIL: %s\n%s" % (what, str(detail)[-3000:]))
    return ok


def run(args, **kwargs):
    kwargs.setdefault("capture_output", True)
    kwargs.setdefault("text", True)
    kwargs.setdefault("timeout", 600)
    return subprocess.run([str(a) for a in args], **kwargs)


def clean_env(home):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "QUILLVANE_DELIVERED",
                        "QUILLVANE_HOME")}
    env["QUILLVANE_HOME"] = str(home)
    return env


def snapshot(folder):
    return {str(p): (p.stat().st_size, p.stat().st_mtime_ns) for p in Path(folder).rglob("*")}


def try_installed(program, scratch, name):
    """Runs the installed program from a folder of its own on a fresh home."""
    work = scratch / (name + "-work")
    home = work / "home"
    work.mkdir()
    env = clean_env(home)
    # strace names every file the program opens, where tracing is allowed.
    strace = shutil.which("strace")
    if strace and run([strace, "-f", "-qq", "-o", "/dev/null", "true"]).returncode != 0:
        print("strace cannot trace here: the files opened are not checked")
        strace = None

    def quillvane(*args):
        trace = work / ("trace-%d.log" % len(list(work.glob("trace-*"))))
        prefix = [strace, "-f", "-qq", "-e", "trace=%file", "-o", trace] if strace else []
        r = run([*prefix, program, *args], cwd=work, env=env)
        if strace:
            opened = re.findall(r'"([^"]*)"', trace.read_text(errors="replace"))
            near = [p for p in opened if p.startswith((str(BUILD) + "/", str(SOURCE) + "/"))]
            check("%s %s: opens nothing of the build or source folders" % (name, args[0]), not near, near[:10])
        return r

    r = quillvane("--version")
    check(name + " --version", r.returncode == 0 and re.fullmatch(r"quillvane \d+(\.\d+)+\n", r.stdout), r)
    version = r.stdout.split()[-1] if r.returncode == 0 else ""
    r = quillvane("labels", "--new", "Installed Labels", "--template", "5160")
    check(name + " labels --new", r.returncode == 0, r.stdout + r.stderr)
    check(name + ": the home got the delivered tables",
          (home / "SYSDATA" / "LBLTPL.DBF").exists() and (home / "SYSDATA" / "CSZ.DBF").exists(),
          list(home.rglob("*")))
    people = work / "people.csv"
    people.write_text("First Name,Last Name,Address 1,City,State,Zip/Postal Code\r\n"
                      "Ann,Baker,12 Elm St,Springfield,IL,62704\r\n"
                      "Bob,Cole,4 Oak Ave,Madison,WI,53703\r\n"
                      "Cy,Dunn,9 Pine Rd,Dover,DE,19901\r\n")
    book = home / "DATA" / "club.DBF"
    made = run([BUILD / "src/qvdbf/qvdbf", "create-address", book])
    check(name + ": an address file", made.returncode == 0, made.stderr)
    r = quillvane("import", "--file", book, "--csv", people, "--header")
    check(name + " import", r.returncode == 0, r.stdout + r.stderr)
    pdf = work / "labels.pdf"
    r = quillvane("labels", "--file", book, "--layout", "Installed Labels", "--pdf", pdf)
    check(name + " labels --pdf", r.returncode == 0 and "3 records" in r.stdout, r.stdout + r.stderr)
    check(name + ": a PDF", pdf.exists() and pdf.read_bytes()[:5] == b"%PDF-", pdf)
    return version


def man_commands_check(page_gz, program, scratch):
    text = gzip.decompress(Path(page_gz).read_bytes()).decode()
    usage = run([program, "--help"], env=clean_env(scratch / "help-home")).stdout
    commands = re.findall(r"^  (\w+) ", usage.split("commands:")[-1].split("options:")[0], re.M)
    check("--help lists the commands", len(commands) >= 7, usage)
    for c in commands:
        check("the manual page has a section for " + c, (".SS %s\n" % c) in text)
    if shutil.which("man"):
        r = run(["man", "-l", page_gz], env=dict(os.environ, MANWIDTH="80", MANPAGER="cat"))
        check("man reads the page", r.returncode == 0 and "COMMANDS" in r.stdout, r.stderr)


def validators(desktop, metainfo):
    for tool, args in (("desktop-file-validate", [desktop]), ("appstreamcli", ["validate", "--no-net", metainfo])):
        if not check(tool + " is installed (scripts/setup installs it)", shutil.which(tool)):
            continue
        r = run([tool, *args])
        check(tool, r.returncode == 0, r.stdout + r.stderr)
        print(tool + ":", (r.stdout + r.stderr).strip() or "no remarks")


def package_check(scratch, version):
    for tool in ("cpack", "lintian", "apt-get", "dpkg"):
        if not shutil.which(tool):
            print("package: skipped, %s is not installed" % tool)
            return
    if os.geteuid() != 0:
        print("package: skipped, installing a package needs root")
        return
    if run(["dpkg-query", "-W", "quillvane"]).returncode == 0:
        print("package: skipped, a quillvane package is installed on this machine already")
        return
    out = scratch / "package"
    r = run(["cpack", "-G", "DEB", "-B", out, "--config", BUILD / "CPackConfig.cmake"], cwd=BUILD)
    debs = list(out.glob("quillvane_*.deb"))
    if not check("cpack -G DEB", r.returncode == 0 and len(debs) == 1, r.stdout + r.stderr):
        return
    deb = debs[0]
    fields = run(["dpkg-deb", "-f", deb, "Version", "Depends", "Suggests"]).stdout
    check("the package's version is the program's", "Version: %s-1\n" % version in fields, fields)
    check("the package depends on its libraries and data", all(
        d in fields for d in ("libqt6widgets6", "hunspell-en-us", "fonts-liberation2")), fields)
    check("the package suggests Writer", "Suggests: libreoffice-writer" in fields, fields)
    r = run(["lintian", "--tag-display-limit", "0", deb])
    errors = [l for l in r.stdout.splitlines() if l.startswith("E:")]
    check("lintian finds no errors", not errors, r.stdout + r.stderr)
    print("lintian:\n" + (r.stdout.strip() or "no remarks"))
    apt = ["apt-get", "-o", "DPkg::Lock::Timeout=300", "-y", "-q", "--no-install-recommends"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    r = run([*apt, "install", deb], env=env)
    if not check("the package installs", r.returncode == 0, r.stdout + r.stderr):
        return
    files = []
    try:
        files = [f for f in run(["dpkg-query", "-L", "quillvane"]).stdout.splitlines() if f.strip()]
        installed_version = try_installed("/usr/bin/quillvane", scratch, "package")
        check("the installed package's version", installed_version == version, installed_version)
        check("the package holds its desktop entry and icon", all(
            f in files for f in ("/usr/share/applications/%s.desktop" % DESKTOP_ID,
                                 "/usr/share/icons/hicolor/scalable/apps/quillvane.svg",
                                 "/usr/share/man/man1/quillvane.1.gz")), files)
    finally:
        r = run([*apt, "purge", "quillvane"], env=env)
    check("the package is removed", r.returncode == 0 and run(["dpkg-query", "-W", "quillvane"]).returncode != 0,
          r.stdout + r.stderr)
    left = [f for f in files if Path(f).exists() and not Path(f).is_dir()]
    left += [f for f in files if Path(f).is_dir() and "quillvane" in f.lower()]
    check("nothing of the package is left", not left, left)


if not shutil.which("cmake"):
    print("skipped: cmake is not installed")
    sys.exit(77)

with tempfile.TemporaryDirectory(prefix="qv-installed-") as scratch_name:
    scratch = Path(scratch_name)
    stage = scratch / "stage"
    r = run(["cmake", "--install", BUILD, "--prefix", stage])
    if check("cmake --install", r.returncode == 0, r.stdout + r.stderr):
        expected = ["bin/quillvane", "share/quillvane/SYSDATA/LBLTPL.DBF", "share/quillvane/SYSDATA/CSZ.DBF",
                    "share/man/man1/quillvane.1.gz", "share/applications/%s.desktop" % DESKTOP_ID,
                    "share/metainfo/%s.metainfo.xml" % DESKTOP_ID, "share/icons/hicolor/scalable/apps/quillvane.svg",
                    "share/icons/hicolor/48x48/apps/quillvane.png", "share/icons/hicolor/256x256/apps/quillvane.png",
                    "share/doc/quillvane/copyright"]
        for f in expected:
            check("installed: " + f, (stage / f).is_file())
        before = snapshot(stage)
        version = try_installed(stage / "bin/quillvane", scratch, "staged")
        check("nothing was written into the installed folders", snapshot(stage) == before)
        metainfo = stage / ("share/metainfo/%s.metainfo.xml" % DESKTOP_ID)
        check("the AppStream release is the program's version",
              ('<release version="%s"' % version) in metainfo.read_text(), version)
        validators(stage / ("share/applications/%s.desktop" % DESKTOP_ID), metainfo)
        man_commands_check(stage / "share/man/man1/quillvane.1.gz", stage / "bin/quillvane", scratch)
        if os.environ.get("QUILLVANE_SKIP_PACKAGE") != "1":
            package_check(scratch, version)

if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
print("all passed")
