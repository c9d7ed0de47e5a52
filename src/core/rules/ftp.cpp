#include "core/rules/ftp.h"

#include "core/secrets.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

namespace {

void CurlStarten() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A host name or address as the URL takes it; nothing of a user, path or port.
bool GueltigerHost(const QString& host) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return name.match(host).hasMatch() || (host.count(QLatin1Char(':')) >= 2 && ipv6.match(host).hasMatch());
}

// Line breaks in a user, password or folder would start commands of their own on the control connection.
bool MitSteuerzeichen(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// The path of the URL: the folder's parts and the file name, each percent-encoded, so nothing in them is
// read as a part of the address. A folder from the root ("/BEST") starts with an encoded slash, which makes
// the server's change of folder absolute as the user typed it; curl changes into the whole folder at once,
// with every part as it was typed (empty ones too).
QByteArray UrlPfad(QString ordner, const QString& dateiname) {
    QByteArray pfad("/");
    if (ordner.startsWith(QLatin1Char('/'))) {
        pfad += "%2F";
        ordner.remove(0, 1);
    }
    while (ordner.endsWith(QLatin1Char('/')))
        ordner.chop(1);
    if (!ordner.isEmpty()) {
        QList<QByteArray> kodiert;
        for (const QString& teil : ordner.split(QLatin1Char('/')))
            kodiert << QUrl::toPercentEncoding(teil);
        pfad += kodiert.join('/');
    }
    if (pfad.size() > 1)
        pfad += '/';
    return pfad + QUrl::toPercentEncoding(dateiname);
}

struct TVerlauf {
    const TFtpProtokoll* protokoll = nullptr;
    bool antwortGesehen = false;
    bool storGesendet = false;
    QString letzteFehlerzeile;  // the last answer of 400 and above

    void Zeile(const QString& z) const {
        if (protokoll && *protokoll)
            (*protokoll)(RedactSecrets(z));
    }
    void Gesendet(const QByteArray& daten) {
        for (const QByteArray& zeile : daten.split('\n')) {
            const QByteArray z = zeile.trimmed();
            if (z.isEmpty())
                continue;
            const QByteArray befehl = z.split(' ').value(0).toUpper();
            if (befehl == "STOR")
                storGesendet = true;
            // The password never reaches the protocol, whatever it is.
            Zeile(QStringLiteral("Gesendet: ") + (befehl == "PASS" ? QStringLiteral("PASS ***") : QString::fromUtf8(z)));
        }
    }
    void Empfangen(const QByteArray& daten) {
        for (const QByteArray& zeile : daten.split('\n')) {
            const QByteArray z = zeile.trimmed();
            if (z.isEmpty())
                continue;
            antwortGesehen = true;
            bool ok = false;
            const int code = z.left(3).toInt(&ok);
            if (ok && code >= 400)
                letzteFehlerzeile = RedactSecrets(QString::fromUtf8(z).simplified()).left(200);  // blanked before it is cut
            Zeile(QStringLiteral("Empfangen: ") + QString::fromUtf8(z));
        }
    }
};

int Trace(CURL*, curl_infotype art, char* daten, size_t groesse, void* verlauf) {
    auto* v = static_cast<TVerlauf*>(verlauf);
    if (art == CURLINFO_HEADER_OUT)
        v->Gesendet(QByteArray(daten, qsizetype(groesse)));
    else if (art == CURLINFO_HEADER_IN)
        v->Empfangen(QByteArray(daten, qsizetype(groesse)));
    return 0;
}

// The file's text as curl takes it for type A. curl writes every LF as CR LF on the wire, the LF of a CR LF
// too: the order file's own CR LF went out as CR CR LF, and a server that keeps CR LF (Windows) stored a
// stray CR at every line end. curl gets the lines with bare LF ends; on the wire every line then ends in one
// CR LF, as type A wants, whichever ends the file had.
QByteArray TextMitLf(const QByteArray& inhalt) {
    QByteArray text;
    text.reserve(inhalt.size());
    for (qsizetype i = 0; i < inhalt.size(); ++i)
        if (!(inhalt[i] == '\r' && i + 1 < inhalt.size() && inhalt[i + 1] == '\n'))
            text += inhalt[i];
    return text;
}

struct TQuelle {
    QByteArray text;
    qsizetype gelesen = 0;
};

size_t Lesen(char* puffer, size_t groesse, size_t anzahl, void* quelle) {
    auto* q = static_cast<TQuelle*>(quelle);
    const qsizetype n = qMin(q->text.size() - q->gelesen, qsizetype(groesse * anzahl));
    memcpy(puffer, q->text.constData() + q->gelesen, size_t(n));
    q->gelesen += n;
    return size_t(n);
}

struct TCurl {
    CURL* h = curl_easy_init();
    CURLU* url = curl_url();
    ~TCurl() {
        curl_easy_cleanup(h);
        curl_url_cleanup(url);
    }
};

QString Grund(const TFtpZugang& z, CURLcode code, const TVerlauf& v, const QString& curlText) {
    const QString server = z.Host.trimmed() + QLatin1Char(':') + QString::number(z.Port);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der FTP-Server \"%1\" wurde nicht gefunden.").arg(z.Host.trimmed());
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Der FTP-Server %1 ist nicht erreichbar.").arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der FTP-Server %1 antwortet nicht (Zeitüberschreitung nach %2 Sekunden).").arg(server).arg(z.Wartezeit);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Der FTP-Server hat die Anmeldung mit Benutzer und Passwort abgelehnt.");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Der Ablageort \"%1\" ist auf dem FTP-Server nicht vorhanden oder nicht erlaubt.").arg(z.Ordner);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der FTP-Server %1 bietet keine verschlüsselte Verbindung (FTPS) an.").arg(server);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Das Zertifikat des FTP-Servers %1 ist nicht vertrauenswürdig oder gehört zu einem anderen Server.").arg(server);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Die verschlüsselte Verbindung zum FTP-Server %1 ist nicht zustande gekommen (%2).").arg(server, curlText);
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PORT_FAILED:
        return QStringLiteral("Der FTP-Server %1 hat keine Datenverbindung zum Programm aufgebaut (aktiver Modus).").arg(server);
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("Der FTP-Server hat die Datei abgelehnt: %1").arg(v.letzteFehlerzeile);
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Die Datei kann nicht gelesen werden.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        if (!v.antwortGesehen)
            return QStringLiteral("Der FTP-Server %1 hat die Verbindung ohne Antwort beendet.").arg(server);
        break;
    default:
        break;
    }
    if (!v.letzteFehlerzeile.isEmpty())
        return QStringLiteral("Der FTP-Server hat abgelehnt: %1").arg(v.letzteFehlerzeile);
    return QStringLiteral("Fehler bei der Übertragung: %1").arg(curlText);
}

TFtpErgebnis Fehler(const QString& grund, bool verbindung) {
    TFtpErgebnis e;
    e.Verbindungsfehler = verbindung;
    e.Meldung = RedactSecrets((verbindung ? kFtpVerbindungsfehler : QStringLiteral("Fehler bei FTP Übertragung!")) +
                              QStringLiteral("\r\r") + grund);
    return e;
}

} // namespace

TFtpErgebnis FtpHochladen(const TFtpZugang& z, const QString& datei, const TFtpProtokoll& protokoll) {
    RegisterSecretValue(z.Passwort);
    const QString host = z.Host.trimmed();
    if (host.isEmpty() || !GueltigerHost(host))
        return Fehler(QStringLiteral("Es ist kein gültiger FTP-Host angegeben (nur Name oder Adresse des Servers)."), true);
    if (z.Port <= 0 || z.Port > 65535)
        return Fehler(QStringLiteral("Der Port %1 ist ungültig.").arg(z.Port), true);
    if (MitSteuerzeichen(z.Benutzer) || MitSteuerzeichen(z.Passwort))
        return Fehler(QStringLiteral("Benutzer oder Passwort enthalten Steuerzeichen (Zeilenumbruch)."), true);
    if (MitSteuerzeichen(z.Ordner))
        return Fehler(QStringLiteral("Der Ablageort enthält Steuerzeichen (Zeilenumbruch)."), true);
    if (!z.Verschluesselt && !z.KlartextBestaetigt)
        return Fehler(kFtpKlartextNichtBestaetigt, true);
    QFile file(datei);
    if (!QFileInfo(datei).isFile() || !file.open(QIODevice::ReadOnly))
        return Fehler(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(datei), false);
    TQuelle quelle;
    quelle.text = TextMitLf(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return Fehler(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(datei), false);
    file.close();

    CurlStarten();
    TCurl c;
    if (!c.h || !c.url)
        return Fehler(QStringLiteral("Die FTP-Übertragung kann nicht gestartet werden."), true);
    const QByteArray hostText = (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host).toUtf8();
    const QByteArray port = QByteArray::number(z.Port);
    const QByteArray pfad = UrlPfad(z.Ordner.trimmed(), QFileInfo(datei).fileName());
    if (curl_url_set(c.url, CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
        curl_url_set(c.url, CURLUPART_HOST, hostText.constData(), 0) != CURLUE_OK ||
        curl_url_set(c.url, CURLUPART_PORT, port.constData(), 0) != CURLUE_OK ||
        curl_url_set(c.url, CURLUPART_PATH, pfad.constData(), 0) != CURLUE_OK)
        return Fehler(QStringLiteral("Host oder Ablageort ergeben keine gültige FTP-Adresse."), true);

    TVerlauf verlauf;
    verlauf.protokoll = &protokoll;
    char fehler[CURL_ERROR_SIZE] = {0};
    const QByteArray benutzer = z.Benutzer.toUtf8();
    const QByteArray passwort = z.Passwort.toUtf8();
    const QByteArray zertifikate = QFile::encodeName(z.Zertifikate);
    const long warten = qMax(1, z.Wartezeit);
    curl_easy_setopt(c.h, CURLOPT_CURLU, c.url);
    curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, fehler);
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.h, CURLOPT_FORBID_REUSE, 1L);
    if (!benutzer.isEmpty()) {
        curl_easy_setopt(c.h, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(c.h, CURLOPT_PASSWORD, passwort.constData());
    }
    curl_easy_setopt(c.h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.h, CURLOPT_READFUNCTION, Lesen);
    curl_easy_setopt(c.h, CURLOPT_READDATA, &quelle);
    // what curl is given; it counts the CRs it adds itself
    curl_easy_setopt(c.h, CURLOPT_INFILESIZE_LARGE, curl_off_t(quelle.text.size()));
    // Plain FTP in active mode on the control connection's address, as the wholesalers' servers expect it.
    // FTPS in passive mode: a firewall cannot read the encrypted PORT command to let the server's connection
    // back in, and the libcurl of Debian 12 (7.88) cannot open an active data connection with TLS.
    if (!z.Verschluesselt)
        curl_easy_setopt(c.h, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c.h, CURLOPT_TRANSFERTEXT, 1L);      // TYPE A
    curl_easy_setopt(c.h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, warten);
    curl_easy_setopt(c.h, CURLOPT_SERVER_RESPONSE_TIMEOUT, warten);
    curl_easy_setopt(c.h, CURLOPT_ACCEPTTIMEOUT_MS, warten * 1000);
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_TIME, warten * 4);
    if (z.Verschluesselt) {
        curl_easy_setopt(c.h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c.h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));  // AUTH TLS, not the older AUTH SSL first
        curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!zertifikate.isEmpty())
            curl_easy_setopt(c.h, CURLOPT_CAINFO, zertifikate.constData());
    }
    curl_easy_setopt(c.h, CURLOPT_DEBUGFUNCTION, Trace);
    curl_easy_setopt(c.h, CURLOPT_DEBUGDATA, &verlauf);
    curl_easy_setopt(c.h, CURLOPT_VERBOSE, 1L);

    verlauf.Zeile(QStringLiteral("Verbindung zu %1:%2").arg(host).arg(z.Port));
    const CURLcode code = curl_easy_perform(c.h);
    const QString curlText = fehler[0] ? QString::fromUtf8(fehler) : QString::fromUtf8(curl_easy_strerror(code));
    if (code != CURLE_OK) {
        verlauf.Zeile(QStringLiteral("Abgebrochen: ") + curlText);
        return Fehler(Grund(z, code, verlauf, curlText), !verlauf.storGesendet);
    }
    verlauf.Zeile(QStringLiteral("Verbindung beendet"));
    TFtpErgebnis e;
    e.Gesendet = true;
    return e;
}
