#pragma once

#include "core/rules/numbering.h"
#include "core/rules/stock.h"
#include "core/session.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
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
class QDoubleSpinBox;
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
class QTableWidget;
class Tfrm_textbaustein;
struct TArtikelDaten;
struct TArtikelUebergabe;
struct TKundeUebergabe;
struct TLieferscheinBeleg;
struct TLieferscheinAusgabe;
struct TRechnungsBeleg;
struct TRechnungsspeicherung;
struct TAuftragBeleg;
struct TAuftragAusgabe;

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
    // ---- Invoice overview and cancellation (frm_artikelpositionen_reuebersicht.cpp) -------------------
    QWidget* ts_uebersicht_re = nullptr;
    TSqlWindowModel* qry_rechnungen_uebersicht = nullptr;  // pfirma, pvon, pbis: one line per invoice
    TFensterGrid* gr_rechnungen = nullptr;
    QPushButton* btn_rechnung_drucken = nullptr;
    QPushButton* btn_rechnung_vorschau = nullptr;
    QPushButton* btn_pdf_re = nullptr;
    QPushButton* btn_email_re = nullptr;
    QPushButton* btn_storno = nullptr;
    QPushButton* btn_zahlungsstatus = nullptr;
    QPushButton* btn_finanzuebersicht = nullptr;
    QPushButton* btn_zahlschein = nullptr;
    void pc_rechnungenChange();
    void cb_jahr_reCloseUp();
    void cb_monat_reCloseUp();
    void gr_rechnungenTitleBtnClick(int column);
    void btn_rechnung_druckenClick();
    void btn_rechnung_vorschauClick();
    void btn_pdf_reClick();
    void btn_email_reClick();
    void btn_stornoClick();
    void btn_zahlungsstatusClick();
    void btn_zahlscheinClick();
    void btn_finanzuebersichtClick();
    // Reads the overview anew for the firm and the filter; the grid stands on `schluessel` when given.
    void RechnungsuebersichtOeffnen(const QVariantList& schluessel = {});
private:
    void BaueRechnungsuebersicht();
    void VerbindeRechnungsuebersicht();
    // The selected overview line's value, or an invalid value when the overview has none selected.
    QVariant UebersichtWert(const QString& feld) const;
    bool UebersichtZeileGewaehlt() const;
    // Print, preview or PDF of the selected invoice.
    void RechnungAusgeben(bool drucken, bool aufBildschirm, bool pdf, bool mailPdf);
    // ---- end of the invoice overview ----------------------------------------------------------------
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

    // ---- Offer page: text blocks, templates and overview (frm_artikelpositionen_antextbausteine.cpp,
    //      frm_artikelpositionen_anuebersicht.cpp) --------------------------------------------------------
    // Text blocks tab: the list of names (editable), the rich-text editor, its commands.
    Tfrm_textbaustein* frm_textbaustein = nullptr;
    QTableWidget* gr_baustein = nullptr;
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_abbrechen_an = nullptr;
    QPushButton* SpeedButton11 = nullptr;  // help of the text-block tab
    // Templates: saved and loaded from the entry header, deleted on the overview.
    QPushButton* btn_vorlagespeichern = nullptr;
    QPushButton* btn_vorlageladen = nullptr;
    QTableWidget* gr_vorlagen = nullptr;
    QPushButton* BitBtn9 = nullptr;  // "Vorlage löschen"
    // Overview.
    TSqlWindowModel* qry_angebote_uebersicht_an = nullptr;
    TFensterGrid* gr_angebote = nullptr;
    TRadioGroup* rg_anzeige_an = nullptr;
    QCheckBox* cb_ohneendpreis2 = nullptr;
    QPushButton* btn_angebot_aendern = nullptr;
    QPushButton* btn_angebot_duplikat = nullptr;
    QPushButton* btn_Angebotloeschen = nullptr;
    QPushButton* btn_AngebotVorschau = nullptr;
    QPushButton* btn_an_drucken = nullptr;
    QPushButton* btn_angebot_mailen_ue = nullptr;
    QPushButton* btn_lieferschein_erstellen_an = nullptr;
    QPushButton* btn_auftrag_erstellen_an = nullptr;
    QPushButton* btn_rechnung_erstellen_an = nullptr;
    QPushButton* SpeedButton9 = nullptr;  // help of the offer overview
    // Loads a stored offer into the entry tab for "AN Änderung" (duplikat false) or "AN Duplikat"; the entry
    // page plugs it in. Empty: change and duplicate say that they are not available yet.
    std::function<void(int periode, int nummer, bool duplikat)> AngebotLaden;
    // The text-block editor for the block of the offer entry table's row `row` (a "TEXTBAUSTEIN" position):
    // shows the text-block tab on that block.
    void TextbausteinDerPositionBearbeiten(int row);
    // Text blocks
    void btn_neuClick();
    void btn_uebernehmenClick();
    void btn_loeschenClick();
    void btn_abbrechen_anClick();
    void SpeedButton11Click();
    void tbl_textbausteineAfterScroll();
    // The block list read anew, standing on the block of that name (the first without one).
    void LadeTextbausteine(const QString& name = QString());
    // Templates
    void btn_vorlagespeichernClick();
    void btn_vorlageladenClick();
    void BitBtn9Click();
    // Overview
    void pc_angeboteChange(int index);
    void gr_angeboteTitleBtnClick(int column);
    void rg_anzeige_anClick();
    void btn_angebot_aendernClick();
    void btn_angebot_duplikatClick();
    void btn_AngebotloeschenClick();
    void btn_AngebotVorschauClick();
    void btn_an_druckenClick();
    void btn_angebot_mailen_ueClick();
    void btn_lieferschein_erstellen_anClick();
    void btn_auftrag_erstellen_anClick();
    void btn_rechnung_erstellen_anClick();
    void SpeedButton9Click();
private:
    void BaueTextbausteinTab(QWidget* tab);
    void BaueAngebotsUebersicht(QWidget* tab);
    void VerbindeAngebotsUebersicht();
    void LadeVorlagenliste();
    bool TextbausteinOffen() const;
    // Posts a pending text-block edit of list row `zeile` (-1: the current row); false (and the edit stays)
    // when refused.
    bool TextbausteinUebernehmen(int zeile = -1);
    void AngebotAusgeben(int wie);  // 0 preview, 1 print, 2 mail
    void AngebotUmwandeln(TBelegArt ziel);
    void AngebotAendernOderDuplizieren(bool duplikat);
    bool UebersichtZeile(int& firma, int& periode, int& nummer, int& kunde) const;
    QString m_bausteinAlt;      // the current block's stored name; empty for a new one not yet stored
    bool m_bausteinNeu = false; // the current row is a new block
    bool m_bausteinGeaendert = false;
    bool m_bausteinLaedt = false;
    bool m_bausteineOffen = false;  // the list is open while its tab is shown
public:
    // ---- end of the offer page's text blocks, templates and overview ------------------------------------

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

    // ---- Shared page methods (frm_artikelpositionen_methoden.cpp) -------------------------------------
    // What the order and offer pages do alike, on a page's controls by role.
    // Customer or invoice-recipient field left: number or search word looked up, name and address shown; a
    // customer in mode "Erfassung" brings its invoice recipient.
    void KundeFeldExit(TBelegSeite& s);
    void EmpfaengerFeldExit(TBelegSeite& s);
    // A search word typed into the customer or recipient field filters the customer list.
    void KundeFeldChange(TBelegSeite& s, QLineEdit* feld);
    // Double-click in the page's customer or article list: the customer into the open header, the article
    // into the current entry row (positions open).
    void KundeAusListe(TBelegSeite& s);
    void ArtikelAusListe(TBelegSeite& s);
    // The header checks of "Kopfdaten OK" after the right: the firm, the one-time customer or the customer
    // and its recipient, the language question. False when one failed (it said why and took the focus).
    bool PruefeKopfKunde(TBelegSeite& s);
    // The page's period list from the kind's number periods, `periode` chosen; number "0".
    void FuellePeriodenUndNummer(TBelegSeite& s, int periode);
    // The settings' head and foot text proposals of the document language into the page's hidden memos.
    void UebernimmTextvorschlaege(TBelegSeite& s, QTextEdit* kopf, QTextEdit* fuss);
    // F3 (price and name by hand), F5 (article master), F6 (article list), F12 (size dialog) in the article
    // field; true when the key was taken.
    bool ArtikelTaste(TBelegSeite& s, int key);
    void ArtikelstammOeffnen(TBelegSeite& s);
    void ArtikellisteOeffnen(TBelegSeite& s);
    // The article field's look-up (number, else search word): the article, its name in the document language
    // and unit into the row, the size dialog when the article has sizes. False (with the message) when
    // nothing was found.
    bool ArtikelFeldNachschlagen(TBelegSeite& s, TArtikelDaten& a);
    // A new quantity prices the row for the page's customer and date, totals and posts it.
    void PreiseZeileNeu(TBelegSeite& s);
    // A typed price or discount: the row's total anew, posted.
    void BucheZeilenbetrag(TBelegArt kind);
    // "Neu/Abbruch": page reset, focus on the one-time name or the customer.
    void NeuAbbruch(TBelegSeite& s);
    // The group and search filters of the page's customer and article lists.
    void VerbindePicker(TBelegSeite& s);
    // Before a save: the entry table is open, a field left unfinished is taken, the current row posted, and
    // there are rows with articles. False when not (said).
    bool PositionenSpeicherbereit(TBelegSeite& s);

    // ---- Offer page: entry, settings, mail, translation (frm_artikelpositionen_an*.cpp) ----------------
    QTabWidget* pc_angebote = nullptr;
    QWidget* ts_angebot = nullptr;
    QWidget* ts_uebersicht_an = nullptr;
    QWidget* ts_einstellungen_an = nullptr;
    QWidget* ts_textbausteine = nullptr;
    QWidget* ts_email_an = nullptr;
    QWidget* ts_uebersetzungen_an = nullptr;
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
    // The colours of a cell of the positions grid: background and font for the row's article, the column's
    // field and value, and whether the row is selected.
    void gr_artikelpositionen_anGetCellParams(const QString& artikel, const QString& feld, double wert, bool markiert,
                                              QColor& hintergrund, QColor& schrift) const;
    void ed_UeEKPRChange();
    void btn_zusatz_anClick();
    void btn_artikelstamm_anClick();
    void btn_artikelliste_anClick();
    // Save, settings (frm_artikelpositionen_anspeichern.cpp)
    void btn_angebotdruckenClick(QObject* sender);
    void cb_drucker_anChange();
    void fs_angeboteRestorePlacement();
    void btn_kopftextsetzen_anClick();
    void btn_fusstextsetzen_anClick();
private:
    void BaueAngebotsErfassung();   // frm_artikelpositionen_an_aufbau.cpp
    void VerbindeAngebotsseite();
    // Binds the positions grid to the offer table with its markup column, navigator and colours.
    void VerbindeAngebotstabelle();
    bool KopfOkAngebot();
    // The row of a pseudo position at the cursor, or in a slot opened after it (rows below move down).
    // True when a slot was opened.
    bool PseudoPosition(const QString& code, const QString& name, const QString& text, const QString& baustein);
    void ZeigeAufschlag();
    QPointer<TDataSet> m_angebotsTabelle;  // the table the offer grid shows
public:

    // ---- Delivery-note and invoice page commands (frm_artikelpositionen_lsbefehle.cpp) and the entry-page
    //      previews of delivery note, invoice and order (frm_artikelpositionen_vorschau.cpp) ----------------
    QLineEdit* ed_barcode_re = nullptr;
    QPushButton* btn_fracht = nullptr;
    QLineEdit* ed_artikelversand = nullptr;         // sheet "Zusatzfunktionen": the freight article
    QDoubleSpinBox* ed_versandprozent = nullptr;    // and its percentage
    QPushButton* btn_re_vorschau = nullptr;
    void BaueSeitenbefehle();
    // Enter in a barcode field: one piece of the scanned article as a new position. True when the key was taken.
    bool ed_barcode_lsKeyDown(int key);
    bool ed_barcode_reKeyDown(int key);
    void btn_frachtClick();
    void ed_leistungszeitraumButtonClick();
    // The service-period dialog: "from-to" after "Datum übergeben", empty after "Leer übergeben" or closing.
    // The collective run and the fulfilment form ask through it too.
    QString FrageLeistungszeitraum();
    void fs_rechnungRestorePlacement();
    void btn_re_vorschauClick();
    void btn_au_vorschauClick();
    // Before a save or preview: the page's entry table is open, a row being edited is posted, and it holds
    // rows with articles; else the user is told and the answer is false.
    bool ErfassungBereit(TBelegArt kind);
    // The page's values as its save and preview take them.
    void LieferscheinDerSeite(TLieferscheinBeleg& beleg, TLieferscheinAusgabe& ausgabe, bool mail);
    void RechnungDerSeite(TRechnungsBeleg& beleg, TRechnungsspeicherung& speicherung, bool mail);
    void AuftragDerSeite(TAuftragBeleg& beleg, TAuftragAusgabe& ausgabe);
    // ---- Delivery-note overview tab, number and period fields, printer settings and help
    //      (frm_artikelpositionen_lsuebersicht.cpp) -------------------------------------------------------
    // The overview lists a window of its lines at a time (LieferscheinUebersichtTabelle).
    TSqlWindowModel* ds_lieferscheine_uebersicht = nullptr;
    TFensterGrid* gr_lieferscheine = nullptr;
    QWidget* pnl_actions_menue_ls = nullptr;
    QPushButton* btn_Lieferschen_Aendern = nullptr;
    QPushButton* btn_Detailsansehen_ls = nullptr;  // hidden by default
    QPushButton* btn_ls_drucken = nullptr;
    QPushButton* btn_LieferscheinVorschau = nullptr;
    QPushButton* btn_Lieferscheinloeschen = nullptr;
    QPushButton* btn_rechnung_erstellen = nullptr;
    QPushButton* btn_lieferschein_mailen_ue = nullptr;
    QMenu* mnu_ls_uebersicht = nullptr;
    QAction* mnu_Lieferschen_Aendern = nullptr;
    QAction* mnu_Detailsansehen_ls = nullptr;
    QAction* mnu_ls_drucken = nullptr;
    QAction* mnu_LieferscheinVorschau = nullptr;  // no action of its own: the button previews
    QAction* mnu_Lieferscheinloeschen = nullptr;
    QLabel* lbl_legende_ls = nullptr;
    QPushButton* btn_help = nullptr;  // help of the delivery-note header
    // The overview's selected note; nothing while the overview is closed or empty.
    struct TLsUebersichtZeile {
        int Firma = 0, Periode = 0, Nummer = 0, Kunde = 0, Rechnungsempfaenger = 0, Status = 0, Rechnung_nr = 0;
    };
    std::optional<TLsUebersichtZeile> GewaehlterLieferschein() const;
    // Reads the overview anew for the firm and `rg_anzeige_ls` and stands on the note of `key` (or the first).
    void LadeLieferscheinUebersicht(const QVariantList& key = {});
    void pc_erfassungChange();
    void gr_lieferscheineTitleBtnClick(int column);
    void mnu_Detailsansehen_lsClick();
    void mnu_ls_druckenClick();
    void btn_LieferscheinVorschauClick();
    void mnu_Lieferschen_AendernClick();
    void mnu_LieferscheinloeschenClick();
    void btn_rechnung_erstellenClick();
    void btn_lieferschein_mailen_ueClick();
    void ed_periode_lsEnter();
    void ed_periode_lsExit();
    void ed_lieferschein_nummerEnter();
    void ed_lieferschein_nummerExit();
    void cb_drucker_lsChange();
    void FormStorage1RestorePlacement();
    void btn_helpClick();
private:
    void BaueLieferscheinUebersicht();
    void VerbindeLieferscheinUebersicht();
    void DruckeGewaehltenLieferschein(bool aufBildschirm);
public:
    // ---- end of the delivery-note overview ----------------------------------------------------------
    // ---- Order overview (frm_artikelpositionen_auuebersicht.cpp) -------------------------------------
    // The stored orders of the firm in a grid that reads a window of rows; commands on the current one.
    TSqlWindowModel* qry_auftraege_uebersicht = nullptr;
    TFensterGrid* gr_auftraege = nullptr;
    TRadioGroup* rg_anzeige_au = nullptr;
    QLabel* lbl_legende_au = nullptr;
    QPushButton* btn_vorschau_au = nullptr;
    QPushButton* btn_druck_au = nullptr;
    QPushButton* btn_Auftrag_Aendern = nullptr;
    QPushButton* btn_Rechnung_erstellen_au = nullptr;
    QPushButton* btn_Auftragloeschen = nullptr;
    QPushButton* btn_Lieferschein_erstellen_au = nullptr;
    QPushButton* btn_email_au = nullptr;
    QPushButton* btn_ls_re_zuauftrag = nullptr;
    QPushButton* btn_bestellunggenerieren = nullptr;
    QPushButton* btn_auftragfertig = nullptr;
    QPushButton* btn_schlussrechnung = nullptr;  // made hidden; no command shows it
    void BaueAuftragsUebersicht();
    void pc_auftraegeChange(int index);
    void rg_anzeige_auClick();
    void ed_benutzerfilterCloseUp();
    bool gr_auftraegeTitleBtnClick(int column);
    void btn_vorschau_auClick();
    void btn_druck_auClick();
    void btn_email_auClick();
    void btn_Auftrag_AendernClick();
    void btn_AuftragloeschenClick();
    void btn_auftragfertigClick();
    void btn_Lieferschein_erstellen_auClick();
    void btn_Rechnung_erstellen_auClick();
    void btn_ls_re_zuauftragClick();
    void btn_bestellunggenerierenClick();
    void btn_schlussrechnungClick();
    // Reads the overview anew with the filters of the page and stands on the order of `key` (else the first).
    void OeffneAuftragsUebersicht(const QVariantList& key = {});
    // The overview's current order: false when the list is empty or no row is current.
    struct TUebersichtsAuftrag {
        int Firma = 0, Periode = 0, Nummer = 0, Kunde = 0, Status = 0;
        QString Kundenname;
    };
    bool AktuellerAuftrag(TUebersichtsAuftrag& auftrag) const;
private:
    void AuftragAusgeben(bool vorschau);
    void AuftragsformOeffnen(int ziel);
    void AuftragsUebersichtZeile(int row);
public:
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
