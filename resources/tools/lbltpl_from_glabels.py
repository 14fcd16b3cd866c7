#!/usr/bin/python3
"""Writes resources/lbltpl.csv, the label-stock templates delivered with the
program, from the template catalogue of Debian's glabels-data package (label
dimensions are facts; the catalogue lists them in inches, millimetres or
points).

usage: lbltpl_from_glabels.py TEMPLATE_FOLDER > ../lbltpl.csv
       (TEMPLATE_FOLDER: /usr/share/libglabels-3.0/templates of glabels-data)

Every template of every maker becomes a row, each equivalent part number a
row of its own, sheets on any paper and rolls alike:
- US Letter, A4 and A5 keep their paper codes; any other sheet or roll is a
  user-defined paper of its own size ("USERP", or "USERL" when it is wider
  than it is high).
- A sheet whose labels stand in two blocks of the same grid (a gutter down
  the middle or across) is one grid with the middle gap; a sheet of
  staggered blocks (CD labels beside their case inserts, alternating rows)
  keeps the block with the most labels, the one a mailing uses.
- Grids of more than 10 across or 30 down are left out (the program prints
  up to 10 x 30 positions a sheet), and so are the few entries whose labels
  reach beyond their own sheet or overlap their neighbours. All are listed
  on standard error.
Avery laser products are "LJ", Avery inkjet products (8xxx) "IJ"; Dymo
LabelWriter rolls are label printer ("LP") stock listed under COSTAR, who
made the LabelWriter first; other makers' rolls are "LP" and their sheets
"LJ".
"""
import csv
import glob
import os
import re
import sys
import unicodedata
import xml.etree.ElementTree as ET

UNITS = {"in": 1.0, "mm": 1 / 25.4, "cm": 1 / 2.54, "pt": 1 / 72.0, "pc": 1 / 6.0}
CODES = {"US-Letter": "LTR", "A4": "A4", "A5": "A5"}

# Avery publishes the 5160 family as 0.1875 in side margins and 2.75 in
# between columns; the catalogue rounds these to 0.156 and 2.781 (the same
# labels, 1 x 2.625 in, 3 x 10, 0.5 in top). Avery's own figures win.
AVERY_5160_GEOMETRY = {"x0": 0.1875, "dx": 2.75}

# The MANUFAC field holds 10 characters; longer names get a short form.
SHORT_MAKER = {"Online Labels": "ONLINE", "Cable Label Co": "CABLELABEL", "Great Gizmos": "GIZMOS",
               "Imation-SoniX": "IMATION", "Micro Application": "MICROAPP", "SheetLabels": "SHEETLABEL"}

# Avery stocks with preprinted art; the program carries a picture of each.
ART = {"12295", "12297", "2180", "4160", "4161", "4168", "4169", "4266", "5097", "5196", "5198", "5305", "5385",
       "5386", "5391", "5766", "5776", "5824", "5895", "5896", "8166", "WSD5", "WSD8", "WSI13", "WSI15"}


def inches(text):
    m = re.fullmatch(r"\s*([0-9.]+(?:e[-+]?[0-9]+)?)\s*([a-z]*)\s*", text or "0")
    if not m:  # a few entries carry a unit without a number: nothing
        return 0.0
    value, unit = float(m.group(1)), m.group(2) or "pt"
    return value * UNITS[unit]


def paper_sizes(folder):
    sizes = {}
    for p in ET.parse(os.path.join(folder, "paper-sizes.xml")).getroot():
        if p.get("width") and p.get("height"):
            sizes[p.get("id")] = (inches(p.get("width")), inches(p.get("height")))
    return sizes


def product_type(description, categories):
    d = description.lower()
    if "diskette" in d or "floppy" in d:
        return "DISKETTE LABELS"
    if "filing" in categories or "file folder" in d or "filing" in d:
        return "FILE FOLDER LABELS"
    if any(w in d for w in ("index", "divider", "tab ")):
        return "INDEX PRODUCTS"
    if categories & {"business-card", "card", "foldable", "name-badge"} or any(
            w in d for w in ("business card", "post card", "postcard", "tent card", "greeting", " card")):
        return "CARD PRODUCTS"
    if "mail" in categories or any(w in d for w in ("address", "shipping", "mailing", "return")):
        return "ADDRESS/SHIPPING LABELS"
    return "MISCELLANEOUS"


def layout_of(lay, w, h):
    return dict(nx=int(lay.get("nx")), ny=int(lay.get("ny")), x0=inches(lay.get("x0")), y0=inches(lay.get("y0")),
                dx=inches(lay.get("dx", "0")) or w, dy=inches(lay.get("dy", "0")) or h, gx=0.0, gy=0.0)


def one_grid(layouts, w, h):
    """The sheet's label positions as one grid with middle gaps, or the
    largest block when the blocks do not form one."""
    grids = [layout_of(lay, w, h) for lay in layouts]
    if len(grids) == 2:
        a, b = sorted(grids, key=lambda g: (g["y0"], g["x0"]))
        near = lambda p, q: abs(p - q) < 0.002
        same = a["nx"] == b["nx"] and a["ny"] == b["ny"] and near(a["dx"], b["dx"]) and near(a["dy"], b["dy"])
        if same and near(a["y0"], b["y0"]):
            left, right = sorted((a, b), key=lambda g: g["x0"])
            gap = right["x0"] - (left["x0"] + left["nx"] * left["dx"])
            if gap >= -0.002:
                return dict(left, nx=2 * left["nx"], dx=left["dx"] if left["nx"] > 1 else right["x0"] - left["x0"],
                            gx=max(gap, 0.0) if left["nx"] > 1 else 0.0)
        if same and near(a["x0"], b["x0"]):
            gap = b["y0"] - (a["y0"] + a["ny"] * a["dy"])
            if gap >= -0.002:
                return dict(a, ny=2 * a["ny"], dy=a["dy"] if a["ny"] > 1 else b["y0"] - a["y0"],
                            gy=max(gap, 0.0) if a["ny"] > 1 else 0.0)
    return max(grids, key=lambda g: g["nx"] * g["ny"])


def maker_of(brand):
    if brand == "Dymo":
        return "COSTAR", "LabelWriter"
    if brand == "Avery":
        return "AVERY", "Avery"
    return SHORT_MAKER.get(brand, brand.upper().replace(" ", "")[:10]), brand


def templates(folder):
    sizes = paper_sizes(folder)
    rows, skipped = [], []
    for path in sorted(glob.glob(os.path.join(folder, "*-templates.xml"))):
        by_part = {}
        for t in ET.parse(path).getroot().iter("Template"):
            brand, part = t.get("brand"), t.get("part")
            if t.get("equiv"):
                base = by_part.get((brand, t.get("equiv")))
                if base:
                    rows.append(dict(base, part=part, description=t.get("_description") or base["description"]))
                continue
            size = t.get("size")
            if size in CODES and size in sizes:
                paper = (CODES[size],) + sizes[size]
            elif size == "Other" and t.get("width") and t.get("height"):
                pw, ph = inches(t.get("width")), inches(t.get("height"))
                paper = ("USERL" if pw > ph else "USERP", pw, ph)
            elif size in sizes:
                pw, ph = sizes[size]
                paper = ("USERP", pw, ph)
            else:
                skipped.append(f"{brand} {part}: paper {size}")
                continue
            shapes = [c for c in t if c.tag.startswith("Label-")]
            if not shapes:
                continue
            shape = shapes[0]
            if shape.tag == "Label-rectangle":
                w, h = inches(shape.get("width")), inches(shape.get("height"))
                kind = "RR" if inches(shape.get("round", "0")) > 0 else "SR"
            elif shape.tag in ("Label-round", "Label-cd"):
                w = h = 2 * inches(shape.get("radius"))
                kind = "EL"
            elif shape.tag == "Label-ellipse":
                w, h = inches(shape.get("width")), inches(shape.get("height"))
                kind = "EL"
            else:
                skipped.append(f"{brand} {part}: shape {shape.tag}")
                continue
            grid = one_grid(shape.findall("Layout"), w, h)
            if not (1 <= grid["nx"] <= 10 and 1 <= grid["ny"] <= 30):
                skipped.append(f"{brand} {part}: {grid['nx']} x {grid['ny']} labels")
                continue
            # Pitches a hair below the label size are the catalogue's rounding.
            for pitch, extent, count in (("dx", w, "nx"), ("dy", h, "ny")):
                if grid[count] > 1 and extent - 0.02 <= grid[pitch] < extent:
                    grid[pitch] = extent
            # Labels that overlap their neighbours cannot be printed one to a position: an error of
            # the source (a label higher than the distance between rows, say).
            if any(grid[count] > 1 and grid[pitch] < extent - 0.01
                   for pitch, extent, count in (("dx", w, "nx"), ("dy", h, "ny"))):
                skipped.append(f"{brand} {part}: labels of {w:.3f} x {h:.3f} in overlap at pitches "
                               f"{grid['dx']:.3f} x {grid['dy']:.3f} in")
                continue
            right = grid["x0"] + (grid["nx"] - 1) * grid["dx"] + grid["gx"] + w
            bottom = grid["y0"] + (grid["ny"] - 1) * grid["dy"] + grid["gy"] + h
            # A grid a hair wider than its sheet (labels cut to the edge, sizes rounded) is
            # narrowed evenly to end at the edge.
            if paper[1] < right <= paper[1] + 0.05 and grid["dx"] == w:
                w = grid["dx"] = w - (right - paper[1]) / grid["nx"]
                right = paper[1]
            if paper[2] < bottom <= paper[2] + 0.05 and grid["dy"] == h:
                h = grid["dy"] = h - (bottom - paper[2]) / grid["ny"]
                bottom = paper[2]
            if right > paper[1] + 0.05 or bottom > paper[2] + 0.05:
                skipped.append(f"{brand} {part}: labels reach {right:.2f} x {bottom:.2f} in "
                               f"on a {paper[1]:.2f} x {paper[2]:.2f} in sheet")
                continue
            categories = {m.get("category") for m in t.findall("Meta") if m.get("category")}
            row = dict(grid, brand=brand, part=part, roll=size == "Other", description=t.get("_description") or t.get("description") or "",
                       width=w, height=h, paper=paper, shape=kind, categories=categories)
            if (round(w, 3), round(h, 3), grid["nx"], grid["ny"], round(grid["x0"], 3), round(grid["dx"], 3)) == (
                    2.625, 1.0, 3, 10, 0.156, 2.781):
                row.update(AVERY_5160_GEOMETRY)
            by_part[(brand, part)] = row
            rows.append(row)
    return rows, skipped


def printer_of(r):
    if r["brand"] == "Avery":
        return "IJ" if r["part"].startswith("8") else "LJ"
    if r["brand"] == "Dymo" or r["roll"]:
        return "LP"
    return "LJ"


def ascii(text):
    """The tables hold Windows-1252 text; the catalogue's few other letters become their plain forms."""
    text = text.replace("\u00ae", "(R)").replace("\u2122", "(TM)")
    return unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode("ascii")


def csv_row(r):
    code, sw, sh = r["paper"]
    maker, name = maker_of(r["brand"])
    short = ascii(r["description"]).replace(" Labels", "").replace(" labels", "")
    return {
        "DESCRIPT": ascii(f"{name} {r['part']}  {short}")[:50].rstrip(),
        "PRINTER": printer_of(r),
        "LBLHEIGHT": f"{r['height']:.3f}", "LBLWIDTH": f"{r['width']:.3f}",
        "NBRACROSS": r["nx"], "NBRDOWN": r["ny"],
        "TOPMARG": f"{r['y0']:.3f}", "LEFTMARG": f"{r['x0']:.3f}",
        "HORIZPITCH": f"{r['dx']:.3f}", "VERTPITCH": f"{r['dy']:.3f}",
        "SHEETWIDTH": f"{sw:.3f}", "SHEETDEPTH": f"{sh:.3f}",
        "PAPERSIZE": code, "LBLSHAPE": r["shape"], "MANUFAC": maker,
        "PRODTYPE": product_type(r["description"], r["categories"]),
        "MIDEXTRAX": f"{r['gx']:.3f}", "MIDEXTRAY": f"{r['gy']:.3f}",
        "ART": f"AV{r['part']}.BMP" if r["brand"] == "Avery" and r["part"] in ART else "",
    }


def main():
    rows, skipped = templates(sys.argv[1])
    seen, unique = set(), []
    for r in map(csv_row, rows):
        if r["DESCRIPT"].upper() not in seen:
            seen.add(r["DESCRIPT"].upper())
            unique.append(r)
    for s in skipped:
        print("left out:", s, file=sys.stderr)
    print(f"{len(unique)} rows from {len(rows)} templates", file=sys.stderr)
    writer = csv.DictWriter(sys.stdout, fieldnames=list(unique[0].keys()), lineterminator="\n")
    writer.writeheader()
    writer.writerows(sorted(unique, key=lambda r: r["DESCRIPT"].upper()))


main()
