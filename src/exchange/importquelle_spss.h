#pragma once

#include "exchange/importassistent_quellen.h"

// SPSS data files (.sav, compressed or not, and portable files .por), read through ReadStat in a child
// process (importquelle_intern.h). The columns are the variables by name, a row each case. Cells: numbers
// as numbers; a number whose variable has a date or time format (DATE, ADATE, EDATE, SDATE, JDATE, DATETIME,
// YMDHMS, TIME, DTIME …) as a date, SPSS counting seconds from 14 October 1582; a value that has a value
// label as that label's text, as SPSS shows it with "Wertelabels" on; texts in the file's own encoding
// (ReadStat decodes it into UTF-8); missing values (system and user-defined) null.
//
// A file that is none, or broken: "Die Datei ist keine lesbare SPSS-Datei (.sav, .por)." with ReadStat's
// reason.
void LiesSpss(const QByteArray& bytes, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
              const TImportZeilenEmpfaenger& zeile);

// The date of an SPSS date value (seconds since 14 October 1582, the start of the Gregorian calendar).
QDateTime SpssDatum(double sekunden);
