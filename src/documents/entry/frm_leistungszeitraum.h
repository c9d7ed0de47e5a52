#pragma once

#include <QDialog>
#include <QPointer>

class QDateEdit;
class QPushButton;
class TFormPlacement;

// "Leistungszeitraum": the service period of an invoice. The caller empties KeyboardText, shows the
// dialog modally and copies KeyboardText into its field: "von-bis" as the two dates show, or empty.
// Made when needed, freed when closed.
class Tfrm_leistungszeitraum : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_leistungszeitraum(QWidget* parent = nullptr);

    QDateEdit* ed_vondatum = nullptr;
    QDateEdit* ed_bisdatum = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TFormPlacement* FormPlacement1 = nullptr;

public Q_SLOTS:
    void FormShow();
    void btn_uebergebenClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<Tfrm_leistungszeitraum> frm_leistungszeitraum;
