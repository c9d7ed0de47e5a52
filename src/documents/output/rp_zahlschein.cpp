/*
 * Fills the payment slip report, one slip for each invoice group. The constructor ties the
 * handlers to the event names of the template; the report start reads the print options into
 * m_optionen, and the group footer applies them to each slip. The figures come from the record
 * AktuelleRechnung finds for the report's current row, so Rechnungen has to be set before the run;
 * without it the slips carry the figures of an empty invoice. Both band handlers also write to the
 * session, and those values outlive the report.
 */
#include "documents/output/rp_zahlschein.h"

#include "core/rules/prices.h"
#include "core/rules/report_format.h"
#include "core/rules/utils.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "documents/rules/belegtexte.h"

#include <QSettings>
#include <cmath>

const QString Trp_zahlschein::kTemplateFile = QStringLiteral("Zahlschein.rtm");
const QString Trp_zahlschein::kPipeline = QStringLiteral("dp_zahlscheina4quer");

namespace {

const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");
const char* const kKlassen[kMwstKlassen] = {"a", "b", "c", "d"};

// The result has exactly `stellen` characters: "207" with 12 gives "000000000207", while a longer
// text loses its leading characters.
QString Rechtsbuendig(const QString& ziffern, int stellen) {
    return QString(QString(stellen, QLatin1Char('0')) + ziffern).right(stellen);
}

// An empty or non-numeric value converts to 0 as well and so counts as a one-time customer.
bool Einmalkunde(TReport& r) { return r.FieldValue(QStringLiteral("Kunde")).toInt() == 0; }

}  // namespace

TZahlscheinCodezeile ZahlscheinCodezeile(int empfaenger, int rechnung, const QString& konto, const QString& bankleitzahl,
                                         double betrag) {
    TZahlscheinCodezeile z;
    // The two numbers are joined without a separator: recipient 20 and invoice 7 give "207".
    // Beyond 12 digits Versreferenz drops leading digits of the recipient, while Telebanking keeps
    // them all.
    const QString referenz = QString::number(empfaenger) + QString::number(rechnung);
    z.Versreferenz = Rechtsbuendig(referenz, 12) + QLatin1Char('<');
    z.Telebanking = SpaceOutCharacters(referenz);
    z.Konto = Rechtsbuendig(konto.trimmed(), 11) + QLatin1Char('+');
    z.Bankleitzahl = Rechtsbuendig(bankleitzahl.trimmed(), 8) + QLatin1Char('>');
    // The total is on cents already; counting its cents by the rounding rule (not cutting) keeps 0,29 from
    // reading as 28 cents.
    const qint64 cent = BetragInCent(betrag);
    // The cents are filled with zeros to 11 digits: 12.50 becomes 1250 and then "00000001250<".
    z.Betrag = QStringLiteral("%1<").arg(cent, 11, 10, QLatin1Char('0'));
    return z;
}

TZahlscheinOptionen ReadZahlscheinOptionen() {
    TZahlscheinOptionen o;
    auto store = OpenProgramSettings();
    store->beginGroup(kBelegEditorSektion);
    // The defaults here apply while a key was never stored, and they match the initial values of
    // the struct.
    o.BetraegeAndrucken = store->value(BelegTextSchluessel(QStringLiteral("cb_betrag_am_zahlschein")), true).toBool();
    o.OcrZone = store->value(BelegTextSchluessel(QStringLiteral("cb_ocr")), false).toBool();
    return o;
}

// Name, street and town each serve two template fields because the payer is printed twice; the
// additional name has one.
Trp_zahlschein::Trp_zahlschein() : TBelegReport(QStringLiteral("rp_zahlschein")), rp_zahlschein(Report()) {
    BindeEreignis("rp_zahlscheinBeforePrint", &Trp_zahlschein::rp_zahlscheinBeforePrint);
    BindeEreignis("ppGroupFooterBand8BeforePrint", &Trp_zahlschein::ppGroupFooterBand8BeforePrint);
    BindeText("ppDBText51GetText", &Trp_zahlschein::NameGetText);
    BindeText("ppDBText47GetText", &Trp_zahlschein::NameGetText);
    BindeText("ppDBText54GetText", &Trp_zahlschein::ZusatznameGetText);
    BindeText("ppDBText52GetText", &Trp_zahlschein::StrasseGetText);
    BindeText("ppDBText49GetText", &Trp_zahlschein::StrasseGetText);
    BindeText("ppDBText53GetText", &Trp_zahlschein::OrtGetText);
    BindeText("ppDBText50GetText", &Trp_zahlschein::OrtGetText);
}

const TRechnungDruckAbfrage::TRechnung& Trp_zahlschein::AktuelleRechnung() {
    // Static, so the returned reference stays valid after the call and callers can read the
    // members without a null check.
    static const TRechnungDruckAbfrage::TRechnung leer;
    if (!Rechnungen)
        return leer;
    TReport& r = rp_zahlschein;
    // The lookup reads the key fields from the row the report stands on, so the result has to be
    // fetched anew for each band and not kept across rows.
    const TRechnungDruckAbfrage::TRechnung* rechnung = Rechnungen->Rechnung([&r](const QString& f) { return r.FieldText(f); });
    return rechnung ? *rechnung : leer;
}

void Trp_zahlschein::rp_zahlscheinBeforePrint(TReport&) {
    m_optionen = ReadZahlscheinOptionen();
    // Each slip's amounts carry its own recipient's rounding; the session keeps the first one's for what
    // prints after.
    Session().CurrentRappenRundung = AktuelleRechnung().Kontext.RappenRundung;
}

void Trp_zahlschein::ppGroupFooterBand8BeforePrint(TReport& r) {
    const TRechnungDruckAbfrage::TRechnung& rechnung = AktuelleRechnung();
    const TRechnungsbetraege& b = rechnung.Betraege;
    for (int k = 0; k < kMwstKlassen; ++k)
        if (TReportElement* mwst = r.FindElement(QStringLiteral("var_mwst_%1_z").arg(QLatin1String(kKlassen[k]))))
            mwst->SetValue(b.Block.Mwst[k]);
    if (TReportElement* gesamt = r.FindElement(QStringLiteral("var_gesamtbetrag_z")))
        gesamt->SetValue(b.Gesamt());
    // Overwritten by each slip, so after the run the session holds the flag of the last one.
    Session().IstGutschrift = b.IstGutschrift;

    const TZahlscheinCodezeile code =
        ZahlscheinCodezeile(r.FieldValue(QStringLiteral("Rechnungsempfaenger")).toInt(), rechnung.Daten.Nummer,
                            Feld(QStringLiteral("Bankkontonummer")), Feld(QStringLiteral("Bankleitzahl")), b.Gesamt());
    const QString betrag = FormatFloat(kBetragFormat, b.Gesamt());
    for (const char* name : {"betrag2", "betrag3", "betrag4"}) {
        E(QLatin1String(name)).SetText(betrag);
        E(QLatin1String(name)).SetVisible(m_optionen.BetraegeAndrucken);
    }
    // The amount in the code line follows the amounts option, not the OCR option.
    E(QStringLiteral("betrag5")).SetText(code.Betrag);
    E(QStringLiteral("betrag5")).SetVisible(m_optionen.BetraegeAndrucken);
    E(QStringLiteral("ppLabel31")).SetVisible(m_optionen.BetraegeAndrucken);

    E(QStringLiteral("lbl_versreferenz")).SetText(code.Versreferenz);
    E(QStringLiteral("lbl_versreferenz2")).SetText(code.Telebanking);
    E(QStringLiteral("lbl_bkto")).SetText(code.Konto);
    E(QStringLiteral("lbl_blz")).SetText(code.Bankleitzahl);
    // lbl_versreferenz2 is left out on purpose of the loop's list: its text is set above, but its
    // visibility stays as the template has it.
    for (const char* name : {"lbl_versreferenz", "lbl_bkto", "lbl_blz"})
        E(QLatin1String(name)).SetVisible(m_optionen.OcrZone);
}

// For other customers the text the element came with stays unchanged; the same holds for the
// street and the additional name.
void Trp_zahlschein::NameGetText(TReport& r, QString& text) {
    if (Einmalkunde(r))
        text = Feld(QStringLiteral("Name_EKU"));
}

void Trp_zahlschein::ZusatznameGetText(TReport& r, QString& text) {
    if (Einmalkunde(r))
        text.clear();
}

void Trp_zahlschein::StrasseGetText(TReport& r, QString& text) {
    if (Einmalkunde(r))
        text = Feld(QStringLiteral("Strasse_Hnr_EKU"));
}

void Trp_zahlschein::OrtGetText(TReport& r, QString& text) {
    if (!Einmalkunde(r)) {
        PlzUndOrt(QStringLiteral("Kunden_PLZ"), QStringLiteral("Kunden_Ort"), text);
        return;
    }
    // Set first, so that PlzUndOrt is handed the typed town and not the text the element came
    // with.
    text = Feld(QStringLiteral("Ort_EKU"));
    PlzUndOrt(QStringLiteral("PLZ_EKU"), QStringLiteral("Ort_EKU"), text);
}
