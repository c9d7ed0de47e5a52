/*
 * Decides, while an offer is being printed, which regions of the template appear and what their
 * texts say. The constructor ties event names to methods; rp_angebotBeforePrint then prepares the
 * options, captions and flags that the later events read. The detail band chooses the layout of
 * each row, and a flag carries the news of a printed subtotal to the event that restarts the sum.
 */
#include "documents/output/rp_angebot.h"

#include "documents/rules/angebotspeichern.h"
#include "documents/rules/belegabfrage.h"

const QString Trp_angebot::kTemplateFile = QStringLiteral("Angebot.rtm");
const QString Trp_angebot::kPipeline = QStringLiteral("pl_angebot");

namespace {
bool Leer(const QString& text) { return text.trimmed().isEmpty(); }
}  // namespace

Trp_angebot::Trp_angebot() : TAuftragAngebotReport(QStringLiteral("rp_angebot")), rp_angebot(Report()) {
    using T = Trp_angebot;
    BindeEreignis<T>("rp_angebotBeforePrint", &T::rp_angebotBeforePrint);
    BindeEreignis<T>("ppHeaderBand2BeforePrint", &T::ppHeaderBand2BeforePrint);
    BindeEreignis<T>("ppDetailBand2BeforePrint", &T::ppDetailBand2BeforePrint);
    BindeEreignis<T>("grf_neueseiteBeforePrint", &T::grf_neueseiteBeforePrint);
    BindeEreignis<T>("ppGroupFooterBand1AfterPrint", &T::ppGroupFooterBand1AfterPrint);
    BindeEreignis<T>("ppSummaryBand1BeforePrint2", &T::ppSummaryBand1BeforePrint2);
    BindeText<T>("ppDBText3GetText", &T::ppDBText3GetText);
    BindeText<T>("ed_firma_kurzGetText2", &T::ed_firma_kurzGetText2);
    BindeText<T>("ppDBText19GetText2", &T::ppDBText19GetText2);
    BindeText<T>("ppDBText25GetText2", &T::ppDBText25GetText2);
}

void Trp_angebot::SetReportTexte() {
    SetzeBelegBeschriftungen({
        {"lbl_bearbeiter2_an", "ed_bearbeiterreport_ls"},
        {"lbl_angebotsdatum", "ed_angebotsdatumreport_an"},
        {"lbl_angebotnummer", "ed_angebotsnummerreport_an"},
        {"lbl_angebot_1", "ed_angebotfuerreport_an"},
    });
    // Kept for ppDBText3GetText, so the session's document language must be set before the report
    // starts.
    AngebotGueltigText = TBelegTexte(Session().BelegSprache).Text(QStringLiteral("ed_angebotgueltig"));
}

void Trp_angebot::rp_angebotBeforePrint(TReport& r) {
    Optionen = ReadBelegSeitenOptionen(baAngebot);
    PruefeMwstSaetze();
    // Clears what an earlier run may have left; otherwise a run that ended on a subtotal would
    // make the first row of this one restart the sum.
    m_teilsummeGedruckt = false;
    SetReportTexte();
    KopfAuftragUndAngebot(QStringLiteral("lbl_bearbeiter2_an"), QStringLiteral("lbl_bearbeiter_an"), Optionen);
    E(QStringLiteral("lbl_angebot_1")).SetVisible(!Leer(Feld(QStringLiteral("AngebotsTitel"))));
    MwstSpaltenkopf();
    E(QStringLiteral("reg_gueltigbis")).SetVisible(!Leer(Feld(QStringLiteral("AngebotGueltigBis"))));
    // A user's template without the totals region prints its totals.
    if (TReportElement* summen = r.FindElement(QStringLiteral("ppRegion9")))
        summen->SetVisible(!OhneEndpreis);
}

void Trp_angebot::ppHeaderBand2BeforePrint(TReport&) { Namenszeilen(QStringLiteral("ppDBText17"), QStringLiteral("ppDBText23")); }

void Trp_angebot::ppDetailBand2BeforePrint(TReport&) {
    // Comes before the early returns below, so that a row of whatever kind that follows a subtotal
    // restarts the sum.
    TeilsummeNeuBeginnen(true);
    // Visibility set for one row would carry over to the next, so everything is hidden first and
    // each branch shows only what it needs.
    for (const char* region : {"reg_bild", "reg_detail", "reg_text", "reg_artikelbeschreibung", "reg_formel", "reg_baustein",
                               "reg_teilsumme", "reg_zusatztext"})
        E(QLatin1String(region)).Hide();
    E(QStringLiteral("me_textbaustein")).SetText(QString());
    // Pseudo positions are recognised as the page and the save recognise them: trimmed, in any case.
    const QString artikel = PseudoArtikel(Feld(QStringLiteral("Artikel")));
    // The row itself prints nothing; the group band shown by grf_neueseiteBeforePrint depends on a
    // separate field, NeueseiteIndikator.
    if (artikel == QLatin1String("NEUESEITE"))
        return;
    if (artikel == QLatin1String("TEILSUMME")) {
        E(QStringLiteral("reg_teilsumme")).Show();
        // The sum must still print with its old value in this band, so it is only marked here and
        // restarted by the next row or after the group footer.
        m_teilsummeGedruckt = true;
        return;
    }
    if (artikel == QLatin1String("TEXTBAUSTEIN")) {
        Textbaustein();
        return;
    }
    PositionAuftragUndAngebot(QStringLiteral("BildAufAngebot"));
    // Needs both the print mark and a formula that is not blank. Pseudo positions have returned by
    // now, so their formula region stays hidden.
    E(QStringLiteral("reg_formel"))
        .SetVisible(Zahl(QStringLiteral("FormelDrucken")) != 0 && !Leer(Feld(QStringLiteral("Formel"))));
}

void Trp_angebot::Textbaustein() {
    // Without a query the row stays empty, as the detail band has already hidden its regions.
    if (!TextbausteinAbfrage)
        return;
    // Closes the query on every way out, including the early return and an exception, so the next
    // text block can set its parameter and open it again.
    struct TSchliessen {
        TBelegAbfrage& q;
        ~TSchliessen() { q.Close(); }
    } schliessen{*TextbausteinAbfrage};
    TextbausteinAbfrage->Param(QStringLiteral("pbaustein"), Feld(QStringLiteral("Baustein")));
    TextbausteinAbfrage->Oeffnen();
    // A block deleted since prints nothing.
    if (TextbausteinAbfrage->IsEmpty())
        return;
    E(QStringLiteral("reg_baustein")).Show();
    E(QStringLiteral("me_textbaustein")).SetText(TextbausteinAbfrage->AsString(QStringLiteral("B_Text")));
}

void Trp_angebot::TeilsummeNeuBeginnen(bool zeileGezaehlt) {
    if (!m_teilsummeGedruckt)
        return;
    m_teilsummeGedruckt = false;
    TReportElement& summe = E(QStringLiteral("dbc_teilsumme"));
    // In the detail band the current row already belongs to the new sum, so the sum starts with
    // that row's value. After a subtotal of 300, a row of 50 sets it to 50; starting from 0 would
    // lose the 50.
    summe.SetValue(zeileGezaehlt ? Zahl(summe.DataField()) : 0.0);
}

void Trp_angebot::grf_neueseiteBeforePrint(TReport& r) {
    r.Band(QStringLiteral("grf_neueseite")).SetVisible(Zahl(QStringLiteral("NeueseiteIndikator")) == 1);
}

// No row is pending after the footer, so the sum restarts at 0. This also clears the flag, and the
// next detail row leaves the sum alone.
void Trp_angebot::ppGroupFooterBand1AfterPrint(TReport&) { TeilsummeNeuBeginnen(false); }

void Trp_angebot::ppSummaryBand1BeforePrint2(TReport& r) {
    MwstBlockUndGesamt();
    const TReportElement* summen = r.FindElement(QStringLiteral("ppRegion9"));
    // Shown only when the template has the totals region and rp_angebotBeforePrint has hidden it;
    // a template without that region gets no underline here.
    E(QStringLiteral("reg_unterstrich")).SetVisible(summen && !summen->Visible());
}

void Trp_angebot::ppDBText3GetText(TReport&, QString& text) {
    const QString bis = Feld(QStringLiteral("AngebotGueltigBis")).trimmed();
    // The caption and the date are joined without a separator, so a space between them has to come
    // from the caption. With a blank date the text stays as it was passed in.
    if (!bis.isEmpty())
        text = AngebotGueltigText + bis;
}

void Trp_angebot::ed_firma_kurzGetText2(TReport&, QString& text) { Absenderzeile(text); }
void Trp_angebot::ppDBText19GetText2(TReport&, QString& text) { NummerMitPeriode(QStringLiteral("Periode_an"), text); }
void Trp_angebot::ppDBText25GetText2(TReport&, QString& text) {
    PlzUndOrt(QStringLiteral("Kunden_PLZ"), QStringLiteral("Kunden_Ort"), text);
}
