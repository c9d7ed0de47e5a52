#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QSpinBox;
class TBetragsFeld;
class Tfrm_barverkauf;

// "Zählhilfe": the cashier counts the drawer's notes and coins; the aid shows the counted cash ("KASSEN-IST"),
// the expected cash of the cash book ("KASSEN-SOLL") and the difference, and books the difference into the
// cash book ("ins Kassenbuch buchen"), with the TSE when the till runs one. Shown beside the till; frees
// itself when closed.
class Tfrm_zaehlhilfe : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_zaehlhilfe(Tfrm_barverkauf& kasse);

    QSpinBox* ed_500 = nullptr;
    QSpinBox* ed_200 = nullptr;
    QSpinBox* ed_100 = nullptr;
    QSpinBox* ed_50 = nullptr;
    QSpinBox* ed_20 = nullptr;
    QSpinBox* ed_10 = nullptr;
    QSpinBox* ed_5 = nullptr;
    QSpinBox* ed_2 = nullptr;
    QSpinBox* ed_1 = nullptr;
    QSpinBox* ed_50c = nullptr;
    QSpinBox* ed_20c = nullptr;
    QSpinBox* ed_10c = nullptr;
    QSpinBox* ed_5c = nullptr;
    QSpinBox* ed_2c = nullptr;
    QSpinBox* ed_1c = nullptr;
    TBetragsFeld* ed_scheinsumme = nullptr;
    TBetragsFeld* ed_muenzensumme = nullptr;
    TBetragsFeld* ed_kassenist = nullptr;
    TBetragsFeld* ed_kassensoll = nullptr;
    TBetragsFeld* ed_differenz = nullptr;
    QWidget* pnl_zahlen = nullptr;
    QList<QPushButton*> Ziffern;  // "0" .. "9" (tags 0 .. 9)
    QPushButton* btn_cl = nullptr;  // "CL" (tag 200)
    QPushButton* btn_exportA = nullptr;
    QPushButton* btn_abbruch = nullptr;

    // The seven note fields, then the eight coin fields.
    QList<QSpinBox*> Zaehlfelder() const;
    // The field the keypad works on: the count field that last had the focus (500 before any had it).
    QSpinBox* Keypadfeld() const { return m_feld; }

    void ed_500Change();
    void btn_0Click(QPushButton* knopf);
    void btn_exportAClick();
    void btn_abbruchClick();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    int Kassa() const;
    Tfrm_barverkauf& m_kasse;
    QSpinBox* m_feld = nullptr;
};

extern QPointer<Tfrm_zaehlhilfe> frm_zaehlhilfe;
