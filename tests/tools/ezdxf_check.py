#!/usr/bin/python3
"""Independent check of a DXF file with ezdxf.

Usage: ezdxf_check.py [--lines] FILE

With --lines the same facts come as one "key=value" line each (for tests to read without a JSON
parser): audit_errors=N, modelspace.TYPE=N, paperspace.TYPE=N, block.NAME.TYPE=N,
layer_used.NAME=N, layer.NAME=color|linetype|on|frozen|locked, attrib=BLOCK|TAG|VALUE,
xdata=OWNER|APP|code:value;code:value..., text=TEXT (line breaks as \n),
hatch=OWNER|PATTERN|ANGLE|LINE_ANGLE;LINE_ANGLE... (degrees, as ezdxf reads them, in drawing order).

Loads FILE, runs the audit and prints one JSON object: audit errors and fixes, the DXF version,
entity counts per type (model space, paper space, each block), entity counts per layer, layer
table, attributes (block name, tag, value), extended data of entities and block records, and
every text. Exits 1 when loading fails or the audit reports errors.
"""
import json
import sys

import ezdxf
from ezdxf.tools.text import caret_decode


def xdata_of(entity):
    out = []
    if entity.xdata is None:
        return out
    for app, tags in entity.xdata.data.items():
        items = []
        for tag in tags:
            if tag.code == 1001:
                continue
            value = tag.value
            if isinstance(value, tuple) or hasattr(value, "x"):
                value = [float(v) for v in value]
            items.append([tag.code, value])
        out.append({"app": app, "items": items})
    return out


def layer_of(entity):
    if entity.dxf.is_supported("layer"):
        return entity.dxf.get("layer", "0")
    # entities ezdxf does not know keep their tags: take group 8
    for subclass in getattr(getattr(entity, "xtags", None), "subclasses", []):
        for tag in subclass:
            if tag.code == 8:
                return tag.value
    return "0"


def text_of(e):
    t = e.dxftype()
    if t == "MTEXT":
        return e.text
    if t in ("TEXT", "ATTRIB", "ATTDEF"):
        return caret_decode(e.dxf.text)
    return None


def main(path, lines=False):
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # any failure to load is a failed check
        print(f"load_error={flat(exc)}" if lines else json.dumps({"load_error": str(exc)}, ensure_ascii=False))
        return 1
    auditor = doc.audit()
    result = {
        "version": doc.dxfversion,
        "audit_errors": len(auditor.errors),
        "audit_messages": [str(e.message) for e in auditor.errors],
        "audit_fixes": len(auditor.fixes),
        "modelspace": {},
        "paperspace": {},
        "blocks": {},
        "layers_used": {},
        "layers": {},
        "attribs": [],
        "xdata": [],
        "texts": [],
        "hatches": [],
        "rootdict": sorted(str(k) for k in doc.rootdict.keys()),
    }
    for layer in doc.layers:
        result["layers"][layer.dxf.name] = {
            "color": layer.dxf.color,
            "linetype": layer.dxf.linetype,
            "on": layer.is_on(),
            "frozen": layer.is_frozen(),
            "locked": layer.is_locked(),
        }

    def visit(entity, counts, owner):
        t = entity.dxftype()
        if t == "HATCH":
            lines = [line.angle for line in entity.pattern.lines] if entity.pattern else []
            result["hatches"].append({"owner": owner, "pattern": entity.dxf.get("pattern_name", ""),
                                      "angle": entity.dxf.get("pattern_angle", 0.0), "lines": lines})
        counts[t] = counts.get(t, 0) + 1
        layer = layer_of(entity)
        result["layers_used"][layer] = result["layers_used"].get(layer, 0) + 1
        for x in xdata_of(entity):
            x["owner"] = t
            result["xdata"].append(x)
        text = text_of(entity)
        if text is not None:
            result["texts"].append(text)
        if t == "INSERT":
            for attrib in entity.attribs:
                result["attribs"].append(
                    {"block": entity.dxf.name, "tag": attrib.dxf.tag, "value": caret_decode(attrib.dxf.text)})
                result["texts"].append(caret_decode(attrib.dxf.text))
                layer = attrib.dxf.get("layer", "0")
                result["layers_used"][layer] = result["layers_used"].get(layer, 0) + 1

    for e in doc.modelspace():
        visit(e, result["modelspace"], "*Model_Space")
    for e in doc.layouts.active_layout():
        visit(e, result["paperspace"], "*Paper_Space")
    for block in doc.blocks:
        if block.name.lower() in ("*model_space", "*paper_space"):
            continue
        counts = {}
        for e in block:
            visit(e, counts, block.name)
        result["blocks"][block.name] = counts
        for x in xdata_of(block.block_record):
            x["owner"] = "BLOCK_RECORD:" + block.name
            result["xdata"].append(x)
    if lines:
        print_lines(result)
    else:
        print(json.dumps(result, ensure_ascii=False, sort_keys=True))
    return 1 if auditor.errors else 0


def flat(value):
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


def print_lines(r):
    out = [f"version={r['version']}", f"audit_errors={r['audit_errors']}", f"audit_fixes={r['audit_fixes']}"]
    out += [f"audit_message={flat(m)}" for m in r["audit_messages"]]
    for space in ("modelspace", "paperspace"):
        out += [f"{space}.{t}={n}" for t, n in sorted(r[space].items())]
    for name, counts in sorted(r["blocks"].items()):
        out += [f"block.{name}.{t}={n}" for t, n in sorted(counts.items())]
        out.append(f"block.{name}={sum(counts.values())}")
    out += [f"layer_used.{n}={c}" for n, c in sorted(r["layers_used"].items())]
    for name, l in sorted(r["layers"].items()):
        out.append(f"layer.{name}={l['color']}|{l['linetype']}|{int(l['on'])}|{int(l['frozen'])}|{int(l['locked'])}")
    out += [f"attrib={a['block']}|{a['tag']}|{flat(a['value'])}" for a in r["attribs"]]
    for x in r["xdata"]:
        items = ";".join(f"{c}:{flat(v)}" for c, v in x["items"])
        out.append(f"xdata={x['owner']}|{x['app']}|{items}")
    out += [f"text={flat(t)}" for t in r["texts"]]
    for h in r["hatches"]:
        out.append(f"hatch={h['owner']}|{h['pattern']}|{h['angle']!r}|{';'.join(repr(a) for a in h['lines'])}")
    out += [f"rootdict={k}" for k in r["rootdict"]]
    print("\n".join(out))


if __name__ == "__main__":
    args = sys.argv[1:]
    lines = "--lines" in args
    args = [a for a in args if a != "--lines"]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(args[0], lines))
