#!/usr/bin/python3
"""A foreign drawing for the merges, written with ezdxf, and what ezdxf reads back.

    unitdwg_drawing.py write PATH [--without STYLE]   the drawing (without one dimension style)
    unitdwg_drawing.py read PATH                      one fact per line (below)

Facts: audit_errors=N; layer=NAME; textstyle=NAME; dimstyle=NAME; block=NAME;
entity=SPACE|TYPE|LAYER|TEXTSTYLE|DIMSTYLE (SPACE is model, paper or the block's name; the
styles are "" where the type has none); seqend=BLOCKNAME|LAYER for each INSERT with attributes.
"""
import sys

import ezdxf


def write(path, without=None):
    doc = ezdxf.new("R2010")
    # Handles well above those a new drawing of ours gives its own records: the reader keeps a
    # record whose handle is taken only as an unread one.
    doc.entitydb.handles.reset("10000")
    doc.header["$DIMSTYLE"] = "Standard"  # ezdxf makes ISO-25 current, which no purge takes
    for name, color, ltype in [("Wall", 1, "CONTINUOUS"), ("Paper", 2, "CONTINUOUS"),
                               ("Attr", 4, "CONTINUOUS"), ("Nested", 5, "CONTINUOUS"),
                               ("Keep", 6, "CONTINUOUS"), ("Gone", 8, "CONTINUOUS"),
                               ("Dims", 3, "CONTINUOUS"), ("Defpoints", 7, "CONTINUOUS"),
                               ("obj", 7, "CONTINUOUS"), ("Empty", 256, "CONTINUOUS")]:
        if name == "Defpoints":
            continue
        layer = doc.layers.add(name)
        layer.color = color if color != 256 else 7
        layer.dxf.linetype = ltype
    doc.linetypes.add("MYDASH", pattern=[0.75, 0.5, -0.25])

    doc.styles.add("MyText", font="simplex.shx")
    doc.styles.add("romand", font="romand.shx")
    doc.styles.add("ACStyle", font="txt.shx")
    doc.styles.add("Other", font="txt.shx")
    doc.styles.add("Orphan", font="txt.shx")

    for name in ["ISO-25", "MyStandard", "Standard$0", "Standard$2", "Standard$3", "Standard$4",
                 "PaperDim", "Unused"]:
        if name == without:
            continue
        if name not in doc.dimstyles:
            style = doc.dimstyles.new(name)
        else:
            style = doc.dimstyles.get(name)
        style.dxf.dimtxsty = "MyText" if name == "ISO-25" else "Standard"

    # Blocks: OUTER holds INNER holds DEEP (two deep), TAG has an attribute, AVE_X and ave_y.
    deep = doc.blocks.new("DEEP")
    deep.add_circle((0, 0), 1, dxfattribs={"layer": "Nested"})
    deep.add_text("deep", dxfattribs={"layer": "Nested", "style": "MyText"})
    inner = doc.blocks.new("INNER")
    inner.add_line((0, 0), (1, 0), dxfattribs={"layer": "Nested"})
    inner.add_blockref("DEEP", (0, 0), dxfattribs={"layer": "0"})
    outer = doc.blocks.new("OUTER")
    outer.add_line((0, 0), (2, 0), dxfattribs={"layer": "Nested"})
    outer.add_mtext("outer", dxfattribs={"layer": "Wall", "style": "MyText"})
    outer.add_blockref("INNER", (5, 0), dxfattribs={"layer": "0"})
    tag = doc.blocks.new("TAG")
    tag.add_circle((0, 0), 3, dxfattribs={"layer": "0"})
    tag.add_attdef("NO", (0, 0), dxfattribs={"layer": "Attr", "style": "MyText", "height": 2.5})
    for name in ("AVE_X", "ave_y"):
        b = doc.blocks.new(name)
        b.add_line((0, 0), (3, 3), dxfattribs={"layer": "Keep"})
        b.add_text(name, dxfattribs={"layer": "Keep", "style": "MyText"})
    unused = doc.blocks.new("UNUSED")
    unused.add_line((0, 0), (1, 1), dxfattribs={"layer": "Gone"})
    doc.blocks.new("ZnHCodeQ517")

    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "Wall"})
    msp.add_circle((50, 50), 10, dxfattribs={"layer": "Wall", "linetype": "MYDASH"})
    msp.add_text("墙体", dxfattribs={"layer": "Wall", "style": "MyText", "height": 3.5}).set_placement((0, 20))
    msp.add_text("romand", dxfattribs={"layer": "Wall", "style": "romand", "height": 3.5}).set_placement((0, 30))
    msp.add_mtext("多行", dxfattribs={"layer": "Wall", "style": "MyText", "insert": (0, 40)})
    msp.add_blockref("OUTER", (200, 0), dxfattribs={"layer": "Wall"})
    ref = msp.add_blockref("TAG", (300, 0), dxfattribs={"layer": "0"})
    ref.add_attrib("NO", "A1", (300, 0), dxfattribs={"layer": "Attr", "style": "MyText", "height": 2.5})
    ref.seqend.dxf.layer = "Attr"
    msp.add_blockref("AVE_X", (400, 0), dxfattribs={"layer": "Keep"})
    msp.add_blockref("ave_y", (450, 0), dxfattribs={"layer": "Keep"})

    d = {"layer": "Dims"}
    msp.add_linear_dim(base=(0, -20), p1=(0, -10), p2=(30, -10), dimstyle="ISO-25", dxfattribs=d).render()
    aligned = msp.add_aligned_dim(p1=(40, -10), p2=(70, -30), distance=5, dimstyle="ISO-25", dxfattribs=d)
    aligned.render()
    aligned.dimension.dxf.dimtype = 1 | 32  # ezdxf writes an aligned dimension as a rotated one
    msp.add_angular_dim_2l(base=(100, -30), line1=((90, -10), (120, -10)), line2=((90, -10), (110, -40)),
                           dimstyle="ISO-25", dxfattribs=d).render()
    msp.add_angular_dim_3p(base=(150, -30), center=(140, -10), p1=(170, -10), p2=(160, -40),
                           dimstyle="ISO-25", dxfattribs=d).render()
    msp.add_diameter_dim(center=(200, -20), radius=10, angle=30, dimstyle="ISO-25", dxfattribs=d).render()
    msp.add_radius_dim(center=(240, -20), radius=10, angle=45, dimstyle="ISO-25", dxfattribs=d).render()
    msp.add_radius_dim(center=(280, -20), radius=10, angle=45, dimstyle="MyStandard", dxfattribs=d).render()
    msp.add_ordinate_x_dim(feature_location=(320, -10), offset=(5, -10), origin=(300, -40),
                           dimstyle="ISO-25", dxfattribs=d).render()
    leader = msp.add_leader([(350, -10), (360, -20), (370, -20)], dimstyle="ISO-25", dxfattribs={"layer": "Dims"})
    leader.dxf.dimstyle = "ISO-25"

    psp = doc.layouts.get("Layout1")
    psp.add_line((0, 0), (10, 10), dxfattribs={"layer": "Paper"})
    psp.add_text("paper", dxfattribs={"layer": "Paper", "style": "Other", "height": 2.5})
    psp.add_linear_dim(base=(0, 20), p1=(0, 15), p2=(20, 15), dimstyle="PaperDim",
                       dxfattribs={"layer": "Paper"}).render()
    doc.saveas(path)


def styles_of(e):
    t = e.dxftype()
    text = dim = ""
    if t in ("TEXT", "MTEXT", "ATTDEF", "ATTRIB"):
        text = e.dxf.get("style", "Standard")
    if t in ("DIMENSION", "LEADER"):
        dim = e.dxf.get("dimstyle", "Standard")
        if t == "DIMENSION":
            text = str(e.override().get("dimtxsty") or "Standard")
    return text, dim


def dim_kind(e):
    if e.dxftype() != "DIMENSION":
        return e.dxftype()
    return "DIMENSION" + str(e.dimtype)


def read(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print(f"audit_errors={len(auditor.errors)}")
    for layer in doc.layers:
        print(f"layer={layer.dxf.name}")
    for style in doc.styles:
        print(f"textstyle={style.dxf.name}")
    for style in doc.dimstyles:
        print(f"dimstyle={style.dxf.name}")
    for block in doc.blocks:
        if block.name.startswith("*"):
            continue
        print(f"block={block.name}")

    def facts(space_name, entities):
        for e in entities:
            text, dim = styles_of(e)
            print(f"entity={space_name}|{dim_kind(e)}|{e.dxf.get('layer', '0')}|{text}|{dim}")
            if e.dxftype() == "INSERT":
                for a in e.attribs:
                    print(f"entity={space_name}|ATTRIB|{a.dxf.layer}|{a.dxf.get('style', 'Standard')}|")
                if e.attribs:
                    print(f"seqend={e.dxf.name}|{e.seqend.dxf.layer}")

    facts("model", doc.modelspace())
    facts("paper", doc.layouts.get("Layout1"))
    for block in doc.blocks:
        if not block.name.startswith("*"):
            facts(block.name, block)
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "write":
        without = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--without" else None
        write(sys.argv[2], without)
    else:
        sys.exit(read(sys.argv[2]))
