#include "tills/retail/panel_tastatur.h"

#include "core/ui/controls.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TTastaturPanel::TTastaturPanel(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(kasse);
    setObjectName(QStringLiteral("pnl_tastatur"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    pnl_zahlen = Named<QWidget>(this, "pnl_zahlen");
    auto* z = new QGridLayout(pnl_zahlen);
    z->setContentsMargins(0, 0, 0, 0);
    ed_bar = new TBetragsFeld(pnl_zahlen, "ed_bar");
    z->addWidget(ed_bar, 0, 0, 1, 3);
    P1 = MakeButton(pnl_zahlen, "P1", QStringLiteral("P1"));
    P2 = MakeButton(pnl_zahlen, "P2", QStringLiteral("P2"));
    P3 = MakeButton(pnl_zahlen, "P3", QStringLiteral("P3"));
    auto* stufen = new QButtonGroup(pnl_zahlen);
    int spalte = 0;
    for (QPushButton* p : {P1, P2, P3}) {
        p->setCheckable(true);
        stufen->addButton(p);
        z->addWidget(p, 1, spalte++);
    }
    v->addWidget(pnl_zahlen);

    pnl_geld = Named<QWidget>(this, "pnl_geld");
    auto* geld = new QVBoxLayout(pnl_geld);
    geld->setContentsMargins(0, 0, 0, 0);
    pnl_euro = Named<QWidget>(pnl_geld, "pnl_euro");
    auto* euro = new QGridLayout(pnl_euro);
    euro->setContentsMargins(0, 0, 0, 0);
    const char* const werte[] = {"500", "200", "100", "50", "20", "10", "5", "2", "1"};
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "b" + QByteArray::number(i);
        QPushButton* b = MakeButton(pnl_euro, name.constData(), QString::fromLatin1(werte[i]));
        euro->addWidget(b, i / 3, i % 3);
        Banknoten << b;
    }
    pnl_franken = Named<QWidget>(pnl_geld, "pnl_franken");
    pnl_franken->hide();
    geld->addWidget(pnl_euro);
    geld->addWidget(pnl_franken);
    v->addWidget(pnl_geld);
}

void TTastaturPanel::ZeigeBanknoten(int satz) {
    pnl_euro->setVisible(satz != 1);
    pnl_franken->setVisible(satz == 1);
}

void TTastaturPanel::PreisstufeEins() { P1->setChecked(true); }
