#pragma once

#include <QWidget>

class QPushButton;

// The bill-splitting keys beside the line grid: every line ticked, none ticked, the current line ticked or
// unticked for the next settlement.
class TGastroTeilungPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGastroTeilungPanel(QWidget* parent = nullptr);

    QPushButton* btn_allesabrechnen = nullptr;  // "Alles anhaken"
    QPushButton* btn_uebernehmen = nullptr;     // "Nichts anhak."
    QPushButton* btn_abrplus = nullptr;
    QPushButton* btn_abrminus = nullptr;
};
