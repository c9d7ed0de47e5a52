#pragma once

#include "core/rules/numbering.h"
#include "core/rules/stock.h"
#include "core/session.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTextEdit;
class QTimer;
class TDataSet;
class TDBNavigator;
class TErfassungsTabelle;
class TFensterGrid;
class TFormStorage;
class TPositionsFelder;
class TRadioGroup;
class TSqlWindowModel;
struct TArtikelDaten;
struct TArtikelUebergabe;
struct TKundeUebergabe;

// The controls every page of the editor has, by role. The frame builds them with the page's names (the
// delivery-note names in the comments) and its shared methods work on them by document kind.
struct TBelegSeite {
    TBelegArt Art = baLieferschein;
    QString Name;                      // page of the notebook: "Lieferschein"
    QString Suffix;                    // "ls"
    QString Titel;                     // window caption: "LIEFERSCHEIN ERFASSEN"
    TAufrufKontext Kontext = akKeiner; // caller code of the page's pickers

    QWidget* seite = nullptr;          // the notebook page
    QTabWidget* pc = nullptr;          // pc_erfassung
    QWidget* ts_erfassung = nullptr;   // ts_lieferschein: the entry tab
    QPushButton* btn_seite = nullptr;  // btn_lieferschein

    // Pickers (not on the purchase-order page): ed_kundengruppe, ed_kundensuche, gr_kunden, ...
    QComboBox* ed_kundengruppe = nullptr;
    QLineEdit* ed_kundensuche = nullptr;
    TFensterGrid* gr_kunden = nullptr;
    QComboBox* ed_artikelgruppe = nullptr;
    QLineEdit* ed_artikelsuche = nullptr;
    TFensterGrid* gr_artikeln = nullptr;

    // Header (pnl_kopf_ls)
    QWidget* pnl_kopf = nullptr;
    QLabel* lbl_modus = nullptr;
    QDateEdit* ed_datum = nullptr;
    QLineEdit* ed_kunde = nullptr;               // ed_lieferant on the purchase-order page
    QLabel* ed_kunde_name = nullptr;
    QLabel* lbl_strasse = nullptr;
    QLabel* lbl_plz_ort = nullptr;
    QLineEdit* ed_rechnungsempfaenger = nullptr;  // not on the purchase-order page
    QLabel* ed_rechnungsempfaenger_name = nullptr;
    QCheckBox* sw_einmalkunde = nullptr;          // not on the purchase-order page
    QWidget* pnl_einmalkunde = nullptr;
    QLineEdit* ed_einmalkunde = nullptr;
    QLineEdit* ed_strasse = nullptr;
    QLineEdit* ed_plz = nullptr;
    QLineEdit* ed_ort = nullptr;
    QLineEdit* ed_einmalkunde_nummer = nullptr;
    QPushButton* btn_kopfok_stammkunde = nullptr;
    QPushButton* btn_kopfok_einmalkunde = nullptr;

    // Positions (pnl_details_ls, gr_artikelpositionen_ls)
    QWidget* pnl_details = nullptr;
    QLineEdit* ed_artikel = nullptr;
    QLineEdit* ed_artikel_name = nullptr;
    QLineEdit* ed_menge = nullptr;
    QComboBox* ed_einzelpreis = nullptr;
    QLineEdit* ed_rabatt = nullptr;         // not on the purchase-order page
    QLineEdit* ed_einkaufspreis = nullptr;  // not on the purchase-order page
    QLineEdit* ed_text = nullptr;
    QTableView* gr_artikelpositionen = nullptr;
    TPositionsFelder* felder = nullptr;

    // Footer (pnl_fuss_ls)
    QWidget* pnl_fuss = nullptr;
    QComboBox* ed_periode = nullptr;
    QComboBox* ed_nummer = nullptr;         // ed_lieferschein_nummer; none on the invoice page
    QProgressBar* pb = nullptr;
    QPushButton* btn_drucken = nullptr;     // btn_lieferscheindrucken: the save, F8
    QPushButton* btn_mailen = nullptr;
    QPushButton* btn_cancel = nullptr;      // "Neu/Abbruch"

    // Settings: printer, paper, bin, copies; mail subject and body per language
    QComboBox* cb_drucker = nullptr;
    QComboBox* cb_papier = nullptr;
    QComboBox* cb_zufuhr = nullptr;
    QSpinBox* ed_anzahl = nullptr;
    std::array<QLineEdit*, 5> ed_subject{};
    std::array<QPlainTextEdit*, 5> me_body{};

    TFormStorage* storage = nullptr;        // FormStorage1, fs_rechnung, fs_auftraege, fs_angebote, fs_bestellungen

    // What a page that is built later plugs in; empty: the command says it is not available yet.
    std::function<void()> KopfOk;
    std::function<void(QObject* sender)> Speichern;
    std::function<void()> ArtikelExit;
    std::function<void()> MengeExit;
};

// "Erfassungen": the document editor. One notebook page per document kind (delivery note, invoice, order,
// offer, purchase order); each page keys the positions of one document into the local entry table,
// confirms a header and saves the document. Made at start-up and kept for the whole run; the main window
// shows it without blocking and presses the page button of the wanted kind.
class Tfrm_artikelpositionen : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_artikelpositionen(QWidget* parent = nullptr);
    ~Tfrm_artikelpositionen() override;

    // ---- Frame -------------------------------------------------------------------------------------
    QStackedWidget* nb_1 = nullptr;
    QStatusBar* sb_1 = nullptr;
    std::array<QLabel*, 3> sb_panels{};
    QButtonGroup* grp_seiten = nullptr;
    QPushButton* btn_lieferschein = nullptr;
    QPushButton* btn_rechnung = nullptr;
    QPushButton* btn_auftrag = nullptr;
    QPushButton* btn_angebot = nullptr;
    QPushButton* btn_bestellungen = nullptr;
    QPushButton* btn_schliessen = nullptr;
    QWidget* pnl_uebersetzung = nullptr;
    QPushButton* btn_deutsch = nullptr;
    QPushButton* btn_englisch = nullptr;
    QPushButton* btn_franzoesisch = nullptr;
    QPushButton* btn_spanisch = nullptr;
    QPushButton* btn_frei = nullptr;
    QTimer* ti_1 = nullptr;
    QLineEdit* ed_firma = nullptr;      // hidden: CurrentFirma
    QLabel* lbl_artart = nullptr;       // "Gesamt Netto" / "Gesamt Brutto"
    QString fl_emailpdfs;               // the mail folder: program folder + "EMAILS"

    // Shared lists (main connection). The article and customer lists read a window of rows.
    TDataSet* mt_artikelgruppen = nullptr;
    TDataSet* mt_kundengruppen = nullptr;
    TSqlWindowModel* qry_artikeln = nullptr;
    TSqlWindowModel* qry_kunden = nullptr;
    TSqlWindowModel* qry_artikeln_lieferant = nullptr;
    TDataSet* qry_lieferanten = nullptr;
    TDataSet* qry_lagerorte = nullptr;

    TFormStorage* FormStorage1 = nullptr;
    TFormStorage* fs_rechnung = nullptr;
    TFormStorage* fs_auftraege = nullptr;
    TFormStorage* fs_angebote = nullptr;
    TFormStorage* fs_bestellungen = nullptr;

    // ---- Delivery-note page ------------------------------------------------------------------------
    QTabWidget* pc_erfassung = nullptr;
    QWidget* ts_lieferschein = nullptr;
    QWidget* ts_uebersicht_ls = nullptr;
    QWidget* ts_einstellungen_ls = nullptr;
    QWidget* ts_email_ls = nullptr;
    QWidget* ts_uebersetzung_ls = nullptr;
    QComboBox* ed_kundengruppe = nullptr;
    QLineEdit* ed_kundensuche = nullptr;
    TFensterGrid* gr_kunden = nullptr;
    QComboBox* ed_artikelgruppe = nullptr;
    QLineEdit* ed_artikelsuche = nullptr;
    TFensterGrid* gr_artikeln = nullptr;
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
    QLineEdit* ed_auftragperiode = nullptr;  // hidden link to the order the note fulfils
    QLineEdit* ed_auftragnummer = nullptr;
    QLineEdit* ed_hinweis = nullptr;
    QDateEdit* ed_datum_au_m = nullptr;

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

    QComboBox* cb_drucker_ls = nullptr;
    QComboBox* cb_papier_ls = nullptr;
    QComboBox* cb_zufuhr_ls = nullptr;
    QSpinBox* ed_anzahl_ls = nullptr;
    QLineEdit* ed_bearbeiter_ls = nullptr;
    QCheckBox* cb_BearbeitervonLogin_ls = nullptr;
    QCheckBox* cb_firmenkopf_ls = nullptr;
    QCheckBox* cb_zahlschein_einmalkunde_ls = nullptr;
    QCheckBox* cb_lieferscheinbetraegeanzeigen = nullptr;
    TRadioGroup* rg_anzeige_ls = nullptr;
    QLabel* lbl_lo = nullptr;
    QComboBox* cb_lagerort = nullptr;
    QLineEdit* ed_lagerort = nullptr;  // hidden: the store the saves book from, "-17" for none
    QCheckBox* cb_nachanmeldungfiltern = nullptr;
    QWidget* pnl_benutzerfilter = nullptr;
    QComboBox* ed_benutzerfilter = nullptr;

    // ---- Controls of the other pages that the frame's methods reach -------------------------------
    // Invoice
    QTabWidget* pc_faktura_entscheid = nullptr;
    QWidget* ts_sammelfaktura = nullptr;
    QWidget* ts_faktura_starten = nullptr;
    QWidget* ts_faktura_wiederholung = nullptr;
    QWidget* ts_spezifikationen_re = nullptr;
    QTabWidget* pc_uebersetzung_re = nullptr;
    QWidget* ts_uebersetzung_rechnung = nullptr;
    QCheckBox* sw_zahlschein_re = nullptr;
    QLabel* lbl_zahlschein_re = nullptr;
    QCheckBox* cb_zahlschein_aktivieren = nullptr;
    QCheckBox* cb_zahlschein_einmalkunde_re = nullptr;
    QCheckBox* cb_wartefenster_zahlschein_ls = nullptr;
    QCheckBox* cb_rechnung_als_pdf_sa = nullptr;
    QLineEdit* ed_pdf_ablage_faktura = nullptr;
    QLineEdit* ed_xml_ablage_faktura = nullptr;
    QComboBox* cb_drucker_zs = nullptr;
    QComboBox* cb_papier_zs = nullptr;
    QComboBox* cb_zufuhr_zs = nullptr;
    QSpinBox* ed_anzahl_zs = nullptr;
    QComboBox* cb_jahr_re = nullptr;
    QComboBox* cb_monat_re = nullptr;
    QCheckBox* sw_sicherung_sa = nullptr;
    QPushButton* btn_probefaktura = nullptr;
    QPushButton* btn_faktura_starten = nullptr;
    QPushButton* btn_rzl_export = nullptr;
    QLineEdit* ed_datum_re_sa = nullptr;
    QLineEdit* ed_datum_valuta_sa = nullptr;
    QLineEdit* ed_vondatum_sa = nullptr;
    QLineEdit* ed_bisdatum_sa = nullptr;
    TRadioGroup* rg_datumsfilter_sa = nullptr;
    TRadioGroup* rg_kundenauswahl_sa = nullptr;
    QLineEdit* ed_kunde_sa = nullptr;
    QLineEdit* ed_vonrechnung_sa = nullptr;
    QLineEdit* ed_bisrechnung_sa = nullptr;
    QLineEdit* ed_periode_sa_w = nullptr;
    // Order
    TRadioGroup* rg_auswahl_au = nullptr;
    QLineEdit* ed_lsperiode = nullptr;
    QLineEdit* ed_lsnummer = nullptr;
    QLineEdit* ed_hinweis_ls = nullptr;
    QPlainTextEdit* me_lieferadresse_au = nullptr;
    QDateEdit* ed_datum_ls_m = nullptr;
    // Offer
    QLineEdit* ed_vorlagentitel = nullptr;
    QLineEdit* ed_angebotstitel_eku = nullptr;
    QLineEdit* ed_angebotstitel = nullptr;
    QLabel* lbl_gesamtnetto = nullptr;
    QLabel* lbl_gewinnspanne = nullptr;
    QTextEdit* me_textbaustein = nullptr;
    QMenu* ColorMenu = nullptr;
    QMenu* BackgroundMenu = nullptr;
    // Purchase order
    QLineEdit* ed_zahlungsart = nullptr;
    QLineEdit* ed_versandart = nullptr;
    QPushButton* btn_bestellvorschlaege = nullptr;
    TFensterGrid* gr_artikeln_be = nullptr;

    // ---- Pages -------------------------------------------------------------------------------------
    TBelegSeite& Seite(TBelegArt kind);
    // The page of a kind, or nullptr for kinds without one.
    TBelegSeite* FindeSeite(TBelegArt kind);
    // The page the notebook shows.
    TBelegSeite& AktuelleSeite();
    // The page of the command "btn_lieferschein", "btn_rechnung", ... (the main window's page names), shown
    // as its button does; false for an unknown name.
    bool ZeigeSeite(const QString& seitenknopf);
    // The page shows its entry tab and the editor is visible: hand-overs are taken only then.
    bool ErfassungSichtbar(TBelegArt kind) const;

    // ---- Shared methods ----------------------------------------------------------------------------
    TBelegSprache GetBelegSprache() const;
    void ShowSprachFelder(TBelegSprache sprache);
    void GetMailSubject(TBelegArt kind, TBelegSprache sprache, QString& text) const;
    void GetMailBody(TBelegArt kind, TBelegSprache sprache, QString& text) const;
    void FillDruckerListen(TBelegArt kind);
    void FillEinzelpreisListe(TBelegArt kind, const QString& artikel, double menge, const QDateTime& datum);
    void ResetKopfdaten(TBelegArt kind);
    void LockKopfdaten(TBelegArt kind);
    void EnablePositionen(TBelegArt kind);
    void ResetPositionen(TBelegArt kind);
    void EnablePositionTabStops(TBelegArt kind);
    void DisablePositionTabStops(TBelegArt kind);
    double GesamtnettoSumme_LS() const;
    double GesamtnettoSumme_RE() const;
    double GesamtnettoSumme_AU() const;
    double GesamtnettoSumme_AN() const;
    double GesamtnettoSumme_BE() const;
    double Gewinnspanne_LS() const;
    double Gewinnspanne_AN() const;
    // The current row's size quantities of the table, for the size dialog; nothing for an empty table.
    std::optional<TGroessenArray> FillGroessenauswahl(TDataSet* tabelle) const;
    void ReloadArtikelgruppen();
    void ReloadKundengruppen();
    void BeepFehler();
    // The name of a colour in the colour menus: "Automatic" for the default colour, else its name.
    static QString GetFarbName(const QColor& farbe);

    // The entry table of a page (the grid's model), or nullptr while its data module does not exist.
    TErfassungsTabelle* Tabelle(TBelegArt kind) const;
    // Article and quantity exit of a page, for the size dialog and the article list picker.
    void ArtikelExit(TBelegArt kind);
    void MengeExit(TBelegArt kind);
    // The hand-over of a master form's record into the page of its caller code, only while that page shows
    // its entry tab: the article into the current entry row (positions open), the customer or invoice
    // recipient into the header (header open). False when the page cannot take it now.
    bool UebernimmArtikel(TBelegArt kind, const TArtikelUebergabe& artikel);
    bool UebernimmKunde(TAufrufKontext code, const TKundeUebergabe& kunde);
    // The status bar's panels: 0 the clock, 1 hints and the save's progress, 2 the document sum.
    void SetStatus(int panel, const QString& text);
    QString Status(int panel) const;

public Q_SLOTS:
    // Frame
    void FormShow();
    void FormClose();
    bool FormCloseQuery();
    void ti_1Timer();
    void btn_lieferscheinClick();
    void btn_rechnungClick();
    void btn_auftragClick();
    void btn_angebotClick();
    void btn_bestellungenClick();
    void btn_schliessenClick();
    void btn_deutschClick();
    void btn_englischClick();
    void btn_franzoesischClick();
    void btn_spanischClick();
    void btn_freiClick();

    // Delivery-note page: pickers and header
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

    // Delivery-note page: positions
    void ed_artikel_lsEnter();
    bool ed_artikel_lsKeyDown(int key);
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

    // Delivery-note page: footer and save
    void rg_auswahl_lsClick();
    void btn_kopftext_liClick();
    void btn_fusstext_liClick();
    void ed_leistungszeitraum_lsButtonClick();
    void btn_lieferscheindruckenClick(QObject* sender);
    void btn_ls_vorschauClick();

    // ---- Invoice page: entry and save (frm_artikelpositionen_re.cpp) -------------------------------
public:
    QCheckBox* cb_lagerabbuchen = nullptr;
    QCheckBox* cb_pdf_bei_wiederholungsdruck = nullptr;
    QCheckBox* cb_fatturapa = nullptr;
    QCheckBox* cb_base64rechnung = nullptr;
    QLineEdit* ed_leistungszeitraum = nullptr;
    QPushButton* btn_artikelliste_re = nullptr;
    QPushButton* btn_artikelstamm_re = nullptr;
    QTextEdit* re_kopftext_re = nullptr;
    QTextEdit* re_fusstext_re = nullptr;
    // F3 price and name by hand, F5 the article master, F6 the article list, F12 the size dialog.
    bool ed_artikel_reKeyDown(int key);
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
    void btn_cancel_reClick();
    void btn_artikelliste_reClick();
    void btn_rechnungdruckenClick(QObject* sender);
private:
    void BaueRechnungserfassung();
    // After the form storages exist: the page's settings join fs_rechnung.
    void VerbindeRechnungserfassung();
    // ---- end of the invoice page -------------------------------------------------------------------
public:
    // ---- Order page (frm_artikelpositionen_au*.cpp) -----------------------------------------------------
    // Controls: the page's skeleton under its own names, and what only the order page adds.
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
    QPushButton* btn_kopfok_stammkunde_au = nullptr;
    QPushButton* btn_kopfok_einmalkunde_au = nullptr;
    QPushButton* btn_help_au = nullptr;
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
    QPushButton* SpeedButton4 = nullptr;  // help of the order overview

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
    // Footer and save (frm_artikelpositionen_auspeichern.cpp)
    void btn_auftragdruckenClick(QObject* sender);
    void ed_auftrag_nummerEnter();
    void rg_auswahl_auClick();
    void cb_drucker_auChange();
    void fs_auftraegeRestorePlacement();
    void btn_kopftext_auClick();
    void btn_fusstext_auClick();
    QString ModusAu() const;
    void BaueAuftragsErfassung();  // frm_artikelpositionen_au_aufbau.cpp
    void VerbindeAuftragsseite();
    void KopfOkAuftrag();

    // ---- Editor-wide commands (frm_artikelpositionen_befehle.cpp) -------------------------------------
    QPushButton* btn_adressetikette_ls = nullptr;
    QPushButton* btn_kopftextsetzen_li = nullptr;
    QPushButton* btn_fusstextsetzen_li = nullptr;
    QPushButton* SpeedButton2 = nullptr;  // help of the delivery-note overview
    QPushButton* SpeedButton8 = nullptr;  // help of the delivery-note settings
    void BaueBefehle();
    void btn_help_auClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton2Click();
    void SpeedButton8Click();
    void rg_anzeige_lsClick();
    void btn_kopftextsetzen_liClick();
    void btn_fusstextsetzen_liClick();
    void btn_kopftextsetzen_auClick();
    void btn_fusstextsetzen_auClick();
    void btn_adressetikette_lsClick();
    void cb_lagerortCloseUp(int index);
    // F4 on the delivery-note page: to an empty barcode field. True when the key was taken.
    bool FormKeyDown(int key);
    // The settings' head or foot text proposal of the current document language of a page ("li", "au").
    void Textvorschlagdialog(const QString& seite, bool kopf);
    // Closes the overview `abfrage` of module `modul` and opens it again for the firm, from the oldest date
    // (item 0) or for the last 180 days (item 1).
    void UebersichtFiltern(const char* modul, const char* abfrage, int item);

    // ---- Invoice page: collective invoicing, its repeat and the pro-forma (frm_artikelpositionen_sammelfaktura.cpp)
    QComboBox* ed_periode_re_sa = nullptr;
    QLabel* ed_kunde_sa_name = nullptr;
    QLineEdit* ed_leistungszeitraum_sa = nullptr;
    QLabel* lbl_probefaktura = nullptr;
    QProgressBar* pb_sa = nullptr;
    QProgressBar* pb_sa_wiederholung = nullptr;
    QTableView* gr_sammelfakturen = nullptr;
    void BaueSammelfaktura();
    // The tab came to the front: the current invoice period and the list of periods.
    void ts_sammelfakturaShow();
    void pc_faktura_entscheidChange();
    void ed_periode_re_saCloseUp();
    void btn_faktura_startenClick();
    void btn_probefakturaClick();
    void ed_kunde_saExit();
    void ed_kunde_saButtonClick();
    void ed_leistungszeitraum_saButtonClick();
    // The customer master's hand-over for the collective run's customer field.
    bool UebernimmKundeSammelfaktura(int kunde, const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // frm_artikelpositionen_aufbau.cpp: the frame and the skeleton of every page
    void Aufbau();
    QWidget* BaueRahmen();
    void BaueSeite(TBelegSeite& s);
    void BaueKopf(TBelegSeite& s, QWidget* parent);
    void BauePositionen(TBelegSeite& s, QWidget* parent);
    void BaueFuss(TBelegSeite& s, QWidget* parent);
    QWidget* BauePicker(TBelegSeite& s, QWidget* parent);
    void BaueDruckerEinstellungen(TBelegSeite& s, QWidget* parent);
    void BaueMailTexte(TBelegSeite& s, QWidget* parent);
    void BaueUebersetzung(QWidget* parent, const QStringList& familien);
    void BaueSpeicher();
    void VerbindeRahmen();
    // frm_artikelpositionen_aufbau_ls.cpp: what only the delivery-note page has
    void BaueLieferscheinseite();
    void BaueLieferscheinEinstellungen(QWidget* parent);
    void VerbindeLieferscheinseite();
    // frm_artikelpositionen_aufbau_seiten.cpp: what only the other pages have
    void BaueRechnungsseite();
    void BaueAuftragsseite();
    void BaueAngebotsseite();
    void BaueBestellseite();
    void VerbindeSeiten();

    // frm_artikelpositionen.cpp
    void ZeigeSeiteVon(TBelegSeite& s);
    void NichtVerfuegbar();
    bool UngespeichertePositionen() const;
    void OeffneListen();
    void SchliesseModulAbfrage(const char* modul, const char* abfrage) const;
    void FuelleLagerorte();
    void FuelleBenutzerfilter();
    // Focus: the Enter and Exit handlers of the fields, as the focus moves inside the window.
    void RegistriereFeld(QWidget* feld, std::function<void()> enter, std::function<void()> exit);
    void FokusGewechselt(QWidget* alt, QWidget* neu);
    bool InnerhalbVon(QWidget* w, QWidget* container) const;

    // frm_artikelpositionen_ls.cpp
    void ZeigeKunde(int kunde, QLabel* name, QLabel* strasse, QLabel* ort);
    void SetzeGruppenfilter(TSqlWindowModel* liste, QComboBox* gruppe, QLineEdit* suche, bool kunden);
    bool KopfOkErfassung();
    void KopfOkAenderung();
    QString ModusLs() const;

    // frm_artikelpositionen_lspositionen.cpp
    TErfassungsTabelle* TabelleLs() const;
    bool ZeileInBearbeitung(TDataSet* t) const;
    void OeffneGroessenauswahl(const TArtikelDaten& artikel, bool beimVerlassen, TBelegArt kind = baLieferschein);
    void AbschliessenAktuellePosition();
    void VerbindeTabelle(TBelegArt kind);

    // frm_artikelpositionen_lsspeichern.cpp
    bool PruefeAusgabeVerfuegbar(int auswahl, bool mail);
    void Kopftextdialog(QTextEdit* ziel, const QString& titel, const QString& knopf);

    QList<TBelegSeite> m_seiten;
    struct TFeld {
        QPointer<QWidget> widget;
        std::function<void()> enter, exit;
    };
    QList<TFeld> m_felder;
    QPointer<QWidget> m_aktuellesFeld;     // the field whose Enter ran last
    // Language-dependent controls by family ("ed_subject_ls"): the German one first, then _e, _f, _s, _n.
    QHash<QString, std::array<QWidget*, 5>> m_sprachfelder;
    QHash<int, QPointer<TDataSet>> m_verbundeneTabellen;  // the table each page's grid shows
    bool m_preisVonHand = false;                         // the unit price was typed or chosen
    bool m_rabattVonHand = false;
    bool m_zeigtSchon = false;
};

extern QPointer<Tfrm_artikelpositionen> frm_artikelpositionen;

// Runs `arbeit`; an error is ignored (the editor's steps whose failure does no harm). False when it failed.
bool FehlerIgnorieren(const std::function<void()>& arbeit);
