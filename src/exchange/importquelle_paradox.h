#pragma once

#include "exchange/importassistent_quellen.h"

// Paradox tables (.db, versions 3 to 7), read through pxlib in a child process (importquelle_intern.h). The
// columns are the fields by name. Cells: alpha fields as text in the code page the table names (437, 850,
// 1252 ...), short, long and autoincrement fields as whole numbers, number and currency fields as numbers,
// BCD fields as their text, logicals as truth values, dates, times of day and timestamps as dates (a time on
// 30 December 1899, as workbooks keep it); bytes fields are null; memos and formatted memos as their text,
// from the record or the blob file beside the table (`Beidatei("mb")`, ParadoxMemo). Binary blob, graphic and
// OLE fields are not columns. A file that is none, or broken: "Die Datei ist keine lesbare Paradox-Tabelle
// (.db)."
void LiesParadox(const QByteArray& bytes, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
                 const TImportZeilenEmpfaenger& zeile);

// The text of a memo field: `feld` as the child hands it over (the table's code page in 2 bytes, little-endian,
// then the field: the memo's first bytes, its place in the blob file, its length and change number), found in
// the record itself or in the blob file `mb` (null: there is none). Refuses a memo longer than
// kImportassistentMaxZelltext, a missing blob file where the memo needs one and a blob file that does not hold
// the memo where the field says.
QString ParadoxMemo(const QByteArray& feld, const QByteArray& mb);
