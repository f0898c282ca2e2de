#!/usr/bin/python3
"""Prints every polyline of a drawing's model space as ezdxf reads it, one line each:

    polyline=LAYER|x,y,bulge;x,y,bulge;...

with the numbers rounded to 6 decimals. Usage: ezdxf_polylines.py FILE.dxf
"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.readfile(path)
    for e in doc.modelspace().query("POLYLINE LWPOLYLINE"):
        if e.dxftype() == "POLYLINE":
            points = [(v.dxf.location.x, v.dxf.location.y, v.dxf.get("bulge", 0)) for v in e.vertices]
        else:
            points = [(x, y, b) for x, y, _s, _e, b in e.get_points()]
        print("polyline=%s|%s" % (e.dxf.layer, ";".join("%.6f,%.6f,%.6f" % p for p in points)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1])
