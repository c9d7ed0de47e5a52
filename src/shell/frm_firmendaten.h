#pragma once

#include "shell/firmendaten.h"

#include <QDialog>
#include <array>
#include <functional>

class QButtonGroup;
class QLabel;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class QWidget;
class TDataSet;
class TDataSetAnsicht;
class TDatenFelder;
class TDBNavigator;
class TFormatLeiste;

// "Firmendaten": the firms (table Firmenstamm) with their letterhead, address, bank data, logo and the four
// footer blocks in five languages, and the VAT rates of the firm shown (table MWST) with the day each set
// of rates is valid from. All firms can be browsed; opening the form changes no row. Opened from the
// settings form.
class Tfrm_firmendaten : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_firmendaten(QWidget* parent = nullptr);
    ~Tfrm_firmendaten() override;

    TDataSet* tbl_firmen = nullptr;
    TDataSet* tbl_mwst = nullptr;

    // Firm
    TDBNavigator* nav_firmen = nullptr;
    QPushButton* btn_neuefirma = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_abbrechen = nullptr;
    QPushButton* btn_firmaloeschen = nullptr;
    QLineEdit* ed_nummer = nullptr;
    QLineEdit* ed_name = nullptr;
    QTextEdit* me_anschrift_firma = nullptr;
    TFormatLeiste* fb_anschrift = nullptr;
    QLineEdit* ed_strasse = nullptr;
    QLineEdit* ed_plz = nullptr;
    QLineEdit* ed_ort = nullptr;
    QComboBox* ed_land = nullptr;  // the country by its name; the firm keeps its number in Laender
    QLineEdit* ed_telefon = nullptr;
    QLineEdit* ed_email = nullptr;
    QLineEdit* ed_uid = nullptr;
    QLineEdit* ed_kontonummer = nullptr;
    QLineEdit* ed_bankinstitut = nullptr;
    QLineEdit* ed_bankleitzahl = nullptr;
    QLineEdit* ed_iban = nullptr;
    QLineEdit* ed_bic = nullptr;
    QLineEdit* ed_waehrung = nullptr;
    QLineEdit* ed_file = nullptr;
    QToolButton* btn_file = nullptr;

    // Footer blocks: [language 0..4][block 0..3], named ed_fuss1_d .. ed_fuss4_n.
    std::array<std::array<QPlainTextEdit*, 4>, 5> ed_fuss{};
    QStackedWidget* sw_fuss = nullptr;

    // Language bar: German, English, French, Spanish, free (languages 0 to 4).
    QWidget* pnl_uebersetzung = nullptr;
    QPushButton* btn_deutsch = nullptr;
    QPushButton* btn_englisch = nullptr;
    QPushButton* btn_franzoesisch = nullptr;
    QPushButton* btn_spanisch = nullptr;
    QPushButton* btn_frei = nullptr;

    // VAT rates
    QTableView* gr_mwst = nullptr;
    TDBNavigator* nav_mwst = nullptr;

    QWidget* lbl_hinweisfirma = nullptr;
    QPushButton* btn_schliessen = nullptr;

    // The firm shown when the form opens; -1: the first of the table.
    int StartFirma = -1;

    // The file dialog of the logo button; tests put an answer in its place.
    std::function<QString(QWidget* parent)> DateiWaehlen;

    // The language whose footer blocks are shown (0 German .. 4 free).
    int Sprache() const;

public Q_SLOTS:
    // Opens the firms and the VAT rates of the first firm; a firm without rates asks for them.
    void FormShow();
    // Posts pending edits (a refused one is taken back) and closes the tables.
    void FormClose();
    void btn_neuefirmaClick();
    void btn_uebernehmenClick();
    void btn_abbrechenClick();
    void btn_firmaloeschenClick();
    void btn_fileClick();
    void SpracheWaehlen(int sprache);

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Construction (frm_firmendaten_aufbau.cpp)
    QWidget* BuildFirma();
    QWidget* BuildFussTexte();
    QWidget* BuildMwst();
    QWidget* BuildSprachleiste();
    void BindFields();
    // Handlers of the two tables
    void SetupFirmen();
    void SetupMwst();
    // The VAT rates of the firm row shown.
    void OeffneMwst();
    // The countries of the "Land" choice, by name.
    void LaenderLaden();
    void HinweisMusterfirma();

    TDatenFelder* m_felder = nullptr;
    TDataSetAnsicht* m_mwstAnsicht = nullptr;
    QButtonGroup* m_sprachen = nullptr;
    bool m_mwstEinfuegen = false;
};
