"""Writes the Office files that tests/office_test.cpp reads, into the folder named by the first
argument, with the libraries Debian ships for these formats: python3-openpyxl, python3-odf and
python3-docx. Where a library cannot write what Excel or Word writes (shared strings, rich
text, a formula's cached value, a non-breaking hyphen), the part it wrote is edited after."""

import datetime
import re
import sys
import zipfile
from pathlib import Path

import docx
import openpyxl
from docx.oxml import OxmlElement
from odf import config, opendocument, table, teletype, text
from odf.office import Annotation

OUT = Path(sys.argv[1])


def edit_members(path, edits):
    """Rewrites the members of the zip at path: edits maps a member's name to a function of
    its text, or to the text of a new member."""
    with zipfile.ZipFile(path) as old:
        members = {info.filename: old.read(info) for info in old.infolist()}
    for name, edit in edits.items():
        members[name] = (edit(members[name].decode()) if callable(edit) else edit).encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as new:
        for name, content in members.items():
            new.writestr(name, content)


def share_strings(path, rich=None):
    """Moves the inline strings of the first sheet into sharedStrings.xml, as Excel keeps
    them; rich maps a cell to the <si> content that stands in for its text."""
    rich = rich or {}
    strings = []

    def shared(sheet):
        def replace(match):
            cell, content = match.group(1), match.group(2)
            strings.append(rich.get(cell, content))
            return f'<c r="{cell}" t="s"><v>{len(strings) - 1}</v></c>'

        return re.sub(r'<c r="([A-Z]+[0-9]+)" t="inlineStr"><is>(.*?)</is></c>', replace, sheet)

    edit_members(path, {"xl/worksheets/sheet1.xml": shared})
    items = "".join(f"<si>{s}</si>" for s in strings)
    ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    edit_members(path, {
        "xl/sharedStrings.xml": f'<sst xmlns="{ns}" count="{len(strings)}">{items}</sst>',
        "xl/_rels/workbook.xml.rels": lambda rels: rels.replace(
            "</Relationships>",
            '<Relationship Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/sharedStrings" Target="sharedStrings.xml" Id="rIdS"/></Relationships>'),
        "[Content_Types].xml": lambda types: types.replace(
            "</Types>",
            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>'),
    })


def workbook_of_strings():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "חוזים"
    sheet["A1"] = "כהן משה"
    sheet["B1"] = "4821-0051234 ש\"ח"
    sheet["A2"] = "  רווחים  "
    sheet["A3"] = "rich"
    sheet["A4"] = "escaped"
    sheet["B5"] = "1200-0000750"
    sheet["A6"] = "=1+1"
    sheet["A7"] = '="x"&"y"'
    path = OUT / "strings.xlsx"
    book.save(path)
    share_strings(path, rich={
        "A3": '<r><t xml:space="preserve">לוי </t></r><r><rPr><b/></rPr><t>שרה</t></r>'
              '<rPh sb="0" eb="1"><t>guide</t></rPh>',
        "A4": "<t>a_x000D_b_x005F_x0041_</t>",
    })
    # Excel keeps a formula's last result beside it, and a string written in the cell itself.
    edit_members(path, {"xl/worksheets/sheet1.xml": lambda sheet: sheet
                        .replace("<f>1+1</f><v></v>", "<f>1+1</f><v>2</v>")
                        .replace('<c r="A7"><f>"x"&amp;"y"</f><v></v>',
                                 '<c r="A7" t="str"><f>"x"&amp;"y"</f><v>xy</v>')
                        .replace("</sheetData>",
                                 '<row r="9"><c r="C9" t="inlineStr"><is><t>inline</t></is></c>'
                                 "</row></sheetData>")})


NUMBERS = [
    (1200.5, "#,##0.00"),
    (1200.5, "#,##0"),
    (-1234.5, "#,##0.00"),
    (0.125, "0%"),
    (0.125, "0.00%"),
    (42, "0"),
    (3.14159, "0.00"),
    (2.5, "0"),
    (48210051234, "0000-0000000"),
    (1200.5, '"₪" #,##0.00'),
    (1200.5, "[$₪-40D] #,##0"),
    (datetime.date(2024, 1, 31), "dd.mm.yyyy"),
    (datetime.date(2024, 1, 31), "dd/mm/yyyy"),
    (datetime.date(2024, 1, 31), "mm-dd-yy"),
    (datetime.datetime(2024, 1, 31, 13, 45), "dd/mm/yyyy hh:mm"),
    (4821005123, "General"),
    (0.1 + 0.2, "General"),
    (12345.678, "0.00E+00"),
    (True, "General"),
]


def workbook_of_numbers():
    book = openpyxl.Workbook()
    sheet = book.active
    for row, (value, number_format) in enumerate(NUMBERS, start=1):
        sheet.cell(row=row, column=1, value=value).number_format = number_format
    book.save(OUT / "numbers.xlsx")


def workbook_of_sheets():
    book = openpyxl.Workbook()
    book.active.title = "ראשון"
    book.active["A1"] = "first"
    for name in ("שני", "רשימה 3"):
        book.create_sheet(name)[f"A1"] = name
    book.active = 2
    book.save(OUT / "sheets.xlsx")


def spreadsheet():
    document = opendocument.OpenDocumentSpreadsheet()
    for name in ("ראשון", "חוזים"):
        sheet = table.Table(name=name)
        document.spreadsheet.addElement(sheet)
        if name == "ראשון":
            row = table.TableRow()
            cell = table.TableCell()
            cell.addElement(text.P(text="not this one"))
            row.addElement(cell)
            sheet.addElement(row)
            continue
        rows = [
            [("כהן  משה\tא", None, 1)],
            [(None, None, 1), ("1,200.50", 1200.5, 1)],
            [("repeated", None, 2), (None, None, 3), ("after", None, 1)],
        ]
        for cells in rows:
            row = table.TableRow(numberrowsrepeated=2) if cells[0][0] == "repeated" else table.TableRow()
            for shown, value, repeat in cells:
                attributes = {"numbercolumnsrepeated": repeat} if repeat > 1 else {}
                if value is not None:
                    attributes.update(valuetype="float", value=value)
                cell = table.TableCell(**attributes)
                if shown is not None:
                    paragraph = text.P()
                    teletype.addTextToElement(paragraph, shown)
                    cell.addElement(paragraph)
                row.addElement(cell)
            sheet.addElement(row)
        # A float cell with no paragraph, a comment, and many empty rows, as Calc ends a table.
        row = table.TableRow()
        row.addElement(table.TableCell(valuetype="float", value="7.5"))
        cell = table.TableCell()
        note = Annotation()
        note.addElement(text.P(text="a comment"))
        cell.addElement(note)
        cell.addElement(text.P(text="  two\nlines "))
        row.addElement(cell)
        sheet.addElement(row)
        sheet.addElement(table.TableRow(numberrowsrepeated=1048000))
        row = table.TableRow()
        cell = table.TableCell()
        cell.addElement(text.P(text="last"))
        row.addElement(cell)
        sheet.addElement(row)
    settings = config.ConfigItemSet(name="ooo:view-settings")
    views = config.ConfigItemMapIndexed(name="Views")
    entry = config.ConfigItemMapEntry()
    item = config.ConfigItem(name="ActiveTable", type="string")
    item.addText("חוזים")
    entry.addElement(item)
    views.addElement(entry)
    settings.addElement(views)
    document.settings.addElement(settings)
    document.save(str(OUT / "sheet.ods"))


def word_document():
    document = docx.Document()
    document.add_paragraph("כהן משה")
    document.add_paragraph("4821-0051234")
    document.add_paragraph("")
    paragraph = document.add_paragraph("a\tb")
    paragraph.add_run().add_break()
    paragraph.add_run("c")
    paragraph = document.add_paragraph(" שמור ")
    run = paragraph.add_run()
    run._r.append(OxmlElement("w:noBreakHyphen"))
    paragraph.add_run("x")
    grid = document.add_table(rows=2, cols=2)
    for r, cells in enumerate([("לוי שרה", "8104-0009981"), ("", "1200-0000750")]):
        for c, value in enumerate(cells):
            grid.cell(r, c).text = value
    grid.cell(0, 1).add_paragraph("second")
    document.add_paragraph("after")
    path = OUT / "document.docx"
    document.save(path)
    # A deletion Word keeps track of shows nothing.
    edit_members(path, {"word/document.xml": lambda body: body.replace(
        "<w:t>after</w:t></w:r>",
        '<w:t>after</w:t></w:r><w:del w:id="1" w:author="a" w:date="2024-01-01T00:00:00Z">'
        "<w:r><w:delText>gone</w:delText></w:r></w:del>")})


def text_document():
    document = opendocument.OpenDocumentText()
    heading = text.H(outlinelevel=1)
    teletype.addTextToElement(heading, "רשימה")
    document.text.addElement(heading)
    paragraph = text.P()
    teletype.addTextToElement(paragraph, "כהן  משה\tא")
    document.text.addElement(paragraph)
    document.text.addElement(text.P())
    items = text.List()
    for value in ("4821-0051234", "1200-0000750"):
        item = text.ListItem()
        item.addElement(text.P(text=value))
        items.addElement(item)
    document.text.addElement(items)
    grid = table.Table(name="t")
    grid.addElement(table.TableColumn(numbercolumnsrepeated=2))
    for cells in (("לוי", "8104"), ("", "9")):
        row = table.TableRow()
        for value in cells:
            cell = table.TableCell()
            cell.addElement(text.P(text=value))
            row.addElement(cell)
        grid.addElement(row)
    document.text.addElement(grid)
    paragraph = text.P(text="end")
    paragraph.addElement(text.LineBreak())
    paragraph.addText("line")
    document.text.addElement(paragraph)
    document.save(str(OUT / "document.odt"))


# A contracts list as a person keeps it in each program: a header, a name and its numbers, a
# row that goes on the contract above, an amount as its format shows it.
LIST = [("שם", "חשבון", "סכום"),
        ("כהן משה", "4821-0051234", 1200.5),
        (None, "1200-0000750", None),
        ("לוי שרה", "8104-0009981 ש\"ח", None)]


def list_workbook():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "חוזים"
    for row in LIST:
        sheet.append(row)
    sheet["C2"].number_format = "#,##0.00"
    book.save(OUT / "list.xlsx")


def list_spreadsheet():
    document = opendocument.OpenDocumentSpreadsheet()
    sheet = table.Table(name="חוזים")
    document.spreadsheet.addElement(sheet)
    for cells in LIST:
        row = table.TableRow()
        for value in cells:
            if isinstance(value, float):
                cell = table.TableCell(valuetype="float", value=value)
                cell.addElement(text.P(text=f"{value:,.2f}"))
            else:
                cell = table.TableCell()
                if value is not None:
                    cell.addElement(text.P(text=value))
            row.addElement(cell)
        sheet.addElement(row)
    document.save(str(OUT / "list.ods"))


def list_document():
    document = docx.Document()
    for line in ("כהן משה", "4821-0051234", "1,200.50", "", "1200-0000750"):
        document.add_paragraph(line)
    grid = document.add_table(rows=1, cols=2)
    grid.cell(0, 0).text = "לוי שרה"
    grid.cell(0, 1).text = "8104-0009981 ש\"ח"
    document.save(OUT / "list.docx")


list_workbook()
list_spreadsheet()
list_document()
workbook_of_strings()
workbook_of_numbers()
workbook_of_sheets()
spreadsheet()
word_document()
text_document()
