/*
 * Prints pro-forma invoices by reusing the invoice report and replacing the handlers that must
 * differ. The base constructor runs first and binds the invoice's handlers; this constructor then
 * binds its own under the same names. `LayoutLaden` supplies the layout, the report start sets
 * what is common to the run, the group header and footer handle one invoice each, and the detail
 * handler one position. Amounts are taken ready from the print query's current invoice, while
 * dates and period texts come from `Auftrag`, which must be filled before printing.
 */
#include "documents/output/rp_probefaktura.h"

#include "core/rules/report_format.h"
#include "core/session.h"

const std::array<TMwstPlatz, kMwstKlassen> Trp_probefaktura::kPlaetze = {{
    {150.019, 167.482, 172.509},
    {100.806, 118.004, 123.031},
    {51.594, 70.115, 75.142},
    {2.381, 19.579, 24.606},
}};

namespace {
// Thousands separators and two decimals; the part after the semicolon is the form for negative
// amounts.
const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");
// Text made only of spaces or line breaks counts as empty.
bool Leer(const QString& text) { return text.trimmed().isEmpty(); }
}  // namespace

Trp_probefaktura::Trp_probefaktura() {
    // Set after the base constructor has run, so these values replace whatever the invoice report
    // starts with.
    Plaetze = kPlaetze;
    MitVerschiebung = false;
    // The invoice's handlers stay bound where the pro-forma prints the same; these take the names over.
    using T = Trp_probefaktura;
    BindeEreignis("rp_rechnungBeforePrint", &T::rp_rechnungBeforePrint);
    BindeEreignis("ppGroupHeaderBand5BeforePrint", &T::ppGroupHeaderBand5BeforePrint);
    BindeEreignis("ppDetailBand1BeforePrint", &T::ppDetailBand1BeforePrint);
    BindeEreignis("ppGroupFooterBand5BeforePrint", &T::ppGroupFooterBand5BeforePrint);
    BindeText("ppDBText19GetText", &T::ppDBText19GetText);
    BindeText("ppDBText22GetText", &T::ppDBText22GetText);
    BindeText("ed_firma_kurzGetText", &T::ed_firma_kurzGetText);
    BindeText("lbl_gesamtbetragGetText", &T::lbl_gesamtbetragGetText);
    // The amount field has another handler name in this layout, so the invoice's method is bound
    // under that name.
    BindeText("ppDBText56GetText", &Trp_rechnung::lbl_detailbetragGetText);
    // German only, as the rest of the pro-forma.
    rp_rechnung.OnGetText(QStringLiteral("ed_firmenuidGetText"), [this](TReport&, QString& t) { FirmenUid(t, 0); });
    const char* const klassen[kMwstKlassen] = {"a", "b", "c", "d"};
    // One method serves the four handler names. The index is captured by value, as the loop
    // variable no longer exists when the report asks for the text: for k = 2 the name is
    // `sum_betrag_cGetText` and the closure keeps 2.
    for (int k = 0; k < kMwstKlassen; ++k)
        rp_rechnung.OnGetText(QStringLiteral("sum_betrag_%1GetText").arg(QLatin1String(klassen[k])),
                              [this, k](TReport&, QString& t) { sum_betrag_GetText(k, t); });
}

void Trp_probefaktura::LayoutLaden() {
    TReportTemplate t = ParseReportTemplate(ProbefakturaLayoutXml(), QStringLiteral("Probefaktura"));
    // The template is adapted while it is still a local object, so the report receives it
    // finished.
    VorlageAnpassen(t);
    rp_rechnung.SetTemplate(t);
}

void Trp_probefaktura::rp_rechnungBeforePrint(TReport&) {
    if (Rechnungen)
        Rechnungen->PruefeRechnungen();
    const TSession& s = Session();
    // German only: no captions by language, no fold marks, no letterhead-paper rule.
    MwstWort = QStringLiteral("MwSt.");
    E(QStringLiteral("lbl_mwst")).SetText(s.MwstLabel);
    E(QStringLiteral("lbl_mwst")).SetVisible(s.ShowMwstSymbol);
    E(QStringLiteral("lbl_mwst2")).SetVisible(s.ShowMwstSymbol);
    Briefkopf(QStringLiteral("im_kopf"));
    const TBelegSeitenOptionen optionen = ReadBelegSeitenOptionen(baRechnung);
    Bearbeiter(QStringLiteral("lbl_bearbeiter2_re"), QStringLiteral("lbl_bearbeiter_re"), optionen);
    E(QStringLiteral("me_firmenkopf")).SetVisible(optionen.Firmenkopf);
}

// Settings that can differ between recipients are made here and not at report start, because one
// output holds several invoices and the start runs before all of them.
void Trp_probefaktura::ppGroupHeaderBand5BeforePrint(TReport& r) {
    KopfUndFusstext(QStringLiteral("reg_kopftext"), QStringLiteral("reg_fusstexte"));
    // Each recipient's rounding applies to its own pro-forma.
    Session().CurrentRappenRundung = AktuelleRechnung().Kontext.RappenRundung;
    const bool stammkunde = r.FieldValue(QStringLiteral("Kunde")).toInt() != 0;
    E(QStringLiteral("reg_kundenadresse")).SetVisible(stammkunde);
    E(QStringLiteral("reg_einmalkundenadresse")).SetVisible(!stammkunde);
    Namenszeilen(QStringLiteral("ppDBText1"), QStringLiteral("ppDBText23"));  // no empty line without an additional name
    MwstSpaltenkopf();
    // Never "Gutschrift Nr.": a pro-forma is no credit note sent out.
    E(QStringLiteral("lbl_rechnungsnummer")).SetText(TBelegTexte(0).Text(QStringLiteral("ed_rechnungtext_re")));
    // Caption and value appear or vanish together, so an empty period leaves no lone caption.
    const bool zeitraum = !Auftrag.Leistungszeitraum.isEmpty();
    E(QStringLiteral("lbl_lzr")).SetVisible(zeitraum);
    E(QStringLiteral("lbl_lzr2")).SetVisible(zeitraum);
    E(QStringLiteral("lbl_lzr2")).SetText(Auftrag.Leistungszeitraum);
}

void Trp_probefaktura::ppDetailBand1BeforePrint(TReport& r) {
    Positionszeile();
    // The VAT mark needs both the session's switch and a row value of 1. The report start has
    // already set this element from the switch alone, and this line narrows it for each row.
    E(QStringLiteral("lbl_mwst2"))
        .SetVisible(Session().ShowMwstSymbol && r.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 1);
    E(QStringLiteral("ed_rabatt_re")).SetVisible(r.FieldValue(QStringLiteral("Rabatt")).toDouble() != 0);
    // German names and descriptions whatever the customer's language; the typed name before all.
    E(QStringLiteral("fe_name_ar"))
        .SetDataField(Leer(Feld(QStringLiteral("ArtikelName"))) ? QStringLiteral("Name_AR") : QStringLiteral("ArtikelName"));
    E(QStringLiteral("fe_beschreibung_ar")).SetDataField(QStringLiteral("Beschreibung_AR"));
    // The test runs on the plain text because rich text with no visible words still holds markup
    // and would not be an empty string. Hiding the region keeps such a position from showing a
    // blank block.
    E(QStringLiteral("reg_artikelbeschreibung")).SetVisible(!Leer(RichTextAlsText(Feld(QStringLiteral("Beschreibung_AR")))));
    E(QStringLiteral("reg_zusatztext")).SetVisible(!Leer(RichTextAlsText(Feld(QStringLiteral("Zusatztext1")))));
    Artikelbild(QStringLiteral("BildAufRechnung"));
}

// Builds the end of one invoice: first the blocks are reset, then the VAT block and payment terms
// are shown from the invoice's amounts, and last the remarks are chosen.
void Trp_probefaktura::ppGroupFooterBand5BeforePrint(TReport& r) {
    const TRechnungDruckAbfrage::TRechnung& rechnung = AktuelleRechnung();
    const TRechnungsbetraege& b = rechnung.Betraege;
    const bool innergem = r.FieldValue(QStringLiteral("InnerGemLieferung")).toInt() == 1;
    // The construction-work remark is driven by the column `Mahnung`, whatever that name suggests;
    // 1 turns it on.
    const bool bauleistung = r.FieldValue(QStringLiteral("Mahnung")).toInt() == 1;
    const bool mwstFrei = r.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 0;  // an empty column counts as 0
    // Elements keep their state from one invoice to the next, so terms, VAT block and net total
    // are cleared before the new values go in. Moving these resets below the calls that show the
    // blocks would wipe the current invoice's output.
    ShowZahlungsbedingungen(false);
    ResetMwstBlock();
    ShowNettoSumme(false);
    E(QStringLiteral("reg_bauleistung")).SetVisible(bauleistung);

    E(QStringLiteral("var_gesamtbetrag")).SetValue(0.0);
    ZeigeMwstBlock(b.Block, rechnung.Kontext.Saetze);
    ZeigeZahlungsbedingungen(rechnung, ZahlungsbedingungenTexte(0));
    Session().IstGutschrift = b.IstGutschrift;
    // Has to follow `ZeigeZahlungsbedingungen`, which could otherwise show the terms again: a
    // credit note asks for no payment.
    if (b.IstGutschrift)
        ShowZahlungsbedingungen(false);

    // The closing remarks of this layout, in German.
    const TBelegTexte texte(0);
    E(QStringLiteral("lbl_gutschrift_anmerkung")).SetText(texte.Text(QStringLiteral("ed_gutschrift_anmerkung_re")));
    E(QStringLiteral("reg_gutschrift_anmerkung")).Hide();
    E(QStringLiteral("lbl_innergemLieferung")).SetText(texte.Text(QStringLiteral("ed_innergemeinschaftlichelieferung")));
    E(QStringLiteral("reg_innergemLieferung")).SetVisible(innergem);
    E(QStringLiteral("lbl_bauleistung")).SetText(texte.Text(QStringLiteral("ed_bauleistungstext")));
    E(QStringLiteral("reg_bauleistung")).SetVisible(bauleistung);
    E(QStringLiteral("lbl_drittland")).SetText(texte.Text(QStringLiteral("me_drittland")));
    // The third-country remark is what remains when a row has no VAT and neither other reason
    // applies. With `MWST_Faehig` 0 and `InnerGemLieferung` 1 only the intra-community remark
    // prints; with both other flags off, this one does.
    E(QStringLiteral("reg_drittland")).SetVisible(mwstFrei && !innergem && !bauleistung);
}

void Trp_probefaktura::ppDBText19GetText(TReport&, QString& text) {
    // A placeholder stands where the number would be, with the first four characters of the period
    // in front if the session asks for it: a period starting with 2024 gives "2024-XX", otherwise
    // the text is "XX".
    text = Session().PrintPeriodeBeforeNumber ? Auftrag.Periode.left(4) + QStringLiteral("-XX") : QStringLiteral("XX");
}

void Trp_probefaktura::ppDBText22GetText(TReport&, QString& text) { text = Auftrag.Rechnungsdatum; }

void Trp_probefaktura::ed_firma_kurzGetText(TReport&, QString& text) {
    // The separators are fixed, so an empty field still leaves its comma or space in the line.
    text = QStringLiteral("Abs.: ") + Feld(QStringLiteral("Name_FI")) + QLatin1Char(',') + Feld(QStringLiteral("Strasse_FI")) +
           QLatin1Char(',') + Feld(QStringLiteral("PLZ_FI")) + QLatin1Char(' ') + Feld(QStringLiteral("Ort_FI"));
}

void Trp_probefaktura::lbl_gesamtbetragGetText(TReport&, QString& text) {
    text = QStringLiteral("Gesamtbetrag ") + Feld(QStringLiteral("Waehrung"));
}

void Trp_probefaktura::sum_betrag_GetText(int klasse, QString& text) {
    // For a price type other than 1 or an index outside the classes, `text` stays as the report
    // passed it in. The range test also guards the access to `Netto`.
    if (klasse >= 0 && klasse < kMwstKlassen && Session().CurrentPreisart == 1)
        text = FormatFloat(kBetragFormat, AktuelleRechnung().Betraege.Netto[klasse]);
}
