#include "tills/fiscal/tse_swissbit.h"

#include "core/data/protokoll.h"
#include "core/paths.h"

#include <QFileInfo>
#include <QLibrary>
#include <cstdint>

// The library's C interface as this driver calls it: our own declarations of the entries, their arguments
// and results, written from what the driver passes. Handles are opaque.
namespace worm {
using Kontext = void;
using Info = void;
using Antwort = void;
using Schreiber = int (*)(const unsigned char* stueck, unsigned int laenge, void* daten);

using init = int (*)(Kontext** kontext, const char* mountPoint);
using cleanup = int (*)(Kontext*);
using tse_runSelfTest = int (*)(Kontext*, const char* clientId);
using user_login = int (*)(Kontext*, int benutzer, const unsigned char* pin, int laenge, int* restversuche);
using tse_ers_enable = int (*)(Kontext*);
using tse_ctss_enable = int (*)(Kontext*);
using info_new = Info* (*)(Kontext*);
using info_free = void (*)(Info*);
using info_read = int (*)(Info*);
using info_zahl64 = int64_t (*)(const Info*);
using info_zahl = int (*)(const Info*);
using info_bytes = void (*)(const Info*, const unsigned char** bytes, int* laenge);
using getLogMessageCertificate = int (*)(Kontext*, unsigned char* puffer, unsigned int* laenge);
using transaction_openStore = int (*)(Kontext*, int64_t unixZeit);
using response_new = Antwort* (*)(Kontext*);
using response_free = void (*)(Antwort*);
using transaction_start = int (*)(Kontext*, const char* clientId, const unsigned char* daten, unsigned int laenge,
                                  const char* prozesstyp, Antwort*);
using transaction_finish = int (*)(Kontext*, const char* clientId, int64_t transaktion, const unsigned char* daten,
                                   unsigned int laenge, const char* prozesstyp, Antwort*);
using response_zahl = int64_t (*)(const Antwort*);
using response_signature = void (*)(const Antwort*, const unsigned char** signatur, int* laenge);
using export_tar = int (*)(Kontext*, Schreiber, void* daten);
using export_tar_filtered_time = int (*)(Kontext*, int64_t von, int64_t bis, const char* clientId, Schreiber, void* daten);
using export_tar_filtered_transaction = int (*)(Kontext*, int64_t erste, int64_t letzte, const char* clientId, Schreiber,
                                                void* daten);
using export_deleteStoredData = int (*)(Kontext*);
using transaction_listStarted = int (*)(Kontext*, const char* clientId, int ueberspringen, uint64_t* nummern, int platz,
                                        int* geliefert);
} // namespace worm

// The loaded library and its entries (null where the library lacks one). Shared by the driver and its
// response objects: the library stays loaded until the last of them is gone.
struct TWormApi {
    QLibrary bibliothek;
#define RV_WORM_EINTRAEGE(X)                                                                                          \
    X(worm::init, worm_init) X(worm::cleanup, worm_cleanup) X(worm::tse_runSelfTest, worm_tse_runSelfTest)            \
    X(worm::user_login, worm_user_login) X(worm::tse_ers_enable, worm_tse_ers_enable)                                 \
    X(worm::tse_ctss_enable, worm_tse_ctss_enable) X(worm::info_new, worm_info_new) X(worm::info_free, worm_info_free) \
    X(worm::info_read, worm_info_read) X(worm::info_zahl64, worm_info_remainingSignatures)                            \
    X(worm::info_zahl, worm_info_isErsInterfaceActive) X(worm::info_zahl, worm_info_initializationState)              \
    X(worm::info_zahl, worm_info_hasPassedSelfTest) X(worm::info_zahl64, worm_info_certificateExpirationDate)         \
    X(worm::info_zahl, worm_info_firmwareVersion) X(worm::info_zahl64, worm_info_capacity)                            \
    X(worm::info_zahl64, worm_info_size) X(worm::info_bytes, worm_info_tseSerialNumber)                               \
    X(worm::info_bytes, worm_info_tsePublicKey) X(worm::getLogMessageCertificate, worm_getLogMessageCertificate)      \
    X(worm::transaction_openStore, worm_transaction_openStore) X(worm::response_new, worm_transaction_response_new)  \
    X(worm::response_free, worm_transaction_response_free) X(worm::transaction_start, worm_transaction_start)         \
    X(worm::transaction_finish, worm_transaction_finish)                                                              \
    X(worm::response_zahl, worm_transaction_response_transactionNumber)                                               \
    X(worm::response_zahl, worm_transaction_response_logTime)                                                         \
    X(worm::response_zahl, worm_transaction_response_signatureCounter)                                                \
    X(worm::response_signature, worm_transaction_response_signature) X(worm::export_tar, worm_export_tar)             \
    X(worm::export_tar_filtered_time, worm_export_tar_filtered_time)                                                  \
    X(worm::export_tar_filtered_transaction, worm_export_tar_filtered_transaction)                                    \
    X(worm::export_deleteStoredData, worm_export_deleteStoredData)                                                    \
    X(worm::transaction_listStarted, worm_transaction_listStartedTransactions)
#define RV_WORM_ZEIGER(typ, name) typ name = nullptr;
    RV_WORM_EINTRAEGE(RV_WORM_ZEIGER)
#undef RV_WORM_ZEIGER

    ~TWormApi() { bibliothek.unload(); }
};

namespace {
// The entry, or ETseFehler when the library lacks it (or none is loaded).
template <class F>
F Eintrag(const std::shared_ptr<const TWormApi>& api, F TWormApi::*eintrag, const char* name) {
    if (!api || !((*api).*eintrag))
        throw ETseFehler(QStringLiteral("Funktion nicht gefunden: ") + QLatin1String(name));
    return (*api).*eintrag;
}
#define RV_WORM(api, name) Eintrag(api, &TWormApi::name, #name)

void Protokollieren(const QString& text) { WriteProtokoll(ProtokollText(text)); }

int Sammeln(const unsigned char* stueck, unsigned int laenge, void* daten) {
    static_cast<QByteArray*>(daten)->append(reinterpret_cast<const char*>(stueck), static_cast<qsizetype>(laenge));
    return 0;
}

// A TSE time: true Unix seconds (UTC), converted from and to the local time with the time zone.
int64_t UnixZeit(const QDateTime& zeit) { return zeit.toSecsSinceEpoch(); }
QDateTime AusUnixZeit(int64_t sekunden) { return QDateTime::fromSecsSinceEpoch(sekunden); }
} // namespace

QString WormApiDatei() { return QFileInfo(ProgramPath(kWormApiName)).absoluteFilePath(); }

// ---- Response objects --------------------------------------------------------------------------------------

TWormTransactionResponse::TWormTransactionResponse(std::shared_ptr<const TWormApi> api, void* kontext) : m_api(std::move(api)) {
    m_handle = RV_WORM(m_api, worm_transaction_response_new)(kontext);
    if (!m_handle)
        throw ETseFehler(QStringLiteral("Die TSE hat kein Antwortobjekt geliefert."));
}

TWormTransactionResponse::~TWormTransactionResponse() {
    if (m_handle && m_api && m_api->worm_transaction_response_free)
        m_api->worm_transaction_response_free(m_handle);
}

qint64 TWormTransactionResponse::GetTransactionNumber() const {
    return RV_WORM(m_api, worm_transaction_response_transactionNumber)(m_handle);
}
qint64 TWormTransactionResponse::LogTime() const { return RV_WORM(m_api, worm_transaction_response_logTime)(m_handle); }
qint64 TWormTransactionResponse::SignatureCounter() const {
    return RV_WORM(m_api, worm_transaction_response_signatureCounter)(m_handle);
}
QByteArray TWormTransactionResponse::Signature() const {
    const unsigned char* bytes = nullptr;
    int laenge = 0;
    RV_WORM(m_api, worm_transaction_response_signature)(m_handle, &bytes, &laenge);
    if (!bytes || laenge <= 0)
        return {};
    return QByteArray(reinterpret_cast<const char*>(bytes), laenge);
}

// ---- Driver ------------------------------------------------------------------------------------------------

TTSESwissBit::TTSESwissBit(const QString& datei) { LoadWormApi(datei); }

TTSESwissBit::~TTSESwissBit() {
    if (m_initialized) {
        try {
            Cleanup();
        } catch (...) {
        }
    }
    UnloadWormApi();
}

bool TTSESwissBit::Geladen() const { return m_api != nullptr; }

void TTSESwissBit::LoadWormApi(const QString& datei) {
    if (m_api)
        return;
    auto api = std::make_shared<TWormApi>();
    // By its absolute path only: a bare name would let the loader search its path for any file so named.
    api->bibliothek.setFileName(QFileInfo(datei).absoluteFilePath());
    if (!QFileInfo(datei).isAbsolute() || !QFileInfo::exists(datei) || !api->bibliothek.load()) {
        m_ladefehler = QFileInfo(datei).fileName() + QStringLiteral(" konnte nicht geladen werden!");
        return;
    }
    QLibrary& b = api->bibliothek;
#define RV_WORM_AUFLOESEN(typ, name) api->name = reinterpret_cast<typ>(b.resolve(#name));
    RV_WORM_EINTRAEGE(RV_WORM_AUFLOESEN)
#undef RV_WORM_AUFLOESEN
    m_api = std::move(api);
    m_ladefehler.clear();
}

void TTSESwissBit::UnloadWormApi() {
    // The response objects handed out keep their own reference; the library goes when the last one does.
    m_api.reset();
    m_info = nullptr;
    m_kontext = nullptr;
}

int TTSESwissBit::Init(const QString& mountPfad) {
    if (m_initialized)
        return 0;
    const QByteArray pfad = QFile::encodeName(mountPfad);
    void* kontext = nullptr;
    const int code = RV_WORM(m_api, worm_init)(&kontext, pfad.constData());
    m_kontext = kontext;
    m_initialized = code == 0;
    return code;
}

void TTSESwissBit::Cleanup() {
    RV_WORM(m_api, worm_cleanup)(m_kontext);
    m_kontext = nullptr;
    m_info = nullptr;  // the library frees the info objects of the context
    m_initialized = false;
}

int TTSESwissBit::RunSelfTest(const QString& clientId) {
    const QByteArray id = clientId.toUtf8();
    return RV_WORM(m_api, worm_tse_runSelfTest)(m_kontext, id.constData());
}

int TTSESwissBit::UserLogin(int benutzer, const QByteArray& pin, int* restversuche) {
    int rest = -1;
    const int code = RV_WORM(m_api, worm_user_login)(m_kontext, benutzer, reinterpret_cast<const unsigned char*>(pin.constData()),
                                                     static_cast<int>(pin.size()), &rest);
    if (restversuche)
        *restversuche = rest;
    return code;
}

int TTSESwissBit::EnableErs() { return RV_WORM(m_api, worm_tse_ers_enable)(m_kontext); }
int TTSESwissBit::EnableCtss() { return RV_WORM(m_api, worm_tse_ctss_enable)(m_kontext); }

TInfo TTSESwissBit::ReadInfo() {
    TInfo info;
    void* neu = RV_WORM(m_api, worm_info_new)(m_kontext);
    // The old object is of no further use; a library without the release leaves it to its context.
    if (m_info && m_api->worm_info_free)
        m_api->worm_info_free(m_info);
    m_info = neu;
    info.ReadResult = ReadInfoData();
    info.RemainingSignatures = RV_WORM(m_api, worm_info_remainingSignatures)(m_info);
    info.ErsInterfaceActive = RV_WORM(m_api, worm_info_isErsInterfaceActive)(m_info);
    info.InitializationState = RV_WORM(m_api, worm_info_initializationState)(m_info);
    info.HasPassedSelfTest = RV_WORM(m_api, worm_info_hasPassedSelfTest)(m_info);
    info.CertificateExpirationDate = AusUnixZeit(RV_WORM(m_api, worm_info_certificateExpirationDate)(m_info));
    info.FirmwareVersion = RV_WORM(m_api, worm_info_firmwareVersion)(m_info);
    info.Capacity = RV_WORM(m_api, worm_info_capacity)(m_info);
    info.Size = RV_WORM(m_api, worm_info_size)(m_info);
    return info;
}

int TTSESwissBit::ReadInfoData() { return RV_WORM(m_api, worm_info_read)(m_info); }

QString TTSESwissBit::GetSerialNumber() {
    const unsigned char* bytes = nullptr;
    int laenge = 0;
    RV_WORM(m_api, worm_info_tseSerialNumber)(m_info, &bytes, &laenge);
    return BytesToHex(bytes, laenge);
}

QString TTSESwissBit::GetPublicKey() {
    const unsigned char* bytes = nullptr;
    int laenge = 0;
    RV_WORM(m_api, worm_info_tsePublicKey)(m_info, &bytes, &laenge);
    return BytesToBase64(bytes, laenge);
}

QString TTSESwissBit::GetLogMessageCertificate() {
    auto zertifikat = RV_WORM(m_api, worm_getLogMessageCertificate);
    unsigned int laenge = 0;
    if (zertifikat(m_kontext, nullptr, &laenge) != 0 || laenge == 0)
        return {};
    QByteArray puffer(static_cast<qsizetype>(laenge), '\0');
    unsigned int gelesen = laenge;
    if (zertifikat(m_kontext, reinterpret_cast<unsigned char*>(puffer.data()), &gelesen) != 0)
        return {};
    puffer.truncate(static_cast<qsizetype>(qMin(gelesen, laenge)));
    const qsizetype null = puffer.indexOf('\0');
    if (null >= 0)
        puffer.truncate(null);
    return QString::fromLatin1(puffer);
}

int TTSESwissBit::SetTime(const QDateTime& zeit) { return RV_WORM(m_api, worm_transaction_openStore)(m_kontext, UnixZeit(zeit)); }

TTransaktionStart TTSESwissBit::StartTransaction(const QString& clientId, const QByteArray& prozessdaten, const QString& prozesstyp) {
    TTransaktionStart r;
    auto start = RV_WORM(m_api, worm_transaction_start);
    TWormTransactionResponse antwort(m_api, m_kontext);
    const QByteArray id = clientId.toUtf8();
    const QByteArray typ = prozesstyp.toUtf8();
    r.ResultCode = start(m_kontext, id.constData(), reinterpret_cast<const unsigned char*>(prozessdaten.constData()),
                         static_cast<unsigned int>(prozessdaten.size()), typ.constData(), antwort.Handle());
    if (r.ResultCode != 0) {
        Protokollieren(QStringLiteral("Fehler worm_transaction_start:") + QString::number(r.ResultCode));
        return r;
    }
    r.TransactionNumber = antwort.GetTransactionNumber();
    r.LogTime = antwort.LogTime();
    return r;
}

TTransaktionEnde TTSESwissBit::FinishTransaction(const QString& clientId, qint64 transaktion, const QByteArray& prozessdaten,
                                                 const QString& prozesstyp) {
    TTransaktionEnde r;
    auto finish = RV_WORM(m_api, worm_transaction_finish);
    TWormTransactionResponse antwort(m_api, m_kontext);
    const QByteArray id = clientId.toUtf8();
    const QByteArray typ = prozesstyp.toUtf8();
    r.ResultCode = finish(m_kontext, id.constData(), transaktion, reinterpret_cast<const unsigned char*>(prozessdaten.constData()),
                          static_cast<unsigned int>(prozessdaten.size()), typ.constData(), antwort.Handle());
    if (r.ResultCode != 0) {
        Protokollieren(QStringLiteral("Fehler worm_transaction_finish:") + QString::number(r.ResultCode));
        return r;
    }
    const QByteArray signatur = antwort.Signature();
    r.Signature = QString::fromLatin1(signatur.toBase64());
    r.SignatureCounter = antwort.SignatureCounter();
    r.LogTime = antwort.LogTime();
    return r;
}

TTseExportDaten TTSESwissBit::ExportTar() {
    TTseExportDaten e;
    e.Code = RV_WORM(m_api, worm_export_tar)(m_kontext, &Sammeln, &e.Daten);
    return e;
}

TTseExportDaten TTSESwissBit::ExportTarByTime(const QString& clientId, const QDateTime& von, const QDateTime& bis) {
    TTseExportDaten e;
    const QByteArray id = clientId.toUtf8();
    e.Code = RV_WORM(m_api, worm_export_tar_filtered_time)(m_kontext, UnixZeit(von), UnixZeit(bis), id.constData(), &Sammeln, &e.Daten);
    return e;
}

TTseExportDaten TTSESwissBit::ExportTarByTransaction(const QString& clientId, qint64 erste, qint64 letzte) {
    TTseExportDaten e;
    const QByteArray id = clientId.toUtf8();
    e.Code = RV_WORM(m_api, worm_export_tar_filtered_transaction)(m_kontext, erste, letzte, id.constData(), &Sammeln, &e.Daten);
    return e;
}

int TTSESwissBit::DeleteStoredData() { return RV_WORM(m_api, worm_export_deleteStoredData)(m_kontext); }

int TTSESwissBit::ListStartedTransactions(const QString& clientId, QList<qint64>& nummern) {
    nummern.clear();
    const QByteArray id = clientId.toUtf8();
    constexpr int kSeite = 64;
    for (;;) {
        uint64_t seite[kSeite] = {};
        int geliefert = 0;
        const int code = RV_WORM(m_api, worm_transaction_listStartedTransactions)(m_kontext, id.constData(),
                                                                                  static_cast<int>(nummern.size()), seite, kSeite, &geliefert);
        if (code != 0)
            return code;
        if (geliefert < 0 || geliefert > kSeite)
            return 6;  // INVALID_RESPONSE
        for (int i = 0; i < geliefert; ++i)
            nummern << static_cast<qint64>(seite[i]);
        if (geliefert < kSeite)
            return 0;
    }
}

QString TTSESwissBit::ErrorName(int code) {
    static const char* const namen[] = {"NOERROR",          "INVALID_PARAMETER", "NO_WORM_CARD",     "ERROR_IO",
                                        "TIMEOUT",          "OUTOFMEM",          "INVALID_RESPONSE", "ERROR_STORE_FULL",
                                        "RESPONSE_MISSING", "EXPORT_NOT_INITIALIZED", "EXPORT_FAILED", "EXPORT_TOO_MANY_RECORDS"};
    if (code >= 0 && code < static_cast<int>(std::size(namen)))
        return QLatin1String(namen[code]);
    return QString::number(code);
}

QString TTSESwissBit::BytesToHex(const unsigned char* bytes, int anzahl) {
    if (!bytes || anzahl <= 0)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), anzahl).toHex().toUpper());
}

QString TTSESwissBit::BytesToBase64(const unsigned char* bytes, int anzahl) {
    if (!bytes || anzahl <= 0)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), anzahl).toBase64());
}
