#!/usr/bin/env python3
"""Holds the layering of src/ by reading every #include line.

- xbase includes no Qt header and nothing of the folders above it;
- a subsystem folder (labels, envelopes, reports, letters, tools,
  maintenance, dialer) includes no other subsystem folder;
- only app/ includes a subsystem folder;
- the folders below the subsystems (data, platform, design, print_run)
  include nothing of app/;
- every folder includes only folders below it, in the order xbase,
  platform, data, then design and print_run side by side, then the
  subsystems, then app and the two tool programs (qvdbf, qvlayout). The
  PDF pieces of print/ still take the output rule from data/:
  they are listed below until they move above it.

Prints each broken rule as FILE:LINE and exits 1, else 0.
Usage: include_rules_check.py [SRC_FOLDER]
"""
import pathlib
import re
import sys

SUBSYSTEMS = {"labels", "envelopes", "reports", "letters", "tools", "maintenance", "dialer"}
BELOW_APP = {"xbase", "data", "platform", "print", "design", "print_run"}
RANK = {"xbase": 0, "platform": 1, "data": 2, "print": 3, "design": 4, "print_run": 4, "app": 6, "qvdbf": 6,
        "qvlayout": 6, **{s: 5 for s in SUBSYSTEMS}}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9]+|Qt[A-Za-z]*/.*|q[a-z0-9_]+\.h)$")


def folder_of(path, src):
    return path.relative_to(src).parts[0]


def included_folder(name, own_folder):
    """The src folder a quoted include names: "labels/x.h" -> labels; "x.h" -> own."""
    parts = name.split("/")
    return parts[0] if len(parts) > 1 else own_folder


def problems(src):
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        own = folder_of(path, src)
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, name = m.groups()
            where = f"{path.relative_to(src.parent)}:{number}: {line.strip()}"
            if bracket == "<":
                if own == "xbase" and QT_HEADER.match(name):
                    found.append(f"{where}  (xbase includes no Qt)")
                continue
            target = included_folder(name, own)
            if target == own:
                continue
            if own == "xbase":
                found.append(f"{where}  (xbase includes nothing above it)")
            elif target in SUBSYSTEMS and own in SUBSYSTEMS:
                found.append(f"{where}  (a subsystem includes no other subsystem)")
            elif target in SUBSYSTEMS and own != "app":
                found.append(f"{where}  (only app/ includes a subsystem)")
            elif target == "app" and own in BELOW_APP:
                found.append(f"{where}  ({own}/ is below app/)")
            elif own in RANK and target in RANK and RANK[target] >= RANK[own]:
                found.append(f"{where}  ({own}/ includes only the folders below it, and {target}/ is not)")
    return found


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "src")
    found = problems(src)
    for p in found:
        print(p)
    if not found:
        print(f"the include rules hold in {src}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
