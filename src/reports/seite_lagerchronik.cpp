#include "reports/seite_lagerchronik.h"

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

TSeiteLagerchronik::TSeiteLagerchronik(QWidget* parent) : TAuswertungsSeite("ts_lagerchronik", QStringLiteral("Lagerchronik"), parent) {
    rg_lagerchronologie = Named<TRadioGroup>(this, "rg_lagerchronologie", QStringLiteral("Auswahl"),
                                             QStringList{QStringLiteral("Chronologie für alle Artikel"), QStringLiteral("Chronologie für speziellen Artikel")});
    rg_lagerchronologie->SetItemIndex(0);
    m_felder->addWidget(rg_lagerchronologie, m_zeile++, 0, 1, 2);
    ed_artikel2 = Auswahlfeld("ed_artikel2", QStringLiteral("Artikel"), nullptr, [this] { ed_artikel2ButtonClick(); });
    Vondatum = ed_vondatum3 = Datum("ed_vondatum3", QStringLiteral("von Datum"));
    Bisdatum = ed_bisdatum3 = Datum("ed_bisdatum3", QStringLiteral("bis Datum"));
    m_felder->addWidget(new QLabel(QStringLiteral("Die Lagerchronologie steht nur zur Verfügung wenn\n"
                                                  "im Artikelstamm in der Lasche Lagerchronologie (ganz rechts) \n"
                                                  "das entsprechende Hakerl gesetzt wurde!"), this), m_zeile++, 0, 1, 3);
    btn_lagerchronologie = Knopf("btn_lagerchronologie", QStringLiteral("Lagerchronologie anzeigen"));
    btn_export_lagerchronologie = Knopf("btn_export_lagerchronologie", QStringLiteral("Liste exportieren"));
    MitGrid("gr_lagerchronologie");
    gr_lagerchronologie = Grid;
    MitTitelSortierung();
    connect(btn_lagerchronologie, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_lagerchronologieClick(); }); });
    connect(btn_export_lagerchronologie, &QPushButton::clicked, this, &TAuswertungsSeite::Exportieren);
}

void TSeiteLagerchronik::btn_lagerchronologieClick() {
    const QString artikel = rg_lagerchronologie->ItemIndex() == 1 ? ed_artikel2->text() : QString();
    Zeigen(Lagerchronologie(artikel, Tage()),
           {QStringLiteral("Artikel"), QStringLiteral("ZeitStempel"), QStringLiteral("Menge"), QStringLiteral("AlterBestand"),
            QStringLiteral("NeuerBestand"), QStringLiteral("Angestellter"), QStringLiteral("Lieferschein_nr"), QStringLiteral("Rechnung_nr"),
            QStringLiteral("Barverkauf_nr"), QStringLiteral("Anmerkung")},
           {QStringLiteral("Artikel"), QStringLiteral("Zeit"), QStringLiteral("Menge +"), QStringLiteral("Alter Bestand"),
            QStringLiteral("Neuer Bestand"), QStringLiteral("Angestellter"), QStringLiteral("Lieferschein_nr"), QStringLiteral("Rechnung_nr"),
            QStringLiteral("Barverkauf_nr"), QStringLiteral("Anmerkung")});
}

void TSeiteLagerchronik::ed_artikel2ButtonClick() {
    OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akAuswertungArtikel2, ed_artikel2->text().trimmed());
}

bool TSeiteLagerchronik::UebernimmArtikel(const TArtikelUebergabe& artikel) {
    ed_artikel2->setText(artikel.Artikel);
    ed_artikel2->setFocus();
    return true;
}
