#!/usr/bin/python3
"""Prints the tolerance settings of every DIMENSION of a DXF file as ezdxf reads them.

Usage: dim_overrides.py FILE
One line per dimension: HANDLE|dimtol=..|dimtp=..|dimtm=..|dimtdec=..|dimtzin=..|dimtfac=..|dimtolj=..
(values from the ACAD DSTYLE overrides, else the dimension style), then audit_errors=N.
"""
import sys

import ezdxf

KEYS = ("dimtol", "dimtp", "dimtm", "dimtdec", "dimtzin", "dimtfac", "dimtolj")


def main(path):
    doc = ezdxf.readfile(path)
    for dim in doc.modelspace().query("DIMENSION"):
        ov = dim.override()
        values = "|".join("%s=%s" % (k, ov.get(k)) for k in KEYS)
        print("%s|%s" % (dim.dxf.handle, values))
    print("audit_errors=%d" % len(doc.audit().errors))


if __name__ == "__main__":
    main(sys.argv[1])
