#include "purchasing/rp_bestellung.h"

#include "core/session.h"

const QString Trp_bestellung::kTemplateFile = QStringLiteral("Bestellung.rtm");
const QString Trp_bestellung::kPipeline = QStringLiteral("pl_bestellung");

namespace {

// "keine Zahlungsart", "KEINE Versandart" and the like stand for none.
bool Angegeben(const QString& art) { return !art.isEmpty() && art.left(5).toUpper() != QLatin1String("KEINE"); }
}  // namespace

Trp_bestellung::Trp_bestellung(bool vorschau) : TBelegReport(QStringLiteral("rp_bestellung")), rp_bestellung(Report()), m_vorschau(vorschau) {
    using T = Trp_bestellung;
    BindeEreignis<T>("rp_bestellungBeforePrint", &T::rp_bestellungBeforePrint);
    BindeEreignis<T>("ppHeaderBand2BeforePrint", &T::ppHeaderBand2BeforePrint);
    BindeEreignis<T>("ppDetailBand2BeforePrint", &T::ppDetailBand2BeforePrint);
    BindeEreignis<T>("ppSummaryBand1BeforePrint", &T::ppSummaryBand1BeforePrint);
    BindeEreignis<T>("ppFooterBand2BeforePrint", &T::ppFooterBand2BeforePrint);
    BindeText<T>("ed_firma_kurzGetText", &T::ed_firma_kurzGetText);
    BindeText<T>("tx_bestellnummerGetText", &T::tx_bestellnummerGetText);
    BindeText<T>("tx_ortGetText", &T::tx_ortGetText);
    BindeText<T>("tx_kundeortGetText", &T::tx_kundeortGetText);
    BindeText<T>("tx_artikelGetText", &T::tx_artikelGetText);
    BindeText<T>("lbl_mwst2GetText", &T::lbl_mwst2GetText);
    BindeText<T>("tx_preisGetText", &T::tx_preisGetText);
    BindeText<T>("tx_betragGetText", &T::tx_betragGetText);
    BindeText<T>("sum_betrag_aGetText", &T::sum_betrag_aGetText);
    BindeText<T>("sum_betrag_bGetText", &T::sum_betrag_bGetText);
    BindeText<T>("sum_betrag_cGetText", &T::sum_betrag_cGetText);
    BindeText<T>("sum_betrag_dGetText", &T::sum_betrag_dGetText);
    BindeText<T>("lbl_gesamtbetragGetText", &T::lbl_gesamtbetragGetText);
    BindeText<T>("tx_kundenummerGetText", &T::tx_kundenummerGetText);
}

void Trp_bestellung::SetReportTexte() {
    // The purchase order's own captions sit on its translation tab; the others it shares with the delivery
    // note (page, clerk, date, customer number, column heads) and the invoice (price, amount, total, VAT).
    SetzeBeschriftungen({
        {"lbl_seite", "ed_seitereport"},
        {"lbl_bearbeiter2_be", "ed_bearbeiterreport_ls"},
        {"lbl_datum", "ed_datumreport_ls"},
        {"lbl_artikel", "ed_artikelnummerreport_ls"},
        {"lbl_artikelname", "ed_artikelbezeichnungreport_ls"},
        {"lbl_menge", "ed_mengereport_ls"},
        {"lbl_einheit", "ed_einheitreport_ls"},
        {"lbl_kunde", "ed_kundennummerreport_ls"},
        {"lbl_bestelldatum", "ed_bestelldatumreport_be"},
        {"lbl_bestellnummer", "ed_bestellnummerreport_be"},
        {"lbl_lieferadresse", "ed_lieferadressereport_be"},
        {"lbl_zahlungsart", "ed_zahlungsartreport_be"},
        {"lbl_versandart", "ed_versandartreport_be"},
        {"lbl_preis", "ed_preisreport"},
        {"lbl_betrag", "ed_betragreport"},
        {"lbl_gesamtbetrag", "ed_gesamtbetragreport"},
    });
}

void Trp_bestellung::rp_bestellungBeforePrint(TReport&) {
    Optionen = ReadBelegSeitenOptionen(baBestellung);
    SetReportTexte();
    Faltmarken({"Falz1", "Falz2"});
    E(QStringLiteral("lbl_mwst")).SetText(MwstWort);
    E(QStringLiteral("lbl_mwst")).SetVisible(Session().ShowMwstSymbol);
    E(QStringLiteral("lbl_mwst2")).SetVisible(Session().ShowMwstSymbol);
    SetzeRappenRundung();
    Briefkopf(QStringLiteral("im_kopf"));
    // An order without prices shows neither prices nor amounts nor their sums.
    const bool mitPreisen = Feld(QStringLiteral("Info")) != QLatin1String("PN");
    for (const char* e : {"lbl_preis", "lbl_betrag", "tx_preis", "tx_betrag", "reg_betraege"})
        E(QLatin1String(e)).SetVisible(mitPreisen);
    Bearbeiter(QStringLiteral("lbl_bearbeiter2_be"), QStringLiteral("lbl_bearbeiter_be"), Optionen);
    E(QStringLiteral("me_firmenkopf")).SetVisible(Optionen.Firmenkopf);
    KopfUndFusstext(QStringLiteral("reg_kopftext"), QStringLiteral("reg_fusstexte"));
    E(QStringLiteral("reg_kundenadresse")).Show();
}

void Trp_bestellung::ppHeaderBand2BeforePrint(TReport&) {
    MwstSpaltenkopf();
    // Without an additional name the supplier's name moves to the second line, right above the street.
    TReportElement& name = E(QStringLiteral("tx_name"));
    TReportElement& zusatz = E(QStringLiteral("tx_zusatzname"));
    name.Show();
    name.SetDataField(QStringLiteral("Name_LF"));
    zusatz.SetDataField(QStringLiteral("Zusatzname_LF"));
    if (Feld(QStringLiteral("Zusatzname_LF")).isEmpty()) {
        name.Hide();
        zusatz.SetDataField(QStringLiteral("Name_LF"));
    }
}

void Trp_bestellung::ppDetailBand2BeforePrint(TReport& r) {
    Positionszeile();
    E(QStringLiteral("lbl_mwst2")).SetVisible(Session().ShowMwstSymbol && r.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 1);
    ArtikeltexteInSprache();
    Artikelbild(QStringLiteral("BildAufBestellung"));
}

void Trp_bestellung::ppSummaryBand1BeforePrint(TReport&) {
    E(QStringLiteral("reg_zahlungsart")).SetVisible(Angegeben(Feld(QStringLiteral("Zahlungsart"))));
    E(QStringLiteral("reg_versandart")).SetVisible(Angegeben(Feld(QStringLiteral("Versandart"))));
    MwstBlockUndGesamt();
}

void Trp_bestellung::ppFooterBand2BeforePrint(TReport&) { Fusstexte(); }

void Trp_bestellung::ed_firma_kurzGetText(TReport&, QString& text) { Absenderzeile(text); }
void Trp_bestellung::tx_bestellnummerGetText(TReport&, QString& text) { NummerMitPeriode(QStringLiteral("Periode_be"), text); }
void Trp_bestellung::tx_ortGetText(TReport&, QString& text) {
    PlzUndOrt(QStringLiteral("Lieferant_PLZ"), QStringLiteral("Lieferant_Ort"), text);
}
void Trp_bestellung::tx_kundeortGetText(TReport&, QString& text) { PlzUndOrt(QStringLiteral("Kunde_PLZ"), QStringLiteral("Kunde_Ort"), text); }

void Trp_bestellung::tx_artikelGetText(TReport& r, QString& text) {
    // The supplier's own number of the article where it has one; the second supplier's wins when the order's
    // supplier is both.
    const int lieferant = r.FieldValue(QStringLiteral("Lieferant")).toInt();
    for (const char* n : {"1", "2"}) {
        const QString nummer = Feld(QStringLiteral("FremdartikelnummerLieferant") + QLatin1String(n)).trimmed();
        if (r.FieldValue(QStringLiteral("Lieferant") + QLatin1String(n)).toInt() == lieferant && !nummer.isEmpty())
            text = nummer;
    }
}

void Trp_bestellung::lbl_mwst2GetText(TReport&, QString& text) { MwstBuchstabe(text); }
void Trp_bestellung::tx_preisGetText(TReport&, QString& text) { Einzelpreis(text); }
void Trp_bestellung::tx_betragGetText(TReport&, QString& text) { BetragOderLeer(text); }
void Trp_bestellung::sum_betrag_aGetText(TReport&, QString& text) { Klassensumme(0, text); }
void Trp_bestellung::sum_betrag_bGetText(TReport&, QString& text) { Klassensumme(1, text); }
void Trp_bestellung::sum_betrag_cGetText(TReport&, QString& text) { Klassensumme(2, text); }
void Trp_bestellung::sum_betrag_dGetText(TReport&, QString& text) { Klassensumme(3, text); }
void Trp_bestellung::lbl_gesamtbetragGetText(TReport&, QString& text) { GesamtbetragBeschriftung(text); }

void Trp_bestellung::tx_kundenummerGetText(TReport& r, QString& text) {
    // The preview's number beside "Kunde Nr." belongs to a delivery customer; the own address has none.
    if (m_vorschau && r.FieldValue(QStringLiteral("Lieferadresse")).toString().trimmed() == QLatin1String("0"))
        text.clear();
}
