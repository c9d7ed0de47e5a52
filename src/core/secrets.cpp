#include "core/secrets.h"

#include "core/prompts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <cstdio>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

#include <algorithm>

namespace {
const QString kService = QStringLiteral("RudadaVidezad");

QSet<QString>& KnownSecrets() {
    static QSet<QString> known;
    return known;
}

// The keyring is asked only while a session bus exists; without one every job fails at once anyway, and the
// file store serves. Once a job fails for want of a service the rest of the run uses the file.
bool g_keyringFailed = false;

bool KeyringUsable() {
    if (g_keyringFailed || !QCoreApplication::instance())
        return false;
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

template <typename Job>
QKeychain::Error RunJob(Job& job) {
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    const QKeychain::Error e = job.error();
    if (e == QKeychain::NoBackendAvailable || e == QKeychain::OtherError || e == QKeychain::AccessDenied ||
        e == QKeychain::NotImplemented)
        g_keyringFailed = true;
    return e;
}

// The file store as it lies on the disk: missing (no secret yet), readable, or damaged (cut off, overwritten).
struct TDatei {
    QJsonObject all;
    bool beschaedigt = false;
};

TDatei ReadFile() {
    TDatei d;
    QFile f(SecretFilePath());
    if (!f.exists())
        return d;
    if (!f.open(QIODevice::ReadOnly)) {
        d.beschaedigt = true;
        return d;
    }
    const QByteArray data = f.readAll();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        d.beschaedigt = !data.trimmed().isEmpty();
    else
        d.all = doc.object();
    return d;
}

// A damaged file is said once per run: the secrets in it can no longer be read.
void MeldeBeschaedigt(const QString& aufbewahrt) {
    static QString gemeldet;
    const QString ort = aufbewahrt.isEmpty() ? SecretFilePath() : aufbewahrt;
    if (gemeldet == ort)
        return;
    gemeldet = ort;
    ShowMessage(aufbewahrt.isEmpty()
                    ? QStringLiteral("Die Datei der gespeicherten Kennwörter ist beschädigt und kann nicht gelesen werden:\r%1\r\r"
                                     "Die darin gespeicherten Kennwörter (Datenbank, E-Mail, Kasse) fehlen, bis die Datei "
                                     "aus einer Sicherung zurückgeholt oder die Kennwörter neu eingegeben werden.")
                          .arg(ort)
                    : QStringLiteral("Die Datei der gespeicherten Kennwörter war beschädigt. Sie wurde unverändert "
                                     "aufbewahrt als:\r%1\r\rDie darin gespeicherten Kennwörter (Datenbank, E-Mail, Kasse) "
                                     "müssen neu eingegeben werden, sofern die Datei nicht aus einer Sicherung "
                                     "zurückgeholt wird.")
                          .arg(ort));
}

// Before a damaged file is replaced, it is kept under a name of its own: what it still holds may be
// recovered, and nothing is lost without a word.
bool KeepDamagedFile() {
    const QString path = SecretFilePath();
    const QString base = path + QStringLiteral(".beschaedigt-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = base + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(path, aside))
        return false;
    MeldeBeschaedigt(aside);
    return true;
}

// The file's secrets for a change; a damaged file is kept aside first (false when even that fails).
bool ReadFileForChange(QJsonObject& all) {
    TDatei d = ReadFile();
    if (d.beschaedigt && !KeepDamagedFile())
        return false;
    all = d.all;
    return true;
}

QSet<QString>& KnownKeys() {
    static QSet<QString> keys{kServerPasswortKey, kDatenbankPasswortKey, kVerbindungsPasswortKey};
    return keys;
}

bool WriteFile(const QJsonObject& all) {
    const QString path = SecretFilePath();
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return false;
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The file is created with owner-only rights before the first byte is written, then moved in place.
    const QString tmp = path + QStringLiteral(".neu");
    QFile::remove(tmp);
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray data = QJsonDocument(all).toJson(QJsonDocument::Compact);
    const bool ok = f.write(data) == data.size() && f.flush();
    f.close();
    if (!ok) {
        QFile::remove(tmp);
        return false;
    }
    // rename() replaces the old file in one step: a crash leaves either the old or the new secrets.
    return std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0;
}
} // namespace

QString SecretFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/") + kService +
           QStringLiteral("/geheim.json");
}

QString ReadSecret(const QString& key, const QString& defaultValue) {
    QString value;
    bool found = false;
    if (KeyringUsable()) {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(key);
        if (RunJob(job) == QKeychain::NoError) {
            value = job.textData();
            found = true;
        }
    }
    if (!found) {
        const TDatei d = ReadFile();
        if (d.beschaedigt)
            MeldeBeschaedigt(QString());
        if (d.all.contains(key)) {
            value = d.all.value(key).toString();
            found = true;
        }
    }
    if (!found)
        value = defaultValue;
    RegisterSecretValue(value);
    return value;
}

bool WriteSecret(const QString& key, const QString& value) {
    RegisterSecretValue(value);
    if (KeyringUsable()) {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(key);
        job.setTextData(value);
        if (RunJob(job) == QKeychain::NoError) {
            // A copy left in the file from a run without keyring would shadow nothing but must not linger.
            const TDatei d = ReadFile();
            if (!d.beschaedigt && d.all.contains(key)) {
                QJsonObject all = d.all;
                all.remove(key);
                WriteFile(all);
            }
            return true;
        }
    }
    QJsonObject all;
    if (!ReadFileForChange(all))
        return false;
    all.insert(key, value);
    return WriteFile(all);
}

bool DeleteSecret(const QString& key) {
    bool ok = true;
    if (KeyringUsable()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(key);
        const QKeychain::Error e = RunJob(job);
        ok = e == QKeychain::NoError || e == QKeychain::EntryNotFound;
    }
    const TDatei d = ReadFile();
    if (d.beschaedigt) {
        MeldeBeschaedigt(QString());  // the damaged file is left as it is: the key may not even be in it
        return false;
    }
    if (d.all.contains(key)) {
        QJsonObject all = d.all;
        all.remove(key);
        ok = WriteFile(all) && ok;
    }
    return ok;
}

void RegisterSecretKey(const QString& key) { KnownKeys().insert(key); }

void RegisterStoredSecrets() {
    // Every value of the file store, whichever setting it belongs to and whether or not it is used ...
    const TDatei d = ReadFile();
    for (auto it = d.all.constBegin(); it != d.all.constEnd(); ++it)
        RegisterSecretValue(it.value().toString());
    // ... and those of the keyring, by the keys the program knows.
    if (KeyringUsable())
        for (const QString& key : KnownKeys())
            ReadSecret(key);
}

void RegisterSecretValue(const QString& value) {
    if (value.size() >= 4)
        KnownSecrets().insert(value);
}

namespace {
// From this length on a secret is blanked wherever its text appears.
constexpr int kGanzerWertAb = 8;
} // namespace

QString RedactSecrets(const QString& text) {
    QString out = text;
    // key=value pairs of connection strings and driver messages
    static const QRegularExpression pair(
        QStringLiteral("\\b(password|passwort|pwd|kennwort|pin|secret|geheimnis)(\\s*[=:]\\s*)(\"[^\"]*\"|'[^']*'|[^;\\s,]+)"),
        QRegularExpression::CaseInsensitiveOption);
    out.replace(pair, QStringLiteral("\\1\\2***"));
    // Longest first: a shorter secret inside a longer one would otherwise blank only its own part and leave
    // the rest of the longer one readable.
    QStringList known = KnownSecrets().values();
    std::sort(known.begin(), known.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& s : known) {
        if (s.size() >= kGanzerWertAb) {
            out.replace(s, QStringLiteral("***"));
            continue;
        }
        // A short secret ("48213") is too likely to turn up inside an order number or an amount: blanking it
        // there would falsify the log and show by the stars where the digits stand. It is blanked only where it
        // stands as a value of its own, after a word that names a secret or after "=" / ":".
        const QRegularExpression alsWert(
            QStringLiteral("(\\b(?:password|passwort|pwd|kennwort|pin|secret|geheimnis)\\b\\s*[=:]?\\s*|[=:]\\s*)") +
                QRegularExpression::escape(s) + QStringLiteral("(?![\\w])"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        out.replace(alsWert, QStringLiteral("\\1***"));
    }
    return out;
}

QString DatenbankPasswort() { return ReadSecret(kDatenbankPasswortKey, QStringLiteral("lumbrix")); }

bool SetDatenbankPasswort(const QString& value) { return WriteSecret(kDatenbankPasswortKey, value); }
