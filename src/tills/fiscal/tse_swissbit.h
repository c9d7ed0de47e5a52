#pragma once

#include "core/exceptions.h"
#include "tills/fiscal/kassentse.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

// The driver of the TSE vendor library (TTSESwissBit). The library is loaded at run time from the program
// folder by its absolute path, never through the library search path, so no other file of that name can
// slip in; its entry points are resolved by name. Each till owns one driver ("ShopTSE", "GastroTSE").
//
// The driver shows nothing: it runs inside the write transaction of a receipt, where no window may wait for
// a person. It returns the library's codes, writes the failures of start and finish to the activity log and
// throws ETseFehler ("Funktion nicht gefunden: …") when an entry it needs is missing.

// An entry point the library does not have, or no library at all.
class ETseFehler : public EFehler {
public:
    using EFehler::EFehler;
};

// The library file in the program folder.
QString WormApiDatei();
inline const QString kWormApiName = QStringLiteral("libWormAPI.so");

// ReadInfo's snapshot of the TSE (preset values as long as nothing was read).
struct TInfo {
    int ReadResult = -1;
    qint64 RemainingSignatures = -1;
    QString InfoText1;
    QDateTime CertificateExpirationDate;
    int ErsInterfaceActive = 0;
    int InitializationState = 0;
    int HasPassedSelfTest = 0;
    int FirmwareVersion = -1;
    QString InfoText2;
    qint64 Capacity = -1;
    qint64 Size = -1;
};

// One export: the library's code and what its write callback received.
struct TTseExportDaten {
    int Code = -1;
    QByteArray Daten;
};

struct TWormApi;

// One transaction-response object of the library. It keeps the library loaded while it lives, so it stays
// valid after its driver is gone; its destructor frees it in the library.
class TWormTransactionResponse {
public:
    TWormTransactionResponse(std::shared_ptr<const TWormApi> api, void* kontext);
    ~TWormTransactionResponse();
    TWormTransactionResponse(const TWormTransactionResponse&) = delete;
    TWormTransactionResponse& operator=(const TWormTransactionResponse&) = delete;

    void* Handle() const { return m_handle; }
    qint64 GetTransactionNumber() const;
    qint64 LogTime() const;
    qint64 SignatureCounter() const;
    QByteArray Signature() const;

private:
    std::shared_ptr<const TWormApi> m_api;
    void* m_handle = nullptr;
};

class TTSESwissBit {
public:
    // LoadWormApi from `datei` (default: the program folder's library).
    explicit TTSESwissBit(const QString& datei = WormApiDatei());
    // Cleans an initialised context up (errors ignored) and releases the library.
    ~TTSESwissBit();
    TTSESwissBit(const TTSESwissBit&) = delete;
    TTSESwissBit& operator=(const TTSESwissBit&) = delete;

    bool Geladen() const;
    // Why the library is not loaded ("libWormAPI.so konnte nicht geladen werden!"); empty when it is.
    const QString& Ladefehler() const { return m_ladefehler; }
    bool Initialized() const { return m_initialized; }

    // worm_init on the TSE's mount path; 0 without a call when already initialised.
    int Init(const QString& mountPfad);
    void Cleanup();
    int RunSelfTest(const QString& clientId);
    // The tills log in as user 1 (admin). `restversuche` receives the retries the library reports.
    int UserLogin(int benutzer, const QByteArray& pin, int* restversuche = nullptr);
    int EnableErs();
    int EnableCtss();
    // A new info object (the previous one is freed), read; the getters run whatever the read answered.
    TInfo ReadInfo();
    int ReadInfoData();
    // Upper-case hexadecimal of the TSE's serial number; needs ReadInfo first.
    QString GetSerialNumber();
    // Base64 of the TSE's public key; needs ReadInfo first.
    QString GetPublicKey();
    QString GetLogMessageCertificate();
    // Sets the TSE clock to the time (Unix seconds, UTC).
    int SetTime(const QDateTime& zeit);

    // Starts a transaction. On failure the transaction number and log time stay -1, ResultCode is the code
    // and "Fehler worm_transaction_start:<code>" goes to the activity log.
    TTransaktionStart StartTransaction(const QString& clientId, const QByteArray& prozessdaten, const QString& prozesstyp);
    // Finishes a transaction. On failure Signature is empty, counter and log time -1 and
    // "Fehler worm_transaction_finish:<code>" goes to the activity log.
    TTransaktionEnde FinishTransaction(const QString& clientId, qint64 transaktion, const QByteArray& prozessdaten,
                                       const QString& prozesstyp);

    // The exports as TAR streams through the write callback; what the callback received and the code.
    TTseExportDaten ExportTar();
    TTseExportDaten ExportTarByTime(const QString& clientId, const QDateTime& von, const QDateTime& bis);
    TTseExportDaten ExportTarByTransaction(const QString& clientId, qint64 erste, qint64 letzte);
    int DeleteStoredData();
    // The transactions of the client that the TSE holds started and not finished, in pages of the library's
    // worm_transaction_listStartedTransactions; the library's code.
    int ListStartedTransactions(const QString& clientId, QList<qint64>& nummern);

    static QString ErrorName(int code);
    static QString BytesToHex(const unsigned char* bytes, int anzahl);
    static QString BytesToBase64(const unsigned char* bytes, int anzahl);

private:
    void LoadWormApi(const QString& datei);
    void UnloadWormApi();

    std::shared_ptr<const TWormApi> m_api;
    QString m_ladefehler;
    void* m_kontext = nullptr;
    void* m_info = nullptr;
    bool m_initialized = false;
};
