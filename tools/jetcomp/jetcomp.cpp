// Stand-in for the database compaction program "JETCOMP" that the repair and the till archive run. It keeps
// that program's command line and exit code and does the work on the program's SQLite database files:
//
//   JETCOMP [-v3] -src:<database> [-w<password>] -dest:<copy>
//
// writes a compacted copy of <database> to <copy>, which must not exist yet. The copy is made with VACUUM INTO
// under a scratch name beside <copy>, checked with SQLite's integrity check and only then renamed to <copy>,
// so <copy> is either missing or a whole, sound database. The password comes from the environment
// (JETCOMP_PASSWORT) or "-w"; SQLite files carry none, so it is accepted and not used.
//
// Exit codes: 0 copy written, 1 wrong command line, 2 source missing or not a database, 3 <copy> exists,
// 4 copy failed, 5 copy failed the integrity check, 6 copy could not be renamed.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// A path as a Windows command line quotes it: surrounding double quotes are not part of it.
QString OhneAnfuehrungszeichen(QString text) {
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

int Fehler(int code, const QString& text) {
    QTextStream(stderr) << "JETCOMP: " << text << Qt::endl;
    return code;
}

// Runs `sql` on a connection of its own to `file`; the first column of the first row, or the error.
bool Ausfuehren(const QString& file, bool readOnly, const QString& sql, const QString& parameter, QString& ergebnis) {
    const QString name = QStringLiteral("jetcomp");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=60000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
        if (!db.open()) {
            ergebnis = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.prepare(sql);
            if (ok && !parameter.isNull())
                q.addBindValue(parameter);
            ok = ok && q.exec();
            if (!ok)
                ergebnis = q.lastError().text();
            else if (q.next())
                ergebnis = q.value(0).toString();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

std::filesystem::path Pfad(const QString& file) { return std::filesystem::path(QFile::encodeName(file).toStdString()); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString quelle, ziel;
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        if (arg.compare(QLatin1String("-v3"), Qt::CaseInsensitive) == 0 || arg.startsWith(QLatin1String("-w")))
            continue;
        if (arg.startsWith(QLatin1String("-src:"), Qt::CaseInsensitive))
            quelle = OhneAnfuehrungszeichen(arg.mid(5));
        else if (arg.startsWith(QLatin1String("-dest:"), Qt::CaseInsensitive))
            ziel = OhneAnfuehrungszeichen(arg.mid(6));
        else
            return Fehler(1, QStringLiteral("unbekanntes Argument ") + arg);
    }
    if (quelle.isEmpty() || ziel.isEmpty())
        return Fehler(1, QStringLiteral("Aufruf: JETCOMP [-v3] -src:<Datenbank> -dest:<Kopie>"));
    if (!QFileInfo(quelle).isFile())
        return Fehler(2, QStringLiteral("Quelle nicht gefunden: ") + quelle);
    if (QFileInfo::exists(ziel))
        return Fehler(3, QStringLiteral("Ziel existiert bereits: ") + ziel);

    const QString arbeit = ziel + QStringLiteral(".jetcomp");
    QFile::remove(arbeit);
    QString ergebnis;
    if (!Ausfuehren(quelle, true, QStringLiteral("VACUUM INTO ?"), arbeit, ergebnis)) {
        QFile::remove(arbeit);
        return Fehler(ergebnis.contains(QLatin1String("not a database"), Qt::CaseInsensitive) ? 2 : 4, ergebnis);
    }
    if (!Ausfuehren(arbeit, false, QStringLiteral("PRAGMA integrity_check"), QString(), ergebnis) ||
        ergebnis != QLatin1String("ok")) {
        QFile::remove(arbeit);
        return Fehler(5, ergebnis);
    }
    std::error_code fehler;
    std::filesystem::rename(Pfad(arbeit), Pfad(ziel), fehler);
    if (fehler) {
        QFile::remove(arbeit);
        return Fehler(6, QString::fromStdString(fehler.message()));
    }
    return 0;
}
