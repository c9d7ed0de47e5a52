// The exported C functions of the software TSE. The driver of the program resolves them by name; see
// wormapi.h for the interface and README.md for what the simulated device does.

#include "tse_geraet.h"
#include "wormapi.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <new>

using tse::Bytes;
using tse::Geraet;
using tse::Zustand;

// Implements the C calls of a TSE simulated in a folder: set-up, PIN logins, the signed
// transaction log, status, and TAR export with deletion. Most calls pass through Aufruf, which
// takes the process mutex and the forced-code check, then through MitZustand, which locks the
// device, reads the state, catches up with the log, runs the call's lambda and writes back on
// request. Logins, self-test result and clock offset live in the context only; counters, PIN
// hashes and open transactions live in the stored state. A transaction therefore needs a set-up
// TSE, then a passed self-test, a login and openStore in the same context.
struct WormInfo {
    // Back pointer to the owning context; worm_info_read and worm_info_free reach the device and
    // the owning list through it, so it must outlive every use of the info object.
    WormContext* kontext = nullptr;
    // True only after a complete worm_info_read. The numeric accessors return 0 while it is false,
    // so a failed refresh does not show old figures.
    bool gelesen = false;
    // A copy taken at the last read, not a live view: transactions signed later show up only after
    // another worm_info_read.
    Zustand zustand;
    bool selbsttest = false;
    // The expiry is in Unix seconds and stays 0 for a TSE that is not set up. The two limits are
    // copied at read time because switches can override them.
    int64_t ablauf = 0, kapazitaet = 0, maxSignaturen = 0;
    Bytes seriennummer, schluessel;
};

// One opened TSE together with what is true only for this session. Nothing here but the device's
// own files survives worm_cleanup, so a new context starts without login, self-test and time.
struct WormContext {
    explicit WormContext(std::string ordner) : geraet(std::move(ordner)) {}
    Geraet geraet;
    bool selbsttest = false;
    // Set by a matching PIN and cleared by a wrong one in Anmelden. They are separate, so both
    // users can be logged in at once.
    bool admin = false, zeitAdmin = false;
    bool zeitGesetzt = false;
    // Keeping the difference instead of the time lets the clock run on by itself. With a system
    // time of 1700000000 and a TSE time set to 1700000100 it is 100, and a minute later Jetzt
    // gives 1700000160.
    int64_t zeitVersatz = 0;  // TSE time minus system time
    // Owns the info objects, so worm_cleanup frees those the caller did not. The unique_ptr keeps
    // each address stable while the list changes.
    std::list<std::unique_ptr<WormInfo>> infos;
};

// Result of one transaction step. The -1 values mean that no step has filled it;
// Transaktionsschritt puts them back before each attempt that passes the argument checks.
struct WormTransactionResponse {
    int64_t transaktion = -1, logzeit = -1, signaturzaehler = -1;
    Bytes signatur;
};

namespace {

// Calls of one process run one at a time: the driver's instances share this library.
std::mutex g_sperre;

constexpr int kFirmware = 10000;  // 1.0.0
// This and the signature limit are defaults; the switches "Kapazitaet" and "MaxSignaturen" replace
// them wherever the limits are used.
constexpr int64_t kKapazitaet = 16 * 1024 * 1024;
constexpr int64_t kMaxSignaturen = 20000000;
// The text limits count bytes as strlen does, not characters, so a multi-byte character uses up
// more than one.
constexpr size_t kMaxClientId = 30;
constexpr size_t kMaxVorgangsart = 100;
constexpr unsigned int kMaxVorgangsdaten = 1024 * 1024;

// Reads a numeric switch and falls back to `vorgabe` when it is missing, empty or not a number to
// its last character: "250" gives 250, while "12 MB" leaves `ende` at the blank and gives the
// default. Negative numbers are accepted, so callers must decide what they mean.
int64_t SchalterZahl(const Geraet& geraet, const char* name, int64_t vorgabe) {
    const auto wert = geraet.Schalter(name);
    if (!wert || wert->empty())
        return vorgabe;
    char* ende = nullptr;
    const long long zahl = std::strtoll(wert->c_str(), &ende, 10);
    return ende && *ende == '\0' ? zahl : vorgabe;
}

// The TSE's clock in Unix seconds. Before openStore the offset is 0 and this is plain system time;
// transactions are refused in that state, but exports and status reads still use it.
int64_t Jetzt(const WormContext* kontext) { return static_cast<int64_t>(std::time(nullptr)) + kontext->zeitVersatz; }

// Null and empty texts are refused as well as long ones. The order matters: the pointer is tested
// before it is read.
bool TextGueltig(const char* text, size_t maximum) {
    return text && *text && std::strlen(text) <= maximum;
}

// A transaction step writes its signed log entry before the state: a process killed between the two left
// an entry the state does not know. The log is what the TSE signed, so the state is brought up to it (counter,
// transaction number, open transactions, bytes) before anything else, as a TSE that answers again would be.
bool Nachholen(const tse::Geraet& geraet, Zustand& z) {
    bool nachgeholt = false;
    // Probes for the entry after the last counted one until there is none. With a stored counter
    // of 41 and entries 42 and 43 in the log, the loop takes over both and stops at 44. It relies
    // on the caller holding the device lock, so that no other process appends meanwhile.
    while (const std::optional<Bytes> eintrag = geraet.Eintrag(z.signaturzaehler + 1)) {
        // An entry must hold a message before its signature. Anything shorter ends the catching up
        // and leaves the state at the last entry that could be read; the subtraction below depends
        // on this check.
        if (eintrag->size() <= tse::kSignaturLaenge)
            break;
        const auto e = tse::Logeintrag::AusNachricht(Bytes(eintrag->begin(), eintrag->end() - tse::kSignaturLaenge));
        if (!e)
            break;
        z.signaturzaehler = e->signaturzaehler;
        z.groesse += static_cast<int64_t>(eintrag->size());
        // The log replays what start and finish would have done to the state: a finish entry
        // closes its transaction, any other entry opens it. The maximum keeps the transaction
        // number from ever going backwards.
        if (e->abschluss) {
            z.offen.erase(e->transaktion);
        } else {
            z.transaktion = std::max(z.transaktion, e->transaktion);
            z.offen[e->transaktion] = e->client;
        }
        nachgeholt = true;
    }
    return nachgeholt;
}

// Reads the state under the device lock, lets `aendern` change it, and writes it back when `aendern` sets
// `schreiben`, also for a failing call: a wrong PIN must cost its retry.
template <typename F>
WormError MitZustand(WormContext* kontext, F&& aendern) {
    // Held until the function returns, so reading, changing and writing the state form one step
    // towards other users of the same folder. Two processes could otherwise hand out the same
    // signature counter.
    Geraet::Sperre sperre(kontext->geraet);
    if (!sperre.Ok())
        return sperre.Belegt() ? WORM_ERROR_TIMEOUT : kontext->geraet.Vorhanden() ? WORM_ERROR_IO : WORM_ERROR_NO_WORM_CARD;
    Zustand zustand;
    if (const WormError code = kontext->geraet.Lesen(zustand))
        return code;
    // `schreiben` starts true when entries were caught up, and `aendern` receives it by reference.
    // A TSE that is not set up has no log to follow, so the catching up is skipped there.
    bool schreiben = zustand.eingerichtet && Nachholen(kontext->geraet, zustand);
    const WormError code = aendern(zustand, schreiben);
    // A failed write replaces the code of the call, even a success: the caller must not take a
    // change for done that was not stored.
    if (schreiben)
        if (const WormError fehler = kontext->geraet.Schreiben(zustand))
            return fehler;
    return code;
}

// The frame of a call on the TSE: a context, one call of the process at a time, the code a switch forces on
// `funktion`, and the state under the device lock; `eingerichtet` asks for a TSE that was set up.
template <typename F>
WormError Aufruf(WormContext* kontext, const char* funktion, bool eingerichtet, F&& aendern) {
    if (!kontext)
        return WORM_ERROR_INVALID_PARAMETER;
    // The mutex is not recursive, and it is taken before the device lock. Code inside `aendern`
    // must therefore not call Aufruf or an exported function that locks; callers already holding
    // the mutex use MitZustand directly.
    std::lock_guard lock(g_sperre);
    // A forced code returns before the device is locked or the state is read, so a simulated
    // failure changes nothing in the stored state and costs no PIN retry.
    if (const auto code = kontext->geraet.Erzwungen(funktion))
        return *code;
    return MitZustand(kontext, [&](Zustand& z, bool& schreiben) -> WormError {
        if (eingerichtet && !z.eingerichtet)
            return WORM_ERROR_NOT_SET_UP;
        return aendern(z, schreiben);
    });
}

// Checks a PIN against the stored hash and keeps the retry count of that user. A wrong PIN also
// ends an existing login of the same user in this context. `rest` may be null.
WormError Anmelden(WormContext* kontext, int benutzer, const unsigned char* pin, int laenge, int* rest) {
    if (!pin || laenge <= 0 || (benutzer != WORM_USER_ADMIN && benutzer != WORM_USER_TIME_ADMIN))
        return WORM_ERROR_INVALID_PARAMETER;
    return Aufruf(kontext, "worm_user_login", true, [&](Zustand& z, bool& schreiben) -> WormError {
        int& versuche = benutzer == WORM_USER_ADMIN ? z.versucheAdmin : z.versucheZeitAdmin;
        const std::string& hash = benutzer == WORM_USER_ADMIN ? z.pinAdmin : z.pinZeitAdmin;
        // A blocked user is turned away before the PIN is compared, so even the right PIN no
        // longer helps; worm_user_unblock with the PUK resets the count.
        if (versuche <= 0) {
            if (rest)
                *rest = 0;
            return WORM_ERROR_PIN_BLOCKED;
        }
        const bool passt = tse::PinPasst(hash, pin, laenge);
        // A match restores the full count, a mismatch takes one off: with 2 left, a wrong PIN
        // leaves 1. A match with the count already full changes nothing and asks for no write.
        const int neu = passt ? tse::kVersuche : versuche - 1;
        schreiben = neu != versuche;
        versuche = neu;
        if (rest)
            *rest = versuche;
        (benutzer == WORM_USER_ADMIN ? kontext->admin : kontext->zeitAdmin) = passt;
        return passt ? WORM_ERROR_NOERROR : WORM_ERROR_AUTHENTICATION_FAILED;
    });
}

// One signed log message of a transaction, stored and copied into the response.
WormError Protokollieren(WormContext* kontext, Zustand& z, bool abschluss, int64_t transaktion, const char* client,
                         const unsigned char* daten, unsigned int laenge, const char* art,
                         WormTransactionResponse* antwort) {
    const int64_t kapazitaet = SchalterZahl(kontext->geraet, "Kapazitaet", kKapazitaet);
    // An estimate made before signing, with 64 bytes allowed for the fixed parts of an entry. A
    // 7-byte client, a 14-byte type and 100 bytes of data need 185 bytes plus the signature. The
    // size actually stored comes back in `bytes` and is what the state counts.
    const size_t bedarf = 64 + std::strlen(client) + std::strlen(art) + laenge + tse::kSignaturLaenge;
    // Both limits are tested before anything is signed, so a full store leaves log, state and
    // response as they were.
    if (z.groesse + static_cast<int64_t>(bedarf) > kapazitaet ||
        z.signaturzaehler >= SchalterZahl(kontext->geraet, "MaxSignaturen", kMaxSignaturen))
        return WORM_ERROR_STORE_FULL;
    tse::Logeintrag eintrag;
    eintrag.abschluss = abschluss;
    eintrag.transaktion = transaktion;
    // The counter is only proposed here. It enters the state after the entry was stored, so a
    // failed attempt does not advance it in the state.
    eintrag.signaturzaehler = z.signaturzaehler + 1;
    eintrag.logzeit = Jetzt(kontext);
    eintrag.client = client;
    eintrag.vorgangsart = art;
    eintrag.vorgangsdaten.assign(daten, daten + laenge);
    int64_t bytes = 0;
    Bytes signatur = kontext->geraet.Protokollieren(eintrag, bytes);
    // An empty signature is how the device reports failure. State and response are filled only
    // below this point, so they stay consistent with each other.
    if (signatur.empty())
        return WORM_ERROR_IO;
    z.signaturzaehler = eintrag.signaturzaehler;
    z.groesse += bytes;
    antwort->transaktion = transaktion;
    antwort->logzeit = eintrag.logzeit;
    antwort->signaturzaehler = eintrag.signaturzaehler;
    antwort->signatur = std::move(signatur);
    return WORM_ERROR_NOERROR;
}

// What a transaction's start and finish share: the checks of the arguments, the forced code, the conditions
// of the TSE and the context; then `schritt` on the state.
template <typename F>
WormError Transaktionsschritt(WormContext* kontext, const char* funktion, const char* client, const unsigned char* daten,
                              unsigned int laenge, const char* art, WormTransactionResponse* antwort, F&& schritt) {
    // Client and type must both be given, but the type may be empty while the client may not. Data
    // may be null only with length 0. The context is not tested here because Aufruf does that
    // before it runs the lambda.
    if (!antwort || !TextGueltig(client, kMaxClientId) || !art || std::strlen(art) > kMaxVorgangsart ||
        laenge > kMaxVorgangsdaten || (laenge > 0 && !daten))
        return WORM_ERROR_INVALID_PARAMETER;
    *antwort = WormTransactionResponse();
    return Aufruf(kontext, funktion, true, [&](Zustand& z, bool& schreiben) -> WormError {
        // Self-test and time are conditions of this context, not of the stored state: another
        // context on the same TSE must meet them for itself.
        if (!kontext->selbsttest)
            return WORM_ERROR_SELFTEST_REQUIRED;
        if (!kontext->zeitGesetzt)
            return WORM_ERROR_TIME_NOT_SET;
        return schritt(z, schreiben);
    });
}

// Builds a name such as "Unixt_1700000000_Sig-42_Log-Tra_No-7_Start_Client-Kasse_1.log" for the
// client "Kasse 1". Only the first 20 bytes of the client are used, but the signature counter
// keeps names apart when shortened clients look alike.
std::string Dateiname(const tse::Logeintrag& e) {
    std::string client;
    // Characters other than letters, digits and '-' become '_', so a client id cannot bring path
    // separators into the archive. The cast is needed because std::isalnum is undefined for
    // negative char values.
    for (const char c : e.client.substr(0, 20))
        client += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return "Unixt_" + std::to_string(e.logzeit) + "_Sig-" + std::to_string(e.signaturzaehler) + "_Log-Tra_No-" +
           std::to_string(e.transaktion) + (e.abschluss ? "_Finish" : "_Start") + "_Client-" + client + ".log";
}

// Writes the entries that `auswahl` picks, and the certificate, as one TAR stream through the callback.
// `letzter` receives the last signature counter exported. The entries are picked from the log's index, so a
// filtered export reads the messages it exports and no others, however long the log.
template <typename F>
WormError Exportieren(WormContext* kontext, WormExportTarCallback rueckruf, void* daten, F&& auswahl,
                      int64_t* letzter = nullptr) {
    // Takes the device lock itself but not the process mutex, which the caller must already hold.
    // The callback runs under both, so it must not call an exported function that locks.
    if (!kontext || !rueckruf)
        return WORM_ERROR_INVALID_PARAMETER;
    Geraet::Sperre sperre(kontext->geraet);
    Zustand z;
    if (!sperre.Ok())
        return sperre.Belegt() ? WORM_ERROR_TIMEOUT : kontext->geraet.Vorhanden() ? WORM_ERROR_IO : WORM_ERROR_NO_WORM_CARD;
    if (const WormError code = kontext->geraet.Lesen(z))
        return code;
    if (!z.eingerichtet)
        return WORM_ERROR_NOT_SET_UP;
    // what a killed call left signed but not counted is part of the log
    if (Nachholen(kontext->geraet, z))
        if (const WormError code = kontext->geraet.Schreiben(z))
            return code;
    const krypto::Zertifikat zertifikat = kontext->geraet.Zertifikat();
    if (!zertifikat)
        return WORM_ERROR_IO;
    std::vector<std::pair<std::string, Bytes>> dateien;
    for (const tse::Indexeintrag& i : kontext->geraet.Index(z.exportiertBis, z.signaturzaehler)) {
        // Only the fields the index knows are filled. A filter that looked at the type or the data
        // of the transaction would see them empty.
        tse::Logeintrag kopf;
        kopf.abschluss = i.abschluss;
        kopf.transaktion = i.transaktion;
        kopf.signaturzaehler = i.signaturzaehler;
        kopf.logzeit = i.logzeit;
        kopf.client = i.client;
        if (!auswahl(kopf))
            continue;
        std::optional<Bytes> inhalt = kontext->geraet.Eintrag(i.signaturzaehler);
        if (!inhalt)
            continue;  // deleted after a complete export
        if (inhalt->size() <= tse::kSignaturLaenge)
            return WORM_ERROR_IO;
        // The message is parsed again from the stored bytes, so the file name follows the signed
        // content rather than the index. An entry that cannot be parsed fails the whole export
        // before the callback has received anything.
        const auto eintrag = tse::Logeintrag::AusNachricht(
            Bytes(inhalt->begin(), inhalt->end() - static_cast<std::ptrdiff_t>(tse::kSignaturLaenge)));
        if (!eintrag)
            return WORM_ERROR_IO;
        // The stored bytes go into the archive unchanged, signature included, so the signature can
        // still be checked against them.
        dateien.emplace_back(Dateiname(*eintrag), std::move(*inhalt));
    }
    const std::string seriennummer = krypto::SeriennummerHex(zertifikat.get());
    dateien.emplace_back(seriennummer + "_X509.cer", krypto::ZertifikatDer(zertifikat.get()));
    const Bytes tar = tse::Tar(dateien, Jetzt(kontext));
    constexpr size_t kStueck = 64 * 1024;
    // The archive is complete in memory before the first chunk leaves. 150000 bytes go out as
    // 65536, 65536 and 18928; a refusal stops at once, and the chunks already delivered stay with
    // the caller.
    for (size_t pos = 0; pos < tar.size(); pos += kStueck) {
        const auto laenge = static_cast<unsigned int>(std::min(kStueck, tar.size() - pos));
        if (rueckruf(tar.data() + pos, laenge, daten) != 0)
            return WORM_ERROR_EXPORT_FAILED;
    }
    // Written only after the last chunk was accepted, so the caller's value stays untouched when
    // the export fails.
    if (letzter)
        *letzter = z.signaturzaehler;
    return WORM_ERROR_NOERROR;
}

bool ClientPasst(const char* filter, const std::string& client) { return !filter || !*filter || client == filter; }

} // namespace

extern "C" {

WormError worm_init(WormContext** context, const char* mountPoint) {
    if (!context || !mountPoint || !*mountPoint)
        return WORM_ERROR_INVALID_PARAMETER;
    std::lock_guard lock(g_sperre);
    // The switches are read through the device object, so it has to exist before the forced code
    // can be asked for. The unique_ptr frees it on the error paths, and *context is set only on
    // success.
    auto kontext = std::make_unique<WormContext>(mountPoint);
    if (const auto code = kontext->geraet.Erzwungen("worm_init"))
        return *code;
    if (!kontext->geraet.Vorhanden())
        return WORM_ERROR_NO_WORM_CARD;
    *context = kontext.release();
    return WORM_ERROR_NOERROR;
}

WormError worm_cleanup(WormContext* context) {
    if (!context)
        return WORM_ERROR_INVALID_PARAMETER;
    std::lock_guard lock(g_sperre);
    // Also destroys every info object still in the list; pointers to them, and to their bytes, end
    // here. Response objects are separate and stay valid.
    delete context;
    return WORM_ERROR_NOERROR;
}

WormError worm_tse_setup(WormContext* context, const unsigned char* puk, int pukLength, const unsigned char* adminPin,
                         int adminPinLength, const unsigned char* timeAdminPin, int timeAdminPinLength) {
    if (!context || !puk || !adminPin || !timeAdminPin || pukLength < 6 || pukLength > 32 || adminPinLength < 5 ||
        adminPinLength > 32 || timeAdminPinLength < 5 || timeAdminPinLength > 32)
        return WORM_ERROR_INVALID_PARAMETER;
    // Passes false because this call must run on a TSE that is not set up; the lambda makes the
    // opposite check itself.
    return Aufruf(context, "worm_tse_setup", false, [&](Zustand& z, bool& schreiben) -> WormError {
        if (z.eingerichtet)
            return WORM_ERROR_ALREADY_SET_UP;
        // Key and certificate come first: when they cannot be made, the state has not been marked
        // as set up and the call can be repeated.
        if (const WormError code = context->geraet.SchluesselAnlegen())
            return code;
        z = Zustand();
        z.eingerichtet = true;
        z.puk = tse::PinHash(puk, pukLength);
        z.pinAdmin = tse::PinHash(adminPin, adminPinLength);
        z.pinZeitAdmin = tse::PinHash(timeAdminPin, timeAdminPinLength);
        schreiben = true;
        return z.puk.empty() || z.pinAdmin.empty() || z.pinZeitAdmin.empty() ? WORM_ERROR_OUTOFMEM
                                                                                : WORM_ERROR_NOERROR;
    });
}

// The client id is checked for form only and is not compared with any stored client.
WormError worm_tse_runSelfTest(WormContext* context, const char* clientId) {
    if (!context || !TextGueltig(clientId, kMaxClientId))
        return WORM_ERROR_INVALID_PARAMETER;
    // A failing test, forced or not, leaves the context untested.
    context->selbsttest = false;
    return Aufruf(context, "worm_tse_runSelfTest", true, [&](Zustand&, bool&) -> WormError {
        const krypto::PKey schluessel = context->geraet.Schluessel();
        const krypto::Zertifikat zertifikat = context->geraet.Zertifikat();
        // X509_check_private_key returns 1 only when the certificate belongs to the key. A
        // mismatched pair would give signatures that the exported certificate cannot verify.
        if (!schluessel || !zertifikat || X509_check_private_key(zertifikat.get(), schluessel.get()) != 1)
            return WORM_ERROR_IO;
        context->selbsttest = true;
        return WORM_ERROR_NOERROR;
    });
}

WormError worm_user_login(WormContext* context, int userId, const unsigned char* pin, int pinLength,
                          int* remainingRetries) {
    return Anmelden(context, userId, pin, pinLength, remainingRetries);
}

WormError worm_user_unblock(WormContext* context, int userId, const unsigned char* puk, int pukLength,
                            const unsigned char* newPin, int newPinLength, int* remainingRetries) {
    if (!context || !puk || pukLength <= 0 || !newPin || newPinLength < 5 || newPinLength > 32 ||
        (userId != WORM_USER_ADMIN && userId != WORM_USER_TIME_ADMIN))
        return WORM_ERROR_INVALID_PARAMETER;
    // Replaces a PIN with the help of the PUK, which has a retry count of its own. Once that is
    // used up there is no further way to unblock. The call resets the user's retries but does not
    // log the user in.
    return Aufruf(context, "worm_user_unblock", true, [&](Zustand& z, bool& schreiben) -> WormError {
        if (z.versuchePuk <= 0) {
            if (remainingRetries)
                *remainingRetries = 0;
            return WORM_ERROR_PIN_BLOCKED;
        }
        // Set before the comparison because both outcomes change the state: a wrong PUK costs a
        // retry, a right one stores the new PIN.
        schreiben = true;
        if (!tse::PinPasst(z.puk, puk, pukLength)) {
            --z.versuchePuk;
            if (remainingRetries)
                *remainingRetries = z.versuchePuk;
            return WORM_ERROR_AUTHENTICATION_FAILED;
        }
        z.versuchePuk = tse::kVersuche;
        (userId == WORM_USER_ADMIN ? z.pinAdmin : z.pinZeitAdmin) = tse::PinHash(newPin, newPinLength);
        (userId == WORM_USER_ADMIN ? z.versucheAdmin : z.versucheZeitAdmin) = tse::kVersuche;
        if (remainingRetries)
            *remainingRetries = tse::kVersuche;
        return WORM_ERROR_NOERROR;
    });
}

// Shared body of the enable calls; the member pointer says which flag of the state is switched on.
// It needs the admin, and the time admin is not enough. Enabling twice succeeds, and the second
// call asks for no write of its own.
static WormError Einschalten(WormContext* context, const char* funktion, bool Zustand::*schalter) {
    return Aufruf(context, funktion, true, [&](Zustand& z, bool& schreiben) -> WormError {
        if (!context->admin)
            return WORM_ERROR_NOT_AUTHORIZED;
        schreiben = !(z.*schalter);
        z.*schalter = true;
        return WORM_ERROR_NOERROR;
    });
}

WormError worm_tse_ers_enable(WormContext* context) {
    return Einschalten(context, "worm_tse_ers_enable", &Zustand::ers);
}

WormError worm_tse_ctss_enable(WormContext* context) {
    return Einschalten(context, "worm_tse_ctss_enable", &Zustand::ctss);
}

WormInfo* worm_info_new(WormContext* context) {
    if (!context)
        return nullptr;
    std::lock_guard lock(g_sperre);
    auto info = std::make_unique<WormInfo>();
    info->kontext = context;
    context->infos.push_back(std::move(info));
    return context->infos.back().get();
}

void worm_info_free(WormInfo* info) {
    if (!info)
        return;
    std::lock_guard lock(g_sperre);
    // Finds the object by address in its context's list; removing the unique_ptr destroys it. The
    // info must not have been freed before, since its context is read through it.
    info->kontext->infos.remove_if([info](const auto& p) { return p.get() == info; });
}

WormError worm_info_read(WormInfo* info) {
    if (!info)
        return WORM_ERROR_INVALID_PARAMETER;
    WormContext* kontext = info->kontext;
    info->gelesen = false;
    // Passes false so that a TSE without set-up can be asked too; it then reports initialization
    // state 0, with no serial number, key or expiry.
    return Aufruf(kontext, "worm_info_read", false, [&](Zustand& z, bool&) -> WormError {
        info->zustand = z;
        info->selbsttest = kontext->selbsttest;
        info->kapazitaet = SchalterZahl(kontext->geraet, "Kapazitaet", kKapazitaet);
        info->maxSignaturen = SchalterZahl(kontext->geraet, "MaxSignaturen", kMaxSignaturen);
        info->seriennummer.clear();
        info->schluessel.clear();
        info->ablauf = 0;
        if (z.eingerichtet) {
            const krypto::PKey schluessel = kontext->geraet.Schluessel();
            const krypto::Zertifikat zertifikat = kontext->geraet.Zertifikat();
            if (!schluessel || !zertifikat)
                return WORM_ERROR_IO;
            info->schluessel = krypto::OeffentlicherPunkt(schluessel.get());
            // The serial number is derived from the public key and not stored, so the key has to
            // be filled in the line before.
            info->seriennummer = krypto::Hash(EVP_sha256(), info->schluessel.data(), info->schluessel.size());
            info->ablauf = krypto::GueltigBis(zertifikat.get());
            // A switch lets a test bring the end of the certificate near.
            const int64_t tage = SchalterZahl(kontext->geraet, "AblaufInTagen", -1);
            // The default -1 means no override. A value of 30 moves the expiry to 2592000 seconds
            // after the TSE's current time, and 0 makes it expire now.
            if (tage >= 0)
                info->ablauf = Jetzt(kontext) + tage * 86400;
        }
        info->gelesen = true;
        return WORM_ERROR_NOERROR;
    });
}

int64_t worm_info_remainingSignatures(const WormInfo* info) {
    // The limit can be lowered by a switch below what was already signed: a limit of 100 with a
    // counter of 120 gives 0 instead of -20.
    return info && info->gelesen ? std::max<int64_t>(0, info->maxSignaturen - info->zustand.signaturzaehler) : 0;
}
int worm_info_isErsInterfaceActive(const WormInfo* info) { return info && info->gelesen && info->zustand.ers ? 1 : 0; }
int worm_info_initializationState(const WormInfo* info) {
    return info && info->gelesen && info->zustand.eingerichtet ? 1 : 0;
}
int worm_info_hasPassedSelfTest(const WormInfo* info) { return info && info->gelesen && info->selbsttest ? 1 : 0; }
int64_t worm_info_certificateExpirationDate(const WormInfo* info) { return info && info->gelesen ? info->ablauf : 0; }
int worm_info_firmwareVersion(const WormInfo* info) { return info && info->gelesen ? kFirmware : 0; }
int64_t worm_info_capacity(const WormInfo* info) { return info && info->gelesen ? info->kapazitaet : 0; }
int64_t worm_info_size(const WormInfo* info) { return info && info->gelesen ? info->zustand.groesse : 0; }

// Hands out a pointer into the vector without copying, or null and 0 when there is nothing. Either
// output may be null. The pointer holds only until the object is freed or its bytes are replaced,
// for instance by another worm_info_read.
static void Bytefeld(const Bytes* quelle, const unsigned char** ziel, int* laenge) {
    if (ziel)
        *ziel = quelle && !quelle->empty() ? quelle->data() : nullptr;
    if (laenge)
        *laenge = quelle ? static_cast<int>(quelle->size()) : 0;
}

void worm_info_tseSerialNumber(const WormInfo* info, const unsigned char** serialNumber, int* length) {
    Bytefeld(info ? &info->seriennummer : nullptr, serialNumber, length);
}

void worm_info_tsePublicKey(const WormInfo* info, const unsigned char** publicKey, int* length) {
    Bytefeld(info ? &info->schluessel : nullptr, publicKey, length);
}

WormError worm_getLogMessageCertificate(WormContext* context, unsigned char* buffer, unsigned int* length) {
    if (!context || !length)
        return WORM_ERROR_INVALID_PARAMETER;
    // Reads only the certificate and not the state, so it goes without the device lock. A missing
    // certificate is what counts as not set up here.
    std::lock_guard lock(g_sperre);
    if (const auto code = context->geraet.Erzwungen("worm_getLogMessageCertificate"))
        return *code;
    if (!context->geraet.Vorhanden())
        return WORM_ERROR_NO_WORM_CARD;
    const krypto::Zertifikat zertifikat = context->geraet.Zertifikat();
    if (!zertifikat)
        return WORM_ERROR_NOT_SET_UP;
    const Bytes der = krypto::ZertifikatDer(zertifikat.get());
    // EVP_ENCODE_LENGTH is an upper bound that leaves room for the zero EVP_EncodeBlock appends.
    // That function returns the length without the zero, and the resize cuts the text to it: 600
    // DER bytes become 800 characters.
    const int laenge = EVP_ENCODE_LENGTH(static_cast<int>(der.size()));
    std::string text(static_cast<size_t>(laenge), '\0');
    text.resize(static_cast<size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), der.data(), static_cast<int>(der.size()))));
    const auto benoetigt = static_cast<unsigned int>(text.size());
    if (!buffer) {
        *length = benoetigt;
        return WORM_ERROR_NOERROR;
    }
    // The needed size is reported together with the error, so the caller can enlarge the buffer
    // and call again.
    if (*length < benoetigt) {
        *length = benoetigt;
        return WORM_ERROR_INVALID_PARAMETER;
    }
    std::memcpy(buffer, text.data(), benoetigt);
    *length = benoetigt;
    return WORM_ERROR_NOERROR;
}

WormError worm_transaction_openStore(WormContext* context, int64_t unixTime) {
    if (!context || unixTime <= 0)
        return WORM_ERROR_INVALID_PARAMETER;
    return Aufruf(context, "worm_transaction_openStore", true, [&](Zustand&, bool&) -> WormError {
        if (!context->admin && !context->zeitAdmin)
            return WORM_ERROR_NOT_AUTHORIZED;
        // Only this context's offset changes; the system clock and other contexts are untouched.
        // Calling it again replaces the offset.
        context->zeitVersatz = unixTime - static_cast<int64_t>(std::time(nullptr));
        context->zeitGesetzt = true;
        return WORM_ERROR_NOERROR;
    });
}

WormTransactionResponse* worm_transaction_response_new(WormContext*) {
    // The context is not used, and nothrow makes lack of memory a null result instead of an
    // exception crossing the C interface.
    return new (std::nothrow) WormTransactionResponse();
}

void worm_transaction_response_free(WormTransactionResponse* response) { delete response; }

WormError worm_transaction_start(WormContext* context, const char* clientId, const unsigned char* processData,
                                 unsigned int processDataLength, const char* processType,
                                 WormTransactionResponse* response) {
    return Transaktionsschritt(context, "worm_transaction_start", clientId, processData, processDataLength, processType,
                               response, [&](Zustand& z, bool& schreiben) -> WormError {
                                   // The number is taken over into the state only after the entry
                                   // was signed. With 7 as the last number, a start refused for a
                                   // full store leaves 7, and the next start tries 8 again.
                                   const int64_t nummer = z.transaktion + 1;
                                   const WormError code = Protokollieren(context, z, false, nummer, clientId, processData,
                                                                         processDataLength, processType, response);
                                   if (code == WORM_ERROR_NOERROR) {
                                       z.transaktion = nummer;
                                       // Remembering the client lets finish refuse a transaction
                                       // that another client started, and lets the list call
                                       // filter by client.
                                       z.offen[nummer] = clientId;
                                       schreiben = true;
                                   }
                                   return code;
                               });
}

WormError worm_transaction_finish(WormContext* context, const char* clientId, int64_t transactionNumber,
                                  const unsigned char* processData, unsigned int processDataLength,
                                  const char* processType, WormTransactionResponse* response) {
    return Transaktionsschritt(context, "worm_transaction_finish", clientId, processData, processDataLength, processType,
                               response, [&](Zustand& z, bool& schreiben) -> WormError {
                                   const auto offen = z.offen.find(transactionNumber);
                                   // An unknown number, a finished one and another client's give
                                   // the same code, and nothing is signed for them.
                                   if (offen == z.offen.end() || offen->second != clientId)
                                       return WORM_ERROR_TRANSACTION_NOT_STARTED;
                                   const WormError code = Protokollieren(context, z, true, transactionNumber, clientId,
                                                                         processData, processDataLength, processType,
                                                                         response);
                                   if (code == WORM_ERROR_NOERROR) {
                                       // The iterator found above is still valid because
                                       // Protokollieren changes counter and size but not the open
                                       // transactions.
                                       z.offen.erase(offen);
                                       schreiben = true;
                                   }
                                   return code;
                               });
}

WormError worm_transaction_listStartedTransactions(WormContext* context, const char* clientId, int skip,
                                                   uint64_t* transactionNumbers, int transactionNumbersLength,
                                                   int* storedTransactionNumbers) {
    if (!context || skip < 0 || transactionNumbersLength < 0 || (transactionNumbersLength > 0 && !transactionNumbers) ||
        !storedTransactionNumbers)
        return WORM_ERROR_INVALID_PARAMETER;
    *storedTransactionNumbers = 0;
    return Aufruf(context, "worm_transaction_listStartedTransactions", true, [&](Zustand& z, bool&) -> WormError {
        int uebersprungen = 0;
        for (const auto& [nummer, client] : z.offen) {
            if (!ClientPasst(clientId, client))
                continue;
            // Only transactions that pass the client filter count as skipped. With 3, 5, 8 and 9
            // matching, a skip of 1 and room for 2, the result is 5 and 8; a next call with skip 3
            // gives 9.
            if (uebersprungen < skip) {
                ++uebersprungen;
                continue;
            }
            if (*storedTransactionNumbers >= transactionNumbersLength)
                break;
            transactionNumbers[(*storedTransactionNumbers)++] = static_cast<uint64_t>(nummer);
        }
        return WORM_ERROR_NOERROR;
    });
}

int64_t worm_transaction_response_transactionNumber(const WormTransactionResponse* response) {
    return response ? response->transaktion : -1;
}
int64_t worm_transaction_response_logTime(const WormTransactionResponse* response) {
    return response ? response->logzeit : -1;
}
int64_t worm_transaction_response_signatureCounter(const WormTransactionResponse* response) {
    return response ? response->signaturzaehler : -1;
}

void worm_transaction_response_signature(const WormTransactionResponse* response, const unsigned char** signature,
                                         int* length) {
    Bytefeld(response ? &response->signatur : nullptr, signature, length);
}

WormError worm_export_tar(WormContext* context, WormExportTarCallback callback, void* callbackData) {
    std::lock_guard lock(g_sperre);
    // Forced codes are asked for here because Exportieren does not do it; a null context is left
    // for Exportieren to refuse.
    if (context)
        if (const auto code = context->geraet.Erzwungen("worm_export_tar"))
            return *code;
    int64_t letzter = -1;
    const WormError code = Exportieren(context, callback, callbackData, [](const tse::Logeintrag&) { return true; },
                                       &letzter);
    if (code != WORM_ERROR_NOERROR)
        return code;
    // Only a complete export makes its entries deletable.
    return MitZustand(context, [&](Zustand& z, bool& schreiben) -> WormError {
        // The device lock was released after the export, so another process may have signed new
        // entries by now. Using the exported counter, not the current one, keeps those entries
        // from becoming deletable unexported.
        z.exportiertBis = letzter;
        schreiben = true;
        return WORM_ERROR_NOERROR;
    });
}

WormError worm_export_tar_filtered_time(WormContext* context, int64_t startDate, int64_t endDate,
                                        const char* clientId, WormExportTarCallback callback, void* callbackData) {
    std::lock_guard lock(g_sperre);
    if (context)
        if (const auto code = context->geraet.Erzwungen("worm_export_tar_filtered_time"))
            return *code;
    // A filtered export passes no `letzter` and leaves `exportiertBis` alone, so it never makes
    // entries deletable.
    return Exportieren(context, callback, callbackData, [&](const tse::Logeintrag& e) {
        return e.logzeit >= startDate && e.logzeit <= endDate && ClientPasst(clientId, e.client);
    });
}

WormError worm_export_tar_filtered_transaction(WormContext* context, int64_t startTransactionNumber,
                                               int64_t endTransactionNumber, const char* clientId,
                                               WormExportTarCallback callback, void* callbackData) {
    std::lock_guard lock(g_sperre);
    if (context)
        if (const auto code = context->geraet.Erzwungen("worm_export_tar_filtered_transaction"))
            return *code;
    // Start and finish entries carry the same transaction number, so both are picked when they are
    // in the range.
    return Exportieren(context, callback, callbackData, [&](const tse::Logeintrag& e) {
        return e.transaktion >= startTransactionNumber && e.transaktion <= endTransactionNumber &&
               ClientPasst(clientId, e.client);
    });
}

WormError worm_export_deleteStoredData(WormContext* context) {
    return Aufruf(context, "worm_export_deleteStoredData", true, [&](Zustand& z, bool& schreiben) -> WormError {
        if (!context->admin)
            return WORM_ERROR_NOT_AUTHORIZED;
        // A negative value means that no complete export has been recorded, and nothing may be
        // deleted.
        if (z.exportiertBis < 0)
            return WORM_ERROR_EXPORT_NOT_INITIALIZED;
        for (const auto& [zaehler, inhalt] : context->geraet.Eintraege())
            if (zaehler <= z.exportiertBis) {
                context->geraet.EintragLoeschen(zaehler);
                // Frees capacity for new entries, floored at 0. The signature counter is not
                // touched, so deletion does not give signatures back. Open transactions also stay
                // in the state and can be finished after their start entry is gone.
                z.groesse = std::max<int64_t>(0, z.groesse - static_cast<int64_t>(inhalt.size()));
            }
        std::vector<tse::Indexeintrag> index = context->geraet.Index(z.exportiertBis, z.signaturzaehler);
        // The index must lose the same entries as the log. With `exportiertBis` at 40, entries up
        // to 40 go and those from 41 on stay.
        index.erase(std::remove_if(index.begin(), index.end(),
                                   [&](const tse::Indexeintrag& i) { return i.signaturzaehler <= z.exportiertBis; }),
                    index.end());
        context->geraet.IndexSchreiben(index);
        schreiben = true;
        return WORM_ERROR_NOERROR;
    });
}

} // extern "C"
