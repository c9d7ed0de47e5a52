// The delivery-note page's footer: the output choice, head and foot text, service period, the save, the
// preview and the barcode field.
#include "documents/entry/frm_artikelpositionen_ls.h"

#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/numbering.h"
#include "core/ui/controls.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_kopftext.h"
#include "documents/rules/lieferscheinspeichern.h"
#include "masterdata/stammdaten.h"
#include "documents/rules/belegvorschau.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>

void TLieferscheinSeite::rg_auswahl_lsClick() {
    const int auswahl = rg_auswahl_ls->ItemIndex();
    const bool rechnung = auswahl == 1 || auswahl == 3;
    ed_leistungszeitraum_ls->setVisible(rechnung);
    lbl_lzr_ls->setVisible(rechnung);
    const bool zahlschein = rechnung && Rahmen().FakturaVorgaben().Zahlschein;
    lbl_zahlschein->setVisible(zahlschein);
    sw_zahlschein->setVisible(zahlschein);
    if (auswahl == 2) {
        btn_lieferscheindrucken->setText(QStringLiteral("Speichern [F8]"));
        btn_lieferscheindrucken->setIcon(Rahmen().style()->standardIcon(QStyle::SP_DialogSaveButton));
        btn_lieferschein_mailen->setEnabled(false);
    } else {
        btn_lieferscheindrucken->setText(QStringLiteral("Drucken [F8]"));
        btn_lieferscheindrucken->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
        btn_lieferschein_mailen->setEnabled(true);
    }
}

void TLieferscheinSeite::btn_kopftext_liClick() { Rahmen().Kopftextdialog(re_kopftext_li, true); }

void TLieferscheinSeite::btn_fusstext_liClick() { Rahmen().Kopftextdialog(re_fusstext_li, false); }

void TLieferscheinSeite::ed_leistungszeitraum_lsButtonClick() { ed_leistungszeitraum_ls->setText(Rahmen().FrageLeistungszeitraum()); }

bool TLieferscheinSeite::PruefeAusgabeVerfuegbar(int auswahl, bool mail) {
    // What this build cannot output is said before anything is stored.
    const bool ok = (!AuswahlMitLieferschein(auswahl) || HasAusgabe(TAusgabeRoutine::PrintLieferschein)) &&
                    (!AuswahlMitRechnung(auswahl) || HasLieferscheinFaktura()) &&
                    (!mail || !(AuswahlMitLieferschein(auswahl) || AuswahlMitRechnung(auswahl)) || HasBelegMail());
    if (!ok) {
        NichtVerfuegbar();
        return false;
    }
    // Printing happens inside the save: a missing printer would roll the keyed note back at its very end.
    const bool drucker = mail || ((!AuswahlMitLieferschein(auswahl) || DruckerBereit(s.cb_drucker->currentText())) &&
                                  (!AuswahlMitRechnung(auswahl) || DruckerBereit(Rahmen().Seite(baRechnung).cb_drucker->currentText())));
    return drucker && (!(AuswahlMitLieferschein(auswahl) || AuswahlMitRechnung(auswahl)) || AbsenderBereit(AuswahlMitRechnung(auswahl)));
}

void TLieferscheinSeite::btn_lieferscheindruckenClick(QObject* sender) {
    const bool mail = sender == btn_lieferschein_mailen;
    AbschliessenAktuellePosition();
    if (!ErfassungBereit())
        return;
    TErfassungsTabelle* t = Tabelle();
    const QString fehler = PruefeLieferscheinKopf(ModusLs(), ed_lieferschein_nummer->currentText(), ed_periode_ls->currentText());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    const int auswahl = rg_auswahl_ls->ItemIndex();
    if (!PruefeAusgabeVerfuegbar(auswahl, mail))
        return;

    TLieferscheinBeleg beleg;
    TLieferscheinAusgabe ausgabe;
    LieferscheinDerSeite(beleg, ausgabe, mail);

    FortschrittZeigen(static_cast<int>(beleg.Zeilen.size()));
    const std::optional<int> nummer = SpeichereLieferschein(
        beleg, ausgabe, [this](const QString& text) { SetStatus(1, text); }, [this](int zeile) { pb_ls->setValue(zeile); });
    if (!nummer) {
        // Rolled back and reported: the page keeps every keyed row, the user corrects and saves again.
        pb_ls->hide();
        return;
    }

    if (mail) {
        QString betreffLs, textLs, betreffRe, textRe;
        Rahmen().GetMailSubject(baLieferschein, ausgabe.Sprache, betreffLs);
        Rahmen().GetMailBody(baLieferschein, ausgabe.Sprache, textLs);
        Rahmen().GetMailSubject(baRechnung, ausgabe.Sprache, betreffRe);
        Rahmen().GetMailBody(baRechnung, ausgabe.Sprache, textRe);
        const QStringList mailFehler = SendeLieferscheinMails(beleg, betreffLs, textLs, betreffRe, textRe);
        if (!mailFehler.isEmpty()) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Lieferschein Email: ") + mailFehler.join(QStringLiteral("; "))));
            ShowMessage(QStringLiteral("Der Lieferschein Nr. %1 wurde gespeichert.\r\rDie E-Mail konnte nicht gesendet werden:\r")
                            .arg(*nummer) +
                        mailFehler.join(QLatin1Char('\r')));
        }
    }
    // The stored rows leave the scratch table, so the next header does not ask about them.
    FehlerIgnorieren([t] { t->Leeren(); });
    NeuAbbruch();
    GespeichertMelden(QStringLiteral("Lieferschein"), *nummer);
}

void TLieferscheinSeite::LieferscheinDerSeite(TLieferscheinBeleg& beleg, TLieferscheinAusgabe& ausgabe, bool mail) {
    const auto zahl = [](const QString& text) { return text.trimmed().toInt(); };
    beleg.Modus = ModusLs();
    beleg.Periode = zahl(ed_periode_ls->currentText());
    beleg.Nummer = zahl(ed_lieferschein_nummer->currentText());
    beleg.Lieferdatum = ed_datum_ls->date();
    beleg.Einmalkunde = sw_einmalkunde->isChecked();
    beleg.Kunde = zahl(beleg.Einmalkunde ? ed_einmalkunde_ls_nummer->text() : ed_kunde_ls->text());
    beleg.Rechnungsempfaenger = zahl(beleg.Einmalkunde ? ed_einmalkunde_ls_nummer->text() : ed_rechnungsempfaenger_ls->text());
    beleg.Name_EKU = ed_einmalkunde_ls->text();
    beleg.Strasse_Hnr_EKU = ed_strasse_ls->text();
    beleg.PLZ_EKU = ed_plz_ls->text();
    beleg.Ort_EKU = ed_ort_ls->text();
    beleg.Lieferadresse_EKU = me_lieferadresse_ls->toPlainText();
    if (!ed_auftragperiode->text().trimmed().isEmpty() && !ed_auftragnummer->text().trimmed().isEmpty()) {
        beleg.AuftragPeriode = zahl(ed_auftragperiode->text());
        beleg.AuftragNummer = zahl(ed_auftragnummer->text());
    }
    beleg.Hinweis = ed_hinweis->text();
    beleg.Kopftext = re_kopftext_li->toPlainText();
    beleg.Fusstext = re_fusstext_li->toPlainText();
    beleg.Auswahl = rg_auswahl_ls->ItemIndex();
    beleg.Lagerort = Rahmen().Lagerort();
    beleg.Zeilen = LeseErfassungsZeilen();

    ausgabe.Mail = mail;
    ausgabe.Sprache = Rahmen().GetBelegSprache();
    ausgabe.Drucker = s.cb_drucker->currentText();
    ausgabe.Papier = s.cb_papier->currentText();
    ausgabe.Zufuhr = s.cb_zufuhr->currentText();
    ausgabe.Kopien = s.ed_anzahl->value();
    ausgabe.Leistungszeitraum = ed_leistungszeitraum_ls->text();
    // The invoice of "LS + Rechnung" prints with the invoice page's settings.
    const TBelegSeite& re = Rahmen().Seite(baRechnung);
    const TFakturaVorgaben v = Rahmen().FakturaVorgaben();
    ausgabe.Faktura.RechnungsPeriode = GetAktuellePeriode(baRechnung, Session().CurrentFirma);
    ausgabe.Faktura.Drucker = re.cb_drucker->currentText();
    ausgabe.Faktura.Papier = re.cb_papier->currentText();
    ausgabe.Faktura.Zufuhr = re.cb_zufuhr->currentText();
    ausgabe.Faktura.Kopien = re.ed_anzahl->value();
    ausgabe.Faktura.PdfArchiv = v.PdfArchiv;
    ausgabe.Faktura.PdfOrdner = StripQuotes(v.PdfOrdner);
    ausgabe.Faktura.ZsDrucker = v.ZsDrucker;
    ausgabe.Faktura.ZsPapier = v.ZsPapier;
    ausgabe.Faktura.ZsZufuhr = v.ZsZufuhr;
    ausgabe.Faktura.ZsKopien = v.ZsKopien;
    ausgabe.Faktura.Zahlschein = v.Zahlschein && sw_zahlschein->isChecked();
    ausgabe.Faktura.ZahlscheinFragen = v.ZahlscheinFragen;
}

void TLieferscheinSeite::btn_ls_vorschauClick() {
    if (!ErfassungBereit())
        return;
    const QString fehler = PruefeLieferscheinKopf(ModusLs(), ed_lieferschein_nummer->currentText(), ed_periode_ls->currentText());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    TLieferscheinBeleg beleg;
    TLieferscheinAusgabe ausgabe;
    LieferscheinDerSeite(beleg, ausgabe, false);
    if (!HasAusgabe(TAusgabeRoutine::PreviewLieferschein) ||
        (AuswahlMitRechnung(beleg.Auswahl) && !HasAusgabe(TAusgabeRoutine::PreviewRechnung)))
        return NichtVerfuegbar();
    FortschrittZeigen(static_cast<int>(beleg.Zeilen.size()));
    ZeigeLieferscheinVorschau(beleg, ausgabe, VorschauAnzeige(ed_lieferschein_nummer));
    // A provisional number is never kept, also not after a failure.
    if (beleg.Modus != kModusAenderung && beleg.Nummer == 0)
        ed_lieferschein_nummer->setEditText(QStringLiteral("0"));
    pb_ls->setValue(0);
    pb_ls->hide();
}

bool TLieferscheinSeite::ed_barcode_lsKeyDown(int key) { return BarcodeErfassen(ed_barcode_ls, key, [this] { btn_plus_lsClick(); }); }
