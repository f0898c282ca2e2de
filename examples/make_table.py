#!/usr/bin/python3
"""Writes examples/table.xlsx, the small parts list the demo draws into its drawing with
TableTool.Xls2CAD (and writes back with TableTool.CAD2Xls):

    /usr/bin/python3 examples/make_table.py [PATH]

Columns of 8, 14, 16, 6 and 12 characters, rows 8 points high; the dates of the workbook's
properties are fixed so that the file comes out the same every time.
"""
import datetime
import pathlib
import sys

import openpyxl

ROWS = [
    ("序号", "代号", "名称", "数量", "材料"),
    (1, "Q517-20101", "底座", 1, "HT200"),
    (2, "Q517-20102", "端盖", 2, "Q235-A"),
    (3, "GB5782", "螺栓 M12×60", 4, "8.8级"),
    (4, "GB70", "螺钉 M10×30", 2, "8.8级"),
    (5, "Q517-20105", "轴", 1, "45"),
]
WIDTHS = (8, 14, 16, 6, 12)


def main(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "明细表"
    for col, chars in zip("ABCDE", WIDTHS):
        # the width a spreadsheet stores for a column that shows this many characters
        ws.column_dimensions[col].width = chars + 0.7109375
    for r, row in enumerate(ROWS, start=1):
        ws.row_dimensions[r].height = 8
        for c, value in enumerate(row, start=1):
            ws.cell(row=r, column=c, value=value)
    stamp = datetime.datetime(2024, 1, 1)
    wb.properties.created = stamp
    wb.properties.modified = stamp
    wb.save(path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(pathlib.Path(__file__).with_name("table.xlsx")))
