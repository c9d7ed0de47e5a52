/*
 * Lets the user edit plain text and returns it through the session, as the dialog object is gone
 * once exec() returns. Showing it marks the session as cancelled; the hand-over button alone
 * withdraws that mark and stores the lines, so closing by any other way counts as cancel.
 */
#include "documents/entry/frm_kopftext.h"

#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_kopftext, frm_kopftext);

Tfrm_kopftext::Tfrm_kopftext(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_kopftext"));
    setWindowTitle(QStringLiteral("Kopftext erfassen"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 360);
    auto* layout = new QVBoxLayout(this);
    rt_text = new QTextEdit(this);
    rt_text->setObjectName(QStringLiteral("rt_text"));
    // Pasted formatting is dropped at once, since the hand-over takes plain text.
    rt_text->setAcceptRichText(false);
    layout->addWidget(rt_text, 1);
    auto* knoepfe = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("K O P F T E X T    Ü B E R G E B E N"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    knoepfe->addWidget(btn_uebergeben, 1);
    knoepfe->addWidget(btn_close);
    layout->addLayout(knoepfe);
    FormPlacement1 = new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_kopftext::btn_uebergebenClick);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_kopftext::btn_closeClick);
    // Enter makes new lines in the memo; elsewhere it moves on.
    EnterWechseltFeld(this);
    frm_kopftext = this;
}

void Tfrm_kopftext::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as after minimising; they must not
    // start the dialog anew.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_kopftext::FormShow() {
    Session().DialogCancelled = true;
    rt_text->setFocus();
}

void Tfrm_kopftext::btn_uebergebenClick() {
    Session().DialogCancelled = false;
    const QString text = rt_text->toPlainText();
    // Splitting an empty text would give a list with one empty line, so it becomes an empty list
    // instead. Blank lines inside are kept: "a", blank, "b" gives three entries.
    Session().DialogTextLines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    accept();
}

void Tfrm_kopftext::btn_closeClick() { reject(); }
