#pragma once

#include <QString>

class QLineEdit;

// A text field as long as its column. Typing stops at the last character it holds, as a field with a maximum
// length does; a text pasted or dropped into it that does not fit is taken as far as it fits and the user is
// told how much was left out, instead of the field cutting it without a word. A text the program sets is not
// touched (the table's own check keeps the column's width).
void BegrenzeFeld(QLineEdit* feld, int laenge, const QString& name);

// The message after a paste: "Der eingefügte Text ist zu lang für das Feld „Bezeichnung“ (höchstens 255
// Zeichen): die letzten 45 Zeichen wurden nicht übernommen."
QString FeldZuKurzMeldung(const QString& name, int laenge, int weggelassen);
