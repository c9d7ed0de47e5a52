#pragma once

#include "documents/output/belegreport.h"

// The delivery-note report `rp_lieferschein` with its published handlers, shared by the delivery-note module
// and its preview twin (same template "Reports/Lieferschein.rtm", same layout, same handlers; each module
// has its own instance and so its own MwstWort).
class Trp_lieferschein : public TBelegReport {
public:
    static const QString kTemplateFile;  // "Lieferschein.rtm"
    static const QString kPipeline;      // "pl_lieferschein"

    // `mitAltenNamen`: also bind the handler names of older layouts (the preview module).
    explicit Trp_lieferschein(bool mitAltenNamen = false);

    TReport& rp_lieferschein;

    // The options of the delivery-note settings sheet, read at every report start.
    TBelegSeitenOptionen Optionen;

    void SetReportTexte();

    // Handlers bound by the names the template stores.
    void rp_lieferscheinBeforePrint(TReport& r);
    void ppHeaderBand2BeforePrint(TReport& r);
    void ppDetailBand2BeforePrint(TReport& r);
    void ppFooterBand2BeforePrint(TReport& r);
    void ppSummaryBand1BeforePrint(TReport& r);
    void ppKundeGetText(TReport& r, QString& text);
    void ppKunden_OrtGetText(TReport& r, QString& text);
    void ppOrt_EKUGetText(TReport& r, QString& text);
    void ppLieferschein_nrGetText(TReport& r, QString& text);
    void ed_firma_kurzGetText(TReport& r, QString& text);
    void db_preisGetText(TReport& r, QString& text);
    void db_betragGetText(TReport& r, QString& text);
    void lbl_gesamtbetragGetText(TReport& r, QString& text);
    void sum_betrag_aGetText(TReport& r, QString& text);
    void sum_betrag_bGetText(TReport& r, QString& text);
    void sum_betrag_cGetText(TReport& r, QString& text);
    void sum_betrag_dGetText(TReport& r, QString& text);
};
