#pragma once

#include "exchange/importassistent_quellen.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// What a file is by its first bytes, where that is a kind a reader would otherwise misread: a spreadsheet
// saved as OpenDocument and given to the Excel reader ("keine lesbare Excel-Arbeitsmappe (.xls, Fehler -10)"),
// a workbook given to the text import (a run of garbled lines). The imports name the kind in their refusal,
// and what to save the file as, instead of a reader's error about another format.

struct TImportDateiart {
    QString Name;                        // "eine OpenDocument-Tabelle (.ods)"
    QList<TImportQuellformat> Formate;   // the wizards' formats that read it; empty: none
    QString Rat;                         // what to save it as, for a kind no reader takes
    // Known only as a family (a zip archive, an Office file of the old kind, whose parts say no more, as in a
    // file cut short): `Formate` are the readers that take such files apart and say best what is wrong; the
    // others refuse it by its family.
    bool Familie = false;
};

// The kind the bytes say, from the start of the file (and, for a zip or Office file, as much of the rest as
// the caller has: their part names may stand anywhere); none for text and for what it does not know.
std::optional<TImportDateiart> ImportDateiart(const QByteArray& bytes);

// The wizards: refuses `bytes` when they are of a kind the chosen format's reader does not take, naming the
// kind and the format to choose (or that none reads it); returns the format to read them with (an Excel
// workbook of the other kind than chosen is read by its own reader).
TImportQuellformat ImportDateiartPruefen(const QByteArray& bytes, TImportQuellformat gewaehlt);

// The simple imports, which read text only: the refusal for a file whose first and last bytes
// (ImportDateiAnfang) say it is no text file; empty for a text.
QString ImportKeinTextGrund(const QByteArray& bytes);
// The first and the last 64 KB of the file at `pfad` (the whole of a smaller one); empty when it cannot be read.
QByteArray ImportDateiAnfang(const QString& pfad);
