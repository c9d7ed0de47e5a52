// The delivery-note page's footer: the output choice, head and foot text, service period and the save.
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

void Tfrm_artikelpositionen::rg_auswahl_lsClick() {
    const int auswahl = rg_auswahl_ls->ItemIndex();
    const bool rechnung = auswahl == 1 || auswahl == 3;
    ed_leistungszeitraum_ls->setVisible(rechnung);
    lbl_lzr_ls->setVisible(rechnung);
    const bool zahlschein = rechnung && cb_zahlschein_aktivieren->isChecked();
    lbl_zahlschein->setVisible(zahlschein);
    sw_zahlschein->setVisible(zahlschein);
    if (auswahl == 2) {
        btn_lieferscheindrucken->setText(QStringLiteral("Speichern [F8]"));
        btn_lieferscheindrucken->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        btn_lieferschein_mailen->setEnabled(false);
    } else {
        btn_lieferscheindrucken->setText(QStringLiteral("Drucken [F8]"));
        btn_lieferscheindrucken->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
        btn_lieferschein_mailen->setEnabled(true);
    }
}

void Tfrm_artikelpositionen::Kopftextdialog(QTextEdit* ziel, const QString& titel, const QString& knopf) {
    auto* dialog = new Tfrm_kopftext(this);
    dialog->setWindowTitle(titel);
    dialog->btn_uebergeben->setText(knopf);
    dialog->rt_text->setPlainText(ziel->toPlainText());
    Session().DialogTextLines.clear();
    Session().DialogCancelled = true;
    dialog->exec();
    if (!Session().DialogCancelled)
        ziel->setPlainText(Session().DialogTextLines.join(QLatin1Char('\n')));
}

void Tfrm_artikelpositionen::btn_kopftext_liClick() {
    Kopftextdialog(re_kopftext_li, QStringLiteral("Kopftext erstellen"), QStringLiteral("K O P F T E X T    Ü B E R G E B E N"));
}

void Tfrm_artikelpositionen::btn_fusstext_liClick() {
    Kopftextdialog(re_fusstext_li, QStringLiteral("Abschlusstext erstellen"), QStringLiteral("F U S S T E X T    Ü B E R G E B E N"));
}

void Tfrm_artikelpositionen::ed_leistungszeitraum_lsButtonClick() { ed_leistungszeitraum_ls->setText(FrageLeistungszeitraum()); }

bool Tfrm_artikelpositionen::PruefeAusgabeVerfuegbar(int auswahl, bool mail) {
    // What this build cannot output is said before anything is stored.
    const bool ok = (!AuswahlMitLieferschein(auswahl) || HasAusgabe(TAusgabeRoutine::PrintLieferschein)) &&
                    (!AuswahlMitRechnung(auswahl) || HasLieferscheinFaktura()) &&
                    (!mail || !(AuswahlMitLieferschein(auswahl) || AuswahlMitRechnung(auswahl)) || HasBelegMail());
    if (!ok)
        NichtVerfuegbar();
    return ok;
}

void Tfrm_artikelpositionen::btn_lieferscheindruckenClick(QObject* sender) {
    const bool mail = sender == btn_lieferschein_mailen;
    AbschliessenAktuellePosition();
    if (!ErfassungBereit(baLieferschein))
        return;
    TErfassungsTabelle* t = TabelleLs();
    const QString fehler = PruefeLieferscheinKopf(ModusLs(), ed_lieferschein_nummer->currentText(), ed_periode_ls->currentText());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    const int auswahl = rg_auswahl_ls->ItemIndex();
    if (!PruefeAusgabeVerfuegbar(auswahl, mail))
        return;

    TLieferscheinBeleg beleg;
    TLieferscheinAusgabe ausgabe;
    LieferscheinDerSeite(beleg, ausgabe, mail);

    pb_ls->setRange(0, static_cast<int>(beleg.Zeilen.size()));
    pb_ls->setValue(0);
    pb_ls->show();
    const std::optional<int> nummer = SpeichereLieferschein(
        beleg, ausgabe, [this](const QString& text) { SetStatus(1, text); }, [this](int zeile) { pb_ls->setValue(zeile); });
    if (!nummer) {
        // Rolled back and reported: the page keeps every keyed row, the user corrects and saves again.
        pb_ls->hide();
        return;
    }

    if (mail) {
        QString betreffLs, textLs, betreffRe, textRe;
        GetMailSubject(baLieferschein, ausgabe.Sprache, betreffLs);
        GetMailBody(baLieferschein, ausgabe.Sprache, textLs);
        GetMailSubject(baRechnung, ausgabe.Sprache, betreffRe);
        GetMailBody(baRechnung, ausgabe.Sprache, textRe);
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
    ResetPositionen(baLieferschein);
    ResetKopfdaten(baLieferschein);
    if (!pnl_einmalkunde_ls->isHidden())
        ed_einmalkunde_ls->setFocus();
    else
        ed_kunde_ls->setFocus();
    SetStatus(1, QStringLiteral("Transaktion erfolgreich"));
}
