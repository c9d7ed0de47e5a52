#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;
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
    QLineEdit* ed_bar = nullptr;  // the keypad display, "0" when empty
    QList<QPushButton*> Ziffern;  // btn_0 .. btn_9
    QPushButton* btn_10 = nullptr;   // ","
    QPushButton* btn_100 = nullptr;  // "-"
    QPushButton* btn_200 = nullptr;  // "CL"
    QPushButton* btn_bar = nullptr;
    QPushButton* btn_menge = nullptr;
    QPushButton* btn_preis = nullptr;
    QPushButton* btn_rabatt = nullptr;
    QPushButton* P1 = nullptr;
    QPushButton* P2 = nullptr;
    QPushButton* P3 = nullptr;
    QList<QPushButton*> Banknoten;  // b0 .. b8: 500, 200, 100, 50, 20, 10, 5, 2, 1
    QList<QPushButton*> Franken;    // b1f .. b9f: 1000, 200, 100, 50, 20, 10, 5, 2, 1

    // The banknote set: 1 the francs, any other the euros.
    void ZeigeBanknoten(int satz);
    // Price level 1 active.
    void PreisstufeEins();
    // The display back to "0".
    void Leeren();

public Q_SLOTS:
    // A digit key goes down.
    void btn_0MouseDown(int ziffer);
    // A function key (",", "-", "CL", "BAR", "Menge", "Preis", "Rab.") is released over itself.
    void btn_0Click(QPushButton* taste);
    // A banknote: its value onto the cash handed over.
    void BanknoteClick(bool franken, int index);

private:
    void Anwenden(const QString& meldung, bool angewandt);
    Tfrm_barverkauf& m_kasse;
};
