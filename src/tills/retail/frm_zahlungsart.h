#pragma once

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QPushButton;
class TRadioGroup;

// "Zahlungsart": seven buttons of which exactly one is down, and "Übernehmen", which puts the kind of the
// down button (0 Bar .. 6 Chip) into DialogChoice and closes. The hidden rg_aufrufer says who opened it
// (0 "keiner", 1 "Tagesabrechnung Shopkassa", 2 "Gastrokassa", 3 "Tagesabrechnung Gastrokassa"); with no
// caller it assigns nothing. Closing it otherwise leaves DialogChoice as the caller preset it.
class Tfrm_zahlungsart : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_zahlungsart(QWidget* parent = nullptr);

    QPushButton* btn_bargeld = nullptr;     // "Bar", 0
    QPushButton* btn_bankomat = nullptr;    // "EC-CARD", 1
    QPushButton* btn_kreditkarte = nullptr; // "Kreditkarte", 2
    QPushButton* btn_scheck = nullptr;      // "Scheck", 3
    QPushButton* btn_rechnung = nullptr;    // "Rechnung", 4
    QPushButton* btn_sonstiges = nullptr;   // "Gutschrift", 5
    QPushButton* btn_rfid = nullptr;        // "Chip", 6
    QPushButton* BitBtn1 = nullptr;         // "Übernehmen"
    TRadioGroup* rg_aufrufer = nullptr;

    // The button of a kind (0..6), nullptr for any other.
    QPushButton* Knopf(int zahlungsart) const;
    // Puts the button of the kind down (the others up).
    void SetzeArt(int zahlungsart);

    void FormCreate();
    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_gruppe = nullptr;
};

extern QPointer<Tfrm_zahlungsart> frm_zahlungsart;

// The dialog for the change of a receipt's kind: DialogChoice and the down button preset to `zahlungsart`,
// `aufrufer` into rg_aufrufer (1 the retail till's, 3 the restaurant's day closing), shown modally (the program's
// instance, or one of its own on `parent`); DialogChoice afterwards, the old kind when it was closed otherwise.
int ZahlungsartWaehlen(QWidget* parent, int zahlungsart, int aufrufer);
