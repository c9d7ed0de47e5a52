#pragma once

#include "documents/output/belegreport.h"
#include "documents/rules/rechnungdruckabfrage.h"
#include "documents/rules/zahlungsbedingungen.h"

// The invoice report `rp_rechnung` ("Reports/Rechnung.rtm") with its published handlers: letterhead,
// address, customer data, positions grouped by delivery note and order, the amount block of each invoice
// in the footer of the group `Rechnung_nr` (VAT block, total, payment terms), the closing remarks for
// credit notes and tax cases, and the page footer, in the five document languages.
//
// The figures come from the invoice print query (TRechnungDruckAbfrage): computed when the query opens,
// from the same rows and with the same functions that stored the invoice's totals. So the number caption
// ("Rechnung Nr." or "Gutschrift Nr.") is right on every page from the first, the printed due dates are the
// stored ones, and printing never writes into the invoice.
class Trp_rechnung : public TBelegReport {
public:
    static const QString kTemplateFile;  // "Rechnung.rtm"
    static const QString kPipeline;      // "pl_rechnung"

    Trp_rechnung();

    TReport& rp_rechnung;
    // The module's invoice print query (the same object as Abfrage).
    const TRechnungDruckAbfrage* Rechnungen = nullptr;

    // The preview twin (`dm_rechnung_vorschau`): no letterhead-paper rule, so a preview on paper shows
    // logo and letterhead, and the payment code without its caption "Zahlen mit Code".
    bool Vorschau = false;

    // Every invoice names its issuer's VAT id: a template without the element gets it (FirmenUidEinfuegen).
    void VorlageAnpassen(TReportTemplate& vorlage) override;

    // The invoice the report's current row belongs to (an empty one while none is known).
    const TRechnungDruckAbfrage::TRechnung& AktuelleRechnung();

    // Methods of the module's layout.
    void SetReportTexte();
    void ShowZahlungsbedingungen(bool sichtbar);
    // The payment-terms block of the invoice: the discount table, the single due line or nothing.
    void ZeigeZahlungsbedingungen(const TRechnungDruckAbfrage::TRechnung& rechnung, const TZahlungsbedingungenTexte& texte);

    // Handlers bound by the names the template stores.
    void rp_rechnungBeforePrint(TReport& r);
    void ppTitleBand1BeforePrint(TReport& r);
    void ppHeaderBand1BeforePrint(TReport& r);
    void ppDetailBand1BeforePrint(TReport& r);
    void ppGroupHeaderBand3BeforePrint(TReport& r);
    void ppGroupHeaderBand10BeforePrint(TReport& r);
    void ppGroupFooterBand5BeforePrint(TReport& r);
    void ppSummaryBand1BeforePrint(TReport& r);
    void ppFooterBand1BeforePrint(TReport& r);
    void ppDBText19GetText(TReport& r, QString& text);
    void ppDBText6GetText(TReport& r, QString& text);
    void ppDBText2GetText(TReport& r, QString& text);
    void ppDBText25GetText(TReport& r, QString& text);
    void ppDBText34GetText(TReport& r, QString& text);
    void ed_firma_kurzGetText(TReport& r, QString& text);
    void ppDBText59GetText(TReport& r, QString& text);
    void lbl_detailbetragGetText(TReport& r, QString& text);
    void lbl_mwst2GetText(TReport& r, QString& text);
    void sum_betrag_GetText(int klasse, QString& text);   // sum_betrag_aGetText .. sum_betrag_dGetText
    void lbl_netto_GetText(int klasse, QString& text);    // lbl_netto_aGetText .. lbl_netto_dGetText
    void lbl_gesamtbetragGetText(TReport& r, QString& text);
    void ed_firmenuidGetText(TReport& r, QString& text);  // in the document language

protected:
    // Net prices shown with their VAT: the recipient asks for gross amounts ("Bruttoanzeigen") and pays VAT.
    bool BruttoAnzeigen();
    double SatzDerZeile();

private:
    void KopfUndTitel();
};
