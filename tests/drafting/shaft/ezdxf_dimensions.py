#!/usr/bin/python3
"""Writes a drawing with dimensions made by ezdxf, as another program would save them.

Usage: ezdxf_dimensions.py OUT.dxf

A horizontal linear dimension from (0, 0) to (50, 0) with its line at Y 10.125 and a vertical
one from (100, 0) to (100, 40) with its line at X 90, both with the text above the line
(DIMTAD 1), 2.5 high with a gap of 0.625 and arrows of 2.5.
"""
import sys

import ezdxf

STYLE = {"dimtad": 1, "dimtxt": 2.5, "dimgap": 0.625, "dimasz": 2.5, "dimdec": 2, "dimzin": 8}


def main(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_linear_dim(base=(25, 10.125), p1=(0, 0), p2=(50, 0), override=STYLE).render()
    msp.add_linear_dim(base=(90, 20), p1=(100, 0), p2=(100, 40), angle=90, override=STYLE).render()
    doc.saveas(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1])
