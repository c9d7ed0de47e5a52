// The offer page's save: print, mail, save only and preview through one handler; the printer chooser and
// the proposed head and foot texts of the settings tab.
#include "core/ui/hilfe.h"
#include "documents/entry/frm_artikelpositionen_an.h"

#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/lieferscheinspeichern.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

void TAngebotsSeite::btn_angebotdruckenClick(QObject* sender) {
    TAngebotAktion aktion = TAngebotAktion::Drucken;
    if (sender == btn_angebot_mailen)
        aktion = TAngebotAktion::Mail;
    else if (sender == btn_angebot_nur_speichern)
        aktion = TAngebotAktion::NurSpeichern;
    else if (sender == btn_vorschau_an)
        aktion = TAngebotAktion::Vorschau;
    if (!Session().UserRights[brAN_Erfassung])
        return;
    if (!PositionenSpeicherbereit())
        return;
    TErfassungsTabelle* t = Tabelle();
    const QString fehler = PruefeAngebotKopf(ModusAn(), ed_angebot_nummer->currentText(), ed_periode_an->currentText());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    // What this build cannot output is said before anything is stored.
    if (aktion != TAngebotAktion::NurSpeichern &&
        (!HasAusgabe(TAusgabeRoutine::PrintAngebot) || (aktion == TAngebotAktion::Mail && !HasBelegMail())))
        return NichtVerfuegbar();
    if (aktion == TAngebotAktion::Drucken && !DruckerBereit(cb_drucker_an->currentText()))
        return;
    if ((aktion == TAngebotAktion::Drucken || aktion == TAngebotAktion::Mail) && !AbsenderBereit(false))
        return;

    TAngebotBeleg beleg;
    beleg.Modus = ModusAn();
    beleg.Periode = ed_periode_an->currentText().trimmed().toInt();
    beleg.Nummer = ed_angebot_nummer->currentText().trimmed().toInt();
    beleg.Angebotsdatum = ed_datum_an->date();
    beleg.Einmalkunde = sw_einmalkunde_an->isChecked();
    beleg.Kunde = (beleg.Einmalkunde ? ed_einmalkunde_an_nummer : ed_kunde_an)->text().trimmed().toInt();
    beleg.Rechnungsempfaenger = (beleg.Einmalkunde ? ed_einmalkunde_an_nummer : ed_rechnungsempfaenger_an)->text().trimmed().toInt();
    beleg.Name_EKU = ed_einmalkunde_an->text();
    beleg.Strasse_Hnr_EKU = ed_strasse_an->text();
    beleg.PLZ_EKU = ed_plz_an->text();
    beleg.Ort_EKU = ed_ort_an->text();
    beleg.Titel = ed_angebotstitel->text();
    beleg.Titel_EKU = ed_angebotstitel_eku->text();
    beleg.GueltigBis = ed_angebotgueltigbis->text();
    beleg.GueltigBis_EKU = ed_angebotgueltigbisEKU->text();
    beleg.Kopftext = re_kopftext_an->toPlainText();
    beleg.Fusstext = re_fusstext_an->toPlainText();
    beleg.Zeilen = LeseErfassungsZeilen();

    TAngebotAusgabe ausgabe;
    ausgabe.Sprache = Rahmen().GetBelegSprache();
    ausgabe.Drucker = cb_drucker_an->currentText();
    ausgabe.Papier = cb_papier_an->currentText();
    ausgabe.Zufuhr = cb_zufuhr_an->currentText();
    ausgabe.Kopien = ed_anzahl_an->value();
    ausgabe.OhneEndpreis = cb_ohneendpreis1->isChecked();
    Rahmen().GetMailSubject(baAngebot, ausgabe.Sprache, ausgabe.Betreff);
    Rahmen().GetMailBody(baAngebot, ausgabe.Sprache, ausgabe.Text);

    pb_an->setRange(0, static_cast<int>(beleg.Zeilen.size()));
    pb_an->setValue(0);
    pb_an->show();
    const TAngebotErgebnis ergebnis = SpeichereAngebot(
        beleg, aktion, ausgabe, [this](const QString& text) { SetStatus(1, text); }, [this](int zeile) { pb_an->setValue(zeile); });
    pb_an->hide();
    if (!ergebnis.Nummer)
        return;  // rolled back and reported: the page keeps every keyed row
    // The number the offer got, or the one the preview showed (checked again by the next save).
    ed_angebot_nummer->setEditText(QString::number(*ergebnis.Nummer));
    if (aktion == TAngebotAktion::Vorschau)
        return;
    // The stored rows leave the scratch table, so the next header does not ask about them.
    FehlerIgnorieren([t] { t->Leeren(); });
    NeuAbbruch();
    GespeichertMelden(QStringLiteral("Angebot"), *ergebnis.Nummer);
}

void TAngebotsSeite::cb_drucker_anChange() {
    const QString drucker = cb_drucker_an->currentText();
    cb_papier_an->clear();
    cb_papier_an->addItems(ReportPaperNames(drucker));
    cb_papier_an->setEditText(QStringLiteral("A4"));
    cb_zufuhr_an->clear();
    cb_zufuhr_an->addItems(ReportBinNames(drucker));
    cb_zufuhr_an->setCurrentIndex(0);
    ed_anzahl_an->setValue(1);
}

void TAngebotsSeite::fs_angeboteRestorePlacement() {
    if (cb_drucker_an->currentText().trimmed().isEmpty())
        cb_drucker_an->setEditText(QStringLiteral("Default"));
    if (cb_papier_an->currentText().trimmed().isEmpty())
        cb_papier_an->setEditText(QStringLiteral("A4"));
    if (cb_zufuhr_an->currentText().trimmed().isEmpty())
        cb_zufuhr_an->setEditText(QStringLiteral("Default"));
}

void TAngebotsSeite::btn_kopftextsetzen_anClick() { Rahmen().Textvorschlagdialog(QStringLiteral("an"), true); }
void TAngebotsSeite::btn_fusstextsetzen_anClick() { Rahmen().Textvorschlagdialog(QStringLiteral("an"), false); }
void TAngebotsSeite::btn_kopftext_anClick() { Rahmen().Kopftextdialog(re_kopftext_an, true); }
void TAngebotsSeite::btn_fusstext_anClick() { Rahmen().Kopftextdialog(re_fusstext_an, false); }
void TAngebotsSeite::btn_help_anClick() { OpenHelpFile(300); }
void TAngebotsSeite::SpeedButton10Click() { OpenHelpFile(320); }

void TAngebotsSeite::TextbausteineNeuLaden() {
    ds_textbausteine->SetDatabase(MainDb());
    ds_textbausteine->Close();
    ds_textbausteine->Open();
}
