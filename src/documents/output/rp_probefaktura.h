#pragma once

#include "documents/rules/belegausgabe.h"
#include "documents/output/rp_rechnung.h"

#include <QByteArray>

// The pro-forma report (`rp_rechnung` of `dm_probefaktura`): the invoices a collective invoicing run would
// make of the open delivery notes, each on its own pages, German only, numbered "XX". A simplified copy of
// the invoice report: it shares the invoice's position, town and amount texts and the payment-terms block,
// and has its own report start, head (the header of the group on `Strasse_Hnr_EKU`), footer (totals, terms
// and closing remarks) and texts. Its layout is held here; no template file is loaded.
class Trp_probefaktura : public Trp_rechnung {
public:
    Trp_probefaktura();

    // The places of the VAT block of this layout (place 1 rightmost); the settings' shifts do not move them.
    static const std::array<TMwstPlatz, kMwstKlassen> kPlaetze;

    // The run's dates and texts from the collective-invoicing tab.
    TProbefakturaAuftrag Auftrag;

    // Loads the built-in layout (every run starts from it).
    void LayoutLaden();

    void rp_rechnungBeforePrint(TReport& r);
    void ppGroupHeaderBand5BeforePrint(TReport& r);
    void ppDetailBand1BeforePrint(TReport& r);
    void ppGroupFooterBand5BeforePrint(TReport& r);
    void ppDBText19GetText(TReport& r, QString& text);
    void ppDBText22GetText(TReport& r, QString& text);
    void ed_firma_kurzGetText(TReport& r, QString& text);
    void lbl_gesamtbetragGetText(TReport& r, QString& text);
    void sum_betrag_GetText(int klasse, QString& text);  // sum_betrag_aGetText .. sum_betrag_dGetText
};

// The layout of the pro-forma report (report-template XML).
QByteArray ProbefakturaLayoutXml();
