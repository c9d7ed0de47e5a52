#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TFormStorage;
class TRadioGroup;
class TReport;

// "Artikel-Etiketten": prints the labels of all articles, of one group or a number of labels of one
// article from "Reports/ArtikelEtiketten.rtm", and keeps the label printer, the barcode choice and the seven
// prefix digits of automatic EAN-13 codes (stored under "Tfrm_ArtikelEtiketten", keys "cb_1.currentText" ..
// "cb_7.currentText", which the article master reads). One instance for the whole run, created at start-up
// and shown without blocking; the article master's label button drives it without showing it.
class Tfrm_ArtikelEtiketten : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ArtikelEtiketten(QWidget* parent = nullptr);
    ~Tfrm_ArtikelEtiketten() override;

    QTabWidget* pc_etiketten = nullptr;
    QWidget* ts_etikettendruck = nullptr;
    QWidget* ts_einstellungen = nullptr;
    QTabWidget* pc_1 = nullptr;
    QWidget* ts_gruppe = nullptr;
    QWidget* ts_artikel = nullptr;
    TRadioGroup* rg_artikelgruppe = nullptr;
    QComboBox* ed_artikelgruppe = nullptr;
    QCheckBox* cb_gruppenkopf = nullptr;
    QLineEdit* ed_artikel = nullptr;
    QPushButton* btn_artikel = nullptr;
    QLabel* lbl_artikelbez = nullptr;
    QList<QPushButton*> Druckanzahlknoepfe;  // M1, M2, M3, M4, M5, M10
    QComboBox* cb_drucker = nullptr;
    QComboBox* cb_papier = nullptr;
    QComboBox* cb_zufuhr = nullptr;
    QSpinBox* ed_anzahl = nullptr;
    TRadioGroup* rg_barcode = nullptr;
    QCheckBox* cb_f4 = nullptr;
    QCheckBox* cb_autoean13 = nullptr;
    QList<QComboBox*> Praefixfelder;  // cb_1 .. cb_7
    QPushButton* btn_vorschau = nullptr;
    QPushButton* btn_drucken = nullptr;
    QPushButton* btn_designer = nullptr;
    QPushButton* btn_original = nullptr;
    QPushButton* btn_close = nullptr;
    TFormStorage* fs_artikeletiketten = nullptr;

    // Takes the place of each report run's output when set (tests).
    std::function<void(TReport& report)> Ausgabe;
    // Takes the place of the report designer when set (tests).
    std::function<void(const QString& vorlage)> DesignerOeffnen;

    // The labels per print of one article: the pressed count button (1, 2, 3, 4, 5 or 10).
    int Druckanzahl() const;
    // Presses the count button of `anzahl`; any other number presses "1".
    void SetzeDruckanzahl(int anzahl);
    // The seven prefix digits of the boxes cb_1 .. cb_7.
    QString Praefix() const;
    // Reads the stored settings again (printer, barcode, prefix digits ...).
    void LadeEinstellungen();
    // A print: to the printer ("Drucken") or to the screen ("Vorschau"). False when nothing was printed.
    bool Drucken(bool drucker);

public Q_SLOTS:
    void FormShow();
    void btn_vorschauClick();
    void btn_designerClick();
    void btn_originalClick();
    void cb_druckerChange();
    void fs_artikeletikettenRestorePlacement();
    void ed_artikelButtonClick();
    void ed_artikelExit();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Aufbau();
    void LadeGruppen();
    // cb_autoean13 on the article page: the typed article gets an automatic code when it has none.
    void ErgaenzeEan(const QString& artikel);

    bool m_laedt = false;
};

extern QPointer<Tfrm_ArtikelEtiketten> frm_ArtikelEtiketten;

// The label form of the run: the one created at start-up, else made now through the start-up registry.
Tfrm_ArtikelEtiketten* ArtikelEtikettenForm();
