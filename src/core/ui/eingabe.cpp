/*
 * Checks typed firm, customer and supplier numbers and tells the user about a failure as the mode
 * asks. The rule functions return a result with two message lines; Report turns it into the retry
 * dialog, a message box or silence, and moves the focus. The customer and supplier checks run the
 * firm check first and stop if it fails, so a call reports at most one error. The match-code pick
 * lists are registered here too.
 */
#include "core/ui/eingabe.h"

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/session.h"
#include "core/ui/frm_artikelmatchcodeliste.h"
#include "core/ui/frm_auswahlfenster.h"
#include "core/ui/frm_kundematchcodeliste.h"
#include "core/ui/frm_lieferantmatchcodeliste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kHead = QStringLiteral("Fehleingabe !");
const QString kRetry = QStringLiteral("Wiederholen");

// Reports one failed check in the given mode and moves the focus as the mode says.
bool Report(quint8 mode, const TEingabePruefung& p, QLineEdit* feld, QWidget* focusControl) {
    if (p.Ok)
        return true;
    if (mode == 0) {
        if (ShowAuswahlfenster(kHead, p.Zeile1 + QLatin1Char('\r') + p.Zeile2, kRetry) == 1) {
            if (feld)
                feld->setFocus();
        } else if (focusControl) {
            focusControl->setFocus();
        }
    } else if (mode == 1) {
        ShowMessage(p.Zeile1 + QLatin1Char('\r') + p.Zeile2);
        if (feld)
            feld->setFocus();
    }
    return false;
}
} // namespace

quint8 ShowAuswahlfenster(const QString& head, const QString& info, const QString& retryCaption) {
    // Cleared before the dialog runs, so that an earlier "Wiederholen" cannot be read as the
    // answer to this one.
    Session().AuswahlWiederholen = false;
    // The result of new is not kept: the lines below rely on the constructor to set the global
    // pointer.
    if (!frm_auswahlfenster)
        new Tfrm_auswahlfenster();
    frm_auswahlfenster->lbl_head->setText(head);
    frm_auswahlfenster->lbl_info->setText(DisplayText(info));
    frm_auswahlfenster->btn_wiederholen->setText(retryCaption);
    frm_auswahlfenster->exec();
    return Session().AuswahlWiederholen ? 1 : 0;
}

bool CheckFirmaEingabe(QLineEdit* firma, quint8 mode, QWidget* focusControl) {
    // A missing control counts as passed, which lets the customer and supplier checks run without
    // a firm field.
    if (!firma)
        return true;
    const TEingabePruefung p = PruefeFirmaEingabe(firma->text());
    // Modes 0 and 1 show the error through Report, so only a silent caller gets the exception. A
    // firm that fails for another reason returns false in silent mode.
    if (p.KeineZahl && mode != 0 && mode != 1)
        throw ETestException(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(firma->text()));
    return Report(mode, p, firma, focusControl);
}

bool CheckKundeEingabe(QLineEdit* firma, QLineEdit* kunde, quint8 mode, QWidget* focusControl) {
    if (!CheckFirmaEingabe(firma, mode, focusControl))
        return false;
    if (!kunde)
        return true;
    // Without a firm field the customer is looked for in the session's current firm.
    const QString f = firma ? firma->text() : QString::number(Session().CurrentFirma);
    return Report(mode, PruefeKundeEingabe(f, kunde->text()), kunde, focusControl);
}

bool CheckLieferantEingabe(QLineEdit* firma, QLineEdit* lieferant, quint8 mode, QWidget* focusControl) {
    if (!CheckFirmaEingabe(firma, mode, focusControl))
        return false;
    if (!lieferant)
        return true;
    return Report(mode, PruefeLieferantEingabe(lieferant->text(), mode), lieferant, focusControl);
}

void InstallMatchcodeListen() {
    SetMatchcodeAuswahl([](TMatchcodeArt kind, const QString& sql, const QVariantMap& params, const QString& order) {
        TMatchcodeListe* liste = nullptr;
        switch (kind) {
        case mcKunde: liste = new Tfrm_kundematchcodeliste(); break;
        case mcArtikel: liste = new Tfrm_artikelmatchcodeliste(); break;
        case mcLieferant: liste = new Tfrm_lieferantmatchcodeliste(); break;
        }
        // The list must be loaded before exec, which returns only once the window is closed; after
        // that the pointer must not be used.
        liste->Load(sql, params, order);
        liste->exec();  // frees itself
    });
}
