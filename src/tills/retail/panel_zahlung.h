#pragma once

#include <QWidget>

class QPushButton;
class TBetragsFeld;
class Tfrm_barverkauf;

// The payment panel of the sale page: the payment buttons (`pnl_speichern`) and the amounts (`pnl_betrag`:
// total, amount given, change, and the hidden VAT amounts of the classes A .. D).
class TZahlungPanel : public QWidget {
    Q_OBJECT
public:
    TZahlungPanel(Tfrm_barverkauf& kasse, QWidget* parent);

    QWidget* pnl_speichern = nullptr;
    QPushButton* btn_bargeld = nullptr;      // "BAR"
    QPushButton* btn_kreditkarte = nullptr;  // "KREDIT"
    QPushButton* btn_bankomat = nullptr;     // "BANKOM."
    QPushButton* btn_gutschrift = nullptr;   // "GUT."
    QPushButton* btn_rechnung = nullptr;     // "RECH."
    QPushButton* btn_speichern = nullptr;    // "SPEICH."
    QPushButton* btn_rfid = nullptr;         // "RFID", hidden
    QPushButton* btn_proforma = nullptr;     // "Testrechn."
    QPushButton* btn_scheck = nullptr;       // hidden
    QPushButton* btn_sonstiges = nullptr;    // hidden
    QPushButton* btn_nullbelege = nullptr;   // "Null- Belege"
    QPushButton* btn_kassenlade = nullptr;

    QWidget* pnl_betrag = nullptr;
    TBetragsFeld* ed_gesamtbetrag = nullptr;
    TBetragsFeld* ed_baranzeige = nullptr;
    TBetragsFeld* ed_wechselgeld = nullptr;
    TBetragsFeld* ed_mwsta = nullptr;
    TBetragsFeld* ed_mwstb = nullptr;
    TBetragsFeld* ed_mwstc = nullptr;
    TBetragsFeld* ed_mwstd = nullptr;

    // The payment button of the option "Schaltknopf": 0 "SPEICH.", 1 "RECH.", any other neither.
    void ZeigeSchaltknopf(int wahl);
};
