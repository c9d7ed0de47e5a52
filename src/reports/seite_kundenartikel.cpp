/*
 * Shows which articles a customer bought in a period. The customer is typed as a number or picked:
 * the field's button opens the customer master, and the choice comes back through UebernimmKunde.
 * The query reads the fields at the moment of the click, so a new choice takes effect only with
 * the next one.
 */
#include "reports/seite_kundenartikel.h"

#include "core/errors.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/uebergabe.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TSeiteKundenartikel::TSeiteKundenartikel(QWidget* parent) : TAuswertungsSeite("ts_kundenartikel", QStringLiteral("Kunde hat diese Artikel gekauft"), parent) {
    // Created before the input field, because Auswahlfeld is given this label.
    ed_kunde_ka_name = MakeLabel(this, "ed_kunde_ka_name", QStringLiteral("Einmalkunde"));
    ed_kunde_ka = Auswahlfeld("ed_kunde_ka", QStringLiteral("Kunde"), ed_kunde_ka_name, [this] { ed_kunde_kaButtonClick(); });
    // Matches the label's initial text and gives the query a number before a customer is chosen.
    ed_kunde_ka->setText(QStringLiteral("0"));
    Vondatum = ed_vondatum = Datum("ed_vondatum", QStringLiteral("von Datum"));
    Bisdatum = ed_bisdatum = Datum("ed_bisdatum", QStringLiteral("bis Datum"));
    cb_mengensummieren1 = MakeCheck(this, "cb_mengensummieren1", QStringLiteral("Mengen summieren"));
    // Spans both columns and moves m_zeile on, so that the row is not used twice.
    m_felder->addWidget(cb_mengensummieren1, m_zeile++, 0, 1, 2);
    btn_artikelanzeigen = Knopf("btn_artikelanzeigen", QStringLiteral("Artikel die der Kunde gekauft hat anzeigen"));
    btn_artikelexportieren = Knopf("btn_artikelexportieren", QStringLiteral("Liste exportieren"));
    MitGrid("gr_kundenartikel");
    gr_kundenartikel = Grid;
    MitTitelSortierung();
    connect(btn_artikelanzeigen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_artikelanzeigenClick(); }); });
    connect(btn_artikelexportieren, &QPushButton::clicked, this, &TAuswertungsSeite::Exportieren);
}

void TSeiteKundenartikel::btn_artikelanzeigenClick() {
    Zeigen(KundenArtikel(Session().CurrentFirma, GanzzahlAus(ed_kunde_ka->text()), Tage(), cb_mengensummieren1->isChecked()));
}

void TSeiteKundenartikel::ed_kunde_kaButtonClick() {
    OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAuswertungKunde, ed_kunde_ka->text().trimmed());
}

// Fills number and name together so that they belong to the same customer. It starts no query; the
// focus returns to the number field.
bool TSeiteKundenartikel::UebernimmKunde(const TKundeUebergabe& kunde) {
    ed_kunde_ka->setText(QString::number(kunde.Kunde));
    ed_kunde_ka_name->setText(kunde.Name);
    ed_kunde_ka->setFocus();
    return true;
}
