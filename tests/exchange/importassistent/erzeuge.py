#!/usr/bin/python3
"""Writes the import wizard's test workbooks and tables: artikel.xls (python3-xlwt) and artikel.xlsx
(python3-openpyxl) hold the rows of artikel.csv, with numbers as number cells and dates as date cells; the
dBase tables (python3-dbf) hold them too, with a memo and a deleted record: artikel.dbf with artikel.dbt
(dBase III, Windows-1252), artikel_fox.dbf with artikel_fox.fpt (FoxPro 2, DOS code page 850) and
artikel_vfp.dbf with artikel_vfp.fpt (Visual FoxPro: a date-time, currency, integer and double field)."""
import datetime
import os

import dbf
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


MEMOS = ["verzinkt, für Holz und Dübel", "", "Größe 8 × 40".replace("×", "x")]


def dbase():
    arten = [
        ("artikel", "db3", "cp1252", "ANLAGE D", lambda d: d.date() if d else None,
         "PREIS1 N(12,2); LAGERBEST N(10,0); GRUPPE C(30); HILFDBL1 N(8,0)"),
        ("artikel_fox", "fp", "cp850", "ANLAGE D", lambda d: d.date() if d else None,
         "PREIS1 N(12,2); LAGERBEST N(10,0); GRUPPE C(30); HILFDBL1 N(8,0)"),
        ("artikel_vfp", "vfp", "cp1252", "ANLAGE T", lambda d: d,
         "PREIS1 Y; LAGERBEST I; GRUPPE C(30); HILFDBL1 B"),
    ]
    for name, art, codepage, datum, wandeln, mitte in arten:
        for endung in ("dbf", "dbt", "fpt"):
            pfad = os.path.join(HIER, name + "." + endung)
            if os.path.exists(pfad):
                os.remove(pfad)
        felder = "ARTIKEL C(15); NAME_AR C(50); " + mitte + "; " + datum + "; TEXT M"
        tabelle = dbf.Table(os.path.join(HIER, name), felder, dbf_type=art, codepage=codepage)
        tabelle.open(mode=dbf.READ_WRITE)
        for zeile, memo in zip(ZEILEN, MEMOS):
            nr, bez, preis, lager, gruppe, zugang, angelegt = zeile
            tabelle.append((nr, bez, preis, lager, gruppe or "", zugang, wandeln(angelegt), memo))
        # A record deleted in dBase stays in the file, marked: the import leaves it out.
        tabelle.append(("A199", "Gelöscht", 9.99, 1, "", 0, None, "weg"))
        dbf.delete(tabelle[-1])
        tabelle.close()


if __name__ == "__main__":
    xls()
    xlsx()
    dbase()
