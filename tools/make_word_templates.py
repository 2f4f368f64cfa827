#!/usr/bin/env python3
"""Writes the two Word report templates into resources/templates/.

PitTestReport.dotx: the English foundation-pit test report. Bookmarks "Project",
"Contractor", "Client", "Consultant", "IssuedDate", "TimeStarted", "ReportNo", "PileNum" and
"PitPic"; four tables, the fourth the test summary with the bookmark "TestSummary" in row 7,
so that rows inserted above it become rows 7, 8 and on.

青岚公路低应变检测报告.dotx: the Chinese low-strain test report in two sections (the cover,
then the report), each with a page header of its own; the report's header shows the page
total as 共, a blank, a NUMPAGES field, a blank and 页. Three tables, the third the result
table: row 3 takes the first pile, the bookmark "检测结果表" lies in row 4. Every page of the
template ends with an explicit break, so that the pages a report has are its breaks plus one
as long as no page runs over.

Both are A4 portrait. The build does not run this script; the templates are kept in the
repository. The archives carry a fixed time stamp, so running the script again gives the same
bytes.
"""

from pathlib import Path
from xml.sax.saxutils import escape

from ooxml_zip import write_zip

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "resources" / "templates"

W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
OFFDOC = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
TEMPLATE_MAIN = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
WML = "application/vnd.openxmlformats-officedocument.wordprocessingml"

# A4 in twentieths of a point; 2.5 cm margins at the sides, 2.5 cm top and bottom.
PAGE = '<w:pgSz w:w="11906" w:h="16838"/>' \
       '<w:pgMar w:top="1418" w:right="1418" w:bottom="1418" w:left="1418" w:header="851" w:footer="851" w:gutter="0"/>'
TEXT_WIDTH = 11906 - 2 * 1418


class Doc:
    """Body XML built piece by piece, with bookmark ids counted."""

    def __init__(self):
        self.parts = []
        self.next_id = 0

    def bookmark(self, name):
        i = self.next_id
        self.next_id += 1
        return f'<w:bookmarkStart w:id="{i}" w:name="{escape(name)}"/><w:bookmarkEnd w:id="{i}"/>'


def run(text, bold=False, size=None):
    props = ""
    if bold or size:
        props = "<w:rPr>" + ("<w:b/>" if bold else "") + (f'<w:sz w:val="{size}"/><w:szCs w:val="{size}"/>' if size else "") + "</w:rPr>"
    return f'<w:r>{props}<w:t xml:space="preserve">{escape(text)}</w:t></w:r>'


def para(*content, align=None, space_after=None, style=None, pictures=False, sect=None):
    """A paragraph; its properties in the order the schema wants them."""
    props = ""
    if style:
        props += f'<w:pStyle w:val="{style}"/>'
    if pictures:
        # One picture a line: no widow or orphan rule may push a picture onto the next page.
        props += '<w:widowControl w:val="0"/><w:spacing w:after="0" w:line="240" w:lineRule="auto"/>'
    elif space_after is not None:
        props += f'<w:spacing w:after="{space_after}"/>'
    if align:
        props += f'<w:jc w:val="{align}"/>'
    if sect:
        props += sect
    ppr = f"<w:pPr>{props}</w:pPr>" if props else ""
    return f"<w:p>{ppr}{''.join(content)}</w:p>"


def page_break():
    return '<w:p><w:r><w:br w:type="page"/></w:r></w:p>'


def cell(content, width, span=1, shade=False, center=False):
    props = f'<w:tcW w:w="{width}" w:type="dxa"/>'
    if span > 1:
        props += f'<w:gridSpan w:val="{span}"/>'
    if shade:
        props += '<w:shd w:val="clear" w:color="auto" w:fill="E7E6E6"/>'
    props += '<w:vAlign w:val="center"/>'
    if not content.startswith("<w:p>") and not content.startswith("<w:p "):
        content = para(content, align="center" if center else None, space_after=0)
    return f"<w:tc><w:tcPr>{props}</w:tcPr>{content}</w:tc>"


def row(*cells, header=False):
    trpr = "<w:trPr><w:tblHeader/></w:trPr>" if header else ""
    return f"<w:tr>{trpr}{''.join(cells)}</w:tr>"


def table(widths, rows):
    grid = "".join(f'<w:gridCol w:w="{w}"/>' for w in widths)
    return ('<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/>'
            f'<w:tblW w:w="{sum(widths)}" w:type="dxa"/><w:tblLayout w:type="fixed"/>'
            '<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="0" w:noVBand="1"/>'
            f'</w:tblPr><w:tblGrid>{grid}</w:tblGrid>{"".join(rows)}</w:tbl>')


def label_table(d, widths, pairs):
    """Two columns: a shaded label, then a cell holding the bookmark (or a fixed text)."""
    rows = []
    for label, value, is_bookmark in pairs:
        content = para(d.bookmark(value) if is_bookmark else run(value), space_after=0)
        rows.append(row(cell(run(label, bold=True), widths[0], shade=True), cell(content, widths[1])))
    return table(widths, rows)


def styles_xml(ascii_font, east_asia_font, size):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<w:styles xmlns:w="{W_NS}">'
            '<w:docDefaults><w:rPrDefault><w:rPr>'
            f'<w:rFonts w:ascii="{ascii_font}" w:hAnsi="{ascii_font}" w:eastAsia="{east_asia_font}" w:cs="{ascii_font}"/>'
            f'<w:sz w:val="{size}"/><w:szCs w:val="{size}"/><w:lang w:val="en-GB" w:eastAsia="zh-CN"/>'
            '</w:rPr></w:rPrDefault>'
            '<w:pPrDefault><w:pPr><w:spacing w:after="120" w:line="264" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
            '</w:docDefaults>'
            '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>'
            '<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/><w:qFormat/>'
            '<w:pPr><w:spacing w:before="240" w:after="240"/><w:jc w:val="center"/></w:pPr>'
            '<w:rPr><w:b/><w:sz w:val="36"/><w:szCs w:val="36"/></w:rPr></w:style>'
            '<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:qFormat/>'
            '<w:pPr><w:keepNext/><w:spacing w:before="240" w:after="120"/><w:outlineLvl w:val="0"/></w:pPr>'
            '<w:rPr><w:b/><w:sz w:val="28"/><w:szCs w:val="28"/></w:rPr></w:style>'
            '<w:style w:type="paragraph" w:styleId="Header"><w:name w:val="header"/><w:basedOn w:val="Normal"/>'
            '<w:pPr><w:pBdr><w:bottom w:val="single" w:sz="4" w:space="1" w:color="auto"/></w:pBdr>'
            '<w:tabs><w:tab w:val="right" w:pos="9070"/></w:tabs><w:spacing w:after="0"/></w:pPr>'
            '<w:rPr><w:sz w:val="18"/><w:szCs w:val="18"/></w:rPr></w:style>'
            '<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>'
            '<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/>'
            '<w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>'
            '</w:tblCellMar></w:tblPr></w:style>'
            '<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/>'
            '<w:tblPr><w:tblBorders>'
            '<w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/>'
            '<w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/>'
            '<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/>'
            '</w:tblBorders></w:tblPr></w:style>'
            '</w:styles>')


def font_table(fonts):
    out = [f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:fonts xmlns:w="{W_NS}">']
    for name, charset, family, alt in fonts:
        alt_xml = f'<w:altName w:val="{alt}"/>' if alt else ""
        out.append(f'<w:font w:name="{name}">{alt_xml}<w:charset w:val="{charset}"/><w:family w:val="{family}"/>'
                   '<w:pitch w:val="variable"/></w:font>')
    out.append("</w:fonts>")
    return "".join(out)


SETTINGS = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:settings xmlns:w="{W_NS}">'
            '<w:defaultTabStop w:val="420"/><w:characterSpacingControl w:val="compressPunctuation"/>'
            '<w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>'
            '</w:settings>')


def header_xml(body):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<w:hdr xmlns:w="{W_NS}" xmlns:r="{R_NS}">{body}</w:hdr>')


def document_xml(body):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<w:document xmlns:w="{W_NS}" xmlns:r="{R_NS}"><w:body>{body}</w:body></w:document>')


def write_package(path, document, styles, fonts, headers, title):
    """headers: list of (part name, xml); their relationships are rIdH1, rIdH2, ..."""
    overrides = [
        ("/word/document.xml", TEMPLATE_MAIN),
        ("/word/styles.xml", WML + ".styles+xml"),
        ("/word/settings.xml", WML + ".settings+xml"),
        ("/word/fontTable.xml", WML + ".fontTable+xml"),
        ("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"),
        ("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml"),
    ] + [(f"/word/{name}", WML + ".header+xml") for name, _ in headers]
    content_types = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                     '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                     '<Default Extension="xml" ContentType="application/xml"/>'
                     '<Default Extension="png" ContentType="image/png"/>'
                     '<Default Extension="bmp" ContentType="image/bmp"/>'
                     + "".join(f'<Override PartName="{p}" ContentType="{t}"/>' for p, t in overrides)
                     + "</Types>")
    root_rels = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_REL_NS}">'
                 f'<Relationship Id="rId1" Type="{OFFDOC}/officeDocument" Target="word/document.xml"/>'
                 '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
                 f'<Relationship Id="rId3" Type="{OFFDOC}/extended-properties" Target="docProps/app.xml"/>'
                 "</Relationships>")
    doc_rels = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_REL_NS}">'
                f'<Relationship Id="rId1" Type="{OFFDOC}/styles" Target="styles.xml"/>'
                f'<Relationship Id="rId2" Type="{OFFDOC}/settings" Target="settings.xml"/>'
                f'<Relationship Id="rId3" Type="{OFFDOC}/fontTable" Target="fontTable.xml"/>'
                + "".join(f'<Relationship Id="rIdH{i + 1}" Type="{OFFDOC}/header" Target="{name}"/>'
                          for i, (name, _) in enumerate(headers))
                + "</Relationships>")
    core = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
            'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>' + escape(title) + '</dc:title></cp:coreProperties>')
    app = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">'
           '<Template>Normal.dotm</Template></Properties>')
    files = [("[Content_Types].xml", content_types), ("_rels/.rels", root_rels), ("docProps/core.xml", core),
             ("docProps/app.xml", app), ("word/document.xml", document), ("word/_rels/document.xml.rels", doc_rels),
             ("word/styles.xml", styles), ("word/settings.xml", SETTINGS), ("word/fontTable.xml", fonts)]
    files += [(f"word/{name}", xml) for name, xml in headers]
    path.parent.mkdir(parents=True, exist_ok=True)
    write_zip(path, files)


def section(header_rel, next_page_break):
    """Section properties; inside a paragraph's properties when the section ends there."""
    kind = '<w:type w:val="nextPage"/>' if next_page_break else ""
    return f'<w:sectPr><w:headerReference w:type="default" r:id="{header_rel}"/>{kind}{PAGE}<w:cols w:space="425"/></w:sectPr>'


def english():
    d = Doc()
    body = []
    body.append(para(run("FOUNDATION PILE INTEGRITY TEST REPORT"), style="Title"))
    body.append(para(run("Low-strain reflected-wave method"), align="center"))
    body.append(para(run("1. Project", bold=True), style="Heading1"))
    w2 = [2600, TEXT_WIDTH - 2600]
    body.append(label_table(d, w2, [("Project", "Project", True), ("Contractor", "Contractor", True),
                                    ("Client", "Client", True), ("Consultant", "Consultant", True)]))
    body.append(para(run("2. Report", bold=True), style="Heading1"))
    body.append(label_table(d, w2, [("Report No.", "ReportNo", True), ("Date of issue", "IssuedDate", True),
                                    ("Testing started", "TimeStarted", True)]))
    body.append(para(run("3. Method", bold=True), style="Heading1"))
    body.append(label_table(d, w2, [
        ("Test method", "Low-strain reflected-wave (pulse echo) integrity test", False),
        ("Equipment", "Pile integrity tester, accelerometer and hand-held hammer", False),
        ("Evaluation", "Velocity reflections between pile head and pile toe", False)]))
    body.append(para(run("Piles tested: "), d.bookmark("PileNum")))
    body.append(page_break())

    widths = [1900, 1900, 1300, 1300, TEXT_WIDTH - 6400]
    full = sum(widths)
    rows = [
        row(cell(run("TEST SUMMARY", bold=True), full, span=5, center=True, shade=True), header=True),
        row(cell(run("Method", bold=True), widths[0]),
            cell(run("Low-strain pulse echo test on the pile head"), full - widths[0], span=4)),
        row(cell(run("Criteria", bold=True), widths[0]),
            cell(run("Integrity judged from the reflections of the stress wave"), full - widths[0], span=4)),
        row(cell(run("Results", bold=True), widths[0]),
            cell(run("One row per pile tested, in the order of the project"), full - widths[0], span=4)),
        row(cell(run("Pile No. (Test date)", bold=True), widths[0], center=True),
            cell(run("Wave velocity m/s (Pile size)", bold=True), widths[1], center=True),
            cell(run("Design length (m)", bold=True), widths[2], center=True),
            cell(run("Tested length (m)", bold=True), widths[3], center=True),
            cell(run("Remarks", bold=True), widths[4], center=True), header=True),
        row(*[cell(run(str(i + 1)), widths[i], center=True) for i in range(5)], header=True),
        row(cell(para(d.bookmark("TestSummary"), space_after=0), widths[0]),
            *[cell(para(space_after=0), widths[i]) for i in range(1, 5)]),
    ]
    body.append(para(run("4. Test summary", bold=True), style="Heading1"))
    body.append(table(widths, rows))
    body.append(para(run("The results apply to the piles tested only.")))
    body.append(page_break())
    body.append(para(run("APPENDIX: TEST RECORDS", bold=True), style="Heading1"))
    body.append(para(d.bookmark("PitPic"), align="center", pictures=True))
    body.append(section("rIdH1", False))
    header = header_xml(para(run("Foundation pile integrity test report"), style="Header"))
    write_package(OUT / "PitTestReport.dotx", document_xml("".join(body)), styles_xml("Arial", "Arial", 20),
                  font_table([("Arial", "00", "swiss", None)]), [("header1.xml", header)], "Pile integrity test report")


def chinese():
    d = Doc()
    bm = d.bookmark
    heading = lambda t: para(run(t, bold=True), style="Heading1")
    body = []
    # Section 1: the cover.
    body.append(para(run("报告编号："), bm("报告编号2"), align="right"))
    body.append(para(run(" ", size=48), space_after=1200))
    body.append(para(bm("项目名称1"), align="center", style="Title"))
    body.append(para(run("基桩低应变完整性检测报告", bold=True, size=44), align="center", space_after=2400))
    body.append(para(run("工程名称："), bm("项目名称2"), align="center"))
    body.append(para(run("本报告共"), bm("页码总数"), run("页"), align="center"))
    body.append(para(sect=section("rIdH1", True)))
    # Section 2: the report.
    body.append(para(run("检 测 报 告"), style="Title"))
    body.append(heading("一、工程概况"))
    w2 = [2200, TEXT_WIDTH - 2200]
    body.append(label_table(d, w2, [("工程名称", "项目名称3", True), ("工程地点", "检测地点", True),
                                    ("委托单位", "委托单位", True), ("设计单位", "设计单位", True),
                                    ("施工单位", "施工单位", True), ("报告日期", "报告日期", True)]))
    body.append(heading("二、检测概况"))
    rows = []
    for label, content in [("检测数量", [bm("检测数量"), run("根")]), ("检测日期", [bm("检测日期1")]),
                           ("桩径", [bm("桩径")]), ("桩长", [bm("桩长")]), ("混凝土强度等级", [bm("强度等级")]),
                           ("检测方法", [run("低应变反射波法")]), ("检测依据", [bm("检测依据")])]:
        rows.append(row(cell(run(label, bold=True), w2[0], shade=True), cell(para(*content, space_after=0), w2[1])))
    body.append(table(w2, rows))
    body.append(para(run("受"), bm("委托单位2"), run("委托，我单位对"), bm("项目名称4"),
                     run("的基桩进行了低应变完整性检测。施工单位："), bm("施工单位2"), run("。检测依据："),
                     bm("检测依据2"), run("。")))
    body.append(page_break())
    body.append(heading("三、检测结果"))
    body.append(para(run("工程名称："), bm("项目名称5"), run("；委托单位："), bm("委托单位3"), run("。")))
    body.append(para(run("本次共检测基桩"), bm("总桩数"), run("根（受检桩"), bm("总桩数2"), run("根），其中Ⅰ类桩"),
                     bm("一类根数"), run("根，Ⅱ类桩"), bm("二类根数"), run("根，Ⅲ类桩"), bm("三类根数"),
                     run("根，Ⅳ类桩"), bm("四类根数"), run("根。检测日期："), bm("检测日期2"), run("。")))
    widths = [650, 1100, 950, 950, 1200, 1100, TEXT_WIDTH - 6700, 750]
    full = sum(widths)
    heads = ["序号", "桩号", "桩径(m)", "桩长(m)", "强度等级", "波速(m/s)", "完整性描述", "类别"]
    rows = [
        row(cell(run("基桩低应变检测结果表", bold=True), full, span=8, center=True, shade=True), header=True),
        row(*[cell(run(h, bold=True), widths[i], center=True) for i, h in enumerate(heads)], header=True),
        row(*[cell(para(space_after=0), widths[i]) for i in range(8)]),
        row(cell(para(bm("检测结果表"), space_after=0), widths[0]), *[cell(para(space_after=0), widths[i]) for i in range(1, 8)]),
    ]
    body.append(table(widths, rows))
    body.append(para(run("工程名称："), bm("项目名称6")))
    body.append(para(run("报告编号："), bm("报告编号"), run("    报告日期："), bm("报告日期2")))
    body.append(para(run("检测：            审核：            批准：")))
    body.append(page_break())
    body.append(para(bm("Pic"), align="center", pictures=True))
    body.append(section("rIdH2", False))
    cover_header = header_xml(para(style="Header"))
    report_header = header_xml(
        '<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr>'
        + run("共 ")
        + '<w:fldSimple w:instr=" NUMPAGES \\* MERGEFORMAT "><w:r><w:t>1</w:t></w:r></w:fldSimple>'
        + run(" 页") + "</w:p>")
    write_package(OUT / "青岚公路低应变检测报告.dotx", document_xml("".join(body)),
                  styles_xml("Times New Roman", "SimSun", 21),
                  font_table([("Times New Roman", "00", "roman", None), ("SimSun", "86", "auto", "宋体")]),
                  [("header1.xml", cover_header), ("header2.xml", report_header)], "基桩低应变完整性检测报告")


if __name__ == "__main__":
    english()
    chinese()
