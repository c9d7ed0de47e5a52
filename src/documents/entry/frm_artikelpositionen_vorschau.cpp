// The entry pages' "Vorschau" of a delivery note, an invoice and an order, and what the pages' saves and
// previews share: the readiness of the entry table and the page's values.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/numbering.h"
#include "core/ui/controls.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegvorschau.h"
#include "documents/rules/erfassungstabelle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

namespace {
// Blank, unreadable or overflowing text gives 0, so a 0 from here can also mean that nothing
// usable was typed: " 42 " gives 42, "12a" gives 0.
int Zahl(const QString& text) { return text.trimmed().toInt(); }

// Builds the callbacks through which a running preview reports back: text to the status bar, the
// row reached to the progress bar, the number to the number field. They hold bare pointers to the
// form and its widgets, so the result must not outlive them. `nummer` may be null, as on the
// invoice page; then no number is shown.
TVorschauSeite Anzeige(Tfrm_artikelpositionen* f, QProgressBar* pb, QComboBox* nummer) {
    TVorschauSeite seite;
    seite.Status = [f](const QString& text) { f->SetStatus(1, text); };
    seite.Fortschritt = [pb](int zeile) { pb->setValue(zeile); };
    // The number the document would get stands in the field while the windows are open.
    seite.Gezeigt = [nummer](const TVorschauNummern& n) {
        // Just a provisional number is written. The number of a document that already has one
        // stays in the field as the user sees it.
        if (nummer && n.Vorlaeufig)
            nummer->setEditText(QString::number(n.Nummer));
    };
    return seite;
}

// Sets the bar up for one step per row. A range of 0 to 0 would make Qt show an endless busy bar
// instead of progress. The bar stays visible until the calling handler hides it again, so call
// this after the last check that can return early.
void Fortschritt(QProgressBar* pb, int zeilen) {
    pb->setRange(0, zeilen);
    pb->setValue(0);
    pb->show();
}
} // namespace

// Decides whether the rows can be previewed or saved. The order counts: the table must be open
// before its state is asked, and a row still in edit is posted before the rows are judged. A true
// result therefore also means that the row being typed has been posted. A false result has already
// been explained to the user, so callers just return.
bool Tfrm_artikelpositionen::ErfassungBereit(TBelegArt kind) {
    TErfassungsTabelle* t = Tabelle(kind);
    if (!t || !t->Active()) {
        ShowMessage(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
        return false;
    }
    // Without this step the row the user is still typing would not be in the table when the two
    // checks below look at it. Just EAbort is caught here; other errors from Post go on to the
    // caller.
    if (ZeileInBearbeitung(t)) {
        try {
            t->Post();
        } catch (const EAbort&) {
            return false;  // the table refused the row and said why; it stays in edit
        }
    }
    if (t->IsEmpty()) {
        ShowMessage(QStringLiteral("keine Artikelpositionen zu speichern!"));
        return false;
    }
    // Rows alone are not enough: a table can hold rows of which none counts as a position, and
    // such a document is refused as well.
    if (!t->PositionenVorhanden()) {
        ShowMessage(QStringLiteral("keine gültigen Artikelpositionen zu speichern!"));
        return false;
    }
    return true;
}

// Copies the delivery note page into the document and its output settings without judging the
// values. Numbers go through Zahl, so an unreadable field arrives as 0; the preview therefore
// checks the header texts beforehand. The rows come from LeseErfassungsZeilen, which is why
// ErfassungBereit has to run first.
void Tfrm_artikelpositionen::LieferscheinDerSeite(TLieferscheinBeleg& beleg, TLieferscheinAusgabe& ausgabe, bool mail) {
    beleg.Modus = ModusLs();
    beleg.Periode = Zahl(ed_periode_ls->currentText());
    beleg.Nummer = Zahl(ed_lieferschein_nummer->currentText());
    beleg.Lieferdatum = ed_datum_ls->date();
    beleg.Einmalkunde = sw_einmalkunde->isChecked();
    // A one-time customer has a single number field, which serves as customer and as invoice
    // recipient. A regular customer has a field for each, so the two numbers may differ.
    beleg.Kunde = Zahl(beleg.Einmalkunde ? ed_einmalkunde_ls_nummer->text() : ed_kunde_ls->text());
    beleg.Rechnungsempfaenger = Zahl(beleg.Einmalkunde ? ed_einmalkunde_ls_nummer->text() : ed_rechnungsempfaenger_ls->text());
    beleg.Name_EKU = ed_einmalkunde_ls->text();
    beleg.Strasse_Hnr_EKU = ed_strasse_ls->text();
    beleg.PLZ_EKU = ed_plz_ls->text();
    beleg.Ort_EKU = ed_ort_ls->text();
    beleg.Lieferadresse_EKU = me_lieferadresse_ls->toPlainText();
    // The order reference is taken over only when period and number are both filled in. With one
    // of them blank, both members keep the values they came with.
    if (!ed_auftragperiode->text().trimmed().isEmpty() && !ed_auftragnummer->text().trimmed().isEmpty()) {
        beleg.AuftragPeriode = Zahl(ed_auftragperiode->text());
        beleg.AuftragNummer = Zahl(ed_auftragnummer->text());
    }
    beleg.Hinweis = ed_hinweis->text();
    beleg.Kopftext = re_kopftext_li->toPlainText();
    beleg.Fusstext = re_fusstext_li->toPlainText();
    beleg.Auswahl = rg_auswahl_ls->ItemIndex();
    // A blank store goes on as -17 and not as the 0 that Zahl would return, so a blank field and a
    // typed 0 stay apart.
    beleg.Lagerort = ed_lagerort->text().trimmed().isEmpty() ? -17 : Zahl(ed_lagerort->text());
    beleg.Zeilen = LeseErfassungsZeilen();

    ausgabe.Mail = mail;
    ausgabe.Sprache = GetBelegSprache();
    ausgabe.Drucker = cb_drucker_ls->currentText();
    ausgabe.Papier = cb_papier_ls->currentText();
    ausgabe.Zufuhr = cb_zufuhr_ls->currentText();
    ausgabe.Kopien = ed_anzahl_ls->value();
    ausgabe.Leistungszeitraum = ed_leistungszeitraum_ls->text();
    // A delivery note can bring an invoice with it, depending on its selection. That invoice is
    // printed with the printer, paper, tray and copies of the invoice page, and its period is the
    // current invoice period of the company, not the period typed for the delivery note.
    TBelegSeite& re = Seite(baRechnung);
    ausgabe.Faktura.RechnungsPeriode = GetAktuellePeriode(baRechnung, Session().CurrentFirma);
    ausgabe.Faktura.Drucker = re.cb_drucker->currentText();
    ausgabe.Faktura.Papier = re.cb_papier->currentText();
    ausgabe.Faktura.Zufuhr = re.cb_zufuhr->currentText();
    ausgabe.Faktura.Kopien = re.ed_anzahl->value();
    ausgabe.Faktura.PdfArchiv = cb_rechnung_als_pdf_sa->isChecked();
    ausgabe.Faktura.PdfOrdner = StripQuotes(ed_pdf_ablage_faktura->text());
    ausgabe.Faktura.ZsDrucker = cb_drucker_zs->currentText();
    ausgabe.Faktura.ZsPapier = cb_papier_zs->currentText();
    ausgabe.Faktura.ZsZufuhr = cb_zufuhr_zs->currentText();
    ausgabe.Faktura.ZsKopien = ed_anzahl_zs->value();
    // Two switches must agree: the general payment slip setting and the switch for this document.
    // RechnungDerSeite uses the same general setting but a page switch of its own.
    ausgabe.Faktura.Zahlschein = cb_zahlschein_aktivieren->isChecked() && sw_zahlschein->isChecked();
    ausgabe.Faktura.ZahlscheinFragen = cb_wartefenster_zahlschein_ls->isChecked();
}

// The invoice counterpart of LieferscheinDerSeite. It reads most fields through the invoice page's
// TBelegSeite and sets neither a mode nor a document number, so the caller cannot expect either
// from it.
void Tfrm_artikelpositionen::RechnungDerSeite(TRechnungsBeleg& beleg, TRechnungsspeicherung& speicherung, bool mail) {
    TBelegSeite& s = Seite(baRechnung);
    beleg.Periode = s.ed_periode->currentText().trimmed().toInt();
    beleg.Datum = s.ed_datum->date();
    beleg.Einmalkunde = s.sw_einmalkunde->isChecked();
    beleg.Kunde = (beleg.Einmalkunde ? s.ed_einmalkunde_nummer : s.ed_kunde)->text().trimmed().toInt();
    beleg.Rechnungsempfaenger = (beleg.Einmalkunde ? s.ed_einmalkunde_nummer : s.ed_rechnungsempfaenger)->text().trimmed().toInt();
    beleg.Name_EKU = s.ed_einmalkunde->text();
    beleg.Strasse_Hnr_EKU = s.ed_strasse->text();
    beleg.PLZ_EKU = s.ed_plz->text();
    beleg.Ort_EKU = s.ed_ort->text();
    beleg.Kopftext = re_kopftext_re->toPlainText();
    beleg.Fusstext = re_fusstext_re->toPlainText();
    beleg.Leistungszeitraum = ed_leistungszeitraum->text();
    beleg.Lagerabbuchen = cb_lagerabbuchen->isChecked();
    beleg.Lagerort = ed_lagerort->text().trimmed().isEmpty() ? -17 : ed_lagerort->text().trimmed().toInt();
    beleg.Zeilen = LeseErfassungsZeilen();

    speicherung.Mail = mail;
    TRechnungsausgabeAuftrag& a = speicherung.Ausgabe;
    a.Sprache = GetBelegSprache();
    a.Drucker = s.cb_drucker->currentText();
    a.Papier = s.cb_papier->currentText();
    a.Zufuhr = s.cb_zufuhr->currentText();
    a.Kopien = s.ed_anzahl->value();
    a.PdfArchiv = cb_rechnung_als_pdf_sa->isChecked();
    a.PdfOrdner = StripQuotes(ed_pdf_ablage_faktura->text());
    a.ZsDrucker = cb_drucker_zs->currentText();
    a.ZsPapier = cb_papier_zs->currentText();
    a.ZsZufuhr = cb_zufuhr_zs->currentText();
    a.ZsKopien = ed_anzahl_zs->value();
    a.Zahlschein = cb_zahlschein_aktivieren->isChecked() && sw_zahlschein_re->isChecked();
    a.ZahlscheinFragen = cb_wartefenster_zahlschein_ls->isChecked();
    speicherung.FatturaPA = cb_fatturapa->isChecked();
    speicherung.Base64 = cb_base64rechnung->isChecked();
    speicherung.XmlOrdner = ed_xml_ablage_faktura->text();
}

// The order counterpart. An order has no invoice settings to collect and no mail flag, so callers
// get just the language, printer, paper, tray and copies.
void Tfrm_artikelpositionen::AuftragDerSeite(TAuftragBeleg& beleg, TAuftragAusgabe& ausgabe) {
    beleg.Modus = ModusAu();
    beleg.Periode = Zahl(ed_periode_au->currentText());
    beleg.Nummer = Zahl(ed_auftrag_nummer->currentText());
    beleg.Auftragsdatum = ed_datum_au->date();
    beleg.Einmalkunde = sw_einmalkunde_au->isChecked();
    beleg.Kunde = Zahl(beleg.Einmalkunde ? ed_einmalkunde_au_nummer->text() : ed_kunde_au->text());
    beleg.Rechnungsempfaenger = Zahl(beleg.Einmalkunde ? ed_einmalkunde_au_nummer->text() : ed_rechnungsempfaenger_au->text());
    beleg.Name_EKU = ed_einmalkunde_au->text();
    beleg.Strasse_Hnr_EKU = ed_strasse_au->text();
    beleg.PLZ_EKU = ed_plz_au->text();
    beleg.Ort_EKU = ed_ort_au->text();
    beleg.Lieferadresse_EKU = me_lieferadresse_au->toPlainText();
    beleg.Hinweis = ed_hinweis_ls->text();
    beleg.Kopftext = re_kopftext_au->toPlainText();
    beleg.Fusstext = re_fusstext_au->toPlainText();
    // Reduces the radio group to 0 or 1. Index 1 stays 1; any other index, also the -1 of a group
    // without a choice, becomes 0.
    beleg.Auswahl = rg_auswahl_au->ItemIndex() == 1 ? 1 : 0;
    beleg.Zeilen = LeseErfassungsZeilen();
    ausgabe.Sprache = GetBelegSprache();
    ausgabe.Drucker = cb_drucker_au->currentText();
    ausgabe.Papier = cb_papier_au->currentText();
    ausgabe.Zufuhr = cb_zufuhr_au->currentText();
    ausgabe.Kopien = ed_anzahl_au->value();
}

// The order of the steps matters: rows ready, header valid, page read, output routine present, and
// only then the progress bar. Each early return lies before Fortschritt, so a refused preview
// leaves no bar behind.
void Tfrm_artikelpositionen::btn_ls_vorschauClick() {
    if (!ErfassungBereit(baLieferschein))
        return;
    // The check gets the raw texts, because after Zahl a mistyped number could no longer be told
    // from 0.
    const QString fehler = PruefeLieferscheinKopf(ModusLs(), ed_lieferschein_nummer->currentText(), ed_periode_ls->currentText());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    TLieferscheinBeleg beleg;
    TLieferscheinAusgabe ausgabe;
    LieferscheinDerSeite(beleg, ausgabe, false);
    // When the selection includes an invoice, its preview routine is required too, so the user is
    // told before any window opens instead of halfway through.
    if (!HasAusgabe(TAusgabeRoutine::PreviewLieferschein) ||
        (AuswahlMitRechnung(beleg.Auswahl) && !HasAusgabe(TAusgabeRoutine::PreviewRechnung)))
        return NichtVerfuegbar();
    Fortschritt(pb_ls, static_cast<int>(beleg.Zeilen.size()));
    ZeigeLieferscheinVorschau(beleg, ausgabe, Anzeige(this, pb_ls, ed_lieferschein_nummer));
    // A provisional number is never kept, also not after a failure.
    if (beleg.Modus != kModusAenderung && beleg.Nummer == 0)
        ed_lieferschein_nummer->setEditText(QStringLiteral("0"));
    pb_ls->setValue(0);
    pb_ls->hide();
}

void Tfrm_artikelpositionen::btn_re_vorschauClick() {
    TBelegSeite& s = Seite(baRechnung);
    if (!ErfassungBereit(baRechnung))
        return;
    const QString fehler = PruefeRechnungKopf(s.ed_periode->currentText(), s.ed_datum->date());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    TRechnungsBeleg beleg;
    TRechnungsspeicherung speicherung;
    RechnungDerSeite(beleg, speicherung, false);
    if (!HasAusgabe(TAusgabeRoutine::PreviewRechnung))
        return NichtVerfuegbar();
    Fortschritt(s.pb, static_cast<int>(beleg.Zeilen.size()));
    // RechnungDerSeite reads no number, so there is no number field to fill here and none to set
    // back afterwards, unlike in the other two previews.
    ZeigeRechnungVorschau(beleg, speicherung.Ausgabe, Anzeige(this, s.pb, nullptr));
    s.pb->setValue(0);
    s.pb->hide();
}

void Tfrm_artikelpositionen::btn_au_vorschauClick() {
    if (!ErfassungBereit(baAuftrag))
        return;
    const QString fehler = PruefeAuftragKopf(ModusAu(), ed_auftrag_nummer->currentText(), ed_periode_au->currentText());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    TAuftragBeleg beleg;
    TAuftragAusgabe ausgabe;
    AuftragDerSeite(beleg, ausgabe);
    if (!HasAusgabe(TAusgabeRoutine::PreviewAuftrag))
        return NichtVerfuegbar();
    Fortschritt(pb_au, static_cast<int>(beleg.Zeilen.size()));
    ZeigeAuftragVorschau(beleg, ausgabe, Anzeige(this, pb_au, ed_auftrag_nummer));
    // With "0" in the field, Anzeige may have put a provisional number there, say 1234. Left
    // standing, it would be read as a typed number by the next AuftragDerSeite. An order being
    // changed keeps its number.
    if (beleg.Modus != kModusAuftragAenderung && beleg.Nummer == 0)
        ed_auftrag_nummer->setEditText(QStringLiteral("0"));
    pb_au->setValue(0);
    pb_au->hide();
}
