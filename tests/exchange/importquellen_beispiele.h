#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
// A Paradox table (code page 1252) of a short field "Nr" (1, 2, ...) and a memo field "Text" of 20 bytes (10
// of them the memo's first bytes) holding `memos` (an empty one: null); its blob file in `mb`.
QByteArray ParadoxMemos(const QList<QByteArray>& memos, QByteArray& mb);
// An SPSS data file (compressed when asked) with a labelled variable "Einheit" (1 "Stück", 2 "Packung").
QByteArray SpssArtikel(bool komprimiert = false);
// An SPSS portable file (.por) of the first and the third article's "ARTIKEL", "PREIS1" and "ANLAGE" (a date
// and time). ReadStat 1.1.8 writes no text beyond ASCII into a portable file and crashes on a value label
// beyond it, so it has neither.
QByteArray SpssPortabel();
// Lotus 1-2-3 for DOS (version 0x0404: .wks; 0x0406: .wk1) or Quattro Pro for DOS (0x5120: .wq1), texts in
// code page 850.
QByteArray LotusArtikel(quint16 version);
// Lotus 1-2-3 Release 3 (.wk3) or 4 (.wk4) by their published record layout, texts in the Lotus character set
// (its letters where Latin-1 has them; Release 4 for Windows writes Windows-1252): the
// dates as serial numbers, their format kept in a format file (.fm3) not written.
QByteArray Lotus3Artikel(bool wk4);
// Two appointments and a task of customers, as iCalendar (libical's writer) or vCalendar 1.0 (libical's
// vCalendar writer: the description quoted-printable, the names in Latin-1 with their CHARSET).
QByteArray KalenderIcs();
QByteArray KalenderVcs();

// Writes every file above (and copies the dBase tables) into `ordner`, for a look on screen and the seeds of
// the fuzz targets.
void SchreibeImportquellenBeispiele(const QString& ordner, const QString& dbaseOrdner);
