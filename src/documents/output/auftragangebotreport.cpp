/*
 * Connects the handler names of the order and offer templates to methods that pass straight on to
 * the shared rules in TBelegReport. The constructor makes the bindings, and each handler then gets
 * the text through a reference that it may rewrite or leave as it came. The class keeps no state
 * of its own, so a rule changed in the base class changes both reports.
 */
#include "documents/output/auftragangebotreport.h"

TAuftragAngebotReport::TAuftragAngebotReport(const QString& reportName) : TBelegReport(reportName) {
    using T = TAuftragAngebotReport;
    // The strings are the names under which the handlers are looked up, so they must keep their
    // spelling even if a method is renamed.
    BindeEreignis<T>("ppFooterBand2BeforePrint", &T::ppFooterBand2BeforePrint);
    BindeText<T>("ppDBText18GetText", &T::ppDBText18GetText);
    BindeText<T>("ppDBText34GetText", &T::ppDBText34GetText);
    BindeText<T>("lbl_mwst2GetText", &T::lbl_mwst2GetText);
    BindeText<T>("ppDBText59GetText", &T::ppDBText59GetText);
    BindeText<T>("ppDBText56GetText", &T::ppDBText56GetText);
    BindeText<T>("lbl_gesamtbetragGetText", &T::lbl_gesamtbetragGetText);
    BindeText<T>("sum_betrag_aGetText", &T::sum_betrag_aGetText);
    BindeText<T>("sum_betrag_bGetText", &T::sum_betrag_bGetText);
    BindeText<T>("sum_betrag_cGetText", &T::sum_betrag_cGetText);
    BindeText<T>("sum_betrag_dGetText", &T::sum_betrag_dGetText);
}

void TAuftragAngebotReport::ppFooterBand2BeforePrint(TReport&) { Fusstexte(); }
void TAuftragAngebotReport::ppDBText18GetText(TReport&, QString& text) { Kundennummer(text); }
void TAuftragAngebotReport::ppDBText34GetText(TReport&, QString& text) {
    PlzUndOrt(QStringLiteral("PLZ_EKU"), QStringLiteral("Ort_EKU"), text);
}
void TAuftragAngebotReport::lbl_mwst2GetText(TReport&, QString& text) { MwstBuchstabe(text); }
void TAuftragAngebotReport::ppDBText59GetText(TReport&, QString& text) { Einzelpreis(text); }
void TAuftragAngebotReport::ppDBText56GetText(TReport&, QString& text) { BetragOderLeer(text); }
void TAuftragAngebotReport::lbl_gesamtbetragGetText(TReport&, QString& text) { GesamtbetragBeschriftung(text); }
// The index counts from zero, 0 for class A up to 3 for class D.
void TAuftragAngebotReport::sum_betrag_aGetText(TReport&, QString& text) { Klassensumme(0, text); }
void TAuftragAngebotReport::sum_betrag_bGetText(TReport&, QString& text) { Klassensumme(1, text); }
void TAuftragAngebotReport::sum_betrag_cGetText(TReport&, QString& text) { Klassensumme(2, text); }
void TAuftragAngebotReport::sum_betrag_dGetText(TReport&, QString& text) { Klassensumme(3, text); }
