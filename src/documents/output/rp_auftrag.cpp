/*
 * Connects the order report's template to the printing steps it inherits. The constructor
 * registers the handlers by name; at report start the page options are read and the captions and
 * head are set, and afterwards the band and text handlers fill in positions, totals and single
 * fields. The handlers hold almost no logic of their own: they pass this report's element and
 * field names to the inherited steps.
 */
#include "documents/output/rp_auftrag.h"

const QString Trp_auftrag::kTemplateFile = QStringLiteral("Auftrag.rtm");
const QString Trp_auftrag::kPipeline = QStringLiteral("pl_auftrag");

Trp_auftrag::Trp_auftrag() : TAuftragAngebotReport(QStringLiteral("rp_auftrag")), rp_auftrag(Report()) {
    using T = Trp_auftrag;
    // The binding goes by string, so the compiler cannot notice when a name here and the name in
    // the template drift apart.
    BindeEreignis<T>("rp_auftragBeforePrint", &T::rp_auftragBeforePrint);
    BindeEreignis<T>("ppHeaderBand2BeforePrint", &T::ppHeaderBand2BeforePrint);
    BindeEreignis<T>("ppDetailBand2BeforePrint", &T::ppDetailBand2BeforePrint);
    BindeEreignis<T>("ppSummaryBand1BeforePrint", &T::ppSummaryBand1BeforePrint);
    BindeText<T>("ed_firma_kurzGetText", &T::ed_firma_kurzGetText);
    BindeText<T>("ppDBText19GetText", &T::ppDBText19GetText);
    BindeText<T>("ppDBText25GetText", &T::ppDBText25GetText);
}

void Trp_auftrag::SetReportTexte() {
    SetzeBelegBeschriftungen({
        {"lbl_bearbeiter2_au", "ed_bearbeiterreport_ls"},
        {"lbl_auftragsdatum", "ed_auftragsdatumreport_au"},
        {"lbl_auftragsnummer", "ed_auftragsnummerreport_au"},
    });
}

void Trp_auftrag::rp_auftragBeforePrint(TReport&) {
    // Has to come first, as `KopfAuftragUndAngebot` below takes these options.
    Optionen = ReadBelegSeitenOptionen(baAuftrag);
    PruefeMwstSaetze();
    SetReportTexte();
    KopfAuftragUndAngebot(QStringLiteral("lbl_bearbeiter2_au"), QStringLiteral("lbl_bearbeiter_au"), Optionen);
}

void Trp_auftrag::ppHeaderBand2BeforePrint(TReport&) {
    MwstSpaltenkopf();
    Namenszeilen(QStringLiteral("ppDBText17"), QStringLiteral("ppDBText23"));
}

void Trp_auftrag::ppDetailBand2BeforePrint(TReport&) { PositionAuftragUndAngebot(QStringLiteral("BildAufAuftrag")); }
void Trp_auftrag::ppSummaryBand1BeforePrint(TReport&) { MwstBlockUndGesamt(); }

void Trp_auftrag::ed_firma_kurzGetText(TReport&, QString& text) { Absenderzeile(text); }
void Trp_auftrag::ppDBText19GetText(TReport&, QString& text) { NummerMitPeriode(QStringLiteral("Periode_au"), text); }
void Trp_auftrag::ppDBText25GetText(TReport&, QString& text) {
    PlzUndOrt(QStringLiteral("Kunden_PLZ"), QStringLiteral("Kunden_Ort"), text);
}
