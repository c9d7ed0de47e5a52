#pragma once

#include <QString>
#include <functional>

// Uploading one file to an FTP server (libcurl): the supplier order file of purchasing, which the
// wholesaler collects from its server. The access lives where the purchase-order page keeps it: host, user
// and folder in the settings store, the password in the secret store, never in the settings or a log.
//
// The transfer is what the wholesalers' servers expect: port 21, active mode (the server connects back to
// the program for the data), type A (text), the file stored under its bare name in the folder, replacing a
// file of that name. Host, user, password and folder are set each on its own, never pasted into one address,
// so a "@" or "/" in any of them cannot send the file elsewhere.

struct TFtpZugang {
    QString Host;             // a host name or address, nothing else
    QString Benutzer;
    QString Passwort;
    QString Ordner = QStringLiteral("/BEST");  // the remote folder; empty: the folder the login starts in
    int Port = 21;
    // FTPS: the control and data connections switched to TLS (AUTH TLS) before the login; a server that
    // does not offer it gets nothing. Off by default, as most wholesalers' servers speak plain FTP.
    bool Verschluesselt = false;
    // Further certificates to trust besides the system's; empty: the system's.
    QString Zertifikate;
    // Seconds for the connection, for each answer of the server and for the server's connection back; a
    // transfer that moves nothing for four times as long ends too.
    int Wartezeit = 20;
};

struct TFtpErgebnis {
    bool Gesendet = false;
    // Why not, in German, secrets blanked; empty when sent. Begins with kFtpVerbindungsfehler when the
    // server could not be reached, refused the login or the folder.
    QString Meldung;
    // The upload failed before the file was offered (connection, login, folder).
    bool Verbindungsfehler = false;
};

// The protocol of the exchange, one line per command sent ("Gesendet: ...") and answer received
// ("Empfangen: ..."), plus the connection's beginning and end. The password never appears: its command
// reads "PASS ***".
using TFtpProtokoll = std::function<void(const QString& zeile)>;

// Uploads the file under its bare name into the folder. Runs without a window and may run on a worker
// thread; `protokoll` is called on the calling thread.
TFtpErgebnis FtpHochladen(const TFtpZugang& zugang, const QString& datei, const TFtpProtokoll& protokoll = {});

// The first line of every message of a failed connection, login or change of folder.
inline const QString kFtpVerbindungsfehler = QStringLiteral("Fehler bei FTP Verbindungsaufbau!");
