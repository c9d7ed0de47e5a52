#include "tills/retail/seite_tagesabrechnung.h"

#include "core/ui/controls.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TSeiteTagesabrechnung::TSeiteTagesabrechnung(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_tagesabrechnung"));
    auto* v = new QVBoxLayout(this);
    auto* zahlarten = Named<QGroupBox>(this, "gb_zahlarten", QStringLiteral("Zahlungsarten"));
    auto* h = new QHBoxLayout(zahlarten);
    cbs_bar = MakeCheck(zahlarten, "cbs_bar", QStringLiteral("Bar"));
    cbs_bankomat = MakeCheck(zahlarten, "cbs_bankomat", QStringLiteral("EC-CARD"));
    cbs_kreditkarte = MakeCheck(zahlarten, "cbs_kreditkarte", QStringLiteral("Kreditkarte"));
    cbs_scheck = MakeCheck(zahlarten, "cbs_scheck", QStringLiteral("Scheck"));
    cbs_rechnung = MakeCheck(zahlarten, "cbs_rechnung", QStringLiteral("Rechnung"));
    cbs_sonstiges = MakeCheck(zahlarten, "cbs_sonstiges", QStringLiteral("Gutschrift"));
    for (QCheckBox* c : {cbs_bar, cbs_bankomat, cbs_kreditkarte, cbs_scheck, cbs_rechnung, cbs_sonstiges})
        h->addWidget(c);
    v->addWidget(zahlarten);

    auto* summen = new QWidget(this);
    auto* f = new QFormLayout(summen);
    ed_gesamt_heute = new TBetragsFeld(summen, "ed_gesamt_heute");
    ed_gesamt_tagesabrechnungen = new TBetragsFeld(summen, "ed_gesamt_tagesabrechnungen");
    ed_gesamt_tagesabrechnung = new TBetragsFeld(summen, "ed_gesamt_tagesabrechnung");
    ed_mwsta_ue = new TBetragsFeld(summen, "ed_mwsta_ue");
    ed_mwstb_ue = new TBetragsFeld(summen, "ed_mwstb_ue");
    ed_mwstc_ue = new TBetragsFeld(summen, "ed_mwstc_ue");
    ed_mwstd_ue = new TBetragsFeld(summen, "ed_mwstd_ue");
    f->addRow(QStringLiteral("BON's heute"), ed_gesamt_heute);
    f->addRow(QStringLiteral("Gesamt Tagesabrechnungen"), ed_gesamt_tagesabrechnungen);
    f->addRow(QStringLiteral("Gesamt Tagesabrechnung"), ed_gesamt_tagesabrechnung);
    f->addRow(QStringLiteral("MwSt A"), ed_mwsta_ue);
    f->addRow(QStringLiteral("MwSt B"), ed_mwstb_ue);
    f->addRow(QStringLiteral("MwSt C"), ed_mwstc_ue);
    f->addRow(QStringLiteral("MwSt D"), ed_mwstd_ue);
    v->addWidget(summen);
    pnl_sollist = Named<QGroupBox>(this, "pnl_sollist", QStringLiteral("Soll/Ist Abgleich"));
    v->addWidget(pnl_sollist);
    btn_zaehlhilfe = MakeButton(pnl_sollist, "btn_zaehlhilfe", QStringLiteral("Zählhilfe"));
    (new QVBoxLayout(pnl_sollist))->addWidget(btn_zaehlhilfe);
    connect(btn_zaehlhilfe, &QPushButton::clicked, &kasse, &Tfrm_barverkauf::btn_zaehlhilfeClick);
    v->addStretch(1);
}
