/*
 * Shows the waiter in hand and offers twenty employee buttons. The text of the hidden number label
 * is the only store of the waiter's number: SetzeKellner writes it and KellnerNummer parses it
 * back. A tap only emits AngestelltenButton with the button's number; the receiver must find the
 * employee and call SetzeKellner. Druecke sets the buttons without emitting that signal.
 */
#include "tills/restaurant/panel_g_kellner.h"

#include "core/ui/controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TGastroKellnerPanel::TGastroKellnerPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_kellner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* kopf = new QHBoxLayout;
    lbl_angestelltenummer = MakeLabel(this, "lbl_angestelltenummer", QStringLiteral("-1"));
    lbl_angestelltenummer->hide();
    lbl_angestelltename = MakeLabel(this, "lbl_angestelltename", QStringLiteral("kein Bediensteter gewählt"));
    // names come from the employee master: shown as they are, never as markup
    lbl_angestelltename->setTextFormat(Qt::PlainText);
    ed_angestellter = MakeEdit(this, "ed_angestellter");
    ed_angestellter->setReadOnly(true);
    ed_angestellter->hide();
    kopf->addWidget(lbl_angestelltenummer);
    kopf->addWidget(lbl_angestelltename, 1);
    kopf->addWidget(ed_angestellter);
    layout->addLayout(kopf);
    pnl_toolbar = new QWidget(this);
    pnl_toolbar->setObjectName(QStringLiteral("pnl_toolbar"));
    pnl_toolbar2 = new QWidget(this);
    pnl_toolbar2->setObjectName(QStringLiteral("pnl_toolbar2"));
    auto* leiste = new QHBoxLayout(pnl_toolbar);
    auto* leiste2 = new QHBoxLayout(pnl_toolbar2);
    leiste->setContentsMargins(0, 0, 0, 0);
    for (QHBoxLayout* l : {leiste, leiste2}) {
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);  // ten keys in the order column of a 1024 pixel wide till
    }
    // Button n has the name and first caption "A" plus n and sits at index n - 1 of the list, so
    // A11 is A.at(10) and the first one on the second bar.
    for (int n = 1; n <= 20; ++n) {
        QWidget* bar = n <= 10 ? pnl_toolbar : pnl_toolbar2;
        const QByteArray name = "A" + QByteArray::number(n);
        auto* b = MakeButton(bar, name.constData(), QString::fromLatin1(name));
        b->setCheckable(true);
        b->setMinimumSize(36, 40);
        (n <= 10 ? leiste : leiste2)->addWidget(b);
        A << b;
        // Qt toggles the button before clicked arrives, so isChecked is already the new state.
        // With A5 down, a tap on A3 releases A5 and emits 3; a second tap on A3 leaves no button
        // down and emits 3 again, so the receiver has to look at the button to tell the two apart.
        connect(b, &QPushButton::clicked, this, [this, n] {
            // one group: at most one button down, and a pressed one may be released again
            if (A.at(n - 1)->isChecked())
                for (int i = 0; i < A.size(); ++i)
                    if (i != n - 1)
                        A.at(i)->setChecked(false);
            Q_EMIT AngestelltenButton(n);
        });
    }
    layout->addWidget(pnl_toolbar);
    layout->addWidget(pnl_toolbar2);
    pnl_toolbar2->hide();
}

// For -1 the name passed in is ignored and the standard text is shown.
void TGastroKellnerPanel::SetzeKellner(int id, const QString& name) {
    lbl_angestelltenummer->setText(QString::number(id));
    lbl_angestelltename->setText(id == -1 ? QStringLiteral("kein Bediensteter gewählt") : name);
}

// Text that is no whole number counts as no waiter, the same -1 the label starts with.
int TGastroKellnerPanel::KellnerNummer() const {
    bool ok = false;
    const int n = lbl_angestelltenummer->text().trimmed().toInt(&ok);
    return ok ? n : -1;
}

// setChecked does not raise clicked, so no AngestelltenButton follows. A number outside the list
// releases every button.
void TGastroKellnerPanel::Druecke(int n) {
    for (int i = 0; i < A.size(); ++i)
        A.at(i)->setChecked(i == n - 1);
}
