#pragma once

#include "documents/output/belegreport.h"

// The bank payment slip `rp_zahlschein` of the invoice module: the texts of the payer's fields, printed
// twice on the slip (payment part and receipt part). A one-time customer (`Kunde` 0) pays with the name
// and address typed on the invoice. The slip's amounts, code line and layout are added by the slip
// printing.
class Trp_zahlschein : public TBelegReport {
public:
    static const QString kPipeline;  // "dp_zahlscheina4quer"

    Trp_zahlschein();
    TReport& rp_zahlschein;

    // Name (`ppDBText51`, `ppDBText47`): `Name_EKU` for a one-time customer.
    void NameGetText(TReport& r, QString& text);
    // Additional name (`ppDBText54`): empty for a one-time customer.
    void ZusatznameGetText(TReport& r, QString& text);
    // Street (`ppDBText52`, `ppDBText49`): `Strasse_Hnr_EKU` for a one-time customer.
    void StrasseGetText(TReport& r, QString& text);
    // Town (`ppDBText53`, `ppDBText50`): postcode and town, the typed ones for a one-time customer.
    void OrtGetText(TReport& r, QString& text);
};
