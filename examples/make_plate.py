#!/usr/bin/python3
"""Writes the demo's plate with six holes: a DXF drawing made by ezdxf, another program's file.

Usage: make_plate.py OUT.dxf

A 200 x 120 plate on layer OBJ with its corner at the origin, four bolt holes of diameter 11
near the corners, a bore of diameter 40 in the middle and a pin hole of diameter 8 beside it,
each with a centre cross on layer CEN; DIMSCALE 1.
"""
import sys

import ezdxf


def main(out):
    doc = ezdxf.new("R2010", setup=True)
    doc.header["$DIMSCALE"] = 1.0
    doc.layers.add("OBJ", color=7)
    doc.layers.add("CEN", color=1, linetype="CENTER")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (200, 0), (200, 120), (0, 120)], close=True,
                       dxfattribs={"layer": "OBJ"})
    holes = [((20, 20), 5.5), ((180, 20), 5.5), ((180, 100), 5.5), ((20, 100), 5.5),
             ((100, 60), 20.0), ((140, 60), 4.0)]
    for (x, y), r in holes:
        msp.add_circle((x, y), r, dxfattribs={"layer": "OBJ"})
        e = r + 3
        msp.add_line((x - e, y), (x + e, y), dxfattribs={"layer": "CEN"})
        msp.add_line((x, y - e), (x, y + e), dxfattribs={"layer": "CEN"})
    doc.saveas(out)


if __name__ == "__main__":
    main(sys.argv[1])
