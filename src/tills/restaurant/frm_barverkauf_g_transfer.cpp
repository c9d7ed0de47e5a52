// The restaurant till's button that moves the ticked lines to another table.

#include "core/prompts.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "tills/rules/gastrotransfer.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_teilung.h"

#include <QBoxLayout>
#include <QPushButton>

void Tfrm_barverkauf_g::TransferVerbinden() {
    // beside the page arrows, where the row of the bill's split keys has no room left
    btn_transfer = MakeButton(m_artikel->pnl_pfeile, "btn_transfer", QStringLiteral("Transfer"));
    if (auto* l = qobject_cast<QBoxLayout*>(m_artikel->pnl_pfeile->layout()))
        l->addWidget(btn_transfer);
    connect(btn_transfer, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_transferClick);
}

void Tfrm_barverkauf_g::btn_transferClick() {
    // the option switches the button off; a click that still arrives (a key, a script) is refused all the same
    if (!Optionen.cb_artikelverschieben || !Darf(TGastroAktion::PositionenVerschieben))
        return;
    const TGastroPositionenModell* m = dm_barverkaeufe_g ? dm_barverkaeufe_g->tbl_barverkauferfassen : nullptr;
    if (!m || !m->Offen())
        return;
    if (m->rowCount() == 0) {
        ShowMessage(kTransferKeineDaten);
        return;
    }
    bool angehakt = false;
    for (int row = 0; row < m->rowCount() && !angehakt; ++row)
        angehakt = m->Zeile(row).WirdAbgerechnet();
    if (!angehakt) {
        ShowMessage(kTransferNichtsAngehakt);
        return;
    }
    // the dialog shows the floor plan's rooms and moves the lines itself
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_artikeltransfer"), QStringLiteral("modal")))
        ShowMessage(QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar."));
}
