/*
 * Fills and arranges the parts document reports have in common, and loads, adapts and outputs
 * their templates. DruckeBeleg opens the query, BelegReportLaden loads the template and ties the
 * query to the report, and ReportAusgeben prints or previews it. While the report runs, its
 * handlers set captions, show or hide regions and rewrite texts from the current row. Language,
 * display switches and rounding mode come from the Session. Elements keep what was last set on
 * them, so many methods reset them before deciding anew.
 */
#include "documents/output/belegreport.h"

#include "core/exceptions.h"
#include "core/report/frm_vorschau.h"
#include "core/report/report_files.h"
#include "core/rules/report_format.h"
#include "core/report/report_pipeline.h"
#include "core/report/report_images.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/ui/richtextlesen.h"
#include "documents/rules/absender.h"
#include "documents/rules/belegdruckabfrage.h"

#include <algorithm>

// Each row holds the left positions of one place in the VAT block. Index 0 is the rightmost place
// and index 3 the leftmost, matching the order in which BerechneMwstBlock hands out places.
const std::array<TMwstPlatz, kMwstKlassen> kMwstPlaetze = {{
    {157.427, 173.038, 178.065},
    {112.184, 127.529, 132.557},
    {66.940, 82.021, 87.048},
    {21.696, 36.512, 41.539},
}};

namespace {

const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");
const char* const kKlasse[kMwstKlassen] = {"a", "b", "c", "d"};

QString KlassenName(const char* praefix, int klasse) { return QLatin1String(praefix) + QLatin1String(kKlasse[klasse]); }

// The offset is chosen by place and read from the session at each call.
int Verschiebung(int platz) {
    const TSession& s = Session();
    const int offsets[kMwstKlassen] = {s.MwstBlockOffsetA, s.MwstBlockOffsetB, s.MwstBlockOffsetC, s.MwstBlockOffsetD};
    return offsets[platz];
}

QString Symbol(int klasse) {
    const TSession& s = Session();
    const QString symbole[kMwstKlassen] = {s.MwstSymbolA, s.MwstSymbolB, s.MwstSymbolC, s.MwstSymbolD};
    return symbole[klasse];
}

// Blanks alone count as empty, so a field holding only spaces hides its region as well.
bool Leer(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

QString RichTextAlsText(const QString& text) { return RichTextKlartext(text); }

TBelegReport::TBelegReport(const QString& reportName) : m_report(reportName) {}
TBelegReport::~TBelegReport() = default;

TBelegKontext TBelegReport::Kontext() {
    TBelegKontext k;
    // An open query has read its rates already; without one they are taken from fields of the same
    // names in the report's data.
    if (Abfrage && Abfrage->Active()) {
        k = Abfrage->Kontext();
    } else {
        k.Saetze.Gefunden = true;
        k.Saetze.MWST_A = Zahl(QStringLiteral("MWST_A"));
        k.Saetze.MWST_B = Zahl(QStringLiteral("MWST_B"));
        k.Saetze.MWST_C = Zahl(QStringLiteral("MWST_C"));
        k.Saetze.MWST_D = Zahl(QStringLiteral("MWST_D"));
        k.Preisart = Session().CurrentPreisart;
    }
    // The rounding mode comes from the session in both cases, so SetzeRappenRundung or the opening
    // of the query must have set it before amounts are computed.
    k.RappenRundung = Session().CurrentRappenRundung;
    return k;
}

double TBelegReport::SatzDerPosition() {
    // The field MWST holds the class number, not a rate; a number outside A to D gives 0.
    return SatzDerKlasse(Kontext().Saetze, m_report.FieldValue(QStringLiteral("MWST")).toInt());
}

// ---- captions -----------------------------------------------------------------------------------------------

void TBelegReport::SetzeBeschriftungen(std::initializer_list<TBeschriftung> beschriftungen) {
    // ArtikeltexteInSprache binds these two elements to other fields row by row, so a new run
    // starts from the plain ones.
    E(QStringLiteral("fe_name_ar")).SetDataField(QStringLiteral("Name_AR"));
    E(QStringLiteral("fe_beschreibung_ar")).SetDataField(QStringLiteral("Beschreibung_AR"));
    MwstWort = QStringLiteral("MwSt.");
    const TBelegTexte texte(Session().BelegSprache);
    // Kept in the member because ZeigeMwstBlock builds the VAT line captions from it later.
    MwstWort = texte.Text(QStringLiteral("ed_mwstreport"));
    const QString netto = texte.Text(QStringLiteral("ed_nettoreport"));
    E(QStringLiteral("lbl_netto")).SetText(netto);
    for (int k = 0; k < kMwstKlassen; ++k)
        E(KlassenName("lbl_netto_", k)).SetText(netto);
    for (const TBeschriftung& b : beschriftungen)
        E(QLatin1String(b.element)).SetText(texte.Text(QLatin1String(b.feld)));
}

void TBelegReport::SetzeBelegBeschriftungen(std::initializer_list<TBeschriftung> eigene) {
    // The common captions go first and the report's own after them, so an own entry for the same
    // element wins.
    SetzeBeschriftungen({
        {"lbl_seite", "ed_seitereport"},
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
        {"lbl_preis", "ed_preisreport"},
        {"lbl_rabatt", "ed_rabattreport"},
        {"lbl_betrag", "ed_betragreport"},
        {"lbl_gesamtbetrag", "ed_gesamtbetragreport"},
    });
    const TBelegTexte texte(Session().BelegSprache);
    for (const TBeschriftung& b : eigene)
        E(QLatin1String(b.element)).SetText(texte.Text(QLatin1String(b.feld)));
}

// ---- VAT block ----------------------------------------------------------------------------------------------

void TBelegReport::ResetMwstBlock() {
    for (int k = 0; k < kMwstKlassen; ++k) {
        // Each class returns to the place of its own number, which undoes the moves made for the
        // previous document.
        ArrangeMwstBlock(k, k);
        for (const char* p : {"lbl_netto_", "sum_betrag_", "lbl_mwst_", "var_mwst_"})
            E(KlassenName(p, k)).Hide();
    }
}

void TBelegReport::ArrangeMwstBlock(int klasse, int platz) {
    // An index out of range is ignored, as it would read past the tables of places and names.
    if (klasse < 0 || klasse >= kMwstKlassen || platz < 0 || platz >= kMwstKlassen)
        return;
    // The shift belongs to the place, whatever class sits there.
    const double shift = MitVerschiebung ? Verschiebung(platz) : 0;
    // Net and VAT captions share one left edge, so they stand above each other. Class C at place 1
    // gets its captions at 112.184 less the shift of place 1.
    const TMwstPlatz& p = Plaetze[static_cast<size_t>(platz)];
    E(KlassenName("lbl_netto_", klasse)).SetLeft(p.beschriftung - shift);
    E(KlassenName("lbl_mwst_", klasse)).SetLeft(p.beschriftung - shift);
    E(KlassenName("sum_betrag_", klasse)).SetLeft(p.summe - shift);
    E(KlassenName("var_mwst_", klasse)).SetLeft(p.betrag - shift);
}

void TBelegReport::ShowMwstZeile(int klasse) {
    if (klasse < 0 || klasse >= kMwstKlassen)
        return;
    for (const char* p : {"lbl_netto_", "sum_betrag_", "lbl_mwst_", "var_mwst_"})
        E(KlassenName(p, klasse)).Show();
}

void TBelegReport::ShowNettoSumme(bool sichtbar) {
    E(QStringLiteral("sum_netto_betrag")).SetVisible(sichtbar);
    E(QStringLiteral("lbl_netto")).SetVisible(sichtbar);
}

// Reads the sums the report engine has gathered in its elements, so it gives the right total only
// once all positions have been added up.
void TBelegReport::MwstBlockUndGesamt() {
    const TBelegKontext kontext = Kontext();
    const bool mwstFaehig = m_report.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 1;
    std::array<double, kMwstKlassen> summen{};
    for (int k = 0; k < kMwstKlassen; ++k)
        summen[k] = E(KlassenName("sum_betrag_", k)).Value().toDouble();
    const double summeBetrag = E(QStringLiteral("sum_netto_betrag")).Value().toDouble();
    ZeigeMwstBlock(BerechneMwstBlock(summen, summeBetrag, kontext, mwstFaehig), kontext.Saetze);
}

void TBelegReport::ZeigeMwstBlock(const TMwstBlock& block, const TMwstSaetze& saetze) {
    // Everything is hidden first, and then only the classes in use are shown again.
    ResetMwstBlock();
    ShowNettoSumme(false);
    if (block.MitMwst) {
        for (int k = 0; k < kMwstKlassen; ++k) {
            // The caption is put together from the VAT word, the rate with two decimals and the
            // symbol of the class. It is set for unused classes too, which stay hidden.
            E(KlassenName("lbl_mwst_", k))
                .SetText(MwstWort + QLatin1Char(' ') +
                         FormatFloat(QStringLiteral(",0.00%;-,0.00%"), SatzDerKlasse(saetze, k + 1)) + Symbol(k));
            E(KlassenName("var_mwst_", k)).SetValue(block.Mwst[k]);
            if (block.Sichtbar[k]) {
                ShowMwstZeile(k);
                // Moves the class from its reset position to the place counted for it, so unused
                // classes leave no gap.
                ArrangeMwstBlock(k, block.Platz[k]);
            }
        }
    } else {
        // Without VAT there is no split by class, and the plain net sum is shown instead.
        ShowNettoSumme(true);
    }
    E(QStringLiteral("var_gesamtbetrag")).SetValue(block.Gesamt);
}

// ---- report start -------------------------------------------------------------------------------------------

void TBelegReport::PruefeMwstSaetze() {
    // Missing rates matter only for an open query with rows; in the other cases there is nothing
    // to check.
    if (!Abfrage || !Abfrage->Active() || Abfrage->IsEmpty() || Abfrage->MwstSaetzeGefunden())
        return;
    // Stops the output, because missing rates would otherwise count as 0 percent and print a wrong
    // VAT block.
    throw ETestException(QStringLiteral("Für die Firma %1 ist am %2 kein Mehrwertsteuersatz hinterlegt.\r"
                                        "Der Beleg kann so nicht gedruckt werden.")
                             .arg(Abfrage->Firma())
                             .arg(Abfrage->Belegdatum().toString(QStringLiteral("dd.MM.yyyy"))));
}

void TBelegReport::Faltmarken(std::initializer_list<const char*> linien) {
    for (const char* l : linien)
        E(QLatin1String(l)).SetVisible(Session().PrintFoldLines);
}

void TBelegReport::SetzeRappenRundung() {
    // The open query knows the rounding mode of its document; otherwise it is looked up by the
    // customer's country, and an unknown country gives 0.
    if (Abfrage && Abfrage->Active()) {
        Session().CurrentRappenRundung = Abfrage->Kontext().RappenRundung;
        return;
    }
    TLaenderDaten land;
    ReadLaenderDaten(m_report.FieldValue(QStringLiteral("Kunden_Land")).toInt(), land);
    Session().CurrentRappenRundung = land.Gefunden ? land.RappenRundung : 0;
}

void TBelegReport::Briefkopf(const QString& bild) {
    TReportElement& im = E(bild);
    // Hidden before the attempt, so an exception on the way leaves no picture of an earlier run
    // standing.
    im.Hide();
    try {
        TFirmenDaten firma;
        ReadFirmenDaten(m_report.FieldValue(QStringLiteral("Firma")).toInt(), firma);
        im.SetVisible(LoadReportBild(firma.LogoPfad, im));
    } catch (...) {
        // A missing or broken logo leaves the letterhead without its picture; the document still prints.
    }
}

void TBelegReport::Bearbeiter(const QString& beschriftung, const QString& wert, const TBelegSeitenOptionen& o) {
    const bool sichtbar = !Leer(o.Bearbeiter) || o.BearbeiterVonLogin;
    E(beschriftung).SetVisible(sichtbar);
    E(wert).SetVisible(sichtbar);
    // The logged-in user takes precedence over a name in the options when BearbeiterVonLogin is
    // set.
    E(wert).SetText(o.BearbeiterVonLogin ? Session().CurrentUser : o.Bearbeiter.trimmed());
}

void TBelegReport::KopfUndFusstext(const QString& kopfRegion, const QString& fussRegion) {
    E(kopfRegion).SetVisible(!Leer(Feld(QStringLiteral("Kopftext"))));
    E(fussRegion).SetVisible(!Leer(Feld(QStringLiteral("Fusstext"))));
}

void TBelegReport::Adressblock(bool mitLieferadresse) {
    const QStringList regionen = {QStringLiteral("reg_kundenadresse"), QStringLiteral("reg_kundenadresse_Lieferadresse"),
                                  QStringLiteral("reg_einmalkundenadresse"),
                                  QStringLiteral("reg_einmalkundenadresse_Lieferadresse")};
    // All four are hidden first, so exactly one address region ends up visible.
    for (const QString& r : regionen)
        E(r).Hide();
    // Customer number 0 marks a one-time customer, whose address comes from the document's own
    // fields. With `mitLieferadresse` and a filled Lieferadresse_EKU, number 0 shows the last of
    // the four regions.
    if (m_report.FieldValue(QStringLiteral("Kunde")).toInt() != 0)
        E(!mitLieferadresse || Leer(Feld(QStringLiteral("Kunden_Lieferadresse"))) ? regionen[0] : regionen[1]).Show();
    else
        E(!mitLieferadresse || Leer(Feld(QStringLiteral("Lieferadresse_EKU"))) ? regionen[2] : regionen[3]).Show();
}

void TBelegReport::KopfAuftragUndAngebot(const QString& bearbeiter2, const QString& bearbeiter, const TBelegSeitenOptionen& o) {
    Faltmarken({"ppLine3", "ppLine4"});
    // Uses the VAT word stored by SetzeBeschriftungen, so the captions must be set before this
    // method runs.
    E(QStringLiteral("lbl_mwst")).SetText(MwstWort);
    E(QStringLiteral("lbl_mwst")).SetVisible(Session().ShowMwstSymbol);
    E(QStringLiteral("lbl_mwst2")).SetVisible(Session().ShowMwstSymbol);
    SetzeRappenRundung();
    Briefkopf(QStringLiteral("im_kopf"));
    Bearbeiter(bearbeiter2, bearbeiter, o);
    E(QStringLiteral("me_firmenkopf")).SetVisible(o.Firmenkopf);
    KopfUndFusstext(QStringLiteral("reg_kopftext"), QStringLiteral("reg_fusstexte"));
    Adressblock(false);
}

void TBelegReport::MwstSpaltenkopf() {
    E(QStringLiteral("lbl_mwst"))
        .SetVisible(Session().ShowMwstSymbol && m_report.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 1);
}

void TBelegReport::Namenszeilen(const QString& name, const QString& zusatzname) {
    TReportElement& n = E(name);
    TReportElement& z = E(zusatzname);
    n.Show();
    // Both bindings are restored first, since the previous document may have moved the name into
    // the second element.
    n.SetDataField(QStringLiteral("Name_KU"));
    z.SetDataField(QStringLiteral("Zusatzname_KU"));
    // With a blank additional name, the first element is hidden and the second one takes the name,
    // so the name still prints once.
    if (Leer(Feld(QStringLiteral("Zusatzname_KU")))) {
        n.Hide();
        z.SetDataField(QStringLiteral("Name_KU"));
    }
}

void TBelegReport::Auftragsbezug(const QString& label, const QString& prefix) {
    TReportElement& l = E(label);
    // Cleared first, so a document without an order shows no reference left from the one before.
    l.SetText(QString());
    const QString periode = Feld(QStringLiteral("Periode_au_merken"));
    if (m_report.FieldValue(QStringLiteral("Periode_au_merken")).toInt() == 0)
        return;
    const QString nummer = Feld(QStringLiteral("Auftrag_nr_merken"));
    // With the switch on, a period beginning with 2024 and number 57 give "2024-57" after the
    // prefix.
    l.SetText(prefix + (Session().PrintPeriodeBeforeNumber ? periode.left(4) + QLatin1Char('-') + nummer : nummer));
}

// ---- page header, positions, page footer --------------------------------------------------------------------

void TBelegReport::KopftextQrCode(const QString& region, const QString& bild) {
    const QString kopftext = Feld(QStringLiteral("Kopftext"));
    E(region).SetVisible(!Leer(kopftext));
    // A code is drawn only for a text with content; the region is hidden otherwise.
    if (!Leer(kopftext))
        RenderQrCode(kopftext, E(bild));
}

void TBelegReport::Positionszeile() {
    // An article name of a single dot marks a line whose detail region is not printed.
    E(QStringLiteral("reg_detail")).SetVisible(Feld(QStringLiteral("Name_AR")).trimmed() != QLatin1String("."));
    // Hidden for every line; Artikelbild shows it again where a picture exists, so it has to run
    // after this method.
    E(QStringLiteral("reg_bild")).Hide();
    E(QStringLiteral("reg_text")).SetVisible(!Leer(Feld(QStringLiteral("Text"))));
}

void TBelegReport::ArtikeltexteInSprache() {
    QString name = QStringLiteral("Name_AR");
    QString beschreibung = QStringLiteral("Beschreibung_AR");
    const TBelegSprache sprache = Session().BelegSprache;
    // Languages 1 to 4 have fields with a suffix; other values keep the fields without one.
    if (sprache >= 1 && sprache <= 4) {
        const QString suffix = SprachSuffix(sprache);
        // The translated name decides for both fields: where it is blank, the description stays in
        // the base language too, so one line does not mix languages.
        if (!Leer(Feld(name + suffix))) {
            name += suffix;
            beschreibung += suffix;
        }
    }
    // A name stored in ArtikelName goes before the article's own name in any language, while the
    // description keeps the choice made above.
    if (!Leer(Feld(QStringLiteral("ArtikelName"))))
        name = QStringLiteral("ArtikelName");
    E(QStringLiteral("fe_name_ar")).SetDataField(name);
    E(QStringLiteral("fe_beschreibung_ar")).SetDataField(beschreibung);
    // The description is reduced to plain text before the test, because a rich text can hold
    // formatting and still show nothing.
    E(QStringLiteral("reg_artikelbeschreibung")).SetVisible(!Leer(RichTextAlsText(Feld(beschreibung))));
    E(QStringLiteral("reg_zusatztext")).SetVisible(!Leer(RichTextAlsText(Feld(QStringLiteral("Zusatztext1")))));
}

void TBelegReport::Artikelbild(const QString& flagFeld) {
    const QString pfad = Feld(QStringLiteral("Bildpfad"));
    // Leaves at once when there is no path or the flag is off; the picture region then stays
    // hidden as Positionszeile left it.
    if (Leer(pfad) || m_report.FieldValue(flagFeld).toInt() != 1)
        return;
    // The region appears only if the picture could be loaded, so a bad path leaves no empty frame.
    E(QStringLiteral("reg_bild")).SetVisible(LoadReportBild(pfad, E(QStringLiteral("im_bild"))));
}

void TBelegReport::PositionsQrCodes() {
    const QString artikelName = Feld(QStringLiteral("ArtikelName"));
    E(QStringLiteral("reg_qrbestellnummer")).SetVisible(!Leer(artikelName));
    // The code holds the name, two spaces, the quantity with two decimals, a space and the unit,
    // so a reader that splits the content depends on this layout.
    if (!Leer(artikelName))
        RenderQrCode(artikelName + QStringLiteral("  ") + FormatFloat(kBetragFormat, Zahl(QStringLiteral("Menge"))) +
                         QLatin1Char(' ') + Feld(QStringLiteral("Einheit")),
                     E(QStringLiteral("im_qrbestellnummer")));
    const QString zusatz = RichTextAlsText(Feld(QStringLiteral("Zusatztext1")));
    E(QStringLiteral("reg_qrzusatztext")).SetVisible(!Leer(zusatz));
    if (!Leer(zusatz))
        RenderQrCode(zusatz, E(QStringLiteral("im_qrzusatztext")));
}

void TBelegReport::PositionAuftragUndAngebot(const QString& bildFlag) {
    // Goes first because it hides the picture region, which Artikelbild at the end may show again.
    Positionszeile();
    E(QStringLiteral("lbl_mwst2"))
        .SetVisible(Session().ShowMwstSymbol && m_report.FieldValue(QStringLiteral("MWST_Faehig")).toInt() == 1);
    E(QStringLiteral("ed_rabatt_re")).SetVisible(Zahl(QStringLiteral("Rabatt")) != 0);
    ArtikeltexteInSprache();
    Artikelbild(bildFlag);
}

void TBelegReport::Fusstexte(const std::array<const char*, 4>& memos) {
    QString suffix;
    const TBelegSprache sprache = Session().BelegSprache;
    // The first footer text decides for all four: if its translation is blank, the others stay in
    // the base language as well, even where they are translated.
    if (sprache >= 1 && sprache <= 4 && !Leer(Feld(QStringLiteral("Fusstext1") + SprachSuffix(sprache))))
        suffix = SprachSuffix(sprache);
    // The fields are numbered from 1 and the array from 0, so memos[0] gets Fusstext1 with the
    // suffix.
    for (int i = 0; i < 4; ++i)
        E(QLatin1String(memos[static_cast<size_t>(i)])).SetDataField(QStringLiteral("Fusstext%1").arg(i + 1) + suffix);
}

// ---- text handlers ------------------------------------------------------------------------------------------

void TBelegReport::Kundennummer(QString& text) {
    // One-time customers have number 0, which is blanked rather than printed.
    if (m_report.FieldValue(QStringLiteral("Kunde")).toInt() == 0)
        text.clear();
}

void TBelegReport::PlzUndOrt(const QString& plz, const QString& ort, QString& text) {
    // With a blank postcode the text stays as the engine supplied it.
    if (!Leer(Feld(plz)))
        text = Feld(plz).trimmed() + QLatin1Char(' ') + Feld(ort).trimmed();
}

void TBelegReport::NummerMitPeriode(const QString& periodeFeld, QString& text) {
    // The first four characters of the period go before the number, so "57" becomes "2024-57" for
    // a period beginning with 2024.
    if (Session().PrintPeriodeBeforeNumber)
        text = Feld(periodeFeld).left(4) + QLatin1Char('-') + text;
}

void TBelegReport::Absenderzeile(QString& text) {
    const TBelegSprache sprache = Session().BelegSprache;
    // The language texts cover 0 to 4; other values get a fixed prefix instead of a lookup.
    const QString prefix = sprache >= 0 && sprache <= 4 ? TBelegTexte(sprache).Text(QStringLiteral("ed_absenderreport_ls"))
                                                        : QStringLiteral("Abs.: ");
    text = prefix + Feld(QStringLiteral("Name_FI")) + QLatin1Char(',') + Feld(QStringLiteral("Strasse_FI")) +
           QLatin1Char(',') + Feld(QStringLiteral("PLZ_FI")) + QLatin1Char(' ') + Feld(QStringLiteral("Ort_FI"));
}

void TBelegReport::Einzelpreis(QString& text) {
    const double preisU = Zahl(QStringLiteral("PreisU"));
    // Gross prices are turned into net ones for customers without VAT, as DruckBetrag does for the
    // line amount, so unit price and amount fit together. In the other cases the formatted text
    // stays as it came.
    if (Kontext().Preisart == 1 && m_report.FieldValue(QStringLiteral("MWST_Faehig")).toInt() != 1)
        text = FormatFloat(kBetragFormat, NetFromGross(preisU, SatzDerPosition()));
    // Tests the stored price and comes last, so it also clears a text set just above.
    if (Session().HideZeroAmounts && preisU == 0)
        text.clear();
}

void TBelegReport::BetragOderLeer(QString& text) {
    if (Session().HideZeroAmounts && Zahl(QStringLiteral("Betrag")) == 0)
        text.clear();
}

void TBelegReport::GesamtbetragBeschriftung(QString& text) {
    // Appends to the caption it is given, so the currency follows the translated word.
    text += QLatin1Char(' ') + Feld(QStringLiteral("Waehrung"));
}

void TBelegReport::Klassensumme(int klasse, QString& text) {
    // Class sums are net already unless the price kind is 1, so the text is left alone then.
    if (klasse < 0 || klasse >= kMwstKlassen || Kontext().Preisart != 1)
        return;
    const double summe = E(KlassenName("sum_betrag_", klasse)).Value().toDouble();
    // The element keeps its gross value and only the printed text becomes net; MwstBlockUndGesamt
    // can therefore still calculate with the gross sum.
    text = FormatFloat(kBetragFormat, NetFromGross(summe, SatzDerKlasse(Kontext().Saetze, klasse + 1)));
}

void TBelegReport::MwstBuchstabe(QString& text) {
    const int klasse = m_report.FieldValue(QStringLiteral("MWST")).toInt();
    // Class 1 gives A and class 3 gives C; other numbers leave the text unchanged.
    if (klasse >= mkA && klasse <= mkD)
        text = QString(QLatin1Char(char('A' + klasse - mkA)));
}

namespace {

// Makes the element `name` wrap its text and grow with it, with every region around it and its band.
bool UmbrechenLassen(QList<TElementDef>& elemente, const QString& name) {
    for (TElementDef& e : elemente) {
        // Names are compared without regard to case, and the search ends at the first match.
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            e.wordWrap = true;
            e.stretch = true;
            return true;
        }
        // The recursion marks the regions on its way back, because a growing text needs each
        // region around it to grow as well.
        if (e.kind == TElementKind::Region && UmbrechenLassen(e.children, name)) {
            e.stretch = true;
            return true;
        }
    }
    return false;
}

// The texts a band shows with its values of now: captions, bound fields, memos and rich texts as text.
QString BandTexte(TReport& r, const TBandDef& band, const QString& ausser) {
    QStringList texte;
    for (const TElementDef* e : AllElements(band)) {
        // The element named by `ausser` is left out, so a company id field does not find itself
        // and hide its own text.
        if (e->name.compare(ausser, Qt::CaseInsensitive) == 0)
            continue;
        switch (e->kind) {
        case TElementKind::Label:
        case TElementKind::Field:
        case TElementKind::Memo:
        case TElementKind::RichText: {
            QString t = e->text;
            // A bound field that the data lacks counts as empty instead of falling back to the
            // caption.
            if (!e->field.isEmpty())
                t = r.HasField(e->field, e->dataset) ? r.FieldText(e->field, e->dataset) : QString();
            texte << (e->kind == TElementKind::RichText ? RichTextAlsText(t) : t);
            break;
        }
        default: break;
        }
    }
    return texte.join(QLatin1Char('\n'));
}

}  // namespace

void TBelegReport::VorlageAnpassen(TReportTemplate& vorlage) {
    // Only detail bands are searched, and a band is allowed to grow only if the article name was
    // found in it.
    for (TBandDef& b : vorlage.main.bands)
        if (b.kind == TBandKind::Detail && UmbrechenLassen(b.elements, QStringLiteral("fe_name_ar")))
            b.stretch = true;
}

void FirmenUidEinfuegen(TReportTemplate& vorlage) {
    // An element of this name means the template is prepared already, so a second call adds
    // nothing.
    if (ElementNames(vorlage).contains(kFirmenUidElement, Qt::CaseInsensitive))
        return;
    TBandDef* fuss = nullptr;
    // The first visible page footer is taken; a hidden one would never print the id.
    for (TBandDef& b : vorlage.main.bands)
        if (b.kind == TBandKind::PageFooter && b.visible) {
            fuss = &b;
            break;
        }
    // Without a visible footer, one of height 0 is added, and the end of the function gives it the
    // room it needs.
    if (!fuss) {
        TBandDef b;
        b.kind = TBandKind::PageFooter;
        b.name = QStringLiteral("ppFooterBandUid");
        b.height = 0;
        vorlage.main.bands.append(b);
        // The pointer is taken after the append, since the list stores its own copy of `b` and may
        // move its elements while growing.
        fuss = &vorlage.main.bands.last();
    }
    // `links` starts at -1 to mean that no element was seen yet, as 0 is a valid left edge.
    double unten = 0, links = -1, rechts = 0;
    for (const TElementDef* e : AllElements(*fuss)) {
        if (e->field.compare(QLatin1String("FirmaUID"), Qt::CaseInsensitive) == 0)
            return;  // the footer shows the id already
        unten = std::max(unten, e->top + e->height);
        links = links < 0 ? e->left : std::min(links, e->left);
        rechts = std::max(rechts, e->left + e->width);
    }
    // The printable width, that is the page without its side margins.
    const double seite = vorlage.page.width - vorlage.page.marginLeft - vorlage.page.marginRight;
    TElementDef uid;
    uid.kind = TElementKind::Field;
    uid.name = kFirmenUidElement;
    uid.field = QStringLiteral("FirmaUID");
    uid.onGetText = QStringLiteral("ed_firmenuidGetText");
    uid.left = links < 0 ? std::min(20.0, seite / 10) : links;
    // At least 60 wide, otherwise as wide as the present content. With a printable width of 190
    // and content from 10 to 80 it is 70; in an empty footer the field starts at 19 and gets the
    // remaining 171.
    uid.width = std::max(60.0, std::min(rechts > uid.left ? rechts - uid.left : seite - uid.left, seite - uid.left));
    // Placed just below the lowest element: if that ends at 10, the field starts at 10.5 and the
    // band becomes at least 14.5 high.
    uid.top = unten + 0.5;
    uid.height = 3.5;
    uid.fontSize = 7;
    fuss->elements.append(uid);
    fuss->height = std::max(fuss->height, uid.top + uid.height + 0.5);
}

void TBelegReport::FirmenUid(QString& text, TBelegSprache sprache) {
    const QString uid = text.trimmed();
    // Cleared before the checks, so each early return prints nothing.
    text.clear();
    if (uid.isEmpty())
        return;
    // A footer block or a letterhead that names the id already carries it.
    for (const TBandDef& b : m_report.Template().main.bands)
        if (b.kind == TBandKind::PageFooter && TextNenntUid(BandTexte(m_report, b, kFirmenUidElement), uid))
            return;
    // The letterhead memo may be bound to a field or hold fixed text, so the text is taken from
    // wherever it stands and compared without its formatting.
    if (TReportElement* kopf = m_report.FindElement(QStringLiteral("me_firmenkopf"))) {
        const TElementDef& e = kopf->Def();
        const QString t = e.field.isEmpty() ? kopf->Text() : (m_report.HasField(e.field, e.dataset) ? m_report.FieldText(e.field, e.dataset) : QString());
        if (TextNenntUid(RichTextAlsText(t), uid))
            return;
    }
    const int firma = m_report.FieldValue(QStringLiteral("Firma")).toInt();
    // The country is looked up once per company and then kept, as this handler may run again for
    // further pages.
    auto land = m_firmenLand.constFind(firma);
    if (land == m_firmenLand.cend())
        land = m_firmenLand.insert(firma, FirmenLandKennung(firma));
    text = FirmenUidZeile(uid, sprache, *land);
}

void BelegReportLaden(TBelegReport& report, const TBelegDruckAbfrage& abfrage, const QString& pipeline,
                      const QString& templateFile) {
    TReport& r = report.Report();
    // The template is adapted within the load, through the virtual-looking hook of the report,
    // before data is attached to it.
    r.LoadFromFile(ReportTemplatePath(templateFile), [&report](TReportTemplate& t) { report.VorlageAnpassen(t); });
    r.SetDataPipeline(pipeline, PipelineFromDataSet(abfrage));
    // Only the address is kept, so the query must live and stay open as long as the report uses
    // it.
    report.Abfrage = &abfrage;
}

void BelegAusgabeEinstellen(TReport& r, const TBelegAusgabe& a) {
    r.DeviceType = a.Geraet;
    r.PrinterName = a.Drucker;
    r.PaperName = a.Papier;
    r.BinName = a.Schacht;
    // A PDF is always a single copy, and for the other devices 0 or a negative number becomes 1.
    r.Copies = a.Geraet == TReportDevice::PdfFile ? 1 : qMax(1, a.Kopien);
    // Emptied for other devices, so a file name from an earlier PDF run does not stay on the
    // report.
    r.TextFileName = a.Geraet == TReportDevice::PdfFile ? a.PdfDatei : QString();
    r.DocumentName = a.Dokumentname;
}

bool BelegAusgeben(TBelegReport& report, const TBelegDruckAbfrage& abfrage, const QString& pipeline,
                   const QString& templateFile, const TBelegAusgabe& a) {
    BelegReportLaden(report, abfrage, pipeline, templateFile);
    TReport& r = report.Report();
    r.TwoPass = a.ZweiDurchlaeufe;
    return ReportAusgeben(r, a);
}

bool ReportAusgeben(TReport& r, const TBelegAusgabe& a) {
    BelegAusgabeEinstellen(r, a);
    // The preview window needs screen output and the flag; screen output alone goes to Print and
    // the engine's own preview.
    if (a.Geraet == TReportDevice::Screen && a.Vorschaufenster) {
        const std::optional<TReportDocument> doc = r.Prepare();
        // No prepared document means there is nothing to show, so no window opens.
        if (!doc)
            return false;
        Tfrm_vorschau fenster;
        fenster.SetReport(&r, *doc);
        fenster.setWindowState(Qt::WindowMaximized);
        // Runs modally, so the local document and window live until the user closes the preview.
        fenster.exec();
        return true;
    }
    return r.Print();
}

bool DruckeBeleg(TBelegReport& report, TBelegDruckAbfrage& abfrage, const QString& pipeline, const QString& templateFile,
                 const TBelegAusgabe& ausgabe) {
    // Closes the query on every way out, including an exception from the template, the printer or
    // the file.
    struct TSchliessen {
        TBelegDruckAbfrage& q;
        ~TSchliessen() { q.Close(); }
    } schliessen{abfrage};
    abfrage.Oeffnen();
    if (abfrage.IsEmpty())
        return false;
    // Answers a mere check for rows before the template is loaded, so it works without one.
    if (ausgabe.OhneAusgabe)
        return true;
    BelegAusgeben(report, abfrage, pipeline, templateFile, ausgabe);
    // True says that the document has rows; the result of the output itself is not passed on.
    return true;
}
