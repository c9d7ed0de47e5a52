#pragma once

#include "tills/fiscal/kassentse.h"
#include "tills/rules/tischplanstart.h"

#include <QPointer>
#include <memory>

class QLabel;

// The floor plan's start-up steps that fill the restaurant till: its cash-book lists, the storing of its
// settings after the signing card was read, and its export page.

// The cash-book lists: today's VAT rates of the current firm and the till's preset texts of deposits and
// withdrawals; the day fields today.
TAblaufSchritt KassenbuchlistenSchritt();
// After a ready card: the card's data into the till's fields and the till's settings stored, so the next
// start does not read them again; the plan's card warning `lbl_rksv` hidden. `karte` is what the card check
// of the same start-up found.
TAblaufSchritt KarteGespeichertSchritt(std::shared_ptr<const TRksvKartenpruefung> karte, QPointer<QLabel> lbl_rksv);
// The till's export pages open on the TSE export.
TAblaufSchritt ExportseiteSchritt();
