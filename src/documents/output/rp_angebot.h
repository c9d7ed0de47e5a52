#pragma once

#include "documents/output/auftragangebotreport.h"

class TBelegAbfrage;

// The offer report `rp_angebot` with its published handlers. Besides the order's steps it prints the offer's
// pseudo positions: "TEXTBAUSTEIN" the rich text of its text block, "TEILSUMME" a subtotal line,
// "NEUESEITE" nothing (the change of `NeueseiteIndikator` it causes starts a new page); the title line
// "Angebot für:", the validity line, and a summary whose totals region `ppRegion9` the caller may hide.
//
// Subtotals: `dbc_teilsumme` runs over the amounts of all rows. Each subtotal line shows the sum of the rows
// since the previous one, because the sum starts again right after every subtotal line: at the subtotal
// group's footer when the line ends its section, else at the next position. This does not depend on which
// row the engine holds while it prints a group footer.
class Trp_angebot : public TAuftragAngebotReport {
public:
    static const QString kTemplateFile;  // "Angebot.rtm"
    static const QString kPipeline;      // "pl_angebot"

    Trp_angebot();

    TReport& rp_angebot;

    // The text block of a "TEXTBAUSTEIN" position (`qry_textbaustein_druck`, parameter pbaustein).
    TBelegAbfrage* TextbausteinAbfrage = nullptr;
    // The next output hides the totals region `ppRegion9`: the offer ends with the rule `reg_unterstrich`.
    bool OhneEndpreis = false;
    // The options of the offer page's settings sheet, read at every report start.
    TBelegSeitenOptionen Optionen;
    // The validity caption (`ed_angebotgueltig`) printed in front of `AngebotGueltigBis`.
    QString AngebotGueltigText;

    void SetReportTexte();

    // Handlers bound by the names the template stores, besides the shared ones of TAuftragAngebotReport.
    void rp_angebotBeforePrint(TReport& r);
    void ppHeaderBand2BeforePrint(TReport& r);
    void ppDetailBand2BeforePrint(TReport& r);
    void grf_neueseiteBeforePrint(TReport& r);
    void ppGroupFooterBand1AfterPrint(TReport& r);
    void ppSummaryBand1BeforePrint2(TReport& r);
    void ppDBText3GetText(TReport& r, QString& text);   // the validity line (element ppDBText4)
    void ed_firma_kurzGetText2(TReport& r, QString& text);
    void ppDBText19GetText2(TReport& r, QString& text); // offer number
    void ppDBText25GetText2(TReport& r, QString& text); // customer's postcode and town

private:
    void Textbaustein();
    // Starts the subtotal again after a subtotal line; `zeileGezaehlt`: the current row is already in the sum.
    void TeilsummeNeuBeginnen(bool zeileGezaehlt);

    bool m_teilsummeGedruckt = false;  // a subtotal line printed and the sum not yet started again
};
