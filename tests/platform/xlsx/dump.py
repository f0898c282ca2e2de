"""Prints what openpyxl reads from a workbook, one fact a line, for the workbook layer's tests.

    dump.py FILE
sheet=NAME (in order), value:SHEET!A1=TYPE:VALUE, format:SHEET!A1=CODE, bold:SHEET!A1=1,
fill:SHEET!A1=RGB, merge:SHEET=A1:C1, height:SHEET!ROW=POINTS, hidden:SHEET!ROW=1,
width:SHEET!COL=WIDTH, colhidden:SHEET!COL=1, break:SHEET=ROW, name=NAME
"""
import sys

import openpyxl


def main():
    wb = openpyxl.load_workbook(sys.argv[1])
    for dn in wb.defined_names.definedName:
        print(f"name={dn.name}")
    for ws in wb.worksheets:
        t = ws.title
        print(f"sheet={t}")
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    print(f"value:{t}!{c.coordinate}={type(c.value).__name__}:{c.value!r}")
                if c.has_style:
                    print(f"format:{t}!{c.coordinate}={c.number_format}")
                    if c.font is not None and c.font.b:
                        print(f"bold:{t}!{c.coordinate}=1")
                    if c.fill is not None and c.fill.fill_type == "solid":
                        print(f"fill:{t}!{c.coordinate}={c.fill.fgColor.rgb}")
        for r in ws.merged_cells.ranges:
            print(f"merge:{t}={r.coord}")
        for n, d in sorted(ws.row_dimensions.items()):
            if d.height is not None:
                print(f"height:{t}!{n}={d.height:g}")
            if d.hidden:
                print(f"hidden:{t}!{n}=1")
        for n, d in sorted(ws.column_dimensions.items()):
            if d.customWidth:
                print(f"width:{t}!{n}={d.width:g}")
            if d.hidden:
                print(f"colhidden:{t}!{n}=1")
        for b in ws.row_breaks.brk:
            print(f"break:{t}={b.id}")
    for ws in wb.chartsheets:
        print(f"chartsheet={ws.title}")


if __name__ == "__main__":
    main()
