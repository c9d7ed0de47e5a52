#pragma once

#include "documents/entry/frm_artikelpositionen_erfassung.h"

class QTextEdit;
class TDBNavigator;
class TRadioGroup;
struct TGeladenerLieferschein;
struct TLieferscheinAusgabe;
struct TLieferscheinBeleg;

// The delivery-note page's entry tab ("Lieferschein"): the pickers, the header with the one-time customer and
// the hidden link to an order, the positions with barcode entry, the footer with the output choice, service
// period and head and foot text, the save and the preview. The overview and the settings are classes of
// their own.
class TLieferscheinSeite : public TErfassungsSeite {
    Q_OBJECT
public:
    explicit TLieferscheinSeite(Tfrm_artikelpositionen& rahmen);

    QTabWidget* pc_erfassung = nullptr;
    QWidget* ts_lieferschein = nullptr;
    QWidget* ts_uebersicht_ls = nullptr;
    QWidget* ts_einstellungen_ls = nullptr;
    QComboBox* ed_kundengruppe = nullptr;
    QLineEdit* ed_kundensuche = nullptr;
    TFensterGrid* gr_kunden = nullptr;
    QComboBox* ed_artikelgruppe = nullptr;
    QLineEdit* ed_artikelsuche = nullptr;
    TFensterGrid* gr_artikeln = nullptr;
    // Header
    QWidget* pnl_kopf_ls = nullptr;
    QLabel* lbl_modus_ls = nullptr;
    QDateEdit* ed_datum_ls = nullptr;
    QLineEdit* ed_kunde_ls = nullptr;
    QLabel* ed_kunde_ls_name = nullptr;
    QLabel* lbl_strasse = nullptr;
    QLabel* lbl_plz_ort = nullptr;
    QLineEdit* ed_rechnungsempfaenger_ls = nullptr;
    QLabel* ed_rechnungsempfaenger_ls_name = nullptr;
    QCheckBox* sw_einmalkunde = nullptr;
    QWidget* pnl_einmalkunde_ls = nullptr;
    QLineEdit* ed_einmalkunde_ls = nullptr;
    QLineEdit* ed_strasse_ls = nullptr;
    QLineEdit* ed_plz_ls = nullptr;
    QLineEdit* ed_ort_ls = nullptr;
    QPlainTextEdit* me_lieferadresse_ls = nullptr;
    QLineEdit* ed_einmalkunde_ls_nummer = nullptr;
    QPushButton* btn_kopfok_stammkunde_ls = nullptr;
    QPushButton* btn_kopfok_einmalkunde_ls = nullptr;
    QPushButton* btn_help = nullptr;         // help of the header
    QLineEdit* ed_auftragperiode = nullptr;  // hidden link to the order the note fulfils
    QLineEdit* ed_auftragnummer = nullptr;
    QLineEdit* ed_hinweis = nullptr;
    QDateEdit* ed_datum_au_m = nullptr;
    // Positions
    QWidget* pnl_details_ls = nullptr;
    QLineEdit* ed_artikel_ls = nullptr;
    QLineEdit* ed_artikel_ls_name = nullptr;
    QLineEdit* ed_menge_ls = nullptr;
    QLineEdit* DBEdit2 = nullptr;  // Einheit
    QComboBox* ed_einzelpreis_ls = nullptr;
    QLineEdit* ed_rabatt_ls = nullptr;
    QLabel* DBEdit9 = nullptr;     // Gesamt
    QLineEdit* ed_text_ls = nullptr;
    QLineEdit* ed_einkaufspreis_ls = nullptr;
    QLabel* DBText1 = nullptr;     // Info
    QPushButton* btn_plus_ls = nullptr;
    QLineEdit* ed_barcode_ls = nullptr;
    QPushButton* btn_zusatz_li = nullptr;
    QPushButton* btn_artikelstamm_ls = nullptr;
    QPushButton* btn_artikelliste_ls = nullptr;
    QTableView* gr_artikelpositionen_ls = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    QLabel* lbl_gesamtnetto_l = nullptr;
    QLabel* lbl_gewinnspanne_l = nullptr;
    // Footer
    QWidget* pnl_fuss_ls = nullptr;
    QComboBox* ed_lieferschein_nummer = nullptr;
    QComboBox* ed_periode_ls = nullptr;
    TRadioGroup* rg_auswahl_ls = nullptr;
    QCheckBox* sw_zahlschein = nullptr;
    QLabel* lbl_zahlschein = nullptr;
    QLineEdit* ed_leistungszeitraum_ls = nullptr;
    QLabel* lbl_lzr_ls = nullptr;
    QPushButton* btn_lieferscheindrucken = nullptr;
    QPushButton* btn_lieferschein_mailen = nullptr;
    QPushButton* btn_cancel_ls = nullptr;
    QPushButton* btn_ls_vorschau = nullptr;
    QPushButton* btn_kopftext_li = nullptr;
    QPushButton* btn_fusstext_li = nullptr;
    QTextEdit* re_kopftext_li = nullptr;
    QTextEdit* re_fusstext_li = nullptr;
    QProgressBar* pb_ls = nullptr;

    QString ModusLs() const;
    // A stored note into the page for "LS Änderung" (the overview asked and checked already): header,
    // positions and the link to its order filled, the header left open for its confirmation.
    void LadeZurAenderung(const TGeladenerLieferschein& beleg, int periode, int nummer);
    // The page's values as its save and preview take them.
    void LieferscheinDerSeite(TLieferscheinBeleg& beleg, TLieferscheinAusgabe& ausgabe, bool mail);
    // Enter in the barcode field: one piece of the scanned article as a new position. True when the key was taken.
    bool ed_barcode_lsKeyDown(int key);
    bool ed_artikel_lsKeyDown(int key);

    void Aufbauen() override;
    void Neubeginn() override;
    void Schliessen() override;
    bool Taste(int key) override;
    void KopfZurueckgesetzt() override;
    void PositionenZurueckgesetzt() override;
    void SummeUndMarge(const QString& summe, const QString& marge) override;
    void VerbindeTabelle() override;

public Q_SLOTS:
    // Pickers and header (frm_artikelpositionen_ls.cpp)
    void ed_kundengruppeCloseUp();
    void ed_artikelgruppeCloseUp();
    void ed_kundensucheChange();
    void ed_artikelsucheChange();
    void gr_kundenDblClick();
    void gr_artikelnDblClick();
    void ed_kunde_lsButtonClick();
    void ed_kunde_lsChange();
    void ed_kunde_lsExit();
    void ed_rechnungsempfaenger_lsButtonClick();
    void ed_rechnungsempfaenger_lsExit();
    void sw_einmalkundeOn();
    void sw_einmalkundeOff();
    void btn_kopfok_stammkunde_lsClick();
    void btn_helpClick();
    // Positions (frm_artikelpositionen_lspositionen.cpp)
    void ed_artikel_lsEnter();
    void ed_artikel_lsExit();
    void ed_menge_lsEnter();
    void ed_menge_lsExit();
    void ed_einzelpreis_lsExit();
    void ed_rabatt_lsExit();
    void pnl_details_lsExit();
    void btn_plus_lsClick();
    void btn_cancel_lsClick();
    void btn_artikelstamm_lsClick();
    void btn_artikelliste_lsClick();
    void btn_zusatz_liClick();
    // Footer and save (frm_artikelpositionen_lsspeichern.cpp)
    void rg_auswahl_lsClick();
    void btn_kopftext_liClick();
    void btn_fusstext_liClick();
    void ed_leistungszeitraum_lsButtonClick();
    void btn_lieferscheindruckenClick(QObject* sender);
    void btn_ls_vorschauClick();
    void ed_periode_lsEnter();
    void ed_periode_lsExit();
    void ed_lieferschein_nummerEnter();
    void ed_lieferschein_nummerExit();

private:
    void VerbindeFelder();
    bool KopfOkErfassung();
    void KopfOkAenderung();
    // The field the save was called from is left first, as a click on the button would leave it.
    void AbschliessenAktuellePosition();
    // What this build cannot output is said before anything is stored.
    bool PruefeAusgabeVerfuegbar(int auswahl, bool mail);
    bool m_preisVonHand = false;  // the unit price was typed or chosen
    bool m_rabattVonHand = false;
};
