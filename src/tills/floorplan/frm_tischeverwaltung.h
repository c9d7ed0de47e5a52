#pragma once

#include "tills/rules/dm_tischeverwaltung.h"
#include "tills/floorplan/frm_tischeverwaltung_start.h"
#include "tills/floorplan/seite_druckserver.h"
#include "tills/floorplan/tastatureingabe.h"
#include "tills/rules/gastroautomatik.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/gastrozugang.h"
#include "tills/rules/kellnerschloss.h"
#include "tills/rules/onlinebestellung.h"

#include <QDialog>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWebSocket;
class TLieferserviceSeite;
class Tfrm_lieferando;
class QMenu;
class QPushButton;
class QTabWidget;
class TFormStorage;
class Tfrm_barverkauf_g;
class Tfrm_tischreservieren;
class QTimer;
class TAlarmUhr;
class TAutomatikSeite;
class TKellnerschlossSeite;
class TMobilEinstellungenSeite;
class TMonitorEinstellungenSeite;
class TTastaturWache;
class TSchlossGeraet;
class TTischEinstellungenSeite;
class TTischRaumSeite;
class ttisch;

// The tiles of the open floor plan by table number (1..1000); empty entries for numbers without an object,
// and all of them empty once the plan is closed.
extern std::array<QPointer<ttisch>, 1001> TischKacheln;
// The markers of the tables on the handhelds' and the phones' screens, by table number, while the plan is open.
extern std::array<QPointer<QWidget>, 1001> MobilMarken;
extern std::array<QPointer<QWidget>, 1001> AndroidMarken;

// "Gastro und Zimmer Bereich": the restaurant's floor plan, a frame over nine room pages and the settings
// page. Each floor object of GastroObjekte is a tile on its room; a tile opens the restaurant till for its
// table, and in layout mode (`sw_fix` off) tiles and pictures are dragged into place. Positions are written
// back when the plan closes.
class Tfrm_tischeverwaltung : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_tischeverwaltung(QWidget* parent = nullptr);
    ~Tfrm_tischeverwaltung() override;

    QTabWidget* pc_orte = nullptr;
    std::array<TTischRaumSeite*, 9> ts{};  // ts_1 .. ts_9
    TTischEinstellungenSeite* ts_einstellungen = nullptr;
    // the template images by TGastroObjektBild (index 1..9)
    std::array<QLabel*, 10> im_vorlage{};

    QFrame* pnl_fuss = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* btn_erzeugen = nullptr;
    QCheckBox* sw_fix = nullptr;  // "Tischposition fixieren"
    QDateEdit* ed_tischreservierungen = nullptr;
    QPushButton* btn_schliessen = nullptr;
    QLineEdit* ed_tablenummer = nullptr;  // hidden: the table last under the mouse
    QLineEdit* ed_angestellter = nullptr;  // hidden: the employee handed to the till

    // How the till is shown for a table; modally by default. Tests put their own in.
    std::function<void(Tfrm_barverkauf_g* kasse)> KasseZeigen;

    // The start: unlocks this workstation's tables, names the rooms, loads the pictures, builds the tiles and
    // fixes the positions. Runs once when the plan is first shown; callers that never show it run it.
    void FormShow();
    void SetOrtsnamen();
    void LoadRaumbilder();
    // Builds one tile; nullptr when the row's type has a picture outside 1..9 (logged, no tile).
    ttisch* BaueKachel(const TGastroObjektZeile& zeile, const QList<TGastroObjektTyp>& typen);
    void UpdateTischbetrag(int tischnummer);
    void ShowReservierungen();
    // For an employee with restricted till access: no settings, no layout mode, no new objects, no deleting
    // or renaming of tables, no credit; `false` gives them back to a full-access employee.
    void Eingeschraenkt(bool eingeschraenkt = true);

    // Who works at the plan, and so whose rights its privileged actions ask: the login's employee
    // (`ed_angestellter` holds his number), a waiter key (`ed_angestellter` holds the key's employee button),
    // or nobody while the key lock keeps the plan locked.
    enum class TPlanBediener { Anmeldung, Schluessel, Gesperrt };
    TPlanBediener Bediener() const { return m_bediener; }
    // The access level of whoever works at the plan.
    TGastroZugang Zugang() const;
    // Whether he may do `aktion`; says so when not.
    bool Darf(TGastroAktion aktion);

    // ---- festival counter mode ("Schankverkauf") and the plan's other switches the till reads
    // Hands the page's switch and counter, the phones' switch and the online-order connection to the
    // till's settlement and to the receipt and ticket prints.
    void PlanOptionenAnwenden();

    void Panel4Click();
    void Panel4MouseDown(ttisch* kachel, const QPoint& pos);
    void Panel4MouseMove(ttisch* kachel, const QPoint& pos, Qt::MouseButtons knoepfe);
    void FormMouseMove(Qt::MouseButtons knoepfe);
    void im_hintergrund_1_1MouseDown(QLabel* bild, const QPoint& pos);
    void im_hintergrund_1_1MouseMove(QLabel* bild, const QPoint& pos, Qt::MouseButtons knoepfe);
    void cb_background1Change(int tag);
    void btn_erzeugenClick();
    void ed_tischreservierungenChange();
    void lbl_tischnr2Click();
    void btn_helpClick();
    // The service key combinations (Shift with a function key): Shift+F12 shows or hides "Schliessen".
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);

    // ---- the tiles' context menu: reservations, orders, label, deleting a table, the prepaid credit
    QMenu* pm_popup = nullptr;
    QAction* mnu_reservierung = nullptr;
    QAction* mnu_bestellungenloeschen = nullptr;
    QMenu* mnu_Diverses = nullptr;  // never shown
    QAction* mnu_bezeichnungaendern = nullptr;
    QAction* mnu_loeschen = nullptr;
    QAction* mnu_Guthabensetzen = nullptr;
    // How the reservation dialog is shown (modally by default), the on-screen keyboard asked, and the credit
    // dialog of a table opened. Tests put their own in; the credit dialog is plugged in where it is built.
    std::function<void(Tfrm_tischreservieren* dialog)> ReservierungZeigen;
    TTastaturAufruf Tastatur = ZeigeTastatur;
    std::function<void(int tischnummer)> GuthabenDialog;
    void mnu_reservierungClick();
    void mnu_bestellungenloeschenClick();
    void mnu_bezeichnungaendernClick();
    void mnu_loeschenClick();
    void mnu_GuthabensetzenClick();

    // ---- kitchen and bar monitors (frm_tischeverwaltung_monitore.cpp)
    QFrame* pnl_rechts0 = nullptr;
    QPushButton* btn_speisen = nullptr;    // opens the kitchen monitor, shown with sw_kuechmonitor
    QPushButton* btn_getraenke = nullptr;  // opens the bar monitor, shown with sw_schankmonitor
    TMonitorEinstellungenSeite* ts_sonstiges_2 = nullptr;
    void btn_speisenClick();
    void btn_getraenkeClick();
    void sw_kuechmonitorOn();
    void sw_kuechmonitorOff();
    void sw_schankmonitorOn();
    void sw_schankmonitorOff();
    // The buttons' visibility and the till's ticket switches from the stored monitor settings.
    void MonitorEinstellungenAnwenden();

    // ---- waiter key lock (frm_tischeverwaltung_sperre.cpp)
    TKellnerschlossSeite* ts_kellnerschloss = nullptr;
    QLineEdit* ed_addimatlesen = nullptr;  // hidden: the reader's window
    TTastaturWache* wa_tastatur = nullptr;
    void wa_tastaturKeyNative(const QString& taste, bool gedrueckt);
    void LockBildschirm();
    void UnlockBildschirm();
    void rg_kellnerschlossClick();
    // The start: the mode from the setting, the numbers masked, and with a reader the watch on and the plan
    // locked until a key is put in. The end: the watch off.
    void KellnerschlossStarten();
    void KellnerschlossBeenden();
    // The service key combination: the lock off, its numbers and window shown, the plan unlocked; only for an
    // employee with full rights.
    void KellnerschlossDienst();
    // The reader on its own input device (the page's `ed_schlossgeraet`): read instead of the watch, so the key
    // works while another program has the focus; a device that cannot be read leaves it to the watch.
    TSchlossGeraet* ge_schlossleser = nullptr;

    // ---- automation clock, TSE timers and drawer button (frm_tischeverwaltung_automatik.cpp)
    TAutomatikSeite* ts_automatisation = nullptr;
    TAlarmUhr* cl_automatisation = nullptr;
    QTimer* ti_zeitaktualisieren = nullptr;
    QTimer* ti_SelfTest = nullptr;
    QTimer* ti_automatisationwarten = nullptr;  // the alarm came during a write: looked at again shortly
    QTimer* ti_herunterfahren = nullptr;        // the five minutes between a run and the switch-off
    QPushButton* btn_kassenlade = nullptr;
    // The restaurant till's jobs the clock runs; tests put their own in.
    TGastroAutomatikSchritte AutomatikSchritte;
    // The switch-off after a run: the shut-down requested and the plan closed. Tests put their own in.
    std::function<void()> Herunterfahren;
    void cl_automatisationAlarm();
    void AutomatisationNachholen();
    void ti_herunterfahrenTimer();
    void ti_zeitaktualisierenTimer();
    void ti_SelfTestTimer();
    void btn_kassenladeClick();
    // The start: the clock armed by the ticks and the report of the last run shown. The TSE timers run
    // when the till's TSE is on and started.
    void AutomatikStarten();
    void TseTimerStarten();
    // ---- start-up and shut-down, mobile markers and the phones' bridge (frm_tischeverwaltung_start.cpp)
    TMobilEinstellungenSeite* ts_mobiletischpositionen = nullptr;
    QPushButton* btn_TischeEntsperren2 = nullptr;
    QPushButton* btnWebserver2 = nullptr;
    QPushButton* btn_shutdown = nullptr;
    QLabel* lbl_rksv = nullptr;  // red on room 1 while the start-up reads the signing card
    // The till's fiscal and device settings the start-up reads, and the hooks of the parts started beside it
    // (print-job server, online orders, automation, key lock, TSE timers); filled by LiesStartDaten.
    std::function<void(TTischplanStartDaten&)> StartDatenAnpassen;
    TTischplanStartDaten LiesStartDaten();
    QWidget* CreateMobilMarke(QWidget* owner, int raum);
    QWidget* CreateAndroidMarke(QWidget* owner, int raum);
    void FreeMobilMarken(int tischnummer);
    void btn_VorlageMouseDown(QWidget* marke, const QPoint& pos);
    void btn_VorlageMouseMove(QWidget* marke, const QPoint& pos, Qt::MouseButtons knoepfe, Qt::KeyboardModifiers tasten);
    void btn_PositionSpeichernClick();
    void btn_PositionenSpeichernAndroidClick();
    void btn_WebServerStartenClick();
    void sw_androidOn();
    void btn_TischeEntsperrenClick();
    void btn_shutdownClick();
    void cb_shutdownClick();
    // ---- print-job server of the mobile tills (frm_tischeverwaltung_druckserver.cpp)
    TDruckserverPanel* pnl_druckserver = nullptr;  // the job list on the page "Druck-Server"
    QTimer* ti_druckserver = nullptr;
    // The outside calls of the jobs (tile refresh, storno, X-bon); tests put their own in.
    TDruckserverHooks DruckserverHooks;
    void ti_druckserverTimer();
    void cb_druckserverClick();
    void btn_druckauftrag_vorschauClick(bool vorschau);
    void btn_loeschenClick();
    void btn_alleloeschenClick();
    void btn_aktualisierenClick();
    void btn_wiederholenClick();
    void btn_protokollClick();
    // The hooks of the start-up: the interrupted bills taken back, the list opened, the timer on; and off.
    void DruckserverStarten();
    void DruckserverStoppen();
    TDruckserverLage DruckserverLage() const;
    // The start-up's steps after the plan is built; false when a step stopped it.
    bool StartAblauf();
    // The shut-down's steps before the plan frees itself; the failures, each named.
    QStringList EndeAblauf();
    // The till starts the TSE through the plan when its TSE is switched on while the plan runs (TseStarten);
    // TseNachstarten runs the start-up's TSE step alone: empty when the TSE runs, else why it does not.
    void TseStartAnbieten();
    QString TseNachstarten();

    // ---- online orders: the hub's connection, delivery and app orders (frm_tischeverwaltung_online.cpp)
    TLieferserviceSeite* ts_lieferservice = nullptr;
    QWebSocket* sc_mergeport = nullptr;
    QTimer* ti_lieferando = nullptr;          // keep-alive and reconnect, 60 s
    QPushButton* btn_lieferando = nullptr;    // the connection indicator
    QPlainTextEdit* me_test = nullptr;        // hidden: the last message of interest
    QPushButton* btn_appatini = nullptr;      // hidden: the test import of "AppatiniOrderX.json"
    QPushButton* btn_artikelaktualisieren = nullptr;  // hidden, as nothing shows the article list
    QPushButton* btn_artikeldeaktivieren = nullptr;
    QLineEdit* ed_posartikel = nullptr;       // hidden: the till article the two buttons send
    TMergePortEingang MergePortInputBuffer;
    // The checkout of an accepted order (SaveGastroRechnung with the till's settings by default); tests put
    // their own in. OnlineAbrechnung runs it once no other checkout runs.
    std::function<void(const TOnlineAbrechnung&)> OnlineAbrechnen;
    void OnlineAbrechnung(const TOnlineAbrechnung& abrechnung);
    // How a delivery dialog is shown (not modal by default); tests put their own in.
    std::function<void(Tfrm_lieferando* dialog)> LieferandoZeigen;
    int Anbindung() const;
    QUrl MergePortUrl() const;
    void OnlineVerbinden();
    void OnlineTrennen();
    void MergePortSenden(const QString& text);
    void sc_mergeportConnected();
    void sc_mergeportDisconnected();
    void sc_mergeportError(const QString& fehler);
    void sc_mergeportDataIn(const QString& text, bool letztes);
    void ti_lieferandoTimer();
    void LieferandoAktion(const TMergePortNachricht& nachricht);
    void AppatiniAktion(const TMergePortNachricht& nachricht);
    // Books, answers and settles an accepted delivery order; the message to show when it cannot be booked.
    QString LieferandoAnnehmen(const TOnlineBestellung& bestellung, const QString& kopftext);
    void btn_appatiniClick();
    void btn_artikelaktualisierenClick();
    void btn_artikeldeaktivierenClick();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void done(int r) override;

private:
    void NeuesObjekt(int tischnummer, int ort, const TGastroObjektTyp& typ);
    ttisch* NeueKachel(int tischnummer, int ort, const TGastroObjektTyp& typ, const QString& titel);
    void ZeigeKachelStand(ttisch* kachel, const QString& text, int farbe);
    void SpeicherePositionen();
    void BaueTischmenue();
    // The table of the menu's action when whoever works at the plan may do `recht` (nothing: everyone); 0
    // after the message otherwise.
    int TischFuerMenue(std::optional<TGastroAktion> recht);
    void BaueMonitore();  // kitchen and bar monitors
    void BaueKellnerschloss();  // waiter key lock
    void BaueAutomatik();       // automation clock and TSE timers
    QDate m_autoTag;            // the day of an alarm still to run
    TKellnerschlossLeser m_schlossleser;

    void BaueOnline();    // online orders
    void BaueStart();     // start-up, shut-down and the mobile markers
    void BaueDruckserver();  // print-job server of the mobile tills
    std::unique_ptr<TDruckserver> m_druckserver;
    bool MarkenEreignis(QObject* watched, QEvent* event);
    QPoint m_markenAnker;
    bool m_startGelaufen = false;  // the start-up's steps ran; later switches act at once
    // An error of the online link was shown since it was last up: the keep-alive's next attempts only log, so
    // an outage does not pile up one message a minute.
    bool m_onlineFehlerGezeigt = false;

    // The place of a new object's tile: the first free one of its room, written to its row at once.
    QPoint NeuePosition(int ort) const;
    void BaueMarken(int tischnummer, int ort, int xMobil, int yMobil);

    TPlanBediener m_bediener = TPlanBediener::Anmeldung;
    QString m_anmeldung;  // the login's employee number as the plan started (the key lock overwrites the field)

    TFormStorage* m_ablage = nullptr;
    bool m_gestartet = false;
    QPoint m_kachelAnker;
    QPoint m_bildAnker;
    QHash<int, QPoint> m_geladen;
    std::optional<TTischSummenArt> m_summenArt;  // the places read at the start, so only moved tiles are written back
};

// The open floor plan, for the dialogs the till shows over it (moving lines: rooms, sizes, tiles).
extern QPointer<Tfrm_tischeverwaltung> frm_tischeverwaltung;
