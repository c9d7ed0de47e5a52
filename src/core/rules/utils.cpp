/*
 * Gathers free functions for files, text, Base64, EAN numbers, picture sizes and paths, child
 * processes and the export of settings. Many work on their arguments alone; the log, the EAN
 * search, the picture lookup and the settings copy also reach into the program folder, the
 * database, the session or the settings store. Path lookups and deletions treat the last part of a
 * path as a wildcard mask. The EAN search first fills scratch rows marked with the session, then
 * reads them and clears them again. Failures mostly come back as a value (-1, empty, false or an
 * errno code).
 */
#include "core/rules/utils.h"

#include "core/data/dm_datenbank.h"

#include "core/secrets.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/paths.h"
#include "core/data/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Wildcards count only in the last part of the path; the folder part is taken literally. Sorting
// by name makes the choice repeatable when several files match.
QFileInfo FirstMatch(const QString& path) {
    const QFileInfo pattern(path);
    const QDir dir = pattern.dir();
    const QString mask = pattern.fileName();
    // A path that ends in a slash has no file name part, so it counts as no match.
    if (mask.isEmpty())
        return {};
    const QFileInfoList hits =
        dir.entryInfoList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The default QFileInfo reports exists() as false, which is what the callers test.
    return hits.isEmpty() ? QFileInfo() : hits.first();
}

QFileInfoList MatchingFiles(const QString& folder, const QString& mask) {
    return QDir(folder).entryInfoList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Permissions are changed only on a file that resisted the first attempt. If the second attempt
// fails too, the file stays behind with the changed permissions.
void DeleteOne(const QFileInfo& file) {
    const QString path = file.absoluteFilePath();
    if (QFile::remove(path))
        return;
    // A write-protected file: reset it to normal permissions and try once more.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(path);
}

// Each end is checked on its own, so a quote on one side only is removed as well. Of doubled
// quotes only the outer one goes.
QString StripOneQuotePair(QString text) {
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

// The position in the string is the 6-bit value: 0 gives "A", 26 gives "a", 63 gives "/".
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

// ---- Files and folders ----

qint64 FileSizeOf(const QString& path) {
    const QFileInfo f = FirstMatch(path);
    return f.exists() ? f.size() : -1;
}

QDateTime FileDateOf(const QString& path) {
    const QFileInfo f = FirstMatch(path);
    return f.exists() ? f.lastModified() : QDateTime();
}

bool OrdnerAnlegen(const QString& folder) {
    if (folder.trimmed().isEmpty())
        return false;
    // A plain file that already has this name is no folder, and mkpath cannot make one there, so
    // the result is false.
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

void DeleteFiles(const QString& folder, const QString& mask) {
    for (const QFileInfo& f : MatchingFiles(folder, mask))
        DeleteOne(f);
}

void DeleteOldFiles(const QString& folder, const QString& mask) {
    // Taken once before the loop, so one moment decides for all files. A file written exactly at
    // the limit is kept.
    const QDateTime limit = Now().addDays(-7);
    for (const QFileInfo& f : MatchingFiles(folder, mask))
        if (f.lastModified() < limit)
            DeleteOne(f);
}

QString FindDriveWithFile(const QString& relativePath, const QStringList& roots) {
    QStringList candidates = roots;
    if (candidates.isEmpty()) {
        const QString user = qEnvironmentVariable("USER");
        QStringList bases;
        if (!user.isEmpty())
            bases << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
        bases << QStringLiteral("/media") << QStringLiteral("/mnt");
        // A base folder that does not exist yields an empty list and adds no candidate.
        for (const QString& base : bases)
            for (const QFileInfo& d : QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
                candidates << d.absoluteFilePath();
    }
    QString rel = relativePath;
    // Makes the name fit for joining to a root: "\a\b.txt" becomes "a/b.txt".
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    for (QString root : candidates) {
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (QFileInfo(root + rel).isFile())
            return root;
    }
    return {};
}

// Goes through the text by UTF-16 units and gives one byte per character. 0x20AC stands at index 0
// of the table and becomes 0x80, 0x0160 at index 10 becomes 0x8A.
int AppendWindows1252(QByteArray& out, QStringView text) {
    // The 27 characters Windows-1252 keeps in 0x80..0x9F; the five places it leaves empty there (0x81,
    // 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number, as in the code page
    // table of Windows. Everything else above 0xFF has no byte.
    static const char16_t kHoch[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    int fehlt = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // In these ranges the byte equals the Unicode number. 0x80 to 0x9F must go through the
        // table: U+0081 is found there, U+0080 is not and becomes "?".
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        int byte = -1;
        for (int k = 0; k < 32; ++k)
            if (kHoch[k] == c)
                byte = 0x80 + k;
        if (byte < 0) {
            ++fehlt;
            out.append('?');
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;  // one character outside the basic plane, one question mark
            continue;
        }
        out.append(char(byte));
    }
    return fehlt;
}

QByteArray ToWindows1252(const QString& text, int* ersetzt) {
    QByteArray out;
    // One UTF-16 unit gives at most one byte, so the buffer never has to grow.
    out.reserve(text.size());
    const int fehlt = AppendWindows1252(out, text);
    if (ersetzt)
        *ersetzt = fehlt;
    return out;
}

int WriteMergePortLog(const QString& text) {
    const QString path = ProgramPath(QStringLiteral("LogMergePort.log"));
    // Callers log connection texts after database errors; the log file never keeps a secret.
    const QByteArray bytes = ToWindows1252(RedactSecrets(text) + QStringLiteral("\r\n"));
    // Must be called right after the failing step, before anything else can change errno. An errno
    // of 0 would look like success to the caller, so EIO takes its place.
    auto fehler = [] {
        const int code = errno;
        return code != 0 ? code : EIO;
    };
    // The log holds connection data of the shop: only the account that runs the program reads it.
    if (FileSizeOf(path) > 10000000) {
        // A log that has grown too big starts anew; the new file replaces it in one step, so a failed
        // write keeps the old one.
        QSaveFile neu(path);
        // The chain stops at the first step that fails. Without a successful commit() the
        // temporary file is discarded when `neu` goes out of scope.
        if (!neu.open(QIODevice::WriteOnly) || neu.write(bytes) != bytes.size() || !neu.commit())
            return fehler();
        // Before commit() the path still names the old log, so this has to follow it.
        MakePrivate(path);
        return 0;
    }
    // Comes before the open, which would otherwise create a missing log with default permissions.
    CreatePrivateFile(path);
    QFile f(path);
    // Unbuffered: a write the disk refuses shows at once and nothing of it waits in a buffer.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fehler();
    // A line that cannot be written whole is taken back, so the log stays as it was before.
    const qint64 vorher = f.size();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        // Saved before resize(), which may set errno itself.
        const int code = fehler();
        f.resize(vorher);
        return code;
    }
    return 0;
}

QString SystemErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// ---- Text ----

QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText) {
    // QString::replace with an empty search text would insert newText at every position.
    if (oldText.isEmpty())
        return text;
    QString out = text;
    return out.replace(oldText, newText, Qt::CaseSensitive);
}

// Compares single UTF-16 units, so "Größe" becomes "Groesse", while an umlaut stored as a letter
// plus a combining mark passes unchanged.
QString ReplaceUmlaute(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x00E4: out += QLatin1String("ae"); break;
        case 0x00F6: out += QLatin1String("oe"); break;
        case 0x00FC: out += QLatin1String("ue"); break;
        case 0x00DF: out += QLatin1String("ss"); break;
        case 0x00C4: out += QLatin1String("Ae"); break;
        case 0x00D6: out += QLatin1String("Oe"); break;
        case 0x00DC: out += QLatin1String("Ue"); break;
        default: out += c;
        }
    }
    return out;
}

// Replaces umlauts only; it does no XML escaping, so "&" and "<" come back as they were.
QString ReplaceUmlauteForXml(const QString& text) { return ReplaceUmlaute(text); }

QString RemoveCharacter(const QString& text, const QString& character) {
    // Checked first, so an empty text gives "0" whatever `character` holds. A text that only
    // becomes empty through the removal stays empty.
    if (text.isEmpty())
        return QStringLiteral("0");
    if (character.size() != 1)
        return text;
    QString out = text;
    return out.remove(character.at(0));
}

QString SpaceOutCharacters(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        out += c;
        out += QLatin1Char(' ');
    }
    // Trim blanks and control characters at both ends, as the text trim of the program does.
    int begin = 0, end = out.size();
    // A text of blanks only moves `begin` up to `end` and gives an empty result. For "ab" the
    // loops cut "a b " to "a b".
    while (begin < end && out.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && out.at(end - 1).unicode() <= 0x20)
        --end;
    return out.mid(begin, end - begin);
}

bool IsEmailCharsOnly(const QString& text) {
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Plain ASCII ranges: umlauts and other letters are refused. "@" is missing too, which is
        // how IsValidEmail turns down a second "@", since that one ends up in the domain.
        const bool ok = u == '-' || u == '.' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
                        (u >= 'a' && u <= 'z');
        if (!ok)
            return false;
    }
    return true;
}

bool IsValidEmail(const QString& address) {
    const int at = address.indexOf(QLatin1Char('@'));
    if (at < 0 || address.contains(QLatin1String("..")))
        return false;
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (local.isEmpty() || domain.size() < 4)
        return false;
    const int dot = domain.indexOf(QLatin1Char('.'));
    // "a.de" has its dot at 1 and length 4: 2 >= 3 is false, so it passes. "ab.d" has it at 2: 3
    // >= 3, so it is refused. Later dots are not measured.
    if (dot < 0 || dot + 1 >= domain.size() - 1)  // 1-based position of the first dot < domain length - 1
        return false;
    return IsEmailCharsOnly(local) && IsEmailCharsOnly(domain);
}

// ---- Base64 ----

QString EncodeBase64Group(const unsigned char* group, int count) {
    if (!group || count < 1)
        return {};
    // At most three bytes are read, however large `count` is.
    if (count > 3)
        count = 3;
    const unsigned b0 = group[0];
    const unsigned b1 = count > 1 ? group[1] : 0;
    const unsigned b2 = count > 2 ? group[2] : 0;
    char out[4];
    // The 24 bits of a group are cut into four 6-bit indexes; missing bytes count as 0 and their
    // places show "=". For "Ma" (0x4D 0x61) the indexes are 19, 22 and 4, which gives "TWE=".
    out[0] = kBase64Alphabet[b0 >> 2];
    out[1] = kBase64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
    out[2] = count > 1 ? kBase64Alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
    out[3] = count > 2 ? kBase64Alphabet[b2 & 0x3F] : '=';
    return QString::fromLatin1(out, 4);
}

QString EncodeBase64Bytes(const char* data, int length) {
    if (!data || length <= 0)
        return {};
    QString out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (int i = 0; i < length; i += 3)
        out += EncodeBase64Group(bytes + i, qMin(3, length - i));
    return out;
}

QString EncodeBase64Bytes(const QByteArray& data) { return EncodeBase64Bytes(data.constData(), static_cast<int>(data.size())); }

// `column` lives across chunks, because a full chunk gives 680 characters, which is no multiple of
// 76. The source has to deliver full chunks up to its end, as a file does; a short read in the
// middle would put padding inside the text.
void EncodeStreamBase64(QIODevice& source, QIODevice& target) {
    int column = 0;
    for (;;) {
        const QByteArray chunk = source.read(510);  // a multiple of 3: only the last chunk is padded
        if (chunk.isEmpty())
            break;
        QByteArray out;
        out.reserve(chunk.size() / 3 * 4 + 16);
        const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.constData());
        for (qsizetype i = 0; i < chunk.size(); i += 3) {
            out += EncodeBase64Group(bytes + i, static_cast<int>(qMin<qsizetype>(3, chunk.size() - i))).toLatin1();
            column += 4;
            // Groups are 4 characters wide, so 76 is met exactly, after 19 groups or 57 bytes.
            if (column == 76) {
                out += "\r\n";
                column = 0;
            }
        }
        target.write(out);
    }
}

// ---- EAN numbers ----

QString HilfstabelleSession() {
    const QString id = Session().CurrentSessionId;
    // The mark is never empty. All callers without a session id share the rows under "NOSESSION".
    return id.isEmpty() ? QStringLiteral("NOSESSION") : id;
}

void FillHilfstabelleEan() {
    QSqlDatabase db = MainDb();
    const QString session = HilfstabelleSession();
    // Rows of an earlier run would otherwise count as used serials. Only rows with this session's
    // mark are deleted.
    TQuery(db, QStringLiteral("delete from Hilfstabelle where BenutzerSession = :psession")).Param(QStringLiteral("psession"), session).ExecSQL();
    TQuery(db, SharedSqlFor(QStringLiteral("qry_EanInHT"), db)).Param(QStringLiteral("psession"), session).ExecSQL();
}

QString NextFreeEanNummer() {
    FillHilfstabelleEan();
    const QString session = HilfstabelleSession();
    // Runs on every way out of the function, including the exception at the end. It must not throw
    // itself: an exception leaving a destructor ends the program.
    const auto aufraeumen = qScopeGuard([&session] {
        try {
            TQuery(MainDb(), QStringLiteral("delete from Hilfstabelle where BenutzerSession = :psession"))
                .Param(QStringLiteral("psession"), session)
                .ExecSQL();
        } catch (const std::exception&) {
            // the next search of this session empties them
        }
    });
    // The smallest serial that follows a used one and is itself unused. Walked in order here rather than
    // with a self-join, which needs no index and stays fast with 100000 serials.
    TQuery q(MainDb(), QStringLiteral("select distinct I1 from Hilfstabelle where BenutzerSession = :psession order by I1"));
    q.Param(QStringLiteral("psession"), session).Open();
    if (q.IsEmpty())
        return QStringLiteral("00000");
    const qint64 smallest = q.AsLargeInt(QStringLiteral("I1"));
    // Kept for the end of the search, where it tells whether a serial below the used ones is left.
    qint64 previous = smallest;
    for (q.Next(); !q.Eof(); q.Next()) {
        const qint64 serial = q.AsLargeInt(QStringLiteral("I1"));
        // Relies on the query being sorted and distinct: a repeated serial would look like a gap.
        // With 3, 4, 7 the walk stops at 7, `previous` is 4 and the result is "00005".
        if (serial != previous + 1)
            break;
        previous = serial;
    }
    const qint64 free = previous + 1;
    if (free <= 99999)
        return QString::number(free).rightJustified(5, QLatin1Char('0'));
    // Every serial from the smallest used one up to 99999 is taken. Cutting 100000 to five digits would hand
    // out "00000", which may be in use: take it only when it is free.
    if (smallest > 0)
        return QStringLiteral("00000");
    throw ETestException(QStringLiteral("Es ist keine freie EAN-Nummer mehr vorhanden!"));
}

QString EanCheckDigit(const QString& code) {
    if (code.size() < 12)
        return {};
    int odd = 0, even = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = code.at(i);
        // Compared with ASCII digits, since the subtraction below holds only for them;
        // QChar::isDigit would also accept digits of other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        const int d = c.unicode() - '0';
        if ((i + 1) % 2 == 0)
            even += d;
        else
            odd += d;
    }
    // The 2nd, 4th and further even positions count three times. For "123456789012" even is 22 and
    // odd 26, so the sum is 92 and the check digit 8.
    const int sum = even * 3 + odd;
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    const int check = (10 - sum % 10) % 10;
    return QString::number(check);
}

// ---- Pictures ----

QSize FitBitmapSize(const QSize& picture, int maxWidth, int maxHeight) {
    // Also keeps the divisions below from dividing by zero.
    if (maxWidth <= 0 || maxHeight <= 0 || picture.width() <= 0 || picture.height() <= 0)
        return QSize(0, 0);
    if (picture.height() <= maxHeight && picture.width() <= maxWidth)
        return picture;
    const double r = static_cast<double>(picture.height()) / picture.width();
    const double boxRatio = static_cast<double>(maxHeight) / maxWidth;
    // The side that hits the box first sets the scale. In a 200 x 200 box a picture 100 wide and
    // 400 high has r = 4 and becomes 50 x 200; one 400 wide and 100 high has r = 0.25 and becomes
    // 200 x 50.
    if (r >= boxRatio)
        return QSize(static_cast<int>(std::nearbyint(maxHeight / r)), maxHeight);
    return QSize(maxWidth, static_cast<int>(std::nearbyint(r * maxWidth)));
}

QString ResolveBildPfad(const QString& name) {
    QString path = StripOneQuotePair(name).trimmed();
    if (path.isEmpty())
        return {};
    if (QDir::isAbsolutePath(path))
        return QFileInfo(path).isFile() ? path : QString();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Links in the archive's own path are resolved too, so that the prefix test below compares two
    // resolved paths. The result is empty when the folder does not exist.
    const QString archive = QDir(ProgramPath(QStringLiteral("BilderArchiv"))).canonicalPath();
    if (archive.isEmpty())
        return {};
    const QFileInfo file(archive + QLatin1Char('/') + path);
    const QString real = file.canonicalFilePath();  // follows ".." and links
    // The slash after the archive path matters: without it "../BilderArchiv2/a.jpg" would pass,
    // because its folder name starts the same way.
    if (real.isEmpty() || !real.startsWith(archive + QLatin1Char('/')) || !QFileInfo(real).isFile())
        return {};
    return real;
}

// ---- Processes ----

int ExecuteAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder, int showCommand) {
    // Passes on this program's own environment and sets no time limit.
    return ExecuteAndWait(program, arguments, QProcessEnvironment::systemEnvironment(), workingFolder, showCommand);
}

int ExecuteAndWait(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                   const QString& workingFolder, int showCommand, int timeoutMs) {
    if (program.trimmed().isEmpty())
        return -1;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // A program that asks for input reads end of file at once instead of waiting for an answer
    // nobody can give.
    process.setStandardInputFile(QProcess::nullDevice());
    // A program under a time limit leads a process group of its own: what it started itself ends with it at
    // the limit, instead of living on (and holding its files or device) after the caller gave it up.
    if (timeoutMs > 0)
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (showCommand == 0) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    process.start();
    // Starting has its own limit of 30 seconds; `timeoutMs` counts only from here on.
    if (!process.waitForStarted(30000))
        return -1;
    QElapsedTimer laufzeit;
    laufzeit.start();
    while (process.state() != QProcess::NotRunning) {
        if (timeoutMs > 0 && laufzeit.elapsed() >= timeoutMs) {
            // The negative number addresses the process group, whose id equals the pid because the
            // child made itself leader. The pid must be above 0: kill with 0 would hit this
            // program's own group.
            const qint64 pid = process.processId();
            if (pid > 0)
                ::kill(-static_cast<pid_t>(pid), SIGKILL);
            process.kill();
            // Gives the killed program up to five seconds to be collected before the QProcess goes
            // away.
            process.waitForFinished(5000);
            return -1;
        }
        // Waits for what is left of the limit, in slices of 1 to 100 ms: limit 250, elapsed 220
        // gives 30. The lower bound matters, since a negative value would make waitForFinished
        // wait without end.
        const qint64 rest = timeoutMs > 0 ? timeoutMs - laufzeit.elapsed() : 100;
        if (!process.waitForFinished(static_cast<int>(std::clamp<qint64>(rest, 1, 100))))
            QCoreApplication::processEvents();
    }
    // After a crash or a kill by signal the exit code means nothing, so it is not passed on.
    if (process.exitStatus() != QProcess::NormalExit || process.error() == QProcess::FailedToStart)
        return -1;
    return process.exitCode();
}

// ---- Settings store ----

int SaveRegistryKey(const QString& file) {
    if (QFileInfo::exists(file))
        return EEXIST;
    const QFileInfo target(file);
    // The target folder is not created here; it has to exist.
    if (!target.dir().exists())
        return ENOENT;
    auto store = OpenProgramSettings();
    {
        QSettings out(file, QSettings::IniFormat);
        for (const QString& key : store->allKeys())
            out.setValue(key, store->value(key));
        // Write errors show in status() only after sync(). The enclosing block closes this writer
        // before the file is checked below.
        out.sync();
        if (out.status() != QSettings::NoError)
            return EIO;
    }
    // QSettings writes nothing for an empty store; an empty export is still a valid export.
    if (!QFileInfo::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return EIO;
    }
    return 0;
}

int RestoreRegistryKey(const QString& file) {
    if (!QFileInfo(file).isFile())
        return ENOENT;
    QSettings in(file, QSettings::IniFormat);
    const QStringList keys = in.allKeys();
    // Checked before the store is touched, so a file that cannot be read or parsed leaves the
    // current settings as they are.
    if (in.status() != QSettings::NoError)
        return EINVAL;
    auto store = OpenProgramSettings();
    // Without this, settings missing from the file would survive. An empty export therefore
    // empties the store.
    store->clear();
    for (const QString& key : keys)
        store->setValue(key, in.value(key));
    store->sync();
    return store->status() == QSettings::NoError ? 0 : EIO;
}
