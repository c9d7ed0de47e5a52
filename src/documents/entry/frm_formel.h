#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataSet;
class TFeldBindung;
class TFormPlacement;

// "Formel": the quantity formula of the current offer position. The memo and the print box edit the row
// (`Formel`, `FormelDrucken`) directly; "Formelergebnis" shows the value, "Übernehmen" takes it as the
// row's `Menge` and prices the row's total anew. Made when needed, freed when closed.
class Tfrm_formel : public QDialog {
    Q_OBJECT
public:
    // `tabelle`: the offer page's entry table (dm_angebote.tbl_angeboterfassen).
    explicit Tfrm_formel(TDataSet* tabelle, QWidget* parent = nullptr);

    QPlainTextEdit* me_formel = nullptr;
    QCheckBox* cb_formeldrucken = nullptr;
    QLineEdit* ed_ergebnis = nullptr;
    QPushButton* btn_calculate = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_schliessen = nullptr;
    TFormPlacement* FormPlacement1 = nullptr;

public Q_SLOTS:
    void FormShow();
    void btn_calculateClick();
    void btn_uebernehmenClick();
    void btn_schliessenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool TabelleBereit() const;
    TDataSet* m_tabelle;
    TFeldBindung* m_bindung = nullptr;
};
