/*
 * Prints reminders for invoices, combining the rows of the invoice query with the values a caller
 * puts into `Mahnung` beforehand. The report start sets captions, letterhead and the first
 * address; the group footer then works out the amounts for the current invoice and builds the
 * payment code from the same result. `Mahnung` is one set of values for the whole output, so its
 * level, fees and payments apply to each invoice printed in it. Language comes from the session,
 * and page options are those of the invoice.
 */
#include "documents/output/rp_mahnung.h"

#include "core/rules/report_format.h"
#include "core/report/report_images.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/zahlungscode.h"

const QString Trp_mahnung::kTemplateFile = QStringLiteral("Mahnung.rtm");
const QString Trp_mahnung::kPipeline = QStringLiteral("pl_rechnung");

namespace {

const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");

// Report caption and the editor control (German name) that holds its text.
struct TMahnungBeschriftung {
    const char* element;
    const char* feld;
};
// `SetMahnungTexte` walks this table, so a further fixed caption needs only a new row.
// `me_oben_ma` is not listed because its text depends on the level and on what was paid.
const TMahnungBeschriftung kBeschriftungen[] = {
    {"lbl_seite_ma", "ed_seitereport"},
    {"lbl_rechnungsnummer_m", "ed_rechnungtext_re"},
    {"lbl_bearbeiter2_ma", "ed_bearbeiterreport_ls"},
    {"lbl_datum_m", "ed_datumreport_ls"},
    {"lbl_kundendaten_m", "ed_kundendatenreport_ls"},
    {"lbl_kunde_m", "ed_kundennummerreport_ls"},
    {"lbl_telefon_m", "ed_telefonreport_ls"},
    {"lbl_email_m", "ed_emailreport_ls"},
    {"lbl_uid_m", "ed_kundenuidreport_ls"},
    {"me_unten_ma", "me_untenreport_ma"},
    {"lbl_faelligkeit", "ed_faelligkeitsdatumreport_ma"},
    {"lbl_rechnungsbetragreport", "ed_rechnungsbetragreport_ma"},
    {"lbl_bereitsbezahltreport", "ed_bereitsbezahltreport_ma"},
    {"lbl_mahnspesenreport", "ed_mahnspesenreport_ma"},
    {"lbl_verzugszinsenreport", "ed_verzugszinsenreport_ma"},
    {"lbl_offeneforderungreport", "ed_offeneforderungreport_ma"},
};

}  // namespace

Trp_mahnung::Trp_mahnung() : TBelegReport(QStringLiteral("rp_mahnung")), rp_mahnung(Report()) {
    using T = Trp_mahnung;
    BindeEreignis("rp_mahnungBeforePrint", &T::rp_mahnungBeforePrint);
    BindeEreignis("ppGroupFooterBand13BeforePrint", &T::ppGroupFooterBand13BeforePrint);
    BindeEreignis("ppFooterBand2BeforePrint", &T::ppFooterBand2BeforePrint);
    BindeText("lbl_zahlungserinnerungGetText", &T::lbl_zahlungserinnerungGetText);
    BindeText("ppDBText42GetText", &T::ppDBText42GetText);
    BindeText("ppDBText6GetText", &T::ppDBText6GetText);
    BindeText("ppDBText10GetText", &T::ppDBText10GetText);
    BindeText("ppDBText36GetText", &T::ppDBText36GetText);
}

// Level and language are parameters, so the title can be formed without a report. A level other
// than the three handled gives the bare text without a prefix. The final level, for example, gives
// "Letzte " for language 0 and "3 " for language 1.
QString Trp_mahnung::Titel(int status, TBelegSprache sprache) {
    const QString text = TBelegTexte(sprache).Text(QStringLiteral("ed_zahlungserinnerungreport_ma"));
    switch (status) {
    case zsMahnung1: return QStringLiteral("1 ") + text;
    case zsMahnung2: return QStringLiteral("2 ") + text;
    case zsLetzteMahnung: return (sprache == 0 ? QStringLiteral("Letzte ") : QStringLiteral("3 ")) + text;
    default: return text;
    }
}

void Trp_mahnung::SetMahnungTexte() {
    const TBelegTexte texte(Session().BelegSprache);
    for (const TMahnungBeschriftung& b : kBeschriftungen)
        E(QLatin1String(b.element)).SetText(texte.Text(QLatin1String(b.feld)));
    // "keinerlei Einzahlungen" would be untrue once something was paid.
    const QString oben = Mahnung.Status == zsLetzteMahnung ? QStringLiteral("me_mitteeport_mal")
                         : Mahnung.BereitsBezahlt > 0      ? QStringLiteral("me_mitteeport_mat")
                                                           : QStringLiteral("me_mitteeport_ma");
    // The final level is tested first and wins over a part payment: with 50.00 paid, a first
    // reminder gets `me_mitteeport_mat`, but a final one still gets `me_mitteeport_mal`.
    E(QStringLiteral("me_oben_ma")).SetText(texte.Text(oben));
}

void Trp_mahnung::rp_mahnungBeforePrint(TReport& r) {
    // The pointer is null until the owner sets it; without it the letter prints with no check of
    // the invoices.
    if (Rechnungen)
        Rechnungen->PruefeRechnungen();
    Faltmarken({"ppLine4", "ppLine6"});
    Briefkopf(QStringLiteral("im_kopf_ma"));
    const TBelegSeitenOptionen optionen = ReadBelegSeitenOptionen(baRechnung);
    SetMahnungTexte();
    Bearbeiter(QStringLiteral("lbl_bearbeiter2_ma"), QStringLiteral("lbl_bearbeiter_ma"), optionen);
    E(QStringLiteral("me_firmenkopf_ma")).SetVisible(optionen.Firmenkopf);
    // An empty or zero `Kunde` selects the one-time address. The two regions get opposite values,
    // so exactly one of them is visible.
    const bool stammkunde = r.FieldValue(QStringLiteral("Kunde")).toInt() != 0;
    E(QStringLiteral("reg_kundenadresse_ma")).SetVisible(stammkunde);
    E(QStringLiteral("reg_einmalkundenadresse_ma")).SetVisible(!stammkunde);
    if (stammkunde)
        Namenszeilen(QStringLiteral("ppDBText7"), QStringLiteral("ppDBText8"));
}

void Trp_mahnung::lbl_zahlungserinnerungGetText(TReport&, QString& text) { text = Titel(Mahnung.Status, Session().BelegSprache); }

// Prepares the address, the due date, the amount block and the payment code from the current row.
// The amounts are computed once into `b`, which feeds both the printed fields and the code, so the
// two cannot disagree.
void Trp_mahnung::ppGroupFooterBand13BeforePrint(TReport& r) {
    // The address of every page but the first follows its own invoice.
    const bool stammkunde = r.FieldValue(QStringLiteral("Kunde")).toInt() != 0;
    E(QStringLiteral("reg_kundenadresse_ma")).SetVisible(stammkunde);
    E(QStringLiteral("reg_einmalkundenadresse_ma")).SetVisible(!stammkunde);

    // The date from the dialog wins over the one stored with the invoice. It is wrapped as
    // midnight of that day so that both branches give a date-time value; if the stored date is
    // null as well, the caption is left blank.
    const QVariant bis = Mahnung.Faelligkeit.isValid() ? QVariant(QDateTime(Mahnung.Faelligkeit, QTime(0, 0)))
                                                       : r.FieldValue(QStringLiteral("ZahlungBis"));
    E(QStringLiteral("lbl_faelligkeitsdatum"))
        .SetText(bis.isNull() ? QString() : FormatDateTimeText(QStringLiteral("dd.mm.yyyy"), DateTimeFromVariant(bis)));

    const QVariant faktor = r.FieldValue(QStringLiteral("Umrechnung"));
    const double u = faktor.isNull() ? 1.0 : faktor.toDouble();
    const TMahnbetraege b = Mahnbetraege(r.FieldValue(QStringLiteral("Rechnungsbetrag")).toDouble(), Mahnung.Mahnspesen,
                                         Mahnung.Verzugszinsen, Mahnung.BereitsBezahlt, u);
    E(QStringLiteral("var_mahnspesen")).SetValue(b.Mahnspesen);
    E(QStringLiteral("var_verzugszinsen")).SetValue(b.Verzugszinsen);
    E(QStringLiteral("var_offenerbetrag")).SetValue(b.OffenerBetrag);
    E(QStringLiteral("var_bereitsbezahlt")).SetValue(b.BereitsBezahlt);
    E(QStringLiteral("var_offeneforderung")).SetValue(b.OffeneForderung);

    // The code asks for the open claim; a claim paid in full (or overpaid) or not in euro gets none, as a
    // banking app would refuse the transfer.
    TReportElement& region = E(QStringLiteral("reg_qrcodesepamahnung"));
    TReportElement& bild = E(QStringLiteral("im_qrcodesepamahnung"));
    // Hidden and emptied before anything is decided, because the early returns below rely on it:
    // otherwise an invoice without a code would show the one of the invoice before it.
    region.Hide();
    bild.ClearImage();
    if (Feld(QStringLiteral("IBAN")).trimmed().isEmpty())
        return;
    TEpcZahlung z;
    z.Bic = Feld(QStringLiteral("BIC"));
    z.Name = Feld(QStringLiteral("Name_FI"));
    z.Iban = Feld(QStringLiteral("IBAN"));
    // The open claim including fees and interest and less payments, not the plain invoice amount.
    z.Betrag = b.OffeneForderung;
    z.Umrechnung = u;
    z.Verwendungszweck = EpcVerwendungszweck(r.FieldValue(QStringLiteral("Periode_re")).toInt(),
                                             r.FieldValue(QStringLiteral("Rechnung_nr")).toInt());
    // An empty result means that no code can be offered for this payment, and the region stays
    // hidden.
    const QString text = EpcZahlungscode(z);
    if (text.isEmpty())
        return;
    RenderQrCode(text, bild, QStringLiteral("M"));
    // Shown only after the image has been drawn, so the region never appears without its code.
    region.Show();
}

void Trp_mahnung::ppDBText42GetText(TReport&, QString& text) { Absenderzeile(text); }
void Trp_mahnung::ppDBText6GetText(TReport&, QString& text) { NummerMitPeriode(QStringLiteral("Periode_re"), text); }
void Trp_mahnung::ppDBText10GetText(TReport&, QString& text) {
    PlzUndOrt(QStringLiteral("Kunden_PLZ"), QStringLiteral("Kunden_Ort"), text);
}
void Trp_mahnung::ppDBText36GetText(TReport&, QString& text) { PlzUndOrt(QStringLiteral("PLZ_EKU"), QStringLiteral("Ort_EKU"), text); }
void Trp_mahnung::ppFooterBand2BeforePrint(TReport&) { Fusstexte({"ppDBMemo8", "ppDBMemo5", "ppDBMemo6", "ppDBMemo7"}); }
