#include "tills/retail/seite_topseller.h"

#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "tills/retail/artikeljournal.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kGeschlossen = QStringLiteral("1 = 2");

TFensterGrid* Liste(QWidget* seite, QHBoxLayout* listen, const char* name, const QString& titel, TSqlWindowModel* m) {
    auto* box = new QGroupBox(titel, seite);
    auto* g = Named<TFensterGrid>(box, name);
    (new QVBoxLayout(box))->addWidget(g);
    g->SetFenster(m);
    listen->addWidget(box, 1);
    return g;
}
} // namespace

TSeiteTopseller::TSeiteTopseller(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_topseller"));
    Q_UNUSED(kasse);
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    ed_vondatumts = Named<QDateEdit>(this, "ed_vondatumts");
    ed_bisdatumts = Named<QDateEdit>(this, "ed_bisdatumts");
    for (QDateEdit* d : {ed_vondatumts, ed_bisdatumts}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    btn_topselleranzeigen = MakeButton(this, "btn_topselleranzeigen", QStringLiteral("neu anzeigen"));
    kopf->addWidget(new QLabel(QStringLiteral("von Datum"), this));
    kopf->addWidget(ed_vondatumts);
    kopf->addWidget(new QLabel(QStringLiteral("bis Datum"), this));
    kopf->addWidget(ed_bisdatumts);
    kopf->addWidget(btn_topselleranzeigen);
    kopf->addStretch(1);
    v->addLayout(kopf);

    auto* listen = new QHBoxLayout;
    v->addLayout(listen, 1);
    const QDateTime nie(QDate(2000, 1, 1), QTime(0, 0));
    qry_topseller_menge = new TSqlWindowModel(MainDb(), this);
    qry_topseller_menge->setObjectName(QStringLiteral("qry_topseller_menge"));
    const TAbrechnungsListe menge = TopsellerMenge(0, nie, nie);
    qry_topseller_menge->SetTable(menge.Tabelle, {QStringLiteral("Artikel")});
    qry_topseller_menge->SetSpalten({{QStringLiteral("Artikelbezeichnung"), QStringLiteral("Artikel")}, {QStringLiteral("Gesamtmenge"), QStringLiteral("Menge")}});
    m_leerMenge = menge.Parameter;
    qry_topseller_umsatz = new TSqlWindowModel(MainDb(), this);
    qry_topseller_umsatz->setObjectName(QStringLiteral("qry_topseller_umsatz"));
    const TAbrechnungsListe umsatz = TopsellerUmsatz(0, nie, nie);
    qry_topseller_umsatz->SetTable(umsatz.Tabelle, {QStringLiteral("Artikel")});
    qry_topseller_umsatz->SetSpalten({{QStringLiteral("Artikelbezeichnung"), QStringLiteral("Artikel")}, {QStringLiteral("Gesamtbetrag"), QString()}});
    m_leerUmsatz = umsatz.Parameter;
    gr_topseller_menge = Liste(this, listen, "gr_topseller_menge", QStringLiteral("Top Seller nach Mengen"), qry_topseller_menge);
    gr_topseller_umsatz = Liste(this, listen, "gr_topseller_umsatz", QStringLiteral("Top Seller nach Umsatz"), qry_topseller_umsatz);
    Schliessen();
    connect(btn_topselleranzeigen, &QPushButton::clicked, this, &TSeiteTopseller::btn_topselleranzeigenClick);
}

void TSeiteTopseller::Aktivieren() {
    const QDate heute = Now().date();
    ed_vondatumts->setDate(heute.addDays(-365));
    ed_bisdatumts->setDate(heute);
    btn_topselleranzeigenClick();
}

void TSeiteTopseller::Schliessen() {
    qry_topseller_menge->SetFilter(kGeschlossen, m_leerMenge);
    qry_topseller_menge->Refresh();
    qry_topseller_umsatz->SetFilter(kGeschlossen, m_leerUmsatz);
    qry_topseller_umsatz->Refresh();
}

void TSeiteTopseller::btn_topselleranzeigenClick() {
    const QDateTime von(ed_vondatumts->date(), QTime(0, 0));
    const QDateTime bis(ed_bisdatumts->date().addDays(1), QTime(0, 0));
    qry_topseller_menge->SetFilter(QString(), TopsellerMenge(Session().CurrentFirma, von, bis).Parameter);
    qry_topseller_menge->SetSort(QStringLiteral("Gesamtmenge DESC"));
    gr_topseller_menge->Aktualisieren({}, 0);
    qry_topseller_umsatz->SetFilter(QString(), TopsellerUmsatz(Session().CurrentFirma, von, bis).Parameter);
    qry_topseller_umsatz->SetSort(QStringLiteral("Gesamtbetrag DESC"));
    gr_topseller_umsatz->Aktualisieren({}, 0);
}
