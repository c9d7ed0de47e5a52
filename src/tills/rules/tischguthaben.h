#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QString>

// The prepaid credit of a table (GastroObjekte.Guthaben and GuthabenAktiv) as the credit dialog changes it.
// The settlement draws it down through DebitGuthaben (gastrotisch.h).

inline const QString kGastroobjektFehlt = QStringLiteral("Gastroobjekt nicht gefunden!");
inline const QString kGuthabenGeaendert =
    QStringLiteral("Das Guthaben wurde inzwischen an einem anderen Gerät geändert. Bitte den angezeigten Betrag prüfen.");
inline const QString kGuthabenKeinRecht = QStringLiteral("Sie haben keine Berechtigung, das Guthaben zu ändern!");

// The credit as the floor-plan tile's `lbl_guthaben` shows it, with one decimal (52.5 → "52,5", -10 → "-10,0"): it
// shares the tile's bottom line with the table's open amount.
QString GuthabenAnzeige(double betrag);

// Only an employee with the full till may change a credit; without an employee logged in the user's
// access to the floor plan decides.
bool DarfGuthabenAendern(const TAngestellteDaten& angestellter);

enum class TGuthabenErgebnis { Gespeichert, NichtGefunden, Geaendert };

// Switches the credit on or off when GuthabenAktiv is still `bisherAktiv`; logs the change.
TGuthabenErgebnis SetzeGuthabenAktiv(int tischnummer, bool aktiv, bool bisherAktiv, const QSqlDatabase& db = MainDb());

// Sets the credit to `betrag` (to the cent) when it is still `bisher` (a settlement may have drawn it down
// while the dialog was open); logs the old and the new amount.
TGuthabenErgebnis SetzeGuthaben(int tischnummer, double betrag, double bisher, const QSqlDatabase& db = MainDb());

// The message of a result that stored nothing; empty for Gespeichert.
QString GuthabenMeldung(TGuthabenErgebnis ergebnis);
