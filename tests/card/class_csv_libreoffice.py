#!/usr/bin/env python3
"""The class's CSV opened by LibreOffice Calc, as a school's spreadsheet opens it.

class_csv_libreoffice.py CLASS_CSV_WRITER

The writer makes the class's and the checks' CSV of a class whose names begin with = + - @ and
hold commas and quotes, beside Japanese names. LibreOffice converts each to xlsx, told the file is
UTF-8 as its import dialog finds from the byte order mark; the sheet's XML is read back: every
name and heading whole, and no cell a formula. A CSV written without the guard goes the same way
and must come back with formulas, so that the check is one that can fail.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
# Comma, double quote, UTF-8 (76), from the first line.
CSV_IMPORT = "CSV:44,34,76,1"


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def convert(folder, csv_paths):
    soffice = shutil.which("soffice")
    if not soffice:
        fail("no soffice: install Debian's libreoffice-calc-nogui (scripts/common.sh)")
    out = os.path.join(folder, "xlsx")
    # A profile of the test's own, so that no user's LibreOffice, open or not, is touched.
    profile = "file://" + os.path.join(folder, "profile")
    subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless",
                    "--infilter=" + CSV_IMPORT, "--convert-to", "xlsx", "--outdir", out,
                    *csv_paths], check=True, stdout=subprocess.DEVNULL, timeout=240)
    return [os.path.join(out, os.path.splitext(os.path.basename(p))[0] + ".xlsx")
            for p in csv_paths]


def sheet(xlsx):
    """The first sheet's rows as lists of text, and how many cells hold a formula."""
    with zipfile.ZipFile(xlsx) as book:
        strings = []
        if "xl/sharedStrings.xml" in book.namelist():
            for item in ET.fromstring(book.read("xl/sharedStrings.xml")).iter(MAIN + "si"):
                strings.append("".join(t.text or "" for t in item.iter(MAIN + "t")))
        root = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
    formulas = sum(1 for _ in root.iter(MAIN + "f"))
    rows = []
    for row in root.iter(MAIN + "row"):
        cells = []
        for cell in row.iter(MAIN + "c"):
            # Empty cells are left out: each cell's place is its reference's letters.
            column = 0
            for letter in cell.get("r").rstrip("0123456789"):
                column = column * 26 + ord(letter) - ord("A") + 1
            cells.extend([""] * (column - 1 - len(cells)))
            value = cell.find(MAIN + "v")
            text = value.text if value is not None else ""
            if cell.get("t") == "s":
                text = strings[int(text)]
            elif cell.get("t") == "inlineStr":
                text = "".join(t.text or "" for t in cell.iter(MAIN + "t"))
            cells.append(text)
        rows.append(cells)
    return rows, formulas


NAMES = ['\'=HYPERLINK("x","y")', "'+1", "'-2", "'@x", "田中　はな", "渡辺　ゆうと", 'a,"b"']


def main():
    writer = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="kuku-csv-")
    try:
        class_csv = os.path.join(folder, "class.csv")
        checks_csv = os.path.join(folder, "checks.csv")
        subprocess.run([writer, class_csv, checks_csv], check=True)
        with open(class_csv, "rb") as f:
            if not f.read(3) == b"\xef\xbb\xbf":
                fail("no byte order mark")
        unguarded = os.path.join(folder, "unguarded.csv")
        with open(unguarded, "wb") as f:
            f.write('\ufeffなまえ\r\n=HYPERLINK("x","y")\r\n=1+1\r\n'.encode())

        class_xlsx, checks_xlsx, unguarded_xlsx = convert(
            folder, [class_csv, checks_csv, unguarded])

        rows, formulas = sheet(class_xlsx)
        if formulas:
            fail(f"the class's sheet has {formulas} formulas")
        head = rows[0]
        if head[:4] != ["ばんごう", "なまえ", "よみ", "１のだん　あがり　はなまるの　ひ"]:
            fail(f"the class's heading: {head[:4]}")
        if head[-1] != "はなまるの　かず" or len(head) != 60:
            fail(f"the class's heading has {len(head)} columns, the last {head[-1]!r}")
        names = [row[1] for row in rows[1:]]
        if names != NAMES:
            fail(f"the names as the sheet has them: {names}")
        readings = [row[2] for row in rows[1:] if len(row) > 2 and row[2]]
        if readings != ["たなか　はな", "わたなべ　ゆうと"]:
            fail(f"the readings: {readings}")
        print("class: 60 columns,", len(names), "children, no formula")

        rows, formulas = sheet(checks_xlsx)
        if formulas:
            fail(f"the checks' sheet has {formulas} formulas")
        checked = sorted({row[1] for row in rows[1:]})
        if checked != sorted(NAMES) or len(rows) != 1 + 2 * len(NAMES):
            fail(f"the checks' names: {checked}, {len(rows) - 1} rows")
        if rows[1][4] != "７のだん　さがり" or rows[1][9] != "7×3":
            fail(f"the first check: {rows[1]}")
        print("checks:", len(rows) - 1, "rows, no formula")

        _, formulas = sheet(unguarded_xlsx)
        if formulas != 2:
            fail(f"an unguarded CSV gave {formulas} formulas, not 2: the check proves nothing")
        print("unguarded: 2 formulas, as LibreOffice runs them")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
