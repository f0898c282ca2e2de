#!/usr/bin/python3
"""Writes a design drawing with hole marks as another program stores them (ezdxf), to check
that the commands read foreign files.

Usage: foreign_marks.py OUT.dxf

Code marker "ZnHCode101"; marks numbered 1, 2, 2, 2, 3 on circles, their attribute tags in
upper case as AutoCAD keeps them, quantities 1, then 1, 2 and 1.5 for the three 2s, none for 3;
a leftover mark definition "ZnHole101007" nothing references; and the hole list
"ZnBomHole101" at (300, 20) with the allowed height 50 (its rules drawn by that program).
"""
import sys

import ezdxf

TAGS = ["NO", "CODE", "NAME", "NUM", "MEMO", "DIA"]


def mark_block(doc, name, centre, values):
    blk = doc.blocks.new(name=name, base_point=(0, 0))
    for i, (tag, value) in enumerate(zip(TAGS, values)):
        where = (2, 2) if i == 0 else centre
        blk.add_attdef(tag, where, dxfattribs={"height": 7, "flags": 4 if i == 0 else 1, "prompt": tag})
    return blk


def main(out):
    doc = ezdxf.new("R2010")
    doc.header["$DIMSCALE"] = 1.0
    for layer in ("BOM", "OTH"):
        doc.layers.add(layer, color=3)
    doc.blocks.new(name="ZnHCode101")
    msp = doc.modelspace()
    marks = [("1", "GB97", "垫圈", "1"), ("2", "GB5782", "螺栓", "1"), ("2", "GB5782", "螺栓", "2"),
             ("2", "GB5782", "螺栓", "1.5"), ("3", "Q604-105", "销", " ")]
    for n, (no, code, name, qty) in enumerate(marks, start=1):
        centre = (20.0 * n, 0)
        msp.add_circle(centre, 5)
        values = [no, code, name, qty, " ", "10"]
        blk_name = "ZnHole101%03d" % n
        mark_block(doc, blk_name, centre, values)
        ref = msp.add_blockref(blk_name, centre, dxfattribs={"layer": "BOM"})
        for i, (tag, value) in enumerate(zip(TAGS, values)):
            where = (centre[0] + 2, centre[1] + 2) if i == 0 else (2 * centre[0], 2 * centre[1])
            a = ref.add_attrib(tag, value, where, dxfattribs={"height": 7})
            if i:
                a.dxf.flags = 1
    mark_block(doc, "ZnHole101007", (0, 0), ["old"] * 6)
    lst = doc.blocks.new(name="ZnBomHole101", base_point=(300, 20))
    lst.add_attdef("HEIGHT", (300, 20), dxfattribs={"height": 3.5, "flags": 1})
    lst.add_line((300, 28), (480, 28))
    ref = msp.add_blockref("ZnBomHole101", (300, 20), dxfattribs={"layer": "BOM"})
    ref.add_attrib("HEIGHT", "50", (300, 20), dxfattribs={"height": 3.5, "flags": 1})
    doc.saveas(out)


if __name__ == "__main__":
    main(sys.argv[1])
