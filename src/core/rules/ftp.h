#pragma once

#include <QString>
#include <functional>

// Uploading one file to an FTP server (libcurl): the supplier order file of purchasing, which the
// wholesaler collects from its server. The access lives where the purchase-order page keeps it: host, user
// and folder in the settings store, the password in the secret store, never in the settings or a log.
//
// The transfer is what the wholesalers' servers expect: port 21, type A (text), the file stored under its
// bare name in the folder, replacing a file of that name; plain FTP in active mode (the server connects back
// to the program for the data), FTPS in passive mode (the program connects to the server for the data). Host, user, password and folder are set each on its own, never pasted into one address,
// so a "@" or "/" in any of them cannot send the file elsewhere.

struct TFtpZugang {
    QString Host;             // a host name or address, nothing else
    QString Benutzer;
    QString Passwort;
    QString Ordner = QStringLiteral("/BEST");  // the remote folder; empty: the folder the login starts in
    int Port = 21;
    // FTPS: the control and data connections switched to TLS (AUTH TLS) before the login, the server's
    // certificate checked; a server that does not offer it gets nothing, not even the user name. On by
    // default: in plain FTP the password and the file travel unencrypted.
    bool Verschluesselt = true;
    // Plain FTP only when the user confirmed the warning (kFtpKlartextWarnung) for this setting; without it
    // nothing is sent.
    bool KlartextBestaetigt = false;
    // A certificate file (PEM) to trust in place of the system's store; empty: the system's store.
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

// What the user confirms before an upload goes out in plain FTP.
inline const QString kFtpKlartextWarnung = QStringLiteral(
    "Achtung: Die FTP-Übertragung ist nicht verschlüsselt (FTPS ist ausgeschaltet).\r\r"
    "Benutzer, Passwort und die Bestelldatei gehen dabei unverschlüsselt über das Netz und können unterwegs "
    "mitgelesen werden.\r\rTrotzdem unverschlüsselt übertragen?");
// The reason of an upload refused because plain FTP was not confirmed.
inline const QString kFtpKlartextNichtBestaetigt = QStringLiteral(
    "Die unverschlüsselte Übertragung wurde nicht bestätigt; es wurde nichts gesendet. Bitte FTPS einschalten "
    "oder die Warnung zur unverschlüsselten Übertragung bestätigen.");
