#pragma once

#include <QByteArray>
#include <QString>

// The import wizards' test files of the formats Debian can write: each made here by the format's own writer
// (pxlib for Paradox, ReadStat for SPSS, libical for iCalendar and vCalendar 1.0), the Lotus and Quattro
// sheets by their published record layout, as no writer of them exists on Debian. The dBase tables come from
// python3-dbf (importassistent/erzeuge.py).
//
// The articles are those of importassistent/artikel.csv: A100 "Schraube M8" 1,50 stock 10 group "Eisenwaren"
// plus 5 on 01.03.2024, A101 "Mutter M8" 0,20, A102 "Dübel 8 mm" 1.234,50 stock 3 plus 2 on 15.03.2024
// 10:30; the texts with their umlauts in the file's code page.

// A Paradox 7 table in code page 850 with a memo field "Beschreibung"; its blob file in `mb`.
QByteArray ParadoxArtikel(QByteArray& mb);
// An SPSS data file (compressed when asked) with a labelled variable "Einheit" (1 "Stück", 2 "Packung").
QByteArray SpssArtikel(bool komprimiert = false);
// Lotus 1-2-3 for DOS (version 0x0404: .wks; 0x0406: .wk1) or Quattro Pro for DOS (0x5120: .wq1), texts in
// code page 850.
QByteArray LotusArtikel(quint16 version);
// Two appointments and a task of customers, as iCalendar (libical's writer) or vCalendar 1.0 (libical's
// vCalendar writer: the description quoted-printable, the names in Latin-1 with their CHARSET).
QByteArray KalenderIcs();
QByteArray KalenderVcs();

// Writes every file above (and copies the dBase tables) into `ordner`, for a look on screen and the seeds of
// the fuzz targets.
void SchreibeImportquellenBeispiele(const QString& ordner, const QString& dbaseOrdner);
