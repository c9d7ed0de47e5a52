#include "tills/retail/seite_kassenbuch.h"

#include "core/ui/controls.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TSeiteKassenbuch::TSeiteKassenbuch(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_kassenjournal"));
    Q_UNUSED(kasse);
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QWidget(this);
    auto* f = new QFormLayout(kopf);
    ed_vondatum_k = Named<QDateEdit>(kopf, "ed_vondatum_k");
    ed_bisdatum_k = Named<QDateEdit>(kopf, "ed_bisdatum_k");
    for (QDateEdit* d : {ed_vondatum_k, ed_bisdatum_k}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    ed_einlage = Named<QComboBox>(kopf, "ed_einlage");
    ed_entnahme = Named<QComboBox>(kopf, "ed_entnahme");
    ed_mwstsatz = Named<QComboBox>(kopf, "ed_mwstsatz");
    for (QComboBox* c : {ed_einlage, ed_entnahme})
        c->setEditable(true);
    f->addRow(QStringLiteral("von"), ed_vondatum_k);
    f->addRow(QStringLiteral("bis"), ed_bisdatum_k);
    f->addRow(QStringLiteral("Einlage"), ed_einlage);
    f->addRow(QStringLiteral("Entnahme"), ed_entnahme);
    f->addRow(QStringLiteral("MwSt-Satz"), ed_mwstsatz);
    v->addWidget(kopf);
    cb_barverkaeufe = MakeCheck(this, "cb_barverkaeufe", QStringLiteral("nur Barverkäufe anzeigen"));
    cb_barverkaeufe->hide();

    pc_kassenbuch = Named<QTabWidget>(this, "pc_kassenbuch");
    v->addWidget(pc_kassenbuch, 1);
    ts_aktivierung = Named<QWidget>(pc_kassenbuch, "ts_aktivierung");
    ts_vortrag = Named<QWidget>(pc_kassenbuch, "ts_vortrag");
    ts_funktionen = Named<QWidget>(pc_kassenbuch, "ts_funktionen");
    pc_kassenbuch->addTab(ts_aktivierung, QStringLiteral("Aktivierung"));
    pc_kassenbuch->addTab(ts_vortrag, QStringLiteral("Vortrag"));
    pc_kassenbuch->addTab(ts_funktionen, QStringLiteral("Funktionen"));
    TSeitenAufbau akt(ts_aktivierung);
    sw_kassenbuch = akt.Schalter("sw_kassenbuch", QStringLiteral("Kassenbuch"));
    me_vorgangeinlagen = akt.Memo("me_vorgangeinlagen", QStringLiteral("Vorgänge Einlagen"));
    me_vorgangentnahmen = akt.Memo("me_vorgangentnahmen", QStringLiteral("Vorgänge Entnahmen"));
    TSeitenAufbau fkt(ts_funktionen);
    cb_sollistabgleich = fkt.Check("cb_sollistabgleich", QStringLiteral("Soll/Ist Abgleich mit Zählhilfe"));
    cb_autoentnahme = fkt.Check("cb_autoentnahme", QStringLiteral("Kasse leeren nach Tagesabrechnung"));
}
