#pragma once

#include "core/session.h"

#include <QString>

// The print and preview routines of purchase orders, the road from the purchase-order page, its overview and
// the supplier master to the report. Each sets BelegSprache to the language first, reads the order, loads the
// user's template "Reports/Bestellung.rtm" and outputs it; true when the order has rows, false when it has
// none (nothing is output then). Errors of the template, the printer or the PDF file are thrown; the print
// query is closed either way.
//
// `drucken` prints to the engine's screen preview (`aufBildschirm`) or the printer with `kopien` copies;
// `pdf` writes one copy as "EMAILS/BestellungNr_<n>.pdf" in the program folder, after the print when both are
// set. Neither set: only whether the order exists. Print-job name "Bestellung Nr. <n>".
bool PrintBestellung(int firma, int periode, int nummer, const QString& drucker, const QString& papier, const QString& zufuhr,
                     int kopien, bool aufBildschirm, bool drucken, bool pdf, TBelegSprache sprache);
// The preview of an unsaved order: the rows the page wrote for the program run `session` into the preview
// window, a viewer without print and close buttons, shown modally.
bool PreviewBestellung(int firma, int periode, int nummer, const QString& drucker, const QString& papier, const QString& zufuhr,
                       int kopien, const QString& session, TBelegSprache sprache);

// Both routines into the document output's registry (`RegisterAusgabe`).
void RegisterBestelldruck();
