#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Sending one e-mail over SMTP (libcurl): the program's own mail road for documents and letters. The
// account lives where the send dialog keeps it: server, port, user, sender, BCC and the encryption in the
// settings store (section of the dialog), the password in the secret store, never in the settings or a log.

// The choices of the dialog's "SSL/TLS" box, in its order.
enum class TSmtpVerschluesselung {
    Keine = 0,     // "SslNone": plain SMTP
    Tls = 1,       // "SslConnection": TLS from the first byte (smtps, usually port 465)
    StartTls = 2,  // "SslTlsHandshake": plain connection switched to TLS by STARTTLS before anything else
};

// User name and password travel only encrypted: with "SslNone" and a user set, the plain connection is
// switched to TLS by STARTTLS, and a server that does not offer it gets neither the login nor the mail
// (kSmtpNurVerschluesselt).
struct TSmtpKonto {
    QString Server;
    QString Port = QStringLiteral("smtp");  // a number or a service name ("smtp", "submission", "smtps")
    QString Benutzer;                       // empty: no login
    QString Passwort;
    TSmtpVerschluesselung Verschluesselung = TSmtpVerschluesselung::StartTls;
    // Further certificates to trust besides the system's (a firm's own mail server); empty: the system's.
    QString Zertifikate;
    // Seconds for the connection and for each answer of the server; the closing QUIT after a wait that ran
    // out gets no second full wait.
    int Verbindungswartezeit = 15;
};

struct TSmtpMail {
    QString Von;         // envelope sender and header From
    QString An;          // the recipient text of the To header
    QString Bcc;         // further envelope recipients, not named in the headers
    QString Betreff;
    QString Text;        // plain text
    QStringList Anhaenge;  // file paths
};

struct TSmtpErgebnis {
    bool Gesendet = false;
    // Why not, in German, secrets blanked; empty when sent.
    QString Meldung;
    // The server refused user and password; the mail may still have gone without a login.
    bool AnmeldungAbgelehnt = false;
};

// The protocol of the exchange, one line per completed request in the dialog's form
// "RequestDone Rq=<n> Error=<code>": 0 connect, 1 HELO, 2 MAIL FROM, 4 RCPT TO, 5 DATA, 6 QUIT, 10 EHLO,
// 11 AUTH; code 0 for success, else the server's reply code (or libcurl's error code for a connection
// that failed). Nothing the client sends appears in it.
using TSmtpProtokoll = std::function<void(const QString& zeile)>;

// Sends the mail: one envelope recipient per address of `An` and `Bcc`. The server's refusal of the login
// does not stop the mail (a server that needs none still takes it); any other failure does. Runs without a
// window and may run on a worker thread; `protokoll` is called on the calling thread.
TSmtpErgebnis SmtpSenden(const TSmtpKonto& konto, const TSmtpMail& mail, const TSmtpProtokoll& protokoll = {});

// The recipient and BCC texts as envelope addresses: split at "," and ";" (a part in double quotes stays
// whole), pieces trimmed, empty pieces dropped, `an` first.
QStringList SmtpEmpfaenger(const QString& an, const QString& bcc);
// The port as a number: digits as they stand, the service names smtp 25, submission 587, smtps 465;
// 0 for anything else.
int SmtpPortNummer(const QString& port);

// Why a mail with a login was not sent to a server that offers no encryption: names the setting to change.
inline const QString kSmtpNurVerschluesselt = QStringLiteral(
    "Benutzer und Passwort werden nur über eine verschlüsselte Verbindung gesendet, der Mailserver %1 bietet aber "
    "keine an (STARTTLS). Bitte in den Einstellungen unter \"SSL/TLS\" \"SslConnection\" wählen (meist Port 465) "
    "oder Benutzer und Passwort leeren, wenn der Server keine Anmeldung braucht.");

// The password of the send dialog's account in the secret store.
inline const QString kSmtpPasswortKey = QStringLiteral("Email/SmtpPasswort");
