#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// The part of both tills' "Zahlungsterminal" pages about the card-terminal program: its path (the exchange's
// `START`, one setting of the workstation that both pages edit, checked before it is taken), what the
// program does, and its maker's web and mail address.
class TZvtProgrammTeil : public QWidget {
    Q_OBJECT
public:
    explicit TZvtProgrammTeil(QWidget* parent = nullptr);

    QLineEdit* ed_zvtprogramm = nullptr;
    QLabel* lbl_zvthomepage = nullptr;
    QLabel* lbl_zvtemail = nullptr;

    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

public Q_SLOTS:
    void ed_zvtprogrammExit();
    void lbl_zvthomepageClick();
    void lbl_zvtemailClick();

protected:
    // the other till's page may have set it meanwhile
    void showEvent(QShowEvent* ereignis) override;
};
