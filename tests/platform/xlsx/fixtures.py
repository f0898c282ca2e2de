"""Workbooks for the workbook layer's tests, written by independent writers (openpyxl, xlwt) or
by hand where a writer cannot make them (cached formula values, rich text, damaged packages).

    fixtures.py NAME PATH      writes the fixture NAME to PATH
"""
import datetime
import io
import sys
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.styles import Font, PatternFill
from openpyxl.utils.datetime import CALENDAR_MAC_1904
from openpyxl.worksheet.pagebreak import Break

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def saved(wb):
    out = io.BytesIO()
    wb.save(out)
    return out.getvalue()


def rewrite(data, changes, add=None):
    """The package with some parts' text replaced (old -> new pairs) or added."""
    src = zipfile.ZipFile(io.BytesIO(data))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info in src.infolist():
            text = src.read(info.filename)
            for old, new in changes.get(info.filename, []):
                assert old.encode() in text, (info.filename, old)
                text = text.replace(old.encode(), new.encode())
            z.writestr(info.filename, text)
        for name, text in (add or {}).items():
            z.writestr(name, text)
    return out.getvalue()


def values(epoch=None):
    wb = openpyxl.Workbook()
    if epoch:
        wb.epoch = epoch
    ws = wb.active
    ws.title = "数据"
    ws["A1"] = 42
    ws["A2"] = 3.25
    ws["A3"] = -0.5
    ws["A4"] = 12345678901234
    ws["A5"] = 0.1 + 0.2
    ws["A6"] = 1e20
    ws["B1"] = datetime.datetime(2024, 3, 5)
    ws["B2"] = datetime.datetime(2024, 3, 5, 13, 45, 30)
    ws["B3"] = datetime.time(6, 30)
    ws["B4"] = datetime.datetime(2024, 3, 5)
    ws["B4"].number_format = "mm-dd-yy"
    ws["B5"] = datetime.datetime(2008, 8, 8)
    ws["B5"].number_format = 'yyyy"年"m"月"d"日"'
    ws["B6"] = 45356
    ws["B6"].number_format = '0.00" mm"'
    ws["B7"] = 45356
    ws["B7"].number_format = "[Red]0.00"
    ws["C1"] = True
    ws["C2"] = False
    ws["C3"] = "#DIV/0!"
    ws["C4"] = "#N/A"
    ws["D1"] = "=1/4"
    ws["D2"] = '=CONCATENATE("a","b")'
    ws["D3"] = "=NOW()"
    ws["E1"] = "@@RICH@@"
    ws["E2"] = "@@LINES@@"
    ws["E3"] = "@@INLINE@@"
    ws["E4"] = "  螺栓 GB5782  "
    ws["E5"] = "a\nb"
    ws["F1"].font = Font(bold=True)  # styled, but empty
    ws.merge_cells("G1:H2")
    ws["G1"] = "merged"
    ch = BarChart()
    ch.add_data(Reference(ws, min_col=1, min_row=1, max_row=3))
    wb.create_chartsheet("Chart").add_chart(ch)
    wb.create_sheet("Second")["A1"] = "second"
    sheet = "xl/worksheets/sheet1.xml"
    strings = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        f'<sst xmlns="{MAIN}" count="2" uniqueCount="2">'
        '<si><r><t>螺</t></r><r><rPr><b/></rPr><t xml:space="preserve">栓 GB</t></r>'
        '<rPh sb="0" eb="1"><t>luo</t></rPh><phoneticPr fontId="1"/></si>'
        '<si><t xml:space="preserve">line1_x000D_\nline2 _x005F_x0041_</t></si></sst>')
    return rewrite(saved(wb), {
        sheet: [
            ('<c r="D1"><f>1/4</f><v></v></c>', '<c r="D1"><f>1/4</f><v>0.25</v></c>'),
            ('<c r="D2"><f>CONCATENATE("a","b")</f><v></v></c>',
             '<c r="D2" t="str"><f>CONCATENATE("a","b")</f><v>ab</v></c>'),
            ('<c r="E1" t="inlineStr"><is><t>@@RICH@@</t></is></c>', '<c r="E1" t="s"><v>0</v></c>'),
            ('<c r="E2" t="inlineStr"><is><t>@@LINES@@</t></is></c>', '<c r="E2" t="s"><v>1</v></c>'),
            ('<is><t>@@INLINE@@</t></is>', '<is><r><t>in</t></r><r><t>line</t></r></is>'),
        ],
        "xl/_rels/workbook.xml.rels": [
            ("</Relationships>",
             f'<Relationship Id="rId99" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/></Relationships>')],
        "[Content_Types].xml": [
            ("</Types>",
             '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')],
    }, {"xl/sharedStrings.xml": strings})


def sizes():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Sizes"
    ws.row_dimensions[2].height = 20
    ws.row_dimensions[3].hidden = True
    ws.row_dimensions[4].height = 7.5
    ws.column_dimensions["A"].width = 10.7109375
    ws.column_dimensions["B"].width = 1.7109375
    ws.column_dimensions["C"].width = 10.7109375
    ws.column_dimensions["D"].hidden = True
    ws.column_dimensions["F"].width = 0.5
    ws["A1"] = "x"
    return saved(wb)


def template():
    """Two sheets; 报表's rows 1..3 are a page block: a merge, a 20-point row, styles, a hidden
    row and a manual break after it. With CROSS, a merge A3:A4 crosses the block's edge."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "报表"
    ws.merge_cells("A1:C1")
    ws["A1"] = "零件明细表"
    ws["A1"].font = Font(bold=True, size=14)
    ws.row_dimensions[1].height = 20
    ws["A2"] = "代号"
    ws["B2"] = 1.5
    ws["B2"].number_format = "0.00"
    ws["C2"].fill = PatternFill("solid", fgColor="FFFF00")
    ws["A3"] = "第 1 页"
    ws.row_dimensions[3].height = 30
    ws.row_dimensions[2].hidden = False
    ws.row_breaks.append(Break(id=3))
    ws["A5"] = "below"
    ws.merge_cells("B5:C6")
    ws.row_dimensions[5].hidden = True
    ws.row_breaks.append(Break(id=6))
    ws.column_dimensions["A"].width = 20
    other = wb.create_sheet("其他")
    other["A1"] = "其他表"
    other["B2"] = 7
    wb.defined_names.append(openpyxl.workbook.defined_name.DefinedName("OtherCell", attr_text="'其他'!$B$2"))
    return wb


def legacy():
    import xlwt
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("数据")
    ws.write(0, 0, 42)
    ws.write(1, 0, 3.25)
    ws.write(2, 0, -0.5)
    ws.write(3, 0, "螺栓 GB5782")
    ws.write(4, 0, datetime.datetime(2024, 3, 5), xlwt.easyxf(num_format_str="YYYY-MM-DD"))
    ws.write(5, 0, datetime.datetime(2024, 3, 5, 13, 45, 30), xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM:SS"))
    ws.write(6, 0, True)
    ws.write(0, 2, "C1")
    ws.row(1).height = 600
    ws.col(1).width = 5000
    wb.add_sheet("Second").write(0, 0, "second")
    out = io.BytesIO()
    wb.save(out)
    return out.getvalue()


def good():
    wb = openpyxl.Workbook()
    wb.active["A1"] = "x"
    return saved(wb)


def zipped(parts, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, text in parts:
            z.writestr(name, text)
    return out.getvalue()


def bomb():
    # 64 MiB of blanks deflate to some 64 KiB: far beyond any sheet's compression.
    base = zipfile.ZipFile(io.BytesIO(good()))
    parts = [(i.filename, base.read(i.filename)) for i in base.infolist()]
    sheet = b'<worksheet xmlns="%s"><sheetData/>' % MAIN.encode() + b" " * (64 << 20) + b"</worksheet>"
    return zipped([(n, sheet if n == "xl/worksheets/sheet1.xml" else t) for n, t in parts])


def lying():
    # The zip's headers claim 100 bytes for a sheet that inflates to far more.
    data = bytearray(rewrite(good(), {"xl/worksheets/sheet1.xml": [("</sheetData>", "</sheetData>" + " " * 200000)]}))
    z = zipfile.ZipFile(io.BytesIO(bytes(data)))
    info = z.getinfo("xl/worksheets/sheet1.xml")
    real = info.file_size.to_bytes(4, "little")
    fake = (100).to_bytes(4, "little")
    return bytes(data).replace(real, fake)


def hostile(name):
    g = good()
    sheet = "xl/worksheets/sheet1.xml"
    if name == "text":
        return "This is a text file, not a workbook.\n".encode()
    if name == "truncated":
        return g[: len(g) // 2]
    if name == "bomb":
        return bomb()
    if name == "lying":
        return lying()
    if name == "entities":
        laughs = ('<?xml version="1.0"?><!DOCTYPE workbook [<!ENTITY a "aaaaaaaaaa">'
                  '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>')
        return rewrite(g, {"xl/workbook.xml": [('<workbook ', laughs + '<workbook ')]})
    if name == "escape":
        return rewrite(g, {"xl/_rels/workbook.xml.rels": [('Target="/xl/worksheets/sheet1.xml"',
                                                            'Target="../../../../etc/passwd"')]})
    if name == "beyond":
        return rewrite(g, {sheet: [('<row r="1"><c r="A1"', '<row r="1048577"><c r="A1048577"')]})
    if name == "shared-index":
        return rewrite(g, {sheet: [('<c r="A1" t="inlineStr"><is><t>x</t></is></c>', '<c r="A1" t="s"><v>5</v></c>')]})
    if name == "style-index":
        return rewrite(g, {sheet: [('<c r="A1" t="inlineStr">', '<c r="A1" s="99" t="inlineStr">')]})
    if name == "entries":
        base = zipfile.ZipFile(io.BytesIO(g))
        parts = [(i.filename, base.read(i.filename)) for i in base.infolist()]
        return zipped(parts + [("xl/media/e%d.bin" % i, b"") for i in range(10001)], zipfile.ZIP_STORED)
    if name == "document":
        return zipped([
            ("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
            ("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                            f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="word/document.xml"/>'
                            '</Relationships>'),
            ("word/document.xml", '<w:document xmlns:w="urn:w"><w:body/></w:document>')])
    if name == "compound":
        return bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + b"\0" * 1000
    raise SystemExit("unknown fixture " + name)


def main():
    name, path = sys.argv[1], sys.argv[2]
    if name == "values":
        data = values()
    elif name == "values1904":
        data = values(CALENDAR_MAC_1904)
    elif name == "sizes":
        data = sizes()
    elif name in ("template", "template-cross"):
        wb = template()
        if name == "template-cross":
            wb["报表"].merge_cells("D3:D4")
        data = saved(wb)
    elif name == "legacy":
        data = legacy()
    else:
        data = hostile(name)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
