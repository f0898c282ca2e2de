"""The limits-and-fits table 公差信息 (GB/T 1800.1-2020, GB/T 1800.2-2020).

Standard tolerances IT and fundamental deviations in micrometres, by nominal
size step up to 500 mm. Shafts: es for a-h, ei for j-z; the other limit is the
fundamental deviation minus or plus IT. Holes: A-H by the general rule
(EI = -es); K, M, N up to IT8 and P-U up to IT7 by the delta rule
(ES = -ei + delta); M6 over 250-315 mm is the footnoted ES = -9; J and j as
tabulated; JS and js are +-IT/2, an odd IT of grades 7 to 11 first rounded
down to even. Steps are split where a letter's deviation changes inside a main
step (a-c, r-z, A-C, R-U); a class the standard leaves undefined at a step has
no row there.

Deviations are written in millimetres as the limit-deviation tables print
them: three decimals, four for a half micrometre, "-" for negatives, "0".
"""

from decimal import Decimal

# Main steps (IT and most deviations) and the intermediate steps.
MAIN = [(0, 3), (3, 6), (6, 10), (10, 18), (18, 30), (30, 50), (50, 80), (80, 120),
        (120, 180), (180, 250), (250, 315), (315, 400), (400, 500)]
FINE = [(0, 3), (3, 6), (6, 10), (10, 14), (14, 18), (18, 24), (24, 30), (30, 40),
        (40, 50), (50, 65), (65, 80), (80, 100), (100, 120), (120, 140), (140, 160),
        (160, 180), (180, 200), (200, 225), (225, 250), (250, 280), (280, 315),
        (315, 355), (355, 400), (400, 450), (450, 500)]


def main_of(fine):
    lo, hi = fine
    for i, (a, b) in enumerate(MAIN):
        if a <= lo and hi <= b:
            return i
    raise ValueError(fine)


IT = {
    5: [4, 5, 6, 8, 9, 11, 13, 15, 18, 20, 23, 25, 27],
    6: [6, 8, 9, 11, 13, 16, 19, 22, 25, 29, 32, 36, 40],
    7: [10, 12, 15, 18, 21, 25, 30, 35, 40, 46, 52, 57, 63],
    8: [14, 18, 22, 27, 33, 39, 46, 54, 63, 72, 81, 89, 97],
    9: [25, 30, 36, 43, 52, 62, 74, 87, 100, 115, 130, 140, 155],
    10: [40, 48, 58, 70, 84, 100, 120, 140, 160, 185, 210, 230, 250],
    11: [60, 75, 90, 110, 130, 160, 190, 220, 250, 290, 320, 360, 400],
    12: [100, 120, 150, 180, 210, 250, 300, 350, 400, 460, 520, 570, 630],
    13: [140, 180, 220, 270, 330, 390, 460, 540, 630, 720, 810, 890, 970],
}

# Delta of the hole rule, by grade (IT3-IT8) and main step.
DELTA = {
    3: [0, 1, 1, 1, 1.5, 1.5, 2, 2, 3, 3, 4, 4, 5],
    4: [0, 1.5, 1.5, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5],
    5: [0, 1, 2, 3, 3, 4, 5, 5, 6, 6, 7, 7, 7],
    6: [0, 3, 3, 3, 4, 5, 6, 7, 7, 9, 9, 11, 13],
    7: [0, 4, 6, 7, 8, 9, 11, 13, 15, 17, 20, 21, 23],
    8: [0, 6, 7, 9, 12, 14, 16, 19, 23, 26, 29, 32, 34],
}


def per_fine(main_values):
    return [main_values[main_of(f)] for f in FINE]


# Upper deviation es of the shafts a-h, by intermediate step.
ES = {
    "a": [-270, -270, -280, -290, -290, -300, -300, -310, -320, -340, -360, -380, -410,
          -460, -520, -580, -660, -740, -820, -920, -1050, -1200, -1350, -1500, -1650],
    "b": [-140, -140, -150, -150, -150, -160, -160, -170, -180, -190, -200, -220, -240,
          -260, -280, -310, -340, -380, -420, -480, -540, -600, -680, -760, -840],
    "c": [-60, -70, -80, -95, -95, -110, -110, -120, -130, -140, -150, -170, -180,
          -200, -210, -230, -240, -260, -280, -300, -330, -360, -400, -440, -480],
    "d": per_fine([-20, -30, -40, -50, -65, -80, -100, -120, -145, -170, -190, -210, -230]),
    "e": per_fine([-14, -20, -25, -32, -40, -50, -60, -72, -85, -100, -110, -125, -135]),
    "f": per_fine([-6, -10, -13, -16, -20, -25, -30, -36, -43, -50, -56, -62, -68]),
    "g": per_fine([-2, -4, -5, -6, -7, -9, -10, -12, -14, -15, -17, -18, -20]),
    "h": per_fine([0] * 13),
}

_ = None
# Lower deviation ei of the shafts k-z (k for IT4-IT7), by intermediate step.
EI = {
    "k": per_fine([0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5]),
    "m": per_fine([2, 4, 6, 7, 8, 9, 11, 13, 15, 17, 20, 21, 23]),
    "n": per_fine([4, 8, 10, 12, 15, 17, 20, 23, 27, 31, 34, 37, 40]),
    "p": per_fine([6, 12, 15, 18, 22, 26, 32, 37, 43, 50, 56, 62, 68]),
    "r": [10, 15, 19, 23, 23, 28, 28, 34, 34, 41, 43, 51, 54, 63, 65, 68, 77, 80, 84,
          94, 98, 108, 114, 126, 132],
    "s": [14, 19, 23, 28, 28, 35, 35, 43, 43, 53, 59, 71, 79, 92, 100, 108, 122, 130, 140,
          158, 170, 190, 208, 232, 252],
    "t": [_, _, _, _, _, _, 41, 48, 54, 66, 75, 91, 104, 122, 134, 146, 166, 180, 196,
          218, 240, 268, 294, 330, 360],
    "u": [18, 23, 28, 33, 33, 41, 48, 60, 70, 87, 102, 124, 144, 170, 190, 210, 236, 258,
          284, 315, 350, 390, 435, 490, 540],
    "v": [_, _, _, _, 39, 47, 55, 68, 81, 102, 120, 146, 172, 202, 228, 252, 284, 310, 340,
          385, 425, 475, 530, 595, 660],
    "x": [20, 28, 34, 40, 45, 54, 64, 80, 97, 122, 146, 178, 210, 248, 280, 310, 350, 385,
          425, 475, 525, 590, 660, 740, 820],
    "y": [_, _, _, _, _, 63, 75, 94, 114, 144, 174, 214, 254, 300, 340, 380, 425, 470, 520,
          580, 650, 730, 820, 920, 1000],
    "z": [26, 35, 42, 50, 60, 73, 88, 112, 136, 172, 210, 258, 310, 365, 415, 465, 520, 575,
          640, 710, 790, 900, 1000, 1100, 1250],
}

# j as tabulated: ei of j5 and j6, and of j7.
J_SHAFT = {
    5: [-2, -2, -2, -3, -4, -5, -7, -9, -11, -13, -16, -18, -20],
    6: [-2, -2, -2, -3, -4, -5, -7, -9, -11, -13, -16, -18, -20],
    7: [-4, -4, -5, -6, -8, -10, -12, -15, -18, -21, -26, -28, -32],
}
# J as tabulated: ES of J6, J7, J8.
J_HOLE = {
    6: [2, 5, 5, 6, 8, 10, 13, 16, 18, 22, 25, 29, 33],
    7: [4, 6, 8, 10, 12, 14, 18, 22, 26, 30, 36, 39, 43],
    8: [6, 10, 12, 15, 20, 24, 28, 34, 41, 47, 55, 60, 66],
}

SHAFTS = [("a", [11]), ("b", [11, 12]), ("c", [11]), ("d", [8, 9, 10, 11]),
          ("e", [7, 8, 9]), ("f", [5, 6, 7, 8, 9]), ("g", [5, 6, 7]),
          ("h", [5, 6, 7, 8, 9, 10, 11, 12, 13]), ("js", [5, 6, 7, 8, 9, 10, 11]),
          ("j", [5, 6, 7]), ("k", [5, 6, 7]), ("m", [5, 6, 7]), ("n", [5, 6, 7]),
          ("p", [5, 6, 7]), ("r", [5, 6, 7]), ("s", [5, 6, 7]), ("t", [5, 6, 7]),
          ("u", [5, 6, 7]), ("v", [6]), ("x", [6]), ("y", [6]), ("z", [6])]
HOLES = [("A", [11]), ("B", [11, 12]), ("C", [11]), ("D", [8, 9, 10, 11]), ("E", [8, 9]),
         ("F", [6, 7, 8, 9]), ("G", [6, 7]), ("H", [6, 7, 8, 9, 10, 11, 12, 13]),
         ("JS", [6, 7, 8, 9, 10, 11]), ("J", [6, 7, 8]), ("K", [6, 7, 8]), ("M", [6, 7, 8]),
         ("N", [6, 7, 8]), ("P", [6, 7]), ("R", [6, 7]), ("S", [6, 7]), ("T", [6, 7]),
         ("U", [7])]


def zone_height(grade, step):
    """IT in micrometres; the symmetric zones take an odd IT of grades 7-11 as the even one below."""
    return IT[grade][step]


def symmetric_half(grade, step):
    it = IT[grade][step]
    if 7 <= grade <= 11 and it % 2:
        it -= 1
    return Decimal(it) / 2


def shaft_limits(letter, grade, f):
    """(upper, lower) in micrometres at intermediate step f, or None."""
    step = main_of(FINE[f])
    it = IT[grade][step]
    if letter == "js":
        half = symmetric_half(grade, step)
        return half, -half
    if letter in ES:
        es = ES[letter][f]
        return es, es - it
    if letter == "j":
        ei = J_SHAFT[grade][step]
    else:
        ei = EI[letter][f]
    if ei is None:
        return None
    return ei + it, ei


def hole_limits(letter, grade, f):
    step = main_of(FINE[f])
    it = IT[grade][step]
    if letter == "JS":
        half = symmetric_half(grade, step)
        return half, -half
    lower = letter.lower()
    if lower in ES:
        ei = -ES[lower][f]
        return ei + it, ei
    if letter == "J":
        es = J_HOLE[grade][step]
        return es, es - it
    if letter == "M" and grade == 6 and MAIN[step] == (250, 315):
        return -9, -9 - it  # the footnoted special case
    ei = EI[lower][f]
    if ei is None:
        return None
    # The delta rule holds for K, M, N up to IT8 and P-ZC up to IT7; these classes are all in it.
    assert (letter in "KMN" and grade <= 8) or grade <= 7, letter + str(grade)
    es = -ei + Decimal(str(DELTA[grade][step]))
    return es, es - it


def mm(um):
    """Micrometres as the tables print millimetres."""
    v = Decimal(str(um))
    if v == 0:
        return "0"
    places = Decimal("0.001") if v == v.to_integral_value() else Decimal("0.0001")
    return format((v / 1000).quantize(places), "f")


def rows_of(code, kind, limits):
    """The steps of one class, split where its deviations change inside a main step."""
    out = []
    for f, (lo, hi) in enumerate(FINE):
        lim = limits(f)
        if lim is None:
            continue
        up, low = mm(lim[0]), mm(lim[1])
        if out and out[-1][1] == lo and out[-1][4:] == [up, low] and \
                main_of((out[-1][0], out[-1][1])) == main_of((lo, hi)):
            out[-1][1] = hi
        else:
            out.append([lo, hi, code, kind, up, low])
    return out


def t_tolerances():
    rows = []
    for letter, grades in HOLES:
        for g in grades:
            rows += rows_of(letter + str(g), "Hole", lambda f, l=letter, g=g: hole_limits(l, g, f))
    for letter, grades in SHAFTS:
        for g in grades:
            rows += rows_of(letter + str(g), "Shaft", lambda f, l=letter, g=g: shaft_limits(l, g, f))
    return ["直径最小值", "直径最大值", "公差带名", "类型", "上公差", "下公差"], rows


def check_tolerances(header, rows, need):
    """Every row: kind by the first letter's case, upper above lower, the zone as high as
    the grade's IT at its step, H and h on the zero line; every class without gap or overlap."""
    seen = {}
    for r in rows:
        lo, hi, code, kind, up, low = r
        key = (code, kind, lo)
        need(key not in seen, "公差信息", key, "duplicate size key")
        seen[key] = r
        need(kind == ("Hole" if "A" <= code[0] <= "Z" else "Shaft"), "公差信息", key, "kind")
        u, l = Decimal(up), Decimal(low)
        need(u > l, "公差信息", key, "upper not above lower")
        letters = code.rstrip("0123456789")
        grade = int(code[len(letters):])
        step = main_of((lo, hi))
        height = (u - l) * 1000
        if letters.lower() == "js":
            need(height == symmetric_half(grade, step) * 2, "公差信息", key, "symmetric height")
        else:
            need(height == IT[grade][step], "公差信息", key, "height is not IT%d" % grade)
        if code[0] == "H":
            need(l == 0, "公差信息", key, "H lower deviation")
        if code[0] == "h":
            need(u == 0, "公差信息", key, "h upper deviation")
    by_class = {}
    for r in rows:
        by_class.setdefault((r[2], r[3]), []).append((r[0], r[1]))
    for key, spans in by_class.items():
        spans.sort()
        need(spans[-1][1] == 500, "公差信息", key, "does not reach 500 mm")
        for a, b in zip(spans, spans[1:]):
            need(a[1] == b[0], "公差信息", key, "gap or overlap at %s" % a[1])
