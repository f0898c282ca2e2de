#!/usr/bin/python3
"""Workbooks for the table import and export, written by independent writers (openpyxl, xlwt),
and what openpyxl reads back.

    tabletool_books.py parts PATH      a parts list: sizes, numbers, dates, booleans, an error,
                                       empty cells, a narrow column, a chart sheet
    tabletool_books.py legacy PATH     a legacy .xls workbook (xlwt)
    tabletool_books.py damaged PATH    the start of a workbook, cut off
    tabletool_books.py read PATH       sheet=NAME; cell=SHEET!A1|VALUE|FORMAT per filled cell;
                                       columns=SHEET!FIRST-LAST|FORMAT per column group
"""
import datetime
import io
import sys

import openpyxl
from openpyxl.chart import BarChart, Reference


def stored_width(characters):
    # The width a spreadsheet stores for a column that shows this many characters (Calibri 11).
    return characters + 0.7109375


def parts(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "明细"
    for col, chars in zip("ABC", (12, 30, 8)):
        ws.column_dimensions[col].width = stored_width(chars)
    ws.row_dimensions[1].height = 20
    ws.row_dimensions[2].height = 40  # only the first row's height counts
    values = [
        3.25, datetime.datetime(2024, 3, 5), datetime.datetime(2024, 3, 5, 13, 45, 30), True, False,
        "#DIV/0!", None, "001", "1/2", 12345678901234, -0.5, "两行\n文字",
    ]
    for i in range(12):
        ws.cell(row=i + 1, column=1, value=i + 1)
        ws.cell(row=i + 1, column=2, value=f"零件{i + 1}")
        ws.cell(row=i + 1, column=3, value=values[i])

    narrow = wb.create_sheet("窄列")
    for col, chars in zip("ABC", (10, 1, 10)):
        narrow.column_dimensions[col].width = stored_width(chars)
    narrow.row_dimensions[1].height = 15
    for r in range(1, 4):
        for c in range(1, 4):
            narrow.cell(row=r, column=c, value=f"{r}{c}")

    chart = BarChart()
    chart.add_data(Reference(ws, min_col=1, min_row=1, max_row=12))
    wb.create_chartsheet("图表").add_chart(chart)
    wb.save(path)


def legacy(path):
    import xlwt

    wb = xlwt.Workbook()
    ws = wb.add_sheet("旧表")
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    ws.write(0, 0, 42)
    ws.write(0, 1, "螺栓")
    ws.write(1, 0, 2.5)
    ws.write(1, 1, True)
    ws.write(2, 0, datetime.date(2024, 3, 5), date)
    ws.write(2, 1, "垫圈")
    ws.col(0).width = 256 * 20  # sizes the legacy reader does not give
    wb.save(path)


def damaged(path):
    out = io.BytesIO()
    wb = openpyxl.Workbook()
    wb.active["A1"] = "x"
    wb.save(out)
    with open(path, "wb") as f:
        f.write(out.getvalue()[:300])


def read(path):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        print(f"sheet={ws.title}")
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                value = str(cell.value).replace("\n", "\\n")
                print(f"cell={ws.title}!{cell.coordinate}|{value}|{cell.number_format}")
        for dim in ws.column_dimensions.values():
            print(f"columns={ws.title}!{dim.min}-{dim.max}|{dim.number_format}")
    return 0


if __name__ == "__main__":
    what, target = sys.argv[1], sys.argv[2]
    sys.exit({"parts": parts, "legacy": legacy, "damaged": damaged, "read": read}[what](target) or 0)
