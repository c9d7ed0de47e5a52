// The floor plan's part of the kitchen and bar monitors: the two opening buttons on the right bar, the
// monitor settings and their hand-over to the till's ticket printing.

#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/floorplan/frm_monitorliste.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_monitore.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

void Tfrm_tischeverwaltung::BaueMonitore() {
    // the right bar beside the rooms
    pnl_rechts0 = findChild<QFrame*>(QStringLiteral("pnl_rechts0"));
    if (!pnl_rechts0) {
        pnl_rechts0 = Named<QFrame>(this, "pnl_rechts0");
        new QVBoxLayout(pnl_rechts0);
        auto* spalte = qobject_cast<QBoxLayout*>(layout());
        const int stelle = spalte->indexOf(pc_orte);
        spalte->removeWidget(pc_orte);
        auto* zeile = new QHBoxLayout;
        zeile->setSpacing(0);
        zeile->addWidget(pc_orte, 1);
        zeile->addWidget(pnl_rechts0);
        spalte->insertLayout(stelle, zeile, 1);
    }
    btn_speisen = MakeButton(pnl_rechts0, "btn_speisen", QStringLiteral("Speisen"));
    btn_getraenke = MakeButton(pnl_rechts0, "btn_getraenke", QStringLiteral("Getränke"));
    for (QPushButton* b : {btn_speisen, btn_getraenke}) {
        b->setMinimumSize(80, 60);
        b->hide();
        pnl_rechts0->layout()->addWidget(b);
    }
    qobject_cast<QBoxLayout*>(pnl_rechts0->layout())->addStretch(1);

    ts_sonstiges_2 = new TMonitorEinstellungenSeite;
    ts_einstellungen->SetzeSeite(ts_sonstiges_2);
    m_ablage->StoredProps << TMonitorEinstellungenSeite::GespeicherteWerte();

    connect(btn_speisen, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_speisenClick);
    connect(btn_getraenke, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_getraenkeClick);
    connect(ts_sonstiges_2->sw_kuechmonitor, &QCheckBox::toggled, this, [this](bool an) { an ? sw_kuechmonitorOn() : sw_kuechmonitorOff(); });
    connect(ts_sonstiges_2->sw_schankmonitor, &QCheckBox::toggled, this, [this](bool an) { an ? sw_schankmonitorOn() : sw_schankmonitorOff(); });
    connect(ts_sonstiges_2->se_monitore, &QSpinBox::valueChanged, this, [](int s) { SetMonitorIntervall(s); });
    connect(ts_sonstiges_2->cb_bonsdrotzdemdrucken, &QCheckBox::toggled, this, [this] { MonitorEinstellungenAnwenden(); });
}

void Tfrm_tischeverwaltung::MonitorEinstellungenAnwenden() {
    btn_speisen->setVisible(ts_sonstiges_2->sw_kuechmonitor->isChecked());
    btn_getraenke->setVisible(ts_sonstiges_2->sw_schankmonitor->isChecked());
    SetMonitorIntervall(ts_sonstiges_2->se_monitore->value());
    // the till prints no ticket of a kind whose monitor shows it, unless both are wanted
    if (frm_barverkauf_g) {
        TRundenEinstellungen& e = frm_barverkauf_g->RundenOptionen;
        e.Kuechenmonitor = ts_sonstiges_2->sw_kuechmonitor->isChecked();
        e.Schankmonitor = ts_sonstiges_2->sw_schankmonitor->isChecked();
        e.BonsTrotzdemDrucken = ts_sonstiges_2->cb_bonsdrotzdemdrucken->isChecked();
    }
}

void Tfrm_tischeverwaltung::sw_kuechmonitorOn() { MonitorEinstellungenAnwenden(); }
void Tfrm_tischeverwaltung::sw_kuechmonitorOff() { MonitorEinstellungenAnwenden(); }
void Tfrm_tischeverwaltung::sw_schankmonitorOn() { MonitorEinstellungenAnwenden(); }
void Tfrm_tischeverwaltung::sw_schankmonitorOff() { MonitorEinstellungenAnwenden(); }

void Tfrm_tischeverwaltung::btn_speisenClick() { ZeigeMonitor(TMonitorArt::Kueche, ts_sonstiges_2->se_monitore->value()); }

void Tfrm_tischeverwaltung::btn_getraenkeClick() { ZeigeMonitor(TMonitorArt::Schank, ts_sonstiges_2->se_monitore->value()); }
