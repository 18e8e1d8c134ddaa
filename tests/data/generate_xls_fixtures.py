#!/usr/bin/python3
# Writes the binary-workbook fixtures of tests/data/workbooks/ that the loader's checks are tested
# with: two files converted by LibreOffice (rich and shared strings across CONTINUE records,
# formulas with cached numbers and texts, RK and MULRK numbers, a hidden sheet) and damaged copies
# of xlwt.xls and libreoffice_long.xls, each with one field changed in place (olefile rewrites
# a stream of the same size).
# Run with Debian's interpreter from this folder: /usr/bin/python3 generate_xls_fixtures.py
import csv
import os
import shutil
import struct
import subprocess
import tempfile

import olefile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "workbooks")


def by_libreoffice(work):
    # Rich strings, a date, a formula and a hidden sheet, as LibreOffice writes them.
    shutil.copy(os.path.join(OUT, "xlsxwriter.xlsx"), os.path.join(work, "libreoffice_rich.xlsx"))
    # 450 rows of distinct texts: the shared strings need CONTINUE records.
    with open(os.path.join(work, "libreoffice_long.csv"), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f)
        w.writerow(["Name", "Wert", "Halb", "Doppelt", "Text"])
        for i in range(1, 450):
            text = '=A%d&"!"' % (i + 1) if i % 50 == 0 else "t%d" % i
            w.writerow(["Zeile %d \u00e4\u00f6\u00fc%s %s" % (i, " \u20ac" if i % 3 == 0 else "", "x" * (i % 7)), i, i + 0.5,
                        "=B%d*2" % (i + 1), text])
    subprocess.run(["soffice", "--headless", "--convert-to", "xls", "--outdir", work,
                    os.path.join(work, "libreoffice_rich.xlsx")], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["soffice", "--headless", "--infilter=CSV:44,34,76", "--convert-to", "xls",
                    "--outdir", work, os.path.join(work, "libreoffice_long.csv")], check=True,
                   stdout=subprocess.DEVNULL)
    for name in ("libreoffice_rich.xls", "libreoffice_long.xls"):
        shutil.copy(os.path.join(work, name), os.path.join(OUT, name))


def records(stream):
    """(offset, type, length) of each record."""
    at = 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from("<HH", stream, at)
        yield at, kind, length
        at += 4 + length


def find(stream, kind, nth=0):
    found = [r for r in records(stream) if r[1] == kind]
    return found[nth][0]


def damaged(source, target, patch):
    shutil.copy(os.path.join(OUT, source), os.path.join(OUT, target))
    ole = olefile.OleFileIO(os.path.join(OUT, target), write_mode=True)
    stream = bytearray(ole.openstream("Workbook").read())
    patch(stream)
    ole.write_stream("Workbook", bytes(stream))
    ole.close()


def put16(stream, at, value):
    struct.pack_into("<H", stream, at, value)


def put32(stream, at, value):
    struct.pack_into("<I", stream, at, value)


def name_length_65535(path):
    # The name length of the directory entry of the "Workbook" stream (entry 1, field at 0x40):
    # the field that made the previous loader read 65535 bytes from a 64-byte name.
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        sector = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        directory = 512 + struct.unpack_from("<I", data, 0x30)[0] * sector
        struct.pack_into("<H", data, directory + 128 + 0x40, 0xFFFF)
        f.seek(0)
        f.write(data)


def main():
    with tempfile.TemporaryDirectory() as work:
        by_libreoffice(work)
    shutil.copy(os.path.join(OUT, "xlwt.xls"), os.path.join(OUT, "hostile_dirname.xls"))
    name_length_65535(os.path.join(OUT, "hostile_dirname.xls"))
    cases = {
        # BOUNDSHEET: the first sheet's offset one byte past its BOF; a name longer than the record.
        "damaged_sheetoffset.xls": ("xlwt.xls", lambda s: put32(s, find(s, 0x85) + 4,
                                                                struct.unpack_from("<I", s, find(s, 0x85) + 4)[0] + 1)),
        "damaged_sheetname.xls": ("xlwt.xls", lambda s: s.__setitem__(find(s, 0x85) + 10, 200)),
        # SST: one string more counted than present; the first string 65535 characters long.
        "damaged_sstcount.xls": ("xlwt.xls", lambda s: put32(s, find(s, 0xFC) + 8,
                                                             struct.unpack_from("<I", s, find(s, 0xFC) + 8)[0] + 1)),
        "damaged_sststring.xls": ("xlwt.xls", lambda s: put16(s, find(s, 0xFC) + 12, 0xFFFF)),
        # LABELSST: a shared string index past the table.
        "damaged_sstindex.xls": ("xlwt.xls", lambda s: put32(s, find(s, 0xFD) + 10, 0xFFFF)),
        # CODEPAGE: a code page that does not exist.
        "damaged_codepage.xls": ("xlwt.xls", lambda s: put16(s, find(s, 0x42) + 4, 0x1234)),
        # DIMENSION: 2^31 rows; RK: a row below the declared dimensions; a missing XF.
        "damaged_dimension.xls": ("xlwt.xls", lambda s: put32(s, find(s, 0x200) + 8, 0x80000000)),
        "damaged_celloutside.xls": ("xlwt.xls", lambda s: put16(s, find(s, 0x27E) + 4, 60000)),
        "damaged_cellformat.xls": ("xlwt.xls", lambda s: put16(s, find(s, 0x27E) + 8, 0xFFFF)),
        # MULRK: the last column disagrees with the number of cells.
        "damaged_mulrk.xls": ("libreoffice_long.xls", lambda s: put16(
            s, find(s, 0xBD) + 4 + struct.unpack_from("<H", s, find(s, 0xBD) + 2)[0] - 2, 200)),
        # FORMAT: a format text longer than its record.
        "damaged_format.xls": ("xlwt.xls", lambda s: put16(s, find(s, 0x41E) + 6, 300)),
        # A record whose length runs past the end of the stream; the globals' EOF made another record.
        "damaged_recordlength.xls": ("xlwt.xls", lambda s: put16(s, find(s, 0x23E, 1) + 2, 0x2000)),
        "damaged_nesting.xls": ("xlwt.xls", lambda s: put16(s, find(s, 0x0A), 0x0099)),
        # A record of the first format version (LABEL, 0x0004) in place of WINDOW2.
        "damaged_oldrecord.xls": ("xlwt.xls", lambda s: put16(s, find(s, 0x23E), 0x0004)),
        # FILEPASS in place of the record after the globals' BOF: encrypted.
        "damaged_encrypted.xls": ("xlwt.xls", lambda s: put16(s, find(s, 0x809) + 4 + 16, 0x002F)),
    }
    for target, (source, patch) in cases.items():
        damaged(source, target, patch)


if __name__ == "__main__":
    main()
