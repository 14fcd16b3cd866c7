#!/usr/bin/python3
"""A file another user hands over in a shared folder is read as itself and
nothing else: a link that user placed beside it (its memo file, its index)
or in its stead (a card file to import) is never followed, by any command
that reads it. Each refuses with exit 2, naming the link, and nothing of the
file it leads to reaches an output.

Needs root (to place the links as another user); skipped otherwise.

usage: read_links_check.py QUILLVANE QVDBF"""
import os
import shutil
import subprocess
import sys
import tempfile

QUILLVANE, QVDBF = sys.argv[1], sys.argv[2]
if os.geteuid() != 0:
    print("skipped: placing another user's links needs root")
    sys.exit(77)

SECRET = "SecretLineOfTheUser"
failures = []


def run(*args, env):
    return subprocess.run(list(args), capture_output=True, encoding="utf-8", errors="replace", env=env, timeout=120)


with tempfile.TemporaryDirectory() as tmp:
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    env = dict(os.environ, QUILLVANE_HOME=home, QT_QPA_PLATFORM="offscreen")
    private = os.path.join(tmp, "private.txt")
    with open(private, "w") as f:
        f.write(("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%s;Ann;;;\r\nEND:VCARD\r\n" % SECRET) * 3)
    shared = os.path.join(tmp, "shared")
    os.makedirs(shared)
    os.chmod(shared, 0o1777)
    # The table handed over, as a dBASE III table that reads its memo from a .dbt.
    given = os.path.join(shared, "list.dbf")
    assert run(QVDBF, "create-address", given, env=env).returncode == 0
    rows = os.path.join(tmp, "rows.csv")
    with open(rows, "w") as f:
        f.write("Last Name,First Name,City\r\nBaker,Tom,Salem\r\n")
    out = run(QUILLVANE, "import", "--file", given, "--csv", rows, "--header", env=env)
    assert out.returncode == 0, out.stderr
    with open(given, "r+b") as f:
        f.write(b"\x83")
    for name, target in (("list.dbt", private), ("cards.vcf", private)):
        os.symlink(target, os.path.join(shared, name))
        os.lchown(os.path.join(shared, name), 65534, 65534)
    book = os.path.join(home, "mine.dbf")
    assert run(QVDBF, "create-address", book, env=env).returncode == 0
    assert run(QUILLVANE, "labels", "--new", "L", env=env).returncode == 0
    outputs = os.path.join(tmp, "out")
    os.makedirs(outputs)
    commands = {
        "report --builtin --memo": ["report", "--file", given, "--builtin", "1", "--memo", "--pdf", "OUT.pdf"],
        "labels": ["labels", "--file", given, "--layout", "L", "--pdf", "OUT.pdf"],
        "check --duplicates": ["check", "--file", given, "--duplicates", "name", "--csv", "OUT.csv"],
        "export --csv": ["export", "--file", given, "--csv", "OUT.csv"],
        "import --dbf": ["import", "--file", book, "--dbf", given],
        "import --vcard": ["import", "--file", book, "--vcard", os.path.join(shared, "cards.vcf")],
    }
    for what, args in commands.items():
        target = os.path.join(outputs, what.replace(" ", "_").replace("-", ""))
        out = run(QUILLVANE, *[a.replace("OUT", target) for a in args], env=env)
        if out.returncode != 2 or "nothing is read" not in out.stderr:
            failures.append("%s: exit %d: %s" % (what, out.returncode, out.stderr.strip()))
        for produced in os.listdir(outputs):
            with open(os.path.join(outputs, produced), "rb") as f:
                if SECRET.encode() in f.read():
                    failures.append("%s: the linked file's text is in %s" % (what, produced))
            os.remove(os.path.join(outputs, produced))
    # The user's own list took nothing in (an empty list exports nothing at all).
    out = run(QUILLVANE, "export", "--file", book, "--csv", os.path.join(outputs, "mine.csv"), env=env)
    if os.path.exists(os.path.join(outputs, "mine.csv")):
        failures.append("the imports brought records into the user's own list")
    # A DBF export, run by a user who is not root, over a table another user
    # keeps in a shared folder with the sticky bit: it cannot take that
    # table's place, and nothing of the user's (the new memo file with their
    # notes) is left beside it.
    user = 4242
    own = os.path.join(tmp, "user")
    os.makedirs(os.path.join(own, "home"))
    os.chmod(tmp, 0o755)
    for folder in (own, os.path.join(own, "home")):
        os.chown(folder, user, user)
    theirs = os.path.join(shared, "theirs.dbf")
    assert run(QVDBF, "create-address", theirs, env=env).returncode == 0
    for name in os.listdir(shared):
        if name.lower() == "theirs.fpt":
            os.remove(os.path.join(shared, name))  # a table of theirs with no memo file: ours would be new
        elif name.lower().startswith("theirs."):
            os.chown(os.path.join(shared, name), 65534, 65534)
    before = sorted(os.listdir(shared))

    def as_user():
        os.setgroups([])
        os.setgid(user)
        os.setuid(user)

    user_env = dict(env, QUILLVANE_HOME=os.path.join(own, "home"), HOME=own)
    mine = os.path.join(own, "notes.dbf")
    notes = os.path.join(own, "notes.csv")
    with open(notes, "w") as f:
        f.write("Last Name,City\r\nBaker,%s\r\n" % SECRET)
    os.chown(notes, user, user)
    for args in ([QVDBF, "create-address", mine], [QUILLVANE, "import", "--file", mine, "--csv", notes, "--header"]):
        made = subprocess.run(args, env=user_env, capture_output=True, text=True, preexec_fn=as_user, timeout=120)
        assert made.returncode == 0, made.stderr
    out = subprocess.run([QUILLVANE, "export", "--file", mine, "--dbf", theirs], env=user_env, capture_output=True,
                         text=True, preexec_fn=as_user, timeout=120)
    if out.returncode != 2:
        failures.append("export --dbf over another user's table: exit %d: %s" % (out.returncode, out.stderr.strip()))
    if sorted(os.listdir(shared)) != before:
        failures.append("export --dbf over another user's table left %s" % sorted(set(os.listdir(shared)) - set(before)))
    shutil.rmtree(shared)

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
