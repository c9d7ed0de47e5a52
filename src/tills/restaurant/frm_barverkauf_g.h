#pragma once

#include "tills/rules/gastrotisch.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/restaurant/gastroberichtsdruck.h"
#include "tills/rules/gastrogeraete.h"
#include "tills/rules/gastrozugang.h"
#include "tills/rules/gastrorunde.h"
#include "tills/rules/gastrostorno.h"
#include "tills/fiscal/fiskalidentitaet.h"
#include "tills/fiscal/kassentse.h"
#include "core/report/druckerwahl.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTabWidget;
class TGastroAngestelltenEinstellungen;
class TGastroArtikelPanel;
class TGastroEingabePanel;
class TGastroKellnerPanel;
class TGastroKopfPanel;
class TGastroPositionenPanel;
class TGastroTagesbonsPanel;
class TGastroTeilungPanel;
class TGastroZahlungPanel;
class TGlasKnopf;
class TGastroFormStorage;
class TGastroSeiteBonDrucker;
class TGastroSeiteEinstellungen1;
class TGastroSeiteEinstellungen2;
class TGastroSeiteEinstellungen3;
class TGastroSeiteEmailRechnung;
class TGastroSeiteHappyhour;
class TGastroSeiteKassenSichV;
class TGastroSeiteKundendisplay;
class TGastroSeiteRksv;
class TGastroSeiteSchankanlage;
class TGastroSeiteScanner;
class TGastroSeiteSonstiges;
class TGastroSeiteZahlungsterminal;
class TGastroScannerWatch;
class TGastroSeiteKassenbuch;
class TGastroExporte;
class TGastroSeiteTagesabrechnung;
class TSeiteArtikeljournal;
class TFormResizer;

// The switches of the restaurant till that its settings pages keep (until those pages exist, their
// defaults).
struct TGastroOptionen {
    bool cb_nurneueloeschbar = false;
    bool cb_schankverwenden = false;
    bool cb_kreditstueckzahl = false;
    bool cb_ausserhausverkauf = false;
    int cb_mwstausserhaus = 0;  // 0..3 = A..D
    bool sw_display = false;
    bool cb_glancetronkundendisplayverwenden = false;
    int cb_glancetroncomport = 0;
    bool cb_kassenladeoeffnen = false;
    QString ed_signalkassenlade = QStringLiteral("A");
    int cb_comport = 0;
    // the drawer kick sent raw to the receipt printer (ESC and these bytes; ESC p 0 55 255 by default)
    QStringList ed_esc{QStringLiteral("112"), QStringLiteral("0"), QStringLiteral("55"), QStringLiteral("255")};
    // waiters: the employee of each button A1 .. A20 ("-1" none), the PIN for full-access employees, the
    // switch lock, the employee required for page changes, how the employee is kept between tables (0 not,
    // 1 per table, 2 the last one, 3 from the waiter key lock), happy hour and the button font
    QStringList ed_nra = QStringList(20, QStringLiteral("-1"));
    bool cb_pinfordern = false;
    bool cb_man_angestellten_wechsel_sperren = false;
    bool cb_angestellteerzwingen = false;
    int rg_angestelltenmerken = 2;
    bool sw_happyhour = false;
    QSet<QString> happyhour;  // the ticked boxes of the grid, "cb_m8" .. "cb_so4"
    int ed_schriftgroesse = 10;
    // the pole display's printer driver ("EPSON DM Serie"): printer, paper and bin
    QString cb_drucker_kd = QStringLiteral("Default");
    QString cb_papier_kd = QStringLiteral("Custom");
    QString cb_zufuhr_kd = QStringLiteral("Default");
    // moving lines to another table: "Artikeltransfer auf einen anderen Tisch erlauben"
    bool cb_artikelverschieben = true;
    // the floor plan's TSE timers: the time update's interval in ms ("Zeit aktualisieren") and whether it runs
    int ed_zeitaktualisieren = 3600000;
    bool cb_zeitaktualisieren = true;
    // the sale page and the settlement: the scanner's watch, the long table title, the waiter's takings
    // button, the customer field, the grid let go while a settlement writes
    bool sw_scanner = false;
    bool cb_tischbezlang = false;
    bool cb_kellnereinkommen = false;
    bool cb_kundeneingabe = false;
    bool cb_datennichtangridbinden = false;
    // the dispenser's line ("Schankanlage": ed_com, ed_baude, ed_stopbits, ed_databits, ed_parity, ed_flowcontrol)
    TSerielleEinstellung Schank;
};

// "Gastro-Kasse": the restaurant till, a thin frame over its panels (articles, lines, sale header, waiter).
// The floor plan shows it modally for one table at a time; every tap writes its lines at once through the
// booking rule, and the totals follow each write.
class Tfrm_barverkauf_g : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_barverkauf_g(QWidget* parent = nullptr);
    ~Tfrm_barverkauf_g() override;

    QLineEdit* ed_tischnummer = nullptr;
    QLabel* lbl_tischbez = nullptr;
    QPushButton* btn_schliessen = nullptr;  // "Ende Bonieren"

    TGastroArtikelPanel* Artikel() const { return m_artikel; }
    TGastroPositionenPanel* Positionen() const { return m_positionen; }
    TGastroKopfPanel* Kopf() const { return m_kopf; }
    TGastroKellnerPanel* Kellner() const { return m_kellner; }

    TGastroOptionen Optionen;
    TGastroDruckerRollen Drucker;
    TSchankanlage Schankanlage;
    QDateTime RundenZeitStempel;
    // The count of an "M" tap: the amount keypad titled "Menge auswählen"; 0 when cancelled. Tests replace it.
    std::function<int()> Mengenwahl;

    // Takes the table (number and title) and begins an order round, as the floor plan's opening of a table.
    void OeffneTisch(int tischnummer, const QString& titel);
    int Tischnummer() const;

    void FormShow();
    void b_1Click(TGlasKnopf* knopf);
    void btn_loeschenClick();
    void ed_rabattChange();
    void ed_kunde_bvExit();
    void ApplyTischRabatt(int tischnummer, double rabatt);
    int NextPositionsNummer(int tischnummer);
    void AddTrinkgeldPosition(int tischnummer, double basisbetrag, double prozent);
    void ResetVerkaufskopf(int modus);
    // The till's totals after a change of the lines (the data module's post and delete).
    void RefreshSummen();
    void ShowGesamtAufDisplay();
    // The drawer wired to the receipt printer: its kick as a raw job to the receipt role's printer. False when
    // that role has no printer: nothing is sent anywhere else.
    bool OpenKassenladeDrucker();
    // The drawer on its own serial port (`cb_kassenladeoeffnen`): the signal text; errors go to the log only.
    void OpenKassenladeSignal();
    void btn_schliessenClick();

    // PLU pad, barcode field, manual price and function keys (frm_barverkauf_g_eingabe.cpp)
    TGastroEingabePanel* Eingabe() const { return m_eingabe; }
    void btn_0Click(int tag);
    void ed_barcodeKeyDown(int key);
    void btn_preismanuellClick();
    // F3, F4 and F10 as the till sees every key first; true when the key was the till's.
    bool FormKeyDown(int key);
    // A key typed while the PLU pad shows and the focus is in no field that takes text (`fokus`): digits go
    // to the PLU field, Backspace takes its last digit back, Enter books the typed PLU; true when it was one.
    bool PluTastatur(QWidget* fokus, int key);
    // The amount keypad of the manual price (tests replace it and set EnteredAmount) and the error beep.
    std::function<void()> Preiseingabe;
    std::function<void()> Piep;

    // ---- waiters: access levels, happy hour, button font, employee buttons and PIN (frm_barverkauf_g_kellner.cpp)
    QTabWidget* pc_main = nullptr;  // "Kasse", "Tagesabrechnungen", "Kassenbuch", "Artikeljournal", "Einstellungen"
    QWidget* ts_barverkauf = nullptr;
    QWidget* ts_tagesabrechnungen = nullptr;
    QWidget* ts_kassenjournal = nullptr;
    QWidget* ts_journal = nullptr;
    QWidget* ts_einstellungen = nullptr;
    TGastroAngestelltenEinstellungen* Angestelltenwahl() const { return m_angestelltenwahl; }
    // The PIN pad for the login of a full-access employee; true when he logged in. Tests replace it.
    std::function<bool(const QString& benutzerLogin)> PinEingabe;
    // The employee number the floor plan remembers on a table's tile (its `lbl_info1`); empty without one.
    std::function<QString(int tischnummer)> TischAngestellter;
    // Tells the floor plan the waiter of the round just closed, whose tile remembers him for the next opening.
    std::function<void(int tischnummer, const QString& angestellter)> SetTischKachelAngestellter;
    void ApplyKassaVoll();
    void ApplyKassaGesperrt();
    void ApplyKassaEingeschraenkt();
    void ApplyKassaEingeschraenktPlus();
    void ApplyZugang(TGastroZugang zugang);
    TGastroZugang Zugang() const { return m_zugang; }
    // Every privileged action asks here when it is entered; a refusal is said and logged.
    bool Darf(TGastroAktion aktion);
    // The service keys: the PIN of a full-access employee, whoever stands at the till.
    bool Dienstfreigabe(const QString& anlass);
    bool IstHappyHour(const QDateTime& zeit) const;
    void ApplySchriftgroesse();
    void ResetGruppenFarben();
    void ReleaseAngestelltenButtons();
    void A1Click(int n);  // n = 1 .. 20
    void ed_a1CloseUp(int n);
    void cb_man_angestellten_wechsel_sperrenClick();
    bool pc_mainChanging(QWidget* neueSeite);
    // The employee shown at the till is one on file ("Angestelltenauswahl fordern" asks this).
    bool AngestellterGewaehlt() const;
    // What "Angestelltenauswahl fordern" now does, how a waiter is chosen and, with none chosen away from the
    // order page, how the owner gets back to it: said when the first service key switched it.
    QString AngestelltenwahlHinweis() const;
    void P2Click(int stufe);  // stufe = 2, 3
    // The waiter part of the showing: switch lock, price level of the happy hour, employee restore, font.
    void FormShowKellner();
    // The employee who logged in at the waiter login (PIN) is the till's waiter from now on, with his access
    // level; his buttons show pressed. Called when the floor plan opens after a login.
    void UebernimmAngemeldetenKellner(const TAngestellteDaten& angestellter);
    // The floor plan's waiter key lock is on: the key that unlocked the plan (its button number in
    // `ed_angestellter`) names the waiter at every opening, whatever "Angestellten merken" says.
    bool KellnerschlossAktiv = false;

    // ---- Customer master hand-over, drawer by empty print, pole display by printer driver (frm_barverkauf_g_kern.cpp)
    QAction* ed_kunde_bvButton = nullptr;  // the button of the customer field: the customer master as a picker
    void ed_kunde_bvButtonClick();
    // The customer master's hand-over: number and name into the sale header, the focus to the customer field.
    bool UebernimmKunde(int kunde, const QString& name);
    // The drawer wired to the receipt printer: the empty page `rp_leerdruck` printed there, whose driver kicks
    // the drawer at the start of the job. False when no printer is named (a role without a slot): nothing is
    // printed, not even on the default printer. Errors of the printer reach the caller.
    bool OpenKassenladeDrucker(const QString& drucker, const QString& papier, const QString& zufuhr, int kopien);
    // The two lines of the pole display: on its serial port (errors logged), or through its printer driver
    // (`rp_display` on cb_drucker_kd, errors reach the caller).
    void ShowKundendisplay(const QString& links1, const QString& rechts1, const QString& links2, const QString& rechts2, bool seriell,
                           int port);

    // leaving the table and bill splitting (frm_barverkauf_g_runde.cpp)
    TRundenEinstellungen RundenOptionen;  // the ticket switches and the TSE; printers and sums come from the till
    TRundenAbschluss Rundenabschluss;
    TRundenErgebnis LetzteRunde;
    QString RundenZeitStempelString() const;
    // Closes the order round (TSE order, tile, tickets); false when the TSE refused: the till stays open.
    bool FormClose();
    void done(int r) override;
    TGastroTeilungPanel* Teilung() const { return m_teilung; }
    void btn_allesabrechnenClick();
    void btn_uebernehmenClick();
    void btn_abrplusClick();
    void btn_abrminusClick();
    void gr_barverkaufDblClick();
    // a tap on a line's "Abr" box ticks or unticks that line, as "+" and "-" do
    void gr_barverkaufAbrClick(const QModelIndex& zelle);
    void gr_barverkaufTitleBtnClick(int spalte);
    void ReduceBestellmengen(int tischnummer);
    // The round's waiter into its settings: the one the till shows (frm_barverkauf_g_runde.cpp).
    void RundenBediener(TRundenEinstellungen& e) const;

    // ---- settlement: payment buttons and tip (frm_barverkauf_g_abrechnung.cpp)
    TGastroZahlungPanel* Zahlung() const { return m_zahlung; }
    TGastroAbrechnungsOptionen AbrechnungsOptionen;
    TGastroAbrechnungsHooks AbrechnungsHooks;
    TKassenTse* GastroTSE = nullptr;
    // ---- the TSE in the open till (frm_barverkauf_g_tse.cpp)
    // The floor plan's start of its TSE (Tfrm_tischeverwaltung::TseNachstarten): empty once the TSE runs, else
    // why it does not. Set while a plan runs.
    std::function<QString()> TseStarten;
    // The TSE switched on at the settings page: the settings kept and the TSE started now; a failure is said.
    void sw_kassensichvOn();
    // With the TSE switched on and none running, the plan starts it: empty when it runs (or is not needed),
    // else why it does not.
    QString TseSicherstellen();
    // Before a round closes: false (and said why) when the round has an order for a TSE that is switched on
    // and cannot be started; the till then stays open.
    bool RundeBrauchtTse(int tisch);
    // The serial of the TSE that runs on the TSE page, and its state in the status label.
    void TseZustandZeigen();
    // The till's TSE state (RundenOptionen.TseStatus) and its status label follow GastroTSE's own.
    // `nachfragen`: a TSE that stopped answering is asked again first, so the till records again once it is back.
    void TseStatusAktualisieren(bool nachfragen);
    // The restaurant's TSE as a cash movement finds it (the round's switch, driver, status and client id);
    // frm_barverkauf_g_kassenbuch.cpp.
    TKassenTseLage KassenTseLage() const;
    int KartenleserTrust = 0;  // lbl_kartenleseratrust.Tag
    QString PeriodeBv;         // ed_periode_bv; empty: the current period of the restaurant receipts
    int Zaehlerticket = 1;     // the floor plan's ed_zaehlerticket
    std::function<void()> Trinkgelddialog;  // Tfrm_trinkgeld, modal; tests replace it
    void btn_speichernClick(QPushButton* sender);
    TGastroAbrechnungsErgebnis LetzteAbrechnung;  // of the last press of a payment button
    void btn_trinkgeldClick();
    void cb_trinkgeldClick();
    QAction* mi_duplizieren = nullptr;  // "duplizieren" of the grid's context menu
    void mi_duplizierenClick();

    // ---- receipt and ticket prints of the settlement (frm_barverkauf_g_bondruck.cpp)
    void BondruckVerbinden();
    // PrintGastroBon on the receipt role's printer (the A4 printer for "A4"), the role's copies times; throws
    // when the role has no printer or the receipt has no rows
    void DruckeGastroBeleg(const TGastroBonDruck& beleg);

    // ---- cancelling receipts, customer VAT switch, help (frm_barverkauf_g_storno.cpp)
    TGastroTagesbonsPanel* Tagesbons() const { return m_tagesbons; }
    QPushButton* btn_hilfe = nullptr;
    TGastroStornoLage StornoLage() const;
    void TagesbonsOeffnen();
    void btn_storno_bon_heuteClick();
    // The storno a waiter's phone asks for; Meldung is "OK" or the reason.
    void CancelBarverkaufByTransactionID(const QString& TransactionID, QString& Meldung);
    void rg_bruttonettoClick();
    void btn_hilfeClick();

    // ---- moving lines to another table (frm_barverkauf_g_transfer.cpp)
    QPushButton* btn_transfer = nullptr;  // "Transfer"
    void btn_transferClick();

    // ---- closing and journal reports, employee takings (frm_barverkauf_g_berichte.cpp)
    TGastroBerichtsOptionen BerichtsOptionen;
    TZahlartFilter BerichtsZahlarten;  // the payment boxes cbs_bar .. cbs_sonstiges of the closing page
    // The X report of the open receipts, the Z report of one closing, the Z report and the list of the
    // closings of a range, the article journal; each on the day-closing role's printer, the screen or a file
    // in ed_tagesabrechnungen_pdf (a file target, Rtf or Pdf, writes the report's own kind: RTF for the X and Z
    // reports, PDF for the A4 list and the journal). False when nothing was printed.
    bool DruckeXBon(TKassenDruck::TZiel ziel);
    bool DruckeZBon(int kassa, int tagesabrechnungNummer, TKassenDruck::TZiel ziel);
    bool DruckeZBonBereich(const TAbrechnungsListenFilter& filter, TKassenDruck::TZiel ziel);
    bool DruckeTagesabrechnungsliste(const TAbrechnungsListenFilter& filter, TKassenDruck::TZiel ziel);
    bool DruckeArtikeljournal(const TGastroJournalFilter& filter, const QString& kundenwahl, TKassenDruck::TZiel ziel);
    // "Einnah.", "Ein. Ang." and the takings of the chosen closing (none: "keine Tagesabrechnung!").
    void btn_einnahmenClick();
    void btn_umsatzangestellteClick();
    void btn_umsatzangestelltetagesabrechnungClick(std::optional<int> kassa, std::optional<int> tagesabrechnungNummer);

    // ---- unattended work of the floor plan's clock: journal PDFs and the month receipt (frm_barverkauf_g_automatik.cpp)
    // Errors are raised to the clock, which logs them and ends its run.
    void ExportArtikeljournalTagPdf(const QString& ordner, const QDate& tag);
    void ExportArtikeljournalMonatPdf(const QString& ordner, const QDate& tag);
    // The month receipt on table `tisch`, settled without the till on screen (GastroAutoMonatsbeleg).
    void CreateAutoMonatsbeleg(const QString& ordner, const QString& tisch, const QDate& tag);

    // ---- option pages and their storage (frm_barverkauf_g_optionen_aufbau.cpp); what the till reads of them, the
    // handlers the pages leave to the till, the service keys and the function barcode (frm_barverkauf_g_optionen.cpp)
    QTabWidget* pc_einstellungen = nullptr;  // the thirteen option pages on "Einstellungen"
    TGastroFormStorage* FormStorage1 = nullptr;
    // The pages own their controls and the handlers of those (einstellungen_g_*.h).
    TGastroSeiteEinstellungen1* Einstellungen1() const { return m_einstellungen1; }
    TGastroSeiteEinstellungen2* Einstellungen2() const { return m_einstellungen2; }
    TGastroSeiteEinstellungen3* Einstellungen3() const { return m_einstellungen3; }
    TGastroSeiteBonDrucker* BonDrucker() const { return m_bondrucker; }
    TGastroSeiteKundendisplay* Kundendisplay() const { return m_kundendisplay; }
    TGastroSeiteHappyhour* Happyhour() const { return m_happyhour; }
    TGastroSeiteSchankanlage* SeiteSchankanlage() const { return m_schankanlage; }
    QPushButton* btn_kuecheninfo = nullptr;  // the kitchen note of the selected line, beside the grid
    QPushButton* btn_artikel = nullptr;      // "Artikel anlegen"
    // The printers the printer pages offer (the pages read it at each choice). Tests replace it.
    TDruckerKatalog Druckerkatalog = TDruckerKatalog::System();
    // The on-screen keyboard for a table's title: the text, or "-1" when cancelled. Tests replace it.
    std::function<QString()> Titeleingabe;
    // The floor plan's tile shows a table's new title (set by the floor plan while it is open).
    std::function<void(int tischnummer, const QString& titel)> TischTitelGeaendert;
    // The kitchen-note dialog for a line, with the twelve button texts. Tests replace it.
    std::function<void(int tischnummer, int position, const QStringList& knopftexte)> Kuecheninfo;
    // The controls' values into the till's option records (every change and every restore does this).
    void UebernimmOptionen();
    // The receipt header's fields that still hold the shipped sample texts (or nothing) take the firm data
    // (bonkopf.h); at every start of the floor plan and every opening of a table.
    void BonKopfAusFirmendaten();
    // The effects of all options at once, after a restore.
    void ApplyOptionen();
    // The options part of the showing: the stored window state, the quantity keys, the interim-bill button,
    // the storage location's controls.
    void FormShowOptionen();
    void sw_ausserhausOn();
    void lbl_tischbezClick();
    void btn_artikelClick();
    void FormStorage1SavePlacement();
    void btn_kuecheninfoClick();
    // The three service key combinations (1 .. 3) on key down and key up; true when the key was one of them.
    bool Servicetaste(int key, Qt::KeyboardModifiers modifiers, bool gedrueckt);
    // A key released while a service key's approval asks for the PIN (in the PIN's window, which the till's
    // own keys never see): the combination's release is noted for its key-up part.
    void ServicetasteLosgelassen(int key);
    // A window blocked the till while a service key's approval asked for the PIN: the combination's release
    // may have gone to the blocked till, where Qt drops it before any filter sees it.
    void FreigabefensterGeoeffnet();
    // The barcode field holds the function barcode that settles the table in cash.
    bool IstFunktionsbarcode() const;
    // Settles the table as the cash button "BAR" does, once; the field is emptied first.
    void FunktionsbarcodeAbrechnen();
    // The values of a new article row the till creates (tip, card surcharge and the other helper articles).
    QVariantMap tbl_artikelnNewRecord() const;

    // ---- the options' effects on the sale page and the settlement (frm_barverkauf_g_optionswirkung.cpp)
    QLabel* lbl_tischbez2 = nullptr;               // the table's title in full, with cb_tischbezlang
    QPushButton* btn_kellnereinnahmen = nullptr;  // the waiter's takings, with cb_kellnereinkommen
    void btn_kellnereinnahmenClick();
    // Shows the long or the short title, the takings button and the customer field as the options say.
    void ApplyVerkaufsOptionen();
    // The scanner's watch reported a key: F4 empties the barcode field and brings the focus there.
    void wa_tastatur2KeyNative(const QString& tastenname);
    bool ScannerAktiv() const;
    // ---- cash-book lists and export pages that the floor plan's start-up fills (frm_barverkauf_g_kassenbuch.cpp)
    TGastroSeiteKassenbuch* Kassenbuch() const { return m_kassenbuch; }
    TGastroExporte* pc_exporte = nullptr;  // on the TSE settings page

    // ---- the page "Tagesabrechnungen" and the day closing (frm_barverkauf_g_tagesabrechnung.cpp)
    TGastroSeiteTagesabrechnung* SeiteTagesabrechnung() const { return m_seiteTagesabrechnung; }
    void btn_kassa_abrechnenClick();
    // The day of a closing with "Datum wählbar"; nothing keeps now. Tests replace the date dialog with it.
    std::function<std::optional<QDate>()> Abrechnungsdatumwahl;

    // ---- stored receipts on that page: reprint, preview, mail, payment kind (frm_barverkauf_g_nachdruck.cpp)
    // One copy of a stored receipt (a storno as any other) on the receipt role's printer or on screen, in the
    // till's line order; "A4" on the A4 printer for a receipt with a customer when cb_abfragen is ticked and the
    // question is answered Yes. Nothing is signed, numbered or logged again. False when nothing was output (said).
    bool BonNachdruck(const TStornoQuelle& bon, int kunde, bool vorschau);
    // The receipt as "EMAILS/RechNr_<n>.pdf", mailed to its customer with the subject and text of the page
    // "Email-Rechnung". False when it did not leave (said).
    bool BonMailen(const TStornoQuelle& bon, int kunde);
    // "ZAÄ": the right, then ZahlungsartAendern over the restaurant's receipts (GastroZahlungsartKasse). The
    // receipt that stands for the changed one; 0 when nothing was changed.
    int btn_zahlungsartaendernClick();
    // The payment-kind dialog (Tfrm_zahlungsart, caller 3) on the receipt's kind; DialogChoice. Tests replace it.
    std::function<int(int alt)> Zahlungsartwahl;

    // ---- RKSV: the special receipts and the DEP export (frm_barverkauf_g_rksv.cpp)
    // "0 Belege": the kind chosen in the dialog, one line of its article on the (empty) table, settled in cash
    // through the settlement, the start receipt as the chain's start. The cash register id is locked from the
    // first press with a valid id on; the start, closing and restart receipts need the right to the settings
    // or a full-access employee's PIN.
    void btn_nullbelegeClick();
    // The choice of the special receipt: the dialog Tfrm_nullbelegwaehlen (1 to 5, -1 none). Tests replace it.
    std::function<int()> Nullbelegwahl;
    // "FA" of the closing page: the DEP export of the closings listed there, with the page's payment kinds.
    void btn_finanzamtClick();
    void sw_rksv2017On();
    void sw_rksv2017Off();
    // "neue Karte": the card fields emptied (a cash box with signed receipts keeps its AES key), and with RKSV on
    // the card in the reader read at once, so the till signs with the new card without a restart.
    void btn_neuekarteClick();
    // "RKSV füllen" (shown by the service key): the cash box's receipts of BarverkaeufeGastro signed again
    // (rksvfuellen.h), with the card when it is ready, else in the form of a failed security device.
    void btn_rksvfuellenClick();
    // The till's fiscal identity from the database (fiskalidentitaet.h): its own copy brings back what the
    // workstation's store lost; a new till takes the firm's regulation without another till's names. The floor
    // plan's start calls it before it starts the card or the TSE, every table opening again.
    void FiskalIdentitaetUebernehmen();
    // The signature device's status at the top left of the sale page: its caption the state of the card or the
    // TSE (RundenOptionen.TseStatus), its `Tag` KartenleserTrust; shown while RKSV or the TSE is on.
    QLabel* lbl_kartenleseratrust = nullptr;
    void ZeigeKartenleser();
    // The card's state as the floor plan's start and this till set it: nothing signs (certificates "A", status
    // "auf Kartenleser warten"); the card ready (its data and certificates in the options, "Kartenleser
    // betriebsbereit"); the card's data into the page's fields, stored with the settings.
    void KartenleserWarten();
    void RksvKarteBereit(const TRksvKartenpruefung& karte);
    void RksvKarteSpeichern(const TRksvKartenpruefung& karte);
    // The signature card read in the open till, as the floor plan's start reads it (today's rates and one
    // firm, then the card): when RKSV is switched on and after "neue Karte". A failure is said with what to do
    // and logged; true when the card is ready.
    bool RksvKarteLesen();
    // The card check of the signing tool on BarverkaeufeGastro. Tests replace it.
    std::function<TRksvKartenpruefung(const TRksvKartendaten&)> Kartenpruefung;

    // ---- the page "Artikeljournal" (frm_barverkauf_g_journal.cpp)
    TSeiteArtikeljournal* SeiteJournal() const { return m_seiteJournal; }
    // Where "Drucken" sends the journal: the journal's printer slot; tests send it to the PDF folder.
    TKassenDruck::TZiel JournalDruckziel = TKassenDruck::TZiel::Drucker;

    // ---- the fonts follow the window's size (the form resizer)
    TFormResizer* fr_kasse = nullptr;

private:
    void OptionswirkungAufbauen();
    void RksvAufbauen();
    void TseAufbauen();
    // "0 Belege" and "FA" shown only while sw_rksv2017 is on; "0 Belege" usable then.
    void RksvKnoepfe();
    // The till number was changed: the names held are the old till's, the new till's come (a number another
    // workstation runs only by the owner's word).
    void KassennummerUebernehmen();
    int RksvEingestellteKassa() const;
    int m_rksvKassa = 0;  // the till whose fiscal identity the controls hold; 0 before the first table opened
    // The number of the till, checked against the workstation that runs it (once per number).
    int EigeneKassa();
    int m_platzKassa = 0;  // the number last found this workstation's
    bool m_nummerWechsel = false;
    TFiskalIdentitaet FiskalIdentitaetDerFelder() const;
    void FiskalIdentitaetSetzen(const TFiskalIdentitaet& identitaet);
    // RKSV is on in the open till: the card is read unless it is ready (never beside the TSE).
    void RksvEingeschaltet();
    void FormShowVerkaufsOptionen();
    void GridBinden(bool binden);
    TGastroScannerWatch* wa_tastatur2 = nullptr;
    void TagesabrechnungAufbauen();
    TGastroSeiteTagesabrechnung* m_seiteTagesabrechnung = nullptr;
    void JournalAufbauen();  // the page "Artikeljournal"
    TSeiteArtikeljournal* m_seiteJournal = nullptr;

    // `datei` names the file of a file target in its folder; `pdf` the kind it writes.
    bool DruckeBericht(TGastroAktion recht, const std::function<bool(TReport&, const TKassenDruck&)>& drucke, const QString& name,
                       const std::function<QString(const QString& ordner)>& datei, bool pdf, TKassenDruck::TZiel ziel);

    void StornoAufbauen();
    TGastroTagesbonsPanel* m_tagesbons = nullptr;

    void KassenbuchAufbauen();
    TGastroSeiteKassenbuch* m_kassenbuch = nullptr;
    void OptionenAufbauen();
    // The keys of the till's own window and the click on the table's title (frm_barverkauf_g_optionen.cpp).
    void TastenfilterAufbauen();
    // A control of another page of the till (the day closing's, the sale page's), by its name; nullptr while
    // that page lacks it.
    QWidget* Kontrolle(const char* name) const;
    // What the options of "Einstellungen 3" show or hide on the sale page.
    void ZeigeAusserhaus(bool sichtbar);
    void ZeigeMengenschalter(bool sichtbar);
    void ZeigeKellnerzettel(bool sichtbar);
    TGastroSeiteEinstellungen1* m_einstellungen1 = nullptr;
    TGastroSeiteEinstellungen2* m_einstellungen2 = nullptr;
    TGastroSeiteEinstellungen3* m_einstellungen3 = nullptr;
    TGastroSeiteBonDrucker* m_bondrucker = nullptr;
    TGastroSeiteKassenSichV* m_kassensichv = nullptr;
    TGastroSeiteRksv* m_rksv = nullptr;
    TGastroSeiteZahlungsterminal* m_zahlungsterminal = nullptr;
    TGastroSeiteKundendisplay* m_kundendisplay = nullptr;
    TGastroSeiteHappyhour* m_happyhour = nullptr;
    TGastroSeiteSonstiges* m_sonstiges = nullptr;
    TGastroSeiteSchankanlage* m_schankanlage = nullptr;
    TGastroSeiteScanner* m_scanner = nullptr;
    TGastroSeiteEmailRechnung* m_email = nullptr;
    bool m_optionenLaden = false;
    int m_servicetaste = 0;  // the combination whose key down was approved, for its key up
    int m_freigabeTaste = 0;  // the key whose approval is being asked for
    bool m_freigabeLosgelassen = false;  // that key was released during the approval
    bool m_freigabeFenster = false;  // the approval opened a window over the till
    void ZahlungAufbauen(QBoxLayout* ziel);
    TGastroZahlungPanel* m_zahlung = nullptr;
    void TransferVerbinden();
    void EingabeAufbauen();
    TGastroEingabePanel* m_eingabe = nullptr;
    // ---- waiters (frm_barverkauf_g_kellner.cpp)
    QWidget* BaueSeiten();
    void pc_mainChange(int index);
    void DrueckeAngestelltenButton(int n);
    void ZeigeKassenseite();
    TGastroZugang m_zugang = TGastroZugang::Voll;
    int m_seite = 0;
    TGastroAngestelltenEinstellungen* m_angestelltenwahl = nullptr;
    void VerbindeKern();
    bool m_displayVorlageGeladen = false;
    QWidget* RundeVerbinden();
    TGastroTeilungPanel* m_teilung = nullptr;

    TTischSummenArt SummenArt() const;
    void SendeSchank(int plu, int menge, bool mitMenge);

    TGastroArtikelPanel* m_artikel = nullptr;
    TGastroPositionenPanel* m_positionen = nullptr;
    TGastroKopfPanel* m_kopf = nullptr;
    TGastroKellnerPanel* m_kellner = nullptr;
    TKassenperipherie m_peripherie;
};

extern QPointer<Tfrm_barverkauf_g> frm_barverkauf_g;

// The signature card could not be read in the open till (%1: why): what still holds and what to do.
inline const QString kKarteNichtBereit =
    QStringLiteral("Die Signaturkarte (RKSV) ist nicht bereit:\r%1\r\rBis links oben *Kartenleser betriebsbereit* steht, wird nicht "
                   "abgerechnet: die Karte prüfen und die Tischverwaltung neu öffnen.");
// "neue Karte" read the new card at once.
inline const QString kNeueKarteGelesen =
    QStringLiteral("Die neue Karte ist gelesen, die Kasse signiert ab jetzt mit ihr.\rSie müssen die neue Karte im Finanzonline registrieren!");
