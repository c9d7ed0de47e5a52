// What every part of the document editor shares: its way to the frame, the guarded handlers and the key
// filter of single fields.
#include "documents/entry/frm_artikelpositionen_seite.h"

#include "core/errors.h"
#include "core/prompts.h"
#include "core/report/druckerwahl.h"
#include "core/report/report.h"
#include "core/startup.h"
#include "documents/rules/absender.h"
#include "documents/entry/frm_artikelpositionen.h"

#include <QKeyEvent>

bool FehlerIgnorieren(const std::function<void()>& arbeit) {
    try {
        arbeit();
        return true;
    } catch (...) {
        return false;
    }
}

TEditorSeite::TEditorSeite(Tfrm_artikelpositionen& rahmen) : QObject(&rahmen), m_rahmen(rahmen) { rahmen.Anmelden(this); }

void TEditorSeite::SetStatus(int panel, const QString& text) const { m_rahmen.SetStatus(panel, text); }

void TEditorSeite::GespeichertMelden(const QString& beleg, int nummer, const QString& anfang) const {
    QString text = QStringLiteral("%1 %2 Nr. %3 gespeichert").arg(anfang, beleg).arg(nummer);
    // What the "PDF-Datei" printer wrote is named here, without a window to confirm.
    const QStringList pdfs = TakeReportPdfDrucke();
    if (!pdfs.isEmpty())
        text += QStringLiteral(", PDF: ") + pdfs.join(QStringLiteral(", "));
    SetStatus(1, text);
}

bool TEditorSeite::DruckerBereit(const QString& drucker) const {
    TakeReportPdfDrucke();  // files of an earlier save that was rolled back are not this save's
    const QString fehler = DruckerFehltText(drucker);
    if (fehler.isEmpty())
        return true;
    ShowMessage(fehler);
    return false;
}

bool TEditorSeite::AbsenderBereit(bool rechnung) const {
    for (QStringList fehlt = FehlendeFirmendaten(rechnung); !fehlt.isEmpty(); fehlt = FehlendeFirmendaten(rechnung)) {
        switch (MessageDlg(FirmendatenFehlenFrage(fehlt), mtConfirmation, mbYesNoCancel)) {
        case mrYes:
            if (!OpenRegisteredForm(QStringLiteral("Tfrm_firmendaten"))) {
                NichtVerfuegbar();
                return false;
            }
            // the mail sheets name the firm as it is called now
            m_rahmen.FirmenTexteAuffrischen();
            break;
        case mrNo:
            return true;
        default:
            return false;
        }
    }
    return true;
}

void TEditorSeite::NichtVerfuegbar() const { m_rahmen.NichtVerfuegbar(); }

void TEditorSeite::RunGeschuetzt(const std::function<void()>& arbeit) { RunGuarded(arbeit); }

bool TTastenFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    bool erledigt = false;
    RunGuarded([&] { erledigt = m_taste(static_cast<QKeyEvent*>(event)->key()); });
    return erledigt;
}
