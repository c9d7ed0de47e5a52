#pragma once

#include "tills/floorplan/tastatureingabe.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "Tischreservierungen": the midday and evening reservation of one table on one day. The opener sets the
// table and the day and shows it modally; only "OK" writes, closing the window discards.
class Tfrm_tischreservieren : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_tischreservieren(QWidget* parent = nullptr);

    QLineEdit* ed_tischnummer = nullptr;        // read-only, set by the opener
    QDateEdit* ed_tischreservierungen = nullptr;  // read-only, set by the opener
    QComboBox* cb_stunde1 = nullptr;
    QComboBox* cb_viertelstunde1 = nullptr;
    QLineEdit* ed_name1 = nullptr;
    QPushButton* btn_tastatur1 = nullptr;
    QComboBox* cb_stunde2 = nullptr;
    QComboBox* cb_viertelstunde2 = nullptr;
    QLineEdit* ed_name2 = nullptr;
    QPushButton* btn_tastatur2 = nullptr;
    QPushButton* btn_close = nullptr;  // "OK"

    TTastaturAufruf Tastatur = ZeigeTastatur;

    // Both slots from the table's row of the day, or empty without one.
    void FormShow();
    // Saves both slots and closes; a refused save keeps the dialog open with the message.
    void btn_closeClick();
    void cb_stunde1CloseUp();
    void cb_stunde2CloseUp();
    void btn_tastatur1Click();
    void btn_tastatur2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static void NameVomKeyboard(QLineEdit* name, const TTastaturAufruf& tastatur, QWidget* parent);
};
