#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class TBonPanel;
class TKnopfPanel;
class TTastaturPanel;
class TZahlungPanel;
class Tfrm_barverkauf;

// "Barverkauf": the sale screen. Its four panels (buttons, receipt, keypad, payment) are classes of their own;
// the footer (`pnl_fuss`, `pnl_fuss2`) holds close, shutdown, login, help and the quick-login bar, the head the
// state of the signing device and of the till.
class TSeiteBarverkauf : public QWidget {
    Q_OBJECT
public:
    TSeiteBarverkauf(Tfrm_barverkauf& kasse, QWidget* parent);

    TKnopfPanel* Knoepfe = nullptr;
    TBonPanel* Bon = nullptr;
    TTastaturPanel* Tastatur = nullptr;
    TZahlungPanel* Zahlung = nullptr;

    QLabel* lbl_kartenleseratrust = nullptr;  // the signing device; Tag (dynamic property) 1 = card ready
    QLabel* lbl_kartengueltigkeit = nullptr;
    QLabel* lbl_kassenstatus = nullptr;       // why the till takes no payment
    QCheckBox* cb_gesperrt = nullptr;         // hidden: the lock state

    QWidget* pnl_fuss = nullptr;
    QWidget* pnl_fuss2 = nullptr;
    QWidget* pnl_angestellte = nullptr;       // the quick-login bar, hidden
    QList<QPushButton*> A;                    // A1 .. A18: at most one pressed, a pressed one can be released
    QPushButton* btn_schliessen = nullptr;
    QPushButton* btn_shutdown = nullptr;
    QPushButton* btn_anmelden = nullptr;
    QPushButton* btn_hilfe = nullptr;
};
