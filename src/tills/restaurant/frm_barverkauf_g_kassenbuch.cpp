// The restaurant till's cash-book page (the retail till's page over KassenbuchGastro, whose lists the floor
// plan's start-up fills) and the export pages of its TSE settings, which the start-up opens.
#include "tills/restaurant/frm_barverkauf_g.h"

#include "tills/restaurant/einstellungen_g_kassensichv.h"
#include "tills/restaurant/seite_g_exporte.h"
#include "tills/restaurant/seite_g_kassenbuch.h"

#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>

TKassenTseLage Tfrm_barverkauf_g::KassenTseLage() const {
    const TRundenEinstellungen& r = RundenOptionen;
    TKassenTseLage tse;
    tse.KassenSichV = r.sw_kassensichv;
    tse.Tse = GastroTSE ? GastroTSE : r.GastroTSE;
    tse.Status = r.TseStatus;
    tse.TseOk = r.TseStatus.trimmed() == TseStatusText(TTseStatus::Ok);
    tse.ClientID = r.ed_kassenID2;
    return tse;
}

void Tfrm_barverkauf_g::KassenbuchAufbauen() {
    auto* seite = qobject_cast<QVBoxLayout*>(ts_kassenjournal->layout());
    if (!seite)
        seite = new QVBoxLayout(ts_kassenjournal);
    m_kassenbuch = new TGastroSeiteKassenbuch(*this, ts_kassenjournal);
    seite->addWidget(m_kassenbuch);
    auto* tse = pc_einstellungen ? pc_einstellungen->findChild<TGastroSeiteKassenSichV*>() : nullptr;
    pc_exporte = new TGastroExporte(*this, tse ? static_cast<QWidget*>(tse) : ts_einstellungen);
    if (tse && tse->layout())
        tse->layout()->addWidget(pc_exporte);
}
