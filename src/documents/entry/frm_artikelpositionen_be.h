#pragma once

#include "documents/entry/frm_artikelpositionen_erfassung.h"

// The purchase-order page ("Bestellung"): the skeleton with a supplier in place of the customer, the payment
// and shipping kind and the supplier's articles. Its header confirmation and save come with purchasing;
// until then they say that they are not available yet.
class TBestellSeite : public TErfassungsSeite {
    Q_OBJECT
public:
    explicit TBestellSeite(Tfrm_artikelpositionen& rahmen);

    QLineEdit* ed_zahlungsart = nullptr;
    QLineEdit* ed_versandart = nullptr;
    QPushButton* btn_bestellvorschlaege = nullptr;
    TFensterGrid* gr_artikeln_be = nullptr;

    void Aufbauen() override;
    void Neubeginn() override;
    void Schliessen() override;
    void KopfZurueckgesetzt() override;
    void PositionenZurueckgesetzt() override;
};
