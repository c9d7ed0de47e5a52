// The order page's footer: the save choice, the number proposal, the printer chooser, head and foot text,
// the save and the preview.
#include "documents/entry/frm_artikelpositionen_au.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/rules/numbering.h"
#include "core/ui/controls.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/rules/auftragspeichern.h"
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
#include <QStyle>
#include <QTextEdit>

void TAuftragsSeite::rg_auswahl_auClick() {
    if (rg_auswahl_au->ItemIndex() == 1) {
        btn_auftragdrucken->setText(QStringLiteral("Speichern [F8]"));
        btn_auftragdrucken->setIcon(Rahmen().style()->standardIcon(QStyle::SP_DialogSaveButton));
        btn_auftrag_mailen->setEnabled(false);
    } else {
        btn_auftragdrucken->setText(QStringLiteral("Drucken [F8]"));
        btn_auftragdrucken->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
        btn_auftrag_mailen->setEnabled(true);
    }
}

void TAuftragsSeite::ed_auftrag_nummerEnter() {
    SetStatus(1, QStringLiteral("0 bedeutet Nr. wird vom System vergeben;in Liste nächste freie Nr."));
    bool ok = false;
    const int periode = ed_periode_au->currentText().trimmed().toInt(&ok);
    if (!ok)
        return ShowMessage(QStringLiteral("Periode muß Zahl sein!"));
    if (!PeriodeExists(baAuftrag, Session().CurrentFirma, periode))
        return ShowMessage(QStringLiteral("Periode existiert nicht!"));
    const QString text = ed_auftrag_nummer->currentText();
    ed_auftrag_nummer->clear();
    ed_auftrag_nummer->addItem(FindFreieNummer(baAuftrag, Session().CurrentFirma, periode));
    ed_auftrag_nummer->setEditText(text);
}

void TAuftragsSeite::cb_drucker_auChange() {
    const QString drucker = cb_drucker_au->currentText();
    cb_papier_au->clear();
    cb_papier_au->addItems(ReportPaperNames(drucker));
    cb_papier_au->setEditText(QStringLiteral("A4"));
    cb_zufuhr_au->clear();
    cb_zufuhr_au->addItems(ReportBinNames(drucker));
    cb_zufuhr_au->setCurrentIndex(0);
    ed_anzahl_au->setValue(1);
}

void TAuftragsSeite::fs_auftraegeRestorePlacement() {
    if (cb_drucker_au->currentText().trimmed().isEmpty())
        cb_drucker_au->setEditText(QStringLiteral("Default"));
    if (cb_papier_au->currentText().trimmed().isEmpty())
        cb_papier_au->setEditText(QStringLiteral("A4"));
    if (cb_zufuhr_au->currentText().trimmed().isEmpty())
        cb_zufuhr_au->setEditText(QStringLiteral("Default"));
}

void TAuftragsSeite::btn_kopftext_auClick() { Rahmen().Kopftextdialog(re_kopftext_au, true); }
void TAuftragsSeite::btn_fusstext_auClick() { Rahmen().Kopftextdialog(re_fusstext_au, false); }
void TAuftragsSeite::btn_kopftextsetzen_auClick() { Rahmen().Textvorschlagdialog(QStringLiteral("au"), true); }
void TAuftragsSeite::btn_fusstextsetzen_auClick() { Rahmen().Textvorschlagdialog(QStringLiteral("au"), false); }

void TAuftragsSeite::AuftragDerSeite(TAuftragBeleg& beleg, TAuftragAusgabe& ausgabe) {
    const auto zahl = [](const QString& text) { return text.trimmed().toInt(); };
    beleg.Modus = ModusAu();
    beleg.Periode = zahl(ed_periode_au->currentText());
    beleg.Nummer = zahl(ed_auftrag_nummer->currentText());
    beleg.Auftragsdatum = ed_datum_au->date();
    beleg.Einmalkunde = sw_einmalkunde_au->isChecked();
    beleg.Kunde = zahl(beleg.Einmalkunde ? ed_einmalkunde_au_nummer->text() : ed_kunde_au->text());
    beleg.Rechnungsempfaenger = zahl(beleg.Einmalkunde ? ed_einmalkunde_au_nummer->text() : ed_rechnungsempfaenger_au->text());
    beleg.Name_EKU = ed_einmalkunde_au->text();
    beleg.Strasse_Hnr_EKU = ed_strasse_au->text();
    beleg.PLZ_EKU = ed_plz_au->text();
    beleg.Ort_EKU = ed_ort_au->text();
    beleg.Lieferadresse_EKU = me_lieferadresse_au->toPlainText();
    beleg.Hinweis = ed_hinweis_ls->text();
    beleg.Kopftext = re_kopftext_au->toPlainText();
    beleg.Fusstext = re_fusstext_au->toPlainText();
    beleg.Auswahl = rg_auswahl_au->ItemIndex() == 1 ? 1 : 0;
    beleg.Zeilen = LeseErfassungsZeilen();
    ausgabe.Sprache = Rahmen().GetBelegSprache();
    ausgabe.Drucker = cb_drucker_au->currentText();
    ausgabe.Papier = cb_papier_au->currentText();
    ausgabe.Zufuhr = cb_zufuhr_au->currentText();
    ausgabe.Kopien = ed_anzahl_au->value();
}

void TAuftragsSeite::btn_auftragdruckenClick(QObject* sender) {
    const bool mail = sender == btn_auftrag_mailen;
    if (!Session().UserRights[brAU_Erfassung])
        return ShowMessage(kKeinRechtAuftrag);
    if (!PositionenSpeicherbereit())
        return;
    TErfassungsTabelle* t = Tabelle();
    const QString fehler = PruefeAuftragKopf(ModusAu(), ed_auftrag_nummer->currentText(), ed_periode_au->currentText());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    const int auswahl = rg_auswahl_au->ItemIndex() == 1 ? 1 : 0;
    // What this build cannot output is said before anything is stored.
    if (auswahl == 0 && (!HasAusgabe(TAusgabeRoutine::PrintAuftrag) || (mail && !HasBelegMail())))
        return NichtVerfuegbar();
    if (auswahl == 0 && !mail && !DruckerBereit(cb_drucker_au->currentText()))
        return;
    if (auswahl == 0 && !AbsenderBereit(false))
        return;

    TAuftragBeleg beleg;
    TAuftragAusgabe ausgabe;
    AuftragDerSeite(beleg, ausgabe);
    ausgabe.Mail = mail;

    FortschrittZeigen(static_cast<int>(beleg.Zeilen.size()));
    const std::optional<int> nummer = SpeichereAuftrag(
        beleg, ausgabe, [this](const QString& text) { SetStatus(1, text); }, [this](int zeile) { pb_au->setValue(zeile); });
    if (!nummer) {
        // Rolled back and reported: the page keeps every keyed row, the user corrects and saves again.
        pb_au->hide();
        return;
    }
    ed_auftrag_nummer->setEditText(QString::number(*nummer));

    if (mail && auswahl == 0) {
        QString betreff, text;
        Rahmen().GetMailSubject(baAuftrag, ausgabe.Sprache, betreff);
        Rahmen().GetMailBody(baAuftrag, ausgabe.Sprache, text);
        const QString mailFehler = SendeAuftragMail(beleg, betreff, text);
        if (!mailFehler.isEmpty()) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Auftrag Email: ") + mailFehler));
            ShowMessage(QStringLiteral("Der Auftrag Nr. %1 wurde gespeichert.\r\rDie E-Mail konnte nicht gesendet werden:\r").arg(*nummer) +
                        mailFehler);
        }
    }
    // The stored rows leave the scratch table, so the next header does not ask about them.
    FehlerIgnorieren([t] { t->Leeren(); });
    NeuAbbruch();
    GespeichertMelden(QStringLiteral("Auftrag"), *nummer);
}

void TAuftragsSeite::btn_au_vorschauClick() {
    if (!ErfassungBereit())
        return;
    const QString fehler = PruefeAuftragKopf(ModusAu(), ed_auftrag_nummer->currentText(), ed_periode_au->currentText());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    TAuftragBeleg beleg;
    TAuftragAusgabe ausgabe;
    AuftragDerSeite(beleg, ausgabe);
    if (!HasAusgabe(TAusgabeRoutine::PreviewAuftrag))
        return NichtVerfuegbar();
    FortschrittZeigen(static_cast<int>(beleg.Zeilen.size()));
    ZeigeAuftragVorschau(beleg, ausgabe, VorschauAnzeige(ed_auftrag_nummer));
    if (beleg.Modus != kModusAuftragAenderung && beleg.Nummer == 0)
        ed_auftrag_nummer->setEditText(QStringLiteral("0"));
    pb_au->setValue(0);
    pb_au->hide();
}
