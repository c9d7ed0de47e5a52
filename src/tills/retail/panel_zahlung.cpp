/*
 * Lays out the amounts of the sale above the payment keys and sets which keys are visible at the
 * start. It connects no signals and computes nothing: other code reaches the fields and keys
 * through the public pointers, as the keypad does when it writes the amount given.
 * ZeigeSchaltknopf later switches between the save and the invoice key.
 */
#include "tills/retail/panel_zahlung.h"

#include "core/ui/controls.h"
#include "core/ui/tastenreihe.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

TZahlungPanel::TZahlungPanel(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(kasse);
    setObjectName(QStringLiteral("pnl_zahlung"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    pnl_betrag = Named<QWidget>(this, "pnl_betrag");
    auto* f = new QFormLayout(pnl_betrag);
    ed_gesamtbetrag = new TBetragsFeld(pnl_betrag, "ed_gesamtbetrag");
    // The font is changed in a copy and set back, 8 points larger than the field's own: 10 becomes
    // 18. This counts on a font sized in points, as pointSize() is -1 for one sized in pixels.
    QFont gross = ed_gesamtbetrag->font();
    gross.setPointSize(gross.pointSize() + 8);
    gross.setBold(true);
    ed_gesamtbetrag->setFont(gross);
    ed_baranzeige = new TBetragsFeld(pnl_betrag, "ed_baranzeige");
    ed_wechselgeld = new TBetragsFeld(pnl_betrag, "ed_wechselgeld");
    f->addRow(QStringLiteral("Gesamt"), ed_gesamtbetrag);
    f->addRow(QStringLiteral("Gegeben"), ed_baranzeige);
    f->addRow(QStringLiteral("Retour"), ed_wechselgeld);
    ed_mwsta = new TBetragsFeld(pnl_betrag, "ed_mwsta");
    ed_mwstb = new TBetragsFeld(pnl_betrag, "ed_mwstb");
    ed_mwstc = new TBetragsFeld(pnl_betrag, "ed_mwstc");
    ed_mwstd = new TBetragsFeld(pnl_betrag, "ed_mwstd");
    // The VAT fields get no row in the form; they only hold values.
    for (TBetragsFeld* m : {ed_mwsta, ed_mwstb, ed_mwstc, ed_mwstd})
        m->hide();
    v->addWidget(pnl_betrag);

    pnl_speichern = Named<QWidget>(this, "pnl_speichern");
    auto* g = new QGridLayout(pnl_speichern);
    g->setContentsMargins(0, 0, 0, 0);
    btn_bargeld = MakeButton(pnl_speichern, "btn_bargeld", QStringLiteral("BAR"));
    btn_kreditkarte = MakeButton(pnl_speichern, "btn_kreditkarte", QStringLiteral("KREDIT"));
    btn_bankomat = MakeButton(pnl_speichern, "btn_bankomat", QStringLiteral("BANKOM."));
    btn_gutschrift = MakeButton(pnl_speichern, "btn_gutschrift", QStringLiteral("GUT."));
    btn_rechnung = MakeButton(pnl_speichern, "btn_rechnung", QStringLiteral("RECH."));
    btn_speichern = MakeButton(pnl_speichern, "btn_speichern", QStringLiteral("SPEICH."));
    btn_rfid = MakeButton(pnl_speichern, "btn_rfid", QStringLiteral("RFID"));
    btn_proforma = MakeButton(pnl_speichern, "btn_proforma", QStringLiteral("Testrechn."));
    btn_scheck = MakeButton(pnl_speichern, "btn_scheck", QStringLiteral("SCHECK"));
    btn_sonstiges = MakeButton(pnl_speichern, "btn_sonstiges", QStringLiteral("SONST"));
    btn_nullbelege = MakeButton(pnl_speichern, "btn_nullbelege", QStringLiteral("Null- Belege"));
    btn_kassenlade = MakeButton(pnl_speichern, "btn_kassenlade", QStringLiteral("Lade"));
    QList<QWidget*> reihe;
    // The order here is the order of the keys on the panel, as `reihe` is what the grid is filled
    // from.
    for (QPushButton* b : {btn_bargeld, btn_kreditkarte, btn_bankomat, btn_gutschrift, btn_rechnung, btn_speichern, btn_rfid,
                           btn_proforma, btn_scheck, btn_sonstiges, btn_nullbelege, btn_kassenlade}) {
        b->setMinimumHeight(48);
        reihe << b;
    }
    // Six of the twelve keys remain, which makes three rows of two. "SPEICH." stays visible and
    // "RECH." does not, the same state as ZeigeSchaltknopf(0).
    for (QPushButton* b : {btn_rfid, btn_proforma, btn_scheck, btn_sonstiges, btn_rechnung, btn_nullbelege})
        b->hide();
    // two to a row; the keys the options hide leave no hole
    TastenLueckenlos(g, reihe, 2);
    v->addWidget(pnl_speichern);
}

// Both keys are set on every call, so a change from 0 to 1 needs no reset in between, and the two
// are never visible together.
void TZahlungPanel::ZeigeSchaltknopf(int wahl) {
    btn_speichern->setVisible(wahl == 0);
    btn_rechnung->setVisible(wahl == 1);
}
