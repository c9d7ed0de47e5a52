#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Checks of typed firm, customer and supplier numbers in their controls. Modes: 0 = on an error the retry
// dialog ("Wiederholen" focuses the field, "Abbruch" the given control); 1 = a message box and the field gets
// the focus; any other value = silent (a firm text that is not a whole number then throws to the caller).
bool CheckFirmaEingabe(QLineEdit* firma, quint8 mode, QWidget* focusControl);
bool CheckKundeEingabe(QLineEdit* firma, QLineEdit* kunde, quint8 mode, QWidget* focusControl);
bool CheckLieferantEingabe(QLineEdit* firma, QLineEdit* lieferant, quint8 mode, QWidget* focusControl);

// Shows the retry dialog; 1 when "Wiederholen" was chosen, else 0. Sets AuswahlWiederholen.
quint8 ShowAuswahlfenster(const QString& head, const QString& info, const QString& retryCaption);

// Registers the pick lists of the match-code search (TApplication does it).
void InstallMatchcodeListen();
