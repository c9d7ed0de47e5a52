#include "tills/retail/seite_barverkauf.h"

#include "core/ui/controls.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSeiteBarverkauf::TSeiteBarverkauf(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_barverkauf"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);

    auto* kopf = new QHBoxLayout;
    lbl_kartenleseratrust = MakeLabel(this, "lbl_kartenleseratrust", QStringLiteral("auf Kartenleser warten"));
    lbl_kartenleseratrust->setProperty("Tag", 0);
    lbl_kartenleseratrust->hide();
    lbl_kartengueltigkeit = MakeLabel(this, "lbl_kartengueltigkeit", QString());
    lbl_kartengueltigkeit->setProperty("Tag", 0);
    lbl_kassenstatus = MakeLabel(this, "lbl_kassenstatus", QString());
    lbl_kassenstatus->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lbl_kassenstatus->hide();
    kopf->addWidget(lbl_kartenleseratrust);
    kopf->addWidget(lbl_kartengueltigkeit);
    kopf->addWidget(lbl_kassenstatus, 1);
    v->addLayout(kopf);

    auto* mitte = new QGridLayout;
    Knoepfe = new TKnopfPanel(kasse, this);
    Bon = new TBonPanel(kasse, this);
    Tastatur = new TTastaturPanel(kasse, this);
    Zahlung = new TZahlungPanel(kasse, this);
    mitte->addWidget(Knoepfe, 0, 0, 2, 1);
    mitte->addWidget(Bon, 0, 1, 2, 1);
    mitte->addWidget(Tastatur, 0, 2);
    mitte->addWidget(Zahlung, 1, 2);
    mitte->setColumnStretch(0, 3);
    mitte->setColumnStretch(1, 3);
    mitte->setColumnStretch(2, 2);
    mitte->setSpacing(4);
    v->addLayout(mitte, 1);

    cb_gesperrt = MakeCheck(this, "cb_gesperrt", QString());
    cb_gesperrt->hide();

    pnl_fuss = Named<QWidget>(this, "pnl_fuss");
    auto* fuss = new QHBoxLayout(pnl_fuss);
    fuss->setContentsMargins(0, 0, 0, 0);
    btn_schliessen = MakeButton(pnl_fuss, "btn_schliessen", QStringLiteral("Schliessen"));
    btn_shutdown = MakeButton(pnl_fuss, "btn_shutdown", QStringLiteral("Herunterfahren"));
    btn_anmelden = MakeButton(pnl_fuss, "btn_anmelden", QStringLiteral("Anmeld."));
    btn_hilfe = MakeButton(pnl_fuss, "btn_hilfe", QStringLiteral("Hilfe"));
    for (QPushButton* b : {btn_schliessen, btn_shutdown, btn_anmelden, btn_hilfe})
        fuss->addWidget(b);
    fuss->addStretch(1);
    v->addWidget(pnl_fuss);
    pnl_fuss2 = Named<QWidget>(this, "pnl_fuss2");
    auto* fuss2 = new QHBoxLayout(pnl_fuss2);
    fuss2->setContentsMargins(0, 0, 0, 0);
    pnl_angestellte = Named<QWidget>(pnl_fuss2, "pnl_angestellte");
    pnl_angestellte->hide();
    auto* angestellte = new QHBoxLayout(pnl_angestellte);
    angestellte->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 18; ++i) {
        const QByteArray name = "A" + QByteArray::number(i);
        QPushButton* b = MakeButton(pnl_angestellte, name.constData(), QString::fromLatin1(name));
        b->setCheckable(true);
        angestellte->addWidget(b);
        A << b;
        connect(b, &QPushButton::clicked, this, [this, b](bool gedrueckt) {
            if (gedrueckt)
                for (QPushButton* anderer : A)
                    if (anderer != b)
                        anderer->setChecked(false);
        });
    }
    fuss2->addWidget(pnl_angestellte);
    v->addWidget(pnl_fuss2);
}
