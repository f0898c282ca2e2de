#!/usr/bin/python3
"""Writes the hostile seeds of corpus/ (run from this folder; the files are checked in).

Each seed is a small drawing that once read wrongly or made a walk over the model run away:
block reference cycles, deep and fanning nesting, Chinese text in the encodings older
programs write, a file cut after a section, handles at the end of their range, numbers far
beyond any drawing.
"""
import pathlib


def dxf(*groups):
    return "".join(f"{c}\n{v}\n" for c, v in groups)


LINE = dxf((0, "LINE"), (8, "0"), (10, 0), (20, 0), (11, 1), (21, 0))


def block(name, body):
    return dxf((0, "BLOCK"), (2, name), (70, 0), (10, 0), (20, 0)) + body + dxf((0, "ENDBLK"))


def insert(name, x=0, y=0):
    return dxf((0, "INSERT"), (8, "0"), (2, name), (10, x), (20, y))


def drawing(blocks="", entities="", header=""):
    out = ""
    if header:
        out += dxf((0, "SECTION"), (2, "HEADER")) + header + dxf((0, "ENDSEC"))
    if blocks:
        out += dxf((0, "SECTION"), (2, "BLOCKS")) + blocks + dxf((0, "ENDSEC"))
    return out + dxf((0, "SECTION"), (2, "ENTITIES")) + entities + dxf((0, "ENDSEC"), (0, "EOF"))


def fanout(levels):
    blocks = block("B0", LINE)
    for k in range(1, levels + 1):
        blocks += block(f"B{k}", LINE + insert(f"B{k - 1}") + insert(f"B{k - 1}", 1))
    return drawing(blocks, insert(f"B{levels}", 100, 100))


def chain(levels):
    blocks = block("C0", LINE)
    for k in range(1, levels + 1):
        blocks += block(f"C{k}", insert(f"C{k - 1}", 0.5))
    return drawing(blocks, insert(f"C{levels}"))


gbk = lambda s: s.encode("gbk")
seeds = {
    "block_cycle.dxf": drawing(block("SELF", LINE + insert("SELF", 1) + insert("SELF", 2)), insert("SELF")),
    "block_cycle_indirect.dxf": drawing(block("A", insert("B")) + block("B", LINE + insert("a")), insert("A")),
    "block_cycle_picture.dxf": drawing(block("PART", dxf((0, "DIMENSION"), (2, "*D1"), (70, 0)))
                                       + block("*D1", insert("PART")), insert("PART")),
    "deep_fanout.dxf": fanout(40),
    "deep_chain.dxf": chain(400),
    "no_eof.dxf": dxf((0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1021"), (0, "ENDSEC")),
    "max_handle.dxf": drawing(entities=dxf((0, "LINE"), (5, "FFFFFFFFFFFFFFFF"), (8, "0"), (10, 0), (20, 0),
                                           (11, 1), (21, 1))),
    "huge_dimension.dxf": drawing(entities=dxf((0, "DIMENSION"), (8, "0"), (70, 1), (10, "1e308"), (20, 0),
                                               (13, "-1e308"), (23, 0), (14, "1e308"), (24, 1))),
    "largest_dimension.dxf": drawing(entities=dxf((0, "DIMENSION"), (8, "0"), (70, 2), (10, "1e100"), (20, 0),
                                                  (13, "-1e100"), (23, "1e-300"), (14, "1e100"), (24, 1),
                                                  (15, 0), (25, "1e100"), (16, "-1e100"), (26, 0))),
}
encoded = {
    "gbk_2007.dxf": drawing(header=dxf((9, "$ACADVER"), (1, "AC1021"), (9, "$DWGCODEPAGE"), (3, "ANSI_936")),
                            entities=dxf((0, "TEXT"), (8, "图层"), (10, 0), (20, 0), (40, 2.5), (1, "螺栓 M12"))),
    "gbk_2007_no_codepage.dxf": drawing(header=dxf((9, "$ACADVER"), (1, "AC1021")),
                                        entities=dxf((0, "TEXT"), (8, "0"), (10, 0), (20, 0), (40, 2.5),
                                                     (1, "图层"))),
    "gbk_r12_no_codepage.dxf": drawing(header=dxf((9, "$ACADVER"), (1, "AC1009")),
                                       entities=dxf((0, "TEXT"), (8, "0"), (10, 0), (20, 0), (40, 2.5),
                                                    (1, "螺栓 M12"))),
}
here = pathlib.Path(__file__).resolve().parent / "corpus"
here.mkdir(exist_ok=True)
for name, text in seeds.items():
    (here / name).write_bytes(text.encode("ascii"))
for name, text in encoded.items():
    (here / name).write_bytes(gbk(text))
