#pragma once

#include "documents/output/belegreport.h"

// The dunning letter `rp_mahnung` of the invoice module, printed from the invoice print query
// (`pl_rechnung`): the texts of its sender, number and address fields and its page footer. Its captions,
// amounts and reminder title are added by the dunning.
class Trp_mahnung : public TBelegReport {
public:
    static const QString kPipeline;  // "pl_rechnung"

    Trp_mahnung();
    TReport& rp_mahnung;

    void ppDBText42GetText(TReport& r, QString& text);  // sender line
    void ppDBText6GetText(TReport& r, QString& text);   // invoice number, the period's year before it
    void ppDBText10GetText(TReport& r, QString& text);  // recipient's postcode and town
    void ppDBText36GetText(TReport& r, QString& text);  // one-time customer's postcode and town
    // The firm's footer texts in `ppDBMemo8`, `ppDBMemo5`, `ppDBMemo6`, `ppDBMemo7`.
    void ppFooterBand2BeforePrint(TReport& r);
};
