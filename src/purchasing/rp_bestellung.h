#pragma once

#include "documents/output/belegreport.h"

// The purchase-order report `rp_bestellung` with its published handlers, shared by the purchase-order
// module and its preview twin (same template "Reports/Bestellung.rtm", same handlers; each module has its
// own instance and so its own MwstWort). One report per order, to a supplier: the firm's letterhead and
// sender line, the supplier's address, the delivery address, the positions in the document language with
// the supplier's article numbers, the VAT summary in the supplier's currency, payment and dispatch kind, the
// order's own head and foot texts and the firm's footer texts.
class Trp_bestellung : public TBelegReport {
public:
    static const QString kTemplateFile;  // "Bestellung.rtm"
    static const QString kPipeline;      // "pl_bestellung"

    // `vorschau`: the preview module's report (its customer number beside "Kunde Nr.").
    explicit Trp_bestellung(bool vorschau = false);

    TReport& rp_bestellung;

    // The options of the purchase-order settings sheet (clerk, letterhead), read at every report start.
    TBelegSeitenOptionen Optionen;

    // The captions of the document language, the VAT word and the net captions.
    void SetReportTexte();

    // Handlers bound by the names the template stores.
    void rp_bestellungBeforePrint(TReport& r);
    void ppHeaderBand2BeforePrint(TReport& r);
    void ppDetailBand2BeforePrint(TReport& r);
    void ppSummaryBand1BeforePrint(TReport& r);
    void ppFooterBand2BeforePrint(TReport& r);
    void ed_firma_kurzGetText(TReport& r, QString& text);
    void tx_bestellnummerGetText(TReport& r, QString& text);
    void tx_ortGetText(TReport& r, QString& text);
    void tx_kundeortGetText(TReport& r, QString& text);
    void tx_artikelGetText(TReport& r, QString& text);
    void lbl_mwst2GetText(TReport& r, QString& text);
    void tx_preisGetText(TReport& r, QString& text);
    void tx_betragGetText(TReport& r, QString& text);
    void sum_betrag_aGetText(TReport& r, QString& text);
    void sum_betrag_bGetText(TReport& r, QString& text);
    void sum_betrag_cGetText(TReport& r, QString& text);
    void sum_betrag_dGetText(TReport& r, QString& text);
    void lbl_gesamtbetragGetText(TReport& r, QString& text);
    void tx_kundenummerGetText(TReport& r, QString& text);

private:
    bool m_vorschau;
};
