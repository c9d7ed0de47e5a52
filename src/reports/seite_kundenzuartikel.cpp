#include "reports/seite_kundenzuartikel.h"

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

TSeiteKundenzuartikel::TSeiteKundenzuartikel(QWidget* parent) : TAuswertungsSeite("ts_kundenzuartikel", QStringLiteral("Wer hat diesen Artikel gekauft"), parent) {
    lbl_artikel_name = MakeLabel(this, "lbl_artikel_name", QStringLiteral("kein Artikel gewählt"));
    ed_artikel = Auswahlfeld("ed_artikel", QStringLiteral("Artikel"), lbl_artikel_name, [this] { ed_artikelButtonClick(); });
    Vondatum = ed_vondatum2 = Datum("ed_vondatum2", QStringLiteral("von Datum"));
    Bisdatum = ed_bisdatum2 = Datum("ed_bisdatum2", QStringLiteral("bis Datum"));
    cb_mengensummieren2 = MakeCheck(this, "cb_mengensummieren2", QStringLiteral("Mengen summieren"));
    m_felder->addWidget(cb_mengensummieren2, m_zeile++, 0, 1, 2);
    btn_kundenanzeigen = Knopf("btn_kundenanzeigen", QStringLiteral("alle Kunden die diesen Artikel gekauft haben anzeigen"));
    btn_kundenexportieren = Knopf("btn_kundenexportieren", QStringLiteral("Liste exportieren"));
    MitGrid("gr_artikelkunden");
    gr_artikelkunden = Grid;
    MitTitelSortierung();
    connect(btn_kundenanzeigen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_kundenanzeigenClick(); }); });
    connect(btn_kundenexportieren, &QPushButton::clicked, this, &TAuswertungsSeite::Exportieren);
}

void TSeiteKundenzuartikel::btn_kundenanzeigenClick() {
    Zeigen(KundenZuArtikel(ed_artikel->text(), Tage(), cb_mengensummieren2->isChecked()));
}

void TSeiteKundenzuartikel::ed_artikelButtonClick() {
    OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akAuswertungArtikel, ed_artikel->text().trimmed());
}

bool TSeiteKundenzuartikel::UebernimmArtikel(const TArtikelUebergabe& artikel) {
    ed_artikel->setText(artikel.Artikel);
    lbl_artikel_name->setText(artikel.Name);
    ed_artikel->setFocus();
    return true;
}
