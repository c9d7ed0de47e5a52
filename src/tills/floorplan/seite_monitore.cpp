#include "tills/floorplan/seite_monitore.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

TMonitorEinstellungenSeite::TMonitorEinstellungenSeite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_sonstiges_2"));
    auto* g = new QGridLayout(this);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Küchen-,Schankmonitor")), 0, 0, 1, 3);
    sw_kuechmonitor = MakeCheck(this, "sw_kuechmonitor", QStringLiteral("Küchenmonitor verwenden"));
    sw_schankmonitor = MakeCheck(this, "sw_schankmonitor", QStringLiteral("Schankmonitor verwenden"));
    g->addWidget(sw_kuechmonitor, 1, 0, 1, 3);
    g->addWidget(sw_schankmonitor, 2, 0, 1, 3);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Anzeigeaktualisierung an den Monitoren alle ")), 3, 0);
    se_monitore = Named<QSpinBox>(this, "se_monitore");
    se_monitore->setRange(2, 120);
    se_monitore->setValue(5);
    g->addWidget(se_monitore, 3, 1);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Sekunden")), 3, 2);
    cb_bonsdrotzdemdrucken =
        MakeCheck(this, "cb_bonsdrotzdemdrucken", QStringLiteral("zusätzlich zu Monitor auch Schank- und Küchenbons drucken."));
    g->addWidget(cb_bonsdrotzdemdrucken, 4, 0, 1, 3);
    // the switch reads "nicht verwenden" while off
    for (QCheckBox* sw : {sw_kuechmonitor, sw_schankmonitor}) {
        const QString an = sw->text();
        const QString aus = an.left(an.indexOf(QLatin1Char(' '))) + QStringLiteral(" nicht verwenden");
        auto beschriften = [sw, an, aus](bool ein) { sw->setText(ein ? an : aus); };
        connect(sw, &QCheckBox::toggled, sw, beschriften);
        beschriften(false);
    }
}

QStringList TMonitorEinstellungenSeite::GespeicherteWerte() {
    return {QStringLiteral("sw_kuechmonitor.checked"), QStringLiteral("sw_schankmonitor.checked"), QStringLiteral("se_monitore.value"),
            QStringLiteral("cb_bonsdrotzdemdrucken.checked")};
}
