#pragma once

#include <QPointer>
#include <QDialog>

class QLabel;
class QPushButton;
class TFormPlacement;

// "Auswahl": the retry dialog of the input checks. It exists for the whole run.
class Tfrm_auswahlfenster : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_auswahlfenster(QWidget* parent = nullptr);
    ~Tfrm_auswahlfenster() override;

    QLabel* lbl_head = nullptr;
    QLabel* lbl_info = nullptr;
    QLabel* img_1 = nullptr;
    QPushButton* btn_wiederholen = nullptr;
    QPushButton* btn_abbruch = nullptr;
    TFormPlacement* FormPlacement1 = nullptr;

public Q_SLOTS:
    void btn_wiederholenClick();
    void btn_abbruchClick();

    // Every way of closing ends here (the buttons, Escape, the window's close).
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<Tfrm_auswahlfenster> frm_auswahlfenster;
