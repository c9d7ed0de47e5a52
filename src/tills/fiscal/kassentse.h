#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What the retail till needs of its signing devices. The TSE is the program's driver (tse_dienst.h) unless a
// test registers another; the RKSV card check with the signing tool registers here when it is part of the
// program, until then a till whose switch asks for it cannot sign, says so and takes no payment.

// ---- TSE (KassenSichV) -----------------------------------------------------------------------------------

// The state of a till's TSE; the status label of the till shows its caption.
enum class TTseStatus { Warten, NichtOk, Ok };
// "auf Kartenleser warten", "TSE NICHT OK", "TSE OK".
QString TseStatusText(TTseStatus status);

// What the start-up of the TSE found out; the TSE settings page shows it.
struct TTseZustand {
    TTseStatus Status = TTseStatus::Warten;
    QString Laufwerk;            // the mount path the TSE answered under
    QDateTime Ablaufdatum;       // expiry of the TSE's certificate (dt_ablaufatum)
    qint64 Kapazitaet = -1;      // storage of the TSE (pb_speicher_tse maximum)
    qint64 Belegt = -1;          // storage in use (pb_speicher_tse position)
    QString Seriennummer;        // upper-case hexadecimal (ed_seriennummer)
    QString PublicKey;           // Base64 (me_publickey)
    QString Zertifikat;          // the log-message certificate (me_zertifikat)
    QString Algorithmus = QStringLiteral("ecdsa-plain-SHA384");  // the signature algorithm of the TSE
};

// What the TSE start of the till reads from its settings.
struct TTseStartDaten {
    QString ClientID;  // ed_kassenID2, trimmed
    QString Pin;       // the admin PIN (secret store)
    QString Laufwerk;  // ed_laufwerk: the TSE's mount path
};

struct TTseStartErgebnis {
    bool Bereit = false;  // the start succeeded: the status label reads "TSE OK"
    QString Meldung;      // why not, for the till's status and the activity log
    QStringList Hinweise; // shown to the cashier, the start goes on (the certificate runs out soon)
    QString Laufwerk;     // the mount path the TSE was found under (ed_laufwerk takes it); empty: none found
};

// The answer of a started TSE transaction: its number and the TSE's log time (Unix seconds), both -1 until
// the start succeeded; the library's code (0 success).
struct TTransaktionStart {
    qint64 TransactionNumber = -1;
    qint64 LogTime = -1;
    int ResultCode = -1;
};

// The answer of a finished TSE transaction: the library's code (0 success), and on success the signature
// counter, the signature (standard Base64) and the log time (Unix seconds).
struct TTransaktionEnde {
    int ResultCode = -1;
    qint64 SignatureCounter = -1;
    QString Signature;
    qint64 LogTime = -1;
};

// One TSE export into a folder.
struct TTseExportAuftrag {
    enum TArt { Alles, NachZeit, NachNummern };
    TArt Art = Alles;
    QString Ordner;
    QString ClientID;
    QDateTime Von, Bis;             // NachZeit
    qint64 VonNummer = 0, BisNummer = 9999999;  // NachNummern
};
struct TTseExportErgebnis {
    bool Ok = false;
    QString Datei;      // the file written (only when Ok)
    QString Meldung;    // why not
    int Eintraege = 0;  // entries of the archive
    // Empty when the archive was checked complete, so the TSE's data may be deleted after it; else why not.
    QString Loeschhindernis;
};

inline const QString kWegenTse = QStringLiteral("Abrechnung kann nicht durchgeführt werde wegen TSE!");
inline const QString kKeinTseTreiber =
    QStringLiteral("Für die TSE ist in dieser Programmversion kein Treiber vorhanden. Die Kasse kann nicht abrechnen.");

// The TSE of one till ("ShopTSE"): exists from the till's start to its close while the switch is on.
// A receipt save runs its transaction inside the save's database transaction, just before the commit: the
// driver reports every failure in its answer and never shows a message there (no window while the database
// is locked for the other workstations). A driver that does not record transactions answers code -1, so no
// receipt is stored unsigned.
class TKassenTse {
public:
    virtual ~TKassenTse() = default;
    virtual void SetTime(const QDateTime& jetzt) = 0;
    virtual TTseStartErgebnis Starten(const TTseStartDaten& daten) = 0;
    virtual TTransaktionStart StartTransaction(const QString& clientId, const QByteArray& prozessdaten, const QString& prozesstyp) {
        Q_UNUSED(clientId);
        Q_UNUSED(prozessdaten);
        Q_UNUSED(prozesstyp);
        return {};
    }
    virtual TTransaktionEnde FinishTransaction(const QString& clientId, qint64 transaktion, const QByteArray& prozessdaten,
                                               const QString& prozesstyp) {
        Q_UNUSED(clientId);
        Q_UNUSED(transaktion);
        Q_UNUSED(prozessdaten);
        Q_UNUSED(prozesstyp);
        return {};
    }
    // The TSE's public key as the receipt code carries it (me_publickey), empty until it was read.
    virtual QString PublicKey() const { return Zustand().PublicKey; }
    // What the start found; "auf Kartenleser warten" until a start ran.
    virtual const TTseZustand& Zustand() const {
        static const TTseZustand warten;
        return warten;
    }
    // Asks the TSE itself whether it would record a receipt now, right before the card terminal charges one
    // (no card is charged for a receipt the TSE cannot record): empty when it would, else why not. A TSE that
    // cannot be asked answers by its start.
    virtual QString Abfragen() { return Zustand().Status == TTseStatus::Ok ? QString() : TseStatusText(Zustand().Status); }
    // The periodic time update and the daily self-test of the till's timers; they only log.
    virtual void ZeitAktualisieren() {}
    virtual void SelbstTest(const QString& clientId) { Q_UNUSED(clientId); }
    virtual TTseExportErgebnis Exportieren(const TTseExportAuftrag& auftrag) {
        Q_UNUSED(auftrag);
        TTseExportErgebnis e;
        e.Meldung = e.Loeschhindernis = kKeinTseTreiber;
        return e;
    }
    // Deletes the TSE's data of the last complete export; the library's code.
    virtual int DeleteStoredData() { return -1; }
    // The numbers of the client's transactions the TSE holds started and not finished; none when this TSE cannot
    // tell. A till's start finishes those that no note of its journal explains (tse_journal.h).
    virtual std::optional<QList<qint64>> OffeneTransaktionen(const QString& clientId) {
        Q_UNUSED(clientId);
        return std::nullopt;
    }

    // Called each time the TSE's state (Zustand().Status) changes: at its start, when it is asked, and when a
    // transaction shows it failing or working again. The till's status label follows it by this, whoever used
    // the TSE (a sale, a cash movement, the print-job server).
    void SetZustandsmeldung(std::function<void()> meldung) { m_zustandsmeldung = std::move(meldung); }

protected:
    void ZustandGeaendert() const {
        if (m_zustandsmeldung)
            m_zustandsmeldung();
    }

private:
    std::function<void()> m_zustandsmeldung;
};

// Whether the till's TSE is running: it exists and its state (not a caption of the till) is "TSE OK".
bool TseLaeuft(const TKassenTse* tse);
// The TSE's state as the till shows it, "keine TSE" without one: for the activity log of a refusal.
QString TseStatusVon(const TKassenTse* tse);

using TKassenTseFabrik = std::function<std::unique_ptr<TKassenTse>()>;
// Registers (an empty function returns to the program's driver) the TSE of the retail till.
void RegisterKassenTse(TKassenTseFabrik fabrik);
// A new TSE instance: the registered one, else the program's driver on the library of the program folder.
std::unique_ptr<TKassenTse> CreateKassenTse();

// ---- RKSV signature card -----------------------------------------------------------------------------------

// The card data the check reads once and the till keeps with its settings (empty until read).
struct TRksvKartendaten {
    QString ZertifikatSeriennummer;     // ed_zertifikatseriennummer
    QString ZertifikatSeriennummerHex;  // ed_zertifikatseriennummerhex
    QString Benutzerschluessel;         // ed_benutzerschluessel: the AES key of the turnover counter (secret)
    QString ZdaID;                      // ed_zda
    // The cash box the card signs for (read by the check, never changed): a cash box with signed receipts
    // must keep its AES key.
    int Firma = 0;
    QString KassenID;                   // ed_kassenID, trimmed
};

struct TRksvKartenpruefung {
    bool Bereit = false;                // the card is ready: signature status 1, "Kartenleser betriebsbereit"
    QString Meldung;                    // the failure, shown by the till
    QString Protokoll;                  // what the activity log gets of it, when it is shorter than the message
    QDate Gueltigkeit;                  // the card's validity date
    TRksvKartendaten Karte;             // the card data after the check (filled where they were empty)
    QString Signaturzertifikat;         // me_Signaturzertifikat
    QString Zertifizierungsstellen;     // me_Zertifizierungsstellen
};

// The caption of a till's signature-device status once the card is ready.
inline const QString kKartenleserBereit = QStringLiteral("Kartenleser betriebsbereit");

using TRksvKartenpruefer = std::function<TRksvKartenpruefung(const TRksvKartendaten& bisher)>;
// Registers (an empty function removes) the card check of the signing tool.
void RegisterRksvKartenpruefung(TRksvKartenpruefer pruefer);
// The card check; without a registered one the card is not ready and the answer says why.
TRksvKartenpruefung CheckRksvKarte(const TRksvKartendaten& bisher);

inline const QString kKeineRksvSignatur =
    QStringLiteral("Für die RKSV-Signatur ist in dieser Programmversion keine Signatureinrichtung angebunden.");
