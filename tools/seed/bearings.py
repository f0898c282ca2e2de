"""The rolling-bearing tables 轴承结构参数, 轴承60000N, 轴承30000 and 轴承滚针.

Boundary dimensions of the current editions (data/seed/README.md names them), as
d D B r_s,min per series, in the standard's order: series, then bore. The outer
diameter is the column da, the width b (the height T of a thrust bearing), the
corner r. Every row is checked against the conditions its section drawing needs
(check_bearings) before anything is written: the inequalities of each section
and, for every ring profile the section hatches, a simple closed loop inside
the section's envelope. Imported by gen_seed.py.
"""

import math
from decimal import Decimal

PI = 3.14159  # the pi of the drawings


def rows_of(text):
    return [[Decimal(x) for x in line.split()] for line in text.strip().splitlines()]


# Radial envelopes (GB/T 273.3 plans, shared by GB/T 276, 281, 283, 285, 292):
# d D B r by dimension series.
ENVELOPE = {
    # diameter series 0, width series 1 (60, 70, NU10)
    "10": rows_of("""
10 26 8 0.3
12 28 8 0.3
15 32 9 0.3
17 35 10 0.3
20 42 12 0.6
25 47 12 0.6
30 55 13 1
35 62 14 1
40 68 15 1
45 75 16 1
50 80 16 1
55 90 18 1.1
60 95 18 1.1
65 100 18 1.1
70 110 20 1.1
75 115 20 1.1
80 125 22 1.1
85 130 22 1.1
90 140 24 1.5
95 145 24 1.5
100 150 24 1.5
"""),
    # diameter series 2, width series 0
    "02": rows_of("""
10 30 9 0.6
12 32 10 0.6
15 35 11 0.6
17 40 12 0.6
20 47 14 1
25 52 15 1
30 62 16 1
35 72 17 1.1
40 80 18 1.1
45 85 19 1.1
50 90 20 1.1
55 100 21 1.5
60 110 22 1.5
65 120 23 1.5
70 125 24 1.5
75 130 25 1.5
80 140 26 2
85 150 28 2
90 160 30 2
95 170 32 2.1
100 180 34 2.1
"""),
    # diameter series 3, width series 0
    "03": rows_of("""
10 35 11 0.6
12 37 12 1
15 42 13 1
17 47 14 1
20 52 15 1.1
25 62 17 1.1
30 72 19 1.1
35 80 21 1.5
40 90 23 1.5
45 100 25 1.5
50 110 27 2
55 120 29 2
60 130 31 2.1
65 140 33 2.1
70 150 35 2.1
75 160 37 2.1
80 170 39 2.1
85 180 41 3
90 190 43 3
95 200 45 3
100 215 47 3
"""),
    # diameter series 4, width series 0
    "04": rows_of("""
17 62 17 1.1
20 72 19 1.1
25 80 21 1.5
30 90 23 1.5
35 100 25 1.5
40 110 27 2
45 120 29 2
50 130 31 2.1
55 140 33 2.1
60 150 35 2.1
65 160 37 2.1
70 180 42 3
75 190 45 3
80 200 48 3
85 210 52 4
90 225 54 4
95 240 55 4
100 250 58 4
"""),
    # diameter series 2, width series 2
    "22": rows_of("""
10 30 14 0.6
12 32 14 0.6
15 35 14 0.6
17 40 16 0.6
20 47 18 1
25 52 18 1
30 62 20 1
35 72 23 1.1
40 80 23 1.1
45 85 23 1.1
50 90 23 1.1
55 100 25 1.5
60 110 28 1.5
65 120 31 1.5
70 125 31 1.5
75 130 31 1.5
80 140 33 2
85 150 36 2
90 160 40 2
95 170 43 2.1
100 180 46 2.1
"""),
    # diameter series 3, width series 2
    "23": rows_of("""
10 35 17 0.6
12 37 17 1
15 42 17 1
17 47 19 1
20 52 21 1.1
25 62 24 1.1
30 72 27 1.1
35 80 31 1.5
40 90 33 1.5
45 100 36 1.5
50 110 40 2
55 120 43 2
60 130 46 2.1
65 140 48 2.1
70 150 51 2.1
75 160 55 2.1
80 170 58 2.1
85 180 60 3
90 190 64 3
95 200 67 3
100 215 73 3
"""),
}

# GB/T 296-2015 double-row angular contact ball bearings 32 and 33: d D B r.
DOUBLE_ROW_ANGULAR = {
    "32": rows_of("""
10 30 14 0.6
12 32 15.9 0.6
15 35 15.9 0.6
17 40 17.5 0.6
20 47 20.6 1
25 52 20.6 1
30 62 23.8 1
35 72 27 1.1
40 80 30.2 1.1
45 85 30.2 1.1
50 90 30.2 1.1
55 100 33.3 1.5
60 110 36.5 1.5
65 120 38.1 1.5
70 125 39.7 1.5
75 130 41.3 1.5
80 140 44.4 2
85 150 49.2 2
90 160 52.4 2
95 170 55.6 2.1
100 180 60.3 2.1
"""),
    "33": rows_of("""
10 35 19 0.6
12 37 19 1
15 42 19 1
17 47 22.2 1
20 52 22.2 1.1
25 62 25.4 1.1
30 72 30.2 1.1
35 80 34.9 1.5
40 90 36.5 1.5
45 100 39.7 1.5
50 110 44.4 2
55 120 49.2 2
60 130 54 2.1
65 140 58.7 2.1
70 150 63.5 2.1
75 160 68.3 2.1
80 170 68.3 2.1
85 180 73 3
90 190 73 3
95 200 77.8 3
100 215 82.6 3
"""),
}

# GB/T 285-2013 double-row cylindrical roller bearings NN30: d D B r.
NN30 = rows_of("""
25 47 16 0.6
30 55 19 1
35 62 20 1
40 68 21 1
45 75 23 1
50 80 23 1
55 90 26 1.1
60 95 26 1.1
65 100 26 1.1
70 110 30 1.1
75 115 30 1.1
80 125 34 1.1
85 130 34 1.1
90 140 37 1.5
95 145 37 1.5
100 150 37 1.5
""")

# GB/T 301-2015 thrust ball bearings 511 to 514: d D T r.
THRUST = {
    "11": rows_of("""
10 24 9 0.3
12 26 9 0.3
15 28 9 0.3
17 30 9 0.3
20 35 10 0.3
25 42 11 0.6
30 47 11 0.6
35 52 12 0.6
40 60 13 0.6
45 65 14 0.6
50 70 14 0.6
55 78 16 0.6
60 85 17 1
65 90 18 1
70 95 18 1
75 100 19 1
80 105 19 1
85 110 19 1
90 120 22 1
100 135 25 1
"""),
    "12": rows_of("""
10 26 11 0.6
12 28 11 0.6
15 32 12 0.6
17 35 12 0.6
20 40 14 0.6
25 47 15 0.6
30 52 16 0.6
35 62 18 1
40 68 19 1
45 73 20 1
50 78 22 1
55 90 25 1
60 95 26 1
65 100 27 1
70 105 27 1
75 110 27 1
80 115 28 1
85 125 31 1
90 135 35 1.1
100 150 38 1.1
"""),
    "13": rows_of("""
20 47 18 1
25 52 18 1
30 60 21 1
35 68 24 1
40 78 26 1
45 85 28 1
50 95 31 1.1
55 105 35 1.1
60 110 35 1.1
65 115 36 1.1
70 125 40 1.1
75 135 44 1.5
80 140 44 1.5
85 150 49 1.5
90 155 50 1.5
100 170 55 1.5
"""),
    "14": rows_of("""
25 60 24 1
30 70 28 1
35 80 32 1.1
40 90 36 1.1
45 100 39 1.1
50 110 43 1.5
55 120 48 1.5
60 130 51 1.5
65 140 56 2
70 150 60 2
75 160 65 2
80 170 68 2.1
85 180 72 2.1
90 190 77 2.1
100 210 85 3
"""),
}

# GB/T 305-2019 snap-ring grooves by outer diameter D: D1 (groove diameter, max),
# a (from the groove-side face to the groove's far flank, max), b (groove width,
# max), r0 (max).
SNAP_RING_GROOVE = {Decimal(r[0]): r[1:] for r in rows_of("""
30 28.17 2.06 1.35 0.4
32 30.15 2.06 1.35 0.4
35 33.17 2.06 1.35 0.4
37 34.77 2.06 1.35 0.4
40 38.1 2.06 1.35 0.4
42 39.75 2.06 1.35 0.4
47 44.6 2.46 1.35 0.4
52 49.73 2.46 1.35 0.4
62 59.61 3.28 1.9 0.6
72 68.81 3.28 1.9 0.6
80 76.81 3.28 1.9 0.6
85 81.81 3.28 1.9 0.6
90 86.79 3.28 2.7 0.6
100 96.8 3.28 2.7 0.6
110 106.81 3.28 2.7 0.6
120 115.21 4.06 3.1 0.6
125 120.22 4.06 3.1 0.6
130 125.22 4.06 3.1 0.6
140 135.23 4.9 3.1 0.6
150 145.24 4.9 3.1 0.6
160 155.22 4.9 3.1 0.6
170 163.65 5.69 3.5 0.6
""")}
# The bores of GB/T 276 with snap-ring groove (6200 N to 6218 N, 6300 N to 6316 N).
SNAP_RING_BORES = {"02": Decimal(90), "03": Decimal(80)}

# GB/T 297-2015 tapered roller bearings: d D T B C r by series.
TAPERED = {
    "02": rows_of("""
15 35 11.75 11 10 0.6
17 40 13.25 12 11 1
20 47 15.25 14 12 1
25 52 16.25 15 13 1
30 62 17.25 16 14 1
35 72 18.25 17 15 1.5
40 80 19.75 18 16 1.5
45 85 20.75 19 16 1.5
50 90 21.75 20 17 1.5
55 100 22.75 21 18 2
60 110 23.75 22 19 2
65 120 24.75 23 20 2
70 125 26.25 24 21 2
75 130 27.25 25 22 2
80 140 28.25 26 22 2.5
85 150 30.5 28 24 2.5
90 160 32.5 30 26 2.5
95 170 34.5 32 27 3
100 180 37 34 29 3
"""),
    "03": rows_of("""
15 42 14.25 13 11 1
17 47 15.25 14 12 1
20 52 16.25 15 13 1.5
25 62 18.25 17 15 1.5
30 72 20.75 19 16 1.5
35 80 22.75 21 18 2
40 90 25.25 23 20 2
45 100 27.25 25 22 2
50 110 29.25 27 23 2.5
55 120 31.5 29 25 2.5
60 130 33.5 31 26 3
65 140 36 33 28 3
70 150 38 35 30 3
75 160 40 37 31 3
80 170 42.5 39 33 3
85 180 44.5 41 34 4
90 190 46.5 43 36 4
95 200 49.5 45 38 4
100 215 51.5 47 39 4
"""),
    "13": rows_of("""
25 62 18.25 17 13 1.5
30 72 20.75 19 14 1.5
35 80 22.75 21 15 2
40 90 25.25 23 17 2
45 100 27.25 25 18 2
50 110 29.25 27 19 2.5
55 120 31.5 29 21 2.5
60 130 33.5 31 22 3
65 140 36 33 23 3
70 150 38 35 25 3
75 160 40 37 26 3
80 170 42.5 39 27 3
85 180 44.5 41 28 4
90 190 46.5 43 30 4
95 200 49.5 45 32 4
100 215 56.5 51 35 4
"""),
    "20": rows_of("""
20 42 15 15 12 0.6
25 47 15 15 11.5 0.6
30 55 17 17 13 1
35 62 18 18 14 1
40 68 19 19 14.5 1
45 75 20 20 15.5 1
50 80 20 20 15.5 1
55 90 23 23 17.5 1.5
60 95 23 23 17.5 1.5
65 100 23 23 17.5 1.5
70 110 25 25 19 1.5
75 115 25 25 19 1.5
80 125 29 29 22 1.5
85 130 29 29 22 1.5
90 140 32 32 24 2
95 145 32 32 24 2
100 150 32 32 24 2
"""),
    "22": rows_of("""
17 40 17.25 16 14 1
20 47 19.25 18 15 1
25 52 19.25 18 16 1
30 62 21.25 20 17 1
35 72 24.25 23 19 1.5
40 80 24.75 23 19 1.5
45 85 24.75 23 19 1.5
50 90 24.75 23 19 1.5
55 100 26.75 25 21 2
60 110 29.75 28 24 2
65 120 32.75 31 27 2
70 125 33.25 31 27 2
75 130 33.25 31 27 2
80 140 35.25 33 28 2.5
85 150 38.5 36 30 2.5
90 160 42.5 40 34 2.5
95 170 45.5 43 37 3
100 180 49 46 39 3
"""),
    "23": rows_of("""
17 47 20.25 19 16 1
20 52 22.25 21 18 1.5
25 62 25.25 24 20 1.5
30 72 28.75 27 23 1.5
35 80 32.75 31 25 2
40 90 35.25 33 27 2
45 100 38.25 36 30 2
50 110 42.25 40 33 2.5
55 120 45.5 43 35 2.5
60 130 48.5 46 37 3
65 140 51 48 39 3
70 150 54 51 42 3
75 160 58 55 45 3
80 170 61.5 58 48 3
85 180 63.5 60 49 4
90 190 67.5 64 53 4
95 200 71.5 67 55 4
100 215 77.5 73 60 4
"""),
    "29": rows_of("""
20 37 12 12 9 0.3
25 42 12 12 9 0.3
30 47 12 12 9 0.3
35 55 14 14 11.5 0.6
40 62 15 15 12 0.6
45 68 15 15 12 0.6
50 72 15 15 12 0.6
55 80 17 17 14 1
60 85 17 17 14 1
65 90 17 17 14 1
70 100 20 20 16 1
75 105 20 20 16 1
80 110 20 20 16 1
85 120 23 23 18 1.5
90 125 23 23 18 1.5
95 130 23 23 18 1.5
100 140 25 25 20 1.5
"""),
    "30": rows_of("""
25 47 17 17 14 0.6
30 55 20 20 16 1
35 62 21 21 17 1
40 68 22 22 18 1
45 75 24 24 19 1
50 80 24 24 19 1
55 90 27 27 21 1.5
60 95 27 27 21 1.5
65 100 27 27 21 1.5
70 110 31 31 25.5 1.5
75 115 31 31 25.5 1.5
80 125 36 36 29.5 1.5
85 130 36 36 29.5 1.5
90 140 39 39 32.5 2
95 145 39 39 32.5 2
100 150 39 39 32.5 2
"""),
    "31": rows_of("""
40 75 26 26 20.5 1.5
45 80 26 26 20.5 1.5
50 85 26 26 20 1.5
55 95 30 30 23 1.5
60 100 30 30 23 1.5
65 110 34 34 26.5 1.5
70 120 37 37 29 2
75 125 37 37 29 2
80 130 37 37 29 2
85 140 41 41 32 2.5
90 150 45 45 35 2.5
100 165 52 52 40 2.5
"""),
    "32": rows_of("""
25 52 22 22 18 1
30 62 25 25 19.5 1
35 72 28 28 22 1.5
40 80 32 32 25 1.5
45 85 32 32 25 1.5
50 90 32 32 24.5 1.5
55 100 35 35 27 2
60 110 38 38 29 2
65 120 41 41 32 2
70 125 41 41 32 2
75 130 41 41 31 2
80 140 46 46 35 2.5
85 150 49 49 37 2.5
90 160 55 55 42 2.5
100 180 63 63 48 3
"""),
}

# GB/T 5801-2020 needle roller bearings with machined rings: d D B r by dimension
# series; the bearings without inner ring (RNA) carry the same d D B, d being the
# designation's bore (RNA4904: 20).
NEEDLE = {
    "48": rows_of("""
110 140 30 1
120 150 30 1
130 165 35 1.1
140 175 35 1.1
150 190 40 1.1
160 200 40 1.1
"""),
    "49": rows_of("""
10 22 13 0.3
12 24 13 0.3
15 28 13 0.3
17 30 13 0.3
20 37 17 0.3
25 42 17 0.3
30 47 17 0.3
35 55 20 0.6
40 62 22 0.6
45 68 22 0.6
50 72 22 0.6
55 80 25 1
60 85 25 1
65 90 25 1
70 100 30 1
75 105 30 1
80 110 30 1
85 120 35 1.1
90 125 35 1.1
95 130 35 1.1
100 140 40 1.1
"""),
    "69": rows_of("""
12 24 22 0.3
15 28 23 0.3
17 30 23 0.3
20 37 30 0.3
25 42 30 0.3
30 47 30 0.3
35 55 36 0.6
40 62 40 0.6
45 68 40 0.6
50 72 40 0.6
55 80 45 1
60 85 45 1
65 90 45 1
70 100 54 1
75 105 54 1
80 110 54 1
85 120 63 1.1
90 125 63 1.1
95 130 63 1.1
"""),
}


def from_bore(rows, lowest):
    return [r for r in rows if r[0] >= lowest]


# 类型 of 轴承结构参数, its series in list order and their rows.
STRUCTURE = [
    ("60000", [(s, ENVELOPE[s]) for s in ("10", "02", "03", "04")]),
    ("51000", list(THRUST.items())),
    ("70000", [(s, ENVELOPE[s]) for s in ("10", "02", "03")]),
    ("10000", [(s, ENVELOPE[s]) for s in ("02", "03", "22", "23")]),
    ("00000", list(DOUBLE_ROW_ANGULAR.items())),
    ("双列圆柱滚子", [("30", NN30)]),
    ("圆柱滚子", [("10", from_bore(ENVELOPE["10"], 25)), ("02", from_bore(ENVELOPE["02"], 15)),
               ("22", from_bore(ENVELOPE["22"], 20)), ("03", from_bore(ENVELOPE["03"], 20)),
               ("23", from_bore(ENVELOPE["23"], 20)), ("04", from_bore(ENVELOPE["04"], 30))]),
]


def t_structure():
    rows = []
    for kind, series in STRUCTURE:
        for name, data in series:
            for d, da, b, r in data:
                rows.append([kind, name, d, da, b, r])
    return ["类型", "系列号", "d", "da", "b", "r"], rows


def t_snap_ring():
    rows = []
    for name, last in SNAP_RING_BORES.items():
        for d, da, b, r in ENVELOPE[name]:
            if d > last:
                continue
            d3, a, b1, r0 = SNAP_RING_GROOVE[da]
            # The standard measures a to the groove's far flank; the table keeps the near one.
            rows.append([name, d, da, b, r, d3, a - b1, b1, r0])
    return ["系列号", "d", "da", "b", "r", "d3", "c", "b1", "r0"], rows


def t_tapered():
    rows = []
    for name, data in TAPERED.items():
        for d, da, t, b, c, r in data:
            rows.append([name, d, da, b, c, t, r])
    return ["系列号", "d", "da", "b", "c", "t", "r"], rows


def t_needle():
    rows = []
    for prefix, inner in (("NA", "Y"), ("RNA", "N")):
        for dims, data in NEEDLE.items():
            for d, da, b, r in data:
                rows.append([prefix + dims, d, b, da, r, inner])
    return ["系列号", "d", "b", "da", "r", "有无内圈"], rows


# --------------------------------------------------------------------------
# What the section drawings need of a row: each section's inequalities, and its
# ring profiles (vertex x, y and the bulge of the segment to the next vertex, the
# last vertex repeating the first) simple closed loops inside the envelope.

T8 = math.tan(PI / 8)
T6 = math.tan(PI / 6)
T12 = math.tan(PI / 12)
COS60 = math.cos(PI / 3)
SIN60 = math.sin(PI / 3)
TAN15 = math.tan(47.12385 / 180)


def arc_points(p, q, bulge, pieces):
    if bulge == 0:
        return [q]
    (x1, y1), (x2, y2) = p, q
    length = math.hypot(x2 - x1, y2 - y1)
    angle = 4 * math.atan(bulge)
    off = (length / 2) * (1 - bulge * bulge) / (2 * bulge)
    cx = (x1 + x2) / 2 - (y2 - y1) / length * off
    cy = (y1 + y2) / 2 + (x2 - x1) / length * off
    radius = math.hypot(x1 - cx, y1 - cy)
    start = math.atan2(y1 - cy, x1 - cx)
    pts = [(cx + radius * math.cos(start + angle * i / pieces),
            cy + radius * math.sin(start + angle * i / pieces)) for i in range(1, pieces)]
    return pts + [q]


def outline(profile, pieces=8):
    pts = [profile[0][:2]]
    for (x1, y1, bulge), (x2, y2, _) in zip(profile, profile[1:]):
        pts += arc_points((x1, y1), (x2, y2), bulge, pieces)
    return pts


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def segments_meet(p1, p2, p3, p4, eps):
    d1, d2 = cross(p3, p4, p1), cross(p3, p4, p2)
    d3, d4 = cross(p1, p2, p3), cross(p1, p2, p4)
    if ((d1 > eps and d2 < -eps) or (d1 < -eps and d2 > eps)) and \
            ((d3 > eps and d4 < -eps) or (d3 < -eps and d4 > eps)):
        return True

    def on(a, b, c, d):
        return abs(d) <= eps and min(a[0], b[0]) - eps <= c[0] <= max(a[0], b[0]) + eps and \
            min(a[1], b[1]) - eps <= c[1] <= max(a[1], b[1]) + eps
    return on(p3, p4, p1, d1) or on(p3, p4, p2, d2) or on(p1, p2, p3, d3) or on(p1, p2, p4, d4)


def loop_flaw(profile, box):
    """None for a simple closed loop inside box (x0, y0, x1, y1), else why not."""
    x0, y0, x1, y1 = box
    size = max(abs(v) for v in box)
    eps = 1e-9 * size
    if math.hypot(profile[0][0] - profile[-1][0], profile[0][1] - profile[-1][1]) > eps:
        return "profile not closed"
    # The vertices stay inside; an arc that bulges out (the thrust washer's rounded corner
    # rises a little above its face) can only cross another edge, which the loop shows.
    for x, y, _ in profile:
        if not (x0 - eps <= x <= x1 + eps and y0 - eps <= y <= y1 + eps):
            return "profile leaves the section at (%.4f, %.4f)" % (x, y)
    pts = outline(profile)
    segs = list(zip(pts, pts[1:]))
    n = len(segs)
    area_eps = eps * size
    for i, (a, b) in enumerate(segs):
        if math.hypot(b[0] - a[0], b[1] - a[1]) <= eps:
            return "profile has an empty edge"
        c, e = segs[(i + 1) % n]
        if abs(cross(a, b, e)) <= area_eps and \
                (b[0] - a[0]) * (e[0] - c[0]) + (b[1] - a[1]) * (e[1] - c[1]) < 0:
            return "profile folds back on itself"
        for j in range(i + 2, n):
            if i == 0 and j == n - 1:
                continue
            if segments_meet(a, b, segs[j][0], segs[j][1], area_eps):
                return "profile crosses itself"
    return None


def mirrored(profile, y):
    return [(x, 2 * y - v, -bulge) for x, v, bulge in profile]


def deep_groove(d, da, b, r):
    h = (da - d) / 2
    rm = d / 2 + h / 2
    k, s = (h / 4) * COS60, (h / 4) * SIN60
    outer = [(0, rm + k, 0), (b / 2 - s, rm + k, -T6), (b / 2 + s, rm + k, 0), (b, rm + k, 0),
             (b, da / 2 - r, T8), (b - r, da / 2, 0), (r, da / 2, T8), (0, da / 2 - r, 0),
             (0, rm + k, 0)]
    return [outer, mirrored(outer, rm)]


def snap_ring(d, da, b, r, d3, c, b1, r0):
    h = (da - d) / 2
    rm = d / 2 + h / 2
    k, s = (h / 4) * COS60, (h / 4) * SIN60
    outer = [(0, rm + k, 0), (b / 2 - s, rm + k, -T6), (b / 2 + s, rm + k, 0), (b, rm + k, 0),
             (b, da / 2 - r, T8), (b - r, da / 2, 0), (c + b1, da / 2, 0),
             (c + b1, d3 / 2 + r0, -T8), (c + b1 - r0, d3 / 2, 0), (c + r0, d3 / 2, -T8),
             (c, d3 / 2 + r0, 0), (c, da / 2, 0), (0.5, da / 2, T8), (0, da / 2 - 0.5, 0),
             (0, rm + k, 0)]
    inner = [(0, rm - k, 0), (b / 2 - s, rm - k, T6), (b / 2 + s, rm - k, 0), (b, rm - k, 0),
             (b, d / 2 + r, -T8), (b - r, d / 2, 0), (r, d / 2, -T8), (0, d / 2 + r, 0),
             (0, rm - k, 0)]
    return [outer, inner]


def thrust(d, da, b, r):
    w = da - d
    face = -b / 2 + w / 8
    return [[(d / 2, 0, 0), (da / 2 - r, 0, -0.5), (da / 2, -r, 0), (da / 2, face, 0),
             (d / 2, face, 0), (d / 2, 0, 0)]]


def angular(d, da, b, r):
    h = (da - d) / 2
    yc, rho = d / 2 + h / 2, h / 4
    cs, sn = COS60, SIN60
    outer = [(0, yc + rho * cs, 0), (b / 2 - rho * sn, yc + rho * cs, -T12),
             (b / 2, d / 2 + 3 / 4 * h, 0), (b, d / 2 + 3 / 4 * h, 0), (b, da / 2 - r, T8),
             (b - r, da / 2, 0), (r, da / 2, T8), (0, da / 2 - r, 0), (0, yc + rho * cs, 0)]
    inner = [(0, yc - rho * cs, 0), (b / 2 - rho * sn, yc - rho * cs, T6),
             (b / 2 + rho * sn, yc - rho * cs, 0), (b, yc - rho * cs, 0), (b, d / 2 + r, -T8),
             (b - r, d / 2, 0), (r, d / 2, -T8), (0, d / 2 + r, 0), (0, yc - rho * cs, 0)]
    return [outer, inner]


def double_row_angular(d, da, b, r):
    h = (da - d) / 2
    yc, rho = d / 2 + h / 2, h / 6
    s, k = rho * SIN60, rho * COS60
    outer = [(0, yc + k, 0), (b / 2 - rho - s, yc + k, -T6), (b / 2 - rho + s, yc + k, 0),
             (b / 2 + rho - s, yc + k, -T6), (b / 2 + rho + s, yc + k, 0), (b, yc + k, 0),
             (b, da / 2 - r, T8), (b - r, da / 2, 0), (r, da / 2, T8), (0, da / 2 - r, 0),
             (0, yc + k, 0)]
    return [outer, mirrored(outer, yc)]


def line_meet(p, u, q, v):
    """The point where the line through p along u meets the line through q along v."""
    den = u[0] * v[1] - u[1] * v[0]
    if abs(den) < 1e-12:
        return None
    s = ((q[0] - p[0]) * v[1] - (q[1] - p[1]) * v[0]) / den
    return (p[0] + s * u[0], p[1] + s * u[1])


def tapered_points(d, da, b, c, t, r):
    """P1 to P8 of the tapered roller construction, in closed form."""
    h = (da - d) / 2
    yc = d / 2 + h / 2
    theta = 47.12385 / 180
    m = math.tan(329.86695 / 180)
    q = yc - m * (t / 2)
    w = abs(m * c - yc + q) / math.sqrt(m * m + 1)
    a_dir = (math.cos(theta), math.sin(theta))
    n_dir = (math.sin(theta), -math.cos(theta))
    normal = (-a_dir[1], a_dir[0])  # left of A, away from the axis
    c0 = (t / 2, yc)
    s1 = (c0[0] + normal[0] * h / 4, c0[1] + normal[1] * h / 4)
    s2 = (c0[0] - normal[0] * h / 4, c0[1] - normal[1] * h / 4)
    f1 = (c0[0] + a_dir[0] * w, c0[1] + a_dir[1] * w)  # left of N is along A
    f2 = (c0[0] - a_dir[0] * w, c0[1] - a_dir[1] * w)
    up, across = (0, 1), (1, 0)
    pts = [line_meet(s1, a_dir, f1, n_dir), line_meet(s1, a_dir, f2, n_dir),
           line_meet(s2, a_dir, f2, n_dir), line_meet(s2, a_dir, f1, n_dir),
           line_meet((0, 0), up, s1, a_dir), line_meet((c, 0), up, s1, a_dir),
           line_meet((t - b, d / 2 + h / 4), across, f2, n_dir),
           line_meet((t, yc), across, f1, n_dir)]
    return h, yc, pts


def tapered(d, da, b, c, t, r):
    h, yc, p = tapered_points(d, da, b, c, t, r)
    if None in p:
        return None
    p1, p2, p3, p4, p5, p6, p7, p8 = p
    cup = [(p5[0], p5[1], 0), (p6[0], p6[1], 0), (c, da / 2 - r, T8), (c - r, da / 2, 0),
           (r, da / 2, T8), (0, da / 2 - r, 0), (p5[0], p5[1], 0)]
    cone = [(t - b, d / 2 + h / 4, 0), (p7[0], p7[1], 0), (p3[0], p3[1], 0), (p4[0], p4[1], 0),
            (p8[0], p8[1], 0), (t, yc, 0), (t, d / 2 + r, -T8), (t - r, d / 2, 0),
            (t - b + r, d / 2, -T8), (t - b, d / 2 + r, 0), (t - b, d / 2 + h / 4, 0)]
    roller = [(p1[0], p1[1], 0), (p2[0], p2[1], 0), (p3[0], p3[1], 0), (p4[0], p4[1], 0),
              (p1[0], p1[1], 0)]
    return [cup, cone, roller]


def self_aligning_values(d, da, b):
    t = (da - d) / 2
    rp = da / 2 - t / 2
    alpha = math.atan((t / 6) / rp)
    big_r = (da / 2 - t / 3) / math.cos(alpha)
    ye = big_r * math.cos(b / (2 * big_r))
    h = rp - (t / 6) * math.cos(PI / 6)
    return t, rp, big_r, ye, h


def self_aligning(d, da, b, r):
    t, rp, big_r, ye, h = self_aligning_values(d, da, b)
    s = (t / 6) * math.sin(PI / 6)
    x = b / (2 * big_r)
    half = math.atan(x / math.sqrt(1 - x * x)) / 2
    outer = [(0, ye, -math.tan(half)), (b, ye, 0), (b, da / 2 - r, T8), (b - r, da / 2, 0),
             (r, da / 2, T8), (0, da / 2 - r, 0), (0, ye, 0)]
    inner = [(0, h, 0), (b / 2 - t / 6 - s, h, T12), (b / 2 - t / 6 + s, h, 0),
             (b / 2 + t / 6 - s, h, T12), (b / 2 + t / 6 + s, h, 0), (b, h, 0),
             (b, d / 2 + r, -T8), (b - r, d / 2, 0), (r, d / 2, -T8), (0, d / 2 + r, 0),
             (0, h, 0)]
    return [outer, inner]


def needle(d, da, b, r):
    h = (da - d) / 2
    m, e = d / 2 + h / 2, h / 6
    outer = [(0, m, 0), (b / 4, m, 0), (b / 4, m + e, 0), (3 * b / 4, m + e, 0), (3 * b / 4, m, 0),
             (b, m, 0), (b, da / 2 - r, T8), (b - r, da / 2, 0), (r, da / 2, T8),
             (0, da / 2 - r, 0), (0, m, 0)]
    inner = [(0, m - e, 0), (b, m - e, 0), (b, d / 2 + r, -T8), (b - r, d / 2, 0),
             (r, d / 2, -T8), (0, d / 2 + r, 0), (0, m - e, 0)]
    return [outer, inner]


def double_row_cylindrical(d, da, b, r):
    h = (da - d) / 2
    face = d / 2 + 3 * h / 4 + TAN15 * (b - h) / 2
    outer = [(0, face, 0), ((b - h) / 2, d / 2 + 3 * h / 4, 0), ((b + h) / 2, d / 2 + 3 * h / 4, 0),
             (b, face, 0), (b, da / 2 - r, T8), (b - r, da / 2, 0), (r, da / 2, T8),
             (0, da / 2 - r, 0), (0, face, 0)]
    inner = [(0, d / 2 + 3 * h / 8, 0), ((b - h) / 2, d / 2 + 3 * h / 8, 0),
             ((b - h) / 2, d / 2 + h / 4, 0), ((b + h) / 2, d / 2 + h / 4, 0),
             ((b + h) / 2, d / 2 + 3 * h / 8, 0), (b, d / 2 + 3 * h / 8, 0),
             (b, d / 2 + r, -T8), (b - r, d / 2, 0), (r, d / 2, -T8), (0, d / 2 + r, 0),
             (0, d / 2 + 3 * h / 8, 0)]
    return [outer, inner]


def cylindrical(d, da, b, r):
    h = (da - d) / 2
    rib, floor = d / 2 + h / 2 + h / 8, d / 2 + h / 2 + h / 4
    face = d / 2 + h / 4 - TAN15 * (b / 2 - h / 4)
    outer = [(0, rib, 0), (b / 2 - h / 4, rib, 0), (b / 2 - h / 4, floor, 0),
             (b / 2 + h / 4, floor, 0), (b / 2 + h / 4, rib, 0), (b, rib, 0), (b, da / 2 - r, T8),
             (b - r, da / 2, 0), (r, da / 2, T8), (0, da / 2 - r, 0), (0, rib, 0)]
    inner = [(0, face, 0), (b / 2 - h / 4, d / 2 + h / 4, 0), (b / 2 + h / 4, d / 2 + h / 4, 0),
             (b, face, 0), (b, d / 2 + r, -T8), (b - r, d / 2, 0), (r, d / 2, -T8),
             (0, d / 2 + r, 0), (0, face, 0)]
    return [outer, inner]


def section_flaw(kind, row):
    """None when the section of `kind` can be drawn from `row` (floats), else why not."""
    d, da, b, r = row["d"], row["da"], row["b"], row["r"]
    if not (0 < d < da and b > 0 and r > 0):
        return "0 < d < da, b > 0, r > 0"
    h, w = (da - d) / 2, da - d
    box = (0, d / 2, b, da / 2)
    if kind == "60000":
        if not (b > 0.433 * h and r < 3 * h / 8 and 2 * r < b):
            return "b > 0.433h, r < 3h/8, 2r < b"
        profiles = deep_groove(d, da, b, r)
    elif kind == "60000N":
        d3, c, b1, r0 = row["d3"], row["c"], row["b1"], row["r0"]
        if not (b > 0.433 * h and r < 3 * h / 8 and 2 * r < b):
            return "b > 0.433h, r < 3h/8, 2r < b"
        if not (0.5 < c and c + b1 < b - r and 0 < 2 * r0 <= b1 and d / 2 + 5 * h / 8 < d3 / 2
                and d3 / 2 + r0 < da / 2):
            return "snap-ring groove"
        profiles = snap_ring(d, da, b, r, d3, c, b1, r0)
    elif kind == "51000":
        if not r < b / 2 - w / 8:
            return "r < b/2 - w/8"
        profiles, box = thrust(d, da, b, r), (d / 2, -b / 2, da / 2, 0)
    elif kind == "70000":
        if not (b > 0.433 * h and r < h / 4 and 2 * r < b):
            return "b > 0.433h, r < h/4, 2r < b"
        profiles = angular(d, da, b, r)
    elif kind == "00000":
        if not (b > 0.622 * h and r < 5 * h / 12):
            return "b > 0.622h, r < 5h/12"
        profiles = double_row_angular(d, da, b, r)
    elif kind == "30000":
        c, t = row["c"], row["t"]
        if not (t / 2 < c < t and b <= t):
            return "t/2 < c < t, b <= t"
        if not (c - t / 2) * TAN15 + h / (4 * math.cos(47.12385 / 180)) < h / 2 - r:
            return "cup raceway below the cup's corner"
        profiles = tapered(d, da, b, c, t, r)
        if profiles is None:
            return "construction lines do not meet"
        if not profiles[1][1][0] > t - b:
            return "P7 on the cone"
        box = (0, d / 2, t, da / 2)
    elif kind == "10000":
        t, rp, big_r, ye, hh = self_aligning_values(d, da, b)
        if not (b < 2 * big_r and hh < ye < da / 2 - r and b > t / 2):
            return "b < 2R, h < ye < da/2 - r, b > t/2"
        profiles = self_aligning(d, da, b, r)
    elif kind == "滚针":
        if not r < h / 3:
            return "r < h/3"
        profiles = needle(d, da, b, r)
    elif kind == "双列圆柱滚子":
        if not (b > h and TAN15 * (b - h) / 2 < h / 4 - r):
            return "b > h, tan15 (b - h)/2 < h/4 - r"
        profiles = double_row_cylindrical(d, da, b, r)
    elif kind == "圆柱滚子":
        if not (b > h / 2 and TAN15 * (b / 2 - h / 4) < h / 4 - r):
            return "b > h/2, tan15 (b/2 - h/4) < h/4 - r"
        profiles = cylindrical(d, da, b, r)
    else:
        return "no section of kind %s" % kind
    for profile in profiles:
        flaw = loop_flaw(profile, box)
        if flaw:
            return flaw
    return None


def check_bearings(tables, need):
    """Every row drawable, unique lookup keys, one ring type per needle series."""
    def floats(header, row):
        return {k: float(v) if isinstance(v, Decimal) else v for k, v in zip(header, row)}

    header, rows = tables["轴承结构参数"]
    keys = set()
    for row in rows:
        v = floats(header, row)
        key = (v["类型"], v["系列号"], v["d"])
        need(key not in keys, "轴承结构参数", key, "duplicate size key")
        keys.add(key)
        flaw = section_flaw(v["类型"], v)
        need(flaw is None, "轴承结构参数", key, flaw)
    for table, kind, key_columns in (("轴承60000N", "60000N", ("系列号", "d")),
                                     ("轴承30000", "30000", ("系列号", "d")),
                                     ("轴承滚针", "滚针", ("系列号", "d", "b"))):
        header, rows = tables[table]
        keys = set()
        for row in rows:
            v = floats(header, row)
            key = tuple(v[k] for k in key_columns)
            need(key not in keys, table, key, "duplicate size key")
            keys.add(key)
            flaw = section_flaw(kind, v)
            need(flaw is None, table, key, flaw)
    header, rows = tables["轴承滚针"]
    rings = {}
    for row in rows:
        v = floats(header, row)
        need(v["有无内圈"] in ("Y", "N"), "轴承滚针", v["系列号"], "有无内圈 is Y or N")
        need(rings.setdefault(v["系列号"], v["有无内圈"]) == v["有无内圈"], "轴承滚针",
             v["系列号"], "one ring type per series")
