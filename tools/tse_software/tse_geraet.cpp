/*
 * Keeps a simulated TSE as plain files in one folder: its state, its signing key and certificate,
 * one signed file per log message, and an index of those messages. A Geraet holds just the
 * folder's path and reads the files again on each call, so what callers share lies on disk. None
 * of its methods takes the lock itself: a caller holds a Sperre, then calls Lesen, changes the
 * Zustand and ends with Schreiben. A log entry goes from Nachricht through the signature into its
 * own file and then into the index, which Index repairs from the message files when the two
 * differ.
 */
#include "tse_geraet.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>
#include <variant>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace fs = std::filesystem;

namespace tse {

namespace {

constexpr char kZustand[] = "TSE_COMM.DAT";
constexpr char kSperre[] = "TSE_COMM.lck";
constexpr char kSchluessel[] = "TSE_SCHLUESSEL.pem";
constexpr char kZertifikat[] = "TSE_ZERTIFIKAT.cer";
constexpr char kProtokoll[] = "TSE_PROTOKOLL";
constexpr char kSteuerung[] = "TSE_Steuerung.ini";
constexpr char kIndex[] = "TSE_PROTOKOLL/INDEX.DAT";
constexpr size_t kIndexClient = 30;  // a client id has at most 30 bytes
// Comes to 56 bytes: three numbers of 8, the kind, the client's length and 30 bytes of client.
// Readers find records by multiples of this size, so a change makes existing index files
// unreadable.
constexpr size_t kIndexSatz = 8 + 8 + 8 + 1 + 1 + kIndexClient;
// Exactly eight characters; writer and reader both use 8 bytes and leave out the terminating zero.
constexpr char kKennung[] = "RVTSELOG";
// The count is not stored with a hash, so changing it makes the PINs and PUKs already saved stop
// matching.
constexpr int kPbkdf2Runden = 20000;

std::string Hex(const unsigned char* daten, size_t laenge) {
    static const char ziffern[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < laenge; ++i) {
        text += ziffern[daten[i] >> 4];
        text += ziffern[daten[i] & 0xf];
    }
    return text;
}

// Empty for a text that is not hexadecimal: the state file may have been edited by hand.
Bytes AusHex(const std::string& text) {
    // Gives -1 for a character that is no hexadecimal digit, which the loop below takes as the
    // sign to reject the whole text.
    const auto ziffer = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    Bytes bytes;
    if (text.size() % 2 != 0)
        return bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hoch = ziffer(text[i]), tief = ziffer(text[i + 1]);
        if (hoch < 0 || tief < 0)
            return {};
        // The first digit is the high half: "3F" gives 3 * 16 + 15 = 63.
        bytes.push_back(static_cast<unsigned char>(hoch * 16 + tief));
    }
    return bytes;
}

std::string Trimmen(const std::string& text) {
    const auto anfang = text.find_first_not_of(" \t\r\n");
    if (anfang == std::string::npos)
        return {};
    return text.substr(anfang, text.find_last_not_of(" \t\r\n") - anfang + 1);
}

// An empty file counts as read, with empty content; false means it could not be opened or reading
// broke off. If it cannot be opened, `inhalt` keeps its old value.
bool LiesDatei(const std::string& pfad, Bytes& inhalt) {
    std::ifstream datei(pfad, std::ios::binary);
    if (!datei)
        return false;
    inhalt.assign(std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>());
    return !datei.bad();
}

// Writes a file under a scratch name and renames it into place, so the old content stays whole until the
// new one is. `modus` applies from the first byte on.
bool SchreibeDatei(const std::string& pfad, const void* daten, size_t laenge, mode_t modus, bool sync = true) {
    // The scratch file lies beside its target, because a rename replaces a file in one step only
    // within the same file system.
    const std::string arbeit = pfad + ".neu";
    ::unlink(arbeit.c_str());
    // A scratch file left by a killed process has just been removed. O_EXCL then makes sure a new
    // file is created, since an existing one would keep its old permissions instead of taking
    // `modus`.
    const int fd = ::open(arbeit.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modus);
    if (fd < 0)
        return false;
    const auto* p = static_cast<const unsigned char*>(daten);
    size_t rest = laenge;
    bool ok = true;
    // write may take fewer bytes than asked for, so the loop goes on with the rest; a result of 0
    // or below ends it as a failure.
    while (ok && rest > 0) {
        const ssize_t n = ::write(fd, p, rest);
        ok = n > 0;
        if (ok) {
            p += n;
            rest -= static_cast<size_t>(n);
        }
    }
    ok = (!sync || ::fsync(fd) == 0) && ok;
    // close stands left of && so that the descriptor is released even after a failed write; its
    // own error counts too, as it can report a late write failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(arbeit.c_str(), pfad.c_str()) != 0) {
        ::unlink(arbeit.c_str());
        return false;
    }
    return true;
}

// Appends the number with its highest byte first: 300 in two bytes becomes 01 2c. Bits above the
// given width are dropped, so the value has to fit.
void Zahl(Bytes& aus, uint64_t wert, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        aus.push_back(static_cast<unsigned char>((wert >> (8 * i)) & 0xff));
}

// Counterpart of Zahl. `ok` is only ever set to false here, so a caller can read several fields in
// a row and check once at the end. A read past the end returns 0 and leaves `pos` where it was.
uint64_t LiesZahl(const Bytes& daten, size_t& pos, int bytes, bool& ok) {
    uint64_t wert = 0;
    if (pos + static_cast<size_t>(bytes) > daten.size()) {
        ok = false;
        return 0;
    }
    for (int i = 0; i < bytes; ++i)
        wert = (wert << 8) | daten[pos++];
    return wert;
}

Bytes LiesBlock(const Bytes& daten, size_t& pos, int laengenBytes, bool& ok) {
    const auto laenge = static_cast<size_t>(LiesZahl(daten, pos, laengenBytes, ok));
    // The length comes from the data itself, so it is checked against what is left before anything
    // is copied.
    if (!ok || pos + laenge > daten.size()) {
        ok = false;
        return {};
    }
    Bytes block(daten.begin() + static_cast<std::ptrdiff_t>(pos), daten.begin() + static_cast<std::ptrdiff_t>(pos + laenge));
    pos += laenge;
    return block;
}

// Writes the length in front of the bytes, as LiesBlock expects it: "K1" with a two-byte length
// becomes 00 02 4b 31. The length has to fit its field, at most 65535 in two bytes.
void Block(Bytes& aus, const void* daten, size_t laenge, int laengenBytes) {
    Zahl(aus, laenge, laengenBytes);
    const auto* p = static_cast<const unsigned char*>(daten);
    aus.insert(aus.end(), p, p + laenge);
}

} // namespace

// Builds the exact bytes that are signed. The fixed part is 34 bytes (8 + 1 + 1 + 3 * 8), then
// follow three blocks with their lengths. Order and widths must stay in step with AusNachricht; a
// change here also means that messages already stored can no longer be read back.
Bytes Logeintrag::Nachricht() const {
    Bytes aus(kKennung, kKennung + 8);
    aus.push_back(1);
    aus.push_back(abschluss ? 2 : 1);
    Zahl(aus, static_cast<uint64_t>(transaktion), 8);
    Zahl(aus, static_cast<uint64_t>(signaturzaehler), 8);
    Zahl(aus, static_cast<uint64_t>(logzeit), 8);
    Block(aus, client.data(), client.size(), 2);
    Block(aus, vorgangsart.data(), vorgangsart.size(), 2);
    Block(aus, vorgangsdaten.data(), vorgangsdaten.size(), 4);
    return aus;
}

std::optional<Logeintrag> Logeintrag::AusNachricht(const Bytes& nachricht) {
    // The size is tested first, so that the comparisons after it stay within the data.
    if (nachricht.size() < 10 || std::memcmp(nachricht.data(), kKennung, 8) != 0 || nachricht[8] != 1 ||
        (nachricht[9] != 1 && nachricht[9] != 2))
        return std::nullopt;
    Logeintrag eintrag;
    eintrag.abschluss = nachricht[9] == 2;
    size_t pos = 10;
    bool ok = true;
    eintrag.transaktion = static_cast<int64_t>(LiesZahl(nachricht, pos, 8, ok));
    eintrag.signaturzaehler = static_cast<int64_t>(LiesZahl(nachricht, pos, 8, ok));
    eintrag.logzeit = static_cast<int64_t>(LiesZahl(nachricht, pos, 8, ok));
    const Bytes client = LiesBlock(nachricht, pos, 2, ok);
    const Bytes art = LiesBlock(nachricht, pos, 2, ok);
    eintrag.vorgangsdaten = LiesBlock(nachricht, pos, 4, ok);
    // One check covers the six reads above. The position must also land exactly on the end, so a
    // message with bytes left over is refused, for instance a stored entry still carrying its
    // signature.
    if (!ok || pos != nachricht.size())
        return std::nullopt;
    eintrag.client.assign(client.begin(), client.end());
    eintrag.vorgangsart.assign(art.begin(), art.end());
    return eintrag;
}

Geraet::Geraet(std::string ordner) : m_ordner(std::move(ordner)) {
    // Pfad adds its own slash, so "/tmp/tse//" is kept as "/tmp/tse"; the root "/" alone stays as
    // it is.
    while (m_ordner.size() > 1 && m_ordner.back() == '/')
        m_ordner.pop_back();
}

std::string Geraet::Pfad(const char* name) const { return m_ordner + "/" + name; }

bool Geraet::Vorhanden() const {
    // With the error code the query does not throw; a folder that cannot be read counts as no TSE.
    std::error_code fehler;
    return fs::is_regular_file(Pfad(kZustand), fehler);
}

Geraet::Sperre::Sperre(const Geraet& geraet) {
    // The lock sits on a file of its own because Schreiben replaces the state file by renaming,
    // and a lock on the replaced file would not hold back those who open the new one. Each Sperre
    // opens the file anew and flock belongs to that opening, so a second Sperre in the same
    // process waits as well: never nest two for one folder.
    m_fd = ::open(geraet.Pfad(kSperre).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    // A lock is freed by the kernel when its holder dies, even by a kill; a holder that lives on (a call still
    // running, a process stopped in a debugger or hanging in the file system) is waited for, but not silently
    // and not for ever.
    const auto beginn = std::chrono::steady_clock::now();
    const double wartezeit = [&] {
        const auto wert = geraet.Schalter("Sperrwartezeit");
        char* ende = nullptr;
        const double s = wert ? std::strtod(wert->c_str(), &ende) : 0;
        // The whole text must be a number above zero: "2.5" waits 2.5 seconds, while "5s", "0" or
        // a missing switch give 10.
        return wert && ende && *ende == '\0' && s > 0 ? s : 10.0;
    }();
    bool gemeldet = false;
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means somebody else holds the lock and EINTR that a signal came in between;
        // both are tried again. Other errors end the attempt with Ok() and Belegt() both false,
        // which sets them apart from a timeout.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        const double gewartet = std::chrono::duration<double>(std::chrono::steady_clock::now() - beginn).count();
        if (gewartet >= wartezeit) {
            ::close(m_fd);
            m_fd = -1;
            m_belegt = true;
            return;
        }
        if (!gemeldet && gewartet >= 1) {
            char halter[32] = {};
            // One byte fewer than the buffer is read, so the text stays zero-terminated. An empty
            // file, from a holder that has not yet written its id, is shown as "?".
            const ssize_t n = ::pread(m_fd, halter, sizeof halter - 1, 0);
            std::fprintf(stderr, "Software-TSE %s: wartet auf Prozess %s, der die TSE belegt\n", geraet.Ordner().c_str(),
                         n > 0 ? Trimmen(halter).c_str() : "?");
            gemeldet = true;
        }
        ::usleep(10000);
    }
    // the holder's process id, for those who wait
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied before writing, or a shorter id would leave digits of the longer one behind: "99"
    // written over "12345" would be followed by a line "45". The id stays in the file after the
    // lock is released.
    if (::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, pid.data(), pid.size(), 0) < 0) {
        // only a hint for a waiting caller
    }
}

Geraet::Sperre::~Sperre() {
    if (m_fd >= 0)
        ::close(m_fd);  // closing releases the lock
}

namespace {

// The values of the state file, each under its key; "offen" (the open transactions) is written apart.
using Glied = std::variant<bool Zustand::*, int Zustand::*, int64_t Zustand::*, std::string Zustand::*>;
// Lesen and Schreiben both run through this table, so a new value needs just one entry here, plus
// a Setzen overload and a place in Glied if its type is new. Renaming a key makes the value in
// existing state files go unnoticed, and the default applies.
const std::pair<const char*, Glied> kFelder[] = {
    {"eingerichtet", &Zustand::eingerichtet},       {"pin_admin", &Zustand::pinAdmin},
    {"pin_zeitadmin", &Zustand::pinZeitAdmin},      {"puk", &Zustand::puk},
    {"versuche_admin", &Zustand::versucheAdmin},    {"versuche_zeitadmin", &Zustand::versucheZeitAdmin},
    {"versuche_puk", &Zustand::versuchePuk},        {"ers", &Zustand::ers},
    {"ctss", &Zustand::ctss},                       {"transaktion", &Zustand::transaktion},
    {"signaturzaehler", &Zustand::signaturzaehler}, {"exportiert_bis", &Zustand::exportiertBis},
    {"groesse", &Zustand::groesse}};

// Fits the way Schreiben puts out a bool, as 1 or 0; a text other than "1" counts as false.
void Setzen(bool& ziel, const std::string& wert) { ziel = wert == "1"; }
// std::stoi throws on text that does not start with a number; Lesen catches that and answers with
// an I/O error.
void Setzen(int& ziel, const std::string& wert) { ziel = std::stoi(wert); }
void Setzen(int64_t& ziel, const std::string& wert) { ziel = std::stoll(wert); }
void Setzen(std::string& ziel, const std::string& wert) { ziel = wert; }

} // namespace

WormError Geraet::Lesen(Zustand& zustand) const {
    if (!Vorhanden())
        return WORM_ERROR_NO_WORM_CARD;
    Bytes inhalt;
    if (!LiesDatei(Pfad(kZustand), inhalt))
        return WORM_ERROR_IO;
    // Starts from the defaults, so a key missing in the file keeps its initial value, such as -1
    // for the last export. After an error return the state may be half filled and must not be
    // used.
    zustand = Zustand();
    std::istringstream zeilen(std::string(inhalt.begin(), inhalt.end()));
    std::string zeile;
    try {
        while (std::getline(zeilen, zeile)) {
            zeile = Trimmen(zeile);
            const auto gleich = zeile.find('=');
            if (zeile.empty() || zeile[0] == '#' || gleich == std::string::npos)
                continue;
            const std::string name = zeile.substr(0, gleich), wert = zeile.substr(gleich + 1);
            for (const auto& [schluessel, glied] : kFelder)
                if (name == schluessel)
                    std::visit([&](auto g) { Setzen(zustand.*g, wert); }, glied);
            if (name != "offen")
                continue;
            std::istringstream liste(wert);
            std::string paar;
            // "7:4b31,9:4b32" opens transaction 7 for client "K1" and 9 for "K2". An empty list
            // yields no pair at all and leaves the map empty.
            while (std::getline(liste, paar, ',')) {
                const auto doppelpunkt = paar.find(':');
                if (doppelpunkt == std::string::npos)
                    return WORM_ERROR_IO;
                const Bytes client = AusHex(paar.substr(doppelpunkt + 1));
                zustand.offen[std::stoll(paar.substr(0, doppelpunkt))] = std::string(client.begin(), client.end());
            }
        }
    } catch (const std::exception&) {
        return WORM_ERROR_IO;
    }
    return WORM_ERROR_NOERROR;
}

WormError Geraet::Schreiben(const Zustand& z) const {
    std::ostringstream text;
    text << "# Software-TSE von RudadaVidezad: ein Simulator, keine zertifizierte TSE.\n";
    for (const auto& [schluessel, glied] : kFelder) {
        text << schluessel << '=';
        std::visit([&](auto g) { text << z.*g; }, glied);
        text << '\n';
    }
    text << "offen=";
    bool erstes = true;
    for (const auto& [nummer, client] : z.offen) {
        // The client id is written in hexadecimal because a comma or a line break in it would
        // otherwise break up the list.
        text << (erstes ? "" : ",") << nummer << ':'
             << Hex(reinterpret_cast<const unsigned char*>(client.data()), client.size());
        erstes = false;
    }
    text << "\n";
    const std::string inhalt = text.str();
    // PIN hashes live here: the file is its owner's only.
    return SchreibeDatei(Pfad(kZustand), inhalt.data(), inhalt.size(), 0600) ? WORM_ERROR_NOERROR : WORM_ERROR_IO;
}

WormError Geraet::SchluesselAnlegen() const {
    krypto::PKey schluessel;
    krypto::Zertifikat zertifikat;
    if (!krypto::NeuerSchluessel("P-384", EVP_sha384(), "RudadaVidezad Simulator - keine zertifizierte TSE",
                                 "Software-TSE", 5 * 365, schluessel, zertifikat))
        return WORM_ERROR_OUTOFMEM;
    const std::string pem = krypto::SchluesselPem(schluessel.get());
    const Bytes der = krypto::ZertifikatDer(zertifikat.get());
    std::error_code fehler;
    fs::create_directories(Pfad(kProtokoll), fehler);
    // The steps run from left to right and stop at the first failure. An existing key and
    // certificate are replaced and the index is emptied. The state file is not touched; marking
    // the TSE as set up is left to the caller.
    if (pem.empty() || der.empty() || fehler || !SchreibeDatei(Pfad(kSchluessel), pem.data(), pem.size(), 0600) ||
        !SchreibeDatei(Pfad(kZertifikat), der.data(), der.size(), 0644) || !IndexSchreiben({}))
        return WORM_ERROR_IO;
    return WORM_ERROR_NOERROR;
}

krypto::PKey Geraet::Schluessel() const {
    Bytes pem;
    return LiesDatei(Pfad(kSchluessel), pem) ? krypto::SchluesselAusPem(std::string(pem.begin(), pem.end()))
                                             : krypto::PKey();
}

krypto::Zertifikat Geraet::Zertifikat() const {
    Bytes der;
    return LiesDatei(Pfad(kZertifikat), der) ? krypto::ZertifikatAusDer(der) : krypto::Zertifikat();
}

// The counter and the log time must already be set in `eintrag`; the state is neither read nor
// changed here. `gespeicherteBytes` is written only on success, so the caller adds it to the
// stored size after checking the signature.
Bytes Geraet::Protokollieren(const Logeintrag& eintrag, int64_t& gespeicherteBytes) const {
    const krypto::PKey schluessel = Schluessel();
    if (!schluessel)
        return {};
    Bytes inhalt = eintrag.Nachricht();
    // 48 is the width of each half of the signature, which makes the 96 bytes of kSignaturLaenge.
    // Readers cut off exactly that many bytes to get the message back, hence the length check
    // below.
    const Bytes signatur = krypto::SignaturRS(schluessel.get(), EVP_sha384(), inhalt.data(), inhalt.size(), 48);
    if (signatur.size() != kSignaturLaenge)
        return {};
    inhalt.insert(inhalt.end(), signatur.begin(), signatur.end());
    char name[32];
    // Padded to 12 digits, so counter 42 is stored as "000000000042.log". Eintraege relies on this
    // width, and Eintrag and EintragLoeschen build the same name.
    std::snprintf(name, sizeof name, "/%012lld.log", static_cast<long long>(eintrag.signaturzaehler));
    if (!SchreibeDatei(Pfad(kProtokoll) + name, inhalt.data(), inhalt.size(), 0644))
        return {};
    // Only after the message is in place: Index can add a missing record from its message, but a
    // record without a message could not be made good.
    Indizieren(eintrag);
    gespeicherteBytes = static_cast<int64_t>(inhalt.size());
    return signatur;
}

std::vector<std::pair<int64_t, Bytes>> Geraet::Eintraege() const {
    std::vector<std::pair<int64_t, Bytes>> eintraege;
    std::error_code fehler;
    for (const auto& datei : fs::directory_iterator(Pfad(kProtokoll), fehler)) {
        const std::string name = datei.path().filename().string();
        // Twelve digits and ".log" make 16 characters. This leaves out the index and the scratch
        // files ending in ".neu", which lie in the same folder.
        if (name.size() != 16 || name.substr(12) != ".log")
            continue;
        Bytes inhalt;
        if (LiesDatei(datei.path().string(), inhalt))
            eintraege.emplace_back(std::stoll(name.substr(0, 12)), std::move(inhalt));
    }
    // A directory is listed in no particular order, while callers are promised the order of the
    // counters.
    std::sort(eintraege.begin(), eintraege.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return eintraege;
}

std::optional<Bytes> Geraet::Eintrag(int64_t signaturzaehler) const {
    char name[32];
    std::snprintf(name, sizeof name, "/%012lld.log", static_cast<long long>(signaturzaehler));
    Bytes inhalt;
    if (!LiesDatei(Pfad(kProtokoll) + name, inhalt))
        return std::nullopt;
    return inhalt;
}

// Removes just the message file; its record stays in the index until IndexSchreiben is called with
// the remaining ones, and the stored size in the state is the caller's to correct.
void Geraet::EintragLoeschen(int64_t signaturzaehler) const {
    char name[32];
    std::snprintf(name, sizeof name, "/%012lld.log", static_cast<long long>(signaturzaehler));
    ::unlink((Pfad(kProtokoll) + name).c_str());
}

namespace {
// Always appends kIndexSatz bytes, in the order in which Index reads them. For client "K1" that is
// the length 2, the two characters and 28 zeros.
void IndexSatz(Bytes& aus, const Indexeintrag& e) {
    Zahl(aus, static_cast<uint64_t>(e.signaturzaehler), 8);
    Zahl(aus, static_cast<uint64_t>(e.transaktion), 8);
    Zahl(aus, static_cast<uint64_t>(e.logzeit), 8);
    aus.push_back(e.abschluss ? 2 : 1);
    const size_t laenge = std::min(e.client.size(), kIndexClient);
    aus.push_back(static_cast<unsigned char>(laenge));
    aus.insert(aus.end(), e.client.begin(), e.client.begin() + static_cast<std::ptrdiff_t>(laenge));
    aus.insert(aus.end(), kIndexClient - laenge, 0);
}

Indexeintrag AusLogeintrag(const Logeintrag& l) {
    return {l.signaturzaehler, l.transaktion, l.logzeit, l.abschluss, l.client};
}
} // namespace

// Works in three steps: without an index file it builds one from the messages, otherwise it reads
// the records and fills gaps between them, then adds messages after the last record up to `bis`.
// It may write the index file, so although const it belongs under the lock.
std::vector<Indexeintrag> Geraet::Index(int64_t geloescht, int64_t bis) const {
    std::vector<Indexeintrag> index;
    Bytes inhalt;
    if (!LiesDatei(Pfad(kIndex), inhalt)) {
        // an older folder: its index is made once from every message it holds
        for (const auto& [zaehler, eintrag] : Eintraege()) {
            // Too short to hold a message before the signature; the check also keeps the
            // subtraction below from reaching in front of the data.
            if (eintrag.size() <= kSignaturLaenge)
                continue;
            const auto l = Logeintrag::AusNachricht(Bytes(eintrag.begin(), eintrag.end() - static_cast<std::ptrdiff_t>(kSignaturLaenge)));
            if (l)
                index.push_back(AusLogeintrag(*l));
        }
        IndexSchreiben(index);
        return index;
    }
    bool lueckeGefuellt = false;
    // a record cut short by a kill is no record
    for (size_t pos = 0; pos + kIndexSatz <= inhalt.size(); pos += kIndexSatz) {
        size_t p = pos;
        bool ok = true;
        Indexeintrag e;
        e.signaturzaehler = static_cast<int64_t>(LiesZahl(inhalt, p, 8, ok));
        e.transaktion = static_cast<int64_t>(LiesZahl(inhalt, p, 8, ok));
        e.logzeit = static_cast<int64_t>(LiesZahl(inhalt, p, 8, ok));
        e.abschluss = inhalt[p++] == 2;
        // The limit keeps a damaged length byte from reading into the next record.
        const size_t laenge = std::min<size_t>(inhalt[p++], kIndexClient);
        e.client.assign(inhalt.begin() + static_cast<std::ptrdiff_t>(p), inhalt.begin() + static_cast<std::ptrdiff_t>(p + laenge));
        // records run by the counter; one out of order is the tail of a record written twice
        if (!index.empty() && e.signaturzaehler <= index.back().signaturzaehler)
            continue;
        // A counter passed over is a message a kill kept from its record: the message is stored before its
        // record is appended, and the next message's record came after it. The message tells what it was.
        // (Deleting after an export takes the oldest records, so it leaves no gap between two records.)
        const int64_t vorher = index.empty() ? std::max<int64_t>(geloescht, 0) : index.back().signaturzaehler;
        // With records 5 and 8 this looks for messages 6 and 7. In front of the first record it
        // starts after `geloescht`, so that deleted messages are not searched for one by one.
        for (int64_t zaehler = vorher + 1; zaehler < e.signaturzaehler; ++zaehler) {
            const std::optional<Bytes> eintrag = Eintrag(zaehler);
            if (!eintrag || eintrag->size() <= kSignaturLaenge)
                continue;
            if (const auto l = Logeintrag::AusNachricht(Bytes(eintrag->begin(), eintrag->end() - static_cast<std::ptrdiff_t>(kSignaturLaenge)))) {
                index.push_back(AusLogeintrag(*l));
                lueckeGefuellt = true;
            }
        }
        index.push_back(std::move(e));
    }
    // what the messages hold beyond the last record
    const int64_t ab = std::max(index.empty() ? int64_t(0) : index.back().signaturzaehler, std::max<int64_t>(geloescht, 0));
    bool ergaenzt = lueckeGefuellt || inhalt.size() % kIndexSatz != 0;
    // If the last record is 8 and `bis` is 10, messages 9 and 10 are looked up. When the index is
    // complete the loop does not run and no message file is opened.
    for (int64_t zaehler = ab + 1; zaehler <= bis; ++zaehler) {
        const std::optional<Bytes> eintrag = Eintrag(zaehler);
        if (!eintrag || eintrag->size() <= kSignaturLaenge)
            continue;
        const auto l = Logeintrag::AusNachricht(Bytes(eintrag->begin(), eintrag->end() - static_cast<std::ptrdiff_t>(kSignaturLaenge)));
        if (!l)
            continue;
        index.push_back(AusLogeintrag(*l));
        ergaenzt = true;
    }
    // An index that was whole is not written again, so the usual call only reads.
    if (ergaenzt)
        IndexSchreiben(index);
    return index;
}

void Geraet::Indizieren(const Logeintrag& eintrag) const {
    Bytes satz;
    IndexSatz(satz, AusLogeintrag(eintrag));
    const int fd = ::open(Pfad(kIndex).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;  // no index yet: the next reader makes it from the messages
    // a record cut short before (a kill while appending) is cut off first, so the records stay aligned
    const off_t groesse = ::lseek(fd, 0, SEEK_END);
    // A file of 130 bytes holds two records of 56 and 18 bytes of a third; it is cut to 112 before
    // the new record goes on.
    if (groesse > 0 && static_cast<size_t>(groesse) % kIndexSatz != 0)
        if (::ftruncate(fd, groesse - static_cast<off_t>(static_cast<size_t>(groesse) % kIndexSatz)) != 0) {
            ::close(fd);
            // Appending behind a torn record would shift the new one out of step, so it is left
            // for Index to add from its message.
            return;
        }
    const ssize_t n = ::write(fd, satz.data(), satz.size());
    (void)n;  // a short write leaves a cut record, which readers pass over and the next append cuts off
    ::close(fd);
}

bool Geraet::IndexSchreiben(const std::vector<Indexeintrag>& eintraege) const {
    // An empty list still writes a file, and an empty file counts as an index, so Index does not
    // go through the whole folder for it.
    Bytes inhalt;
    inhalt.reserve(eintraege.size() * kIndexSatz);
    for (const Indexeintrag& e : eintraege)
        IndexSatz(inhalt, e);
    // derived from the messages: no sync needed, a lost index is made again
    return SchreibeDatei(Pfad(kIndex), inhalt.data(), inhalt.size(), 0644, false);
}

std::optional<std::string> Geraet::Schalter(const std::string& name) const {
    std::string umgebung = "RV_TSE_" + name;
    std::transform(umgebung.begin(), umgebung.end(), umgebung.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // A variable that is set wins over the file even when it is empty: the result is then an empty
    // text, not none.
    if (const char* wert = std::getenv(umgebung.c_str()))
        return Trimmen(wert);
    std::ifstream datei(Pfad(kSteuerung));
    std::string zeile;
    while (std::getline(datei, zeile)) {
        zeile = Trimmen(zeile);
        const auto gleich = zeile.find('=');
        // The name in the file must match in upper and lower case, and the first match counts. A
        // missing file simply gives no lines and so no switch.
        if (gleich != std::string::npos && Trimmen(zeile.substr(0, gleich)) == name)
            return Trimmen(zeile.substr(gleich + 1));
    }
    return std::nullopt;
}

std::optional<int> Geraet::Erzwungen(const char* funktion) const {
    const auto wert = Schalter(funktion);
    if (!wert || wert->empty())
        return std::nullopt;
    char* ende = nullptr;
    const long code = std::strtol(wert->c_str(), &ende, 10);
    // The whole text has to be a number: "12" forces 12, "12x" forces nothing.
    if (!ende || *ende != '\0')
        return std::nullopt;
    return static_cast<int>(code);
}

// Each call draws a new salt, so the same PIN gives a different text every time and can be
// compared only through PinPasst. The result has 32 + 1 + 64 characters; it is empty on failure,
// which the caller has to check before storing it.
std::string PinHash(const unsigned char* pin, int laenge) {
    unsigned char salz[16], hash[32];
    if (RAND_bytes(salz, sizeof salz) != 1 ||
        PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(pin), laenge, salz, sizeof salz, kPbkdf2Runden, EVP_sha256(),
                          sizeof hash, hash) != 1)
        return {};
    return Hex(salz, sizeof salz) + ":" + Hex(hash, sizeof hash);
}

bool PinPasst(const std::string& gespeichert, const unsigned char* pin, int laenge) {
    const auto doppelpunkt = gespeichert.find(':');
    if (doppelpunkt == std::string::npos)
        return false;
    const Bytes salz = AusHex(gespeichert.substr(0, doppelpunkt)), soll = AusHex(gespeichert.substr(doppelpunkt + 1));
    // The hash is derived in the length of the stored one, so both sides of the comparison have
    // the same size.
    Bytes ist(soll.size());
    // The tests for empty values must come first, since comparing zero bytes would count as a
    // match. CRYPTO_memcmp takes the same time wherever the bytes differ. Failed attempts are not
    // counted here.
    return !salz.empty() && !soll.empty() &&
           PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(pin), laenge, salz.data(), static_cast<int>(salz.size()),
                             kPbkdf2Runden, EVP_sha256(), static_cast<int>(ist.size()), ist.data()) == 1 &&
           CRYPTO_memcmp(ist.data(), soll.data(), soll.size()) == 0;
}

Bytes Tar(const std::vector<std::pair<std::string, Bytes>>& dateien, int64_t zeit) {
    Bytes tar;
    for (const auto& [name, inhalt] : dateien) {
        unsigned char kopf[512] = {};
        // The name field takes 99 characters and the closing zero; a longer name is cut.
        std::snprintf(reinterpret_cast<char*>(kopf), 100, "%s", name.c_str());
        std::snprintf(reinterpret_cast<char*>(kopf) + 100, 8, "%07o", 0444);
        std::snprintf(reinterpret_cast<char*>(kopf) + 108, 8, "%07o", 0);
        std::snprintf(reinterpret_cast<char*>(kopf) + 116, 8, "%07o", 0);
        // Numbers in a TAR header are octal text: 700 bytes become "00000001274". Eleven digits
        // reach up to just below 8 GiB.
        std::snprintf(reinterpret_cast<char*>(kopf) + 124, 12, "%011llo", static_cast<unsigned long long>(inhalt.size()));
        std::snprintf(reinterpret_cast<char*>(kopf) + 136, 12, "%011llo", static_cast<unsigned long long>(zeit));
        // The checksum is defined over the header with its own field filled with spaces, so this
        // has to happen before the bytes are added up, and the other fields must be final by then.
        std::memset(kopf + 148, ' ', 8);
        kopf[156] = '0';
        // Six bytes take the closing zero along, which belongs to the mark; the "00" after it is
        // stored without one.
        std::memcpy(kopf + 257, "ustar", 6);
        std::memcpy(kopf + 263, "00", 2);
        unsigned summe = 0;
        for (const unsigned char c : kopf)
            summe += c;
        std::snprintf(reinterpret_cast<char*>(kopf) + 148, 8, "%06o", summe);
        kopf[155] = ' ';
        tar.insert(tar.end(), kopf, kopf + 512);
        tar.insert(tar.end(), inhalt.begin(), inhalt.end());
        // Fills up to the next full block of 512: after a first file of 700 bytes the archive
        // grows from 1212 to 1536. A size that is already a multiple gets no padding.
        tar.resize((tar.size() + 511) / 512 * 512, 0);
    }
    tar.resize(tar.size() + 1024, 0);  // two empty blocks end the archive
    return tar;
}

} // namespace tse
