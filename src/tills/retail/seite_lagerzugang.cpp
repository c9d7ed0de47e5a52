#include "tills/retail/seite_lagerzugang.h"

#include "core/ui/controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

TSeiteLagerzugang::TSeiteLagerzugang(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_lagerzugang"));
    Q_UNUSED(kasse);
    auto* g = new QGridLayout(this);
    lbl_anmerkungsuchen = MakeLabel(this, "lbl_anmerkungsuchen", QStringLiteral("Anmerkung suchen"));
    ed_anmerkungsuchen = MakeEdit(this, "ed_anmerkungsuchen");
    lbl_finden = MakeLabel(this, "lbl_finden", QStringLiteral("finden"));
    ed_finden = MakeEdit(this, "ed_finden");
    gr_globalanmerkung = Named<QTableView>(this, "gr_globalanmerkung");
    g->addWidget(lbl_anmerkungsuchen, 0, 0);
    g->addWidget(ed_anmerkungsuchen, 0, 1);
    g->addWidget(lbl_finden, 0, 2);
    g->addWidget(ed_finden, 0, 3);
    g->addWidget(gr_globalanmerkung, 1, 0, 1, 4);
    g->setRowStretch(1, 1);
    ZeigeGlobaleSuche(false);
}

void TSeiteLagerzugang::ZeigeGlobaleSuche(bool sichtbar) {
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_anmerkungsuchen, ed_anmerkungsuchen, lbl_finden, ed_finden, gr_globalanmerkung})
        w->setVisible(sichtbar);
}
