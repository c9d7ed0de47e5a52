#include "tills/retail/zvtprogramm.h"

#include "core/prompts.h"
#include "core/ui/controls.h"
#include "tills/rules/zvtbruecke.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

TZvtProgrammTeil::TZvtProgrammTeil(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_zvtprogramm"));
    auto* f = new QFormLayout(this);
    f->setContentsMargins(0, 0, 0, 0);
    ed_zvtprogramm = MakeEdit(this, "ed_zvtprogramm");
    ed_zvtprogramm->setText(ReadZvtStartProgram());
    f->addRow(QStringLiteral("Programm des Zahlungsterminals"), ed_zvtprogramm);
    connect(ed_zvtprogramm, &QLineEdit::editingFinished, this, &TZvtProgrammTeil::ed_zvtprogrammExit);
    auto* text = MakeLabel(this, nullptr,
                           QStringLiteral("Die Kasse übergibt den Betrag an das Terminal, das Terminal meldet, ob die Abbuchung gelungen ist, "
                                          "und erst dann speichert die Kasse den Beleg. Das Programm für das Zahlungsterminal ist eine "
                                          "Software unseres Partners und wird gesondert erworben. Stornierungen einer Kartenbuchung "
                                          "werden direkt am Terminal durchgeführt."));
    text->setWordWrap(true);
    f->addRow(text);
    lbl_zvthomepage = MakeLabel(this, "lbl_zvthomepage", QStringLiteral("https://www.velmar.at/zvt"));
    lbl_zvtemail = MakeLabel(this, "lbl_zvtemail", QStringLiteral("zvt@velmar.at"));
    f->addRow(QStringLiteral("Internet"), lbl_zvthomepage);
    f->addRow(QStringLiteral("E-Mail"), lbl_zvtemail);
    for (QLabel* l : {lbl_zvthomepage, lbl_zvtemail}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

bool TZvtProgrammTeil::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() == QEvent::MouseButtonRelease) {
        if (objekt == lbl_zvthomepage)
            lbl_zvthomepageClick();
        else if (objekt == lbl_zvtemail)
            lbl_zvtemailClick();
    }
    return QWidget::eventFilter(objekt, ereignis);
}

void TZvtProgrammTeil::showEvent(QShowEvent* ereignis) {
    ed_zvtprogramm->setText(ReadZvtStartProgram());
    QWidget::showEvent(ereignis);
}

void TZvtProgrammTeil::ed_zvtprogrammExit() {
    if (const QString meldung = AendereZvtStartProgramm(ed_zvtprogramm->text()); !meldung.isEmpty()) {
        ShowMessage(meldung);
        ed_zvtprogramm->setText(ReadZvtStartProgram());
    }
}

void TZvtProgrammTeil::lbl_zvthomepageClick() { QDesktopServices::openUrl(QUrl(lbl_zvthomepage->text().trimmed())); }

void TZvtProgrammTeil::lbl_zvtemailClick() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + lbl_zvtemail->text().trimmed()));
}
