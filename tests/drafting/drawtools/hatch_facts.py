#!/usr/bin/python3
"""Prints every HATCH of a DXF file's model space as ezdxf reads it.

Usage: hatch_facts.py FILE
One line per hatch: HANDLE|pattern=NAME|solid=0/1|associative=0/1|layer=..|loops=N|sources=N|
vertices=x,y;x,y;... (the first loop's polyline path, rounded to 1e-6), then audit_errors=N.
"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.readfile(path)
    for hatch in doc.modelspace().query("HATCH"):
        paths = list(hatch.paths)
        vertices = ""
        sources = sum(len(p.source_boundary_objects) for p in paths)
        if paths and hasattr(paths[0], "vertices"):
            vertices = ";".join("%s,%s" % (round(v[0], 6) + 0.0, round(v[1], 6) + 0.0) for v in paths[0].vertices)
        print("%s|pattern=%s|solid=%d|associative=%d|layer=%s|loops=%d|sources=%d|vertices=%s" % (
            hatch.dxf.handle, hatch.dxf.pattern_name, hatch.dxf.solid_fill, hatch.dxf.associative,
            hatch.dxf.layer, len(paths), sources, vertices))
    print("audit_errors=%d" % len(doc.audit().errors))


if __name__ == "__main__":
    main(sys.argv[1])
