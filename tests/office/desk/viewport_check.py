#!/usr/bin/python3
"""Whether the active viewport of a DXF file shows every model-space entity, read with ezdxf.

Usage: viewport_check.py FILE
Prints "encloses=1" or "encloses=0", then the view ("view=cx,cy,w,h") and the extents
("extents=x0,y0,x1,y1") as ezdxf works them out, one line each.
"""
import sys

import ezdxf
from ezdxf import bbox


def main(path):
    doc = ezdxf.readfile(path)
    active = doc.viewports.get("*Active")
    vp = active[0] if isinstance(active, list) else active
    cx, cy = vp.dxf.center[0], vp.dxf.center[1]
    h = vp.dxf.height
    w = h * vp.dxf.aspect_ratio
    box = bbox.extents(doc.modelspace())
    tol = 1e-3 * max(w, h)
    inside = (box.has_data and cx - w / 2 - tol <= box.extmin.x and box.extmax.x <= cx + w / 2 + tol
              and cy - h / 2 - tol <= box.extmin.y and box.extmax.y <= cy + h / 2 + tol)
    print(f"encloses={int(inside)}")
    print(f"view={cx:.4f},{cy:.4f},{w:.4f},{h:.4f}")
    if box.has_data:
        print(f"extents={box.extmin.x:.4f},{box.extmin.y:.4f},{box.extmax.x:.4f},{box.extmax.y:.4f}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
