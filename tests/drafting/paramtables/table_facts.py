#!/usr/bin/python3
"""Parameter tables as ezdxf reads them, one "key=value" line each.

Usage: table_facts.py inserts FILE    a drawing holding tables
       table_facts.py drawing FILE    a shipped table drawing

inserts: audit_errors=N, then per INSERT of model space
  insert=NAME|X,Y|XSCALE,YSCALE,ZSCALE|ROTATION|LAYER and its attributes in order,
  attrib=NAME|INDEX|TAG|VALUE.
drawing: audit_errors=N, insbase=X,Y, bbox=XMIN,YMIN,XMAX,YMAX, every entity as
  entity=TYPE|LAYER|COLOR|LINETYPE, the captions top to bottom as caption=Y|TEXT|HEIGHT|STYLE, and the
  attribute definitions in file order as attdef=INDEX|TAG|PROMPT|DEFAULT|HEIGHT|STYLE|HALIGN|VALIGN,
  cell=INDEX|X,Y (the alignment point).
Exits 1 when the file cannot be read.
"""
import sys

import ezdxf
from ezdxf import bbox


def num(v):
    return f"{round(float(v), 6):g}"


def point(p):
    return f"{num(p[0])},{num(p[1])}"


def inserts(doc):
    out = []
    for e in doc.modelspace().query("INSERT"):
        name = e.dxf.name
        out.append(f"insert={name}|{point(e.dxf.insert)}|{num(e.dxf.xscale)},{num(e.dxf.yscale)},"
                   f"{num(e.dxf.zscale)}|{num(e.dxf.rotation)}|{e.dxf.layer}")
        for i, a in enumerate(e.attribs):
            out.append(f"attrib={name}|{i}|{a.dxf.tag}|{a.dxf.text}")
    return out


def drawing(doc):
    msp = doc.modelspace()
    out = [f"insbase={point(doc.header.get('$INSBASE', (0, 0, 0)))}"]
    box = bbox.extents(msp, fast=True)
    out.append(f"bbox={point(box.extmin)},{point(box.extmax)}")
    captions = []
    attdefs = 0
    for e in msp:
        out.append(f"entity={e.dxftype()}|{e.dxf.layer}|{e.dxf.get('color', 256)}|{e.dxf.get('linetype', 'BYLAYER')}")
        if e.dxftype() == "TEXT":
            captions.append((-e.dxf.align_point[1], f"{e.dxf.text}|{num(e.dxf.height)}|{e.dxf.style}"))
        elif e.dxftype() == "ATTDEF":
            out.append(f"attdef={attdefs}|{e.dxf.tag}|{e.dxf.prompt}|{e.dxf.text}|{num(e.dxf.height)}|"
                       f"{e.dxf.style}|{e.dxf.halign}|{e.dxf.valign}")
            out.append(f"cell={attdefs}|{point(e.dxf.align_point)}")
            attdefs += 1
    out += [f"caption={num(-y)}|{t}" for y, t in sorted(captions, key=lambda c: c[0])]
    return out


def main(mode, path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # any failure to load is a failed check
        print(f"load_error={exc}")
        return 1
    lines = [f"audit_errors={len(doc.audit().errors)}"]
    lines += inserts(doc) if mode == "inserts" else drawing(doc)
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("inserts", "drawing"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
