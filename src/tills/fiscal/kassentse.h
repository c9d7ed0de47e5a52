#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

// What the retail till's start-up needs of its signing devices. The TSE driver and its start, and the RKSV
// card check with the signing tool, register here when they are part of the program; until then a till
// whose switch asks for them cannot sign, says so and takes no payment.

// ---- TSE (KassenSichV) -----------------------------------------------------------------------------------

// What the TSE start of the till reads from its settings.
struct TTseStartDaten {
    QString ClientID;  // ed_kassenID2, trimmed
    QString Pin;       // the admin PIN (secret store)
    QString Laufwerk;  // ed_laufwerk
};

struct TTseStartErgebnis {
    bool Bereit = false;  // the start succeeded: the status label reads "TSE OK"
    QString Meldung;      // why not, for the till's status and the activity log
};

// The answer of a started TSE transaction: its number and the TSE's log time (Unix seconds), both -1 until
// the start succeeded.
struct TTransaktionStart {
    qint64 TransactionNumber = -1;
    qint64 LogTime = -1;
};

// The answer of a finished TSE transaction: the library's code (0 success), and on success the signature
// counter, the signature (standard Base64) and the log time (Unix seconds).
struct TTransaktionEnde {
    int ResultCode = -1;
    qint64 SignatureCounter = -1;
    QString Signature;
    qint64 LogTime = -1;
};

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
    virtual QString PublicKey() const { return QString(); }
};

using TKassenTseFabrik = std::function<std::unique_ptr<TKassenTse>()>;
// Registers (an empty function removes) the driver of the retail till's TSE.
void RegisterKassenTse(TKassenTseFabrik fabrik);
// A new TSE instance, nullptr when no driver is part of this build.
std::unique_ptr<TKassenTse> CreateKassenTse();

inline const QString kKeinTseTreiber =
    QStringLiteral("Für die TSE ist in dieser Programmversion kein Treiber vorhanden. Die Kasse kann nicht abrechnen.");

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

using TRksvKartenpruefer = std::function<TRksvKartenpruefung(const TRksvKartendaten& bisher)>;
// Registers (an empty function removes) the card check of the signing tool.
void RegisterRksvKartenpruefung(TRksvKartenpruefer pruefer);
// The card check; without a registered one the card is not ready and the answer says why.
TRksvKartenpruefung CheckRksvKarte(const TRksvKartendaten& bisher);

inline const QString kKeineRksvSignatur =
    QStringLiteral("Für die RKSV-Signatur ist in dieser Programmversion keine Signatureinrichtung angebunden.");
