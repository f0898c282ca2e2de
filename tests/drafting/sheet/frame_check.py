#!/usr/bin/python3
"""Independent check of the generated frame drawings with ezdxf.

Usage: frame_check.py SHIPPED_DIR

For the 20 sheet sizes of both folders (KvCAD/图框/分区 and 无分区): the ezdxf audit is clean;
the trimmed sheet and the frame line have the GB/T 14689 sizes and margins; the title block
corner (X, Y) and the code-box base T follow from them (width = X + 180 + c, height = T + 12 + c);
every title-block attribute position and the company point is the centre of a cell of its own,
the cells found from the drawing's lines; everything stands on layer 0 with colour ByBlock; the
zoned frames carry an even number of zones per side, 25 to 75 long, digits from the left and
letters from the top. Prints one line per failure and exits 1 when there is any.
"""
import os
import sys

import ezdxf

# size, file stem, width, height, c
SHEETS = [
    ("A0", "A0", 1189, 841, 10), ("A1", "A1", 841, 594, 10), ("A1x2.5", "A1x2W", 1486, 841, 10),
    ("A1x3", "A1x3", 1783, 841, 10), ("A1x4", "A1x4", 2378, 841, 10), ("A2", "A2", 594, 420, 10),
    ("A2x2.5", "A2x2W", 1051, 594, 10), ("A2x3", "A2x3", 1261, 594, 10),
    ("A2x4", "A2x4", 1682, 594, 10), ("A2x5", "A2x5", 2102, 594, 10), ("A3", "A3", 420, 297, 5),
    ("A3x3", "A3x3", 891, 420, 10), ("A3x4", "A3x4", 1189, 420, 10),
    ("A3x5", "A3x5", 1486, 420, 10), ("A3x6", "A3x6", 1783, 420, 10), ("A4", "A4", 210, 297, 5),
    ("A4x3", "A4x3", 630, 297, 5), ("A4x4", "A4x4", 841, 297, 5), ("A4x5", "A4x5", 1051, 297, 5),
    ("A4x6", "A4x6", 1261, 297, 5),
]

# The title block's attribute positions, relative to (X, Y), and the company point.
TITLE_POINTS = {
    "设计": (22.5, 17.5), "校对": (22.5, 12.5), "主管": (22.5, 7.5), "审定": (22.5, 2.5),
    "日期": (52.5, 2.5), "工艺": (52.5, 12.5), "标准": (52.5, 17.5), "页数": (75, 3),
    "页码": (105, 3), "材料": (90, 32.5), "重量": (97.5, 10), "比例": (112.5, 10),
    "名称": (150, 22.5), "代号": (150, 7.5), "图样1": (63.75, 10), "图样2": (71.25, 10),
    "图样3": (78.75, 10), "图样4": (86.25, 10), "单位名称": (150, 37.5),
}
EPS = 1e-6


def close(a, b):
    return abs(a - b) < EPS


class Lines:
    def __init__(self, msp):
        self.h, self.v = [], []
        for e in msp.query("LINE"):
            (x1, y1, _), (x2, y2, _) = e.dxf.start, e.dxf.end
            if close(y1, y2):
                self.h.append((y1, min(x1, x2), max(x1, x2)))
            elif close(x1, x2):
                self.v.append((x1, min(y1, y2), max(y1, y2)))

    def cell(self, x, y):
        """The nearest lines around (x, y): left, right, bottom, top (None where there is none)."""
        def nearest(lines, at, across, below):
            hits = [p for p, lo, hi in lines if lo - EPS <= across <= hi + EPS and (p < at if below else p > at)]
            if not hits:
                return None
            return max(hits) if below else min(hits)
        return (nearest(self.v, x, y, True), nearest(self.v, x, y, False),
                nearest(self.h, y, x, True), nearest(self.h, y, x, False))

    def has_h(self, y, x1, x2):
        return any(close(p, y) and lo <= x1 + EPS and hi >= x2 - EPS for p, lo, hi in self.h)

    def has_v(self, x, y1, y2):
        return any(close(p, x) and lo <= y1 + EPS and hi >= y2 - EPS for p, lo, hi in self.v)


def check(path, W, H, c, zoned, fail):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.errors:
        fail("audit: %s" % "; ".join(str(e.message) for e in auditor.errors))
    msp = doc.modelspace()
    for e in msp:
        if e.dxf.layer != "0" or e.dxf.get("color", 256) != 0:
            fail("%s on layer %s colour %s" % (e.dxftype(), e.dxf.layer, e.dxf.get("color", 256)))
            break
    for t in msp.query("TEXT"):
        if t.dxf.style != "HZ":
            fail("text %r in style %s" % (t.dxf.text, t.dxf.style))
            break
    L = Lines(msp)
    xs = [x for e in msp.query("LINE") for x in (e.dxf.start[0], e.dxf.end[0])]
    ys = [y for e in msp.query("LINE") for y in (e.dxf.start[1], e.dxf.end[1])]
    if not (close(min(xs), 0) and close(max(xs), W) and close(min(ys), 0) and close(max(ys), H)):
        fail("sheet %gx%g, drawn %gx%g" % (W, H, max(xs) - min(xs), max(ys) - min(ys)))
    heavy = [e for e in msp.query("LINE") if e.dxf.get("lineweight", -1) >= 50]
    for ok, what in ((L.has_v(0, 0, H) and L.has_v(W, 0, H) and L.has_h(0, 0, W) and L.has_h(H, 0, W), "trimmed edge"),
                     (L.has_v(25, c, H - c) and L.has_v(W - c, c, H - c) and L.has_h(c, 25, W - c)
                      and L.has_h(H - c, 25, W - c), "frame line 25/%g from the edges" % c),
                     (len(heavy) >= 4, "heavy frame line")):
        if not ok:
            fail("no " + what)
    X, Y, T = W - 180 - c, c, H - 12 - c
    points = {k: (X + dx, Y + dy) for k, (dx, dy) in TITLE_POINTS.items()}
    points["代号(倒)"] = (50, T + 6)
    cells = {}
    for name, (x, y) in points.items():
        cl, cr, cb, ct = L.cell(x, y)
        if None in (cl, cr, cb, ct):
            fail("%s at (%g, %g) has no cell" % (name, x, y))
            continue
        if not (close((cl + cr) / 2, x) and close((cb + ct) / 2, y)):
            fail("%s at (%g, %g) is not the centre of its cell %g..%g x %g..%g" % (name, x, y, cl, cr, cb, ct))
        if not (X - EPS <= cl and cr <= X + 180 + EPS) and name != "代号(倒)":
            fail("%s's cell leaves the title block" % name)
        key = (round(cl, 6), round(cr, 6), round(cb, 6), round(ct, 6))
        if key in cells:
            fail("%s shares its cell with %s" % (name, cells[key]))
        cells[key] = name
        if name == "单位名称" and cr - cl < 54:
            fail("the company cell is %g wide" % (cr - cl))
    if not close(L.cell(50, T + 6)[3], H - c):
        fail("the code box is not under the frame line")

    # Zone marks: single digits along the bottom and top margins, letters along the sides.
    texts = [(t.dxf.text, t.dxf.align_point[0], t.dxf.align_point[1]) for t in msp.query("TEXT")]
    bottom = sorted((x, s) for s, x, y in texts if y < c and s.isdigit())
    left = sorted(((-y, s) for s, x, y in texts if x < 25 and s.isalpha()))
    if not zoned:
        if bottom or left:
            fail("zone marks on a frame without zones")
        return
    for marks, length, first in ((bottom, W - c - 25, "1"), (left, H - 2 * c, "A")):
        n = len(marks)
        if n == 0 or n % 2 or not (25 <= length / n <= 75):
            fail("%d zones along a side of %g" % (n, length))
            continue
        expected = [str(i + 1) for i in range(n)] if first == "1" else [chr(65 + i) for i in range(n)]
        if [s for _, s in marks] != expected:
            fail("zones read %s" % " ".join(s for _, s in marks))
    top = sorted((x, s) for s, x, y in texts if y > H - c and s.isdigit())
    right = sorted(((-y, s) for s, x, y in texts if x > W - c and s.isalpha()))
    if [s for _, s in top] != [s for _, s in bottom] or [s for _, s in right] != [s for _, s in left]:
        fail("opposite sides are zoned differently")
    if not (L.has_v(W / 2, 0, c) and L.has_h(H / 2, 0, 25)):
        fail("no centring marks")


def main(shipped):
    failures = 0
    for variant, zoned in (("分区", True), ("无分区", False)):
        for size, stem, W, H, c in SHEETS:
            path = os.path.join(shipped, "KvCAD", "图框", variant, stem + ".dxf")

            def fail(text, path=path):
                nonlocal failures
                failures += 1
                print("%s: %s" % (path, text))
            if not os.path.exists(path):
                fail("missing")
                continue
            check(path, W, H, c, zoned, fail)
    print("checked %d files, %d failures" % (2 * len(SHEETS), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
