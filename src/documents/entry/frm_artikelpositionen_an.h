#pragma once

#include "documents/entry/frm_artikelpositionen_erfassung.h"

#include <QColor>

class QTextEdit;
class TDataSet;
class TDBNavigator;

// The offer page's entry tab ("Angebot"): header with title and validity, positions with their formula and
// the pseudo positions (text block, subtotal, page break), footer, the save in its four ways, and the page's
// settings and mail tabs. Text blocks, templates and the overview are classes of their own.
class TAngebotsSeite : public TErfassungsSeite {
    Q_OBJECT
public:
    explicit TAngebotsSeite(Tfrm_artikelpositionen& rahmen);

    QTabWidget* pc_angebote = nullptr;
    QWidget* ts_angebot = nullptr;
    QComboBox* ed_kundengruppe_an = nullptr;
    QLineEdit* ed_kundensuche_an = nullptr;
    TFensterGrid* gr_kunden_an = nullptr;
    QComboBox* ed_artikelgruppe_an = nullptr;
    QLineEdit* ed_artikelsuche_an = nullptr;
    TFensterGrid* gr_artikeln_an = nullptr;
    QWidget* pnl_kopf_an = nullptr;
    QLabel* lbl_modus_an = nullptr;
    QDateEdit* ed_datum_an = nullptr;
    QLineEdit* ed_kunde_an = nullptr;
    QLabel* ed_kunde_an_name = nullptr;
    QLabel* lbl_strasse_an = nullptr;
    QLabel* lbl_plz_ort_an = nullptr;
    QLineEdit* ed_rechnungsempfaenger_an = nullptr;
    QLabel* ed_rechnungsempfaenger_an_name = nullptr;
    QCheckBox* sw_einmalkunde_an = nullptr;
    QWidget* pnl_einmalkunde_an = nullptr;
    QLineEdit* ed_einmalkunde_an = nullptr;
    QLineEdit* ed_strasse_an = nullptr;
    QLineEdit* ed_plz_an = nullptr;
    QLineEdit* ed_ort_an = nullptr;
    QLineEdit* ed_einmalkunde_an_nummer = nullptr;
    QLineEdit* ed_angebotstitel = nullptr;
    QLineEdit* ed_angebotstitel_eku = nullptr;
    QLineEdit* ed_vorlagentitel = nullptr;
    QLineEdit* ed_angebotgueltigbis = nullptr;
    QLineEdit* ed_angebotgueltigbisEKU = nullptr;
    QPushButton* btn_kopfok_stammkunde_an = nullptr;
    QPushButton* btn_kopfok_einmalkunde_an = nullptr;
    QWidget* pnl_details_an = nullptr;
    QLineEdit* ed_artikel_an = nullptr;
    QLineEdit* ed_artikel_an_name = nullptr;
    QLineEdit* ed_menge_an = nullptr;
    QLineEdit* DBEdit7 = nullptr;  // Einheit
    QComboBox* ed_einzelpreis_an = nullptr;
    QLineEdit* ed_rabatt_an = nullptr;
    QLabel* DBEdit8 = nullptr;     // Gesamt
    QLineEdit* ed_text_an = nullptr;
    QLineEdit* ed_einkaufspreis_an = nullptr;
    QLineEdit* ed_UeEKPR = nullptr;  // markup over the purchase price, read-only
    QPushButton* btn_neueposition = nullptr;
    QPushButton* btn_zusatz_an = nullptr;
    QPushButton* btn_artikelstamm_an = nullptr;
    QPushButton* btn_artikelliste_an = nullptr;
    QTableView* gr_artikelpositionen_an = nullptr;
    TDBNavigator* na_angebotserfassung = nullptr;
    QLabel* lbl_gesamtnetto = nullptr;
    QLabel* lbl_gewinnspanne = nullptr;
    QWidget* pnl_fuss_an = nullptr;
    QPushButton* btn_zwischensumme = nullptr;
    QPushButton* btn_neueseite = nullptr;
    QTableView* gr_textbausteine = nullptr;
    TDataSet* ds_textbausteine = nullptr;  // the text blocks by name (main connection)
    QCheckBox* cb_ohneendpreis1 = nullptr;
    QComboBox* ed_periode_an = nullptr;
    QComboBox* ed_angebot_nummer = nullptr;
    QPushButton* btn_angebotdrucken = nullptr;
    QPushButton* btn_angebot_mailen = nullptr;
    QPushButton* btn_angebot_nur_speichern = nullptr;
    QPushButton* btn_vorschau_an = nullptr;
    QPushButton* btn_kopftext_an = nullptr;
    QPushButton* btn_fusstext_an = nullptr;
    QPushButton* btn_help_an = nullptr;
    QPushButton* SpeedButton10 = nullptr;
    QPushButton* btn_cancel_an = nullptr;
    QProgressBar* pb_an = nullptr;
    QTextEdit* re_kopftext_an = nullptr;
    QTextEdit* re_fusstext_an = nullptr;
    QComboBox* cb_drucker_an = nullptr;
    QComboBox* cb_papier_an = nullptr;
    QComboBox* cb_zufuhr_an = nullptr;
    QSpinBox* ed_anzahl_an = nullptr;
    QLineEdit* ed_bearbeiter_an = nullptr;
    QCheckBox* cb_BearbeitervonLogin_an = nullptr;
    QCheckBox* cb_firmenkopf_an = nullptr;
    QPushButton* btn_kopftextsetzen_an = nullptr;
    QPushButton* btn_fusstextsetzen_an = nullptr;

    // Set by the offer template picker before it runs the header confirmation; every stop of the
    // confirmation clears it, so the picker knows whether it may load the template.
    bool OfferHeaderAccepted = false;
    // The text-block editor for a "TEXTBAUSTEIN" row of the grid (row of the entry table); empty: the
    // double-click says it is not available yet.
    std::function<void(int row)> TextbausteinBearbeiten;

    QString ModusAn() const;
    // Loads a stored offer into the page for change ("AN Änderung") or as a copy ("AN Duplikat"): header
    // and positions filled, the header left open for "Angebot erfassen". False when the offer has no rows
    // (said).
    bool LadeAngebot(int periode, int nummer, bool duplikat);
    // The text-block list of the footer read anew (after blocks were added or removed).
    void TextbausteineNeuLaden();
    // The colours of a cell of the positions grid: background and font for the row's article, the column's
    // field and value, and whether the row is selected.
    void gr_artikelpositionen_anGetCellParams(const QString& artikel, const QString& feld, double wert, bool markiert,
                                              QColor& hintergrund, QColor& schrift) const;

    void Aufbauen() override;
    void Verbinden() override;
    void Vorbereiten() override;
    void Schliessen() override;
    void SeiteGezeigt(TBelegArt kind) override;
    void KopfZurueckgesetzt() override;
    void PositionenZurueckgesetzt() override;
    void SummeUndMarge(const QString& summe, const QString& marge) override;
    void VerbindeTabelle() override;

public Q_SLOTS:
    // Header (frm_artikelpositionen_an.cpp)
    void ed_kunde_anEnter();
    void ed_kunde_anExit();
    void ed_kunde_anChange();
    void ed_kunde_anButtonClick();
    void ed_rechnungsempfaenger_anEnter();
    void ed_rechnungsempfaenger_anExit();
    void ed_rechnungsempfaenger_anChange();
    void ed_rechnungsempfaenger_anButtonClick();
    void sw_einmalkunde_anOn();
    void sw_einmalkunde_anOff();
    void gr_kunden_anDblClick();
    void btn_kopfok_stammkunde_anClick();
    void btn_cancel_anClick();
    void ed_angebotstitel_ekuEnter(QLineEdit* titel);
    void ed_angebotstitel_ekuExit(QLineEdit* titel);
    void ed_angebotgueltigbisEnter();
    void ed_angebotgueltigbisExit();
    void ed_angebotgueltigbisEKUEnter();
    void ed_angebotgueltigbisEKUExit();
    // Positions (frm_artikelpositionen_anpositionen.cpp)
    void ed_artikel_anEnter();
    bool ed_artikel_anKeyDown(int key);
    void ed_artikel_anExit();
    void ed_menge_anEnter();
    bool ed_menge_anKeyDown(int key);
    void ed_menge_anExit();
    void ed_einzelpreis_anExit();
    void ed_rabatt_anExit();
    void btn_neuepositionClick();
    void na_angebotserfassungClick();
    void gr_artikeln_anDblClick();
    void gr_textbausteineDblClick();
    void btn_zwischensummeClick();
    void btn_neueseiteClick();
    void gr_artikelpositionen_anDblClick();
    void ed_UeEKPRChange();
    void btn_zusatz_anClick();
    void btn_artikelstamm_anClick();
    void btn_artikelliste_anClick();
    // Save, settings (frm_artikelpositionen_anspeichern.cpp)
    void btn_angebotdruckenClick(QObject* sender);
    void cb_drucker_anChange();
    void fs_angeboteRestorePlacement();
    void btn_kopftextsetzen_anClick();
    void btn_kopftext_anClick();
    void btn_fusstext_anClick();
    void btn_help_anClick();
    void SpeedButton10Click();
    void btn_fusstextsetzen_anClick();

private:
    bool KopfOkAngebot();
    // The row of a pseudo position at the cursor, or in a slot opened after it (rows below move down).
    // True when a slot was opened.
    bool PseudoPosition(const QString& code, const QString& name, const QString& text, const QString& baustein);
    void ZeigeAufschlag();
    QPointer<TDataSet> m_angebotsTabelle;  // the table the offer grid shows
};
