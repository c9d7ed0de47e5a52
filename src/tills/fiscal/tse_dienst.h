#pragma once

#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/fiscal/tse_swissbit.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The life cycle of a till's TSE over the driver: the start-up when the till opens, the status it shows,
// the periodic time update and the daily self-test, the transactions of receipts and cash movements, and the
// exports. Nothing here shows a window; the till shows the messages the answers carry.

// The file by which a mount point is recognised as the TSE.
inline const QString kTseKennung = QStringLiteral("TSE_COMM.DAT");

// The mount points of the machine (removable media included), searched for the TSE when the configured path
// holds none.
QStringList SystemMountpunkte();

// Where the TSE is: the configured path when it holds the TSE's file, else the first mount point that does;
// empty when none does.
QString FindeTse(const QString& konfiguriert, const QStringList& mountpunkte);

inline const QString kTseKartePruefen = QStringLiteral(
    "TSE-Karte läuft in ein paar Tagen ab!\rExportieren Sie die TSE-Daten und\rkaufen Sie eine neue TSE Einheit.");
inline const QString kTseKeinePin = QStringLiteral(
    "Für die TSE ist keine Admin-PIN hinterlegt. Bitte geben Sie die PIN der TSE unter Einstellungen, TSE-KassenSichV ein.");
// A till signs under its own client id only: a new till of the firm gets none from another till.
inline const QString kTseKeineClientID = QStringLiteral(
    "Für diese Kasse ist keine Kassen-ID (Client-ID) der TSE hinterlegt. Bitte geben Sie sie unter Einstellungen, TSE-KassenSichV ein.");
inline const QString kTseOrdnerFehlt = QStringLiteral("Ordner für Exportablage existiert nicht!");

class TTseDienst : public TKassenTse {
public:
    // The driver on the library `bibliothek`; `mountpunkte` lists where the TSE may be mounted.
    explicit TTseDienst(const QString& bibliothek = WormApiDatei(), std::function<QStringList()> mountpunkte = SystemMountpunkte);

    void SetTime(const QDateTime& jetzt) override;
    // The start-up: TSE found, initialised, self-tested, logged in, ERS on, status read and checked, clock
    // set, key, serial number and certificate read, CTSS on. "TSE OK" only when every step passed.
    TTseStartErgebnis Starten(const TTseStartDaten& daten) override;
    TTransaktionStart StartTransaction(const QString& clientId, const QByteArray& prozessdaten, const QString& prozesstyp) override;
    TTransaktionEnde FinishTransaction(const QString& clientId, qint64 transaktion, const QByteArray& prozessdaten,
                                       const QString& prozesstyp) override;
    const TTseZustand& Zustand() const override { return m_zustand; }
    // The TSE's status read from the TSE (the library's info): it answers and its ERS, self-test and set-up
    // flags hold. The state follows the answer ("TSE NICHT OK" while it does not answer, "TSE OK" again once
    // it does), but only for a TSE whose start went through. A transaction moves the state too: one the TSE
    // recorded makes it "TSE OK", one it refused asks the TSE (gone: "TSE NICHT OK"; a refusal of that
    // transaction alone, such as one already finished, leaves it "TSE OK").
    QString Abfragen() override;
    // SetTime with now (its failure ignored), then "SetTime" in the activity log.
    void ZeitAktualisieren() override;
    // The self-test; a failure is logged as "Fehler tse_runSelfTest:<name>", success sets the clock.
    void SelbstTest(const QString& clientId) override;
    // The export into the folder as "Export_<ddmmyyyyhhmm>.tar" ("Export_Zeit…", "Export_Transaktion…"):
    // written only when the library answered 0 with a readable archive that holds log messages; else no file.
    TTseExportErgebnis Exportieren(const TTseExportAuftrag& auftrag) override;
    int DeleteStoredData() override;
    // The library's list of the client's started transactions; none while the TSE is not running or cannot list.
    std::optional<QList<qint64>> OffeneTransaktionen(const QString& clientId) override;

    TTSESwissBit& Treiber() { return *m_treiber; }

private:
    // The state after an answer of the TSE; the till is told of a change.
    void SetzeStatus(TTseStatus status);
    // After a transaction: recorded, the TSE works; refused, its state is what the TSE answers when asked.
    void NachAntwort(bool erledigt);

    std::unique_ptr<TTSESwissBit> m_treiber;
    std::function<QStringList()> m_mountpunkte;
    TTseZustand m_zustand;
    bool m_gestartet = false;  // the start went through
};

// What a TAR export of a TSE holds, read from its bytes: its entries, the log messages among them with
// their transaction numbers and signature counters.
struct TTseArchiv {
    bool Lesbar = false;          // the archive's headers and sizes are sound up to its end
    QStringList Eintraege;        // the file names in their order
    QList<qint64> Transaktionen;  // the transaction number of each log message ("Log-Tra_No-<n>")
    QList<qint64> Signaturzaehler;  // the signature counter of each log message ("Sig-<n>")
    QString Fehler;               // why it is not sound
};
TTseArchiv LiesTseArchiv(const QByteArray& tar);
// Whether a complete export may be followed by the deletion of the TSE's data: the archive is readable, holds
// log messages, its signature counters run without a gap and every transaction between its lowest and
// highest number is in it. The reason when not.
QString PruefeTseArchivVollstaendig(const TTseArchiv& archiv);

// ---- Recording an event of the till ---------------------------------------------------------------------

inline const QString kTseStartFehlgeschlagen = QStringLiteral("TSE-Transaktion starten fehlgeschlagen!");

struct TTseAufzeichnung {
    TTransaktionStart Start;
    TTransaktionEnde Ende;
};
// Starts a transaction (empty process data) and finishes it with the process data. A start that fails ends
// here with "TSE-Transaktion starten fehlgeschlagen!<code>": no finish is sent for a transaction that does
// not exist. A failed finish throws "TSE-Transaktion abschließen fehlgeschlagen!<code>". Both ETestException.
TTseAufzeichnung ZeichneTseAuf(TKassenTse& tse, const QString& clientId, const QString& starttyp, const QString& endtyp,
                               const QString& prozessdaten);
// The QR text ("V0;…") of a recorded transaction: its client, the type it was finished with, its process data,
// number, counter, times and signature, with the TSE's algorithm and key.
QString TseQrTextDer(const TTseAufzeichnung& a, const TKassenTse& tse, const QString& clientId, const QString& endtyp,
                     const QString& prozessdaten);

// A transaction started ahead of the record it belongs to: a card payment starts it before the terminal charges,
// so a TSE that cannot start it charges nothing. Its note (tse_journal.h) is held while it waits for the charge
// and the save that finishes it; the hold ends with the object, and a transaction left unfinished is then
// settled by the journal as an aborted receipt.
class TTseVorgang {
public:
    TTseVorgang() = default;
    TTseVorgang(const TTseVorgang&) = delete;
    TTseVorgang& operator=(const TTseVorgang&) = delete;
    ~TTseVorgang() { Loslassen(); }

    // Started and not yet taken over by the save that finishes it.
    bool Offen() const { return m_start.TransactionNumber >= 0; }
    const TTransaktionStart& Start() const { return m_start; }
    const TTseNotiz& Notiz() const { return m_notiz; }
    // The TSE started it under this note, which is held from now on.
    void Gestartet(const TTseNotiz& notiz, const TTransaktionStart& start);
    // The save finishes it (or gives up on it): it is no longer open, and its note is released.
    void Uebernommen();
    void Loslassen();

private:
    TTseNotiz m_notiz;
    TTransaktionStart m_start;
    bool m_gehalten = false;
};
// Settles what the journal holds for the client, notes the transaction and starts it (empty process data) into
// `vorgang`. Throws ETestException "TSE-Transaktion starten fehlgeschlagen!<code>" when the TSE does not start
// it (the journal note of a start the TSE refused goes).
void BeginneTseVorgang(TTseVorgang& vorgang, TKassenTse& tse, const QString& clientId, const QString& starttyp, const QString& endtyp,
                       const QString& prozessdaten, const QSqlDatabase& db = MainDb());
// The record it was started for is not made (the terminal refused the card): it is finished now as an aborted
// receipt through the journal (stored in TseBelegabbrueche). A failure is logged; the note stays for the next
// settling.
void BrichTseVorgangAb(TKassenTse& tse, TTseVorgang& vorgang, const QString& clientId, const QSqlDatabase& db = MainDb());

// ZeichneTseAuf for a receipt whose card the terminal may already have charged: with `karteBelastet` a failure
// of the TSE is answered as its text (`a` keeps what the TSE answered) instead of thrown, and the TSE is asked
// again, so the till shows "TSE NICHT OK" while it does not answer. Empty when recorded. With a `begonnen`
// transaction still open, that one is finished instead of a new one started.
QString ZeichneBelegAuf(TKassenTse& tse, const QString& clientId, const QString& starttyp, const QString& endtyp,
                        const QString& prozessdaten, bool karteBelastet, TTseAufzeichnung& a, TTseVorgang* begonnen = nullptr);

// Runs the write of a receipt or movement in one transaction (RunInTransaction with its message and log).
// `arbeit` puts the number of the TSE transaction it finished into its argument: when the save then fails,
// the activity log keeps "TSE-Transaktion <n> abgeschlossen, aber nicht gespeichert: <operation>", so the
// TSE export can be explained.
bool SpeichereMitTse(const QSqlDatabase& db, const QString& operation, const std::function<void(qint64& tseTransaktion)>& arbeit);
// That activity-log line, for a write that finished TSE transactions of its own (a number below 0: none).
void ProtokolliereTseOhneBeleg(qint64 tseTransaktion, const QString& operation);

// The TSE as a cash movement of a till finds it.
struct TKassenTseLage {
    bool KassenSichV = false;   // sw_kassensichv on
    TKassenTse* Tse = nullptr;  // ShopTSE
    bool TseOk = false;         // the status label reads "TSE OK"
    QString Status;             // the status label's caption, for the log
    QString ClientID;           // ed_kassenID2
};
// With KassenSichV on, a movement without a running TSE is refused before anything is stored: ETestException
// with `meldung`, after "<meldung> <status>" went to the activity log.
void PruefeTseBereit(const TKassenTseLage& lage, const QString& meldung);
