#pragma once

#include "documents/entry/frm_artikelpositionen_erfassung.h"

class QTextEdit;
class TDBNavigator;
class TRadioGroup;
struct TAuftragAusgabe;
struct TAuftragBeleg;
struct TGespeicherterAuftrag;

// The order page's entry tab ("Auftrag"): header, positions, footer and the save of an order, with the
// page's settings and mail tabs. The overview is its own class.
class TAuftragsSeite : public TErfassungsSeite {
    Q_OBJECT
public:
    explicit TAuftragsSeite(Tfrm_artikelpositionen& rahmen);

    // The skeleton under the order page's names, and what only it adds.
    QTabWidget* pc_auftraege = nullptr;
    QWidget* ts_auftrag = nullptr;
    QWidget* ts_uebersicht_au = nullptr;
    QWidget* ts_einstellungen_au = nullptr;
    QWidget* ts_email_au = nullptr;
    QWidget* ts_uebersetzungen_au = nullptr;
    QComboBox* ed_kundengruppe_au = nullptr;
    QLineEdit* ed_kundensuche_au = nullptr;
    TFensterGrid* gr_kunden_au = nullptr;
    QComboBox* ed_artikelgruppe_au = nullptr;
    QLineEdit* ed_artikelsuche_au = nullptr;
    TFensterGrid* gr_artikeln_au = nullptr;
    QWidget* pnl_kopf_au = nullptr;
    QLabel* lbl_modus_au = nullptr;
    QDateEdit* ed_datum_au = nullptr;
    QLineEdit* ed_kunde_au = nullptr;
    QLabel* ed_kunde_au_name = nullptr;
    QLabel* lbl_strasse_au = nullptr;
    QLabel* lbl_plz_ort_au = nullptr;
    QLineEdit* ed_rechnungsempfaenger_au = nullptr;
    QLabel* ed_rechnungsempfaenger_au_name = nullptr;
    QCheckBox* sw_einmalkunde_au = nullptr;
    QWidget* pnl_einmalkunde_au = nullptr;
    QLineEdit* ed_einmalkunde_au = nullptr;
    QLineEdit* ed_strasse_au = nullptr;
    QLineEdit* ed_plz_au = nullptr;
    QLineEdit* ed_ort_au = nullptr;
    QLineEdit* ed_einmalkunde_au_nummer = nullptr;
    QPlainTextEdit* me_lieferadresse_au = nullptr;
    QPushButton* btn_kopfok_stammkunde_au = nullptr;
    QPushButton* btn_kopfok_einmalkunde_au = nullptr;
    QPushButton* btn_help_au = nullptr;
    // Hidden link to the delivery note the order came from, and its note.
    QLineEdit* ed_lsperiode = nullptr;
    QLineEdit* ed_lsnummer = nullptr;
    QLineEdit* ed_hinweis_ls = nullptr;
    QDateEdit* ed_datum_ls_m = nullptr;
    QWidget* pnl_details_au = nullptr;
    QLineEdit* ed_artikel_au = nullptr;
    QLineEdit* ed_artikel_au_name = nullptr;
    QLineEdit* ed_menge_au = nullptr;
    QLineEdit* DBEdit4 = nullptr;  // Einheit
    QComboBox* ed_einzelpreis_au = nullptr;
    QLineEdit* ed_rabatt_au = nullptr;
    QLabel* DBEdit5 = nullptr;     // Gesamt
    QLineEdit* ed_text_au = nullptr;
    QLineEdit* ed_einkaufspreis_au = nullptr;
    QLabel* DBText3 = nullptr;     // Info
    QPushButton* BitBtn2 = nullptr;  // "+ Position"
    QPushButton* btn_zusatz_au = nullptr;
    QPushButton* btn_artikelstamm_au = nullptr;
    QPushButton* btn_artikelliste_au = nullptr;
    QTableView* gr_artikelpositionen_au = nullptr;
    TDBNavigator* DBNavigator2 = nullptr;
    QWidget* pnl_fuss_au = nullptr;
    TRadioGroup* rg_auswahl_au = nullptr;
    QComboBox* ed_periode_au = nullptr;
    QComboBox* ed_auftrag_nummer = nullptr;
    QPushButton* btn_auftragdrucken = nullptr;
    QPushButton* btn_auftrag_mailen = nullptr;
    QPushButton* btn_cancel_au = nullptr;
    QPushButton* btn_au_vorschau = nullptr;
    QPushButton* btn_kopftext_au = nullptr;
    QPushButton* btn_fusstext_au = nullptr;
    QTextEdit* re_kopftext_au = nullptr;
    QTextEdit* re_fusstext_au = nullptr;
    QProgressBar* pb_au = nullptr;
    QComboBox* cb_drucker_au = nullptr;
    QComboBox* cb_papier_au = nullptr;
    QComboBox* cb_zufuhr_au = nullptr;
    QSpinBox* ed_anzahl_au = nullptr;
    QLineEdit* ed_bearbeiter_au = nullptr;
    QCheckBox* cb_BearbeitervonLogin_au = nullptr;
    QCheckBox* cb_firmenkopf_au = nullptr;
    QPushButton* btn_kopftextsetzen_au = nullptr;
    QPushButton* btn_fusstextsetzen_au = nullptr;
    QPushButton* SpeedButton3 = nullptr;  // help of the order settings

    QString ModusAu() const;
    // A stored order into the page for "AU Änderung" (the overview asked and reset the page already): header
    // and positions filled, the header left open for its confirmation.
    void LadeAuftrag(const TGespeicherterAuftrag& auftrag, int periode, int nummer);
    // The page's values as its save and preview take them.
    void AuftragDerSeite(TAuftragBeleg& beleg, TAuftragAusgabe& ausgabe);

    void Aufbauen() override;
    void Vorbereiten() override;
    void Schliessen() override;
    void KopfZurueckgesetzt() override;
    void PositionenZurueckgesetzt() override;
    void VerbindeTabelle() override;

public Q_SLOTS:
    // Header (frm_artikelpositionen_au.cpp)
    void ed_kunde_auEnter();
    void ed_kunde_auExit();
    void ed_kunde_auChange();
    void ed_kunde_auButtonClick();
    void ed_rechnungsempfaenger_auEnter();
    void ed_rechnungsempfaenger_auExit();
    void ed_rechnungsempfaenger_auChange();
    void ed_rechnungsempfaenger_auButtonClick();
    void sw_einmalkunde_auOn();
    void sw_einmalkunde_auOff();
    void gr_kunden_auDblClick();
    void btn_kopfok_stammkunde_auClick();
    void btn_cancel_auClick();
    void ed_periode_auEnter();
    void ed_periode_auExit();
    void btn_help_auClick();
    void SpeedButton3Click();
    // Positions (frm_artikelpositionen_aupositionen.cpp)
    void ed_artikel_auEnter();
    void ed_artikel_auExit();
    bool ed_artikel_auKeyDown(int key);
    void ed_menge_auEnter();
    void ed_menge_auExit();
    void ed_einzelpreis_auExit();
    void ed_rabatt_auExit();
    void BitBtn2Click();
    void gr_artikeln_auDblClick();
    void btn_zusatz_auClick();
    void btn_artikelstamm_auClick();
    void btn_artikelliste_auClick();
    // Footer, settings and save (frm_artikelpositionen_auspeichern.cpp)
    void btn_auftragdruckenClick(QObject* sender);
    void btn_au_vorschauClick();
    void ed_auftrag_nummerEnter();
    void rg_auswahl_auClick();
    void cb_drucker_auChange();
    void fs_auftraegeRestorePlacement();
    void btn_kopftext_auClick();
    void btn_fusstext_auClick();
    void btn_kopftextsetzen_auClick();
    void btn_fusstextsetzen_auClick();

private:
    void KopfOkAuftrag();
};
