#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QComboBox;

// "BON-Drucker": the five receipt-printer slots and the A4 printer (printer, paper, bin, copies), the slot of
// each printer role and the texts of the receipt's head and foot.
class TGastroSeiteBonDrucker : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteBonDrucker(QWidget* parent = nullptr);

    // The printer, paper and bin boxes of slot 1 .. 5, or 0 for the A4 printer.
    QComboBox* Drucker(int slot) const;
    QComboBox* Papier(int slot) const;
    QComboBox* Zufuhr(int slot) const;

Q_SIGNALS:
    // A printer was chosen for the slot (1 .. 5, 0 the A4 printer).
    void DruckerGewaehlt(int slot);
};
