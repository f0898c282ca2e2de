"""The design tables of the roller-chain and V-belt calculators.

Roller chains (A series, one strand):
  滚子链工况系数   the service factor KA by power source and load, from the
                   service-factor table of the mechanical design handbook
                   (机械设计手册; the same values as GB/T 18150-2006 table 1).
  滚子链规格       08A to 40A: pitch and the minimum tensile load of one strand
                   from GB/T 1243-2006 (table 1, in N); mass per metre from the
                   handbook's chain table.
  滚子链轮毂孔最大许用直径
                   the handbook's largest admissible hub bores by pitch and
                   tooth count; it tabulates 11 to 25 teeth and no 57.15 pitch,
                   so 36A and the counts from 38 up have no row.

V-belts (ordinary Z to E, narrow SPZ to SPC):
  V型带工况系数    GB/T 13575.1-2008 table of KA: 24 code triples.
  V型带基准直径    GB/T 10412-2002 datum diameters of the pulleys, one row per
                   series value listing its types ("/Z/A/SPZ").
  V型带基准长度    GB/T 11544-2012 datum lengths, one row per series value
                   listing its types; the length is a whole-number text.
  V型带长度系数    GB/T 13575.1-2008 length factors, one per datum length.
  V型带额定功率    rating P0 of one belt at i = 1: Z, A, B and C as the
                   standard's table prints them; D, E and the narrow types from
                   the rating formula of its appendix,
                       P0 = (K1 v^-0.09 - K2/dd1 - K3 v^2) v,  v = pi dd1 n1 / 60000,
                   at the speeds of its tables while v <= 40 m/s (the printed
                   Z to C values follow the same formula within about 1 %).
  V型带额定功率增量 increment for i > 1: dP0 = Kb n1 (1 - 1/Ki), Ki by ratio
                   band. The printed bands 1.00-1.01, 1.02-1.04 ... are stored
                   without gaps: each band's 最大传动比 is the next band's
                   最小传动比, the last band open upward (empty).
  V型带包角系数    wrap-angle factor 90 to 180 degrees.
  V型带每米重量    mass per metre q.

Imported by gen_seed.py; check_drives() refuses rows that break what the
calculators rely on.
"""

import math
from decimal import Decimal, ROUND_HALF_UP


def _d(x):
    return x if isinstance(x, Decimal) else Decimal(str(x))


def _round(x, places):
    return _d(x).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP)


# ---- roller chains

CHAIN_SOURCES = ["LRYD", "DDQL", "LRJX"]
CHAIN_LOADS = ["W", "Z", "Y"]
# KA by load (rows) and power source (columns LRYD, DDQL, LRJX).
CHAIN_KA = {
    "W": ["1.0", "1.0", "1.2"],
    "Z": ["1.2", "1.3", "1.4"],
    "Y": ["1.4", "1.5", "1.7"],
}

# chain number: pitch (mm), minimum tensile load of one strand (N), mass (kg/m)
CHAINS = [
    ("08A", "12.70", 13900, "0.60"),
    ("10A", "15.875", 21800, "1.00"),
    ("12A", "19.05", 31300, "1.50"),
    ("16A", "25.40", 55600, "2.60"),
    ("20A", "31.75", 87000, "3.80"),
    ("24A", "38.10", 125000, "5.60"),
    ("28A", "44.45", 170000, "7.50"),
    ("32A", "50.80", 223000, "10.10"),
    ("36A", "57.15", 281000, "13.50"),
    ("40A", "63.50", 347000, "16.10"),
]

# The tooth counts the chain wizard offers.
CHAIN_TEETH = [17, 19, 21, 23, 25, 38, 57, 76, 95, 114]
HUB_TEETH = [11, 13, 15, 17, 19, 21, 23, 25]
# Largest admissible hub bore (mm) by pitch, for HUB_TEETH.
HUB_BORES = {
    "12.70": [18, 22, 28, 34, 41, 47, 51, 57],
    "15.875": [22, 30, 37, 45, 51, 59, 65, 73],
    "19.05": [27, 36, 46, 53, 62, 72, 80, 88],
    "25.40": [38, 51, 61, 74, 84, 95, 109, 120],
    "31.75": [50, 64, 80, 93, 108, 122, 137, 152],
    "38.10": [60, 79, 95, 112, 129, 148, 165, 184],
    "44.45": [71, 91, 111, 132, 153, 173, 193, 212],
    "50.80": [80, 105, 129, 152, 177, 200, 224, 248],
    "63.50": [103, 132, 163, 193, 224, 254, 278, 310],
}


def t_chain_factors():
    rows = [[src, load, _d(CHAIN_KA[load][i])]
            for i, src in enumerate(CHAIN_SOURCES) for load in CHAIN_LOADS]
    return ["动力类型", "载荷类型", "工况系数"], rows


def t_chains():
    rows = [[no, _d(p), q, _d(m)] for no, p, q, m in CHAINS]
    return ["链号", "节距", "极限拉伸载荷", "质量"], rows


def t_hub_bores():
    rows = []
    for _no, p, _q, _m in CHAINS:
        bores = HUB_BORES.get(p)
        if bores is None:
            continue
        for z, bore in zip(HUB_TEETH, bores):
            if z in CHAIN_TEETH:
                rows.append([_d(p), z, bore])
    return ["节距", "齿数", "最大许用直径"], rows


# ---- V-belts

ORDINARY = ["Z", "A", "B", "C", "D", "E"]
NARROW = ["SPZ", "SPA", "SPB", "SPC"]
TYPES = ORDINARY + NARROW

# KA: 工作机类型 L (light start) / H (heavy start), hours "10", "1016", "16".
BELT_KA = {
    "L": {"W": ["1.0", "1.1", "1.2"], "X": ["1.1", "1.2", "1.3"],
          "J": ["1.2", "1.3", "1.4"], "C": ["1.3", "1.4", "1.5"]},
    "H": {"W": ["1.1", "1.2", "1.3"], "X": ["1.2", "1.3", "1.4"],
          "J": ["1.4", "1.5", "1.6"], "C": ["1.5", "1.6", "1.8"]},
}
HOURS = ["10", "1016", "16"]
BELT_LOADS = ["W", "X", "J", "C"]

DATUM_DIAMETERS = {
    "Z": "50 56 63 71 75 80 90 100 112 125 132 140 150 160 180 200 224 250 280 315 355 400 500 630",
    "A": "75 80 85 90 95 100 106 112 118 125 132 140 150 160 180 200 224 250 280 315 355 400 450 "
         "500 560 630 710 800",
    "B": "125 132 140 150 160 170 180 200 224 250 280 315 355 400 450 500 560 600 630 710 750 800 "
         "900 1000 1120",
    "C": "200 212 224 236 250 265 280 300 315 335 355 400 450 500 560 600 630 710 750 800 900 1000 "
         "1120 1250 1400 1600 2000",
    "D": "355 375 400 425 450 475 500 560 600 630 710 750 800 900 1000 1060 1120 1250 1400 1500 "
         "1600 1800 2000",
    "E": "500 530 560 600 630 670 710 800 900 1000 1120 1250 1400 1500 1600 1800 2000 2240 2500",
    "SPZ": "63 71 75 80 90 100 112 125 140 160 180 200 224 250 280 315 355 400 450 500 560 630",
    "SPA": "90 100 112 125 140 160 180 200 224 250 280 315 355 400 450 500 560 630 710 800",
    "SPB": "140 150 160 170 180 200 224 250 280 315 355 400 450 500 560 630 710 800 900 1000 1120",
    "SPC": "224 236 250 265 280 300 315 335 355 400 450 500 560 630 710 800 900 1000 1120 1250 "
           "1400 1600 2000",
}

# Datum length (mm): length factor KL, by type.
LENGTH_FACTORS = {
    "Z": "400 0.87 450 0.89 500 0.91 560 0.94 630 0.96 710 0.99 800 1.00 900 1.03 1000 1.06 "
         "1120 1.08 1250 1.11 1400 1.14 1600 1.16 1800 1.18",
    "A": "630 0.81 710 0.82 800 0.85 900 0.87 1000 0.89 1120 0.91 1250 0.93 1400 0.96 1600 0.99 "
         "1800 1.01 2000 1.03 2240 1.06 2500 1.09 2800 1.11 3150 1.13 3550 1.17 4000 1.19",
    "B": "900 0.81 1000 0.84 1120 0.86 1250 0.88 1400 0.90 1600 0.92 1800 0.95 2000 0.98 "
         "2240 1.00 2500 1.03 2800 1.05 3150 1.07 3550 1.09 4000 1.13 4500 1.15 5000 1.18",
    "C": "1600 0.83 1800 0.86 2000 0.88 2240 0.91 2500 0.93 2800 0.95 3150 0.97 3550 0.99 "
         "4000 1.02 4500 1.04 5000 1.07 5600 1.09 6300 1.12 7100 1.15 8000 1.18 9000 1.21 "
         "10000 1.23",
    "D": "2800 0.83 3150 0.86 3550 0.89 4000 0.91 4500 0.93 5000 0.96 5600 0.98 6300 1.00 "
         "7100 1.03 8000 1.06 9000 1.08 10000 1.11 11200 1.14 12500 1.17 14000 1.20 16000 1.22",
    "E": "4500 0.90 5000 0.92 5600 0.95 6300 0.97 7100 1.00 8000 1.02 9000 1.05 10000 1.07 "
         "11200 1.10 12500 1.12 14000 1.15 16000 1.18",
    "SPZ": "630 0.82 710 0.84 800 0.86 900 0.88 1000 0.90 1120 0.93 1250 0.94 1400 0.96 "
           "1600 1.00 1800 1.01 2000 1.02 2240 1.05 2500 1.07 2800 1.09 3150 1.11 3550 1.13",
    "SPA": "800 0.81 900 0.83 1000 0.85 1120 0.87 1250 0.89 1400 0.91 1600 0.93 1800 0.95 "
           "2000 0.96 2240 0.98 2500 1.00 2800 1.02 3150 1.04 3550 1.06 4000 1.08 4500 1.09",
    "SPB": "1250 0.82 1400 0.84 1600 0.86 1800 0.88 2000 0.90 2240 0.92 2500 0.94 2800 0.96 "
           "3150 0.98 3550 1.00 4000 1.02 4500 1.04 5000 1.06 5600 1.08 6300 1.10 7100 1.12 "
           "8000 1.14",
    "SPC": "2000 0.81 2240 0.83 2500 0.86 2800 0.88 3150 0.90 3550 0.92 4000 0.94 4500 0.96 "
           "5000 0.98 5600 1.00 6300 1.02 7100 1.04 8000 1.06 9000 1.08 10000 1.10 11200 1.12 "
           "12500 1.14",
}

BELT_MASS = {"Z": "0.06", "A": "0.105", "B": "0.17", "C": "0.30", "D": "0.63", "E": "0.97",
             "SPZ": "0.07", "SPA": "0.12", "SPB": "0.20", "SPC": "0.37"}

WRAP_FACTORS = [(180, "1.00"), (175, "0.99"), (170, "0.98"), (165, "0.96"), (160, "0.95"),
                (155, "0.93"), (150, "0.92"), (145, "0.91"), (140, "0.89"), (135, "0.88"),
                (130, "0.86"), (125, "0.84"), (120, "0.82"), (115, "0.80"), (110, "0.78"),
                (105, "0.76"), (100, "0.74"), (95, "0.72"), (90, "0.69")]

# The printed ratings of one belt (kW) of Z to C at these speeds (r/min); None: not printed.
PRINTED_SPEEDS = [400, 700, 800, 950, 1200, 1450, 1600, 2000, 2400, 2800]
PRINTED_P0 = {
    "Z": {
        50: "0.06 0.09 0.10 0.12 0.14 0.16 0.17 0.20 0.22 0.26",
        56: "0.06 0.11 0.12 0.14 0.17 0.19 0.20 0.25 0.30 0.33",
        63: "0.08 0.13 0.15 0.18 0.22 0.25 0.27 0.32 0.37 0.41",
        71: "0.09 0.17 0.20 0.23 0.27 0.31 0.33 0.39 0.46 0.50",
        80: "0.14 0.20 0.22 0.26 0.30 0.36 0.39 0.44 0.50 0.56",
        90: "0.14 0.22 0.24 0.28 0.33 0.37 0.40 0.48 0.54 0.60",
    },
    "A": {
        75: "0.26 0.40 0.45 0.51 0.60 0.68 0.73 0.84 0.92 1.00",
        90: "0.39 0.61 0.68 0.77 0.93 1.07 1.15 1.34 1.50 1.64",
        100: "0.47 0.74 0.83 0.95 1.14 1.32 1.42 1.66 1.87 2.05",
        112: "0.56 0.90 1.00 1.15 1.39 1.61 1.74 2.04 2.30 2.51",
        125: "0.67 1.07 1.19 1.37 1.66 1.92 2.07 2.44 2.74 2.98",
        140: "0.78 1.26 1.41 1.62 1.96 2.28 2.45 2.87 3.22 3.48",
        160: "0.94 1.51 1.69 1.95 2.36 2.73 2.94 3.42 3.80 4.06",
        180: "1.09 1.76 1.97 2.27 2.74 3.16 3.40 3.93 4.32 4.54",
    },
    "B": {
        125: "0.84 1.30 1.44 1.64 1.93 2.19 2.33 2.64 2.85 2.96",
        140: "1.05 1.64 1.82 2.08 2.47 2.82 3.00 3.42 3.70 3.85",
        160: "1.32 2.09 2.32 2.66 3.17 3.62 3.86 4.40 4.75 4.89",
        180: "1.59 2.53 2.81 3.22 3.85 4.39 4.68 5.30 5.67 5.76",
        200: "1.85 2.96 3.30 3.77 4.50 5.13 5.46 6.13 6.47 6.43",
        224: "2.17 3.47 3.86 4.42 5.26 5.97 6.33 7.02 7.25 6.95",
        250: "2.50 4.00 4.46 5.10 6.04 6.82 7.20 7.87 7.89 7.14",
        280: "2.89 4.61 5.13 5.85 6.90 7.76 8.13 8.60 8.22 6.80",
    },
    "C": {
        200: "2.41 3.69 4.07 4.58 5.29 5.84 6.07 6.34 6.02 5.01",
        224: "2.99 4.64 5.12 5.78 6.71 7.45 7.75 8.06 7.57 6.08",
        250: "3.62 5.64 6.23 7.04 8.21 9.04 9.38 9.62 8.75 6.56",
        280: "4.32 6.76 7.52 8.49 9.81 10.72 11.06 11.04 9.50 6.13",
        315: "5.14 8.09 8.92 10.05 11.53 12.46 12.72 12.14 9.43 4.16",
        355: "6.05 9.50 10.46 11.73 13.31 14.12 14.19 12.59 7.98 -",
        400: "7.06 11.02 12.10 13.48 15.04 15.53 15.24 11.95 4.34 -",
        450: "8.20 12.63 13.80 15.23 16.59 16.47 15.57 9.64 - -",
    },
}

# The rating formula's constants (K1, K2, K3), the small diameters rated and the speeds.
FORMULA_P0 = {
    "D": (3.15, 507.3, 4.77e-4, "355 400 450 500 560 630 710 800",
          "100 200 300 400 500 600 700 800 950 1200"),
    "E": (4.57, 951.5, 7.06e-4, "500 560 630 710 800 900 1000 1120",
          "100 200 300 400 500 600 700 800"),
    "SPZ": (0.683, 25.0, 0.53e-4, "63 71 75 80 90 100 112 125 140 160 180",
            "200 400 700 800 950 1200 1450 1600 2000 2400 2800"),
    "SPA": (1.0429, 56.0, 0.91e-4, "90 100 112 125 140 160 180 200 224 250",
            "200 400 700 800 950 1200 1450 1600 2000 2400 2800"),
    "SPB": (1.6977, 135.0, 1.52e-4, "140 160 180 200 224 250 280 315 355 400",
            "200 400 700 800 950 1200 1450 1600 2000 2400"),
    "SPC": (3.2682, 400.0, 2.81e-4, "224 250 280 315 355 400 450 500 560 630",
            "200 400 500 600 700 800 950 1200 1450 1600"),
}
SPEED_LIMIT = 40.0  # m/s: the formula's tables stop here
PI = math.pi

# Kb of the increment dP0 = Kb n1 (1 - 1/Ki), kW per r/min.
INCREMENT_KB = {"Z": 0.1725e-3, "A": 1.0275e-3, "B": 2.6494e-3, "C": 7.5019e-3,
                "D": 26.572e-3, "E": 49.833e-3, "SPZ": 1.7e-3, "SPA": 3.5e-3,
                "SPB": 8.7e-3, "SPC": 27.5e-3}
# Ratio bands (lowest ratio, lowest ratio of the next band or None) and Ki.
RATIO_BANDS = [("1.00", "1.02", 1.0000), ("1.02", "1.05", 1.0136), ("1.05", "1.09", 1.0276),
               ("1.09", "1.13", 1.0419), ("1.13", "1.19", 1.0567), ("1.19", "1.25", 1.0719),
               ("1.25", "1.35", 1.0875), ("1.35", "1.52", 1.1036), ("1.52", "2.00", 1.1202),
               ("2.00", None, 1.1373)]


def _nums(text):
    return [_d(x) for x in text.split()]


def _pairs(text):
    v = text.split()
    return [(int(v[i]), _d(v[i + 1])) for i in range(0, len(v), 2)]


def ratings():
    """(type, dd1, n1, P0) in type, diameter and speed order."""
    rows = []
    for t in TYPES:
        if t in PRINTED_P0:
            for dd1, text in PRINTED_P0[t].items():
                for n1, p0 in zip(PRINTED_SPEEDS, text.split()):
                    if p0 != "-":
                        rows.append((t, dd1, n1, _d(p0)))
            continue
        k1, k2, k3, dias, speeds = FORMULA_P0[t]
        for dd1 in (int(x) for x in dias.split()):
            for n1 in (int(x) for x in speeds.split()):
                v = PI * dd1 * n1 / 60000
                p0 = (k1 * v ** -0.09 - k2 / dd1 - k3 * v * v) * v
                if v > SPEED_LIMIT or p0 <= 0:
                    break
                rows.append((t, dd1, n1, _round(p0, 2)))
    return rows


def t_belt_factors():
    rows = []
    for kind in ["L", "H"]:
        for hi, hours in enumerate(HOURS):
            for load in BELT_LOADS:
                rows.append([kind, hours, load, _d(BELT_KA[kind][load][hi])])
    return ["工作机类型", "每天工作小时数", "载荷类型", "工况系数"], rows


def _series_rows(series):
    """One row per value, its types in TYPES order as "/Z/A"."""
    types_of = {}
    for t in TYPES:
        for v in series[t]:
            types_of.setdefault(v, []).append(t)
    return [("".join("/" + t for t in types_of[v]), v) for v in sorted(types_of)]


def t_belt_diameters():
    series = {t: _nums(DATUM_DIAMETERS[t]) for t in TYPES}
    return ["型号", "直径"], [[types, v] for types, v in _series_rows(series)]


def t_belt_lengths():
    series = {t: [length for length, _ in _pairs(LENGTH_FACTORS[t])] for t in TYPES}
    return ["型号", "长度"], [[types, str(v)] for types, v in _series_rows(series)]


def t_belt_ratings():
    return ["型号", "小轮直径", "小轮转速", "额定功率"], [list(r) for r in ratings()]


def t_belt_increments():
    speeds = {}
    for t, _dd1, n1, _p0 in ratings():
        speeds.setdefault(t, [])
        if n1 not in speeds[t]:
            speeds[t].append(n1)
    rows = []
    for t in TYPES:
        for lo, hi, ki in RATIO_BANDS:
            for n1 in sorted(speeds[t]):
                dp0 = INCREMENT_KB[t] * n1 * (1 - 1 / ki)
                rows.append([t, _d(lo), None if hi is None else _d(hi), n1, _round(dp0, 2)])
    return ["型号", "最小传动比", "最大传动比", "小轮转速", "额定功率增量"], rows


def t_wrap_factors():
    return ["小轮包角", "包角系数"], [[a, _d(k)] for a, k in WRAP_FACTORS]


def t_length_factors():
    rows = [[t, length, k] for t in TYPES for length, k in _pairs(LENGTH_FACTORS[t])]
    return ["型号", "基准长度", "长度系数"], rows


def t_belt_mass():
    return ["型号", "重量"], [[t, _d(BELT_MASS[t])] for t in TYPES]


DRIVE_TABLES = [
    ("滚子链工况系数", t_chain_factors),
    ("滚子链规格", t_chains),
    ("滚子链轮毂孔最大许用直径", t_hub_bores),
    ("V型带工况系数", t_belt_factors),
    ("V型带基准直径", t_belt_diameters),
    ("V型带基准长度", t_belt_lengths),
    ("V型带额定功率", t_belt_ratings),
    ("V型带额定功率增量", t_belt_increments),
    ("V型带包角系数", t_wrap_factors),
    ("V型带长度系数", t_length_factors),
    ("V型带每米重量", t_belt_mass),
]


def check_drives(tables, need):
    """What the calculators rely on: unique keys, every rated diameter a datum diameter of its
    type, every datum length with its length factor, ratings rising from the first tabulated
    speed without a hole, increment bands without gaps."""
    def unique(name, cols):
        header, rows = tables[name]
        idx = [header.index(c) for c in cols]
        seen = set()
        for r in rows:
            key = tuple(r[i] for i in idx)
            need(key not in seen, name, key, "duplicate key")
            seen.add(key)

    for name, cols in [("滚子链工况系数", ["动力类型", "载荷类型"]), ("滚子链规格", ["链号"]),
                       ("滚子链轮毂孔最大许用直径", ["节距", "齿数"]),
                       ("V型带工况系数", ["工作机类型", "每天工作小时数", "载荷类型"]),
                       ("V型带基准直径", ["直径"]), ("V型带基准长度", ["长度"]),
                       ("V型带额定功率", ["型号", "小轮直径", "小轮转速"]),
                       ("V型带额定功率增量", ["型号", "最小传动比", "小轮转速"]),
                       ("V型带包角系数", ["小轮包角"]), ("V型带长度系数", ["型号", "基准长度"]),
                       ("V型带每米重量", ["型号"])]:
        unique(name, cols)
    need(len(tables["滚子链工况系数"][1]) == 9, "滚子链工况系数", "", "nine factors")
    need(len(tables["V型带工况系数"][1]) == 24, "V型带工况系数", "", "24 triples")

    def members(name):
        out = {}
        for types, v in tables[name][1]:
            for t in types.split("/")[1:]:
                out.setdefault(t, set()).add(_d(v))
        return out

    diameters = members("V型带基准直径")
    lengths = members("V型带基准长度")
    factors = {}
    for t, length, _k in tables["V型带长度系数"][1]:
        factors.setdefault(t, set()).add(_d(length))
    for t in TYPES:
        need(lengths.get(t) == factors.get(t), "V型带基准长度", t, "lengths without factors")
    speeds = {}
    for t, dd1, n1, p0 in tables["V型带额定功率"][1]:
        need(_d(dd1) in diameters.get(t, set()), "V型带额定功率", (t, dd1), "not a datum diameter")
        need(p0 > 0, "V型带额定功率", (t, dd1, n1), "rating")
        speeds.setdefault(t, [])
        if n1 not in speeds[t]:
            speeds[t].append(n1)
    by_diameter = {}
    for t, dd1, n1, _p0 in tables["V型带额定功率"][1]:
        by_diameter.setdefault((t, dd1), []).append(n1)
    for (t, dd1), ns in by_diameter.items():
        need(ns == sorted(speeds[t])[:len(ns)] and len(ns) >= 2, "V型带额定功率", (t, dd1),
             "speeds must run from the type's first speed without a hole")
    bands = {}
    for t, lo, hi, n1, _dp in tables["V型带额定功率增量"][1]:
        bands.setdefault((t, n1), []).append((lo, hi))
    for (t, n1), bs in bands.items():
        bs.sort()
        need(bs[0][0] == 1, "V型带额定功率增量", (t, n1), "bands start at 1")
        need(bs[-1][1] is None, "V型带额定功率增量", (t, n1), "last band open upward")
        for (lo, hi), (nlo, _nhi) in zip(bs, bs[1:]):
            need(hi == nlo, "V型带额定功率增量", (t, n1, lo), "gap between bands")
        need(n1 in speeds[t], "V型带额定功率增量", (t, n1), "speed without ratings")
    for t in TYPES:
        need({n for (tt, n) in bands if tt == t} == set(speeds[t]), "V型带额定功率增量", t,
             "increments must cover the rated speeds")
