#pragma once

#include "documents/entry/frm_artikelpositionen_erfassung.h"

class QAction;
class QListWidget;
class QTextEdit;
class TDBNavigator;
class TRadioGroup;
class TSqlWindowModel;
struct TBestellAusgabe;
struct TBestellBeleg;
struct TBestellungAusAuftrag;
struct TLieferantUebergabe;
enum class TBestellVersand;

// The purchase-order page ("Bestellung"): a supplier in place of the customer, the delivery address, the
// supplier's articles, positions priced at the supplier's purchase price, and the settings that printing,
// mailing and the supplier order file use. Checks, save and preview are purchasing's services
// (documents/rules/bestelldienste.h); without them the commands say that they are not available.
class TBestellSeite : public TErfassungsSeite {
    Q_OBJECT
public:
    explicit TBestellSeite(Tfrm_artikelpositionen& rahmen);

    // The skeleton under the purchase-order page's names, and what only it adds.
    QTabWidget* pc_bestellungen = nullptr;
    QWidget* ts_bestellung = nullptr;
    QWidget* ts_uebersicht_be = nullptr;
    QWidget* ts_einstellungen_be = nullptr;
    QWidget* ts_email_be = nullptr;
    QWidget* ts_uebersetzungen_be = nullptr;
    // Supplier list ("Lieferanten") and the supplier's articles.
    QLineEdit* ed_lieferantensuche_be = nullptr;
    TFensterGrid* gr_kunden_be = nullptr;
    TSqlWindowModel* qry_lieferantenliste = nullptr;
    QComboBox* ed_artikelgruppe_be = nullptr;  // item data the group, -17 "Alle Gruppen"
    QLineEdit* ed_artikelsuche_be = nullptr;
    TFensterGrid* gr_artikeln_be = nullptr;
    // Header
    QWidget* pnl_kopf_be = nullptr;
    QLabel* lbl_modus_be = nullptr;
    QDateEdit* ed_datum_be = nullptr;
    QLineEdit* ed_lieferant = nullptr;
    QLabel* ed_lieferant_name = nullptr;
    QAction* ed_lieferant_knopf = nullptr;  // the field's button: the supplier master to pick from
    QLineEdit* ed_kunde_be = nullptr;
    QAction* ed_kunde_be_knopf = nullptr;   // the customer master to pick the delivery address from
    QLabel* ed_kunde_be_name = nullptr;
    QPushButton* btn_kopfok_stammkunde_be = nullptr;
    QPushButton* btn_bestellvorschlaege = nullptr;
    QPushButton* btn_nachabverkaeufe = nullptr;
    QPushButton* btn_help_be = nullptr;
    // Positions
    QWidget* pnl_details_be = nullptr;
    QLineEdit* ed_artikel_be = nullptr;
    QLineEdit* ed_artikel_be_name = nullptr;
    QLineEdit* ed_menge_be = nullptr;
    QComboBox* ed_einzelpreis_be = nullptr;
    QLineEdit* ed_text_be = nullptr;
    QLineEdit* ed_einheit_be = nullptr;
    QLabel* lbl_gesamt_be = nullptr;
    QPushButton* BitBtn5 = nullptr;  // "+ Position"
    QPushButton* btn_artikelliste_be = nullptr;
    QPushButton* btn_artikelstamm_be = nullptr;
    QPushButton* btn_zusatz_be = nullptr;  // the additional text of the current position
    QTableView* gr_artikelpositionen_be = nullptr;
    TDBNavigator* nav_be = nullptr;
    // Footer
    QWidget* pnl_fuss_be = nullptr;
    QComboBox* ed_periode_be = nullptr;
    QComboBox* ed_bestell_nummer = nullptr;
    QComboBox* ed_zahlungsart = nullptr;
    QComboBox* ed_versandart = nullptr;
    TRadioGroup* rg_preise_be = nullptr;
    QPushButton* btn_kopftext_be = nullptr;
    QPushButton* btn_fusstext_be = nullptr;
    QTextEdit* re_kopftext_be = nullptr;
    QTextEdit* re_fusstext_be = nullptr;
    QProgressBar* pb_be = nullptr;
    QPushButton* btn_bestellungdrucken = nullptr;
    QPushButton* btn_bestellung_mailen = nullptr;
    QPushButton* btn_bestellung_ftp = nullptr;
    QPushButton* btn_be_vorschau = nullptr;
    QPushButton* btn_cancel_be = nullptr;
    // Settings
    QComboBox* cb_drucker_be = nullptr;
    QComboBox* cb_papier_be = nullptr;
    QComboBox* cb_zufuhr_be = nullptr;
    QSpinBox* ed_anzahl_be = nullptr;
    QLineEdit* ed_bearbeiter_be = nullptr;
    QCheckBox* cb_BearbeitervonLogin_be = nullptr;
    QCheckBox* cb_firmenkopf_be = nullptr;
    QPushButton* btn_kopftextsetzen_be = nullptr;
    QPushButton* btn_fusstextsetzen_be = nullptr;
    QPushButton* btn_help_einstellungen_be = nullptr;
    QLineEdit* ed_ftp_host = nullptr;
    QLineEdit* ed_ftp_benutzer = nullptr;
    QLineEdit* ed_ftp_passwort = nullptr;
    QLineEdit* ed_ftp_ablageort = nullptr;
    QLineEdit* ed_kdnrEmpfaenger = nullptr;
    QCheckBox* cb_ftps_be = nullptr;  // FTPS: control and data connection encrypted (the default)
    QLineEdit* ed_ftp_zertifikate = nullptr;  // a certificate file to trust; empty: the system's store
    // hidden: the user confirmed the warning that plain FTP sends password and file unencrypted; cleared
    // whenever FTPS is switched on, so each switch to plain FTP asks again
    QCheckBox* cb_ftp_klartext_be = nullptr;
    QListWidget* DebugListBox = nullptr;

    QString ModusBe() const;
    // The page's values as the save and the preview take them.
    void BestellungDerSeite(TBestellBeleg& beleg, TBestellAusgabe& ausgabe) const;
    // A customer order's positions into the page (the order overview's "Bestellung generieren"): mode
    // "von Auftrag", supplier empty, delivery address "0", the rows kept by the header confirmation.
    void UebernimmAuftrag(const TBestellungAusAuftrag& bestellung);
    // The supplier master's hand-over (caller code akBestellung), only while the header is open.
    bool UebernimmLieferant(const TLieferantUebergabe& lieferant);
    // The customer master's hand-over into the delivery address.
    std::optional<bool> KundeUebernehmen(TAufrufKontext code, const TKundeUebergabe& kunde) override;

    void Aufbauen() override;
    void Verbinden() override;
    void Vorbereiten() override;
    void Neubeginn() override;
    void ListenGeoeffnet() override;
    void Schliessen() override;
    void KopfZurueckgesetzt() override;
    void PositionenZurueckgesetzt() override;
    void VerbindeTabelle() override;

public Q_SLOTS:
    // Header (frm_artikelpositionen_be.cpp)
    void ed_lieferantEnter();
    void ed_lieferantExit();
    void ed_lieferantChange();
    void ed_lieferantButtonClick();
    void ed_kunde_beEnter();
    void ed_kunde_beExit();
    void ed_kunde_beChange();
    void ed_kunde_beButtonClick();
    void ed_lieferantensuche_beChange();
    void gr_kunden_beDblClick();
    void btn_kopfok_stammkunde_beClick();
    void btn_cancel_beClick();
    void btn_nachabverkaeufeClick();
    void btn_help_beClick();
    void btn_help_einstellungen_beClick();
    // Positions
    void ed_artikel_beEnter();
    void ed_artikel_beExit();
    bool ed_artikel_beKeyDown(int key);
    void ed_menge_beEnter();
    void ed_menge_beExit();
    void ed_einzelpreis_beExit();
    void BitBtn5Click();
    void ed_artikelsuche_beChange();
    void ed_artikelgruppe_beCloseUp();
    void gr_artikeln_beDblClick();
    // A title click on the article list: the list's own sort and the supplier's articles' sort alike.
    void gr_artikeln_beTitleBtnClick(int column);
    void btn_zusatz_beClick();
    // Footer, settings, save and preview (frm_artikelpositionen_bespeichern.cpp)
    void ed_periode_beEnter();
    void ed_periode_beExit();
    void ed_bestell_nummerEnter();
    void btn_bestellungdruckenClick(QObject* sender);
    void btn_be_vorschauClick();
    void btn_kopftext_beClick();
    void btn_fusstext_beClick();
    void btn_kopftextsetzen_beClick();
    void btn_fusstextsetzen_beClick();
    void fs_bestellungenRestorePlacement();
    void ed_ftp_passwortExit();
    // FTPS switched by the user: off only after the warning is confirmed.
    void cb_ftps_beClick();

private:
    void KopfOkBestellung();
    // The payment and shipping kinds of dm_bestellungen into their lists, "keine ..." first.
    void FuelleArten();
    TBestellVersand VersandVon(QObject* sender) const;
    // Plain FTP chosen without a confirmed warning (also a setting from before FTPS was the default): asks,
    // and keeps a yes with the setting. False: nothing may be sent.
    bool KlartextErlaubt();
    // The supplier's articles of the group chosen, with the search word typed: the list after "Kopfdaten OK".
    void FiltereLieferantenArtikel();

    int m_lieferantDerArtikel = -1;  // whose articles the supplier's list shows; -1 none yet
    // Before a save or preview: a row being keyed posted and priced, the page's values collected, the checks
    // passed (else said) and the progress bar shown.
    bool BestellungBereit(TBestellBeleg& beleg, TBestellAusgabe& ausgabe);
};
