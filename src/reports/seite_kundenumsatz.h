#pragma once

#include "reports/auswertungsseite.h"

#include <array>

class QLineEdit;

// The evaluations' page "Kunden-Jahresumsätze": the till turnover of the active customers over ten years.
class TSeiteKundenumsatz : public TAuswertungsSeite {
    Q_OBJECT
public:
    explicit TSeiteKundenumsatz(QWidget* parent = nullptr);

    std::array<QLineEdit*, 10> ed_jahr{};  // ed_jahr1 .. ed_jahr10
    QPushButton* btn_zurueck = nullptr;
    QPushButton* btn_vor = nullptr;
    QPushButton* btn_kundenjahresumsatz = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTableView* gr_kundenjahresumsaetze = nullptr;

    // The ten years ending with `letztesJahr`.
    void SetzeJahre(int letztesJahr);
    int ErstesJahr() const;

public Q_SLOTS:
    void btn_kundenjahresumsatzClick();
    void btn_zurueckClick();
    void btn_vorClick();
};
