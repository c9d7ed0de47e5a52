#pragma once

#include "documents/rules/rechnungdruckabfrage.h"
#include "documents/rules/zahlungscode.h"

class TReport;

// The payment code below an invoice's amount block: the region `reg_qrcodesepa` shows, with the code drawn
// into `im_qrcodesepa`, exactly when the invoice is no credit note and EpcZahlungscode gives a text for the
// firm's bank data of the report's current row (`BIC`, `Name_FI`, `IBAN`) and the invoice's figures; else
// the region is hidden and nothing is drawn. True when shown.
bool ZeigeZahlungscode(TReport& report, const TRechnungDruckAbfrage::TRechnung& rechnung, bool istGutschrift);
