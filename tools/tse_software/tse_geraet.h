#pragma once

// The software TSE behind the exported functions: one folder stands for the TSE's drive. The README of this
// folder documents the files, the log-message layout and the switches.

#include "krypto_hilfen.h"
#include "wormapi.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tse {

using krypto::Bytes;

constexpr int kVersuche = 3;

// What the TSE keeps between calls and between processes (the file "TSE_COMM.DAT").
struct Zustand {
    bool eingerichtet = false;
    std::string pinAdmin, pinZeitAdmin, puk;  // "salt:PBKDF2" in hexadecimal
    int versucheAdmin = kVersuche, versucheZeitAdmin = kVersuche, versuchePuk = kVersuche;
    bool ers = false, ctss = false;
    int64_t transaktion = 0;       // the last transaction number given out
    int64_t signaturzaehler = 0;   // the last signature counter used
    int64_t exportiertBis = -1;    // the last signature counter of the last complete export; -1: none yet
    int64_t groesse = 0;           // bytes of stored log entries
    std::map<int64_t, std::string> offen;  // open transactions and their client ids
};

// One log message: what is signed, in the layout of the README.
struct Logeintrag {
    bool abschluss = false;  // finish (else start) of a transaction
    int64_t transaktion = 0, signaturzaehler = 0, logzeit = 0;
    std::string client, vorgangsart;
    Bytes vorgangsdaten;
    Bytes Nachricht() const;
    // Reads a message back from its bytes (the stored entry without its signature).
    static std::optional<Logeintrag> AusNachricht(const Bytes& nachricht);
};

constexpr size_t kSignaturLaenge = 96;  // R || S of P-384

// What the index of the log keeps of one message: enough to pick the messages of a filtered export without
// reading the others.
struct Indexeintrag {
    int64_t signaturzaehler = 0, transaktion = 0, logzeit = 0;
    bool abschluss = false;
    std::string client;
};

class Geraet {
public:
    explicit Geraet(std::string ordner);
    const std::string& Ordner() const { return m_ordner; }
    bool Vorhanden() const;  // the folder holds "TSE_COMM.DAT"

    // Holds the device's lock while it lives: the state of a TSE is read, changed and written by one caller
    // at a time, also across contexts and processes. The lock file names the process that holds it. A caller
    // that has waited a second says on standard error which process it waits for; after the switch
    // "Sperrwartezeit" (seconds, 10 unless set) it gives up: Belegt().
    class Sperre {
    public:
        explicit Sperre(const Geraet& geraet);
        ~Sperre();
        Sperre(const Sperre&) = delete;
        Sperre& operator=(const Sperre&) = delete;
        bool Ok() const { return m_fd >= 0; }
        // The lock stayed taken for the whole wait (the call answers TIMEOUT).
        bool Belegt() const { return m_belegt; }

    private:
        int m_fd = -1;
        bool m_belegt = false;
    };

    WormError Lesen(Zustand& zustand) const;
    WormError Schreiben(const Zustand& zustand) const;

    // Set-up: a new P-384 key (owner-only file) and its self-signed certificate.
    WormError SchluesselAnlegen() const;
    krypto::PKey Schluessel() const;
    krypto::Zertifikat Zertifikat() const;

    // Signs `eintrag` and stores it with its signature; the signature, or empty on failure.
    Bytes Protokollieren(const Logeintrag& eintrag, int64_t& gespeicherteBytes) const;
    // The stored entries, each message followed by its signature, in the order of their signature counters.
    std::vector<std::pair<int64_t, Bytes>> Eintraege() const;
    // The stored entry of one signature counter (message and signature), none when there is none.
    std::optional<Bytes> Eintrag(int64_t signaturzaehler) const;
    void EintragLoeschen(int64_t signaturzaehler) const;

    // The index of the stored messages ("TSE_PROTOKOLL/INDEX.DAT", one record of fixed size per message, appended
    // once the message is stored), by signature counter and complete up to `bis` (the state's counter): messages
    // it lacks beyond its last record or `geloescht` (a process killed between a message and its record) are read
    // and added; a folder without an index gets one from all its messages, once.
    std::vector<Indexeintrag> Index(int64_t geloescht, int64_t bis) const;
    // Appends the record of a message just stored; a failure only costs reading the message later.
    void Indizieren(const Logeintrag& eintrag) const;
    // Writes the index anew with these records (after a deletion).
    bool IndexSchreiben(const std::vector<Indexeintrag>& eintraege) const;

    // A switch: the environment variable RV_TSE_<NAME in upper case>, else the key of "TSE_Steuerung.ini"
    // in the TSE's folder.
    std::optional<std::string> Schalter(const std::string& name) const;
    // The return code a switch forces on `funktion` (0 too: success without doing anything), or none.
    std::optional<int> Erzwungen(const char* funktion) const;

private:
    std::string Pfad(const char* name) const;
    std::string m_ordner;
};

// PINs and the PUK are kept as salted PBKDF2 hashes.
std::string PinHash(const unsigned char* pin, int laenge);
bool PinPasst(const std::string& gespeichert, const unsigned char* pin, int laenge);

// The TAR archive (ustar) of the given files.
Bytes Tar(const std::vector<std::pair<std::string, Bytes>>& dateien, int64_t zeit);

} // namespace tse
