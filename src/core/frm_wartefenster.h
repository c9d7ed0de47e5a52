#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

// "bitte warten" with a running clock, shown non-modally during long work on the user-interface thread.
// Closing frees it.
class Tfrm_wartefenster : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_wartefenster(QWidget* parent = nullptr);

    QFrame* pnl_1 = nullptr;
    QLabel* lbl_text = nullptr;
    QLabel* cl_1 = nullptr;

    // Shows the window and paints it at once, since the caller blocks the event loop afterwards.
    void ShowAndPaint();

private Q_SLOTS:
    void TickClock();

private:
    QTimer* m_clockTimer = nullptr;
};

extern Tfrm_wartefenster* frm_wartefenster;
