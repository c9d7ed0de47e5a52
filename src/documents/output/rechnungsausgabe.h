#pragma once

#include "core/session.h"

#include <QString>

// The output routines of invoices that the editor and the invoicing run call: the preview of an unsaved
// invoice, the payment slips and the pro-forma run. The editor reaches them through the registry of
// documents/entry/belegausgabe.h (PreviewRechnung, ZahlscheineDrucken, ProbefakturaZeigen), which
// RegisterRechnungsausgaben fills at start-up.

// Shows the preview rows of the program run `session` of one invoice (firm, invoice period, invoice number)
// in the preview window, in the document language `sprache` (set as `BelegSprache` first, also when there
// are no rows). False when the run has no rows of that invoice; nothing is shown then.
bool PreviewRechnung(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                     const QString& zufuhr, int kopien, const QString& session, TBelegSprache sprache);

// Prints the payment slips of the invoices `von`..`bis` of one period (`sammelrechnung`: only recipients
// whose customer record asks for slips) to the printer or, `aufBildschirm`, to the screen. With `skip` it
// does nothing. An invoice with nothing to pay gets no slip; the user is told.
void PrintZahlschein(int firma, int periode, int von, int bis, bool skip, bool sammelrechnung, const QString& drucker,
                     const QString& papier, const QString& zufuhr, int kopien, bool aufBildschirm);

// Registers the three routines with the editor's registry.
void RegisterRechnungsausgaben();
