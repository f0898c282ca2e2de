#!/usr/bin/python3
"""Writes the seed tables of the standard parts (data/seed/*.csv).

The published dimensions are held below as data; the drawing values that the
standards do not tabulate are computed here by the rules written next to each
table (data/seed/README.md explains them). Every row is checked against the
geometric conditions its drawing needs before anything is written.

    gen_seed.py            write data/seed/*.csv
    gen_seed.py --check    compare data/seed/*.csv with what would be written
    gen_seed.py --out DIR  write into DIR instead

Standard library only; run with Debian's /usr/bin/python3.
"""

import csv
import io
import math
import os
import sys
import tempfile
from decimal import Decimal, ROUND_HALF_UP

from bearings import check_bearings, t_needle, t_snap_ring, t_structure, t_tapered
from tolerances import check_tolerances, t_tolerances
from tech_requirements import t_tech_requirements
from drives import DRIVE_TABLES, check_drives
from desk_tables import check_desk_tables, t_notices, t_phones, t_vocabulary

HERE = os.path.dirname(os.path.abspath(__file__))
SEED_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "data", "seed"))

# GB/T 196: minor diameter d1 = d - 2*(5/8)*H with H = (sqrt(3)/2)*P,
# that is d - 1.0825*P (exact factor 5*sqrt(3)/8), tabulated to 3 places.
MINOR_FACTOR = Decimal(5) * Decimal(3).sqrt() / Decimal(8)


def D(x):
    return x if isinstance(x, Decimal) else Decimal(str(x))


def rnd(x, places):
    """Half-up rounding, as tables are printed (never banker's rounding)."""
    step = Decimal(1).scaleb(-places)
    return D(x).quantize(step, rounding=ROUND_HALF_UP)


def minor(d, p):
    return rnd(D(d) - MINOR_FACTOR * D(p), 3)


def fmt(v):
    if v is None:
        return ""
    if isinstance(v, str):
        return v
    if isinstance(v, int):
        return str(v)
    t = format(D(v).normalize(), "f")
    return t


def lengths(lo, hi, series):
    lo, hi = D(lo), D(hi)
    picked = [D(s) for s in series if lo <= D(s) <= hi]
    if not picked:
        raise ValueError("empty length range %s-%s" % (lo, hi))
    return ",".join(fmt(v) for v in picked)


def nums(text):
    return [D(x) for x in text.split()]


class SeedError(Exception):
    pass


def need(cond, table, row, what):
    if not cond:
        raise SeedError("%s %s: %s" % (table, row, what))


# --------------------------------------------------------------------------
# GB/T 193-2003 diameter/pitch series (first pitch coarse, the rest fine).
# Diameters without a coarse pitch (5.5, 15, 17, 25, ...) are left out: every
# row set of this table is looked up by its coarse row first.
THREAD_SERIES = [
    ("1", "0.25", "0.2"), ("1.2", "0.25", "0.2"), ("1.4", "0.3", "0.2"),
    ("1.6", "0.35", "0.2"), ("1.8", "0.35", "0.2"), ("2", "0.4", "0.25"),
    ("2.2", "0.45", "0.25"), ("2.5", "0.45", "0.35"), ("3", "0.5", "0.35"),
    ("3.5", "0.6", "0.35"), ("4", "0.7", "0.5"), ("4.5", "0.75", "0.5"),
    ("5", "0.8", "0.5"), ("6", "1", "0.75"), ("7", "1", "0.75"),
    ("8", "1.25", "1 0.75"), ("9", "1.25", "1 0.75"),
    ("10", "1.5", "1.25 1 0.75"), ("11", "1.5", "1 0.75"),
    ("12", "1.75", "1.5 1.25 1"), ("14", "2", "1.5 1.25 1"),
    ("16", "2", "1.5 1"), ("18", "2.5", "2 1.5 1"), ("20", "2.5", "2 1.5 1"),
    ("22", "2.5", "2 1.5 1"), ("24", "3", "2 1.5 1"), ("27", "3", "2 1.5 1"),
    ("30", "3.5", "3 2 1.5 1"), ("33", "3.5", "3 2 1.5"), ("36", "4", "3 2 1.5"),
    ("39", "4", "3 2 1.5"), ("42", "4.5", "4 3 2 1.5"), ("45", "4.5", "4 3 2 1.5"),
    ("48", "5", "4 3 2 1.5"), ("52", "5", "4 3 2 1.5"), ("56", "5.5", "4 3 2 1.5"),
    ("60", "5.5", "4 3 2 1.5"), ("64", "6", "4 3 2 1.5"), ("68", "6", "4 3 2 1.5"),
]
COARSE = {D(d): D(p) for d, p, _ in THREAD_SERIES}


def coarse_minor(d):
    return minor(d, COARSE[D(d)])


def t_thread():
    rows = []
    for d, p, _ in THREAD_SERIES:
        rows.append([D(d), "粗", D(p), minor(d, p)])
    for d, _, fine in THREAD_SERIES:
        for p in fine.split():
            rows.append([D(d), "细", D(p), minor(d, p)])
    return ["d", "kind", "p", "dj"], rows


# --------------------------------------------------------------------------
# GB/T 152.2-1988 countersinks: d, d1 (hole), d2 (countersink at the face), t.
CSK_SCREW = """
1.6 1.8 3.7 1.0
2 2.4 4.5 1.2
2.5 2.9 5.6 1.5
3 3.4 6.4 1.6
3.5 3.9 8.4 2.4
4 4.5 9.6 2.7
5 5.5 10.6 2.7
6 6.6 12.8 3.3
8 9 17.6 4.6
10 11 20.3 5.0
12 13.5 24.4 6.0
14 15.5 28.4 7.0
16 17.5 32.4 8.0
20 22 40.4 10.0
"""
CSK_WOOD = """
1.6 1.8 3.7 1.0
2 2.4 4.5 1.1
2.5 2.9 5.4 1.4
3 3.4 6.6 1.7
3.5 3.9 7.7 2.0
4 4.5 8.6 2.2
4.5 5.0 10.1 2.6
5 5.5 11.2 2.8
5.5 6.0 12.1 3.1
6 6.6 13.2 3.3
7 7.6 15.3 3.9
8 9.0 17.3 4.4
10 11.0 21.9 5.5
"""
# GB/T 152.3-1988 counterbores for cylinder head screws (GB 70): d, d1, d2, t.
CB_CYL = """
1.6 1.8 3.3 1.8
2 2.4 4.3 2.3
2.5 2.9 5.0 2.9
3 3.4 6.0 3.4
4 4.5 8.0 4.6
5 5.5 10.0 5.7
6 6.6 11.0 6.8
8 9.0 15.0 9.0
10 11.0 18.0 11.0
12 13.5 20.0 13.0
14 15.5 24.0 15.0
16 17.5 26.0 17.5
20 22.0 33.0 21.5
24 26.0 40.0 25.5
30 33.0 48.0 32.0
36 39.0 57.0 38.0
"""
# GB/T 152.4-1988 spot faces for hexagon bolts and nuts: d, d1, d2.
CB_HEX = """
3 3.4 9
4 4.5 10
5 5.5 11
6 6.6 13
8 9.0 18
10 11.0 22
12 13.5 26
14 15.5 30
16 17.5 33
18 20.0 36
20 22.0 40
22 24 43
24 26 48
27 30 53
30 33 61
33 36 66
36 39 71
39 42 76
42 45 82
45 48 89
48 52 98
"""


def spot_face_depth(d):
    # GB/T 152.4 asks only for a seat square to the hole; this is the drawn depth.
    d = D(d)
    if d <= 10:
        return D(1)
    if d <= 24:
        return D(2)
    return D(3)


def t_countersink():
    rows = []
    for kind, text in (("螺钉", CSK_SCREW), ("木螺钉", CSK_WOOD)):
        for line in text.strip().splitlines():
            d, d1, d2, t = nums(line)
            rows.append([d, kind, d1, d2, t])
    return ["d", "kind", "d1", "d2", "t"], rows


def t_counterbore():
    rows = []
    for line in CB_CYL.strip().splitlines():
        d, d1, d2, t = nums(line)
        rows.append([d, "圆柱头", d1, d2, t])
    for line in CB_HEX.strip().splitlines():
        d, d1, d2 = nums(line)
        rows.append([d, "六角头", d1, d2, spot_face_depth(d)])
    return ["d", "kind", "d1", "d2", "t"], rows


# --------------------------------------------------------------------------
# Hexagon head bolts, 1986 editions (s of M10/M12/M14/M22 = 17/19/22/32,
# the same widths as the GB 6170-86 nuts).
BOLT_SERIES = [12, 16, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 80, 90, 100,
               110, 120, 130, 140, 150, 160, 180, 200, 220, 240, 260, 280, 300,
               320, 340, 360, 380, 400, 420, 440, 460, 480, 500]
FULL_SERIES = [6, 8, 10] + BOLT_SERIES[:27]
# d k s  L(5782)  L(5783)
HEX_BOLT = """
3 2 5.5 20 30 6 30
4 2.8 7 25 40 8 40
5 3.5 8 25 50 10 50
6 4 10 30 60 12 60
8 5.3 13 40 80 16 80
10 6.4 17 45 100 20 100
12 7.5 19 50 120 25 120
14 8.8 22 60 140 30 140
16 10 24 65 160 30 150
18 11.5 27 70 180 35 180
20 12.5 30 80 200 40 150
22 14 32 90 220 45 200
24 15 36 90 240 50 150
27 17 41 100 260 55 200
30 18.7 46 110 300 60 200
36 22.5 55 140 360 70 200
42 26 65 160 440 80 200
48 30 75 180 480 100 200
"""


def t_hex_bolt():
    rows = []
    data = [nums(line) for line in HEX_BOLT.strip().splitlines()]
    for d, k, s, lo, hi, _, _ in data:
        b = 2 * d + 6  # thread length for L <= 125
        rows.append(["GB5782", d, lengths(lo, hi, BOLT_SERIES), b, k, s, coarse_minor(d)])
    for d, k, s, _, _, lo, hi in data:
        rows.append(["GB5783", d, lengths(lo, hi, FULL_SERIES), None, k, s, coarse_minor(d)])
    return ["kind", "d", "L", "b", "k", "s", "dj"], rows


# GB/T 70.1-2000 hexagon socket head cap screws: d dk k s t b L-range.
SCREW_SERIES = ["2.5", 3, 4, 5, 6, 8, 10, 12, 16, 20, 25, 30, 35, 40, 45, 50, 55,
                60, 65, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 180, 200]
SOCKET_CAP = """
2.5 4.5 2.5 2 1.1 17 4 25
3 5.5 3 2.5 1.3 18 5 30
4 7 4 3 2 20 6 40
5 8.5 5 4 2.5 22 8 50
6 10 6 5 3 24 10 60
8 13 8 6 4 28 12 80
10 16 10 8 5 32 16 100
12 18 12 10 6 36 20 120
14 21 14 12 7 40 25 140
16 24 16 14 8 44 25 160
20 30 20 17 10 52 30 200
24 36 24 19 12 60 40 200
30 45 30 22 15.5 72 45 200
36 54 36 27 19 84 55 200
"""


def t_gb70():
    rows = []
    for line in SOCKET_CAP.strip().splitlines():
        d, dk, k, s, t, b, lo, hi = nums(line)
        rows.append([d, lengths(lo, hi, SCREW_SERIES), b, dk, k, s, t])
    return ["d", "L", "b", "dk", "k", "s", "t"], rows


SET_SERIES = [2, "2.5", 3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 25, 30, 35, 40, 45, 50, 55, 60]
# GB 71-85 slotted, cone point: d dt n t L-range.
GB71 = """
2 0.2 0.25 0.84 3 10
2.5 0.25 0.4 0.95 3 12
3 0.3 0.4 1.05 4 16
4 0.4 0.6 1.42 6 20
5 0.5 0.8 1.63 8 25
6 1.5 1 2 8 30
8 2 1.2 2.5 10 40
10 2.5 1.6 3 12 50
12 3 2 3.6 14 60
"""
# GB/T 78-2000 socket, cone point: d dt s(socket) t L-range.
GB78 = """
1.6 0.4 0.7 0.7 2 8
2 0.5 0.9 0.8 2 10
2.5 0.65 1.3 1.2 2.5 12
3 0.75 1.5 1.2 3 16
4 1 2 1.5 4 20
5 1.25 2.5 2 5 25
6 1.5 3 2 6 30
8 2 4 3 8 40
10 2.5 5 4 10 50
12 3 6 4.8 12 60
16 4 8 6.4 16 60
20 5 10 8 20 60
24 6 12 10 25 60
"""
# GB/T 80-2000 socket, cup point: d dt(cup) s(socket) t L-range.
GB80 = """
1.6 0.8 0.7 0.7 2 8
2 1 0.9 0.8 2 10
2.5 1.2 1.3 1.2 2.5 12
3 1.4 1.5 1.2 3 16
4 2 2 1.5 4 20
5 2.5 2.5 2 5 25
6 3 3 2 6 30
8 5 4 3 8 40
10 6 5 4 10 50
12 8 6 4.8 12 60
16 10 8 6.4 16 60
20 14 10 8 20 60
24 16 12 10 25 60
"""


def t_gb71_78_80():
    rows = []
    for kind, text in (("GB71", GB71), ("GB78", GB78), ("GB80", GB80)):
        for line in text.strip().splitlines():
            d, dt, n, t, lo, hi = nums(line)
            rows.append([kind, d, lengths(lo, hi, SET_SERIES), dt, n, t])
    return ["kind", "d", "L", "dt", "n", "t"], rows


# GB 75-85 slotted, long dog point: d dp n(slot) t z L-range.
GB75 = """
2 1 0.25 0.84 1 3 10
2.5 1.5 0.4 0.95 1.25 4 12
3 2 0.4 1.05 1.5 5 16
4 2.5 0.6 1.42 2 6 20
5 3.5 0.8 1.63 2.5 8 25
6 4 1 2 3 8 30
8 5.5 1.2 2.5 4 10 40
10 7 1.6 3 5 12 50
12 8.5 2 3.6 6 14 60
"""
# GB/T 79-2000 socket, dog point: d dp s(socket) t z L-range.
GB79 = """
1.6 0.8 0.7 0.7 0.8 2.5 8
2 1 0.9 0.8 1 3 10
2.5 1.5 1.3 1.2 1.25 4 12
3 2 1.5 1.2 1.5 5 16
4 2.5 2 1.5 2 6 20
5 3.5 2.5 2 2.5 8 25
6 4 3 2 3 8 30
8 5.5 4 3 4 10 40
10 7 5 4 5 12 50
12 8.5 6 4.8 6 16 60
16 12 8 6.4 8 20 60
20 15 10 8 10 25 60
24 18 12 10 12 30 60
"""


def t_gb75_79():
    rows = []
    for kind, text in (("GB75", GB75), ("GB79", GB79)):
        for line in text.strip().splitlines():
            d, dp, s, t, z, lo, hi = nums(line)
            # GB79 draws its socket-end chamfer and thread lines at the thread depth.
            djz = rnd((d - coarse_minor(d)) / 2, 3) if kind == "GB79" else None
            rows.append([kind, d, lengths(lo, hi, SET_SERIES), dp, s, t, z, djz])
    return ["kind", "d", "L", "dp", "s", "t", "z", "djz"], rows


SMALL_SERIES = [3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 25, 30, 35, 40, 45, 50, 55, 60]
# GB/T 819.1-2000 cross recessed countersunk: d dk(actual) k L-range.
GB819 = """
1.6 3.0 1 3 16
2 3.8 1.2 3 20
2.5 4.7 1.5 3 25
3 5.5 1.65 4 30
3.5 7.3 2.35 5 35
4 8.4 2.7 5 40
5 9.3 2.7 6 50
6 11.3 3.3 8 60
8 15.8 4.65 10 60
10 18.3 5 12 60
"""


def t_gb819():
    rows = []
    for line in GB819.strip().splitlines():
        d, dk, k, lo, hi = nums(line)
        rows.append([d, lengths(lo, hi, SMALL_SERIES), k, dk])
    return ["d", "L", "k", "dk"], rows


NECK_SERIES = [16, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 90, 100,
               110, 120, 130, 140, 150, 160, 180, 200]
# GB/T 14-1998 and GB/T 801-1998: d dk k f L-range.
GB14 = """
6 16 3.6 4.4 16 35
8 20 4.8 5.4 16 70
10 24 5.8 6.4 25 120
12 30 6.8 8.45 30 140
16 38 8.9 12.45 45 160
20 46 10.9 13.5 60 200
"""
GB801 = """
6 12 3.4 3.2 16 60
8 16 4.4 4.2 16 80
10 20 5.4 5.2 20 100
12 24 6.4 6.2 25 120
16 32 8.5 8.2 40 160
20 40 10.5 10.2 50 200
"""


def t_gb14_801():
    rows = []
    for kind, text in (("GB14", GB14), ("GB801", GB801)):
        for line in text.strip().splitlines():
            d, dk, k, f, lo, hi = nums(line)
            c = rnd(k / 5, 1)  # cylindrical edge under the dome: a fifth of the head
            b = 2 * d + 6
            rows.append([kind, d, lengths(lo, hi, NECK_SERIES), dk, k, c, f, b])
    return ["kind", "d", "L", "dk", "k", "c", "f", "b"], rows


# GB/T 818-2000 cross recessed pan head: d dk k rf da L-range.
GB818 = """
1.6 3.2 1.3 2.5 2.1 3 16
2 4 1.6 3.2 2.6 3 20
2.5 5 2.1 4 3.1 3 25
3 5.6 2.4 5 3.6 4 30
3.5 7 2.6 6 4.1 5 35
4 8 3.1 6.5 4.7 5 40
5 9.5 3.7 8 5.7 6 45
6 12 4.6 10 6.8 8 60
8 16 6 13 9.2 10 60
10 20 7.5 16 11.2 12 60
"""


def t_gb818():
    rows = []
    for line in GB818.strip().splitlines():
        d, dk, k, rf, da, lo, hi = nums(line)
        c = rnd(k * D("0.6"), 1)   # notch of the recess in the dome
        t = rnd(k * D("0.55"), 1)  # hidden cross line of the recess cone
        rows.append([d, lengths(lo, hi, SMALL_SERIES), c, da, t, rf, k, dk])
    return ["d", "L", "c", "da", "t", "rf", "k", "dk"], rows


CSK_SERIES = [8, 10, 12, 16, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 80, 90, 100]
# GB/T 2673-1986 hexalobular socket countersunk: d dk k t L-range.
GB2673 = """
3 5.5 1.65 0.9 8 30
4 8.4 2.7 1.3 8 40
5 9.3 2.7 1.6 8 50
6 11.3 3.3 1.9 8 60
8 15.8 4.65 2.5 10 80
10 18.3 5 3 12 100
"""


def t_gb2673():
    rows = []
    for line in GB2673.strip().splitlines():
        d, dk, k, t, lo, hi = nums(line)
        b = rnd(k - (dk - d) / 2, 2)  # rim left above the 90 degree countersink
        a = 2 * COARSE[d]             # necked zone: two pitches of run-out
        r = a                          # neck arcs: chord a, radius a (60 degrees)
        rows.append([d, lengths(lo, hi, CSK_SERIES), k, dk, a, t, b, r])
    return ["d", "L", "k", "dk", "a", "t", "b", "r"], rows


# --------------------------------------------------------------------------
# GB 893.1-86 circlips for bores: d0 and the free outer diameter D.
GB8931 = """
8 8.7
9 9.8
10 10.8
11 11.8
12 13
13 14.1
14 15.1
15 16.2
16 17.3
17 18.3
18 19.5
19 20.5
20 21.5
21 22.5
22 23.5
24 25.9
25 26.9
26 27.9
28 30.1
30 32.1
32 34.4
34 36.5
35 37.8
36 38.8
37 39.8
38 40.8
40 43.5
42 45.5
45 48.5
47 50.5
48 51.5
50 54.2
52 56.2
55 59.2
56 60.2
58 62.2
60 64.2
62 66.2
63 67.2
65 69.2
68 72.5
70 74.5
72 76.5
75 79.5
78 82.5
80 85.5
82 87.5
85 90.5
88 93.5
90 95.5
92 97.5
95 100.5
98 103.5
100 105.5
"""


def bore_clip_hole(d0):
    if d0 <= 9:
        return D("1")
    if d0 <= 22:
        return D("1.5")
    if d0 <= 40:
        return D("2")
    if d0 <= 85:
        return D("2.5")
    return D("3")


def t_gb8931():
    rows = []
    for line in GB8931.strip().splitlines():
        d0, da = nums(line)
        d1 = bore_clip_hole(d0)
        # Drawing values in the proportions of the bore-20 ring.
        c = rnd(d0 * D("0.03"), 1)
        d = rnd(d0 * D("0.875"), 1)
        r = rnd(d0 * D("0.43"), 1)
        r1 = max(rnd(d0 * D("0.08"), 1), d1 / 2 + D("0.3"))
        rows.append([d0, da, c, d, D(40), r, d1, r1, None])
    return ["d0", "Da", "c", "d", "Alfa", "R", "d1", "r1", "r2"], rows


# GB 894.1-86 circlips for shafts: d0 and the free inner diameter d.
GB8941 = """
8 7.4
9 8.4
10 9.3
11 10.2
12 11
13 11.9
14 12.9
15 13.8
16 14.7
17 15.7
18 16.5
19 17.5
20 18.5
21 19.5
22 20.5
24 22.2
25 23.2
26 24.2
28 25.9
29 26.9
30 27.9
32 29.6
34 31.5
35 32.2
36 33.2
37 34.2
38 35.2
40 36.5
42 38.5
45 41.5
48 44.5
50 45.8
52 47.8
55 50.8
56 51.8
58 53.8
60 55.8
62 57.8
63 58.8
65 60.8
68 63.5
70 65.5
72 67.5
75 70.5
78 73.5
80 74.5
82 76.5
85 79.5
88 82.5
90 84.5
95 89.5
100 94.5
"""


def shaft_clip_hole(d0):
    if d0 <= 9:
        return D("1")
    if d0 <= 19:
        return D("1.5")
    if d0 <= 38:
        return D("2")
    if d0 <= 85:
        return D("2.5")
    return D("3")


def t_gb8941():
    rows = []
    for line in GB8941.strip().splitlines():
        d0, df = nums(line)
        d1 = shaft_clip_hole(d0)
        # Drawing values in the proportions of the shaft-20 ring; the hole
        # distance never lets a hole reach into the gap.
        c = rnd(d0 * D("0.025"), 1)
        outer = rnd(df + d0 * D("0.245"), 1)
        big_r = rnd(d0 * D("0.65"), 1)
        r1 = rnd(d0 * D("0.57"), 1)
        b1 = rnd(d0 * D("0.11"), 1)
        b2 = max(rnd(d0 * D("0.23"), 1), b1 + d1 + D("0.2"))
        width = max(rnd(d0 * D("0.31"), 1), b2 + d1 * D("0.6"))
        rows.append([d0, df, outer, c, width, big_r, b1, b2, r1, d1, None, None])
    return ["d0", "df", "D", "c", "L", "R", "B1", "B2", "r1", "d1", "r2", "R3"], rows


# GB/T 97.1-2002 plain washers: d d1 d2 h.
GB971 = """
1.6 1.7 4 0.3
2 2.2 5 0.3
2.5 2.7 6 0.5
3 3.2 7 0.5
4 4.3 9 0.8
5 5.3 10 1
6 6.4 12 1.6
8 8.4 16 1.6
10 10.5 20 2
12 13 24 2.5
14 15 28 2.5
16 17 30 3
20 21 37 3
24 25 44 4
30 31 56 4
36 37 66 5
"""


def t_gb971():
    rows = [nums(line) for line in GB971.strip().splitlines()]
    return ["d", "d1", "d2", "h"], rows


# GB 93-87 spring washers: d, inner diameter (min), s = b, m.
GB93 = """
2 2.1 0.5 0.25
2.5 2.6 0.65 0.33
3 3.1 0.8 0.4
4 4.1 1.1 0.55
5 5.1 1.3 0.65
6 6.1 1.6 0.8
8 8.1 2.1 1.05
10 10.2 2.6 1.3
12 12.2 3.1 1.55
14 14.2 3.6 1.8
16 16.2 4.1 2.05
18 18.2 4.5 2.25
20 20.2 5 2.5
22 22.5 5.5 2.75
24 24.5 6 3
27 27.5 6.8 3.4
30 30.5 7.5 3.75
36 36.5 9 4.5
42 42.5 10.5 5.25
48 48.5 12 6
"""


def t_gb93():
    rows = []
    for line in GB93.strip().splitlines():
        d, inner, s, m = nums(line)
        rows.append([d, inner + 2 * s, s, m])  # outline width: inner + 2b, b = s
    return ["d", "da", "s", "m"], rows


# GB 886-86 shoulder rings: d, then (D, H) of the L, M and H series.
GB886 = """
20 27 4 30 5 32 5
25 32 4 35 5 37 5
30 37 4 40 5 42 6
35 42 4 45 5 48 6
40 47 4 50 5 53 6
45 52 4 55 6 58 7
50 58 5 60 6 64 7
55 63 5 67 6 70 8
60 68 5 72 7 76 8
65 73 5 77 7 81 8
70 78 5 82 7 86 9
75 83 5 87 7 92 9
80 88 6 92 8 97 10
85 93 6 98 8 103 10
90 98 6 103 8 108 10
95 103 6 108 8 113 11
100 108 6 114 9 120 11
"""


def t_gb886():
    data = [nums(line) for line in GB886.strip().splitlines()]
    rows = []
    for i, kind in enumerate(("L", "M", "H")):
        for row in data:
            rows.append([kind, row[0], row[1 + 2 * i], row[2 + 2 * i]])
    return ["kind", "d", "d0", "h"], rows


PIN_SERIES = [2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 35,
              40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 120, 140, 160,
              180, 200]
# GB 117-86 taper pins: d a L-range.
GB117 = """
1 0.12 6 16
1.2 0.16 6 20
1.5 0.2 8 24
2 0.25 10 35
2.5 0.3 10 35
3 0.4 12 45
4 0.5 14 55
5 0.63 18 60
6 0.8 22 90
8 1 22 120
10 1.2 26 160
12 1.6 32 180
16 2 40 200
20 2.5 45 200
25 3 50 200
30 4 55 200
40 5 60 200
50 6.3 65 200
"""
# GB 118-86 taper pins with internal thread: d a L-range.
GB118 = """
6 0.8 16 60
8 1 18 80
10 1.2 22 100
12 1.6 26 120
16 2 32 160
20 2.5 40 200
25 3 50 200
30 4 60 200
40 5 80 200
50 6.3 100 200
"""
# GB 119-86 parallel pins: d c(chamfer) L-range.
GB119 = """
1 0.2 4 10
1.2 0.25 4 12
1.5 0.3 4 16
2 0.35 6 20
2.5 0.4 6 24
3 0.5 8 30
4 0.63 8 40
5 0.8 10 50
6 1.2 12 60
8 1.6 14 80
10 2 18 95
12 2.5 22 140
16 3 26 180
20 3.5 35 200
25 4 50 200
30 5 60 200
40 6.3 80 200
50 8 95 200
"""


def t_gb117():
    rows = []
    for kind, text in (("GB117", GB117), ("GB118", GB118), ("GB119", GB119)):
        for line in text.strip().splitlines():
            d, a, lo, hi = nums(line)
            rows.append([kind, d, lengths(lo, hi, PIN_SERIES), a])
    return ["kind", "d", "L", "a"], rows


# GB 878-86 threaded parallel pins: d b n t x L-range.
GB878 = """
4 5 0.6 1.4 1.4 10 20
5 6 0.8 1.6 1.6 12 25
6 7 1 2 2 14 30
8 9 1.2 2.5 2.5 18 40
10 11 1.6 3 3 20 50
12 13 2 3.5 3.5 26 60
16 17 2.5 4 4 32 80
20 21 3 5 5 40 100
"""


def t_gb878():
    rows = []
    for line in GB878.strip().splitlines():
        d, b, n, t, x, lo, hi = nums(line)
        c = rnd((d - coarse_minor(d)) / 2, 3)  # chamfer = thread depth
        rows.append([d, lengths(lo, hi, PIN_SERIES), b, n, t, x, c])
    return ["d", "L", "b", "n", "t", "x", "c"], rows


KEY_SERIES = [6, 8, 10, 12, 14, 16, 18, 20, 22, 25, 28, 32, 36, 40, 45, 50, 56,
              63, 70, 80, 90, 100, 110, 125, 140, 160, 180, 200, 220, 250, 280,
              320, 360, 400, 450, 500]
# GB 1096-79 flat keys, type A: b h s(min) L-range.
GB1096 = """
2 2 0.16 6 20
3 3 0.16 6 36
4 4 0.25 8 45
5 5 0.25 10 56
6 6 0.25 14 70
8 7 0.25 18 90
10 8 0.25 22 110
12 8 0.4 28 140
14 9 0.4 36 160
16 10 0.4 45 180
18 11 0.4 50 200
20 12 0.6 56 220
22 14 0.6 63 250
25 14 0.6 70 280
28 16 0.6 80 320
32 18 1 90 360
36 20 1 100 400
40 22 1 100 400
45 25 1.6 110 450
50 28 1.6 125 500
"""


def t_gb1096():
    rows = []
    for line in GB1096.strip().splitlines():
        b, h, c, lo, hi = nums(line)
        rows.append([b, h, lengths(lo, hi, KEY_SERIES), c])
    return ["b", "h", "L", "c"], rows


# GB 6170-86 / GB 6172-86 hexagon nuts: d s m(6170) m(6172).
HEX_NUT = """
1.6 3.2 1.3 1
2 4 1.6 1.2
2.5 5 2 1.6
3 5.5 2.4 1.8
4 7 3.2 2.2
5 8 4.7 2.7
6 10 5.2 3.2
8 13 6.8 4
10 17 8.4 5
12 19 10.8 6
14 22 12.8 7
16 24 14.8 8
18 27 15.8 9
20 30 18 10
22 32 19.4 11
24 36 21.5 12
27 41 23.8 13.5
30 46 25.6 15
36 55 31 18
"""


def t_gb6170():
    data = [nums(line) for line in HEX_NUT.strip().splitlines()]
    rows = []
    for d, s, m, _ in data:
        rows.append(["GB6170", d, m, s, coarse_minor(d)])
    for d, s, _, m in data:
        rows.append(["GB6172", d, m, s, coarse_minor(d)])
    return ["kind", "d", "m", "s", "dj"], rows


# GB 812-88 round nuts: D P dk d1 m n t c.
GB812 = """
10 1 22 16 8 4 2 0.5
12 1.25 25 19 8 4 2 0.5
14 1.5 28 20 8 4 2 0.5
16 1.5 30 22 8 5 2.5 0.5
18 1.5 32 24 8 5 2.5 0.5
20 1.5 35 27 8 5 2.5 0.5
22 1.5 38 30 10 5 2.5 0.5
24 1.5 42 34 10 5 2.5 0.5
25 1.5 42 34 10 5 2.5 0.5
27 1.5 45 37 10 6 3 1
30 1.5 48 40 10 6 3 1
33 1.5 52 43 10 6 3 1
35 1.5 52 43 10 6 3 1
36 1.5 55 46 10 6 3 1
39 1.5 58 49 10 6 3 1
40 1.5 58 49 10 6 3 1
42 1.5 62 53 10 8 3.5 1
45 1.5 68 59 10 8 3.5 1
48 1.5 72 61 12 8 3.5 1
50 1.5 72 61 12 8 3.5 1
52 1.5 78 67 12 8 3.5 1
55 2 78 67 12 8 3.5 1
56 2 85 74 12 8 3.5 1
60 2 90 79 12 8 3.5 1
64 2 95 84 12 8 3.5 1
"""
# GB 810-88 small round nuts: D P dk m n t c.
GB810 = """
10 1 20 6 4 2 0.5
12 1.25 22 6 4 2 0.5
14 1.5 25 6 4 2 0.5
16 1.5 28 6 4 2 0.5
18 1.5 30 6 4 2 0.5
20 1.5 32 6 4 2 0.5
22 1.5 35 6 5 2.5 0.5
24 1.5 38 6 5 2.5 0.5
27 1.5 42 8 5 2.5 1
30 1.5 45 8 5 2.5 1
33 1.5 48 8 5 2.5 1
36 1.5 52 8 5 2.5 1
39 1.5 55 8 6 3 1
42 1.5 58 8 6 3 1
45 1.5 62 8 6 3 1
48 1.5 68 10 6 3 1
52 1.5 72 10 8 3.5 1
56 2 78 10 8 3.5 1
60 2 80 10 8 3.5 1
64 2 85 10 8 3.5 1
"""


def size_text(d, p):
    return "%s×%s" % (fmt(d), fmt(p))


def t_gb810_812():
    rows = []
    for line in GB812.strip().splitlines():
        d, p, dk, d1, m, n, t, c = nums(line)
        rows.append(["GB812", size_text(d, p), dk, d1, m, n, t, c, minor(d, p)])
    for line in GB810.strip().splitlines():
        d, p, dk, m, n, t, c = nums(line)
        rows.append(["GB810", size_text(d, p), dk, None, m, n, t, c, minor(d, p)])
    return ["kind", "d", "dk", "d1", "m", "n", "t", "c", "dj"], rows


RIVET_SERIES = [2, "2.5", 3, "3.5", 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                18, 19, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48,
                50, 52, 55, 58, 60, 62, 65, 68, 70, 75, 80, 85, 90, 95, 100, 110]
# GB 867-86 round head rivets: d dk k L-range.
GB867 = """
1 1.8 0.6 2 8
1.2 2.1 0.7 2.5 8
1.4 2.5 0.8 3 12
1.6 2.9 1 3 12
2 3.5 1.3 3 16
2.5 4.4 1.6 5 20
3 5.3 2 5 26
4 7.1 2.6 7 50
5 8.8 3.2 7 55
6 10.5 3.9 8 60
8 14 5.2 16 65
10 17.5 6.5 16 85
12 21 7.8 20 90
16 28 10.4 26 110
"""
# GB 869-86 countersunk rivets (and GB 870-86 heads): d dk L-range.
GB869 = """
1 1.9 2 8
1.2 2.3 2.5 8
1.4 2.7 3 12
1.6 3.2 3 12
2 4 3.5 16
2.5 5 5 18
3 6 5 22
4 7.5 6 30
5 9.2 6 50
6 11.2 6 50
8 14.5 12 60
10 18 16 75
12 21.5 18 75
16 28 24 100
"""


def rim(d):
    # Cylindrical rim on top of a countersunk rivet head: d/12, at least 0.1.
    return max(rnd(d / 12, 1), D("0.1"))


def t_gb867_869():
    rows = []
    for line in GB867.strip().splitlines():
        d, dk, k, lo, hi = nums(line)
        rows.append(["GB867", d, lengths(lo, hi, RIVET_SERIES), dk, k])
    for line in GB869.strip().splitlines():
        d, dk, lo, hi = nums(line)
        rows.append(["GB869", d, lengths(lo, hi, RIVET_SERIES), dk, rim(d)])
    return ["kind", "d", "L", "dk", "b"], rows


def t_gb870():
    rows = []
    for line in GB869.strip().splitlines():
        d, dk, lo, hi = nums(line)
        b = rim(d)
        w = b + (dk - d) / 2        # countersunk part up to the top face
        k = w + rnd(dk / 10, 1)     # plus a raised dome of a tenth of dk
        rows.append([d, lengths(lo, hi, RIVET_SERIES), dk, b, k, w])
    return ["d", "L", "dk", "b", "k", "w"], rows


# --------------------------------------------------------------------------
# The codes the standard-part dialog maps to size lists, first, then others.
CATALOGUE = [
    ("螺栓", "六角头螺栓", "GB5782-86"),
    ("螺栓", "六角头螺栓－全螺纹", "GB5783-86"),
    ("螺栓", "六角头螺栓C级", "GB5780-86"),
    ("螺栓", "六角头螺栓C级－全螺纹", "GB5781-86"),
    ("螺栓", "大半圆头方颈螺栓", "GB14-88"),
    ("螺栓", "小半圆头低方颈螺栓", "GB801-88"),
    ("螺钉", "内六角圆柱头螺钉", "GB70-85"),
    ("螺钉", "十字槽盘头螺钉", "GB818-85"),
    ("螺钉", "十字槽沉头螺钉", "GB819-85"),
    ("螺钉", "开槽锥端紧定螺钉", "GB71-85"),
    ("螺钉", "内六角锥端紧定螺钉", "GB78-85"),
    ("螺钉", "内六角凹端紧定螺钉", "GB80-85"),
    ("螺钉", "开槽长圆柱端紧定螺钉", "GB75-85"),
    ("螺钉", "内六角圆柱端紧定螺钉", "GB79-85"),
    ("螺钉", "内六角花形沉头螺钉", "GB2673-86"),
    ("螺钉", "开槽盘头螺钉", "GB67-85"),
    ("螺钉", "开槽沉头螺钉", "GB68-85"),
    ("螺母", "1型六角螺母", "GB6170-86"),
    ("螺母", "六角薄螺母", "GB6172-86"),
    ("螺母", "圆螺母", "GB812-88"),
    ("螺母", "小圆螺母", "GB810-88"),
    ("螺母", "1型六角开槽螺母", "GB6178-86"),
    ("垫圈", "平垫圈", "GB97.1-85"),
    ("垫圈", "标准型弹簧垫圈", "GB93-87"),
    ("垫圈", "圆螺母用止动垫圈", "GB858-88"),
    ("挡圈", "孔用弹性挡圈", "GB893.1-86"),
    ("挡圈", "轴用弹性挡圈", "GB894.1-86"),
    ("挡圈", "轴肩挡圈", "GB886-86"),
    ("销", "圆锥销", "GB117-86"),
    ("销", "内螺纹圆锥销", "GB118-86"),
    ("销", "圆柱销", "GB119-86"),
    ("销", "螺纹圆柱销", "GB878-86"),
    ("销", "开口销", "GB91-86"),
    ("键", "圆头平键", "GB1096-79"),
    ("键", "半圆键", "GB1099-79"),
    ("铆钉", "半圆头铆钉", "GB867-86"),
    ("铆钉", "沉头铆钉", "GB869-86"),
    ("铆钉", "半沉头铆钉", "GB870-86"),
]


def t_catalogue():
    return ["标件种类", "标件名称", "标件代号"], [list(r) for r in CATALOGUE]


MATERIALS = """
Q195 Q215-A Q235-A Q235-B Q255-A Q275 08F 10 15 20 25 35 45 50 65Mn
15Cr 20Cr 40Cr 20CrMnTi 35CrMo 42CrMo 38CrMoAlA 60Si2Mn GCr15
1Cr13 2Cr13 1Cr18Ni9Ti ZG230-450 ZG270-500
HT150 HT200 HT250 HT300 QT400-15 QT450-10 QT500-7 QT600-3 KTH300-06
H62 H68 QSn4-3 ZCuSn10Pb1 ZCuSn5Pb5Zn5 ZCuAl10Fe3
2A12 6061 ZL102 ZL104
尼龙66 尼龙1010 聚四氟乙烯 聚甲醛 ABS 有机玻璃 耐油橡胶
"""


def t_materials():
    return ["材料名称"], [[m] for m in MATERIALS.split()]


# 大类, 小类, 说明, 编码. Bearing-like classes carry "ZC" in their code.
PURCHASED = [
    ("电气元件", "电动机", "Y系列三相异步电动机", "DQ0101"),
    ("电气元件", "电动机", "YVF变频调速电动机", "DQ0102"),
    ("电气元件", "低压电器", "交流接触器", "DQ0201"),
    ("电气元件", "低压电器", "热继电器", "DQ0202"),
    ("电气元件", "低压电器", "小型断路器", "DQ0203"),
    ("电气元件", "开关按钮", "行程开关", "DQ0301"),
    ("电气元件", "开关按钮", "按钮及指示灯", "DQ0302"),
    ("电气元件", "传感器", "接近开关", "DQ0401"),
    ("电气元件", "传感器", "光电编码器", "DQ0402"),
    ("液压元件", "液压泵", "齿轮泵", "YY0101"),
    ("液压元件", "液压泵", "叶片泵", "YY0102"),
    ("液压元件", "液压阀", "电磁换向阀", "YY0201"),
    ("液压元件", "液压阀", "溢流阀", "YY0202"),
    ("液压元件", "液压阀", "单向节流阀", "YY0203"),
    ("液压元件", "液压缸", "拉杆式液压缸", "YY0301"),
    ("液压元件", "管件", "高压胶管总成", "YY0401"),
    ("气动元件", "气缸", "标准气缸", "QD0101"),
    ("气动元件", "气缸", "薄型气缸", "QD0102"),
    ("气动元件", "气动阀", "二位五通电磁阀", "QD0201"),
    ("气动元件", "气源处理", "过滤减压阀", "QD0301"),
    ("气动元件", "管接头", "快插接头", "QD0401"),
    ("轴承", "滚动轴承", "深沟球轴承", "ZC0101"),
    ("轴承", "滚动轴承", "角接触球轴承", "ZC0102"),
    ("轴承", "滚动轴承", "圆锥滚子轴承", "ZC0103"),
    ("轴承", "滚动轴承", "推力球轴承", "ZC0104"),
    ("轴承", "滚动轴承", "圆柱滚子轴承", "ZC0105"),
    ("轴承", "滚动轴承", "滚针轴承", "ZC0106"),
    ("轴承", "轴承座", "带座外球面轴承", "ZC0201"),
    ("轴承", "滑动轴承", "自润滑轴套", "ZC0301"),
    ("轴承", "直线轴承", "直线运动球轴承", "ZC0401"),
    ("密封件", "油封", "骨架油封", "MF0101"),
    ("密封件", "O形圈", "O形橡胶密封圈", "MF0201"),
    ("密封件", "组合密封", "组合密封垫圈", "MF0301"),
    ("链传动", "滚子链", "A系列短节距滚子链", "LT0101"),
    ("链传动", "链轮", "滚子链链轮", "LT0201"),
    ("带传动", "V带", "普通V带", "DT0101"),
    ("带传动", "V带", "窄V带", "DT0102"),
    ("带传动", "同步带", "梯形齿同步带", "DT0201"),
    ("传动部件", "减速机", "摆线针轮减速机", "CD0101"),
    ("传动部件", "联轴器", "弹性套柱销联轴器", "CD0201"),
    ("传动部件", "联轴器", "梅花形弹性联轴器", "CD0202"),
]


def t_purchased():
    return ["大类", "小类", "说明", "编码"], [list(r) for r in PURCHASED]


# --------------------------------------------------------------------------
def gb8931_geometry(row):
    """Points of the bore circlip drawing; raises on an arccos outside (-1, 1)."""
    da, c, d, alfa, big_r, r1 = (float(row[i]) for i in (1, 2, 3, 4, 5, 7))
    a = alfa * 3.14159 / 180
    px, py = big_r * math.sin(a / 2), -big_r * math.cos(a / 2)
    arg_b = (big_r * big_r + big_r * big_r - r1 * r1) / (2 * big_r * big_r)
    if not -1 < arg_b < 1:
        raise ValueError("beta")
    beta = math.acos(arg_b)
    ex, ey = big_r * math.sin(a / 2 + beta), -big_r * math.cos(a / 2 + beta)
    t = math.hypot(ex, ey + c)
    arg_g = ((d / 2) ** 2 + t * t - r1 * r1) / (d * t)
    if not -1 < arg_g < 1:
        raise ValueError("gamma")
    return (px, py), (ex, ey)


def check_tables(tables):
    """The conditions the drawing commands rely on, row by row."""
    coarse = {r[0] for r in tables["普通螺纹基本尺寸"][1] if r[1] == "粗"}
    bolt_tables = ["GB5782_5783", "GB70", "GB71_78_80", "GB75_79", "GB819",
                   "GB14_801", "GB818", "GB2673", "GB6170_6172"]
    for name in bolt_tables:
        header, rows = tables[name]
        di = header.index("d")
        for r in rows:
            need(r[di] in coarse, name, r[:2], "no coarse thread row")
    for name, (header, rows) in tables.items():
        if "L" in header and name != "GB8941":
            li = header.index("L")
            for r in rows:
                vals = [D(x) for x in r[li].split(",")]
                need(vals == sorted(set(vals)) and vals[0] > 0, name, r[:2], "L list")
    dj = {r[0]: r[3] for r in tables["普通螺纹基本尺寸"][1] if r[1] == "粗"}

    for kind, d, L, dt, n, t in tables["GB71_78_80"][1]:
        shortest = D(L.split(",")[0])
        c = (d - dj[d]) / 2
        if kind == "GB80":
            need(dt < dj[d], "GB71_78_80", (kind, d), "dt < dj")
        else:
            need(shortest - (d - dt) / 2 > c, "GB71_78_80", (kind, d), "xc > c")
        need(n < dj[d], "GB71_78_80", (kind, d), "slot or socket inside the thread")
    for kind, d, L, dp, s, t, z, djz in tables["GB75_79"][1]:
        shortest = D(L.split(",")[0])
        need(shortest > z and dp < d, "GB75_79", (kind, d), "L > z, dp < d")
    for d, L, k, dk in tables["GB819"][1]:
        need(D(L.split(",")[0]) > k and dk > d and (dk - d) / 2 < k, "GB819", d, "head")
    for kind, d, L, dk, k, c, f, b in tables["GB14_801"][1]:
        need(0 < c < k and k - c < dk / 2, "GB14_801", (kind, d), "dome")
    for d, L, c, da, t, rf, k, dk in tables["GB818"][1]:
        need(dk < 2 * rf and c < 2 * rf and d <= 2 * rf, "GB818", d, "dome")
        xd = float(rf - k) - math.sqrt(float(rf * rf - d * d / 4))
        need(0 < t < -xd and da > d, "GB818", d, "recess line")
    for d, L, k, dk, a, t, b, r in tables["GB2673"][1]:
        need(a < 2 * r and 0 < b < k and t < k, "GB2673", d, "neck and head")
    for row in tables["GB8931"][1]:
        try:
            gb8931_geometry(row)
        except ValueError as e:
            raise SeedError("GB8931 %s: arccos %s" % (row[0], e))
        need(row[7] > row[6] / 2, "GB8931", row[0], "lug around the hole")
        need(row[7] < 2 * row[5], "GB8931", row[0], "r1 < 2R")
    for d0, df, outer, c, width, big_r, b1, b2, r1, d1, _, _ in tables["GB8941"][1]:
        need(b1 < df and b1 < 2 * big_r and width < outer and width < 2 * big_r
             and b2 < 2 * r1, "GB8941", d0, "lugs")
        need(b2 - d1 > b1, "GB8941", d0, "holes clear of the gap")
    for kind, d, L, a in tables["GB117_118_119"][1]:
        need(a > 0 and D(L.split(",")[0]) > 2 * a, "GB117_118_119", (kind, d), "a")
        if kind == "GB117":
            need(a < d / 2, "GB117_118_119", (kind, d), "a < d/2")
    for d, L, b, n, t, x, c in tables["GB878"][1]:
        free = D(L.split(",")[0]) - b - x
        need(0 < c < d / 2 and n / 2 < d / 2 - c and t < free and c < free,
             "GB878", d, "slot and thread")
    widths = [r[0] for r in tables["GB1096"][1]]
    need(len(widths) == len(set(widths)), "GB1096", "b", "one height per width")
    for b, h, L, c in tables["GB1096"][1]:
        need(c < b / 2 and c < h / 2 and D(L.split(",")[0]) >= b, "GB1096", (b, h),
             "c < b/2, c < h/2, L >= b")
    nominals = set()
    for kind, d, dk, d1, m, n, t, c, dj_ in tables["GB810_812"][1]:
        need("×" in d, "GB810_812", d, "size text")
        need(n < dk and (kind == "GB812" or n < dk - 2 * c), "GB810_812", d, "slots")
        # The commands find a row by the text before "×": one row per nominal size.
        nominal = D(d.split("×")[0])
        need((kind, nominal) not in nominals, "GB810_812", d, "second row of the size")
        nominals.add((kind, nominal))
        need(dj_ < nominal < dk - 2 * t, "GB810_812", d, "thread inside the slots")
        if kind == "GB812":
            need(nominal < d1 < dk and (dk - d1) / 2 > t, "GB810_812", d, "chamfer")
    for kind, d, L, dk, b in tables["GB867_869"][1]:
        if kind == "GB867":
            need(0 < b < dk / 2, "GB867_869", (kind, d), "head")
        else:
            need(b + (dk - d) / 2 < D(L.split(",")[0]), "GB867_869", (kind, d), "shank")
        need(dk > d, "GB867_869", (kind, d), "dk > d")
    for d, L, dk, b, k, w in tables["GB870"][1]:
        need(0 < k - w < dk / 2, "GB870", d, "dome")
        need(b + (dk - d) / 2 < D(L.split(",")[0]), "GB870", d, "shank")
    for d, d1, d2, h in tables["GB971"][1]:
        need(d1 < d2, "GB971", d, "d1 < d2")
    for d, da, s_, m in tables["GB93"][1]:
        need(m < da / 2, "GB93", d, "split inside the outline")
    for kind, d, d0, h in tables["GB886"][1]:
        need(d < d0, "GB886", (kind, d), "d < d0")
    for kind, d, m, s_, dj_ in tables["GB6170_6172"][1]:
        need(dj_ < d < s_, "GB6170_6172", (kind, d), "dj < d < s")
    codes = {r[2] for r in tables["标件信息"][1]}
    for code in DIALOG_CODES:
        need(code in codes, "标件信息", code, "missing dialog code")
    for r in tables["外购件分类编码"][1]:
        need(len(r[3]) > 2, "外购件分类编码", r[3], "code too short")


DIALOG_CODES = [
    "GB70-85", "GB818-85", "GB819-85", "GB5782-86", "GB5783-86", "GB71-85",
    "GB78-85", "GB80-85", "GB75-85", "GB79-85", "GB117-86", "GB118-86",
    "GB119-86", "GB878-86", "GB870-86", "GB867-86", "GB869-86", "GB6170-86",
    "GB6172-86", "GB810-88", "GB812-88", "GB893.1-86", "GB894.1-86",
    "GB97.1-85", "GB1096-79",
]

# Written in this order; the loader may take them in file-name order too.
BUILDERS = [
    ("普通螺纹基本尺寸", t_thread),
    ("沉头用沉孔尺寸", t_countersink),
    ("圆柱及六角头用沉孔尺寸", t_counterbore),
    ("GB5782_5783", t_hex_bolt),
    ("GB70", t_gb70),
    ("GB71_78_80", t_gb71_78_80),
    ("GB75_79", t_gb75_79),
    ("GB819", t_gb819),
    ("GB14_801", t_gb14_801),
    ("GB818", t_gb818),
    ("GB2673", t_gb2673),
    ("GB8931", t_gb8931),
    ("GB8941", t_gb8941),
    ("GB971", t_gb971),
    ("GB93", t_gb93),
    ("GB886", t_gb886),
    ("GB117_118_119", t_gb117),
    ("GB878", t_gb878),
    ("GB1096", t_gb1096),
    ("GB6170_6172", t_gb6170),
    ("GB810_812", t_gb810_812),
    ("GB867_869", t_gb867_869),
    ("GB870", t_gb870),
    ("标件信息", t_catalogue),
    ("材料名称", t_materials),
    ("外购件分类编码", t_purchased),
    ("公差信息", t_tolerances),
    ("技术要求", t_tech_requirements),
    ("轴承结构参数", t_structure),
    ("轴承60000N", t_snap_ring),
    ("轴承30000", t_tapered),
    ("轴承滚针", t_needle),
    ("公告牌", t_notices),
    ("公司电话", t_phones),
    ("科技词汇", t_vocabulary),
] + DRIVE_TABLES


def build():
    tables = {name: fn() for name, fn in BUILDERS}
    check_tables(tables)
    check_tolerances(*tables["公差信息"], need)
    check_drives(tables, need)
    check_bearings(tables, need)
    check_desk_tables(tables, need)
    return tables


def render(header, rows):
    buf = io.StringIO()
    w = csv.writer(buf, lineterminator="\r\n", quoting=csv.QUOTE_MINIMAL)
    w.writerow(header)
    for r in rows:
        w.writerow([fmt(v) for v in r])
    return buf.getvalue().encode("utf-8")


def main(argv):
    check = "--check" in argv
    out = SEED_DIR
    if "--out" in argv:
        out = argv[argv.index("--out") + 1]
    try:
        tables = build()
    except SeedError as e:
        print("seed data refused: %s" % e, file=sys.stderr)
        return 2
    texts = {name: render(*tables[name]) for name, _ in BUILDERS}
    if check:
        stale = []
        for name, data in texts.items():
            path = os.path.join(out, name + ".csv")
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except FileNotFoundError:
                stale.append(name)
        if stale:
            print("out of date: %s (run tools/seed/gen_seed.py)" % ", ".join(stale),
                  file=sys.stderr)
            return 1
        return 0
    os.makedirs(out, exist_ok=True)
    for name, data in texts.items():
        # Write beside the target and rename, so no reader sees half a file.
        fd, tmp = tempfile.mkstemp(dir=out, suffix=".tmp")
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(tmp, os.path.join(out, name + ".csv"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
