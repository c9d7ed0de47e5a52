/*
 * Lets the user pick an article or one of its sizes for a scanned code. The filter panel drives
 * the article model, the grid shows it, and each change of row passes the current article on to
 * the size panel. Double clicks on a row and on a size end in the same method, which asks, assigns
 * and closes the dialog. The code is read from the edit field at that moment, so it has to be
 * filled in before.
 */
#include "purchasing/frm_barcodezuweisen.h"
#include "core/ui/spaltenbreiten.h"

#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "purchasing/barcoderegeln.h"
#include "purchasing/lagerartikelteile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_barcodezuweisen, frm_barcodezuweisen);

Tfrm_barcodezuweisen::Tfrm_barcodezuweisen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_barcodezuweisen"));
    setWindowTitle(QStringLiteral("Barcode zuweisen"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 650);
    frm_barcodezuweisen = this;

    ed_barcode = MakeEdit(this, "ed_barcode");
    // The model comes first because the grid and the filter panel are both built on it.
    qry_artikel = MacheLagerArtikelFenster(this, false);
    gr_artikel = Named<TFensterGrid>(this, "gr_artikel");
    gr_artikel->SetFenster(qry_artikel);
    SpaltenNachInhalt(gr_artikel);
    pnl_filter = new TArtikelFilterPanel(this, qry_artikel, gr_artikel);
    pnl_groessen = new TGroessenPanel(this, false);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Schliessen"));

    auto* root = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(MakeLabel(this, "lbl_barcode", QStringLiteral("Barcode")));
    kopf->addWidget(ed_barcode, 1);
    root->addLayout(kopf);
    root->addWidget(pnl_filter);
    root->addWidget(gr_artikel, 1);
    root->addWidget(MakeLabel(this, "lbl_hinweis1", QStringLiteral("... um den Barcode einem Artikel zuzuordnen einfach Artikelzeile doppelklicken")));
    root->addWidget(MakeLabel(this, "lbl_hinweis2", QStringLiteral("... um den Barcode einer Artikelgröße zuzuordnen einfach Größe doppelklicken")));
    root->addWidget(pnl_groessen);
    auto* fuss = new QHBoxLayout;
    fuss->addStretch();
    fuss->addWidget(BitBtn1);
    root->addLayout(fuss);

    connect(gr_artikel, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { gr_artikelDblClick(); }); });
    connect(gr_artikel->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { gr_artikelTitleClick(); });
    connect(gr_artikel, &TFensterGrid::ZeileGewechselt, this, [this] { RunGuarded([this] { ZeileGewechselt(); }); });
    connect(pnl_groessen, &TGroessenPanel::GroesseDoppelklick, this, [this](int k) { RunGuarded([this, k] { DBTextDblClick(k); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    new TFormPlacement(this, QStringLiteral("fp_barcodezuweisen"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_barcodezuweisen::~Tfrm_barcodezuweisen() = default;

// A dialog can receive several show events; the flag keeps a later one from resetting the filter
// and the current row. It is set before loading, so a show event during loading does not start it
// again.
void Tfrm_barcodezuweisen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_barcodezuweisen::FormShow() {
    pnl_filter->GruppenLaden();
    pnl_filter->Anwenden();
    m_titelKlick = false;
    // Called directly so that the size panel matches the grid even if loading has not reported a
    // change of row.
    ZeileGewechselt();
}

void Tfrm_barcodezuweisen::ZeileGewechselt() { pnl_groessen->ZeigeZeile(*qry_artikel, gr_artikel->CurrentRow()); }

void Tfrm_barcodezuweisen::gr_artikelTitleClick() { m_titelKlick = true; }

void Tfrm_barcodezuweisen::gr_artikelDblClick() {
    if (m_titelKlick) {
        m_titelKlick = false;
        return;
    }
    // Size 0 stands for the article itself, not for one of its sizes.
    Zuweisen(0);
}

void Tfrm_barcodezuweisen::DBTextDblClick(int groesse) { Zuweisen(groesse); }

void Tfrm_barcodezuweisen::Zuweisen(int groesse) {
    const int row = gr_artikel->CurrentRow();
    // The row is tested first, so that no value is read for row -1. If the assignment does not go
    // through, the dialog stays open and another row can be chosen.
    if (row < 0 || !BarcodeZuweisenMitFrage(qry_artikel->Value(row, QStringLiteral("Artikel")).toString(), groesse, ed_barcode->text()))
        return;
    ShowMessage(QStringLiteral("Barcode wurde zugewiesen.\r\rLesen sie den Barcode erneut ein."));
    accept();
}

void ZeigeBarcodeZuweisen(const QString& barcode, QWidget* parent) {
    auto* f = new Tfrm_barcodezuweisen(parent);
    f->ed_barcode->setText(barcode.trimmed());
    // The dialog deletes itself on closing, so f must not be used after exec returns.
    f->exec();
}

