/*
 * Fills the printed invoice. The constructor ties the handler names used in a layout to member
 * functions, and the report then calls these as it reaches each band or text. The report-level
 * handler checks the invoices and sets captions and letterhead; header, detail and group footer
 * handlers then show, hide or fill elements for the record being printed. Computed amounts, rates
 * and terms come from AktuelleRechnung, while raw values are read from the record's fields. The
 * session supplies language, price type and display options, and it also receives the credit note
 * flag. Elements keep their state between bands, so handlers set visibility in both directions.
 */
#include "documents/output/rp_rechnung.h"

#include "core/rules/report_format.h"
#include "core/session.h"
#include "documents/output/zahlungscodedruck.h"

const QString Trp_rechnung::kTemplateFile = QStringLiteral("Rechnung.rtm");
// The same name stands in the dataset attribute of the pro-forma layout, so the two have to change
// together.
const QString Trp_rechnung::kPipeline = QStringLiteral("pl_rechnung");

namespace {
// Two sections, the second for negative amounts. The layout's amount fields use the same pattern,
// so a text replaced by a handler lines up with the ones left alone.
const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");
}  // namespace

// The base class is constructed first, so Report() can already be called when the member is
// initialised. The registered handlers capture this, which ties them to this very object: it has
// to stay alive and in place for as long as the report can fire them.
Trp_rechnung::Trp_rechnung() : TBelegReport(QStringLiteral("rp_rechnung")), rp_rechnung(Report()) {
    using T = Trp_rechnung;
    // Wraps a member function pointer into a callable for the report. The pointer is captured by
    // value because the parameter is gone once the registration returns.
    const auto event = [this](const char* name, void (T::*handler)(TReport&)) {
        rp_rechnung.OnEvent(QLatin1String(name), [this, handler](TReport& r) { (this->*handler)(r); });
    };
    // Text handlers receive the text by reference. One that does not assign to it leaves the text
    // as it was passed in, and several handlers below rely on that for their default case.
    const auto text = [this](const char* name, void (T::*handler)(TReport&, QString&)) {
        rp_rechnung.OnGetText(QLatin1String(name), [this, handler](TReport& r, QString& t) { (this->*handler)(r, t); });
    };
    // The strings must match the layout's beforePrint and onGetText attributes letter for letter,
    // since the name is the only link between the two sides.
    event("rp_rechnungBeforePrint", &T::rp_rechnungBeforePrint);
    event("ppTitleBand1BeforePrint", &T::ppTitleBand1BeforePrint);
    event("ppHeaderBand1BeforePrint", &T::ppHeaderBand1BeforePrint);
    event("ppDetailBand1BeforePrint", &T::ppDetailBand1BeforePrint);
    event("ppGroupHeaderBand3BeforePrint", &T::ppGroupHeaderBand3BeforePrint);
    event("ppGroupHeaderBand10BeforePrint", &T::ppGroupHeaderBand10BeforePrint);
    event("ppGroupFooterBand5BeforePrint", &T::ppGroupFooterBand5BeforePrint);
    event("ppSummaryBand1BeforePrint", &T::ppSummaryBand1BeforePrint);
    event("ppFooterBand1BeforePrint", &T::ppFooterBand1BeforePrint);
    text("ppDBText19GetText", &T::ppDBText19GetText);
    text("ppDBText2GetText", &T::ppDBText2GetText);
    text("ppDBText25GetText", &T::ppDBText25GetText);
    text("ed_addr5GetText", &T::ppDBText25GetText);  // a template's name for the recipient's town
    text("ppDBText34GetText", &T::ppDBText34GetText);
    text("ed_firma_kurzGetText", &T::ed_firma_kurzGetText);
    text("ppDBText59GetText", &T::ppDBText59GetText);
    text("lbl_detailbetragGetText", &T::lbl_detailbetragGetText);
    text("lbl_mwst2GetText", &T::lbl_mwst2GetText);
    text("lbl_gesamtbetragGetText", &T::lbl_gesamtbetragGetText);
    text("ed_firmenuidGetText", &T::ed_firmenuidGetText);
    // Handlers the module's other layouts share; an invoice template may name them too.
    text("ppDBText6GetText", &T::ppDBText6GetText);
    // Several names lead to one handler, so a change to the town or sender text shows under each
    // name registered for it.
    text("ppDBText10GetText", &T::ppDBText25GetText);
    text("ppDBText36GetText", &T::ppDBText34GetText);
    text("ppDBText42GetText", &T::ed_firma_kurzGetText);
    // The position in this list is the class index: "a" is 0 and "d" is 3, the same index that
    // sum_betrag_GetText uses for Netto. Reordering the letters would print one class's net under
    // another.
    const char* const klassen[kMwstKlassen] = {"a", "b", "c", "d"};
    for (int k = 0; k < kMwstKlassen; ++k) {
        // The index is captured by value because the handlers run after the loop has ended. For k
        // = 1 the two registrations are sum_betrag_bGetText and lbl_netto_bGetText.
        rp_rechnung.OnGetText(QStringLiteral("sum_betrag_%1GetText").arg(QLatin1String(klassen[k])),
                              [this, k](TReport&, QString& t) { sum_betrag_GetText(k, t); });
        rp_rechnung.OnGetText(QStringLiteral("lbl_netto_%1GetText").arg(QLatin1String(klassen[k])),
                              [this, k](TReport&, QString& t) { lbl_netto_GetText(k, t); });
    }
}

// Looks the invoice up anew on each call, from the fields of the record the report stands on, so
// the result follows the report from one invoice to the next. Callers get an empty invoice instead
// of a null when there is no Rechnungen or no match, and need no check of their own. Do not keep
// the reference beyond the current record.
const TRechnungDruckAbfrage::TRechnung& Trp_rechnung::AktuelleRechnung() {
    // Static because a reference to it is returned; a plain local would be gone by the time the
    // caller reads it.
    static const TRechnungDruckAbfrage::TRechnung leer;
    if (!Rechnungen)
        return leer;
    TReport& r = rp_rechnung;
    // The lookup is handed a reader instead of a key: it asks for the fields it needs by name and
    // gets their text from the current record.
    const TRechnungDruckAbfrage::TRechnung* rechnung = Rechnungen->Rechnung([&r](const QString& f) { return r.FieldText(f); });
    return rechnung ? *rechnung : leer;
}

// Tells whether net amounts are to be printed with VAT added. Three conditions must hold: the
// price type is not 1, the record asks for gross amounts, and it is subject to VAT. With price
// type 1 the prices are gross already, so adding VAT would count it twice. A null field reads as 0
// and gives false.
bool Trp_rechnung::BruttoAnzeigen() {
    TReport& r = rp_rechnung;
    return Session().CurrentPreisart != 1 && r.FieldValue(QStringLiteral("Bruttobetraganzeigen")).toInt() == 1 &&
           r.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 1;
}

// Turns the VAT class number of the current row into a rate, using the rates of the invoice the
// row belongs to. The rate is a percentage: callers add 100 to it and divide by 100.
double Trp_rechnung::SatzDerZeile() {
    return SatzDerKlasse(AktuelleRechnung().Kontext.Saetze, rp_rechnung.FieldValue(QStringLiteral("MWST")).toInt());
}

// ---- layout methods -----------------------------------------------------------------------------------------

void Trp_rechnung::SetReportTexte() {
    // In each pair the layout element comes first and the key of its caption second. Texts that
    // depend on the invoice are not in the list: KopfUndTitel chooses lbl_rechnungsnummer, and
    // ZeigeZahlungsbedingungen fills the lines of the terms.
    SetzeBeschriftungen({
        {"lbl_seite", "ed_seitereport"},
        {"lbl_bearbeiter2_re", "ed_bearbeiterreport_ls"},
        {"lbl_datum", "ed_datumreport_ls"},
        {"lbl_kundendaten", "ed_kundendatenreport_ls"},
        {"lbl_kunde", "ed_kundennummerreport_ls"},
        {"lbl_telefon", "ed_telefonreport_ls"},
        {"lbl_email", "ed_emailreport_ls"},
        {"lbl_uid", "ed_kundenuidreport_ls"},
        {"lbl_artikel", "ed_artikelnummerreport_ls"},
        {"lbl_artikelname", "ed_artikelbezeichnungreport_ls"},
        {"lbl_menge", "ed_mengereport_ls"},
        {"lbl_einheit", "ed_einheitreport_ls"},
        {"lbl_lieferdatum", "ed_lieferdatumreport_ls"},
        {"lbl_gutschrift_anmerkung", "ed_gutschrift_anmerkung_re"},
        {"lbl_innergemLieferung", "ed_innergemeinschaftlichelieferung"},
        {"lbl_bauleistung", "ed_bauleistungstext"},
        {"lbl_drittland", "me_drittland"},
        {"lbl_lzr", "ed_leistungszeitraumreport"},
        {"lbl_rechnungsdatum", "ed_rechnungsdatumreport"},
        {"lbl_ls", "ed_lsreport"},
        {"lbl_preis", "ed_preisreport"},
        {"lbl_rabatt", "ed_rabattreport"},
        {"lbl_betrag", "ed_betragreport"},
        {"lbl_gesamtbetrag", "ed_gesamtbetragreport"},
        {"lbl_headbedingungen", "ed_zahlungsbedingungenreport"},
        {"lbl_headdatum", "ed_zahlbarbisreport"},
        {"lbl_headzahlbetrag", "ed_zahlbetragreport"},
    });
}

// Switches both forms of the payment terms at once, the table and the single line lbl_zahlungbis.
// After a call with true the caller still has to hide the form it does not want.
void Trp_rechnung::ShowZahlungsbedingungen(bool sichtbar) {
    for (const char* name : {"lbl_zahlungbis", "lbl_skontotext", "lbl_headbedingungen", "lbl_headdatum", "lbl_headzahlbetrag",
                             "lbl_nettotage", "lbl_skontodatum", "lbl_nettodatum", "lbl_skontobetrag", "lbl_nettobetrag"})
        E(QLatin1String(name)).SetVisible(sichtbar);
    // The pro-forma layout draws the table without its box.
    if (TReportElement* box = rp_rechnung.FindElement(QStringLiteral("sh_skonto")))
        box->SetVisible(sichtbar);
}

// Prints the payment terms in one of two forms, or not at all. ZahlungsbedingungenBlock works out
// texts, dates and amounts from the invoice's terms and totals, with the currency of the current
// record; this method only places the result. Any form other than Tabelle and Zeile leaves the
// whole block hidden.
void Trp_rechnung::ZeigeZahlungsbedingungen(const TRechnungDruckAbfrage::TRechnung& rechnung, const TZahlungsbedingungenTexte& texte) {
    // Starts from a hidden block because the elements are reused: without this, an invoice without
    // terms would show those of the invoice before it.
    ShowZahlungsbedingungen(false);
    const TZahlungsbedingungenBlock block =
        ZahlungsbedingungenBlock(rechnung.Bedingungen, rechnung.SkontoGueltigBis, rechnung.ZahlungBis, rechnung.Betraege,
                                 rechnung.Kontext.RappenRundung, Feld(QStringLiteral("Waehrung")), texte);
    if (block.Form == TZahlungsbedingungenBlock::Tabelle) {
        ShowZahlungsbedingungen(true);
        // The call above also switched on the single line. In the pro-forma layout it sits at the
        // same place as lbl_headbedingungen, 15.650 by 27.000, and the two would print over each
        // other.
        E(QStringLiteral("lbl_zahlungbis")).Hide();
        E(QStringLiteral("lbl_skontotext")).SetText(block.Skontotext);
        E(QStringLiteral("lbl_nettotage")).SetText(block.Nettotage);
        E(QStringLiteral("lbl_skontodatum")).SetText(block.Skontodatum);
        E(QStringLiteral("lbl_nettodatum")).SetText(block.Nettodatum);
        E(QStringLiteral("lbl_skontobetrag")).SetText(block.Skontobetrag);
        E(QStringLiteral("lbl_nettobetrag")).SetText(block.Nettobetrag);
    } else if (block.Form == TZahlungsbedingungenBlock::Zeile) {
        E(QStringLiteral("lbl_zahlungbis")).SetText(block.ZahlungBis);
        E(QStringLiteral("lbl_zahlungbis")).Show();
    }
}

// ---- bands --------------------------------------------------------------------------------------------------

void Trp_rechnung::rp_rechnungBeforePrint(TReport& r) {
    // An invoice that cannot be computed right is not printed wrong.
    if (Rechnungen)
        Rechnungen->PruefeRechnungen();
    SetReportTexte();
    Faltmarken({"ppLine1", "ppLine3"});
    const TSession& s = Session();
    E(QStringLiteral("lbl_mwst")).SetText(MwstWort);
    // Only the session's setting counts here. KopfUndTitel narrows the heading down by the
    // invoice's MWST_Faehig, and the detail handler does the same for the class letter on each
    // row.
    E(QStringLiteral("lbl_mwst")).SetVisible(s.ShowMwstSymbol);
    E(QStringLiteral("lbl_mwst2")).SetVisible(s.ShowMwstSymbol);
    SetzeRappenRundung();
    Briefkopf(QStringLiteral("im_kopf"));
    // Printed together with a delivery note, the invoice names the clerk of the delivery-note page.
    Bearbeiter(QStringLiteral("lbl_bearbeiter2_re"), QStringLiteral("lbl_bearbeiter_re"),
               ReadBelegSeitenOptionen(s.AufrufKontext == akLieferschein ? baLieferschein : baRechnung));
    // The company head follows the invoice page's options even when the clerk above was taken from
    // the delivery note's. It has to be set before the letterhead block below, whose Hide must
    // have the last word.
    E(QStringLiteral("me_firmenkopf")).SetVisible(ReadBelegSeitenOptionen(baRechnung).Firmenkopf);
    KopfUndFusstext(QStringLiteral("reg_kopftext"), QStringLiteral("reg_fusstexte"));
    // On letterhead paper the printed letterhead and footer would print twice; PDF and screen keep them.
    // A preview is no invoice sent out: it keeps them on paper too.
    if (!Vorschau && s.SpecialFeaturesVisible && r.DeviceType != TReportDevice::PdfFile && r.DeviceType != TReportDevice::Screen)
        for (const char* name : {"im_kopf", "reg_fusstext", "ppLine2", "me_firmenkopf"})
            E(QLatin1String(name)).Hide();
    // Customer number 0, or a null, marks a one-off customer, whose address comes from the EKU
    // fields. The two address regions overlap in the pro-forma layout, so they are always switched
    // in opposite directions.
    const bool stammkunde = r.FieldValue(QStringLiteral("Kunde")).toInt() != 0;
    E(QStringLiteral("reg_kundenadresse")).SetVisible(stammkunde);
    E(QStringLiteral("reg_einmalkundenadresse")).SetVisible(!stammkunde);
}

// Sets the parts of the page head that depend on the invoice. It runs from the title band and
// again for each page header, so it must stay repeatable: it assigns complete values and adds
// nothing to what is already there.
void Trp_rechnung::KopfUndTitel() {
    TReport& r = rp_rechnung;
    const bool mwstFaehig = r.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 1;
    E(QStringLiteral("lbl_mwst")).SetVisible(Session().ShowMwstSymbol && mwstFaehig);
    const bool gutschrift = AktuelleRechnung().Betraege.IstGutschrift;
    // Assigned for both outcomes, so that a true left by a credit note does not carry over to an
    // ordinary invoice. The group footer writes it again from the invoice it is closing.
    Session().IstGutschrift = gutschrift;
    const TBelegTexte texte(Session().BelegSprache);
    E(QStringLiteral("lbl_rechnungsnummer"))
        .SetText(texte.Text(gutschrift ? QStringLiteral("ed_gutschrifttext_re") : QStringLiteral("ed_rechnungtext_re")));
    // Without a service period the caption goes too, or it would stand there with nothing beside
    // it.
    const bool zeitraum = !Feld(QStringLiteral("Leistungszeitraum")).isEmpty();
    E(QStringLiteral("ed_leistungszeitraum")).SetVisible(zeitraum);
    E(QStringLiteral("lbl_lzr")).SetVisible(zeitraum);
    Namenszeilen(QStringLiteral("ppDBText1"), QStringLiteral("ppDBText23"));
}

void Trp_rechnung::ppTitleBand1BeforePrint(TReport&) {
    // An error here is dropped so that printing can go on. If it persists it still comes out,
    // because ppHeaderBand1BeforePrint calls the same method without a catch.
    try {
        KopfUndTitel();
    } catch (...) {
        // The title band only prepares the page header early; the header does it again on every page.
    }
}

void Trp_rechnung::ppHeaderBand1BeforePrint(TReport&) { KopfUndTitel(); }

// Runs for each invoice row. Whatever it shows or hides stays that way for the next row, so each
// visibility is computed afresh instead of only being switched off.
void Trp_rechnung::ppDetailBand1BeforePrint(TReport& r) {
    Positionszeile();
    E(QStringLiteral("lbl_mwst2"))
        .SetVisible(Session().ShowMwstSymbol && r.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 1);
    // A row without discount leaves the column blank instead of printing 0.00%. Negative rates do
    // print.
    E(QStringLiteral("ed_rabatt_re")).SetVisible(r.FieldValue(QStringLiteral("Rabatt")).toDouble() != 0);
    ArtikeltexteInSprache();
    Artikelbild(QStringLiteral("BildAufRechnung"));
}

// Positions that come from no delivery note carry 0 or null in this field; their group header then
// prints without the delivery note line.
void Trp_rechnung::ppGroupHeaderBand3BeforePrint(TReport& r) {
    E(QStringLiteral("reg_lieferschein")).SetVisible(r.FieldValue(QStringLiteral("Lieferschein_nr")).toInt() != 0);
}

// With order 512 and delivery note 0 the order line prints. With order 512 and delivery note 77 it
// stays hidden, and ppGroupHeaderBand3BeforePrint shows the delivery note line instead.
void Trp_rechnung::ppGroupHeaderBand10BeforePrint(TReport& r) {
    // Positions invoiced straight from an order; a delivery note's header already names its order.
    E(QStringLiteral("reg_auftrag"))
        .SetVisible(r.FieldValue(QStringLiteral("Auftrag_nr")).toInt() != 0 && r.FieldValue(QStringLiteral("Lieferschein_nr")).toInt() == 0);
}

// Closes one invoice with its VAT rows, total, payment terms and payment code. The order matters:
// the terms are built for any invoice first and taken away again for a credit note, so moving
// ZeigeZahlungsbedingungen behind that check would bring them back.
void Trp_rechnung::ppGroupFooterBand5BeforePrint(TReport& r) {
    const TRechnungDruckAbfrage::TRechnung& rechnung = AktuelleRechnung();
    const TRechnungsbetraege& b = rechnung.Betraege;
    // Cleared before the VAT block is set up, so that the total of the previous invoice cannot
    // remain in the variable.
    E(QStringLiteral("var_gesamtbetrag")).SetValue(0.0);
    const TZahlungsbedingungenTexte texte = ZahlungsbedingungenTexte(Session().BelegSprache);
    ZeigeMwstBlock(b.Block, rechnung.Kontext.Saetze);
    ZeigeZahlungsbedingungen(rechnung, texte);

    Session().IstGutschrift = b.IstGutschrift;
    // A credit note is paid out, not paid in: no terms, no payment code.
    if (b.IstGutschrift)
        ShowZahlungsbedingungen(false);
    ZeigeZahlungscode(r, rechnung, b.IstGutschrift);
    // Comes after ZeigeZahlungscode so that the hiding has the last word. FindElement is used
    // because a layout need not contain this label; the pro-forma layout has none.
    if (Vorschau)
        if (TReportElement* beschriftung = r.FindElement(QStringLiteral("lbl_qrcodesepa")))
            beschriftung->Hide();
}

// Chooses the closing remarks. The credit note remark depends on the computed amounts, the others
// on flags of the current record, and more than one remark can print.
void Trp_rechnung::ppSummaryBand1BeforePrint(TReport& r) {
    const bool innergem = r.FieldValue(QStringLiteral("InnerGemLieferung")).toInt() == 1;
    // The field is named Mahnung, but in this report a value of 1 switches on the remark in
    // reg_bauleistung.
    const bool bauleistung = r.FieldValue(QStringLiteral("Mahnung")).toInt() == 1;
    E(QStringLiteral("reg_gutschrift_anmerkung")).SetVisible(AktuelleRechnung().Betraege.IstGutschrift);
    E(QStringLiteral("reg_innergemLieferung")).SetVisible(innergem);
    E(QStringLiteral("reg_bauleistung")).SetVisible(bauleistung);
    // This remark is what is left when no VAT applies and neither of the two other reasons
    // explains it. With MWST_Faehig 0 and InnerGemLieferung 1, only the intra-community remark
    // prints.
    E(QStringLiteral("reg_drittland"))
        .SetVisible(r.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 0 && !innergem && !bauleistung);
}

void Trp_rechnung::ppFooterBand1BeforePrint(TReport&) { Fusstexte(); }

// ---- text handlers ------------------------------------------------------------------------------------------

void Trp_rechnung::ppDBText19GetText(TReport& r, QString& text) {
    const TSession& s = Session();
    // Languages 0 to 4 have their own wording; any other value falls back to the German words, so
    // the order number never stands there without a caption.
    const QString zuAuftrag = s.BelegSprache >= 0 && s.BelegSprache <= 4
                                  ? TBelegTexte(s.BelegSprache).Text(QStringLiteral("ed_auftragreport"))
                                  : QStringLiteral("zu Auftrag Nr.");
    const int auftrag = r.FieldValue(QStringLiteral("Auftrag_nr_merken")).toInt();
    // Has to run before the order part is appended: it prepares the invoice number in text, and
    // the lines below only add to its end.
    NummerMitPeriode(QStringLiteral("Periode_re"), text);
    if (auftrag == 0)
        return;
    // For order 512 and the fallback wording this appends "  zu Auftrag Nr. 512" to the invoice
    // number. An order number of 0 has already returned above, so no empty reference is printed.
    text += QStringLiteral("  ") + zuAuftrag + QLatin1Char(' ');
    // Puts the first four characters of the order's period and a hyphen before the order number. A
    // shorter period is taken whole, and an empty one leaves just the hyphen.
    if (s.PrintPeriodeBeforeNumber)
        text += Feld(QStringLiteral("Periode_au_merken")).left(4) + QLatin1Char('-');
    text += QString::number(auftrag);
}

void Trp_rechnung::ppDBText6GetText(TReport&, QString& text) { NummerMitPeriode(QStringLiteral("Periode_re"), text); }
void Trp_rechnung::ppDBText2GetText(TReport&, QString& text) { Kundennummer(text); }
// Also serves ed_addr5GetText and ppDBText10GetText, so a change here reaches the recipient's town
// under all three names.
void Trp_rechnung::ppDBText25GetText(TReport&, QString& text) {
    PlzUndOrt(QStringLiteral("Kunden_PLZ"), QStringLiteral("Kunden_Ort"), text);
}
void Trp_rechnung::ppDBText34GetText(TReport&, QString& text) { PlzUndOrt(QStringLiteral("PLZ_EKU"), QStringLiteral("Ort_EKU"), text); }
void Trp_rechnung::ed_firma_kurzGetText(TReport&, QString& text) { Absenderzeile(text); }

// Prints the unit price in the form the invoice calls for. With price type 1 PreisU is gross, and
// for an invoice not subject to VAT the tax is taken out again. Where gross display applies, VAT
// is added: a price of 10 at 20 percent gives (20 + 100) * 10 / 100 = 12.00. Otherwise the text
// stays as it was passed in.
void Trp_rechnung::ppDBText59GetText(TReport& r, QString& text) {
    const double preisU = r.FieldValue(QStringLiteral("PreisU")).toDouble();
    if (Session().CurrentPreisart == 1 && r.FieldValue(QStringLiteral("MWST_Faehig")).toInt() != 1)
        text = FormatFloat(kBetragFormat, NetFromGross(preisU, SatzDerZeile()));
    else if (BruttoAnzeigen())
        text = FormatFloat(kBetragFormat, static_cast<double>((SatzDerZeile() + 100.0L) * preisU / 100.0L));
    // Tests the stored price, not the printed text: exactly 0 goes blank, while 0.004 still prints
    // as 0.00.
    if (Session().HideZeroAmounts && preisU == 0)
        text.clear();
}

// Does for the row amount what the unit price handler does for gross display: 50 at 20 percent
// becomes 60.00. The calculation runs in long double and is narrowed only once, just before
// formatting. With price type 1 the text stays as passed, apart from the blanking of zero amounts.
void Trp_rechnung::lbl_detailbetragGetText(TReport& r, QString& text) {
    const double betrag = r.FieldValue(QStringLiteral("Betrag")).toDouble();
    if (BruttoAnzeigen())
        text = FormatFloat(kBetragFormat, static_cast<double>((SatzDerZeile() + 100.0L) * betrag / 100.0L));
    if (Session().HideZeroAmounts && betrag == 0)
        text.clear();
}

void Trp_rechnung::lbl_mwst2GetText(TReport&, QString& text) {
    static const QHash<QString, QString> buchstaben{{QStringLiteral("1"), QStringLiteral("A")},
                                                     {QStringLiteral("2"), QStringLiteral("B")},
                                                     {QStringLiteral("3"), QStringLiteral("C")},
                                                     {QStringLiteral("4"), QStringLiteral("D")}};
    // Trimming applies only to the lookup. " 2 " becomes "B", while a value outside 1 to 4, such
    // as "7", comes back unchanged because the text itself is the default.
    text = buchstaben.value(text.trimmed(), text);
}

// Replaces the net sum in the row of one VAT class. With price type 1 it prints the net of the
// computed invoice; with gross display it clears the sum, because a net figure would not match the
// gross rows above. In the remaining case the report's own sum stands.
void Trp_rechnung::sum_betrag_GetText(int klasse, QString& text) {
    // The index goes straight into the Netto array below, so anything outside the known classes
    // has to leave here.
    if (klasse < 0 || klasse >= kMwstKlassen)
        return;
    // With gross prices the class sums hold the VAT; the row shows the taxable net the invoice stores.
    if (Session().CurrentPreisart == 1)
        text = FormatFloat(kBetragFormat, AktuelleRechnung().Betraege.Netto[klasse]);
    else if (BruttoAnzeigen())
        text.clear();
}

// Clears the caption in the same case in which sum_betrag_GetText clears the sum, so that no
// "Netto" stands without a figure. The condition is the same for each class, which is why the
// index is not used. With price type 1 the caption stays, as the sum does.
void Trp_rechnung::lbl_netto_GetText(int, QString& text) {
    if (BruttoAnzeigen())
        text.clear();
}

void Trp_rechnung::lbl_gesamtbetragGetText(TReport&, QString& text) { GesamtbetragBeschriftung(text); }

void Trp_rechnung::ed_firmenuidGetText(TReport&, QString& text) { FirmenUid(text, Session().BelegSprache); }

// The base class adapts the template first, so FirmenUidEinfuegen works on the result of that step
// and not on the template as it was loaded.
void Trp_rechnung::VorlageAnpassen(TReportTemplate& vorlage) {
    TBelegReport::VorlageAnpassen(vorlage);
    FirmenUidEinfuegen(vorlage);
}
