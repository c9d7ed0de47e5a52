#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

// "Art des Nullbeleg wählen": the kind of RKSV special receipt. Each button puts its kind into the dialog
// result DialogChoice (1 start, 2 month, 3 year, 4 closing, 5 restart receipt) and closes; "Abbrechen" and
// closing otherwise leave the value the caller preset (-1). It frees itself when closed.
class Tfrm_nullbelegwaehlen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_nullbelegwaehlen(QWidget* parent = nullptr);

    QPushButton* btn_startbeleg = nullptr;
    QPushButton* btn_monatsbeleg = nullptr;
    QPushButton* btn_jahresbeleg = nullptr;
    QPushButton* btn_schlussbeleg = nullptr;
    QPushButton* btn_wiederinbetriebnahmebeleg = nullptr;
    QPushButton* btn_abbruch = nullptr;

    void btn_startbelegClick();
    void btn_monatsbelegClick();
    void btn_jahresbelegClick();
    void btn_schlussbelegClick();
    void btn_wiederinbetriebnahmebelegClick();
    void btn_abbruchClick();

private:
    void Waehle(int art);
};

extern QPointer<Tfrm_nullbelegwaehlen> frm_nullbelegwaehlen;
