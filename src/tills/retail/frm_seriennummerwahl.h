#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSet;

// "Seriennummer Auswahl": the serial number of an article sold at the till. The caller puts the article
// number into the hidden `ed_artikel` and a heading into `lbl_artikel`; a chosen serial number is left in
// SelectedCode (empty when none was chosen). One instance, made at program start and shown again each time.
class Tfrm_seriennummerwahl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_seriennummerwahl(QWidget* parent = nullptr);

    QLineEdit* ed_artikel = nullptr;
    QLabel* lbl_artikel = nullptr;
    QLineEdit* ed_seriennummerfinden = nullptr;
    QTableView* gr_seriennummern = nullptr;
    TDataSet* qry_seriennummern = nullptr;  // Seriennummer, Datum of the article, newest first
    QPushButton* btn_alle = nullptr;
    QPushButton* btn_tastatur = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_schliessen = nullptr;

    void FormShow();
    void FormClose();
    void ed_seriennummerfindenChange();
    void btn_alleClick();
    void btn_tastaturClick();
    void btn_uebergebenClick();
    void gr_seriennummernTitleClick(int spalte);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

extern QPointer<Tfrm_seriennummerwahl> frm_seriennummerwahl;
