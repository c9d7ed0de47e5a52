#include "reports/seite_kundenartikel.h"

#include "core/errors.h"
#include "core/session.h"
#include "core/ui/controls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TSeiteKundenartikel::TSeiteKundenartikel(QWidget* parent) : TAuswertungsSeite("ts_kundenartikel", QStringLiteral("Kunde hat diese Artikel gekauft"), parent) {
    ed_kunde_ka = Named<QLineEdit>(this, "ed_kunde_ka");
    ed_kunde_ka->setText(QStringLiteral("0"));
    ed_kunde_ka_name = MakeLabel(this, "ed_kunde_ka_name", QStringLiteral("Einmalkunde"));
    m_felder->addWidget(new QLabel(QStringLiteral("Kunde"), this), m_zeile, 0);
    m_felder->addWidget(ed_kunde_ka, m_zeile, 1);
    m_felder->addWidget(ed_kunde_ka_name, m_zeile++, 2);
    Vondatum = ed_vondatum = Datum("ed_vondatum", QStringLiteral("von Datum"));
    Bisdatum = ed_bisdatum = Datum("ed_bisdatum", QStringLiteral("bis Datum"));
    cb_mengensummieren1 = MakeCheck(this, "cb_mengensummieren1", QStringLiteral("Mengen summieren"));
    m_felder->addWidget(cb_mengensummieren1, m_zeile++, 0, 1, 2);
    btn_artikelanzeigen = Knopf("btn_artikelanzeigen", QStringLiteral("Artikel die der Kunde gekauft hat anzeigen"));
    btn_artikelexportieren = Knopf("btn_artikelexportieren", QStringLiteral("Liste exportieren"));
    MitGrid("gr_kundenartikel");
    gr_kundenartikel = Grid;
    connect(btn_artikelanzeigen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_artikelanzeigenClick(); }); });
    connect(btn_artikelexportieren, &QPushButton::clicked, this, &TAuswertungsSeite::Exportieren);
}

void TSeiteKundenartikel::btn_artikelanzeigenClick() {
    Zeigen(KundenArtikel(Session().CurrentFirma, GanzzahlAus(ed_kunde_ka->text()), Tage(), cb_mengensummieren1->isChecked()));
}
