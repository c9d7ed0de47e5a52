#pragma once

#include <QDialog>
#include <QPointer>

class QDateEdit;
class QLineEdit;
class QPushButton;
class TFormStorage;
class TRadioGroup;

// "Rechnung erstellen": invoice date, service period and print or mail for an invoice made from a delivery
// note. The caller sets SelectedDate to 0, KeyboardText to empty and DialogCancelled, shows it modally and
// goes on only when DialogCancelled is false; then SelectedDate, KeyboardText and DialogChoice (0 print,
// 1 mail) hold the answer. Made when needed, freed when closed.
class Tfrm_rechnungerstellen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_rechnungerstellen(QWidget* parent = nullptr);

    QDateEdit* ed_datum_re = nullptr;
    QLineEdit* ed_leistungszeitraum = nullptr;
    TRadioGroup* rg_email = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TFormStorage* FormStorage1 = nullptr;

public Q_SLOTS:
    void FormShow();
    // Refuses a date without VAT rates of the firm and stays open.
    void btn_uebergebenClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<Tfrm_rechnungerstellen> frm_rechnungerstellen;
