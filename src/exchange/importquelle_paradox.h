#pragma once

#include "exchange/importassistent_quellen.h"

// Paradox tables (.db, versions 3 to 7), read through pxlib in a child process (importquelle_intern.h). The
// columns are the fields by name. Cells: alpha fields as text in the code page the table names (437, 850,
// 1252 ...), short, long and autoincrement fields as whole numbers, number and currency fields as numbers,
// BCD fields as their text, logicals as truth values, dates, times of day and timestamps as dates (a time on
// 30 December 1899, as workbooks keep it); bytes fields are null. Memo, blob, graphic and OLE fields are not
// columns: their content lives in the blob file (.mb), which pxlib 0.6.8 of Debian 12 overruns its stack
// opening. A file that is none, or broken: "Die Datei ist keine lesbare Paradox-Tabelle (.db)."
void LiesParadox(const QByteArray& bytes, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
                 const TImportZeilenEmpfaenger& zeile);
