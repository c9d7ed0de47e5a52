#pragma once

#include "core/data/database.h"
#include "purchasing/barcoderegeln.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The stock list for the user's Excel macro: the size rows of the articles go into the sheet "PelagonListe" of a
// copy of the workbook "MakroVorlage.xlsm" in the program folder. A workbook is a zip of XML parts: the copy
// keeps every part of the template byte for byte (the macros in xl/vbaProject.bin above all) except that
// sheet's XML, whose cell data is replaced by a title row S1..S10 and one row per size, all as text.

// The file names in the program folder.
QString MakroVorlagePfad();  // "MakroVorlage.xlsm"
QString MakroKopiePfad();    // "MakroVorlageKopie.xlsm"

// One row per named size slot of every article with a size scheme (articles without one are skipped):
// S1 article, S2 name, S3 group name, S4 quantity, S5 Sonstiges4, S6 size caption, S7 quantity, S8 and S9
// empty, S10 Preis1, all as text.
QList<QStringList> MakroZeilen(const QList<TLagerlistenArtikel>& artikel);

// Replaces the cell data of sheet `blatt` in the workbook `datei` by `zeilen` (columns A..J, a title row
// S1..S10 first), leaving every other part of the file as it is. A file that is not a workbook, or one without
// that sheet, is refused with a German message (ETestException); the file is then unchanged.
void MakroBlattSchreiben(const QString& datei, const QString& blatt, const QList<QStringList>& zeilen);

// The whole export: checks the template ("Vorlage nicht gefunden!" with its path; an old "MakroVorlage.xls"
// only asks to save it as ".xlsm"), copies it over an old copy ("Es konnte keine Vorlage erstellt werden!"),
// passes the rows through this session's rows of Hilfstabelle and writes them into the copy. `fortschritt`
// hears the number of articles done. Returns the path of the copy.
QString MakroExport(const QList<TLagerlistenArtikel>& artikel, const std::function<void(int)>& fortschritt = {},
                    const QSqlDatabase& db = MainDb());
