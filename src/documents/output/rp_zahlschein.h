#pragma once

#include "documents/output/belegreport.h"
#include "documents/rules/rechnungdruckabfrage.h"

// The bank payment slip `rp_zahlschein` of the invoice module ("Reports/Zahlschein.rtm", A4 landscape, two
// slips a sheet): one slip per invoice in the footer of the invoice group (`ppGroupFooterBand8`) with the
// payer twice (payment part and receipt part), the firm's bank data, the invoice's number, date and amount,
// and at the lower edge the machine-readable code line in OCR-B.
//
// The amounts come from the invoice print query (`qry_zahlscheine`, a TRechnungDruckAbfrage): each slip
// takes its own invoice's total, computed with the rounding of its own recipient's country, as the invoice
// prints it. A one-time customer (`Kunde` 0) pays with the name and address typed on the invoice.

// The code line of one slip. All digits are plain decimal digits; no check digit is computed.
struct TZahlscheinCodezeile {
    QString Versreferenz;  // lbl_versreferenz: the last 12 of "000000000000" + recipient + invoice, then "<"
    QString Telebanking;   // lbl_versreferenz2: recipient + invoice spaced out ("2 0 7")
    QString Konto;         // lbl_bkto: the last 11 of "00000000000" + account number, then "+"
    QString Bankleitzahl;  // lbl_blz: the last 8 of "00000000" + bank code, then ">"
    QString Betrag;        // betrag5: the total in whole cents, 11 digits, then "<"
};
TZahlscheinCodezeile ZahlscheinCodezeile(int empfaenger, int rechnung, const QString& konto, const QString& bankleitzahl,
                                         double betrag);

// The slip options of the invoice settings sheet of the document editor: `cb_betrag_am_zahlschein`
// ("Beträge am Zahlschein andrucken", on by default) prints the amounts, `cb_ocr` ("OCR Zone andrucken",
// off by default) the reference, account and bank code of the code line.
struct TZahlscheinOptionen {
    bool BetraegeAndrucken = true;
    bool OcrZone = false;
};
TZahlscheinOptionen ReadZahlscheinOptionen();

class Trp_zahlschein : public TBelegReport {
public:
    static const QString kTemplateFile;  // "Zahlschein.rtm"
    static const QString kPipeline;      // "dp_zahlscheina4quer"

    Trp_zahlschein();
    TReport& rp_zahlschein;
    // The module's slip query (the same object as Abfrage): the figures of every invoice among its rows.
    const TRechnungDruckAbfrage* Rechnungen = nullptr;

    // The invoice the report's current row belongs to (an empty one while none is known).
    const TRechnungDruckAbfrage::TRechnung& AktuelleRechnung();

    // Report start: the options of the settings sheet, `CurrentRappenRundung` of the first recipient.
    void rp_zahlscheinBeforePrint(TReport& r);
    // One slip: VAT amounts and total of the invoice, the amount texts `betrag2`..`betrag4`, the code line.
    void ppGroupFooterBand8BeforePrint(TReport& r);

    // Name (`ppDBText51`, `ppDBText47`): `Name_EKU` for a one-time customer.
    void NameGetText(TReport& r, QString& text);
    // Additional name (`ppDBText54`): empty for a one-time customer.
    void ZusatznameGetText(TReport& r, QString& text);
    // Street (`ppDBText52`, `ppDBText49`): `Strasse_Hnr_EKU` for a one-time customer.
    void StrasseGetText(TReport& r, QString& text);
    // Town (`ppDBText53`, `ppDBText50`): postcode and town, the typed ones for a one-time customer.
    void OrtGetText(TReport& r, QString& text);

private:
    TZahlscheinOptionen m_optionen;
};
