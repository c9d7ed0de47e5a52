#pragma once

#include <QString>

// Where a till report goes: printer, paper, bin and copies as the till's printer settings name them, on the
// printer, in the screen preview (without its print button) or into a PDF file (written once). The rules name
// the target of a print with it; the prints themselves are the form library's (bondruck.h).
struct TKassenDruck {
    enum class TZiel { Drucker, Vorschau, Pdf, Rtf };
    QString Drucker;
    QString Papier;
    QString Zufuhr;
    int Kopien = 1;
    TZiel Ziel = TZiel::Drucker;
    QString PdfDatei;  // the file of the targets Pdf and Rtf
    QString Dokumentname;
};
