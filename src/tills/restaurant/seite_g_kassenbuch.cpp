#include "tills/restaurant/seite_g_kassenbuch.h"

#include "core/ui/controls.h"
#include "tills/restaurant/gastrokassenbuch.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TGastroSeiteKassenbuch::TGastroSeiteKassenbuch(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_kassenbuch_g"));
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    v->addLayout(kopf);
    ed_vondatum_k = Named<QDateEdit>(this, "ed_vondatum_k");
    ed_bisdatum_k = Named<QDateEdit>(this, "ed_bisdatum_k");
    for (QDateEdit* d : {ed_vondatum_k, ed_bisdatum_k}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    kopf->addWidget(new QLabel(QStringLiteral("von"), this));
    kopf->addWidget(ed_vondatum_k);
    kopf->addWidget(new QLabel(QStringLiteral("bis"), this));
    kopf->addWidget(ed_bisdatum_k);
    kopf->addStretch(1);

    auto* erfassung = new QFormLayout;
    v->addLayout(erfassung);
    ed_einlage = Named<QComboBox>(this, "ed_einlage");
    ed_entnahme = Named<QComboBox>(this, "ed_entnahme");
    for (QComboBox* c : {ed_einlage, ed_entnahme})
        c->setEditable(true);
    erfassung->addRow(QStringLiteral("Vorgang Einlage"), ed_einlage);
    erfassung->addRow(QStringLiteral("Vorgang Entnahme"), ed_entnahme);
    ed_mwstsatz = Named<QComboBox>(this, "ed_mwstsatz");
    erfassung->addRow(QStringLiteral("UST\\Vorsteuer"), ed_mwstsatz);

    pc_kassenbuch = Named<QTabWidget>(this, "pc_kassenbuch");
    v->addWidget(pc_kassenbuch, 1);
    ts_vortrag = Named<QWidget>(pc_kassenbuch, "ts_vortrag");
    pc_kassenbuch->addTab(ts_vortrag, QStringLiteral("Vortrag"));
    auto* vortrag = new QFormLayout(ts_vortrag);
    me_vorgangeinlagen = Named<QPlainTextEdit>(ts_vortrag, "me_vorgangeinlagen");
    me_vorgangentnahmen = Named<QPlainTextEdit>(ts_vortrag, "me_vorgangentnahmen");
    vortrag->addRow(QStringLiteral("Einlagen"), me_vorgangeinlagen);
    vortrag->addRow(QStringLiteral("Entnahmen"), me_vorgangentnahmen);
}

void TGastroSeiteKassenbuch::UebernimmListen(const TGastroKassenbuchListen& l) {
    ed_einlage->clear();
    ed_einlage->addItems(l.Einlagen);
    ed_entnahme->clear();
    ed_entnahme->addItems(l.Entnahmen);
    ed_mwstsatz->clear();
    for (int i = 0; i < l.Saetze.size() && i < l.SatzTexte.size(); ++i)
        ed_mwstsatz->addItem(l.SatzTexte.at(i), l.Saetze.at(i));
    ed_mwstsatz->setCurrentIndex(-1);
    ed_vondatum_k->setDate(l.Von);
    ed_bisdatum_k->setDate(l.Bis);
}
