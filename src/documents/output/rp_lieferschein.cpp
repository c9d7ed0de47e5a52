/*
 * Prints a delivery note by tying the handler names of its template to inherited printing steps.
 * The report start reads the settings into `Optionen`, and from there one switch,
 * `BetraegeAnzeigen`, decides whether the price, discount and amount columns appear. The detail
 * handler consults the same options again for each position, so they must be read before the first
 * row prints. The text handlers only choose the fields or the VAT class and leave the wording to
 * the base class.
 */
#include "documents/output/rp_lieferschein.h"

const QString Trp_lieferschein::kTemplateFile = QStringLiteral("Lieferschein.rtm");
const QString Trp_lieferschein::kPipeline = QStringLiteral("pl_lieferschein");

Trp_lieferschein::Trp_lieferschein(bool mitAltenNamen)
    : TBelegReport(QStringLiteral("rp_lieferschein")), rp_lieferschein(Report()) {
    using T = Trp_lieferschein;
    // The stored closures keep `this`, so they are valid only as long as this object lives at the
    // same address; a copied or moved report would still call the old one. The handler pointer is
    // captured by value because the parameter is gone once the helper returns.
    const auto event = [this](const char* name, void (T::*handler)(TReport&)) {
        rp_lieferschein.OnEvent(QLatin1String(name), [this, handler](TReport& r) { (this->*handler)(r); });
    };
    const auto text = [this](const char* name, void (T::*handler)(TReport&, QString&)) {
        rp_lieferschein.OnGetText(QLatin1String(name), [this, handler](TReport& r, QString& t) { (this->*handler)(r, t); });
    };
    event("rp_lieferscheinBeforePrint", &T::rp_lieferscheinBeforePrint);
    event("ppHeaderBand2BeforePrint", &T::ppHeaderBand2BeforePrint);
    event("ppDetailBand2BeforePrint", &T::ppDetailBand2BeforePrint);
    event("ppFooterBand2BeforePrint", &T::ppFooterBand2BeforePrint);
    event("ppSummaryBand1BeforePrint", &T::ppSummaryBand1BeforePrint);
    text("ppKundeGetText", &T::ppKundeGetText);
    text("ppKunden_OrtGetText", &T::ppKunden_OrtGetText);
    text("ppOrt_EKUGetText", &T::ppOrt_EKUGetText);
    text("ppLieferschein_nrGetText", &T::ppLieferschein_nrGetText);
    text("ed_firma_kurzGetText", &T::ed_firma_kurzGetText);
    text("db_preisGetText", &T::db_preisGetText);
    text("db_betragGetText", &T::db_betragGetText);
    text("lbl_gesamtbetragGetText", &T::lbl_gesamtbetragGetText);
    text("sum_betrag_aGetText", &T::sum_betrag_aGetText);
    text("sum_betrag_bGetText", &T::sum_betrag_bGetText);
    text("sum_betrag_cGetText", &T::sum_betrag_cGetText);
    text("sum_betrag_dGetText", &T::sum_betrag_dGetText);
    // These names are added to the ones above, not put in their place, so a layout may use either
    // name and reaches the same method.
    if (mitAltenNamen) {
        // Older layouts name these; they do what their successors do.
        text("ppDBText9GetText", &T::ppKundeGetText);
        text("ppDBText2GetText", &T::ppLieferschein_nrGetText);
        text("ppDBText6GetText", &T::ppKunden_OrtGetText);
        text("ppDBText15GetText", &T::ppOrt_EKUGetText);
    }
}

void Trp_lieferschein::SetReportTexte() {
    SetzeBelegBeschriftungen({
        {"lbl_lieferschein", "ed_lieferscheinnummerreport_ls"},
        {"lbl_lieferdatum", "ed_lieferdatumreport_ls"},
        {"lbl_bearbeiter2_ls", "ed_bearbeiterreport_ls"},
    });
}

void Trp_lieferschein::rp_lieferscheinBeforePrint(TReport& r) {
    // Everything below that depends on the settings, from the VAT check to the letterhead, uses
    // this value, so it has to be read first.
    Optionen = ReadBelegSeitenOptionen(baLieferschein);
    // A note that shows no amounts needs no VAT rates.
    if (Optionen.BetraegeAnzeigen)
        PruefeMwstSaetze();
    Faltmarken({"ppLine1", "ppLine4"});
    SetzeRappenRundung();
    Briefkopf(QStringLiteral("im_kopf"));
    Bearbeiter(QStringLiteral("lbl_bearbeiter2_ls"), QStringLiteral("lbl_bearbeiter_ls"), Optionen);
    // The flag is set in both directions instead of only hiding, so an output with amounts shows
    // the columns again after one without them. Visibility of `db_rabatt` set here is only a
    // starting value, since the detail handler decides it anew for each row.
    for (const char* name : {"lbl_preis", "lbl_rabatt", "lbl_betrag", "db_preis", "db_rabatt", "db_betrag", "reg_betrag"})
        r.Element(QLatin1String(name)).SetVisible(Optionen.BetraegeAnzeigen);
    SetReportTexte();
    r.Element(QStringLiteral("me_firmenkopf")).SetVisible(Optionen.Firmenkopf);
    KopfUndFusstext(QStringLiteral("reg_kopftext"), QStringLiteral("reg_fusstexte"));
    Adressblock();
    Auftragsbezug(QStringLiteral("lbl_LS_Zuordnung"), QStringLiteral("Lieferschein zu Auftrag Nummer: "));
    Namenszeilen(QStringLiteral("ppName_KU"), QStringLiteral("ppZusatzname_KU"));
}

void Trp_lieferschein::ppHeaderBand2BeforePrint(TReport&) {
    KopftextQrCode(QStringLiteral("reg_kopftextqrcode"), QStringLiteral("im_kopftextqrcode"));
}

void Trp_lieferschein::ppDetailBand2BeforePrint(TReport& r) {
    Positionszeile();
    // A discount shows only when it is not zero and amounts are wanted: with `Rabatt` 5 and
    // amounts on it prints, with `Rabatt` 0 it stays blank, and with 5 and amounts off it is
    // hidden too. An empty field converts to 0 and so counts as no discount. The amounts flag must
    // be part of this test, or the row would undo the hiding done at report start.
    r.Element(QStringLiteral("db_rabatt"))
        .SetVisible(r.FieldValue(QStringLiteral("Rabatt")).toDouble() != 0 && Optionen.BetraegeAnzeigen);
    ArtikeltexteInSprache();
    Artikelbild(QStringLiteral("BildAufLieferschein"));
    PositionsQrCodes();
}

void Trp_lieferschein::ppFooterBand2BeforePrint(TReport&) { Fusstexte(); }
void Trp_lieferschein::ppSummaryBand1BeforePrint(TReport&) { MwstBlockUndGesamt(); }

void Trp_lieferschein::ppKundeGetText(TReport&, QString& text) { Kundennummer(text); }
void Trp_lieferschein::ppKunden_OrtGetText(TReport&, QString& text) {
    PlzUndOrt(QStringLiteral("Kunden_PLZ"), QStringLiteral("Kunden_Ort"), text);
}
// Differs from `ppKunden_OrtGetText` only in the pair of fields, so both addresses get the same
// format.
void Trp_lieferschein::ppOrt_EKUGetText(TReport&, QString& text) {
    PlzUndOrt(QStringLiteral("PLZ_EKU"), QStringLiteral("Ort_EKU"), text);
}
void Trp_lieferschein::ppLieferschein_nrGetText(TReport&, QString& text) {
    NummerMitPeriode(QStringLiteral("Periode_ls"), text);
}
void Trp_lieferschein::ed_firma_kurzGetText(TReport&, QString& text) { Absenderzeile(text); }
void Trp_lieferschein::db_preisGetText(TReport&, QString& text) { Einzelpreis(text); }
void Trp_lieferschein::db_betragGetText(TReport&, QString& text) { BetragOderLeer(text); }
void Trp_lieferschein::lbl_gesamtbetragGetText(TReport&, QString& text) { GesamtbetragBeschriftung(text); }
// The letter in the handler name stands for a class index that starts at zero: a is 0, b is 1, c
// is 2 and d is 3.
void Trp_lieferschein::sum_betrag_aGetText(TReport&, QString& text) { Klassensumme(0, text); }
void Trp_lieferschein::sum_betrag_bGetText(TReport&, QString& text) { Klassensumme(1, text); }
void Trp_lieferschein::sum_betrag_cGetText(TReport&, QString& text) { Klassensumme(2, text); }
void Trp_lieferschein::sum_betrag_dGetText(TReport&, QString& text) { Klassensumme(3, text); }
