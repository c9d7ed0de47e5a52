#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The waiter who keys the lines: number ("-1" for none) and name, and the employee buttons that choose him.
// `A1` .. `A10` sit on `pnl_toolbar` (the bar the switch lock disables); `A11` .. `A20` on `pnl_toolbar2`,
// which is never shown: only the waiter key lock presses them.
class TGastroKellnerPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGastroKellnerPanel(QWidget* parent = nullptr);

    QLabel* lbl_angestelltenummer = nullptr;
    QLabel* lbl_angestelltename = nullptr;
    QWidget* pnl_toolbar = nullptr;
    QWidget* pnl_toolbar2 = nullptr;
    QList<QPushButton*> A; // A1 .. A20
    // The button number (1 .. 20) the waiter key lock of the floor plan chose.
    QLineEdit* ed_angestellter = nullptr;

    void SetzeKellner(int id, const QString& name);
    int KellnerNummer() const;
    // Presses button n (1 .. 20) and releases the others of the group.
    void Druecke(int n);

Q_SIGNALS:
    void AngestelltenButton(int n);
};
