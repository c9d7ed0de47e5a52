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
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
const QString kService = QStringLiteral("RudadaVidezad");

QSet<QString>& KnownSecrets() {
    static QSet<QString> known;
    return known;
}

// The known secrets and the login attempts' values are read by texts made on other threads (a mail sent in the
// background) while the user-interface thread registers more.
QMutex g_geheimnisSperre;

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
    QMutexLocker sperre(&g_geheimnisSperre);
    if (value.size() >= 4)
        KnownSecrets().insert(value);
}

namespace {
// The values of the login attempts running now, each with the number of attempts that hold it.
QHash<QString, int>& VersuchsGeheimnisse() {
    static QHash<QString, int> laufend;
    return laufend;
}
} // namespace

TVersuchsGeheimnis::TVersuchsGeheimnis(const QString& wert) {
    if (wert.size() < 4)
        return;
    m_wert = wert;
    QMutexLocker sperre(&g_geheimnisSperre);
    ++VersuchsGeheimnisse()[wert];
}

TVersuchsGeheimnis::~TVersuchsGeheimnis() {
    if (m_wert.isEmpty())
        return;
    QMutexLocker sperre(&g_geheimnisSperre);
    auto it = VersuchsGeheimnisse().find(m_wert);
    if (it != VersuchsGeheimnisse().end() && --it.value() <= 0)
        VersuchsGeheimnisse().erase(it);
}

namespace {
// From this length on a secret is blanked wherever its text appears.
constexpr int kGanzerWertAb = 8;
} // namespace

// Besides the values the program knows, a log text loses every value it names as a secret. After a word that
// names one (Passwort, Password, Kennwort, PIN, PUK, Pwd, Pass, Secret, Geheimnis, Token, also ending a compound
// such as "Datenbankpasswort" or "TSE-PIN", any letter case):
// - the value that follows "=", ":", "ist" or "lautet" (after "ist"/"lautet" a plain lower-case word, as in
//   "Passwort ist falsch", is ordinary text and stays);
// - a value in quotes or brackets („…“, »…«, ‚…‘, "…", '…', (…), […], {…}, <…> and the like) that follows
//   directly or after "mit";
// - a bare value that follows directly or after "mit" and looks like a secret: it holds a digit or a sign
//   ("Passwort Geheim123x"), where a word of letters only ("Passwort falsch") is ordinary text;
// - the word as a key in quotes with the value after its ":" or "=" ({"password":"…"}, 'pin': 1234, also
//   inside an escaped text \"pwd\":\"…\"), and as an XML element with its text (<Passwort>…</Passwort>);
// and after "Anmeldung mit"/"Login mit" a value in quotes or one that looks like a secret; the argument of the
// FTP command "PASS".
namespace {
// Words that name a secret, also as the end of a compound ("Datenbankpasswort", "TSE-PIN"); a word that
// goes on ("Passwortänderung", "Pinnwand") is ordinary text.
const QRegularExpression& GeheimWort() {
    static const QRegularExpression re(
        QStringLiteral("(?<![\\p{L}\\p{N}])(?:[\\p{L}\\p{N}]*(?:passwort|password|passwd|kennwort)|pwd|pass|pin|puk|secret|geheimnis|token|"
                       "passphrase)(?![\\p{L}\\p{N}])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
// A login "with" a value: what follows is the password as often as the user.
const QRegularExpression& AnmeldungMit() {
    static const QRegularExpression re(QStringLiteral("(?<![\\p{L}\\p{N}])(?:[\\p{L}\\p{N}]*anmeldung|login|logon|angemeldet|anmelden)\\s+(?:mit|with)\\s+"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
// "ist", "lautet" … between the word and its value.
const QRegularExpression& VerbindungsWort() {
    static const QRegularExpression re(QStringLiteral("\\G\\s+(?:(ist|lautet|is|was|war)|(mit|with))\\s+"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

bool IstKlammer(QChar c) { return c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{') || c == QLatin1Char('<'); }

// The quotes and brackets a value may stand in, each with the marks that close it: German „…“ and ‚…‘,
// guillemets both ways, typographic and plain quotes, backticks, round, square, curly and angle brackets.
QString SchliessendeZeichen(QChar auf) {
    switch (auf.unicode()) {
    case 0x201E: return QStringLiteral("\u201C\u201D\"");  // „
    case 0x201A: return QStringLiteral("\u2018\u2019'");    // ‚
    case 0x00BB: return QStringLiteral("\u00AB");           // »
    case 0x00AB: return QStringLiteral("\u00BB");           // «
    case 0x203A: return QStringLiteral("\u2039");           // ›
    case 0x2039: return QStringLiteral("\u203A");           // ‹
    case 0x201C: return QStringLiteral("\u201D\u201C");     // “
    case 0x201D: return QStringLiteral("\u201D");           // ”
    case 0x2018: return QStringLiteral("\u2019\u2018");     // ‘
    case 0x2019: return QStringLiteral("\u2019");           // ’
    case '"': return QStringLiteral("\"");
    case '\'': return QStringLiteral("'");
    case '`': return QStringLiteral("`");
    case '(': return QStringLiteral(")");
    case '[': return QStringLiteral("]");
    case '{': return QStringLiteral("}");
    case '<': return QStringLiteral(">");
    default: return QString();
    }
}

// The end of a quoted value that opens at `i` (after its closing mark; the text's end when it never closes,
// as in a line cut short), or -1 when no quote opens there. Inside plain quotes a backslash escapes the next
// character (a JSON text); brackets may nest.
qsizetype ZitatEnde(const QString& s, qsizetype i) {
    if (i >= s.size())
        return -1;
    const QChar auf = s[i];
    const QString zu = SchliessendeZeichen(auf);
    if (zu.isEmpty())
        return -1;
    const bool maskiert = auf == QLatin1Char('"') || auf == QLatin1Char('\'');
    int tiefe = 0;
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (maskiert && s[j] == QLatin1Char('\\')) {
            ++j;
            continue;
        }
        if (IstKlammer(auf) && s[j] == auf) {
            ++tiefe;
            continue;
        }
        if (zu.contains(s[j]) && tiefe-- == 0)
            return j + 1;
    }
    return s.size();
}

// A bracket that closes right after a bare value, with nothing of the value opening it, closes one that opened
// before the value: "(Benutzername oder Passwort falsch).", "(using password: YES)". It and the marks after it
// belong to the sentence around the value, not to the value. Returns where the value then ends.
qsizetype OhneFremdeKlammer(const QString& s, qsizetype i, qsizetype j) {
    qsizetype e = j;
    while (e > i && QStringView(u".,;:!?").contains(s[e - 1]))
        --e;
    if (e <= i)
        return j;
    const QChar zu = s[e - 1];
    const QChar auf = zu == QLatin1Char(')') ? QLatin1Char('(') : zu == QLatin1Char(']') ? QLatin1Char('[')
                      : zu == QLatin1Char('}') ? QLatin1Char('{') : zu == QLatin1Char('>') ? QLatin1Char('<') : QChar();
    if (auf.isNull())
        return j;
    const auto offen = [&](qsizetype von, qsizetype bis) {
        int n = 0;
        for (qsizetype k = von; k < bis; ++k)
            n += s[k] == auf ? 1 : s[k] == zu ? -1 : 0;
        return n;
    };
    return offen(i, e - 1) <= 0 && offen(0, i) > 0 ? e - 1 : j;
}

// The end of a bare value at `i`: up to a blank, ";" or ",", as in connection texts; the value of a key in a
// structured text (JSON) also up to "}" or "]". A bracket does not end it otherwise: a password may hold one,
// unless it closes one opened before the value (OhneFremdeKlammer).
qsizetype BlossEnde(const QString& s, qsizetype i, bool strukturiert) {
    qsizetype j = i;
    while (j < s.size() && !s[j].isSpace() && s[j] != QLatin1Char(';') && s[j] != QLatin1Char(',') &&
           !(strukturiert && (s[j] == QLatin1Char('}') || s[j] == QLatin1Char(']'))))
        ++j;
    return OhneFremdeKlammer(s, i, j);
}

// A bare word that is a secret rather than text: it holds a digit or a sign ("Geheim123x", "Xy9!k", "4711"),
// not only letters ("falsch", "gesperrt"). A full stop or comma closing the sentence does not count.
bool SiehtGeheimAus(QStringView wort) {
    while (!wort.isEmpty() && QStringView(u".,;:!?").contains(wort.back()))
        wort.chop(1);
    for (const QChar c : wort)
        if (!c.isLetter())
            return true;
    return false;
}

using TBereich = std::pair<qsizetype, qsizetype>;
constexpr TBereich kKeinWert{-1, -1};

// A value that opens at `v` in quotes or brackets, else a bare one that looks like a secret.
TBereich ZitatOderGeheim(const QString& s, qsizetype v) {
    if (const qsizetype z = ZitatEnde(s, v); z >= 0)
        return {v, z};
    const qsizetype e = BlossEnde(s, v, false);
    return e > v && SiehtGeheimAus(QStringView(s).mid(v, e - v)) ? TBereich{v, e} : kKeinWert;
}

// The word as an XML element's name (<Passwort>, <ns:Passwort attr="…">): its text up to the next tag, a
// CDATA section whole. Nothing for a closing or an empty element.
TBereich XmlElementWert(const QString& s, qsizetype anfang, qsizetype ende) {
    qsizetype a = anfang - 1;
    if (a >= 0 && s[a] == QLatin1Char(':'))  // a namespace prefix
        for (--a; a >= 0 && (s[a].isLetterOrNumber() || s[a] == QLatin1Char('_') || s[a] == QLatin1Char('-') || s[a] == QLatin1Char('.')); --a) {
        }
    if (a < 0 || s[a] != QLatin1Char('<') || ende >= s.size() || (s[ende] != QLatin1Char('>') && !s[ende].isSpace()))
        return kKeinWert;
    const qsizetype zu = s.indexOf(QLatin1Char('>'), ende);
    if (zu < 0 || s[zu - 1] == QLatin1Char('/'))
        return kKeinWert;
    if (const qsizetype naechstes = s.indexOf(QLatin1Char('<'), ende); naechstes >= 0 && naechstes < zu)
        return kKeinWert;  // a tag that never closes before the next one
    const qsizetype v = zu + 1;
    qsizetype e = -1;
    if (QStringView(s).mid(v).startsWith(u"<![CDATA[")) {
        e = s.indexOf(QStringLiteral("]]>"), v);
        e = e < 0 ? s.size() : e + 3;
    } else {
        e = s.indexOf(QLatin1Char('<'), v);
        if (e < 0)
            e = s.size();
    }
    return e > v ? TBereich{v, e} : kKeinWert;
}

// The word as a key in quotes ("password", "db_password", \"pwd\" inside an escaped text): where the key's
// closing quote ends, or -1 when the word is no such key.
qsizetype SchluesselEnde(const QString& s, qsizetype anfang, qsizetype ende) {
    qsizetype q = ende;
    if (q + 1 < s.size() && s[q] == QLatin1Char('\\'))
        ++q;
    if (q >= s.size() || (s[q] != QLatin1Char('"') && s[q] != QLatin1Char('\'')))
        return -1;
    const qsizetype auf = s.lastIndexOf(s[q], anfang - 1);
    if (auf < 0)
        return -1;
    for (qsizetype j = auf + 1; j < anfang; ++j)
        if (s[j].isSpace())
            return -1;
    return q + 1;
}

// Where the value after a secret word [anfang, ende) stands: [anfang, ende) of the value, or -1 for none.
// After "=" or ":" any value; after "ist"/"lautet" any but a plain lower-case word ("Passwort ist falsch" is
// ordinary text, "Passwort ist Xy9!k" is not); directly or after "mit" a quoted or bracketed one, or a bare
// one that looks like a secret; after the FTP command "PASS" (as written) its argument. The word as a quoted
// key takes only the value after its ":" or "="; as an XML element its text.
TBereich WertNachWort(const QString& s, qsizetype anfang, qsizetype ende, bool ftpPass) {
    if (const TBereich x = XmlElementWert(s, anfang, ende); x.first >= 0)
        return x;
    const qsizetype schluessel = SchluesselEnde(s, anfang, ende);
    const qsizetype i = schluessel >= 0 ? schluessel : ende;
    qsizetype k = i;
    while (k < s.size() && s[k].isSpace())
        ++k;
    if (k < s.size() && (s[k] == QLatin1Char('=') || s[k] == QLatin1Char(':'))) {
        qsizetype v = k + 1;
        while (v < s.size() && s[v].isSpace())
            ++v;
        if (const qsizetype z = ZitatEnde(s, v); z >= 0)
            return {v, z};
        const qsizetype e = BlossEnde(s, v, schluessel >= 0);
        // MariaDB's refusal of a login says whether one was sent: "(using password: YES)"
        static const QRegularExpression jaNein(QStringLiteral("^(?:yes|no)$"), QRegularExpression::CaseInsensitiveOption);
        if (jaNein.match(QStringView(s).mid(v, e - v)).hasMatch())
            return kKeinWert;
        return e > v ? TBereich{v, e} : kKeinWert;
    }
    if (schluessel >= 0)
        return kKeinWert;
    if (const QRegularExpressionMatch m = VerbindungsWort().match(s, i); m.hasMatch()) {
        const qsizetype v = m.capturedEnd();
        if (m.capturedLength(2) > 0)  // "mit"
            return ZitatOderGeheim(s, v);
        if (const qsizetype z = ZitatEnde(s, v); z >= 0)
            return {v, z};
        const qsizetype e = BlossEnde(s, v, false);
        static const QRegularExpression kleinWort(QStringLiteral("^\\p{Ll}+[.!]?$"), QRegularExpression::UseUnicodePropertiesOption);
        if (e == v || kleinWort.match(s.mid(v, e - v)).hasMatch())
            return kKeinWert;
        return {v, e};
    }
    if (k == i)
        return ZitatEnde(s, k) >= 0 ? TBereich{k, ZitatEnde(s, k)} : kKeinWert;
    if (ftpPass) {
        const qsizetype e = BlossEnde(s, k, false);
        return e > k ? TBereich{k, e} : kKeinWert;
    }
    return ZitatOderGeheim(s, k);
}

// Blanks the values named by the phrasings above.
QString SchwaerzeWerte(const QString& text) {
    QList<TBereich> stellen;
    for (auto it = GeheimWort().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const TBereich b = WertNachWort(text, m.capturedStart(), m.capturedEnd(), m.captured() == QLatin1String("PASS"));
        if (b.first >= 0)
            stellen.append(b);
    }
    for (auto it = AnmeldungMit().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (const TBereich b = ZitatOderGeheim(text, m.capturedEnd()); b.first >= 0)
            stellen.append(b);
    }
    if (stellen.isEmpty())
        return text;
    std::sort(stellen.begin(), stellen.end(), [](const TBereich& a, const TBereich& b) { return a.first < b.first; });
    QString out;
    qsizetype pos = 0;
    for (const auto& [anfang, ende] : stellen) {
        if (ende <= pos)
            continue;  // inside a value blanked already
        const qsizetype von = std::max(pos, anfang);
        out += QStringView(text).mid(pos, von - pos);
        out += QStringLiteral("***");
        pos = ende;
    }
    out += QStringView(text).mid(pos);
    return out;
}
} // namespace

namespace {

// The known secrets blanked in a text as values (SchwaerzeWerte) and by what they are, longest first.
QString SchwaerzeBekannte(const QString& text, const QStringList& known) {
    // the long ones first, whole: a value the phrasings blank may end at a blank inside one ("token:geheim wort")
    QString out = text;
    for (const QString& s : known)
        if (s.size() >= kGanzerWertAb)
            out.replace(s, QStringLiteral("***"));
    out = SchwaerzeWerte(out);
    for (const QString& s : known) {
        if (s.size() >= kGanzerWertAb)
            continue;
        // A short secret ("48213") is too likely to turn up inside an order number or an amount: blanking it
        // there would falsify the log and show by the stars where the digits stand. It is blanked only where it
        // stands as a value of its own: after a word that names a secret, after "=" / ":", after "Login mit",
        // and as the password of a "(user/password)" pair.
        if (!out.contains(s, Qt::CaseInsensitive))
            continue;
        const QRegularExpression alsWert(
            QStringLiteral("(\\b(?:password|passwort|pwd|kennwort|pin|puk|secret|geheimnis)\\b\\s*[=:]?\\s*|[=:]\\s*|"
                           "\\b(?:anmeldung|login|logon)\\s+(?:mit|with)\\s+|\\([^\\s/()]+/)") +
                QRegularExpression::escape(s) + QStringLiteral("(?![\\w])"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        out.replace(alsWert, QStringLiteral("\\1***"));
    }
    return out;
}

// ---- Known secrets in an encoded form ----
//
// A server that quotes a refused login quotes it as it went over the wire: base64 (AUTH LOGIN sends the password
// so, AUTH PLAIN "<NUL>user<NUL>password", HTTP "user:password"), in either alphabet, with or without its
// padding, inside a longer encoded text, followed by a full stop or framed by other marks; hexadecimal;
// percent-encoded in a URL or a form. Every known secret (four characters or more) is looked for in each such
// form wherever it stands, and only the characters that carry it are blanked: the words and marks around it
// stay. A text is blanked before it is cut (ProtokollText); one cut beforehand may still end inside an encoded
// form: a beginning of one at the end of the text is blanked too.

bool IstBase64Zeichen(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '-' ||
           u == '_';
}

// One form of a secret: the characters that hold its bits alone, and how many characters right before and
// after them hold some of its bits together with a neighbour's (base64 packs six bits a character, so a secret
// that does not start or end on a boundary of three bytes shares a character with what stands beside it).
struct TKodierteForm {
    QString Text;
    int Vor = 0;
    int Nach = 0;
    int Auffuellung = 0;  // base64: the "=" after it that pad its group, where the encoded text ends with it
    Qt::CaseSensitivity Fall = Qt::CaseSensitive;
};

void FormDazu(QList<TKodierteForm>& formen, TKodierteForm f) {
    for (const TKodierteForm& da : formen)
        if (da.Text == f.Text && da.Vor == f.Vor && da.Nach == f.Nach)
            return;
    formen << std::move(f);
}

// The base64 forms of `bytes` in both alphabets and at each of the three places it can start in a group: what
// stands there is the same in every text that holds it so encoded, whatever comes before and after.
void Base64Formen(const QByteArray& bytes, QList<TKodierteForm>& formen) {
    for (const auto alphabet : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding})
        for (int versatz = 0; versatz < 3; ++versatz) {
            const QByteArray kodiert = QByteArray(QByteArray(versatz, '\0') + bytes).toBase64(alphabet | QByteArray::OmitTrailingEquals);
            const qint64 anfangBit = 8 * versatz, endeBit = 8 * (versatz + bytes.size());
            const qsizetype erstes = qsizetype((anfangBit + 5) / 6), hinter = qsizetype(endeBit / 6);
            if (hinter - erstes < 4)
                continue;  // too short to tell from any other four characters
            TKodierteForm f;
            f.Text = QString::fromLatin1(kodiert.mid(erstes, hinter - erstes));
            f.Vor = anfangBit % 6 ? 1 : 0;
            f.Nach = endeBit % 6 ? 1 : 0;
            f.Auffuellung = int((4 - (hinter + f.Nach) % 4) % 4);
            FormDazu(formen, std::move(f));
        }
}

// Every encoded form of a secret, as its UTF-8 bytes and, where it differs, its Latin-1 bytes (a server of
// another code page). Worked out once per secret.
QList<TKodierteForm> KodierteFormen(const QString& geheim) {
    QList<QByteArray> bytes{geheim.toUtf8()};
    const QByteArray latin1 = geheim.toLatin1();
    if (latin1 != bytes.first() && QString::fromLatin1(latin1) == geheim)
        bytes << latin1;
    QList<TKodierteForm> formen;
    for (const QByteArray& b : bytes) {
        Base64Formen(b, formen);
        TKodierteForm hex;
        hex.Text = QString::fromLatin1(b.toHex());
        hex.Fall = Qt::CaseInsensitive;
        FormDazu(formen, std::move(hex));
    }
    return formen;
}

QMutex g_formenSperre;

QList<TKodierteForm> Formen(const QString& geheim) {
    static QHash<QString, QList<TKodierteForm>> formen;
    QMutexLocker sperre(&g_formenSperre);
    auto it = formen.find(geheim);
    if (it == formen.end())
        it = formen.insert(geheim, KodierteFormen(geheim));
    return *it;
}

// Where a hit of `f` at [anfang, ende) blanks: the characters it shares with its neighbours and its padding.
TBereich FormBereich(const QString& s, const TKodierteForm& f, qsizetype anfang, qsizetype ende) {
    for (int k = 0; k < f.Vor && anfang > 0 && IstBase64Zeichen(s[anfang - 1]); ++k)
        --anfang;
    for (int k = 0; k < f.Nach && ende < s.size() && IstBase64Zeichen(s[ende]); ++k)
        ++ende;
    // padding only where it is whole: an "=" that stands alone after an unpadded text is a mark of its own
    if (f.Auffuellung > 0 && QStringView(s).mid(ende, f.Auffuellung) == QString(f.Auffuellung, QLatin1Char('=')))
        ende += f.Auffuellung;
    return {anfang, ende};
}

// The bytes a text stands for once its percent escapes are decoded ("+" as a blank too, as a form sends it),
// each with the characters of the text it came from.
struct TProzentLesung {
    QByteArray Bytes, MitLeer;
    QList<TBereich> Quelle;
    qsizetype Schnitt = -1;  // where an escape cut off by the text's end begins
};

TProzentLesung ProzentGelesen(const QString& s) {
    TProzentLesung l;
    const auto hexWert = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= '0' && u <= '9' ? u - '0' : u >= 'a' && u <= 'f' ? u - 'a' + 10 : u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
    };
    for (qsizetype i = 0; i < s.size();) {
        if (s[i] == QLatin1Char('%') && i + 2 < s.size() && hexWert(s[i + 1]) >= 0 && hexWert(s[i + 2]) >= 0) {
            const char b = char(hexWert(s[i + 1]) * 16 + hexWert(s[i + 2]));
            l.Bytes += b;
            l.MitLeer += b;
            l.Quelle << TBereich{i, i + 3};
            i += 3;
            continue;
        }
        if (s[i] == QLatin1Char('%') && i + 2 >= s.size()) {
            l.Schnitt = i;  // an escape cut off by the text's end
            break;
        }
        const qsizetype n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray b = QStringView(s).mid(i, n).toUtf8();
        l.Bytes += b;
        l.MitLeer += s[i] == QLatin1Char('+') ? QByteArray(" ") : b;
        for (qsizetype k = 0; k < b.size(); ++k)
            l.Quelle << TBereich{i, i + n};
        i += n;
    }
    return l;
}

// Where `text` ends in a known secret cut short: when what is left looks like a secret, or a word of its own
// begins there and the cut falls inside one of the secret's words (a text that merely ends in a word a secret
// begins with, "… Passwort falsch" beside "falsch-Passwort-9", stays).
QList<TBereich> GeschnitteneEnden(const QString& text, const QStringList& known) {
    QList<TBereich> stellen;
    for (const QString& geheim : known) {
        // a short secret is blanked only as a whole value, and the beginning of a number (a PIN) is any number's
        if (geheim.size() < kGanzerWertAb || std::none_of(geheim.begin(), geheim.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        for (qsizetype k = geheim.size() - 1; k >= 5; --k)
            if (text.endsWith(QStringView(geheim).left(k)) &&
                (SiehtGeheimAus(QStringView(geheim).left(k)) ||
                 ((text.size() == k || !text[text.size() - k - 1].isLetterOrNumber()) && geheim[k].isLetterOrNumber() &&
                  geheim[k - 1].isLetterOrNumber()))) {
                stellen << TBereich{text.size() - k, text.size()};
                break;
            }
    }
    return stellen;
}

// The places of `text` that hold a known secret encoded (SchwaerzeBekannte blanked the plain ones already).
QList<TBereich> KodierteStellen(const QString& text, const QStringList& known) {
    QList<TBereich> stellen;
    std::optional<TProzentLesung> prozent;
    if (text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('+')))
        prozent = ProzentGelesen(text);
    for (const QString& geheim : known) {
        if (geheim.size() < 4)
            continue;
        const QList<TKodierteForm> formen = Formen(geheim);
        for (const TKodierteForm& f : formen) {
            for (qsizetype i = text.indexOf(f.Text, 0, f.Fall); i >= 0; i = text.indexOf(f.Text, i + 1, f.Fall))
                stellen << FormBereich(text, f, i, i + f.Text.size());
            // cut short at the end of the text: six characters of base64 (four and a half bytes), eight of
            // hexadecimal, so a number or word that merely ends like one stays
            for (qsizetype k = f.Text.size() - 1; k >= (f.Fall == Qt::CaseSensitive ? 6 : 8); --k)
                if (text.endsWith(QStringView(f.Text).left(k), f.Fall)) {
                    stellen << FormBereich(text, f, text.size() - k, text.size());
                    break;
                }
        }
        if (!prozent)
            continue;
        QList<QByteArray> suche{geheim.toUtf8()};
        if (const QByteArray l1 = geheim.toLatin1(); l1 != suche.first() && QString::fromLatin1(l1) == geheim)
            suche << l1;
        for (const QByteArray& gesucht : suche)
            for (const QByteArray* lesung : {&prozent->Bytes, &prozent->MitLeer}) {
                // only where an escape stands in it; the plain text is SchwaerzeBekannte's
                const auto dazu = [&](qsizetype i, qsizetype n) {
                    const TBereich b{prozent->Quelle[i].first, prozent->Quelle[i + n - 1].second};
                    const QStringView teil = QStringView(text).mid(b.first, b.second - b.first);
                    if (teil.contains(QLatin1Char('%')) || (lesung == &prozent->MitLeer && teil.contains(QLatin1Char('+'))) ||
                        b.second == prozent->Schnitt)
                        stellen << b;
                };
                for (qsizetype i = lesung->indexOf(gesucht); i >= 0; i = lesung->indexOf(gesucht, i + 1))
                    dazu(i, gesucht.size());
                for (qsizetype k = gesucht.size() - 1; k >= 4; --k)
                    if (lesung->endsWith(gesucht.left(k))) {
                        dazu(lesung->size() - k, k);
                        break;
                    }
            }
    }
    return stellen;
}

// `text` with every place of `stellen` (which may overlap) replaced by "***".
QString Geschwaerzt(const QString& text, QList<TBereich> stellen) {
    if (stellen.isEmpty())
        return text;
    std::sort(stellen.begin(), stellen.end());
    QString out;
    qsizetype pos = 0;
    for (const auto& [anfang, ende] : stellen) {
        if (ende <= pos)
            continue;
        if (anfang >= pos) {
            out += QStringView(text).mid(pos, anfang - pos);
            out += QStringLiteral("***");
        }
        pos = ende;
    }
    return out + QStringView(text).mid(pos);
}

// Whether `wort` holds, encoded in base64 or percent-encoded, a value that the words naming a secret introduce
// ("password=…" of a form or a header the program does not know as a secret).
bool KodiertGenannt(const QString& wort) {
    QList<QByteArray> formen;
    const QByteArray roh = wort.toLatin1();
    for (const auto art : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding})
        if (const auto b = QByteArray::fromBase64Encoding(roh, art | QByteArray::AbortOnBase64DecodingErrors))
            formen << *b;
    if (wort.contains(QLatin1Char('%')) || wort.contains(QLatin1Char('+'))) {
        formen << QByteArray::fromPercentEncoding(roh);
        formen << QByteArray::fromPercentEncoding(QByteArray(roh).replace('+', ' '));
    }
    for (const QByteArray& f : formen)
        for (const QString& t : {QString::fromUtf8(f), QString::fromLatin1(f)})
            if (t != wort && !t.isEmpty() && GeheimWort().match(t).hasMatch() && SchwaerzeWerte(t) != t)
                return true;
    return false;
}

} // namespace

QString RedactSecrets(const QString& text) {
    // Longest first: a shorter secret inside a longer one would otherwise blank only its own part and leave
    // the rest of the longer one readable.
    QStringList known;
    {
        QMutexLocker sperre(&g_geheimnisSperre);
        QSet<QString> alle = KnownSecrets();
        for (auto it = VersuchsGeheimnisse().cbegin(); it != VersuchsGeheimnisse().cend(); ++it)
            alle.insert(it.key());
        known = alle.values();
    }
    std::sort(known.begin(), known.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // a secret cut short at the text's end first: the phrasings would blank only its first word
    const QString klar = SchwaerzeBekannte(Geschwaerzt(text, GeschnitteneEnden(text, known)), known);
    const QString ohneKodierte = Geschwaerzt(klar, KodierteStellen(klar, known));
    // Then the words that hold a named value encoded, each blanked whole.
    static const QRegularExpression wort(QStringLiteral("[A-Za-z0-9+/_%.~=-]{4,}"));
    QList<TBereich> woerter;
    for (auto it = wort.globalMatch(ohneKodierte); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (KodiertGenannt(m.captured()))
            woerter << TBereich{m.capturedStart(), m.capturedEnd()};
    }
    return Geschwaerzt(ohneKodierte, woerter);
}

QString DatenbankPasswort() { return ReadSecret(kDatenbankPasswortKey, QStringLiteral("lumbrix")); }

bool SetDatenbankPasswort(const QString& value) { return WriteSecret(kDatenbankPasswortKey, value); }
