#pragma once

#include "documents/output/auftragangebotreport.h"

// The order report `rp_auftrag` with its published handlers, shared by the order module and its preview
// twin (same template "Reports/Auftrag.rtm", same handlers; each module has its own instance and so its own
// MwstWort). The page header with the column heads repeats on every page; the report has no groups.
class Trp_auftrag : public TAuftragAngebotReport {
public:
    static const QString kTemplateFile;  // "Auftrag.rtm"
    static const QString kPipeline;      // "pl_auftrag"

    Trp_auftrag();

    TReport& rp_auftrag;

    // The options of the order page's settings sheet (clerk, letterhead), read at every report start.
    TBelegSeitenOptionen Optionen;

    void SetReportTexte();

    // Handlers bound by the names the template stores, besides the shared ones of TAuftragAngebotReport.
    void rp_auftragBeforePrint(TReport& r);
    void ppHeaderBand2BeforePrint(TReport& r);
    void ppDetailBand2BeforePrint(TReport& r);
    void ppSummaryBand1BeforePrint(TReport& r);
    void ed_firma_kurzGetText(TReport& r, QString& text);
    void ppDBText19GetText(TReport& r, QString& text);  // order number
    void ppDBText25GetText(TReport& r, QString& text);  // customer's postcode and town
};
