#pragma once

#include "core/report/druckerwahl.h"
#include "tills/fiscal/fiskalidentitaet.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/belegsummen.h"
#include "tills/rules/barverkaufspeichern.h"
#include "tills/retail/bondruck.h"
#include "tills/rules/kasseneinstellungen.h"
#include "tills/rules/kassenzugang.h"
#include "tills/rules/verkauf.h"
#include "tills/retail/tagesabrechnungsdruck.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class TBonPanel;
class TDataSet;
class TEinstellungen1;
class TEinstellungen2;
class TEinstellungen3;
class TEinstellungenBonDrucker;
class TEinstellungenKassenSichV;
class TEinstellungenKundendisplay;
class TEinstellungenRksv;
class TEinstellungenTickets;
class TEinstellungenWaagen;
class TGlasKnopf;
class TKnopfPanel;
class TTastaturPanel;
class TZahlungPanel;
class QTabWidget;
class QTimer;
class TAlarmUhr;
class TFormResizer;
class TKassenspeicher;
class TSeiteArtikeljournal;
class TSeiteAutomatisation;
class TSeiteBarverkauf;
class TSeiteEinstellungen;
class TSeiteKassenbuch;
class TSeiteLagerzugang;
class TSeiteTagesabrechnung;
class TSeiteTopseller;
class TWaageDatei;
class TWaageModul;
struct TBarverkaufAusAuftrag;

// The till was renumbered in the service settings while it signs: started again, it signs under its own names.
inline const QString kKassennummerGewechselt =
    QStringLiteral("Die Kassennummer wurde geändert: bitte die Kasse neu starten, damit sie unter ihrer eigenen Kassen-ID signiert.");

// "Barverkauf-Kasse": the retail till. The frame holds the page control `pc_main` with its eight pages (each
// its own class), the settings store, the timers and the signing devices of the open till; the pages reach
// each other only through the frame. The main window makes a new till for each opening and shows it
// modally; closing frees it. Every opening runs the whole start-up (TKassenStartAblauf).
class Tfrm_barverkauf : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_barverkauf(QWidget* parent = nullptr);
    ~Tfrm_barverkauf() override;

    // ---- Pages ---------------------------------------------------------------------------------------------
    QTabWidget* pc_main = nullptr;
    TSeiteBarverkauf* ts_barverkauf = nullptr;
    TSeiteTagesabrechnung* ts_tagesabrechnung = nullptr;
    TSeiteTopseller* ts_topseller = nullptr;
    TSeiteKassenbuch* ts_kassenjournal = nullptr;
    TSeiteArtikeljournal* ts_journal = nullptr;
    TSeiteAutomatisation* ts_automatisation = nullptr;
    TSeiteEinstellungen* ts_einstellungen = nullptr;
    TSeiteLagerzugang* ts_lagerzugang = nullptr;

    QCheckBox* cb_fenster = nullptr;  // hidden: the till opens maximised

    // ---- Stores, timers, devices ---------------------------------------------------------------------------
    TKassenspeicher* FormStorage1 = nullptr;
    TWaageDatei* fs_comport = nullptr;
    // scales every control's font with the window (design size 1002 x 729, 8 to 48 points)
    TFormResizer* fr_kasse = nullptr;
    QTimer* ti_display = nullptr;
    QTimer* ti_kundenmonitor = nullptr;
    QTimer* ti_zeitaktualisieren = nullptr;
    QTimer* ti_SelfTest = nullptr;
    TAlarmUhr* cl_automatisation = nullptr;
    // The till's TSE (ShopTSE): from the start to the close, only while KassenSichV is on.
    std::unique_ptr<TKassenTse> ShopTSE;
    // The printers, papers and bins the printer lists offer (the system's; tests give their own).
    TDruckerKatalog Druckerkatalog = TDruckerKatalog::System();

    // ---- Frame -------------------------------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void FormClose();

    // The settings of the till as its controls hold them now.
    TKassenEinstellungen Einstellungen() const;
    // The start-up stopped (or the scratch database could not be read): the reason is on the status label
    // and every payment button is off. Empty while the till is ready.
    const QString& Stoppgrund() const { return m_stoppgrund; }
    // Takes the till out of selling: shows and logs `grund`, turns every payment button off and puts the
    // reason on the status label.
    void KassenStopp(const QString& grund);

    // ---- Settings store and options ------------------------------------------------------------------------
    void FormStorage1RestorePlacement();
    void FormStorage1SavePlacement();
    // Keeps the settings now (settings store, secrets, the fiscal identity in the settings row): after each
    // confirmed change of a setting and when the settings page is left.
    void EinstellungenSpeichern();
    // A setting was confirmed on a settings page: kept at once (not while the settings are being loaded).
    void EinstellungGeaendert();
    // The fiscal identity as the controls hold it, and put into them (fiskalidentitaet.h).
    TFiskalIdentitaet FiskalIdentitaetDerFelder() const;
    void FiskalIdentitaetSetzen(const TFiskalIdentitaet& identitaet);
    // The till whose fiscal identity the controls hold: set at the start, followed when the number is changed.
    int IdentitaetKassa() const { return m_identitaetKassa; }
    void SetIdentitaetKassa(int kassa) { m_identitaetKassa = kassa; }
    // The handlers of the settings pages' own controls are members of those pages (einstellungen_*.h).
    void rg_bruttonettoClick();
    void sw_ausserhausOn();
    void sw_ausserhausOff();
    void sw_ausserhausClick();
    // The lock state stored with the settings: the sale panels are disabled while cb_gesperrt is ticked.
    void ApplySperrZustand();

    // ---- Buttons of the frame -------------------------------------------------------------------------------
    void btn_schliessenClick();
    void btn_shutdownClick();
    void btn_hilfeClick();

    // ---- TSE and cash book ------------------------------------------------------------------------------
    // The periodic time update and the daily self-test of ShopTSE.
    void ti_zeitaktualisierenTimer();
    void ti_SelfTestTimer();
    // "Zählhilfe" on the day-closing page: the counting aid, beside the till.
    void btn_zaehlhilfeClick();
    // The TSE as a cash movement of this till finds it (switch, ShopTSE, status label, client id).
    TKassenTseLage KassenTseLage() const;
    // The status label shows ShopTSE's own state. `nachfragen`: a TSE that stopped answering since its start is
    // asked again first, so the till sells again once it is back.
    void TseStatusZeigen(bool nachfragen);
    // Switching KassenSichV on switches the cash book on.
    void KassenbuchEinschalten();
    // The counting panel of the day-closing page follows its cash-book option.
    void SollIstAnzeigen(bool sichtbar);

    // ---- Day closing ---------------------------------------------------------------------------------------
    // "KASSE ABRECHNEN": asks, closes the till's open receipts in one transaction, refreshes the page, then
    // the cash-out withdrawal and the terminal's end of day; a failure is shown and logged.
    void btn_kassa_abrechnenClick();
    // The same closing without question, refresh, print, withdrawal or terminal (the automation); the closing
    // written (number 0: nothing was open), nothing after a failure (which was reported).
    std::optional<TTagesabrechnung> RunAutoTagesabrechnung();
    // The prints of the page: the open receipts (straight to the printer when the closing prints), the listed
    // closings, the selected closing.
    void btn_tagesabrechnungClick(bool direkt);
    void btn_tagesabrechnungenClick();
    void btn_tagesabrechnung_wClick();
    // "Datenbank sichern [F8]".
    void btn_sichernClick();
    // ---- Automation (frm_barverkauf_automatisation.cpp) ---------------------------------------------------------
    // The daily alarm of cl_automatisation: the ticked tasks of the page "Automatisation" in their order, with
    // no window that waits for anybody; results and failures go to the log and are shown at the next opening
    // of the till. A sale open at the alarm is waited for (once a minute, half an hour at most), then the
    // run is skipped with a log line.
    void cl_automatisationAlarm();
    // The wait for an open sale: tries the run again now.
    void AutomatisationNachholen();
    // The tasks: the day's and the month's article journal as PDF, the month receipt as PDF, the backup into
    // `ordner`, and the move of old closings into the archive with the compaction of the database.
    void ExportArtikeljournalTagPdf(const QString& ordner, const QDate& tag);
    void ExportArtikeljournalMonatPdf(const QString& ordner, const QDate& tag);
    void CreateAutoMonatsbeleg(const QString& ordner, const QDate& tag);
    void RunAutoSicherung(const QString& ordner);
    void RunAutoArchivierung();
    // The switch-off five minutes after a run: the till stays usable meanwhile and the page "Automatisation"
    // offers to cancel it.
    QTimer* ti_herunterfahren = nullptr;
    QTimer* ti_automatisationwarten = nullptr;
    void HerunterfahrenAbbrechen();
    void ti_herunterfahrenTimer();
    // What the last unattended run reported, shown once at the next opening of the till.
    void AutomatisationsberichtZeigen();
    // A stored receipt again, on the screen or on the printer: one copy, on the A4 printer when a receipt with
    // a customer is asked for in A4.
    void BonNachdruck(int periode, int nummer, bool vorschau, int kunde = 0);
    // Payment kind of a stored receipt (frm_barverkauf_zahlungsart.cpp): "ZAÄ", and the payment-kind dialog
    // unless a test puts its answer here (it gets the receipt's kind and returns DialogChoice).
    void btn_zahlungsartaendernClick();
    std::function<int(int alt)> Zahlungsartwahl;
    // The closing date chosen in the date dialog ("Datum wählbar"), and the target of a closing print chosen in
    // the target dialog; a test puts its answers here.
    std::function<std::optional<QDate>()> Abrechnungsdatumwahl;
    std::function<TReportZiel()> Reportzielwahl;
    // The printer of a closing print on the printer when "Druckerauswahl bei Tagesabrechnungen und
    // Artikeljournal" is ticked: the printer dialog (preset to the till's printer), nullopt when it was
    // cancelled; a test puts its answer here.
    std::function<std::optional<QString>(const QString& drucker)> Druckerwahl;
    // A button whose work this version of the till does not have says so.
    void NichtVerfuegbar();

    // ---- Receipt totals ----------------------------------------------------------------------------------------
    void ComputeBonSummen(const QString& kunde, bool mitUst, bool ausserhaus, int ausserhausIndex, TBelegSummen& summen);
    // What the receipt charges for each line goes to the grid's "Gesamt" and the customer monitor.
    void ZeilenbetraegeZeigen(const QHash<qint64, double>& betraege);
    void ComputeBonSummeFast(TBelegSummen& summen);
    void ShowWechselgeld();
    void ShowGesamtbetragDisplay();
    // The totals after a keyed line was posted or deleted, on the till, the monitor and the display.
    void BonSummenZeigen();
    // Two lines on the pole display, each from a left and a right text, with the display settings (nothing
    // when no display driver is present; a device error never stops the till).
    void ShowKundendisplay(const QString& links1, const QString& rechts1, const QString& links2 = QString(),
                           const QString& rechts2 = QString());
    // The idle timer: the welcome texts come back a while after a stored receipt.
    void ti_displayTimer();

    // ---- Customer monitor and slide show (frm_barverkauf_kundenmonitor.cpp) -------------------------------
    // A while after a stored receipt the monitor shows the slide show.
    void ti_kundenmonitorTimer();
    // "Einstellungen Werbebilder": the slide-show settings.
    void btn_einstellungenpicshowClick();
    // The drawer button: the drawer sequence through the receipt printer.
    void btn_kassenladeClick();
    void SendeKassenladeEscape(const TKassenEinstellungen& e);

    // ---- Barcode field and keys (frm_barverkauf_tasten.cpp) ---------------------------------------------------
    // A key in the barcode field: the cash code on any key, else on Enter the article of the code or number.
    void ed_barcodeKeyDown(int key);
    int MatchBarcodePrefix(const QString& code) const;
    // The till's keys; the form sees them before its controls (an application filter while the till has them).
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    // The scanner's F4 brings the focus back to the barcode field (with the scanner switch on).
    void wa_tastatur2KeyNative(int key);

    // ---- Scale (frm_barverkauf_waage.cpp) -----------------------------------------------------------------------
    // The weigh button: the weight from the scale module becomes the quantity of the current line.
    void btn_gewichtholenClick();
    // Shift+F2 (after the service PIN): the scale lock ends and the pending checksum becomes the reference.
    void WaagensperreAufheben();
    // A test sets the module's time limits here before each run.
    std::function<void(TWaageModul&)> WaageModulEinrichten;

    // ---- Access, lock and login (frm_barverkauf_zugang.cpp) ---------------------------------------------------
    void ApplyKassaVoll();
    void ApplyKassaEingeschraenkt();
    void ApplyKassaEingeschraenktPlus();
    void ApplyKassaGesperrt();
    // The view in force (the last one applied).
    TKassenAnsicht Ansicht() const { return m_ansicht; }
    void ApplySchriftgroesse();
    void ResetAngestelltenButtons();
    void pnl_sperreClick();
    void btn_anmeldenClick();
    // A1Click .. A18Click and ed_a1CloseUp .. ed_a18CloseUp by the button's number 1 .. 18.
    void A1Click(int nummer);
    void ed_a1CloseUp(int nummer);

    // ---- New sale and parking (frm_barverkauf_neuerverkauf.cpp) ----------------------------------------------
    void btn_neuerbarverkaufClick(QObject* sender);
    // 0 new sale, 1 first line of a new receipt, 2 after a stored receipt.
    void ResetVerkauf(int modus);
    void btn_parkenClick();
    void btn_holenClick();

    // ---- Selling and storing ----------------------------------------------------------------------------
    // The press of an article button: the article (with its size and serial number) goes onto the receipt.
    void b_1Click(TGlasKnopf* knopf);
    // The payment buttons: the checks, the save, then printing, tickets, drawer and the next sale.
    void btn_speichernClick(QObject* sender);
    // The error signal of the till: three short beeps.
    void Fehlerton();
    // The size and serial-number choices of a press: the dialogs, unless a test puts its answers here. A
    // size of -17 is no choice; an empty serial number none either.
    std::function<int(const QString& artikel)> Groessenwahl;
    std::function<QString(const QString& artikel, const QString& name)> Seriennummernwahl;
    // The receipt stored last (the automatic month receipt reads it).
    int LetzterBonFirma = 0;
    int LetzterBonPeriode = 0;
    int LetzterBonNummer = 0;
    // A card charged for the keyed receipt whose save failed: its next save takes it instead of charging
    // the card again.
    std::optional<TKartenbeleg> OffeneKartenzahlung;

    // ---- Customer and line commands (frm_barverkauf_zeilen.cpp) -----------------------------------------------
    // The customer field: entered (the customer the lines are priced for) and left (resolved, refused or
    // kept; a new customer prices the lines anew).
    void ed_kunde_bvEnter();
    void ed_kunde_bvExit();
    // The customer master as a picker (caller 12), beside the till.
    void ed_kunde_bvButtonClick();
    // A customer handed over from the customer master; false when the till has no customer field now.
    bool UebernimmKunde(int kunde, const QString& name);
    void btn_artikellisteClick();
    void btn_loeschenClick();
    void btn_positionen_upClick();
    void btn_positionen_downClick();
    void btn_textClick();
    // The additional text of a line: the on-screen keyboard, unless a test puts its answer here ("-1": none).
    std::function<QString()> Zusatztextwahl;

    // A sale made from an order: taken into this till as a new sale when no line is keyed; false otherwise.
    bool UebernimmBarverkauf(const TBarverkaufAusAuftrag& verkauf);

    // The payment buttons of the sale page, the test-receipt button included.
    QList<QWidget*> Zahlknoepfe() const;

    // The parts of the pages the frame works with.
    TBonPanel& Bon() const;
    TZahlungPanel& Zahlung() const;
    TKnopfPanel& Knoepfe() const;
    TTastaturPanel& Tastatur() const;
    TEinstellungen1& Einstellungen1() const;
    TEinstellungen2& Einstellungen2() const;
    TEinstellungen3& Einstellungen3() const;
    TEinstellungenBonDrucker& BonDrucker() const;
    TEinstellungenKundendisplay& Kundendisplay() const;
    TEinstellungenKassenSichV& KassenSichV() const;
    TEinstellungenRksv& Rksv() const;
    TEinstellungenTickets& Tickets() const;
    TEinstellungenWaagen& Waagen() const;

    void reject() override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Aufbau();
    void Verbinden();
    // The layout button: the button layout editor, modal; the pages show its work afterwards.
    void btn_artikelClick();
    void EinstellungenLaden();
    void pc_mainChange(int index);
    void BonAktualisieren();
    // Total and VAT on the till and the customer monitor.
    void SummenAnzeigen(const TBelegSummen& summen);
    void KundenmonitorBetraege();
    void WaageLaden();
    void WaageSpeichern();
    // What the receipt layout reads of the till besides the stored rows.
    TBonDruckOptionen BonDruckOptionen(const TKassenEinstellungen& e) const;
    // Printing, tickets and drawer after a save; a failure is reported, the receipt stays stored.
    void NachDemSpeichern(TZahlknopf knopf, const TBarverkaufNummer& beleg, const QString& format, const TKassenEinstellungen& e);
    void TestbonDrucken(const TBarverkaufBeleg& beleg, const TBelegSummen& split, const QString& format, const TKassenEinstellungen& e);
    TZahlknopf KnopfVon(QObject* sender) const;
    // A closing print: the till's settings, this till, the page's payment kinds and dates.
    TAbrechnungsdruck Abrechnungsdruck() const;
    // The target (the dialog unless `direkt`: the printer), the file folder, the receipt printer's settings,
    // then `drucken`; a file is RTF ("RTF wurde in …"), with `pdf` a PDF ("PDF wurde in …"). False when
    // nothing was output.
    bool AbrechnungsdruckAusgeben(TAbrechnungsdruck d, bool direkt, const std::function<QString(const QString& ordner)>& datei,
                                  const std::function<bool(const TAbrechnungsdruck& d)>& drucken, bool pdf = false);

    void ApplyAnsicht(TKassenAnsicht ansicht);
    // The employees of the quick-login choices: read while the settings page is shown.
    void AngestelltenlisteZeigen(bool offen);
    // The service keys ask an entitled employee's PIN first.
    bool Dienstfreigabe(const QString& anlass);
    // Puts an article onto the receipt: its size (unless a size barcode gave it; `ohneGroesse` says why a
    // cancelled choice adds nothing, empty: silently), its serial number, then the lines of the sale.
    // True when the article went onto the receipt.
    bool VerkaufeArtikel(TVerkaufsArtikel& a, const QString& ohneGroesse);
    // After a scan: the barcode field has the focus, emptied after a sale, its code selected otherwise.
    void ScanfeldBereit(bool leeren);
    // A key typed on the sale page where no entry field takes it (a button, the keypad, the receipt grid had
    // the focus) begins a scanned code: it goes to the barcode field, which keeps the focus for the rest of
    // the code and its Enter. True when the key went there.
    bool ScanUmleiten(QObject* ziel, const QKeyEvent& taste);
    // After a payment button (whose lock of the page took the focus away): the barcode field, unless the till
    // put the focus into an entry field (the customer asked first, or a payment refused for its customer).
    void ScanfeldNachZahlung();

    void VerbindeBonZeilen();  // the customer field and the line commands
    QString m_kundeBepreist;   // the customer of the field when it was entered
    TKassenAnsicht m_ansicht = TKassenAnsicht::Voll;
    bool m_gezeigt = false;
    bool m_geschlossen = false;
    bool m_laden = false;      // settings are being put into the controls: no change is confirmed
    int m_letzteSeite = 0;
    QString m_stoppgrund;
    void AutomatisationVerbinden();
    void AutomatisationAusfuehren();
    QDate m_autoTag;        // the day of the alarm being run
    int m_autoVersuche = 0; // the open sale waited for so far
    TKassenEinstellungen m_gespeichert;  // as last kept (the secrets that are already in the secret store)
    std::optional<std::pair<int, TFiskalIdentitaet>> m_gespiegelt;  // the till and the copy last written
    int m_identitaetKassa = 0;  // 0 before the start took a till's identity
    // A till number changed in the service settings: the names held are the old till's, the new till's come.
    void KassennummerUebernehmen();

    friend class TKassenStartAblauf;
};

extern QPointer<Tfrm_barverkauf> frm_barverkauf;
