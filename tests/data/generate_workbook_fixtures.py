#!/usr/bin/python3
# Writes the workbook fixtures of tests/data/workbooks/ with producers other than our own writer:
# python3-xlsxwriter, python3-openpyxl, python3-xlwt, LibreOffice and hand-written zip parts.
# Run with Debian's interpreter from this folder: /usr/bin/python3 generate_workbook_fixtures.py
import datetime
import io
import os
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
import xlsxwriter
import xlwt

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "workbooks")
os.makedirs(OUT, exist_ok=True)


def by_xlsxwriter(path):
    wb = xlsxwriter.Workbook(path)
    first = wb.add_worksheet("First")
    second = wb.add_worksheet("Second")
    third = wb.add_worksheet("Third")
    third.hide()
    bold = wb.add_format({"bold": True, "font_color": "#FF0000", "bg_color": "#00FF00",
                          "left": 2, "num_format": "0.00"})
    date = wb.add_format({"num_format": "yyyy-mm-dd"})
    first.write_string(0, 0, "Name")
    first.write_number(0, 1, 1.25, bold)
    first.write_number(1, 0, -3.0)
    first.write_boolean(1, 1, True)
    first.write_boolean(1, 2, False)
    first.write_datetime(2, 0, datetime.datetime(2024, 2, 29), date)
    first.write_formula(2, 1, "=B1*2", None, 2.5)
    first.write_rich_string(3, 0, "plain ", bold, "bold", " tail")
    first.write_string(4, 3, "Gr\u00fc\u00dfe \u20ac")
    first.set_column(3, 3, 20)
    second.write_string(0, 0, "Name")
    second.write_blank(5, 5, bold)
    third.write_number(0, 0, 7)
    wb.close()


def by_openpyxl(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Alpha"
    ws["A1"] = "text"
    ws["B1"] = 42
    ws["C1"] = 0.1
    ws["A2"] = True
    ws["B2"] = datetime.datetime(2020, 1, 1, 12, 0)
    ws["C2"] = "=B1+1"
    ws["D3"] = "#N/A"
    ws["D3"].data_type = "e"
    beta = wb.create_sheet("Beta")
    beta["A1"] = "second"
    beta.sheet_state = "hidden"
    wb.create_sheet("Gamma")
    wb.save(path)


def by_hand_inline(path):
    # Inline strings, formula strings, cells without references, a prefixed namespace and a
    # workbook part in another folder than usual.
    files = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/></Relationships>',
        "book/_rels/main.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/one.xml"/></Relationships>',
        "book/main.xml": '<?xml version="1.0"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:sheets><x:sheet name="Inline" sheetId="1" r:id="s1"/></x:sheets></x:workbook>',
        "book/sheets/one.xml": '<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>'
        '<x:row r="2"><x:c t="inlineStr"><x:is><x:t>inline</x:t></x:is></x:c><x:c t="inlineStr"><x:is><x:r><x:t>ri</x:t></x:r><x:r><x:t xml:space="preserve">ch </x:t></x:r></x:is></x:c><x:c t="str"><x:f>"a"&amp;"b"</x:f><x:v>ab</x:v></x:c></x:row>'
        '<x:row><x:c><x:v>1e3</x:v></x:c><x:c t="e"><x:v>#DIV/0!</x:v></x:c></x:row>'
        '</x:sheetData></x:worksheet>',
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in files.items():
            z.writestr(name, text)


def by_libreoffice(path):
    with tempfile.TemporaryDirectory() as tmp:
        csv = os.path.join(tmp, "lo.csv")
        with open(csv, "w", encoding="utf-8") as f:
            f.write("Kopf,Zahl\nx,3.5\ny,-2\n")
        subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                        "--convert-to", "xlsx", "--outdir", tmp, csv], check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, "lo.xlsx"), path)
        subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                        "--convert-to", "xls", "--outdir", tmp, csv], check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, "lo.xls"), path[:-1])


def by_xlwt(path):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Werte")
    ws.write(0, 0, "Name")
    ws.write(0, 1, 2.5)
    ws.write(1, 0, "Gr\u00fc\u00dfe")
    ws.write(1, 1, 100)
    style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    ws.write(2, 0, datetime.date(2024, 2, 29), style)
    ws.write(2, 1, True)
    other = wb.add_sheet("Zweite")
    other.write(3, 2, "unten")
    wb.save(path)


def hostile():
    # A truncated archive: the first half of a valid one.
    with open(os.path.join(OUT, "xlsxwriter.xlsx"), "rb") as f:
        data = f.read()
    with open(os.path.join(OUT, "hostile_truncated.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])
    # A shared-string part with an external and an internal entity: neither is expanded.
    src = zipfile.ZipFile(os.path.join(OUT, "xlsxwriter.xlsx"))
    with zipfile.ZipFile(os.path.join(OUT, "hostile_xxe.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        for item in src.infolist():
            text = src.read(item.filename)
            if item.filename == "xl/sharedStrings.xml":
                text = text.replace(b"?>", b'?><!DOCTYPE sst [<!ENTITY ext SYSTEM "file:///etc/hostname"><!ENTITY int "EXPANDED">]>', 1)
                text = text.replace(b"<t>Name</t>", b"<t>A&ext;B&int;C</t>", 1)
            z.writestr(item.filename, text)
    # A sheet part of 80 MiB of blanks that compresses to some 80 KB.
    with zipfile.ZipFile(os.path.join(OUT, "hostile_bomb.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        for item in src.infolist():
            if item.filename == "xl/worksheets/sheet1.xml":
                z.writestr(item.filename, b"<worksheet>" + b" " * (80 * 1024 * 1024) + b"</worksheet>",
                           compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
            else:
                z.writestr(item.filename, src.read(item.filename))
    # Not a workbook: a zip archive without workbook parts, and plain text.
    with zipfile.ZipFile(os.path.join(OUT, "hostile_notabook.xlsx"), "w") as z:
        z.writestr("readme.txt", "no workbook here")
    with open(os.path.join(OUT, "hostile_text.xlsx"), "w") as f:
        f.write("just text, no archive\n")


by_xlsxwriter(os.path.join(OUT, "xlsxwriter.xlsx"))
by_openpyxl(os.path.join(OUT, "openpyxl.xlsx"))
by_hand_inline(os.path.join(OUT, "inline.xlsx"))
by_libreoffice(os.path.join(OUT, "libreoffice.xlsx"))
by_xlwt(os.path.join(OUT, "xlwt.xls"))
hostile()
