#include "shell/datenbankreparatur.h"

#include "core/data/database.h"

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/backup.h"
#include "core/rules/utils.h"
#include "core/secrets.h"
#include "core/session.h"
#include "shell/sicherung.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

const QString kProgramm = QStringLiteral("JETCOMP");

class TWiederOeffnen {
public:
    explicit TWiederOeffnen(const TReparaturVerbindung& v) : m_v(v) {}
    ~TWiederOeffnen() {
        try {
            if (m_v.Oeffnen)
                m_v.Oeffnen();
        } catch (...) {
            // the connection's own message has told the user
        }
    }

private:
    const TReparaturVerbindung& m_v;
};

std::filesystem::path Pfad(const QString& datei) { return std::filesystem::path(QFile::encodeName(datei).toStdString()); }

int Komprimieren(const QStringList& argumente) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JETCOMP_PASSWORT"), DatenbankPasswort());
    return ExecuteAndWait(KomprimierProgramm(), argumente, env, ProgramFolder(), 1);
}

} // namespace

QString KomprimierProgramm() {
    const QString imProgrammordner = ProgramPath(kProgramm);
    if (QFileInfo(imProgrammordner).isFile())
        return imProgrammordner;
    const QString nebenDemProgramm = QDir(QCoreApplication::applicationDirPath()).filePath(kProgramm);
    if (QFileInfo(nebenDemProgramm).isFile())
        return nebenDemProgramm;
    return imProgrammordner;
}

void KomprimiereDatenbank(const TReparaturVerbindung& verbindung) {
    const QString datei = QFileInfo(BackupQuellDatei()).absoluteFilePath();
    const QFileInfo info(datei);
    const QString endung = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString kopie = info.dir().filePath(info.completeBaseName() + QStringLiteral("R") + endung);
    const QString alt = info.dir().filePath(info.completeBaseName() + QStringLiteral("OOO") + endung);

    if (verbindung.Schliessen)
        verbindung.Schliessen();
    const TWiederOeffnen wiederOeffnen(verbindung);

    if (!info.isFile())
        throw ETestException(kReparaturFehler + QStringLiteral("Die Datenbankdatei wurde nicht gefunden: ") + datei);
    // Companion files left after the close belong to another program that still has the database open; the
    // file must not be swapped under it, and its log would no longer fit the new file.
    if (QFileInfo::exists(datei + QStringLiteral("-wal")) || QFileInfo::exists(datei + QStringLiteral("-journal")))
        throw ETestException(kReparaturFehler + QStringLiteral("Die Datenbank wird noch von einem anderen Programm verwendet."));
    try {
        const QString sicherungen = ProgramPath(QStringLiteral("Sicherungen"));
        QDir().mkpath(sicherungen);
        NeueSicherung(sicherungen, [](const QString& ordner) { AutoBackupDatenbank(ordner); });
    } catch (const std::exception& e) {
        throw ETestException(kReparaturFehler + ExceptionMessage(e));
    }

    QFile::remove(kopie);
    const QStringList argumente = {QStringLiteral("-src:") + datei, QStringLiteral("-dest:") + kopie};
    int code = Komprimieren(QStringList{QStringLiteral("-v3")} + argumente);
    if (code != 0)
        code = Komprimieren(argumente);
    if (code != 0) {
        QFile::remove(kopie);
        throw ETestException(kReparaturFehler + QStringLiteral("Fehlercode ") + QString::number(code));
    }
    // A copy that is itself damaged must never take the working name.
    const TPruefung pruefung = QuickCheckDatei(kopie);
    if (!pruefung.ok) {
        QFile::remove(kopie);
        throw ETestException(kReparaturFehler + BeschaedigtMeldung(kopie, pruefung.befund));
    }

    // The old file keeps a second name before the copy takes the working name in one rename: at no moment is
    // there no database under the working name.
    for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(alt + s);
    std::error_code fehler;
    std::filesystem::create_hard_link(Pfad(datei), Pfad(alt), fehler);
    if (fehler && !QFile::copy(datei, alt))
        throw ETestException(QStringLiteral("Datenbank ") + info.fileName() + QStringLiteral(" konnte nicht umbenannt werden!"));
    std::filesystem::rename(Pfad(kopie), Pfad(datei), fehler);
    if (fehler)
        throw ETestException(QStringLiteral("Datenbank ") + QFileInfo(kopie).fileName() +
                             QStringLiteral(" konnte nicht umbenannt werden!"));
}

void DatenbankReparieren(const TReparaturVerbindung& verbindung) {
    if (Session().ClientServerMode) {
        ShowMessage(kReparaturFehler + QStringLiteral("Eine Serverdatenbank wird vom Datenbankserver gewartet."));
        return;
    }
    WriteProtokoll(QStringLiteral("Datenbankreparatur wurde gestartet!"));
    if (!AskYesNo(kReparaturFrage))
        return;
    try {
        KomprimiereDatenbank(verbindung);
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return;
    }
    ShowMessage(QStringLiteral("Datenbank wurde repariert!"));
}
