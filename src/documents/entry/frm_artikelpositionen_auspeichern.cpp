// The order page's footer: the save choice, the number proposal, the printer chooser, head and foot text
// and the save.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/rules/numbering.h"
#include "core/ui/controls.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/belegausgabe.h"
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

void Tfrm_artikelpositionen::rg_auswahl_auClick() {
    if (rg_auswahl_au->ItemIndex() == 1) {
        btn_auftragdrucken->setText(QStringLiteral("Speichern [F8]"));
        btn_auftragdrucken->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        btn_auftrag_mailen->setEnabled(false);
    } else {
        btn_auftragdrucken->setText(QStringLiteral("Drucken [F8]"));
        btn_auftragdrucken->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
        btn_auftrag_mailen->setEnabled(true);
    }
}

void Tfrm_artikelpositionen::ed_auftrag_nummerEnter() {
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

void Tfrm_artikelpositionen::cb_drucker_auChange() {
    const QString drucker = cb_drucker_au->currentText();
    cb_papier_au->clear();
    cb_papier_au->addItems(ReportPaperNames(drucker));
    cb_papier_au->setEditText(QStringLiteral("A4"));
    cb_zufuhr_au->clear();
    cb_zufuhr_au->addItems(ReportBinNames(drucker));
    cb_zufuhr_au->setCurrentIndex(0);
    ed_anzahl_au->setValue(1);
}

void Tfrm_artikelpositionen::fs_auftraegeRestorePlacement() {
    if (cb_drucker_au->currentText().trimmed().isEmpty())
        cb_drucker_au->setEditText(QStringLiteral("Default"));
    if (cb_papier_au->currentText().trimmed().isEmpty())
        cb_papier_au->setEditText(QStringLiteral("A4"));
    if (cb_zufuhr_au->currentText().trimmed().isEmpty())
        cb_zufuhr_au->setEditText(QStringLiteral("Default"));
}

void Tfrm_artikelpositionen::btn_kopftext_auClick() {
    Kopftextdialog(re_kopftext_au, QStringLiteral("Kopftext erstellen"), QStringLiteral("K O P F T E X T    Ü B E R G E B E N"));
}

void Tfrm_artikelpositionen::btn_fusstext_auClick() {
    Kopftextdialog(re_fusstext_au, QStringLiteral("Abschlusstext erstellen"), QStringLiteral("F U S S T E X T    Ü B E R G E B E N"));
}

void Tfrm_artikelpositionen::btn_auftragdruckenClick(QObject* sender) {
    const bool mail = sender == btn_auftrag_mailen;
    if (!Session().UserRights[brAU_Erfassung])
        return ShowMessage(kKeinRechtAuftrag);
    if (!PositionenSpeicherbereit(Seite(baAuftrag)))
        return;
    TErfassungsTabelle* t = Tabelle(baAuftrag);
    const QString fehler = PruefeAuftragKopf(ModusAu(), ed_auftrag_nummer->currentText(), ed_periode_au->currentText());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    const int auswahl = rg_auswahl_au->ItemIndex() == 1 ? 1 : 0;
    // What this build cannot output is said before anything is stored.
    if (auswahl == 0 && (!HasAusgabe(TAusgabeRoutine::PrintAuftrag) || (mail && !HasBelegMail())))
        return NichtVerfuegbar();

    TAuftragBeleg beleg;
    TAuftragAusgabe ausgabe;
    AuftragDerSeite(beleg, ausgabe);
    ausgabe.Mail = mail;

    pb_au->setRange(0, static_cast<int>(beleg.Zeilen.size()));
    pb_au->setValue(0);
    pb_au->show();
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
        GetMailSubject(baAuftrag, ausgabe.Sprache, betreff);
        GetMailBody(baAuftrag, ausgabe.Sprache, text);
        const QString mailFehler = SendeAuftragMail(beleg, betreff, text);
        if (!mailFehler.isEmpty()) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Auftrag Email: ") + mailFehler));
            ShowMessage(QStringLiteral("Der Auftrag Nr. %1 wurde gespeichert.\r\rDie E-Mail konnte nicht gesendet werden:\r").arg(*nummer) +
                        mailFehler);
        }
    }
    // The stored rows leave the scratch table, so the next header does not ask about them.
    FehlerIgnorieren([t] { t->Leeren(); });
    ResetPositionen(baAuftrag);
    ResetKopfdaten(baAuftrag);
    if (!pnl_einmalkunde_au->isHidden())
        ed_einmalkunde_au->setFocus();
    else
        ed_kunde_au->setFocus();
    SetStatus(1, QStringLiteral("Transaktion erfolgreich"));
}
