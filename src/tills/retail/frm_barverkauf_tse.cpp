// The retail till's TSE timers, the counting aid and the links between the cash book and the other pages.
// The TSE's start is step 41 of the start-up (kassenstartablauf.cpp).
#include "tills/retail/frm_barverkauf.h"

#include "tills/retail/einstellungen_kassensichv.h"
#include "tills/retail/frm_zaehlhilfe.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_kassenbuch.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

void Tfrm_barverkauf::ti_zeitaktualisierenTimer() {
    if (ShopTSE)
        ShopTSE->ZeitAktualisieren();
}

void Tfrm_barverkauf::ti_SelfTestTimer() {
    if (ShopTSE)
        ShopTSE->SelbstTest(KassenSichV().ed_kassenID2->text().trimmed());
}

void Tfrm_barverkauf::btn_zaehlhilfeClick() {
    auto* hilfe = new Tfrm_zaehlhilfe(*this);
    hilfe->show();
}

TKassenTseLage Tfrm_barverkauf::KassenTseLage() const {
    TKassenTseLage l;
    l.KassenSichV = KassenSichV().sw_kassensichv->isChecked();
    l.Tse = ShopTSE.get();
    l.Status = ts_barverkauf->lbl_kartenleseratrust->text();
    l.TseOk = l.Status.trimmed() == TseStatusText(TTseStatus::Ok);
    l.ClientID = KassenSichV().ed_kassenID2->text().trimmed();
    return l;
}

void Tfrm_barverkauf::TseStatusZeigen(bool nachfragen) {
    if (!ShopTSE || !KassenSichV().sw_kassensichv->isChecked())
        return;
    if (nachfragen && ShopTSE->Zustand().Status == TTseStatus::NichtOk)
        ShopTSE->Abfragen();
    ts_barverkauf->lbl_kartenleseratrust->setText(TseStatusText(ShopTSE->Zustand().Status));
}

void Tfrm_barverkauf::KassenbuchEinschalten() {
    if (ts_kassenjournal->sw_kassenbuch->isChecked())
        return;
    ts_kassenjournal->sw_kassenbuch->setChecked(true);
    ts_kassenjournal->OffeneBelegeNachbuchen();
}

void Tfrm_barverkauf::SollIstAnzeigen(bool sichtbar) { ts_tagesabrechnung->pnl_sollist->setVisible(sichtbar); }
