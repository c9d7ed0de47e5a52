// The software TSE, loaded and called by name as the program's TSE driver does it; signatures and the TAR
// export are checked with OpenSSL and tar.

#include "support/tse_lognachricht.h"
#include "werkzeugtest.h"
#include "wormapi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMap>
#include <QProcess>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <random>
#include <sys/file.h>

namespace {

// The list of entries is kept once and expanded twice in TWormApi: to declare a pointer per entry
// and to resolve it. A function added here gets both, and must be declared in wormapi.h.
#define RV_WORM_FUNKTIONEN(X)                                                                                          \
    X(worm_init) X(worm_cleanup) X(worm_tse_setup) X(worm_tse_runSelfTest) X(worm_user_login) X(worm_user_unblock)    \
    X(worm_tse_ers_enable) X(worm_tse_ctss_enable) X(worm_info_new) X(worm_info_free) X(worm_info_read)                \
    X(worm_info_remainingSignatures) X(worm_info_isErsInterfaceActive) X(worm_info_initializationState)               \
    X(worm_info_hasPassedSelfTest) X(worm_info_certificateExpirationDate) X(worm_info_firmwareVersion)               \
    X(worm_info_capacity) X(worm_info_size) X(worm_info_tseSerialNumber) X(worm_info_tsePublicKey)                    \
    X(worm_getLogMessageCertificate) X(worm_transaction_openStore) X(worm_transaction_response_new)                  \
    X(worm_transaction_response_free) X(worm_transaction_start) X(worm_transaction_finish)                           \
    X(worm_transaction_response_transactionNumber) X(worm_transaction_response_logTime)                              \
    X(worm_transaction_response_signatureCounter) X(worm_transaction_response_signature) X(worm_export_tar)          \
    X(worm_export_tar_filtered_time) X(worm_export_tar_filtered_transaction) X(worm_export_deleteStoredData)      \
    X(worm_transaction_listStartedTransactions)

// The library's entries, resolved by name from the built file as the driver resolves them.
struct TWormApi {
    // Loads the library and resolves every entry of the list. Nothing is reported here, since a
    // constructor can't fail a test; geladen and fehlend keep the outcome for SetUp.
    TWormApi() : bibliothek(QStringLiteral(RV_WORMAPI_PATH)) {
        geladen = bibliothek.load();
// Inside the struct the bare name means the member pointer, so its own type serves for the cast.
// An unresolved entry stays null and its name is added to fehlend, which lets one run report all
// missing entries together.
#define RV_AUFLOESEN(name)                                                                                            \
    name = reinterpret_cast<decltype(name)>(bibliothek.resolve(#name));                                              \
    fehlend += name ? QString() : QStringLiteral(#name " ");
        RV_WORM_FUNKTIONEN(RV_AUFLOESEN)
#undef RV_AUFLOESEN
    }
    QLibrary bibliothek;
    bool geladen = false;
    QString fehlend;
// The leading :: reaches past the member to the function declared in wormapi.h, so each pointer
// takes its signature from the header. A changed declaration shows up at compile time in the calls
// below.
#define RV_ZEIGER(name) decltype(&::name) name = nullptr;
    RV_WORM_FUNKTIONEN(RV_ZEIGER)
#undef RV_ZEIGER
};

// Loaded on first use and then shared by all tests of the process. State that must not leak from
// one test to the next therefore belongs in the TSE's folder or a context.
TWormApi& Api() {
    static TWormApi api;
    return api;
}

// The calls below pass the lengths as literals, 6 for the PUK and 5 for each PIN. A secret of
// another length needs those changed too.
const QByteArray kPuk = "482915", kPin = "73021", kZeitPin = "19384";

// The pointer belongs to the byte array. A temporary argument, as in Bytes("000000"), lives until
// the end of the full expression, which is long enough for a call but not for storing the pointer.
const unsigned char* Bytes(const QByteArray& text) { return reinterpret_cast<const unsigned char*>(text.constData()); }

// A switch of the TSE through the environment, for the lifetime of the object.
class TSchalter {
public:
    TSchalter(const char* name, const char* wert) : m_name(name) { qputenv(name, wert); }
    // Removes the variable rather than restoring an earlier value, so switches of the same name
    // must not be nested.
    ~TSchalter() { qunsetenv(m_name); }

private:
    // Not a copy: the name has to outlive the object, as the string literals used here do.
    const char* m_name;
};

// The result of one transaction call, copied out of the library's response object. The -1 defaults
// mark what was never filled in.
struct TErgebnis {
    WormError code = -1;
    qint64 transaktion = -1, logzeit = -1, zaehler = -1;
    QByteArray signatur;
};

// Export callback: the archive arrives in pieces and each is appended to the QByteArray behind
// daten. Since it appends, the caller has to clear the array before another export. Returning 0
// asks for the next piece.
int Sammeln(const unsigned char* stueck, unsigned int laenge, void* daten) {
    static_cast<QByteArray*>(daten)->append(reinterpret_cast<const char*>(stueck), laenge);
    return 0;
}

// Export callback that refuses the first piece; a return value other than 0 breaks the export off.
int Verweigern(const unsigned char*, unsigned int, void*) { return 1; }

// Gives each test a TSE folder of its own and tracks the contexts opened on it. A test usually
// calls Einrichten, then Hochfahren, then Start and Ende; leaving one out is how the tests provoke
// the matching error codes.
class SoftwareTse : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test calls through a
        // null pointer.
        ASSERT_TRUE(Api().geladen) << Api().bibliothek.errorString().toStdString();
        ASSERT_TRUE(Api().fehlend.isEmpty()) << Api().fehlend.toStdString();
        ASSERT_TRUE(QDir(ordner.Pfad()).mkpath(QStringLiteral("tse")));
        // With an empty state file the TSE reports that it is not set up, so each test decides
        // itself whether to call Einrichten.
        ASSERT_TRUE(ordner.Schreiben(QStringLiteral("tse/TSE_COMM.DAT"), {}));
    }

    // Cleans up every context Oeffnen has registered. It runs before the fixture's members are
    // destroyed, so the folder object still exists. A test that cleans a context itself must take
    // it out of kontexte first.
    void TearDown() override {
        for (WormContext* k : kontexte)
            Api().worm_cleanup(k);
    }

    QByteArray Laufwerk() const { return QFile::encodeName(ordner.Datei(QStringLiteral("tse"))); }

    // Opens a further context on the same folder; several may be open at once, like several tills
    // on one TSE. EXPECT is used because a fatal assertion can't stand in a function that returns
    // a value, so callers may get null after a recorded failure.
    WormContext* Oeffnen() {
        WormContext* kontext = nullptr;
        EXPECT_EQ(Api().worm_init(&kontext, Laufwerk().constData()), 0);
        if (kontext)
            kontexte << kontext;
        return kontext;
    }

    // Sets up the TSE with the test secrets. This works once per folder, a second time gives
    // WORM_ERROR_ALREADY_SET_UP, so further contexts of a test come from Oeffnen.
    WormContext* Einrichten() {
        WormContext* kontext = Oeffnen();
        EXPECT_EQ(Api().worm_tse_setup(kontext, Bytes(kPuk), 6, Bytes(kPin), 5, Bytes(kZeitPin), 5), 0);
        return kontext;
    }

    // The till's start-up: self-test, admin login, ERS, clock.
    void Hochfahren(WormContext* kontext, qint64 zeit = QDateTime::currentSecsSinceEpoch()) {
        // The order matters: setting the clock needs a login, and transactions need both the
        // self-test and the clock. The ASSERTs leave only this function; the calling test goes on
        // and fails at its next check.
        int rest = -1;
        ASSERT_EQ(Api().worm_tse_runSelfTest(kontext, "KASSE1"), 0);
        ASSERT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(kPin), 5, &rest), 0);
        ASSERT_EQ(Api().worm_tse_ers_enable(kontext), 0);
        ASSERT_EQ(Api().worm_transaction_openStore(kontext, zeit), 0);
    }

    // Takes over the response object: copies its values and then frees it, so the caller must not
    // use it again. Number, time, counter and signature are read even after a failed call; a
    // forced failure leaves counter -1 and no signature.
    static TErgebnis Antwort(WormError code, WormTransactionResponse* antwort) {
        TErgebnis e;
        e.code = code;
        e.transaktion = Api().worm_transaction_response_transactionNumber(antwort);
        e.logzeit = Api().worm_transaction_response_logTime(antwort);
        e.zaehler = Api().worm_transaction_response_signatureCounter(antwort);
        const unsigned char* sig = nullptr;
        int laenge = 0;
        Api().worm_transaction_response_signature(antwort, &sig, &laenge);
        // A deep copy, needed because sig points into the response object that is freed in the
        // next line.
        e.signatur = QByteArray(reinterpret_cast<const char*>(sig), laenge);
        Api().worm_transaction_response_free(antwort);
        return e;
    }

    // Begins a transaction with a fresh response object. The library call is an argument of
    // Antwort, so it has finished before Antwort reads the response. Empty data still gives a
    // valid pointer, with length 0.
    static TErgebnis Start(WormContext* kontext, const char* client, const QByteArray& daten, const char* art) {
        WormTransactionResponse* antwort = Api().worm_transaction_response_new(kontext);
        return Antwort(Api().worm_transaction_start(kontext, client, Bytes(daten), static_cast<unsigned>(daten.size()), art, antwort),
                       antwort);
    }

    // Finishes the transaction nummer; client and number must belong together, or the TSE answers
    // that it was not started.
    static TErgebnis Ende(WormContext* kontext, const char* client, qint64 nummer, const QByteArray& daten, const char* art) {
        WormTransactionResponse* antwort = Api().worm_transaction_response_new(kontext);
        return Antwort(Api().worm_transaction_finish(kontext, client, nummer, Bytes(daten), static_cast<unsigned>(daten.size()),
                                                     art, antwort),
                       antwort);
    }

    // Asks twice: a null buffer returns only the length, the second call fills a buffer of that
    // size. The text is base64 and is decoded to the DER form that OpenSSL reads.
    static QByteArray Zertifikat(WormContext* kontext) {
        unsigned int laenge = 0;
        EXPECT_EQ(Api().worm_getLogMessageCertificate(kontext, nullptr, &laenge), 0);
        QByteArray text(static_cast<qsizetype>(laenge), '\0');
        EXPECT_EQ(Api().worm_getLogMessageCertificate(kontext, reinterpret_cast<unsigned char*>(text.data()), &laenge), 0);
        // The second call may set the length again, so only that many bytes are decoded.
        return QByteArray::fromBase64(text.left(laenge));
    }

    // The whole log as one archive. A completed export also counts as the one that deletion asks
    // for, so calling this changes what worm_export_deleteStoredData may do afterwards.
    QByteArray Export(WormContext* kontext) {
        QByteArray tar;
        EXPECT_EQ(Api().worm_export_tar(kontext, Sammeln, &tar), 0);
        return tar;
    }

    // The names that "tar -tf" lists.
    QStringList TarListe(const QByteArray& tar) {
        // Each call overwrites export.tar. A test that wants to extract an entry later must do so
        // before listing another archive.
        EXPECT_TRUE(ordner.Schreiben(QStringLiteral("export.tar"), tar));
        const TLauf liste = Starten(QStringLiteral("tar"), {QStringLiteral("-tf"), ordner.Datei(QStringLiteral("export.tar"))});
        EXPECT_EQ(liste.code, 0) << liste.fehler.toStdString();
        // The listing ends with a newline; skipping empty parts keeps it from counting as one more
        // name.
        return QString::fromUtf8(liste.ausgabe).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    TWerkzeugOrdner ordner;
    QList<WormContext*> kontexte;
};

TEST_F(SoftwareTse, IsSetUpOnceAndHasNoDefaultPins) {
    WormContext* kontext = Oeffnen();
    int rest = -1;
    // Before set-up the answer must be that the TSE isn't set up, whatever the PIN. An
    // authentication error would mean that there is something to compare it with.
    for (const QByteArray& pin : {QByteArray("60831"), QByteArray("12345"), QByteArray("00000")})
        EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(pin), 5, &rest), WORM_ERROR_NOT_SET_UP);
    // The info object is a snapshot: set-up further down shows in it only after another
    // worm_info_read.
    WormInfo* info = Api().worm_info_new(kontext);
    ASSERT_EQ(Api().worm_info_read(info), 0);
    EXPECT_EQ(Api().worm_info_initializationState(info), 0);

    // Too short secrets are refused.
    EXPECT_EQ(Api().worm_tse_setup(kontext, Bytes(kPuk), 5, Bytes(kPin), 5, Bytes(kZeitPin), 5), WORM_ERROR_INVALID_PARAMETER);
    // The length argument decides, not the text behind it: the same secrets pass in the next line
    // with 6 and 5. Both refusals must leave the TSE untouched, or that set-up would find it
    // already done.
    EXPECT_EQ(Api().worm_tse_setup(kontext, Bytes(kPuk), 6, Bytes(kPin), 4, Bytes(kZeitPin), 5), WORM_ERROR_INVALID_PARAMETER);
    ASSERT_EQ(Api().worm_tse_setup(kontext, Bytes(kPuk), 6, Bytes(kPin), 5, Bytes(kZeitPin), 5), 0);
    EXPECT_EQ(Api().worm_tse_setup(kontext, Bytes(kPuk), 6, Bytes(kPin), 5, Bytes(kZeitPin), 5), WORM_ERROR_ALREADY_SET_UP);
    ASSERT_EQ(Api().worm_info_read(info), 0);
    EXPECT_EQ(Api().worm_info_initializationState(info), 1);
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(kPin), 5, &rest), 0);
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_TIME_ADMIN, Bytes(kZeitPin), 5, &rest), 0);

    // The secrets are kept as salted hashes, and the key is its owner's only.
    const QByteArray zustand = ordner.Lesen(QStringLiteral("tse/TSE_COMM.DAT"));
    // Searches the state file for the plain digits of each secret.
    for (const QByteArray& geheim : {kPuk, kPin, kZeitPin})
        EXPECT_FALSE(zustand.contains(geheim));
    // Any bit left after the mask would give the group or others access, so the result has to be
    // empty for both files.
    for (const char* datei : {"tse/TSE_SCHLUESSEL.pem", "tse/TSE_COMM.DAT"})
        EXPECT_FALSE(QFile::permissions(ordner.Datei(QString::fromLatin1(datei))) &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther))
            << datei;
}

TEST_F(SoftwareTse, SetUpProgramReadsTheSecretsFromStandardInput) {
    // A folder beside the fixture's "tse" which the test doesn't create, so the program starts
    // without one.
    const QString laufwerk = ordner.Datei(QStringLiteral("neu"));
    // One secret per line in the order PUK, admin PIN, time admin PIN. They go through standard
    // input and not as arguments, which a process list would show.
    const QByteArray eingabe = kPuk + "\n" + kPin + "\n" + kZeitPin + "\n";
    EXPECT_EQ(Starten(WerkzeugDatei(QStringLiteral("tse_einrichten")), {laufwerk}, eingabe).code, 0);
    // The program reports an error of the library as exit code 10 plus its number, which keeps it
    // apart from its own code 1, seen below for input with only one of the three lines.
    EXPECT_EQ(Starten(WerkzeugDatei(QStringLiteral("tse_einrichten")), {laufwerk}, eingabe).code, 10 + WORM_ERROR_ALREADY_SET_UP);
    EXPECT_EQ(Starten(WerkzeugDatei(QStringLiteral("tse_einrichten")), {ordner.Datei(QStringLiteral("x"))}, "123456\n").code, 1);

    WormContext* kontext = nullptr;
    // Opened by hand because Oeffnen works on the folder "tse"; the context is registered so that
    // TearDown cleans it up too.
    ASSERT_EQ(Api().worm_init(&kontext, QFile::encodeName(laufwerk).constData()), 0);
    kontexte << kontext;
    int rest = -1;
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(kPin), 5, &rest), 0);
}

TEST_F(SoftwareTse, WrongPinLowersTheRetriesUntilThePukUnblocks) {
    WormContext* kontext = Einrichten();
    int rest = -1;
    const QByteArray falsch = "99999";
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(falsch), 5, &rest), WORM_ERROR_AUTHENTICATION_FAILED);
    // A PIN has three tries, so the first wrong one leaves 2.
    EXPECT_EQ(rest, 2);
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(falsch), 5, &rest), WORM_ERROR_AUTHENTICATION_FAILED);
    EXPECT_EQ(rest, 1);
    // The right PIN gives all retries back.
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(kPin), 5, &rest), 0);
    EXPECT_EQ(rest, 3);
    // From the full three tries, the wrong PINs must leave 2, 1 and 0.
    for (int i = 2; i >= 0; --i) {
        EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(falsch), 5, &rest), WORM_ERROR_AUTHENTICATION_FAILED);
        EXPECT_EQ(rest, i);
    }
    // With no tries left even the right PIN is refused, and the code differs from that of a wrong
    // PIN, so a till can ask for the PUK.
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(kPin), 5, &rest), WORM_ERROR_PIN_BLOCKED);
    // A blocked admin may not set the time; the time admin still can.
    EXPECT_EQ(Api().worm_transaction_openStore(kontext, QDateTime::currentSecsSinceEpoch()), WORM_ERROR_NOT_AUTHORIZED);
    // The time admin has a count of his own, which the admin's failures haven't touched.
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_TIME_ADMIN, Bytes(kZeitPin), 5, &rest), 0);
    EXPECT_EQ(Api().worm_transaction_openStore(kontext, QDateTime::currentSecsSinceEpoch()), 0);

    // Another context sees the same retry count: it belongs to the TSE.
    WormContext* zweiter = Oeffnen();
    // A context opened only now gets the block as well, so reopening the TSE is no way to win new
    // tries.
    EXPECT_EQ(Api().worm_user_login(zweiter, WORM_USER_ADMIN, Bytes(kPin), 5, &rest), WORM_ERROR_PIN_BLOCKED);

    const QByteArray neuerPin = "55555";
    // The PUK is counted like a PIN: a wrong one leaves 2 of its own tries and the admin stays
    // blocked.
    EXPECT_EQ(Api().worm_user_unblock(kontext, WORM_USER_ADMIN, Bytes("000000"), 6, Bytes(neuerPin), 5, &rest),
              WORM_ERROR_AUTHENTICATION_FAILED);
    EXPECT_EQ(rest, 2);
    EXPECT_EQ(Api().worm_user_unblock(kontext, WORM_USER_ADMIN, Bytes(kPuk), 6, Bytes(neuerPin), 5, &rest), 0);
    // The old PIN now fails as wrong and no longer as blocked. That shows both effects of the
    // unblocking: tries are available again and the PIN has been replaced.
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(kPin), 5, &rest), WORM_ERROR_AUTHENTICATION_FAILED);
    EXPECT_EQ(Api().worm_user_login(kontext, WORM_USER_ADMIN, Bytes(neuerPin), 5, &rest), 0);
}

TEST_F(SoftwareTse, StartUpOfTheDriverFindsAWorkingTse) {
    WormContext* ohne = nullptr;
    const QByteArray fehlt = QFile::encodeName(ordner.Datei(QStringLiteral("kein_laufwerk")));
    // A folder that doesn't exist is reported as a missing card. No context is registered for this
    // call, so there is nothing to clean up.
    EXPECT_EQ(Api().worm_init(&ohne, fehlt.constData()), WORM_ERROR_NO_WORM_CARD);

    WormContext* kontext = Einrichten();
    // The two tills each open the TSE.
    EXPECT_NE(Oeffnen(), nullptr);
    Hochfahren(kontext);
    WormInfo* info = Api().worm_info_new(kontext);
    ASSERT_EQ(Api().worm_info_read(info), 0);
    // Three flags added up: the sum is 3 when each of them is 1.
    EXPECT_EQ(Api().worm_info_isErsInterfaceActive(info) + Api().worm_info_initializationState(info) +
                  Api().worm_info_hasPassedSelfTest(info),
              3);
    EXPECT_GT(Api().worm_info_capacity(info), 0);
    // Set-up and start-up store no log messages, so the store still counts as empty.
    EXPECT_EQ(Api().worm_info_size(info), 0);
    EXPECT_GT(Api().worm_info_remainingSignatures(info), 0);
    EXPECT_GT(Api().worm_info_firmwareVersion(info), 0);
    EXPECT_EQ(Api().worm_tse_ctss_enable(kontext), 0);

    const unsigned char* bytes = nullptr;
    int laenge = 0;
    // The library hands out a pointer and a length; the bytes are copied into punkt because the
    // same two variables are used again for the serial number.
    Api().worm_info_tsePublicKey(info, &bytes, &laenge);
    const QByteArray punkt(reinterpret_cast<const char*>(bytes), laenge);
    // An uncompressed point on a 384-bit curve: one leading byte 0x04 and two coordinates of 48
    // bytes, 1 + 48 + 48 = 97.
    ASSERT_EQ(punkt.size(), 97);
    EXPECT_EQ(punkt.at(0), '\x04');
    Api().worm_info_tseSerialNumber(info, &bytes, &laenge);
    // The serial number isn't stored freely but follows from the key: it is the SHA-256 of the 97
    // bytes of the point.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), laenge), QCryptographicHash::hash(punkt, QCryptographicHash::Sha256));

    // The certificate holds the same key, and its end is the expiry the TSE reports.
    const QByteArray der = Zertifikat(kontext);
    // d2i_X509 moves the pointer it is given, so it gets a copy and der keeps its own.
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<X509, void (*)(X509*)> zertifikat(d2i_X509(nullptr, &p, der.size()), X509_free);
    ASSERT_TRUE(zertifikat);
    unsigned char* zertPunkt = nullptr;
    // The function allocates the buffer it returns, hence OPENSSL_free below; the certificate
    // itself is released by the unique_ptr.
    const size_t zertLaenge = EVP_PKEY_get1_encoded_public_key(X509_get0_pubkey(zertifikat.get()), &zertPunkt);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(zertPunkt), static_cast<qsizetype>(zertLaenge)), punkt);
    OPENSSL_free(zertPunkt);
    int tage = 0, sekunden = 0;
    // A null start means now, so the result is the time left until the end of the certificate,
    // split into days and seconds.
    ASSERT_EQ(ASN1_TIME_diff(&tage, &sekunden, nullptr, X509_get0_notAfter(zertifikat.get())), 1);
    // Both sides read the clock at slightly different moments, so five seconds are allowed. The
    // factor is 86400LL because an int would overflow from 24856 days on.
    EXPECT_NEAR(static_cast<double>(Api().worm_info_certificateExpirationDate(info)),
                static_cast<double>(QDateTime::currentSecsSinceEpoch() + tage * 86400LL + sekunden), 5.0);

    // A buffer too short for the certificate is refused and told the size.
    unsigned int kurz = 10;
    unsigned char puffer[10];
    // The length is an input and an output: 10 goes in as the buffer's size, the size needed comes
    // back, so a caller can try again with a larger buffer.
    EXPECT_EQ(Api().worm_getLogMessageCertificate(kontext, puffer, &kurz), WORM_ERROR_INVALID_PARAMETER);
    EXPECT_GT(kurz, 10u);

    // The switch brings the expiry near, for the till's warning.
    const TSchalter bald("RV_TSE_ABLAUFINTAGEN", "19");
    // Read again, because the expiry is taken into the info object here; the switch stays on until
    // the end of the test.
    ASSERT_EQ(Api().worm_info_read(info), 0);
    EXPECT_NEAR(static_cast<double>(Api().worm_info_certificateExpirationDate(info)),
                static_cast<double>(QDateTime::currentSecsSinceEpoch() + 19 * 86400LL), 5.0);
}

TEST_F(SoftwareTse, TransactionsRiseAndTheirSignaturesVerifyWithOpenSsl) {
    WormContext* kontext = Einrichten();
    // A moment in the past, so that the log times below prove they follow the clock set by the
    // till and not that of the computer.
    const qint64 zeit = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
    Hochfahren(kontext, zeit);
    const QByteArray zertifikat = Zertifikat(kontext);
    const QList<QByteArray> belege = {"Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar", "Beleg^0.00_5.00_0.00_0.00_2.00^7.00:Unbar"};
    // Carried from receipt to receipt, so that the second transaction is compared with the end of
    // the first and not just with 0.
    qint64 letzteNummer = 0, letzterZaehler = 0;
    for (const QByteArray& daten : belege) {
        const TErgebnis start = Start(kontext, "KASSE1", {}, "Bestellung-V1");
        ASSERT_EQ(start.code, 0);
        EXPECT_GT(start.transaktion, letzteNummer);
        EXPECT_GT(start.zaehler, letzterZaehler);
        // The tolerance covers the seconds the clock may run on after it was set.
        EXPECT_NEAR(static_cast<double>(start.logzeit), static_cast<double>(zeit), 5.0);
        const TErgebnis ende = Ende(kontext, "KASSE1", start.transaktion, daten, "Kassenbeleg-V1");
        ASSERT_EQ(ende.code, 0);
        EXPECT_EQ(ende.transaktion, start.transaktion);
        EXPECT_GT(ende.zaehler, start.zaehler);
        EXPECT_GE(ende.logzeit, start.logzeit);
        // The signature is the two 48-byte numbers r and s, one after the other.
        ASSERT_EQ(ende.signatur.size(), 96);
        // Start and finish are signed separately. The message is rebuilt from the values the TSE
        // returned, with the start's own process type and empty data, so a returned value that
        // differs from the signed one fails here.
        for (const bool abschluss : {false, true}) {
            const TErgebnis& e = abschluss ? ende : start;
            EXPECT_TRUE(OpenSslPrueftSignatur(
                ordner.Pfad(), zertifikat,
                TseLognachricht(abschluss, e.transaktion, e.zaehler, e.logzeit, "KASSE1",
                                abschluss ? "Kassenbeleg-V1" : "Bestellung-V1", abschluss ? daten : QByteArray()),
                e.signatur, QStringLiteral("-sha384")));
        }
        // The signature is over these very values: another process data does not verify.
        EXPECT_FALSE(OpenSslPrueftSignatur(ordner.Pfad(), zertifikat,
                                           TseLognachricht(true, ende.transaktion, ende.zaehler, ende.logzeit, "KASSE1",
                                                           "Kassenbeleg-V1", daten + "0"),
                                           ende.signatur, QStringLiteral("-sha384")));
        letzteNummer = ende.transaktion;
        letzterZaehler = ende.zaehler;
    }
    // Both tills on one TSE draw from the same counters.
    WormContext* zweiter = Oeffnen();
    // Self-test and login are done again for the new context.
    Hochfahren(zweiter, zeit);
    const TErgebnis gastro = Start(zweiter, "KASSE2", {}, "Kassenbeleg-V1");
    EXPECT_EQ(gastro.transaktion, letzteNummer + 1);
    // One above the last finish: opening a second context and starting it up used no signature
    // counter.
    EXPECT_EQ(gastro.zaehler, letzterZaehler + 1);
    const TErgebnis laden = Start(kontext, "KASSE1", {}, "Bestellung-V1");
    // The other till's start took letzteNummer + 1, so the first till gets the number after that.
    EXPECT_EQ(laden.transaktion, letzteNummer + 2);
}

TEST_F(SoftwareTse, TransactionsNeedSelfTestClockAndTheirOwnStart) {
    WormContext* kontext = Einrichten();
    // Neither self-test nor clock has been done yet; the self-test is the first to be asked for.
    EXPECT_EQ(Start(kontext, "KASSE1", {}, "Bestellung-V1").code, WORM_ERROR_SELFTEST_REQUIRED);
    ASSERT_EQ(Api().worm_tse_runSelfTest(kontext, "KASSE1"), 0);
    EXPECT_EQ(Start(kontext, "KASSE1", {}, "Bestellung-V1").code, WORM_ERROR_TIME_NOT_SET);
    // The self-test alone doesn't allow setting the clock, a login has to come first.
    EXPECT_EQ(Api().worm_transaction_openStore(kontext, QDateTime::currentSecsSinceEpoch()), WORM_ERROR_NOT_AUTHORIZED);
    Hochfahren(kontext);

    const TErgebnis start = Start(kontext, "KASSE1", {}, "Bestellung-V1");
    ASSERT_EQ(start.code, 0);
    // A failed start leaves the driver with number -1; another till's client may not finish this one.
    EXPECT_EQ(Ende(kontext, "KASSE1", -1, "x", "Kassenbeleg-V1").code, WORM_ERROR_TRANSACTION_NOT_STARTED);
    // The number is right but the client isn't, and the answer is the same as for an unknown
    // number.
    EXPECT_EQ(Ende(kontext, "KASSE2", start.transaktion, "x", "Kassenbeleg-V1").code, WORM_ERROR_TRANSACTION_NOT_STARTED);
    // The refused attempts above haven't closed the transaction; this one does, and the same call
    // once more is refused.
    EXPECT_EQ(Ende(kontext, "KASSE1", start.transaktion, "x", "Kassenbeleg-V1").code, 0);
    EXPECT_EQ(Ende(kontext, "KASSE1", start.transaktion, "x", "Kassenbeleg-V1").code, WORM_ERROR_TRANSACTION_NOT_STARTED);
    EXPECT_EQ(Start(kontext, "", {}, "Bestellung-V1").code, WORM_ERROR_INVALID_PARAMETER);
}

TEST_F(SoftwareTse, SwitchForcesTheReturnCodeOfTheFinish) {
    WormContext* kontext = Einrichten();
    Hochfahren(kontext);
    const TErgebnis start = Start(kontext, "KASSE1", {}, "Bestellung-V1");
    {
        // The variable is named after the function, in capitals with RV_TSE_ before it. The inner
        // block ends the switch's lifetime, so the control file is tried without it.
        const TSchalter schalter("RV_TSE_WORM_TRANSACTION_FINISH", "3");
        const TErgebnis ende = Ende(kontext, "KASSE1", start.transaktion, "Beleg^", "Kassenbeleg-V1");
        EXPECT_EQ(ende.code, 3);
        // A forced code leaves the response unfilled, so the caller finds neither counter nor
        // signature.
        EXPECT_EQ(ende.zaehler, -1);
        EXPECT_TRUE(ende.signatur.isEmpty());
    }
    // The same through the control file in the TSE's folder.
    ASSERT_TRUE(ordner.Schreiben(QStringLiteral("tse/TSE_Steuerung.ini"), "worm_transaction_finish = 7\n"));
    EXPECT_EQ(Ende(kontext, "KASSE1", start.transaktion, "Beleg^", "Kassenbeleg-V1").code, 7);
    // The file works as long as it exists; left in place it would force 7 on the finish below too.
    ASSERT_TRUE(QFile::remove(ordner.Datei(QStringLiteral("tse/TSE_Steuerung.ini"))));
    // Nothing was recorded meanwhile: the transaction is still open and finishes now.
    const TErgebnis ende = Ende(kontext, "KASSE1", start.transaktion, "Beleg^", "Kassenbeleg-V1");
    EXPECT_EQ(ende.code, 0);
    // The finish takes the counter right after the start, so the two forced failures consumed
    // none.
    EXPECT_EQ(ende.zaehler, start.zaehler + 1);
}

TEST_F(SoftwareTse, TarExportHoldsOneFinishEntryPerFinishedTransaction) {
    if (!ProgrammDa(QStringLiteral("tar"))) {
        GTEST_SKIP() << "tar fehlt";
    }
    WormContext* kontext = Einrichten();
    Hochfahren(kontext);
    QList<TErgebnis> abschluesse;
    // KASSE1 finishes two transactions and KASSE2 one; with the start left open below the log
    // holds 3 * 2 + 1 = 7 messages.
    for (const char* client : {"KASSE1", "KASSE2", "KASSE1"}) {
        const TErgebnis start = Start(kontext, client, {}, "Kassenbeleg-V1");
        abschluesse << Ende(kontext, client, start.transaktion, "Beleg^1.00_0.00_0.00_0.00_0.00^1.00:Bar", "Kassenbeleg-V1");
    }
    const TErgebnis offen = Start(kontext, "KASSE1", {}, "Bestellung-V1");
    ASSERT_EQ(offen.code, 0);

    const QStringList namen = TarListe(Export(kontext));
    // Three finishes, but four starts because of the open transaction, and one certificate for
    // checking them.
    EXPECT_EQ(namen.filter(QStringLiteral("_Finish_")).size(), 3);
    EXPECT_EQ(namen.filter(QStringLiteral("_Start_")).size(), 4);
    EXPECT_EQ(namen.filter(QStringLiteral("_X509.cer")).size(), 1);
    // An entry's name carries signature counter and transaction number, so each finish can be
    // found by the values the till was given.
    for (const TErgebnis& e : abschluesse)
        EXPECT_EQ(namen.filter(QStringLiteral("_Sig-%1_Log-Tra_No-%2_Finish_").arg(e.zaehler).arg(e.transaktion)).size(), 1);

    // An entry of the archive is the signed message followed by its signature.
    const QString eintrag = namen.filter(QStringLiteral("_Finish_")).first();
    // Works on export.tar as TarListe left it, which is still the whole export at this point; -O
    // writes the entry to standard output instead of a file.
    const TLauf inhalt = Starten(QStringLiteral("tar"), {QStringLiteral("-xOf"), ordner.Datei(QStringLiteral("export.tar")), eintrag});
    ASSERT_EQ(inhalt.code, 0);
    ASSERT_GT(inhalt.ausgabe.size(), 96);
    // The last 96 bytes are the signature and everything before them is the message it covers.
    EXPECT_TRUE(OpenSslPrueftSignatur(ordner.Pfad(), Zertifikat(kontext), inhalt.ausgabe.chopped(96),
                                      inhalt.ausgabe.right(96), QStringLiteral("-sha384")));

    QByteArray tar;
    // First and last number are the same and both belong to the range, so one transaction is
    // picked. The empty client means no filter by client.
    ASSERT_EQ(Api().worm_export_tar_filtered_transaction(kontext, abschluesse.at(1).transaktion, abschluesse.at(1).transaktion,
                                                         "", Sammeln, &tar),
              0);
    // One finished transaction is two messages, its start and its finish.
    EXPECT_EQ(TarListe(tar).filter(QStringLiteral(".log")).size(), 2);
    // Sammeln appends, so without clearing the next archive would be added behind this one.
    tar.clear();
    ASSERT_EQ(Api().worm_export_tar_filtered_transaction(kontext, 0, 999, "KASSE2", Sammeln, &tar), 0);
    EXPECT_EQ(TarListe(tar).filter(QStringLiteral("_Client-KASSE2.log")).size(), 2);
    // Counts again without the client's name: the two found above must be the only messages in the
    // archive.
    EXPECT_EQ(TarListe(tar).filter(QStringLiteral(".log")).size(), 2);
    tar.clear();
    const qint64 zeit = abschluesse.first().logzeit;
    ASSERT_EQ(Api().worm_export_tar_filtered_time(kontext, zeit - 3600, zeit + 3600, "KASSE1", Sammeln, &tar), 0);
    // Two finished transactions of KASSE1 give four messages and its open start the fifth; those
    // of KASSE2 stay out.
    EXPECT_EQ(TarListe(tar).filter(QStringLiteral(".log")).size(), 5);
    tar.clear();
    ASSERT_EQ(Api().worm_export_tar_filtered_time(kontext, zeit - 7200, zeit - 3600, "", Sammeln, &tar), 0);
    // The window ends an hour before the first finish. An export that picks nothing still succeeds
    // and gives an archive tar can read.
    EXPECT_TRUE(TarListe(tar).filter(QStringLiteral(".log")).isEmpty());

    EXPECT_EQ(Api().worm_export_tar(kontext, Verweigern, nullptr), WORM_ERROR_EXPORT_FAILED);
}

// A till's start asks which of its transactions the TSE holds open (to finish those its journal does not
// explain), page by page.
TEST_F(SoftwareTse, ListsTheStartedTransactionsOfAClientPageByPage) {
    WormContext* kontext = Einrichten();
    Hochfahren(kontext);
    QList<qint64> nummern;
    for (const char* client : {"KASSE1", "KASSE2", "KASSE1", "KASSE1"})
        nummern << Start(kontext, client, {}, "Bestellung-V1").transaktion;
    // Closes the second transaction of KASSE1, so that finished ones can be seen to drop out
    // between open ones.
    ASSERT_EQ(Ende(kontext, "KASSE1", nummern[2], {}, "Bestellung-V1").code, 0);
    // Fetches one page: skip entries are passed over and at most platz delivered. The page holds
    // eight numbers, so platz must not exceed 8. If the call delivers no count, the -1 keeps the
    // loop from running.
    const auto liste = [&](const char* client, int skip, int platz) {
        uint64_t seite[8] = {};
        int geliefert = -1;
        EXPECT_EQ(Api().worm_transaction_listStartedTransactions(kontext, client, skip, seite, platz, &geliefert), 0);
        QList<qint64> l;
        for (int i = 0; i < geliefert; ++i)
            l << static_cast<qint64>(seite[i]);
        return l;
    };
    // Of KASSE1's three transactions the finished one is missing, and the numbers come in rising
    // order.
    EXPECT_EQ(liste("KASSE1", 0, 8), (QList<qint64>{nummern[0], nummern[3]}));
    // Skips nummern[0] and has room for one, so nummern[3] is the whole page. Skipping 2 in the
    // next call goes past the end and gives an empty page, not an error.
    EXPECT_EQ(liste("KASSE1", 1, 1), (QList<qint64>{nummern[3]}));
    EXPECT_EQ(liste("KASSE1", 2, 8), QList<qint64>());
    // An empty client lists the open transactions of all clients.
    EXPECT_EQ(liste("", 0, 8), (QList<qint64>{nummern[0], nummern[1], nummern[3]}));
    EXPECT_EQ(liste("KASSE3", 0, 8), QList<qint64>());
    int geliefert = 0;
    // Room for four entries but no buffer to put them in is refused as a wrong parameter.
    EXPECT_EQ(Api().worm_transaction_listStartedTransactions(kontext, "KASSE1", 0, nullptr, 4, &geliefert), WORM_ERROR_INVALID_PARAMETER);
}

// A filtered export (what a till's start reads of a transaction it must settle) reads the messages it exports
// and no others, however long the log: a damaged old message does not stop it, while the whole export, which
// reads every message, refuses. The log's index is made anew from the messages when it is lost, and a record
// cut short by a kill is passed over.
TEST_F(SoftwareTse, AFilteredExportReadsOnlyTheMessagesItPicks) {
    if (!ProgrammDa(QStringLiteral("tar")))
        GTEST_SKIP() << "tar fehlt";
    WormContext* kontext = Einrichten();
    Hochfahren(kontext);
    QList<TErgebnis> abschluesse;
    for (int i = 0; i < 3; ++i) {
        const TErgebnis start = Start(kontext, "KASSE1", {}, "Bestellung-V1");
        abschluesse << Ende(kontext, "KASSE1", start.transaktion, "Beleg^1.00_0.00_0.00_0.00_0.00^1.00:Bar", "Kassenbeleg-V1");
    }
    const QString protokoll = QStringLiteral("tse/TSE_PROTOKOLL/");
    // Replaces the oldest stored message with 200 bytes that are no message. It belongs to the
    // first transaction, which is why the filtered exports below ask for later ones only.
    ASSERT_TRUE(ordner.Schreiben(protokoll + QStringLiteral("000000000001.log"), QByteArray(200, 'x')));
    const qint64 letzte = abschluesse.last().transaktion;
    // Exports a single transaction and returns the names of its messages. The range begins and
    // ends with the same number, so two names are expected for a finished transaction.
    const auto gefiltert = [&](qint64 nummer) {
        QByteArray tar;
        EXPECT_EQ(Api().worm_export_tar_filtered_transaction(kontext, nummer, nummer, "KASSE1", Sammeln, &tar), 0);
        return TarListe(tar).filter(QStringLiteral(".log"));
    };
    EXPECT_EQ(gefiltert(letzte).size(), 2);
    QByteArray tar;
    // The same log that just gave a filtered export fails here, because the whole export comes
    // upon the damaged message.
    EXPECT_EQ(Api().worm_export_tar(kontext, Sammeln, &tar), WORM_ERROR_IO);

    // the index lost: made anew, the damaged message left out
    ASSERT_TRUE(QFile::remove(ordner.Datei(protokoll + QStringLiteral("INDEX.DAT"))));
    EXPECT_EQ(gefiltert(letzte).size(), 2);
    // An older transaction is found as well, so the new index covers more than the end of the log.
    EXPECT_EQ(gefiltert(abschluesse.at(1).transaktion).size(), 2);
    // a record cut short: passed over, the next transaction is found all the same
    QFile index(ordner.Datei(protokoll + QStringLiteral("INDEX.DAT")));
    ASSERT_TRUE(index.open(QIODevice::Append));
    // Five bytes are less than one record, as if the process had died while writing it. The next
    // transaction's records are appended after this remainder.
    index.write("abcde");
    index.close();
    const TErgebnis start = Start(kontext, "KASSE1", {}, "Bestellung-V1");
    ASSERT_EQ(Ende(kontext, "KASSE1", start.transaktion, {}, "Bestellung-V1").code, 0);
    EXPECT_EQ(gefiltert(start.transaktion).size(), 2);
    EXPECT_EQ(gefiltert(letzte).size(), 2);
    tar.clear();
    const qint64 zeit = start.logzeit;
    ASSERT_EQ(Api().worm_export_tar_filtered_time(kontext, zeit - 60, zeit + 60, "KASSE1", Sammeln, &tar), 0);
    // Four transactions are eight messages; the damaged one is missing from the rebuilt index,
    // which leaves seven.
    EXPECT_EQ(TarListe(tar).filter(QStringLiteral(".log")).size(), 7);
}

// A kill between storing a message and appending its record to the index, and the next message's record appended
// after it: the export still holds every message, by a counter without gap, and the index is whole again.
TEST_F(SoftwareTse, AMessageWhoseIndexRecordAKillPreventedStaysInTheExport) {
    if (!ProgrammDa(QStringLiteral("tar")))
        GTEST_SKIP() << "tar fehlt";
    WormContext* kontext = Einrichten();
    Hochfahren(kontext);
    for (int i = 0; i < 2; ++i) {
        const TErgebnis start = Start(kontext, "KASSE1", {}, "Kassenbeleg-V1");
        ASSERT_EQ(Ende(kontext, "KASSE1", start.transaktion, "Beleg^1.00_0.00_0.00_0.00_0.00^1.00:Bar", "Kassenbeleg-V1").code, 0);
    }
    // the last message's record taken off, as a kill right after the message left it
    const QString indexDatei = ordner.Datei(QStringLiteral("tse/TSE_PROTOKOLL/INDEX.DAT"));
    QFile index(indexDatei);
    // The length of one index record. The check below fails if the record's layout changes, before
    // the test cuts the file at a wrong place.
    const qint64 satz = 56;
    ASSERT_EQ(index.size() % satz, 0);
    const qint64 saetze = index.size() / satz;
    // Takes the last of four records away, while its message stays stored. The next transaction
    // then adds two records behind the gap.
    ASSERT_TRUE(index.resize((saetze - 1) * satz));
    const TErgebnis start = Start(kontext, "KASSE1", {}, "Kassenbeleg-V1");
    ASSERT_EQ(Ende(kontext, "KASSE1", start.transaktion, "Beleg^2.00_0.00_0.00_0.00_0.00^2.00:Bar", "Kassenbeleg-V1").code, 0);

    // Returns the signature counters found in the names of a whole export. They are sorted, so the
    // order inside the archive doesn't matter; names without a counter, such as the certificate's,
    // are left out.
    const auto zaehler = [&] {
        QList<qint64> l;
        static const QRegularExpression name(QStringLiteral("_Sig-(\\d+)_"));
        for (const QString& n : TarListe(Export(kontext)))
            if (const auto m = name.match(n); m.hasMatch())
                l << m.captured(1).toLongLong();
        std::sort(l.begin(), l.end());
        return l;
    };
    const QList<qint64> exportiert = zaehler();
    // Three transactions with two messages each, including the one that had lost its record.
    ASSERT_EQ(exportiert.size(), 6);
    for (qsizetype i = 0; i < exportiert.size(); ++i)
        EXPECT_EQ(exportiert[i], i + 1);
    // Three records kept and two appended would be five; the sixth shows that the lost one was put
    // back.
    EXPECT_EQ(QFileInfo(indexDatei).size(), 6 * satz) << "the index holds every message again";
    // A second export, now from the repaired index, must not bring a message twice or lose one.
    EXPECT_EQ(zaehler(), exportiert);
}

// Killed at random moments while it records, the TSE starts again every time: the till's start-up goes through,
// what the killed process left open is listed and finished, and at the end the log is whole: the signature
// counters run without a gap, and every transaction has its start and its finish. A TSE another process holds
// is not waited for in silence: the waiting one names it, and gives up after the switch's time.
TEST_F(SoftwareTse, StartsAgainAfterAKillAtAnyMomentAndSaysWhatItWaitsFor) {
#ifndef RV_TSE_DAUERLAUF
    GTEST_SKIP() << "no helper";
#else
    if (!ProgrammDa(QStringLiteral("tar")))
        GTEST_SKIP() << "tar fehlt";
    WormContext* kontext = Einrichten();
    // The fixed seed repeats the same delays in every run; where exactly the kill hits still
    // depends on the computer's speed.
    std::mt19937 zufall(20240315);
    for (int kill = 0; kill < 40; ++kill) {
        QProcess lauf;
        lauf.start(QStringLiteral(RV_TSE_DAUERLAUF), {QStringLiteral(RV_WORMAPI_PATH), QString::fromUtf8(Laufwerk()), QString::fromLatin1(kPin)});
        ASSERT_TRUE(lauf.waitForStarted(30000));
        QByteArray ausgabe;
        // The output may arrive in pieces, so it is collected until the word is complete. The loop
        // also ends when the helper exits or stays silent for 30 seconds, and the check after it
        // then shows its error output.
        while (!ausgabe.contains("BEREIT\n") && lauf.waitForReadyRead(30000))
            ausgabe += lauf.readAllStandardOutput();
        ASSERT_TRUE(ausgabe.contains("BEREIT\n")) << lauf.readAllStandardError().toStdString();
        // Between 0 and 120 ms after the start-up, so the kill can fall into the first transaction
        // or after a number of them.
        QThread::msleep(std::uniform_int_distribution<unsigned long>(0, 120)(zufall));
        lauf.kill();
        ASSERT_TRUE(lauf.waitForFinished(30000));

        // the till's start, and what its journal does with what the TSE holds open
        kontext = Oeffnen();
        // Must go through without any repair by the test, whatever the kill interrupted.
        Hochfahren(kontext);
        uint64_t offen[8] = {};
        int anzahl = 0;
        ASSERT_EQ(Api().worm_transaction_listStartedTransactions(kontext, "KASSE1", 0, offen, 8, &anzahl), 0);
        // The helper finishes each transaction before it starts the next, and the round before
        // left none open, so one at most can remain.
        EXPECT_LE(anzahl, 1);
        for (int i = 0; i < anzahl; ++i)
            EXPECT_EQ(Ende(kontext, "KASSE1", static_cast<qint64>(offen[i]), "AVBelegabbruch^0.00_0.00_0.00_0.00_0.00^", "Kassenbeleg-V1").code, 0);
        ASSERT_EQ(Api().worm_transaction_listStartedTransactions(kontext, "KASSE1", 0, offen, 8, &anzahl), 0);
        EXPECT_EQ(anzahl, 0);
    }
    const QStringList namen = TarListe(Export(kontext));
    // Messages per transaction number; a start and a finish make 2.
    QMap<qint64, int> schritte;
    QList<qint64> zaehler;
    static const QRegularExpression name(QStringLiteral("_Sig-(\\d+)_Log-Tra_No-(\\d+)_"));
    for (const QString& n : namen) {
        const auto m = name.match(n);
        // The certificate's name has neither counter nor transaction number and is passed over.
        if (!m.hasMatch())
            continue;
        zaehler << m.captured(1).toLongLong();
        schritte[m.captured(2).toLongLong()] += 1;
    }
    // More transactions than rounds, so the helper really was recording when it was killed and not
    // just starting up.
    ASSERT_GT(schritte.size(), 40);
    std::sort(zaehler.begin(), zaehler.end());
    // After sorting, the value at place i has to be i + 1; a lost or doubled counter would shift
    // all that follow.
    for (qsizetype i = 0; i < zaehler.size(); ++i)
        EXPECT_EQ(zaehler[i], i + 1);
    // A 1 would be a transaction whose start or finish is missing from the log, a 3 one that was
    // recorded again after the restart.
    for (auto it = schritte.cbegin(); it != schritte.cend(); ++it)
        EXPECT_EQ(it.value(), 2) << "transaction " << it.key();

    // another process holds the TSE: the start names it and gives up after the switch's time
    QFile sperre(QDir(QString::fromUtf8(Laufwerk())).filePath(QStringLiteral("TSE_COMM.lck")));
    ASSERT_TRUE(sperre.open(QIODevice::ReadWrite));
    // The test itself now holds the lock that the helper needs. It is tied to the open file, so
    // sperre must stay open until the helper has given up.
    ASSERT_EQ(::flock(sperre.handle(), LOCK_EX), 0);
    // Writes this process's number into the lock file, where the waiting process finds whom to
    // name. The old content is cut off first, or digits of a longer number could remain.
    sperre.resize(0);
    sperre.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n");
    // Without it the number could still sit in QFile's buffer, out of sight of the other process.
    sperre.flush();
    QProcess wartend;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    // Set for the helper only, so the waiting time of the test's own process stays as it is.
    umgebung.insert(QStringLiteral("RV_TSE_SPERRWARTEZEIT"), QStringLiteral("1.5"));
    wartend.setProcessEnvironment(umgebung);
    wartend.start(QStringLiteral(RV_TSE_DAUERLAUF), {QStringLiteral(RV_WORMAPI_PATH), QString::fromUtf8(Laufwerk()), QString::fromLatin1(kPin)});
    ASSERT_TRUE(wartend.waitForFinished(30000));
    // The helper's code for a failed start-up; the time-out's own number is in its error output,
    // checked below.
    EXPECT_EQ(wartend.exitCode(), 3);
    const QString fehler = QString::fromLocal8Bit(wartend.readAllStandardError());
    EXPECT_TRUE(fehler.contains(QStringLiteral("wartet auf Prozess %1").arg(QCoreApplication::applicationPid()))) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QStringLiteral("Start der TSE: %1").arg(WORM_ERROR_TIMEOUT))) << fehler.toStdString();
    ::flock(sperre.handle(), LOCK_UN);
#endif
}

TEST_F(SoftwareTse, DeletionNeedsACompleteExportAndKeepsLaterEntries) {
    if (!ProgrammDa(QStringLiteral("tar"))) {
        GTEST_SKIP() << "tar fehlt";
    }
    WormContext* kontext = Einrichten();
    Hochfahren(kontext);
    // One finished transaction, that is two messages in the log; the result is that of the finish.
    const auto transaktion = [&] {
        const TErgebnis start = Start(kontext, "KASSE1", {}, "Kassenbeleg-V1");
        return Ende(kontext, "KASSE1", start.transaktion, "Beleg^", "Kassenbeleg-V1");
    };
    transaktion();
    // Nothing has been exported yet, so the deletion is refused.
    EXPECT_EQ(Api().worm_export_deleteStoredData(kontext), WORM_ERROR_EXPORT_NOT_INITIALIZED);
    // An export the callback broke off does not count.
    EXPECT_EQ(Api().worm_export_tar(kontext, Verweigern, nullptr), WORM_ERROR_EXPORT_FAILED);
    EXPECT_EQ(Api().worm_export_deleteStoredData(kontext), WORM_ERROR_EXPORT_NOT_INITIALIZED);

    // The first complete export; from here on its two messages may be deleted.
    EXPECT_EQ(TarListe(Export(kontext)).filter(QStringLiteral(".log")).size(), 2);
    // Recorded after the export and so not contained in it: the deletion must leave these two
    // messages.
    const TErgebnis danach = transaktion();
    EXPECT_EQ(Api().worm_export_deleteStoredData(kontext), 0);
    const QStringList rest = TarListe(Export(kontext)).filter(QStringLiteral(".log"));
    // Two of the four messages are gone, and the two left belong to the later transaction.
    ASSERT_EQ(rest.size(), 2);
    EXPECT_TRUE(rest.first().contains(QStringLiteral("_No-%1_").arg(danach.transaktion)));

    // Numbers and counters go on rising after the deletion.
    const TErgebnis weiter = transaktion();
    EXPECT_EQ(weiter.transaktion, danach.transaktion + 1);
    // The start takes the next counter and the finish the one after it, hence 2.
    EXPECT_EQ(weiter.zaehler, danach.zaehler + 2);
    WormInfo* info = Api().worm_info_new(kontext);
    ASSERT_EQ(Api().worm_info_read(info), 0);
    // The size doesn't drop to 0, since messages recorded after the export are still stored.
    EXPECT_GT(Api().worm_info_size(info), 0);
}

TEST_F(SoftwareTse, FullStoreRefusesTransactions) {
    WormContext* kontext = Einrichten();
    Hochfahren(kontext);
    // Lowers the capacity so far that a few messages fill it; the switch lasts until the end of
    // the test.
    const TSchalter klein("RV_TSE_KAPAZITAET", "600");
    int gelungen = 0;
    WormError code = 0;
    // Starts transactions until one is refused. The limit of ten keeps the loop from running on if
    // the store never fills, and code then stays 0 and fails the check below.
    while (gelungen < 10 && (code = Start(kontext, "KASSE1", QByteArray(50, 'x'), "Kassenbeleg-V1").code) == 0)
        ++gelungen;
    EXPECT_EQ(code, WORM_ERROR_STORE_FULL);
    // At least one start must succeed, so that the refusal comes from the filling store and not
    // from a switch that lets nothing in at all.
    EXPECT_GT(gelungen, 0);
    EXPECT_LT(gelungen, 10);
}

TEST_F(SoftwareTse, ResponseObjectOutlivesItsContext) {
    WormContext* kontext = Einrichten();
    Hochfahren(kontext);
    // Made by hand and not through Start, because Antwort would free the response before the
    // context is gone.
    WormTransactionResponse* antwort = Api().worm_transaction_response_new(kontext);
    ASSERT_EQ(Api().worm_transaction_start(kontext, "KASSE1", nullptr, 0, "Bestellung-V1", antwort), 0);
    // Taken off the list first, or TearDown would clean up the same context a second time.
    kontexte.removeAll(kontext);
    Api().worm_cleanup(kontext);
    // The first transaction of a new TSE has the number 1. It is read after the context is gone,
    // so the response must hold its values itself.
    EXPECT_EQ(Api().worm_transaction_response_transactionNumber(antwort), 1);
    Api().worm_transaction_response_free(antwort);
}

} // namespace
