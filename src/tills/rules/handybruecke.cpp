#include "tills/rules/handybruecke.h"

#include "core/data/dm_datenbank.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/rules/angestelltenpin.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <unistd.h>

namespace {

const QByteArray kZeilenende = QByteArrayLiteral("\r\n");

bool HatVerboteneZeichen(const QString& s) {
    return s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

QString Kodiert(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }

// Replaces `alt` by `neu` in the statement of the line named `name`; a line that does not hold `alt` stays.
void Ersetze(QStringList& zeilen, const QString& name, const QString& alt, const QString& neu) {
    const QString kopf = name + QLatin1Char('=');
    for (QString& z : zeilen)
        if (z.startsWith(kopf)) {
            const int stelle = z.indexOf(alt, kopf.size());
            if (stelle >= 0)
                z.replace(stelle, alt.size(), neu);
            return;
        }
}

} // namespace

TBrueckenServer TrenneServername(const QString& servername, int servertyp) {
    TBrueckenServer s;
    const QString text = servername.trimmed();
    const int strich = text.indexOf(QLatin1Char('\\'));
    s.Server = strich < 0 ? text : text.left(strich);
    s.Instanz = strich < 0 ? QString() : text.mid(strich + 1);
    s.Port = servertyp == 0 ? 3306 : 5432;
    const int doppelpunkt = s.Server.lastIndexOf(QLatin1Char(':'));
    if (doppelpunkt > 0 && !s.Server.contains(QLatin1Char(']'), Qt::CaseSensitive)) {
        bool ok = false;
        const int port = s.Server.mid(doppelpunkt + 1).toInt(&ok);
        if (ok && port > 0 && port <= 65535) {
            s.Port = port;
            s.Server = s.Server.left(doppelpunkt);
        }
    }
    return s;
}

std::optional<QString> PruefeBrueckenZugang(const TBrueckenZugang& z) {
    const TBrueckenServer s = TrenneServername(z.Servername, z.Servertyp);
    for (const QString& wert : {z.Servername, z.Datenbank, z.Benutzer, z.Passwort})
        if (HatVerboteneZeichen(wert))
            return kBrueckeZugangUngueltig;
    // the host goes into the URL as it stands: only what a host name or address holds
    for (const QChar c : s.Server)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('[') ||
              c == QLatin1Char(']') || c == QLatin1Char(':')))
            return kBrueckeZugangUngueltig;
    bool ok = false;
    const int port = z.Port.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return kBrueckePortUngueltig;
    return std::nullopt;
}

QString BrueckenTreiberKlasse(int servertyp) {
    return servertyp == 0 ? QStringLiteral("org.mariadb.jdbc.Driver") : QStringLiteral("org.postgresql.Driver");
}

QString BrueckenJdbcUrl(const TBrueckenZugang& z) {
    const TBrueckenServer s = TrenneServername(z.Servername, z.Servertyp);
    return QStringLiteral("jdbc:%1://%2:%3/%4?user=%5&password=%6")
        .arg(z.Servertyp == 0 ? QStringLiteral("mariadb") : QStringLiteral("postgresql"), s.Server)
        .arg(s.Port)
        .arg(Kodiert(z.Datenbank.trimmed()), Kodiert(z.Benutzer.trimmed()), Kodiert(z.Passwort.trimmed()));
}

QStringList BrueckenAbfragen(const QStringList& abfragestrings, int servertyp, int firma, bool pinSperre) {
    QStringList z = abfragestrings;
    // the phones log in by statement 2; no PIN leaves the database, the result keeps its three columns
    Ersetze(z, QStringLiteral("sql.select_benutzer"), QStringLiteral("BenutzerLogin,PIN,ID_Ang"),
            QStringLiteral("BenutzerLogin,'' AS PIN,ID_Ang"));
    // The PIN column holds a slow salted hash that SQL cannot check: the phone's PIN is compared with the
    // employee's phone form, a salted chain of SHA-256 the server computes (the PIN loses its leading zeros
    // there as in the tills), by the server's login check that counts wrong PINs where it could be made.
    Ersetze(z, QStringLiteral("sql.select_anmeldungpruefen"), QStringLiteral("SELECT BenutzerLogin,ID_Ang FROM Angestellte where BenutzerLogin = ? and PIN = ?"),
            pinSperre ? HandyPinSperrAbfrage() : HandyPinAnmeldeAbfrage(servertyp == 0));
    const QString eigeneFirma = QStringLiteral("Firma = %1 ").arg(firma);
    for (const char* name : {"sql.select_firmenname", "sql.select_mwsteuern", "sql.select_uidnummer"})
        Ersetze(z, QString::fromLatin1(name), QStringLiteral("Firma = 1 "), eigeneFirma);
    // SQL Server's "Top 1" in the dialect of the server; an empty shop name sorts last as it did there
    const QString einstellungen = QStringLiteral("sql.select_einstellungen");
    Ersetze(z, einstellungen, QStringLiteral("SELECT Top 1 "), QStringLiteral("SELECT "));
    Ersetze(z, einstellungen, QStringLiteral("order by WebShopServerName desc"),
            servertyp == 0 ? QStringLiteral("order by WebShopServerName desc LIMIT 1")
                           : QStringLiteral("order by WebShopServerName desc nulls last LIMIT 1"));
    return z;
}

QByteArray ConfigPropertiesText(const TBrueckenZugang& z, const QStringList& abfragestrings, bool pinSperre) {
    if (const auto fehler = PruefeBrueckenZugang(z))
        throw ETestException(*fehler);
    QStringList zeilen;
    zeilen << QStringLiteral("DriverClass=") + BrueckenTreiberKlasse(z.Servertyp) << QStringLiteral("JdbcUrl=") + BrueckenJdbcUrl(z)
           << QString() << QStringLiteral("ServerPort=") + z.Port.trimmed() << QString();
    zeilen << BrueckenAbfragen(abfragestrings, z.Servertyp, z.Firma, pinSperre);
    QByteArray text;
    for (const QString& zeile : zeilen)
        text += zeile.toUtf8() + kZeilenende;
    return text;
}

void WriteConfigProperties(const TBrueckenZugang& z, const QStringList& abfragestrings, const QString& ordner, bool pinSperre) {
    const QByteArray text = ConfigPropertiesText(z, abfragestrings, pinSperre);
    const QString datei = QDir(ordner).filePath(kConfigProperties);
    QSaveFile f(datei);
    // the file holds the database password: only this user reads it, also while it is written
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(text) != text.size() || !f.commit())
        throw ETestException(QStringLiteral("Datei %1 konnte nicht geschrieben werden: %2").arg(datei, f.errorString()));
    QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString SchreibeBrueckenEinstellungen(const TBrueckenZugang& z, const QStringList& abfragestrings, const QString& ordner,
                                      const QSqlDatabase& db) {
    // the settings are checked before anything is made on the server
    if (const auto fehler = PruefeBrueckenZugang(z))
        throw ETestException(*fehler);
    const std::optional<QString> grund = LegeHandyPinPruefungAn(db);
    WriteConfigProperties(z, abfragestrings, ordner, !grund);
    if (!grund)
        return QString();
    WriteProtokoll(ProtokollText(QStringLiteral("Kellnerhandys ohne PIN-Sperre: ") + *grund));
    return kBrueckeOhnePinSperre.arg(*grund);
}

void EnableServerFuerMobileKasse(const QSqlDatabase& db) {
    TQuery(db, SharedSqlFor(QStringLiteral("qry_mobileserveraktiviert"), db)).ExecSQL();
}

void DisableServerFuerMobileKasse(const QSqlDatabase& db) {
    TQuery(db, SharedSqlFor(QStringLiteral("qry_mobileserverdeaktiviert"), db)).ExecSQL();
}

TJavaProgramm PruefeJavaProgramm(const QString& javapfad) {
    TJavaProgramm j;
    const QString ordner = javapfad.trimmed();
    if (ordner.isEmpty() || !QDir::isAbsolutePath(ordner)) {
        j.Fehler = QStringLiteral("Der Pfad zu Java muß ein vollständiger Ordnerpfad sein: %1").arg(ordner);
        return j;
    }
    const QFileInfo angegeben(QDir(ordner).filePath(QStringLiteral("java")));
    const QFileInfo datei(angegeben.canonicalFilePath());
    if (!angegeben.exists() || !datei.isFile() || !datei.isExecutable()) {
        j.Fehler = QStringLiteral("Java wurde nicht gefunden: %1").arg(angegeben.filePath());
        return j;
    }
    const QFileDevice::Permissions rechte = datei.permissions();
    const bool fremdSchreibbar = rechte & (QFileDevice::WriteGroup | QFileDevice::WriteOther);
    const uint besitzer = datei.ownerId();
    if (fremdSchreibbar || (besitzer != 0 && besitzer != uint(::geteuid()))) {
        j.Fehler = QStringLiteral("Java wird nicht gestartet: %1 darf nur von seinem Besitzer geändert werden.").arg(datei.filePath());
        return j;
    }
    j.Programm = angegeben.absoluteFilePath();
    return j;
}

QStringList BrueckenArgumente(const QString& programmordner) {
    QString ordner = QDir::cleanPath(programmordner);
    if (!ordner.endsWith(QLatin1Char('/')))
        ordner += QLatin1Char('/');
    const QString klassenpfad = QStringList{QStringLiteral("."), ordner + QStringLiteral("libs/*"), ordner + QStringLiteral("jdbc_driver/*")}
                                    .join(QLatin1Char(':'));
    return {QStringLiteral("-Xmx256m"), QStringLiteral("-cp"), klassenpfad, kBrueckenHauptklasse};
}

TBrueckenProzess::TBrueckenProzess() = default;

TBrueckenProzess::~TBrueckenProzess() { Beenden(); }

bool TBrueckenProzess::Neustarten(const QString& javapfad, const QString& programmordner, QString* fehler) {
    Beenden();
    const TJavaProgramm java = PruefeJavaProgramm(javapfad);
    if (java.Programm.isEmpty()) {
        if (fehler)
            *fehler = java.Fehler;
        return false;
    }
    auto p = std::make_unique<QProcess>();
    p->setProgram(java.Programm);
    p->setArguments(BrueckenArgumente(programmordner));
    p->setWorkingDirectory(programmordner);  // "." of the class path and the settings file
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->setStandardInputFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(10000)) {
        if (fehler)
            *fehler = QStringLiteral("Die Datenbankbrücke der Kellnerhandys konnte nicht gestartet werden: %1").arg(p->errorString());
        return false;
    }
    m_prozess = std::move(p);
    return true;
}

void TBrueckenProzess::Beenden() {
    if (!m_prozess)
        return;
    if (m_prozess->state() != QProcess::NotRunning) {
        m_prozess->terminate();
        if (!m_prozess->waitForFinished(5000)) {
            m_prozess->kill();
            m_prozess->waitForFinished(5000);
        }
    }
    m_prozess.reset();
}

bool TBrueckenProzess::Laeuft() const { return m_prozess && m_prozess->state() == QProcess::Running; }

qint64 TBrueckenProzess::ProzessId() const { return m_prozess ? m_prozess->processId() : 0; }

TBrueckenProzess& HandyBruecke() {
    static TBrueckenProzess bruecke;
    return bruecke;
}

int MobilAnzeigePosition(int gespeichert, bool doppelt) {
    if (gespeichert < 1 || gespeichert > 999)
        return 0;
    return doppelt ? gespeichert / 2 : gespeichert;
}

int MobilSpeicherPosition(int position, bool doppelt) { return doppelt ? 2 * position : position; }

QPoint KlemmeMarke(const QPoint& ziel, const QSize& marke, const QSize& seite) {
    const int x = std::max(0, std::min(ziel.x(), seite.width() - marke.width()));
    const int y = std::max(0, std::min(ziel.y(), seite.height() - marke.height()));
    return {x, y};
}
