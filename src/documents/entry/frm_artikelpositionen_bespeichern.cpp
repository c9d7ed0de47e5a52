// The purchase-order page's footer and settings: period and number, head and closing text, the printer
// defaults, the FTP password, the save with its output ("Drucken [F8]", "Email ", "FTP") and the preview.
#include "documents/entry/frm_artikelpositionen_be.h"

#include "core/data/protokoll.h"
#include "core/prompts.h"
#include "core/rules/numbering.h"
#include "core/secrets.h"
#include "core/ui/controls.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/rules/bestelldienste.h"
#include "documents/rules/erfassungstabelle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

void TBestellSeite::ed_periode_beEnter() { SetStatus(1, QStringLiteral("Periode JJJJMMTT für Bestell-Nummernvergabe")); }
void TBestellSeite::ed_periode_beExit() { SetStatus(1, QString()); }

void TBestellSeite::ed_bestell_nummerEnter() {
    SetStatus(1, QStringLiteral("0 bedeutet Nr. wird vom System vergeben;in Liste nächste freie Nr."));
    bool ok = false;
    const int periode = ed_periode_be->currentText().trimmed().toInt(&ok);
    if (!ok)
        return ShowMessage(QStringLiteral("Periode muß Zahl sein!"));
    if (!PeriodeExists(baBestellung, Session().CurrentFirma, periode))
        return ShowMessage(QStringLiteral("Periode existiert nicht!"));
    const QString text = ed_bestell_nummer->currentText();
    ed_bestell_nummer->clear();
    ed_bestell_nummer->addItem(FindFreieNummer(baBestellung, Session().CurrentFirma, periode));
    ed_bestell_nummer->setEditText(text);
}

void TBestellSeite::fs_bestellungenRestorePlacement() {
    if (cb_drucker_be->currentText().trimmed().isEmpty())
        cb_drucker_be->setEditText(QStringLiteral("Default"));
    if (cb_papier_be->currentText().trimmed().isEmpty())
        cb_papier_be->setEditText(QStringLiteral("A4"));
    if (cb_zufuhr_be->currentText().trimmed().isEmpty())
        cb_zufuhr_be->setEditText(QStringLiteral("Default"));
}

void TBestellSeite::ed_ftp_passwortExit() {
    if (ed_ftp_passwort->text() == ReadSecret(kBestellFtpPasswortKey))
        return;
    if (!WriteSecret(kBestellFtpPasswortKey, ed_ftp_passwort->text()))
        ShowMessage(QStringLiteral("Das FTP Passwort konnte nicht gespeichert werden."));
}

void TBestellSeite::cb_ftps_beClick() {
    if (cb_ftps_be->isChecked()) {
        cb_ftp_klartext_be->setChecked(false);
        return;
    }
    if (MessageDlg(kFtpKlartextWarnung, mtWarning, mbYesNo) == mrYes)
        cb_ftp_klartext_be->setChecked(true);
    else
        cb_ftps_be->setChecked(true);
}

bool TBestellSeite::KlartextErlaubt() {
    if (cb_ftps_be->isChecked() || cb_ftp_klartext_be->isChecked())
        return true;
    if (MessageDlg(kFtpKlartextWarnung, mtWarning, mbYesNo) != mrYes)
        return false;
    cb_ftp_klartext_be->setChecked(true);
    return true;
}

void TBestellSeite::btn_kopftext_beClick() { Rahmen().Kopftextdialog(re_kopftext_be, true); }
void TBestellSeite::btn_fusstext_beClick() { Rahmen().Kopftextdialog(re_fusstext_be, false); }
void TBestellSeite::btn_kopftextsetzen_beClick() { Rahmen().Textvorschlagdialog(QStringLiteral("be"), true); }
void TBestellSeite::btn_fusstextsetzen_beClick() { Rahmen().Textvorschlagdialog(QStringLiteral("be"), false); }

TBestellVersand TBestellSeite::VersandVon(QObject* sender) const {
    if (sender == btn_bestellung_mailen)
        return TBestellVersand::Email;
    if (sender == btn_bestellung_ftp)
        return TBestellVersand::Ftp;
    return TBestellVersand::Drucken;
}

void TBestellSeite::BestellungDerSeite(TBestellBeleg& beleg, TBestellAusgabe& ausgabe) const {
    const auto zahl = [](const QString& text) { return text.trimmed().toInt(); };
    beleg.Modus = ModusBe();
    beleg.Periode = zahl(ed_periode_be->currentText());
    beleg.Nummer = zahl(ed_bestell_nummer->currentText());
    beleg.Bestelldatum = ed_datum_be->date();
    beleg.Lieferant = zahl(ed_lieferant->text());
    beleg.Lieferadresse = ed_kunde_be->text().trimmed().isEmpty() ? QStringLiteral("0") : ed_kunde_be->text().trimmed();
    // The kinds are stored as their texts, "keine ..." as it stands.
    beleg.Zahlungsart = ed_zahlungsart->currentText();
    beleg.Versandart = ed_versandart->currentText();
    beleg.Kopftext = re_kopftext_be->toPlainText();
    beleg.Fusstext = re_fusstext_be->toPlainText();
    beleg.OhnePreise = rg_preise_be->ItemIndex() == 1;
    beleg.Zeilen = LeseErfassungsZeilen();
    ausgabe.Sprache = Rahmen().GetBelegSprache();
    ausgabe.Drucker = cb_drucker_be->currentText();
    ausgabe.Papier = cb_papier_be->currentText();
    ausgabe.Zufuhr = cb_zufuhr_be->currentText();
    ausgabe.Kopien = ed_anzahl_be->value();
    Rahmen().GetMailSubject(baBestellung, ausgabe.Sprache, ausgabe.MailBetreff);
    Rahmen().GetMailBody(baBestellung, ausgabe.Sprache, ausgabe.MailText);
    ausgabe.KdnrEmpfaenger = ed_kdnrEmpfaenger->text();
    ausgabe.Ftp.Host = ed_ftp_host->text().trimmed();
    ausgabe.Ftp.Benutzer = ed_ftp_benutzer->text();
    ausgabe.Ftp.Passwort = ed_ftp_passwort->text();
    ausgabe.Ftp.Ordner = ed_ftp_ablageort->text().trimmed();
    ausgabe.Ftp.Verschluesselt = cb_ftps_be->isChecked();
    ausgabe.Ftp.KlartextBestaetigt = cb_ftp_klartext_be->isChecked();
    ausgabe.Ftp.Zertifikate = ed_ftp_zertifikate->text().trimmed();
}

bool TBestellSeite::BestellungBereit(TBestellBeleg& beleg, TBestellAusgabe& ausgabe) {
    const TBestellDienste& d = BestellDienste();
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active()) {
        ShowMessage(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
        return false;
    }
    // A quantity or price typed without leaving its field is priced before the row is stored.
    if (QWidget* feld = Rahmen().AktuellesFeld(); feld == ed_menge_be || feld == ed_einzelpreis_be) {
        Rahmen().SetzeAktuellesFeld(nullptr);
        feld == ed_menge_be ? ed_menge_beExit() : ed_einzelpreis_beExit();
    }
    if (ZeileInBearbeitung(t)) {
        try {
            t->Post();
        } catch (const EAbort&) {
            return false;  // the table refused the row and said why
        }
    }
    BestellungDerSeite(beleg, ausgabe);
    for (const QString& fehler :
         {d.PruefePositionen(beleg.Zeilen), d.PruefeKopf(beleg.Modus, ed_bestell_nummer->currentText(), ed_periode_be->currentText())})
        if (!fehler.isEmpty()) {
            ShowMessage(fehler);
            return false;
        }
    FortschrittZeigen(static_cast<int>(beleg.Zeilen.size()));
    return true;
}

void TBestellSeite::btn_bestellungdruckenClick(QObject* sender) {
    if (!Session().UserRights[brBE_Erfassung])
        return ShowMessage(QStringLiteral("Sie haben keine Berechtigung für die Bestellungserfassung!"));
    const TBestellDienste& d = BestellDienste();
    if (!d.Speichern || !d.PruefePositionen || !d.PruefeKopf)
        return NichtVerfuegbar();
    // plain FTP is confirmed before anything is stored, so a no leaves the order as it is keyed
    if (VersandVon(sender) == TBestellVersand::Ftp && !KlartextErlaubt())
        return;
    if (VersandVon(sender) != TBestellVersand::Ftp && !AbsenderBereit(false))
        return;
    TBestellBeleg beleg;
    TBestellAusgabe ausgabe;
    if (!BestellungBereit(beleg, ausgabe))
        return;
    ausgabe.Versand = VersandVon(sender);
    TBestellHinweise h;
    h.Status = [this](const QString& text) { SetStatus(1, text); };
    h.Fortschritt = [this](int zeile) { pb_be->setValue(zeile); };
    // A number drawn by a save that was rolled back stays in the field: the next try uses it.
    h.NummerGezogen = [this](int nummer) { ed_bestell_nummer->setEditText(QString::number(nummer)); };
    h.FtpProtokoll = [this](const QString& zeile) {
        DebugListBox->addItem(zeile);
        DebugListBox->scrollToBottom();
    };
    h.FtpLaeuft = [this](bool laeuft) {
        if (laeuft)
            DebugListBox->clear();
        SetStatus(1, laeuft ? QStringLiteral("Bestellung wird versendet ...") : QString());
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const TBestellErgebnis e = d.Speichern(beleg, ausgabe, h);
    if (!e.Nummer) {
        // Rolled back and reported: the page keeps every keyed row, the user corrects and saves again.
        pb_be->hide();
        return;
    }
    // The stored rows leave the scratch table, so the next header does not ask about them.
    TErfassungsTabelle* t = Tabelle();
    FehlerIgnorieren([t] { t->Leeren(); });
    btn_cancel_beClick();
    // The status line names the number the order got, as after the save of every other document.
    GespeichertMelden(QStringLiteral("Bestellung"), *e.Nummer,
                      ausgabe.Versand == TBestellVersand::Ftp && e.Versendet ? QStringLiteral("Bestellung wurde versendet!")
                                                                             : QStringLiteral("Transaktion erfolgreich:"));
}

void TBestellSeite::btn_be_vorschauClick() {
    const TBestellDienste& d = BestellDienste();
    if (!d.Vorschau || !d.PruefePositionen || !d.PruefeKopf)
        return NichtVerfuegbar();
    TBestellBeleg beleg;
    TBestellAusgabe ausgabe;
    if (!BestellungBereit(beleg, ausgabe))
        return;
    TBestellHinweise h;
    h.Status = [this](const QString& text) { SetStatus(1, text); };
    h.Fortschritt = [this](int zeile) { pb_be->setValue(zeile); };
    // The number the order would get stands in the field while the preview shows; the field keeps what
    // was typed afterwards.
    const QString getippt = ed_bestell_nummer->currentText();
    d.Vorschau(beleg, ausgabe, [this](int nummer) { ed_bestell_nummer->setEditText(QString::number(nummer)); }, h);
    ed_bestell_nummer->setEditText(getippt);
    pb_be->setValue(0);
    pb_be->hide();
}
