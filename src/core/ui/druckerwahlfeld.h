#pragma once

#include <QString>

class QComboBox;

// The printer, paper and bin choosers keep the names the report engine and stored settings know: "Default"
// (the system's default printer, the printer's own bin, the template's page) and "Custom" (the template's
// own page). The user reads them in German; what is chosen, stored and matched stays the stored name, so
// settings of earlier versions select the same entry and a choice stores what it stored before.

// The German text of a stored name ("Default" → "Standard", "Custom" → "Benutzerdefiniert", any case); any
// other name (a printer's, a paper's) as it is.
QString DruckerwahlAnzeige(const QString& wert);
// The stored name of a text the user reads or typed ("Standard" → "Default", "Benutzerdefiniert" →
// "Custom"); any other text as it is.
QString DruckerwahlWert(const QString& anzeige);

// Makes an editable printer, paper or bin chooser show the German texts, in its list and in its field,
// while its items, its current text and its stored property stay the stored names; a German text typed
// into the field becomes its stored name when the field is left.
void ZeigeDruckerwahl(QComboBox* box);
// What the chooser shows in its field.
QString DruckerwahlGezeigt(const QComboBox* box);
