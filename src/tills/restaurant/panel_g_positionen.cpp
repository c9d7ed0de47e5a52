/*
 * Shows the order lines in a grid and moves its cursor by the arrows. The lines belong to a model
 * that is passed in and not owned here; it must not be null and has to outlive the panel. Binden
 * can take the model off the grid and put it back, and the other methods cope with a grid that has
 * none. "Löschen" is only created here: the click has to be connected from outside.
 */
#include "tills/restaurant/panel_g_positionen.h"

#include "core/ui/controls.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TGastroPositionenPanel::TGastroPositionenPanel(TGastroPositionenModell* modell, QWidget* parent) : QWidget(parent), m_modell(modell) {
    setObjectName(QStringLiteral("pnl_positionen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    gr_barverkauf = Named<QTableView>(this, "gr_barverkauf");
    gr_barverkauf->setModel(modell);
    gr_barverkauf->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_barverkauf->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_barverkauf->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_barverkauf->verticalHeader()->hide();
    // Needs the model set first, because hiding and sizing work on the header's sections, which
    // come from the model's columns.
    Spalten();
    layout->addWidget(gr_barverkauf, 1);
    auto* knoepfe = new QHBoxLayout;
    m_knoepfe = knoepfe;
    btn_positionen_up = MakeButton(this, "btn_positionen_up", QStringLiteral("▲"));
    btn_positionen_down = MakeButton(this, "btn_positionen_down", QStringLiteral("▼"));
    btn_loeschen = MakeButton(this, "btn_loeschen", QStringLiteral("Löschen"));
    knoepfe->addWidget(btn_positionen_up);
    knoepfe->addWidget(btn_positionen_down);
    knoepfe->addWidget(btn_loeschen);
    layout->addLayout(knoepfe);
    connect(btn_positionen_up, &QPushButton::clicked, this, &TGastroPositionenPanel::btn_positionen_upClick);
    connect(btn_positionen_down, &QPushButton::clicked, this, &TGastroPositionenPanel::btn_positionen_downClick);
}

// Gives the Position_X stored in the line, not its row in the grid. A grid let go has no valid
// current index and so returns 0 too; the row test keeps Zeile from being asked for a line that is
// gone.
int TGastroPositionenPanel::AktuellePosition() const {
    const QModelIndex i = gr_barverkauf->currentIndex();
    if (!i.isValid() || i.row() >= m_modell->rowCount())
        return 0;
    return m_modell->Zeile(i.row()).Position_X;
}

// Without a current line the row is -1, so nothing happens, as on the first line.
void TGastroPositionenPanel::btn_positionen_upClick() {
    const int row = gr_barverkauf->currentIndex().row();
    if (row > 0)
        gr_barverkauf->selectRow(row - 1);
}

// Without a current line the row is -1 and -1 + 1 = 0, so the first tap selects the first line, if
// there is one. On the last line nothing happens.
void TGastroPositionenPanel::btn_positionen_downClick() {
    const int row = gr_barverkauf->currentIndex().row();
    if (row + 1 < m_modell->rowCount())
        gr_barverkauf->selectRow(row + 1);
}

void TGastroPositionenPanel::Spalten() {
    for (int c : {TGastroPositionenModell::M, TGastroPositionenModell::EH, TGastroPositionenModell::Rab, TGastroPositionenModell::Artikel})
        gr_barverkauf->setColumnHidden(c, true);
    // every column in view: the article's name takes the room the others leave
    gr_barverkauf->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode of all sections and would undo the stretch.
    gr_barverkauf->horizontalHeader()->setSectionResizeMode(TGastroPositionenModell::ArtikelName, QHeaderView::Stretch);
}

// Asks the view itself instead of keeping a flag, so the answer cannot drift from the real state.
bool TGastroPositionenPanel::Gebunden() const { return gr_barverkauf->model() == m_modell; }

// The early return is needed: setting the same model again makes no new selection model, and the
// delete below would destroy the one still in use. A change loses the selection, so after
// rebinding AktuellePosition is 0 until a line is chosen, and connections to the old selection
// model end with it.
void TGastroPositionenPanel::Binden(bool binden) {
    if (binden == Gebunden())
        return;
    // the view makes a new selection model for every model and leaves the old one to its owner
    QItemSelectionModel* alt = gr_barverkauf->selectionModel();
    // The old selection model is fetched before this call, which replaces it, and deleted only
    // after the view has let it go.
    gr_barverkauf->setModel(binden ? m_modell : nullptr);
    delete alt;
    // a new model gives the header new sections: the hidden columns are hidden again
    if (binden)
        Spalten();
}
