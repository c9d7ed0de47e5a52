#pragma once

#include "exchange/importassistent_quellen.h"

// Lotus 1-2-3 sheets (.wks, .wk1, .wk3, .wk4, .123) and Quattro Pro sheets (.wq1, .wq2, .wb1, .wb2, .wb3,
// .qpw), read through libwps and librevenge's spreadsheet interface in a child process
// (importquelle_intern.h). Sheet "Tabelle Nr." of the file is read (from 1); its cells as the sheet shows
// them: numbers (and a formula's stored result) as numbers, dates and times as dates, texts as text (the DOS
// files' code page as libwps reads it: 850). The first row names the columns when the form says so.
//
// A file libwps does not take as a sheet of that kind is refused ("Die Datei ist keine lesbare
// Lotus-1-2-3-Tabelle." / "… Quattro-Pro-Tabelle."), one with a password likewise, a sheet number the file
// lacks naming how many sheets it has.
void LiesLotus(const QByteArray& bytes, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
               const TImportZeilenEmpfaenger& zeile);
void LiesQuattro(const QByteArray& bytes, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
                 const TImportZeilenEmpfaenger& zeile);
