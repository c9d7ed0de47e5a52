#pragma once

#include "exchange/importassistent_quellen.h"

// dBase III and IV and FoxPro tables (.dbf) with their memo files (.dbt, .fpt), read by the published layout:
// the header (version, record count, header and record length, the code page byte), the field descriptors
// and the records; a record marked deleted is left out, as dBase hides it.
//
// The columns are the fields by name. Cells: character fields (C, V) as text without the blanks that fill
// them; numbers (N, F) as whole numbers or numbers (a field that holds no number as its text, an empty one
// null); dates (D) and FoxPro date-times (T) as dates; logicals (L) as truth values (`?` and blank null);
// FoxPro's integer (I), currency (Y, four decimals) and double (B in Visual FoxPro) fields; memo fields (M)
// as the text of the memo file. Binary memos, pictures and OLE fields (G, P, and B outside Visual FoxPro)
// are null. Texts are read in the code page the header's language driver names (437, 850, 852, 1250, 1252
// ...; none: 850, the DOS code page of the German-speaking countries).
//
// Refused naming what is wrong: a file that is no dBase table ("Die Datei ist keine lesbare dBase-Tabelle
// (.dbf)."), a header or descriptor that does not fit the file ("Die dBase-Tabelle (.dbf) ist beschädigt:
// …"), a memo the table refers to while its memo file is missing or broken, a memo longer than
// kImportassistentMaxZelltext, dBase 7 tables (another layout, not read).
void LiesDBase(const QByteArray& bytes, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
               const TImportZeilenEmpfaenger& zeile);

// The code page of a dBase language driver byte, as the program's converter names it.
const char* DBaseCodepage(quint8 sprachtreiber);
