#pragma once

#include <QList>
#include <QWidget>

class QPushButton;
class TBetragsFeld;
class Tfrm_barverkauf;

// The keypad panel of the sale page: the amount being typed (`pnl_zahlen` with `ed_bar` and the price-level
// buttons P1 .. P3) and the banknotes (`pnl_geld`: the euro notes and coins `b0` .. `b8` in `pnl_euro`, the
// franc notes in `pnl_franken`).
class TTastaturPanel : public QWidget {
    Q_OBJECT
public:
    TTastaturPanel(Tfrm_barverkauf& kasse, QWidget* parent);

    QWidget* pnl_zahlen = nullptr;
    QWidget* pnl_geld = nullptr;
    QWidget* pnl_euro = nullptr;
    QWidget* pnl_franken = nullptr;
    TBetragsFeld* ed_bar = nullptr;
    QPushButton* P1 = nullptr;
    QPushButton* P2 = nullptr;
    QPushButton* P3 = nullptr;
    QList<QPushButton*> Banknoten;  // b0 .. b8: 500, 200, 100, 50, 20, 10, 5, 2, 1

    // The banknote set: 1 the francs, any other the euros.
    void ZeigeBanknoten(int satz);
    // Price level 1 active.
    void PreisstufeEins();
};
