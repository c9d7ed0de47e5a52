#pragma once

#include "documents/output/belegreport.h"
#include "documents/rules/rechnungdruckabfrage.h"
#include "documents/rules/zahlungsstatus.h"

// The dunning letter `rp_mahnung` of the invoice module ("Reports/Mahnung.rtm"), printed from the invoice
// print query (`pl_rechnung`), one invoice a page: sender, address, contact block, the reminder title with
// the invoice number, the two texts, the amount block with the open claim and the payment code for it, and
// the page footer, in the five document languages.
//
// What the letter asks for exists only in the payment-status dialog (fees, interest, the amount paid so far
// and the dunning level): the dialog hands it over in `Mahnung` before the output.
class Trp_mahnung : public TBelegReport {
public:
    static const QString kTemplateFile;  // "Mahnung.rtm"
    static const QString kPipeline;      // "pl_rechnung"

    // The dialog's values for the letter; amounts in the firm's currency.
    struct TMahnungDaten {
        int Status = zsMahnung1;     // the dunning level (TZahlungsStatus)
        double Mahnspesen = 0;
        double Verzugszinsen = 0;
        double BereitsBezahlt = 0;   // `Rechnungsbetrag_Bezahlt`: deducted from the claim, and the text says so
        QDate Faelligkeit;           // the due date the letter names; invalid: the invoice's stored `ZahlungBis`
    };

    Trp_mahnung();
    TReport& rp_mahnung;
    // The module's invoice print query (the same object as Abfrage).
    const TRechnungDruckAbfrage* Rechnungen = nullptr;
    TMahnungDaten Mahnung;

    // The title before the invoice number: "Zahlungserinnerung zu" in the document language, with "1 ",
    // "2 " or, for the final reminder, "Letzte " in German and "3 " in the other languages in front.
    static QString Titel(int status, TBelegSprache sprache);

    // The captions; the text above the amounts is that of the final reminder, else after a part payment the
    // one that says so (`me_mitteeport_mat`), else the one for an invoice nothing was paid on.
    void SetMahnungTexte();
    void rp_mahnungBeforePrint(TReport& r);
    void ppGroupFooterBand13BeforePrint(TReport& r);
    void lbl_zahlungserinnerungGetText(TReport& r, QString& text);

    void ppDBText42GetText(TReport& r, QString& text);  // sender line
    void ppDBText6GetText(TReport& r, QString& text);   // invoice number, the period's year before it
    void ppDBText10GetText(TReport& r, QString& text);  // recipient's postcode and town
    void ppDBText36GetText(TReport& r, QString& text);  // one-time customer's postcode and town
    // The firm's footer texts in `ppDBMemo8`, `ppDBMemo5`, `ppDBMemo6`, `ppDBMemo7`.
    void ppFooterBand2BeforePrint(TReport& r);
};
