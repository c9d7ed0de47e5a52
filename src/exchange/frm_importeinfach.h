#pragma once

#include "exchange/einfachimport_zeilen.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TRadioGroup;

// "einfacher CSV Artikelimport": a delimited or DATANORM file into the article master (rules in
// exchange/einfachimport.h). F2 shows or hides the shelf-group box with the prefix and the group grid.
class Tfrm_artikelimporteinfach : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_artikelimporteinfach(QWidget* parent = nullptr);
    ~Tfrm_artikelimporteinfach() override;

    QLineEdit* ed_artikeldatei = nullptr;
    QPushButton* btn_datei = nullptr;
    QSpinBox* ed_datensatzab = nullptr;
    QLineEdit* ed_trennzeichen = nullptr;
    QLineEdit* ed_tausender = nullptr;
    // cb_artikelnummer .. cb_mwst, in the order of TArtikelimportFeld.
    std::array<QComboBox*, kArtikelimportFelder> Feldwahl{};
    TRadioGroup* rg_suchbegriff = nullptr;
    QCheckBox* cb_update = nullptr;
    QComboBox* ed_lagerort = nullptr;  // the store the stock field goes into (stores active)
    QCheckBox* cb_protokoll = nullptr;
    QCheckBox* cb_hochkommaentfernen = nullptr;
    QCheckBox* cb_datanorm = nullptr;
    QCheckBox* cb_datanormbez1bez2 = nullptr;
    QGroupBox* gb_regalfunktion = nullptr;
    QCheckBox* cb_artikelloeschen = nullptr;
    QLineEdit* ed_loeschgruppe = nullptr;
    QCheckBox* cb_prefixerzwingen = nullptr;
    QLabel* lbl_prefix = nullptr;
    QComboBox* ed_prefix = nullptr;
    QPushButton* btn_prefix = nullptr;
    QLabel* lbl_oder = nullptr;
    QTableWidget* gr_gruppen = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_sichern = nullptr;
    QProgressBar* pb_fortschritt = nullptr;
    QLabel* lbl_satz = nullptr;
    QLabel* lbl_satzanzahl = nullptr;
    QPlainTextEdit* me_protokoll = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // The import's settings as the controls hold them.
    TArtikelimportFormat Format() const;

public Q_SLOTS:
    void btn_uebergebenClick();
    void btn_prefixClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RegalfunktionZeigen(bool sichtbar);
    void GruppenLaden();
};

// "einfacher CSV Kundenimport": a delimited file of new customers of the current firm.
class Tfrm_kundenimporteinfach : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_kundenimporteinfach(QWidget* parent = nullptr);
    ~Tfrm_kundenimporteinfach() override;

    QLineEdit* ed_kundendatei = nullptr;
    QPushButton* btn_datei = nullptr;
    QSpinBox* ed_datensatzab = nullptr;
    QLineEdit* ed_trennzeichen = nullptr;
    QCheckBox* cb_kundeauto = nullptr;
    // cb_kundennummer .. cb_sonstiges5, in the order of TKundenimportFeld.
    std::array<QComboBox*, kKundenimportFelder> Feldwahl{};
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_sichern = nullptr;
    QPlainTextEdit* me_protokoll = nullptr;
    QProgressBar* pb_fortschritt = nullptr;
    QLabel* lbl_satz = nullptr;
    QLabel* lbl_satzanzahl = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* BitBtn1 = nullptr;

    TKundenimportFormat Format() const;

public Q_SLOTS:
    void btn_uebergebenClick();
};

extern QPointer<Tfrm_artikelimporteinfach> frm_artikelimporteinfach;
extern QPointer<Tfrm_kundenimporteinfach> frm_kundenimporteinfach;

// The openers of the main menu's "CSV Artikelimport" and "CSV Kundenimport" (modeless, one window each).
void RegisterEinfachImportFormulare();
