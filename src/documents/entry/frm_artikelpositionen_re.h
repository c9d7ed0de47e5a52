#pragma once

#include "documents/entry/frm_artikelpositionen_erfassung.h"

class QDoubleSpinBox;
class QTextEdit;
class TDBNavigator;
struct TRechnungsBeleg;
struct TRechnungsspeicherung;

// The invoice page's entry tab ("Einzelrechnung erfassen"): an invoice keyed directly, without a delivery
// note, with its barcode, freight line and preview; and the invoice settings the other pages print with
// (printer, payment slip, PDF and XML archive, stock, FatturaPA: tabs "Einstellungen", "Spezifikationen",
// "Zusatzfunktionen"). The overview and the collective run are classes of their own.
class TRechnungsSeite : public TErfassungsSeite {
    Q_OBJECT
public:
    explicit TRechnungsSeite(Tfrm_artikelpositionen& rahmen);

    // Entry
    QCheckBox* sw_zahlschein_re = nullptr;
    QLabel* lbl_zahlschein_re = nullptr;
    QLineEdit* ed_leistungszeitraum = nullptr;
    QPushButton* btn_artikelliste_re = nullptr;
    QPushButton* btn_artikelstamm_re = nullptr;
    QLineEdit* ed_barcode_re = nullptr;
    QPushButton* btn_fracht = nullptr;
    QPushButton* btn_re_vorschau = nullptr;
    QPushButton* btn_plus_re = nullptr;
    QPushButton* btn_zusatz_re = nullptr;
    QPushButton* btn_help_re = nullptr;
    QPushButton* btn_kopftext_re = nullptr;
    QPushButton* btn_fusstext_re = nullptr;
    TDBNavigator* DBNavigator3 = nullptr;
    QTextEdit* re_kopftext_re = nullptr;
    QTextEdit* re_fusstext_re = nullptr;
    // Settings
    QPushButton* btn_kopftextsetzen_re = nullptr;
    QPushButton* btn_fusstextsetzen_re = nullptr;
    QPushButton* SpeedButton6 = nullptr;
    QCheckBox* cb_zahlschein_aktivieren = nullptr;
    QCheckBox* cb_zahlschein_einmalkunde_re = nullptr;
    QCheckBox* cb_wartefenster_zahlschein_ls = nullptr;
    QComboBox* cb_drucker_zs = nullptr;
    QComboBox* cb_papier_zs = nullptr;
    QComboBox* cb_zufuhr_zs = nullptr;
    QSpinBox* ed_anzahl_zs = nullptr;
    QCheckBox* cb_rechnung_als_pdf_sa = nullptr;
    QLineEdit* ed_pdf_ablage_faktura = nullptr;
    QLineEdit* ed_xml_ablage_faktura = nullptr;
    QWidget* ts_spezifikationen_re = nullptr;
    QCheckBox* cb_lagerabbuchen = nullptr;
    QCheckBox* cb_pdf_bei_wiederholungsdruck = nullptr;
    QCheckBox* cb_fatturapa = nullptr;
    QCheckBox* cb_base64rechnung = nullptr;
    QTabWidget* pc_uebersetzung_re = nullptr;
    QWidget* ts_uebersetzung_rechnung = nullptr;
    // Sheet "Spezifikationen": the e-invoices. The exports read these from the form storage's entries.
    QLineEdit* ed_xml_bankname = nullptr;
    QLineEdit* ed_xml_kontoinhaber = nullptr;
    QLineEdit* ed_xml_iban = nullptr;
    QLineEdit* ed_xml_bic = nullptr;
    QLineEdit* ed_xml_orderid = nullptr;
    QLineEdit* ed_xml_orderbeschreibung = nullptr;
    QLineEdit* ed_provinze = nullptr;
    QLineEdit* ed_steuernummerPA = nullptr;
    QLineEdit* ed_codicefiscalePA = nullptr;
    // Sheet "Zusatzfunktionen": the accounting export with its accounts and folder, the freight article and
    // its percentage.
    QPushButton* btn_rzl_export = nullptr;
    QLineEdit* ed_GegenKontoInland = nullptr;
    QLineEdit* ed_GegenKontoDrittland = nullptr;
    QLineEdit* ed_GegenKontoEULieferung = nullptr;
    QLineEdit* ed_GegenKontoBauleistung = nullptr;
    QLineEdit* ed_pfadrzl = nullptr;
    QProgressBar* pb_fortschritt_rechnungen = nullptr;
    QLabel* lbl_import_rechnungen_ist = nullptr;
    QLabel* lbl_import_rechnungen_soll = nullptr;
    QLineEdit* ed_artikelversand = nullptr;
    QDoubleSpinBox* ed_versandprozent = nullptr;

    // The period chosen above the invoice overview (`cb_jahr_re`, `cb_monat_re`), which the RZL export
    // writes; plugged in when the overview is built.
    struct TZeitraum {
        QComboBox* Jahr = nullptr;
        QComboBox* Monat = nullptr;
    } Zeitraum;

    // F3 price and name by hand, F5 the article master, F6 the article list, F12 the size dialog.
    bool ed_artikel_reKeyDown(int key);
    // Enter in the barcode field: one piece of the scanned article as a new position. True when the key was taken.
    bool ed_barcode_reKeyDown(int key);
    // The page's values as its save and preview take them.
    void RechnungDerSeite(TRechnungsBeleg& beleg, TRechnungsspeicherung& speicherung, bool mail);

    void Aufbauen() override;
    void Vorbereiten() override;
    void Neubeginn() override;
    void Schliessen() override;
    bool Taste(int key) override;
    bool FakturaVorgaben(TFakturaVorgaben& vorgaben) const override;
    void PositionenZurueckgesetzt() override;
    void VerbindeTabelle() override;

public Q_SLOTS:
    void ed_kunde_reChange();
    void ed_rechnungsempfaenger_reChange();
    void ed_kunde_reButtonClick();
    void ed_rechnungsempfaenger_reButtonClick();
    void btn_artikelstamm_reClick();
    void gr_kunden_reDblClick();
    void gr_artikeln_reDblClick();
    void ed_kundengruppe_reCloseUp();
    void ed_artikelgruppe_reCloseUp();
    void cb_drucker_reChange();
    // The invoice page came to the front: its pickers show every active customer and article again.
    void RechnungsseiteGezeigt();
    void ed_kunde_reExit();
    void ed_rechnungsempfaenger_reExit();
    void sw_einmalkunde_reOn();
    void sw_einmalkunde_reOff();
    void btn_kopfok_stammkunde_reClick();
    void ed_artikel_reExit();
    void ed_menge_reExit();
    void ed_einzelpreis_reExit();
    void ed_rabatt_reExit();
    void btn_plus_reClick();
    void btn_zusatz_reClick();
    void btn_help_reClick();
    void SpeedButton6Click();
    void btn_kopftext_reClick();
    void btn_fusstext_reClick();
    void btn_kopftextsetzen_reClick();
    void btn_fusstextsetzen_reClick();
    void btn_cancel_reClick();
    void btn_artikelliste_reClick();
    void btn_rechnungdruckenClick(QObject* sender);
    void btn_re_vorschauClick();
    void btn_frachtClick();
    // The RZL booking file of the overview's year and month.
    void btn_rzl_exportClick();
    void ed_leistungszeitraumButtonClick();
    void fs_rechnungRestorePlacement();

protected:
    QWidget* UebersetzungsFlaeche(QWidget* tab) override;

private:
    void BaueEinstellungen();
    void BaueExportEinstellungen();
    void VerbindeFelder();
    bool m_preisVonHand = false;  // the unit price was typed or chosen
    bool m_rabattVonHand = false;
};
