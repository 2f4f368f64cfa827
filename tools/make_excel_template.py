#!/usr/bin/env python3
"""Writes the summary workbook's template, resources/templates/Qev.xltx.

The template holds the two sheets the summary command fills: "工程信息" (labels beside the
cells the command writes in rows 1 to 9) and "汇总表" (a title in row 1, the column titles in
row 2, one pile per row from row 3). The cells the command writes take the styles kept here:
the value cells of the first sheet exist in the template with their style, the pile rows take
the column styles of the second sheet. The build does not run this script; the template is
kept in the repository. The archive is written with a fixed time stamp so that running the
script again gives the same bytes.
"""

import sys
from pathlib import Path
from xml.sax.saxutils import escape

from ooxml_zip import write_zip

ROOT = Path(__file__).resolve().parent.parent
TARGET = ROOT / "resources" / "templates" / "Qev.xltx"

MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
FONT = "宋体"

# Cell styles (indexes into cellXfs).
DEFAULT, LABEL, VALUE, TITLE, HEAD, BODY, BODY_LEFT = range(7)


def col_name(n):
    s = ""
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def col_number(name):
    n = 0
    for ch in name:
        n = n * 26 + ord(ch) - 64
    return n


def text_cell(ref, text, style):
    return (f'<c r="{ref}" s="{style}" t="inlineStr"><is><t xml:space="preserve">{escape(text)}</t></is></c>')


def empty_cell(ref, style):
    return f'<c r="{ref}" s="{style}"/>'


def sheet_xml(rows, merges, cols, extra_head="", page_setup="", heights=None):
    """rows: {row number: [(column letters, text or None, style)]}; heights: {row number:
    points} for rows taller than the others."""
    out = [f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           f'<worksheet xmlns="{MAIN_NS}" xmlns:r="{REL_NS}">']
    out.append(extra_head)
    out.append("<cols>")
    for first, last, width, style in cols:
        s = f' style="{style}"' if style else ""
        out.append(f'<col min="{first}" max="{last}" width="{width}" customWidth="1"{s}/>')
    out.append("</cols><sheetData>")
    for r in sorted(rows):
        cells = sorted(rows[r], key=lambda c: col_number(c[0]))
        points = (heights or {}).get(r, 24 if r == 1 else 20)
        height = f' ht="{points}" customHeight="1"'
        out.append(f'<row r="{r}"{height}>')
        for col, text, style in cells:
            ref = f"{col}{r}"
            out.append(empty_cell(ref, style) if text is None else text_cell(ref, text, style))
        out.append("</row>")
    out.append("</sheetData>")
    if merges:
        out.append(f'<mergeCells count="{len(merges)}">')
        out.extend(f'<mergeCell ref="{m}"/>' for m in merges)
        out.append("</mergeCells>")
    out.append('<pageMargins left="0.5" right="0.5" top="0.6" bottom="0.6" header="0.3" footer="0.3"/>')
    out.append(page_setup)
    out.append("</worksheet>")
    return "".join(out)


def project_sheet():
    rows = {}
    merges = []

    def put(row, first, last, text, style):
        # Every cell of a merged area carries the style, so its border is drawn all round.
        for c in range(col_number(first), col_number(last) + 1):
            rows.setdefault(row, []).append((col_name(c), text if c == col_number(first) else None, style))
        if first != last:
            merges.append(f"{first}{row}:{last}{row}")

    # Labels in A:B, E:F and I:J; values in C:D, G:H and K:L.
    three = [
        (1, "工程名称", None, "检测依据"),
        (2, "设计桩长(m)", "设计桩径(mm)", "桩型"),
        (3, "设计强度等级", "开工日期", "总桩数"),
        (4, "Ⅰ类桩", "Ⅱ类桩", "检测桩数"),
        (5, "Ⅲ类桩", "Ⅳ类桩", "统计桩数"),
        (6, "平均波速", "最小波速", "最大波速"),
        (7, "波速标准差", "最小波速桩号", "最大波速桩号"),
    ]
    for row, l1, l2, l3 in three:
        put(row, "A", "B", l1, LABEL)
        if l2 is None:
            put(row, "C", "H", None, VALUE)  # the project name takes the width of two pairs
        else:
            put(row, "C", "D", None, VALUE)
            put(row, "E", "F", l2, LABEL)
            put(row, "G", "H", None, VALUE)
        put(row, "I", "J", l3, LABEL)
        put(row, "K", "L", None, VALUE)
    put(8, "A", "A", "检测人员", LABEL)
    put(8, "B", "F", None, VALUE)
    put(8, "G", "H", "上岗证号", LABEL)
    put(8, "I", "L", None, VALUE)
    put(9, "A", "A", "仪器型号", LABEL)
    put(9, "B", "D", None, VALUE)
    put(9, "E", "E", "仪器编号", LABEL)
    put(9, "F", "H", None, VALUE)
    put(9, "I", "I", "检定证号", LABEL)
    put(9, "J", "L", None, VALUE)
    cols = [(1, 12, 10, 0)]
    head = '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>'
    setup = '<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="1"/>'
    return sheet_xml(rows, merges, cols, extra_head=head, page_setup=setup)


def summary_sheet():
    heads = [("A", "序号"), ("B", "桩号"), ("C", "截面尺寸(mm)"), ("D", "桩长(m)"), ("E", "波速(m/s)"),
             ("F", "成桩日期"), ("G", "检测日期"), ("H", "强度等级"), ("I", "缺陷描述"), ("N", "完整性类别"),
             ("O", "桩底反射时间(ms)"), ("P", "缺陷位置(ms)")]
    rows = {1: [("A", "基桩低应变检测结果汇总表", TITLE)] + [(col_name(c), None, TITLE) for c in range(2, 17)]}
    row2 = []
    for col, text in heads:
        row2.append((col, text, HEAD))
    row2 += [(c, None, HEAD) for c in "JKLM"]
    rows[2] = row2
    merges = ["A1:P1", "I2:M2"]
    # Widths and the styles the pile rows take, column by column.
    cols = [(1, 1, 6, BODY), (2, 2, 10, BODY), (3, 3, 11, BODY), (4, 5, 9, BODY), (6, 7, 15, BODY),
            (8, 8, 9, BODY), (9, 13, 9, BODY_LEFT), (14, 14, 11, BODY), (15, 15, 11, BODY), (16, 16, 20, BODY_LEFT)]
    head = ('<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>'
            '<sheetViews><sheetView workbookViewId="0">'
            '<pane ySplit="2" topLeftCell="A3" activePane="bottomLeft" state="frozen"/>'
            '<selection pane="bottomLeft" activeCell="A3" sqref="A3"/></sheetView></sheetViews>')
    setup = '<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>'
    # The column titles wrap onto two lines in the narrower columns ("截面尺寸(mm)").
    return sheet_xml(rows, merges, cols, extra_head=head, page_setup=setup, heights={2: 33})


def styles():
    def font(size, bold):
        b = "<b/>" if bold else ""
        return f'<font>{b}<sz val="{size}"/><name val="{FONT}"/><family val="3"/><charset val="134"/></font>'

    thin = ('<border><left style="thin"/><right style="thin"/><top style="thin"/><bottom style="thin"/>'
            '<diagonal/></border>')

    def xf(font_id, border_id, horizontal, wrap=False):
        w = ' wrapText="1"' if wrap else ""
        return (f'<xf numFmtId="0" fontId="{font_id}" fillId="0" borderId="{border_id}" xfId="0" applyFont="1" '
                f'applyBorder="1" applyAlignment="1"><alignment horizontal="{horizontal}" vertical="center"{w}/></xf>')

    xfs = ['<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>',  # DEFAULT
           xf(1, 1, "center"),  # LABEL
           xf(0, 1, "left"),  # VALUE
           xf(2, 0, "center"),  # TITLE
           xf(1, 1, "center", True),  # HEAD
           xf(0, 1, "center", True),  # BODY
           xf(0, 1, "left", True)]  # BODY_LEFT
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<styleSheet xmlns="{MAIN_NS}">'
            f'<fonts count="3">{font(11, False)}{font(11, True)}{font(16, True)}</fonts>'
            '<fills count="2"><fill><patternFill patternType="none"/></fill>'
            '<fill><patternFill patternType="gray125"/></fill></fills>'
            f'<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>{thin}</borders>'
            '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
            f'<cellXfs count="{len(xfs)}">{"".join(xfs)}</cellXfs>'
            '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>'
            '</styleSheet>')


def parts():
    ct = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
          '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
          '<Default Extension="xml" ContentType="application/xml"/>'
          '<Override PartName="/xl/workbook.xml" '
          'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"/>'
          '<Override PartName="/xl/worksheets/sheet1.xml" '
          'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
          '<Override PartName="/xl/worksheets/sheet2.xml" '
          'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
          '<Override PartName="/xl/styles.xml" '
          'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
          '</Types>')
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<Relationships xmlns="{PKG_REL_NS}">'
            f'<Relationship Id="rId1" Type="{REL_NS}/officeDocument" Target="xl/workbook.xml"/>'
            '</Relationships>')
    workbook = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                f'<workbook xmlns="{MAIN_NS}" xmlns:r="{REL_NS}">'
                '<bookViews><workbookView activeTab="1"/></bookViews>'
                '<sheets><sheet name="工程信息" sheetId="1" r:id="rId1"/>'
                '<sheet name="汇总表" sheetId="2" r:id="rId2"/></sheets>'
                '<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="1">'
                "'汇总表'!$1:$2</definedName></definedNames>"
                '</workbook>')
    wb_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
               f'<Relationships xmlns="{PKG_REL_NS}">'
               f'<Relationship Id="rId1" Type="{REL_NS}/worksheet" Target="worksheets/sheet1.xml"/>'
               f'<Relationship Id="rId2" Type="{REL_NS}/worksheet" Target="worksheets/sheet2.xml"/>'
               f'<Relationship Id="rId3" Type="{REL_NS}/styles" Target="styles.xml"/>'
               '</Relationships>')
    return [("[Content_Types].xml", ct), ("_rels/.rels", rels), ("xl/workbook.xml", workbook),
            ("xl/_rels/workbook.xml.rels", wb_rels), ("xl/styles.xml", styles()),
            ("xl/worksheets/sheet1.xml", project_sheet()), ("xl/worksheets/sheet2.xml", summary_sheet())]


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else TARGET
    target.parent.mkdir(parents=True, exist_ok=True)
    write_zip(target, parts())
    print(target)


if __name__ == "__main__":
    main()
