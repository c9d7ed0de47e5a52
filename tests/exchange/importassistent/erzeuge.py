#!/usr/bin/python3
"""Writes the import wizard's test workbooks: artikel.xls (python3-xlwt) and artikel.xlsx (python3-openpyxl)
hold the rows of artikel.csv, with numbers as number cells and dates as date cells."""
import datetime
import os

import openpyxl
import xlwt

HIER = os.path.dirname(os.path.abspath(__file__))
TITEL = ["Artikel", "Name_AR", "Preis1", "Lagerbestand", "HilfString1", "HilfDouble1", "Anlagedatum"]
ZEILEN = [
    ["A100", "Schraube M8", 1.5, 10, "Eisenwaren", 5, datetime.datetime(2024, 3, 1)],
    ["A101", "Mutter M8", 0.2, 0, "Eisenwaren", 0, None],
    ["A102", "Dübel 8 mm", 1234.5, 3, None, 2, datetime.datetime(2024, 3, 15, 10, 30)],
]


def xls():
    mappe = xlwt.Workbook(encoding="utf-8")
    blatt = mappe.add_sheet("Artikel")
    datum = xlwt.easyxf(num_format_str="DD.MM.YYYY hh:mm")
    for k, t in enumerate(TITEL):
        blatt.write(0, k, t)
    for r, zeile in enumerate(ZEILEN, start=1):
        for k, wert in enumerate(zeile):
            if wert is None:
                continue
            if isinstance(wert, datetime.datetime):
                blatt.write(r, k, wert, datum)
            else:
                blatt.write(r, k, wert)
    mappe.save(os.path.join(HIER, "artikel.xls"))


def xlsx():
    mappe = openpyxl.Workbook()
    blatt = mappe.active
    blatt.title = "Artikel"
    blatt.append(TITEL)
    for zeile in ZEILEN:
        blatt.append(zeile)
    mappe.save(os.path.join(HIER, "artikel.xlsx"))


if __name__ == "__main__":
    xls()
    xlsx()
