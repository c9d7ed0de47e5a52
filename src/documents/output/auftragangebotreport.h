#pragma once

#include "documents/output/belegreport.h"

// What the order and offer reports share besides the document steps: the handlers both templates name alike
// (customer number, one-time customer's town, VAT letter, unit price, amount, total caption, class sums,
// page footer), bound at construction. `Trp_auftrag` and `Trp_angebot` add their own.
class TAuftragAngebotReport : public TBelegReport {
public:
    explicit TAuftragAngebotReport(const QString& reportName);

    void ppFooterBand2BeforePrint(TReport& r);
    void ppDBText18GetText(TReport& r, QString& text);  // customer number
    void ppDBText34GetText(TReport& r, QString& text);  // one-time customer's postcode and town
    void lbl_mwst2GetText(TReport& r, QString& text);   // VAT letter
    void ppDBText59GetText(TReport& r, QString& text);  // unit price
    void ppDBText56GetText(TReport& r, QString& text);  // amount
    void lbl_gesamtbetragGetText(TReport& r, QString& text);
    void sum_betrag_aGetText(TReport& r, QString& text);
    void sum_betrag_bGetText(TReport& r, QString& text);
    void sum_betrag_cGetText(TReport& r, QString& text);
    void sum_betrag_dGetText(TReport& r, QString& text);
};
