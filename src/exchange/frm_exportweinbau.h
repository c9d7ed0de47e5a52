#pragma once

#include <QDialog>
#include <QPointer>

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Export der Kunden,Verkäufe und Positionen": the restaurant till's sales of a range of days as the wine
// growers' shop service reads them (rules in exchange/weinexport.h). Made at start-up; each opening from
// the menu makes a new one, which frees itself when closed.
class Tfrm_exportweinbau : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_exportweinbau(QWidget* parent = nullptr);
    ~Tfrm_exportweinbau() override;

    QLineEdit* ed_pfad = nullptr;
    QDateEdit* ed_vondatum = nullptr;
    QDateEdit* ed_bisdatum = nullptr;
    QPushButton* btn_calculate = nullptr;
    QPushButton* btn_close = nullptr;
    QProgressBar* pb_fortschritt_kunden = nullptr;
    QLabel* lbl_import_kunden_soll = nullptr;
    QLabel* lbl_import_kunden_ist = nullptr;

public Q_SLOTS:
    void btn_calculateClick();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<Tfrm_exportweinbau> frm_exportweinbau;

// The opener of the main menu's entry.
void RegisterExportweinbauFormular();
