#include "tills/retail/seite_artikeljournal.h"

#include "core/ui/controls.h"
#include "tills/retail/kassenfelder.h"

#include <QAbstractItemModel>
#include <QFormLayout>
#include <QHeaderView>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
constexpr int kGroessenspalte = 3;
}

TSeiteArtikeljournal::TSeiteArtikeljournal(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_journal"));
    Q_UNUSED(kasse);
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QWidget(this);
    auto* f = new QFormLayout(kopf);
    ed_vonzeit = Named<QTimeEdit>(kopf, "ed_vonzeit");
    ed_biszeit = Named<QTimeEdit>(kopf, "ed_biszeit");
    for (QTimeEdit* t : {ed_vonzeit, ed_biszeit})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    f->addRow(QStringLiteral("von Uhrzeit"), ed_vonzeit);
    f->addRow(QStringLiteral("bis Uhrzeit"), ed_biszeit);
    v->addWidget(kopf);
    rg_steuerpflichtige = new TRadioGroup(QStringLiteral("Artikel"),
                                          {QStringLiteral("Alle"), QStringLiteral("Steuerpflichtige"), QStringLiteral("Nicht Steuerpflichtige")}, this);
    rg_steuerpflichtige->setObjectName(QStringLiteral("rg_steuerpflichtige"));
    rg_steuerpflichtige->hide();
    v->addWidget(rg_steuerpflichtige);
    pnl_kundenfilter = Named<QWidget>(this, "pnl_kundenfilter");
    pnl_kundenfilter->hide();
    v->addWidget(pnl_kundenfilter);
    gr_journal = Named<QTableView>(this, "gr_journal");
    v->addWidget(gr_journal, 1);
    ed_gesamt_journal = new TBetragsFeld(this, "ed_gesamt_journal");
    v->addWidget(ed_gesamt_journal);
}

void TSeiteArtikeljournal::SetzeGroessenspalte(bool sichtbar) {
    m_groesse = sichtbar;
    GroessenspalteAnwenden();
    // The journal's rows arrive later; the column follows the setting then too.
    if (gr_journal->model() && !gr_journal->property("rv_groesse_verbunden").toBool()) {
        connect(gr_journal->model(), &QAbstractItemModel::modelReset, this, &TSeiteArtikeljournal::GroessenspalteAnwenden);
        gr_journal->setProperty("rv_groesse_verbunden", true);
    }
}

void TSeiteArtikeljournal::GroessenspalteAnwenden() {
    if (!gr_journal->model() || gr_journal->model()->columnCount() <= kGroessenspalte)
        return;
    gr_journal->setColumnHidden(kGroessenspalte, !m_groesse);
    gr_journal->setColumnWidth(kGroessenspalte, 60);
}
