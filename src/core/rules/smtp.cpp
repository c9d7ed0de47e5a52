#include "core/rules/smtp.h"

#include "core/clock.h"
#include "core/secrets.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>
#include <curl/curl.h>
#include <mutex>

namespace {

// The password is known as a secret before anything of this run can be logged.
[[maybe_unused]] const bool kSchluesselBekannt = [] {
    RegisterSecretKey(kSmtpPasswortKey);
    return true;
}();

void CurlStarten() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header value from an edit: line breaks would start headers of the user's own.
QString Kopfwert(const QString& wert) {
    QString w = wert;
    w.replace(QLatin1String("\r\n"), QLatin1String(" "));
    w.replace(QLatin1Char('\r'), QLatin1Char(' '));
    w.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return w.trimmed();
}

bool NurAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// RFC 2047 encoded words of at most 45 bytes of UTF-8 each (a word stays under 75 characters), never
// splitting a character.
QByteArray KodierterKopf(const QString& text) {
    if (NurAscii(text))
        return text.toLatin1();
    QList<QByteArray> woerter;
    QByteArray wort;
    for (int i = 0; i < text.size(); ++i) {
        int laenge = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            laenge = 2;
        const QByteArray zeichen = text.mid(i, laenge).toUtf8();
        i += laenge - 1;
        if (wort.size() + zeichen.size() > 45) {
            woerter << wort;
            wort.clear();
        }
        wort += zeichen;
    }
    if (!wort.isEmpty())
        woerter << wort;
    QByteArray out;
    for (const QByteArray& w : woerter) {
        if (!out.isEmpty())
            out += ' ';
        out += QByteArray("=?UTF-8?B?") + w.toBase64() + QByteArray("?=");
    }
    return out;
}

// A host name or address as it may stand in the URL; nothing of a path, user or query.
bool GueltigerServer(const QString& server) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    if (name.match(server).hasMatch())
        return true;
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return server.contains(QLatin1Char(':')) && ipv6.match(server).hasMatch();
}

QString Text(const char* s) { return QString::fromUtf8(s); }

bool MitAnmeldung(const TSmtpKonto& konto) { return !konto.Benutzer.isEmpty(); }

// Follows the exchange through libcurl's trace: which request the client sent last and the server's
// final answer to it. Only command words are read from what the client sends.
struct TVerlauf {
    const TSmtpProtokoll* protokoll = nullptr;
    int anfrage = 0;           // connect until the first command
    bool antwortGesehen = false;
    bool authFortsetzung = false;
    int letzterFehler = 0;     // the last reply code of 400 and above
    QString letzteFehlerzeile; // its text
    int authCode = 0;          // the final reply to AUTH
    // Since the last exchange with the server (an answer, a command or mail data it was sent, other than
    // QUIT): the closing QUIT may use only what is left of the wait, so a server that went silent after
    // the mail data costs one wait, not two.
    QElapsedTimer seitAustausch;
    bool quitGesendet = false;
    bool zeitAbgelaufen = false;

    void Zeile(const QString& z) const {
        if (protokoll && *protokoll)
            (*protokoll)(z);
    }

    void Gesendet(const QByteArray& daten) {
        if (authFortsetzung)
            return;  // the user name or password of the login, never looked at
        const QByteArray wort = daten.trimmed().split(' ').value(0).toUpper();
        static const QList<QPair<QByteArray, int>> kAnfragen = {
            {"HELO", 1}, {"MAIL", 2}, {"VRFY", 3}, {"RCPT", 4}, {"DATA", 5},
            {"QUIT", 6}, {"RSET", 7}, {"EHLO", 10}, {"AUTH", 11}, {"STARTTLS", -1}};
        for (const auto& [befehl, nummer] : kAnfragen)
            if (wort == befehl) {
                anfrage = nummer;
                if (nummer == 6)
                    quitGesendet = true;
                else
                    seitAustausch.restart();
                return;
            }
        seitAustausch.restart();
    }

    void Empfangen(const QByteArray& daten) {
        seitAustausch.restart();
        const QByteArray zeile = daten.trimmed();
        if (zeile.size() < 3)
            return;
        bool ok = false;
        const int code = zeile.left(3).toInt(&ok);
        if (!ok || (zeile.size() > 3 && zeile.at(3) == '-'))
            return;  // not the last line of the answer
        antwortGesehen = true;
        if (code == 334) {  // the login asks for the next part
            authFortsetzung = anfrage == 11;
            return;
        }
        authFortsetzung = false;
        if (code == 354)  // DATA: go ahead
            return;
        if (anfrage == 11)
            authCode = code;
        if (code >= 400) {
            letzterFehler = code;
            letzteFehlerzeile = RedactSecrets(QString::fromUtf8(zeile).simplified()).left(200);  // blanked before it is cut
        }
        if (anfrage >= 0)
            Zeile(QStringLiteral("RequestDone Rq=%1 Error=%2").arg(anfrage).arg(code >= 400 ? code : 0));
    }
};

int Trace(CURL*, curl_infotype art, char* daten, size_t groesse, void* verlauf) {
    auto* v = static_cast<TVerlauf*>(verlauf);
    if (art == CURLINFO_HEADER_OUT)
        v->Gesendet(QByteArray(daten, qsizetype(groesse)));
    else if (art == CURLINFO_HEADER_IN)
        v->Empfangen(QByteArray(daten, qsizetype(groesse)));
    else if (art == CURLINFO_DATA_OUT && !v->quitGesendet)
        v->seitAustausch.restart();  // the mail itself going out
    return 0;
}

struct TWarten {
    TVerlauf* verlauf;
    qint64 ms;
};

// Called by libcurl at least once a second while it waits, also for the answer to QUIT.
int Fortschritt(void* daten, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* w = static_cast<TWarten*>(daten);
    if (w->verlauf->quitGesendet && w->verlauf->seitAustausch.elapsed() > w->ms) {
        w->verlauf->zeitAbgelaufen = true;
        return 1;  // the server is gone: leave without its goodbye
    }
    return 0;
}

struct TCurl {
    CURL* h = curl_easy_init();
    curl_slist* empfaenger = nullptr;
    curl_slist* koepfe = nullptr;
    curl_mime* mime = nullptr;
    ~TCurl() {
        curl_mime_free(mime);
        curl_slist_free_all(empfaenger);
        curl_slist_free_all(koepfe);
        curl_easy_cleanup(h);
    }
};

QByteArray MitCrLf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

QByteArray Datumskopf() { return QByteArray("Date: ") + Now().toString(Qt::RFC2822Date).toLatin1(); }

struct TVersuch {
    CURLcode code = CURLE_OK;
    TVerlauf verlauf;
    QString curlText;
};

TVersuch Versuch(const TSmtpKonto& konto, int port, const TSmtpMail& mail, const QStringList& empfaenger, bool mitAnmeldung,
                 const TSmtpProtokoll& protokoll) {
    TVersuch v;
    v.verlauf.protokoll = &protokoll;
    TCurl c;
    if (!c.h) {
        v.code = CURLE_FAILED_INIT;
        return v;
    }
    char fehler[CURL_ERROR_SIZE] = {0};
    const bool tls = konto.Verschluesselung == TSmtpVerschluesselung::Tls;
    QString host = konto.Server.trimmed();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QByteArray url = (QLatin1String(tls ? "smtps://" : "smtp://") + host + QLatin1Char(':') + QString::number(port)).toUtf8();
    curl_easy_setopt(c.h, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, fehler);
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    // The connection ends with this transfer, so QUIT is part of it (and of the protocol).
    curl_easy_setopt(c.h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, long(konto.Verbindungswartezeit));
    curl_easy_setopt(c.h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(konto.Verbindungswartezeit));
    // A transfer that stalls for a minute ends; a large attachment on a slow line does not.
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_TIME, 60L);
    // A login goes over TLS only: without an encryption chosen, STARTTLS is required as soon as there is
    // one, and a server that does not offer it gets neither the login nor the mail.
    const QByteArray benutzer = konto.Benutzer.toUtf8();
    const QByteArray passwort = konto.Passwort.toUtf8();
    const bool anmeldung = mitAnmeldung && !benutzer.isEmpty();
    if (konto.Verschluesselung == TSmtpVerschluesselung::StartTls ||
        (konto.Verschluesselung == TSmtpVerschluesselung::Keine && MitAnmeldung(konto)))
        curl_easy_setopt(c.h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray zertifikate = QFile::encodeName(konto.Zertifikate);
    if (!zertifikate.isEmpty())
        curl_easy_setopt(c.h, CURLOPT_CAINFO, zertifikate.constData());
    if (anmeldung) {
        curl_easy_setopt(c.h, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(c.h, CURLOPT_PASSWORD, passwort.constData());
        curl_easy_setopt(c.h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    const QByteArray von = QByteArray("<") + Kopfwert(mail.Von).toUtf8() + QByteArray(">");
    curl_easy_setopt(c.h, CURLOPT_MAIL_FROM, von.constData());
    for (const QString& a : empfaenger) {
        const QByteArray adresse = QByteArray("<") + Kopfwert(a).toUtf8() + ">";
        c.empfaenger = curl_slist_append(c.empfaenger, adresse.constData());
    }
    curl_easy_setopt(c.h, CURLOPT_MAIL_RCPT, c.empfaenger);

    const QByteArray host8 = QSysInfo::machineHostName().toLatin1();
    const QList<QByteArray> koepfe = {
        QByteArray("From: ") + Kopfwert(mail.Von).toUtf8(), QByteArray("To: ") + Kopfwert(mail.An).toUtf8(),
        QByteArray("Subject: ") + KodierterKopf(Kopfwert(mail.Betreff)), Datumskopf(),
        QByteArray("Message-ID: <") + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + QByteArray("@") +
            (host8.isEmpty() ? QByteArray("rudadavidezad") : host8) + QByteArray(">")};
    for (const QByteArray& kopf : koepfe)
        c.koepfe = curl_slist_append(c.koepfe, kopf.constData());
    curl_easy_setopt(c.h, CURLOPT_HTTPHEADER, c.koepfe);

    c.mime = curl_mime_init(c.h);
    curl_mimepart* text = curl_mime_addpart(c.mime);
    const QByteArray body = MitCrLf(mail.Text);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString& pfad : mail.Anhaenge) {
        curl_mimepart* teil = curl_mime_addpart(c.mime);
        curl_mime_filedata(teil, QFile::encodeName(pfad).constData());
        curl_mime_type(teil, pfad.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? "application/pdf"
                                                                                        : "application/octet-stream");
        curl_mime_encoder(teil, "base64");
    }
    curl_easy_setopt(c.h, CURLOPT_MIMEPOST, c.mime);

    TVerlauf* verlauf = &v.verlauf;
    curl_easy_setopt(c.h, CURLOPT_DEBUGFUNCTION, Trace);
    curl_easy_setopt(c.h, CURLOPT_DEBUGDATA, verlauf);
    curl_easy_setopt(c.h, CURLOPT_VERBOSE, 1L);
    TWarten warten{verlauf, qint64(konto.Verbindungswartezeit) * 1000};
    curl_easy_setopt(c.h, CURLOPT_XFERINFOFUNCTION, Fortschritt);
    curl_easy_setopt(c.h, CURLOPT_XFERINFODATA, &warten);
    curl_easy_setopt(c.h, CURLOPT_NOPROGRESS, 0L);

    verlauf->seitAustausch.start();
    v.code = curl_easy_perform(c.h);
    v.curlText = fehler[0] ? Text(fehler) : Text(curl_easy_strerror(v.code));
    if (v.code != CURLE_OK && !v.verlauf.antwortGesehen)
        v.verlauf.Zeile(QStringLiteral("RequestDone Rq=0 Error=%1").arg(int(v.code)));
    return v;
}

QString Grund(const TSmtpKonto& konto, int port, const TVersuch& v) {
    const QString server = konto.Server.trimmed() + QLatin1Char(':') + QString::number(port);
    if (v.verlauf.zeitAbgelaufen)
        return QStringLiteral("Der Mailserver %1 antwortet nicht.").arg(server);
    if (v.code == CURLE_USE_SSL_FAILED && konto.Verschluesselung == TSmtpVerschluesselung::Keine)
        return kSmtpNurVerschluesselt.arg(server);
    switch (v.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Mailserver \"%1\" wurde nicht gefunden.").arg(konto.Server.trimmed());
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Der Mailserver %1 ist nicht erreichbar.").arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der Mailserver %1 antwortet nicht.").arg(server);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der Mailserver %1 bietet keine verschlüsselte Verbindung (STARTTLS) an.").arg(server);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Das Zertifikat des Mailservers %1 ist nicht vertrauenswürdig oder gehört zu einem "
                              "anderen Server.").arg(server);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Die verschlüsselte Verbindung zum Mailserver %1 ist nicht zustande gekommen (%2).")
            .arg(server, v.curlText);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Der Mailserver hat die Anmeldung mit Benutzer und Passwort abgelehnt.");
    case CURLE_READ_ERROR:
        return QStringLiteral("Eine Anlage der Email kann nicht gelesen werden.");
    default:
        break;
    }
    if (v.verlauf.letzterFehler)
        return QStringLiteral("Der Mailserver hat die Email abgelehnt: %1").arg(v.verlauf.letzteFehlerzeile);
    return QStringLiteral("Fehler bei der Übertragung: %1").arg(v.curlText);
}

const QString kNichtVersendet = QStringLiteral("Die Email wurde nicht versendet!\r\r");

} // namespace

QStringList SmtpEmpfaenger(const QString& an, const QString& bcc) {
    QStringList out;
    for (const QString& text : {an, bcc}) {
        QString stueck;
        bool inAnfuehrung = false;
        auto fertig = [&] {
            const QString s = stueck.trimmed();
            if (!s.isEmpty())
                out << s;
            stueck.clear();
        };
        for (const QChar c : text) {
            if (c == QLatin1Char('"'))
                inAnfuehrung = !inAnfuehrung;
            if (!inAnfuehrung && (c == QLatin1Char(',') || c == QLatin1Char(';')))
                fertig();
            else
                stueck += c;
        }
        fertig();
    }
    return out;
}

int SmtpPortNummer(const QString& port) {
    const QString p = port.trimmed().toLower();
    if (p == QLatin1String("smtp"))
        return 25;
    if (p == QLatin1String("submission"))
        return 587;
    if (p == QLatin1String("smtps"))
        return 465;
    bool ok = false;
    const int n = p.toInt(&ok);
    return ok && n > 0 && n < 65536 && !p.startsWith(QLatin1Char('+')) ? n : 0;
}

TSmtpErgebnis SmtpSenden(const TSmtpKonto& konto, const TSmtpMail& mail, const TSmtpProtokoll& protokoll) {
    TSmtpErgebnis e;
    RegisterSecretValue(konto.Passwort);
    const int port = SmtpPortNummer(konto.Port);
    if (!GueltigerServer(konto.Server.trimmed())) {
        e.Meldung = kNichtVersendet + QStringLiteral("Es ist kein gültiger SMTP-Server angegeben.");
        return e;
    }
    if (!port) {
        e.Meldung = kNichtVersendet + QStringLiteral("Der Port \"%1\" ist ungültig.").arg(konto.Port);
        return e;
    }
    for (const QString& pfad : mail.Anhaenge)
        if (!QFileInfo(pfad).isFile() || !QFileInfo(pfad).isReadable()) {
            e.Meldung = kNichtVersendet + QStringLiteral("Die Anlage \"%1\" kann nicht gelesen werden.").arg(pfad);
            return e;
        }
    const QStringList empfaenger = SmtpEmpfaenger(mail.An, mail.Bcc);
    if (empfaenger.isEmpty()) {
        e.Meldung = kNichtVersendet + QStringLiteral("Es ist kein Empfänger angegeben.");
        return e;
    }
    CurlStarten();
    TVersuch v = Versuch(konto, port, mail, empfaenger, true, protokoll);
    if (v.code == CURLE_LOGIN_DENIED) {
        // A refused login does not stop the mail: a server that takes mail without one still gets it. When it
        // does not, the user reads why the login was refused (the server may quote what was typed: the
        // password is a secret of the run, so the text shows it as "***").
        e.AnmeldungAbgelehnt = true;
        const QString anmeldung = v.verlauf.letzteFehlerzeile;
        v = Versuch(konto, port, mail, empfaenger, false, protokoll);
        if (v.code != CURLE_OK) {
            const QString grund = anmeldung.isEmpty() ? v.verlauf.letzteFehlerzeile : anmeldung;
            e.Meldung = RedactSecrets(kNichtVersendet +
                                      QStringLiteral("Der Mailserver hat die Anmeldung mit Benutzer und Passwort abgelehnt.") +
                                      (grund.isEmpty() ? QString() : QStringLiteral("\r") + grund));
            return e;
        }
    }
    if (v.code != CURLE_OK) {
        e.Meldung = RedactSecrets(kNichtVersendet + Grund(konto, port, v));
        return e;
    }
    e.Gesendet = true;
    return e;
}
