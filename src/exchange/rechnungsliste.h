#pragma once

#include "core/data/database.h"
#include "core/rules/tabellenexport.h"
#include "core/session.h"

#include <QDate>
#include <QList>
#include <QString>

// "Rechnungen exportieren" of the invoice overview: the listed invoices for the accountant through the export
// wizard. This rule prepares what the wizard gets: the columns and their titles, the proposed file and its
// format; the overview's grid (its window model) gives the rows.

// The columns in order: KundenNr, Name, Periode, ReNr, Datum, Betrag, and the VAT of the classes A to D,
// titled "MwSt " and the class's rate of `heute` (",0.00%", so "MwSt 20,00%"; "MWST A" .. when the firm has
// no rates that day).
QList<TExportSpalte> RechnungslisteSpalten(const QDate& heute, const QSqlDatabase& db = MainDb(),
                                           int firma = Session().CurrentFirma);

// The wizard's start: text with a title row into "<Sonstiges>/<year>_<month text>_Rechnungen.TXT".
TExportOptionen RechnungslisteOptionen(const QString& jahrText, const QString& monatText);

// "Die Rechnungen wurden erfolgreich exportiert!\rDateipfad:" + the file.
QString RechnungslisteMeldung(const QString& datei);
