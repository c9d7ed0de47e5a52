#include "shell/hauptfenster_ende.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/utils.h"
#include "core/prompts.h"
#include "core/secrets.h"
#include "core/session.h"
#include "shell/sicherung.h"

#include <QDir>
#include <QProcess>
#include <QSettings>

TEndeUmgebung TEndeUmgebung::System() {
    TEndeUmgebung u;
    u.VerbindungenSchliessen = [] {
        try {
            if (dm_datenbank)
                dm_datenbank->CloseConnections();
        } catch (...) {
        }
        // Whatever the database module holds, the connections the routines work on are closed too.
        for (QSqlDatabase db : {MainDb(), LocalDb()}) {
            try {
                if (db.isValid())
                    db.close();
            } catch (...) {
            }
        }
    };
    u.Herunterfahren = ShutdownWindows;
    return u;
}

void RunHauptfensterEnde(const TEndeUmgebung& umgebung) {
    const TSession& s = Session();
    if (s.AutoBackupEnabled) {
        try {
            AutomatischeSicherung(Now().date());
        } catch (const std::exception& e) {
            // Logged while the connection is still open (a run without a database loses only this row), kept
            // in the text log, and said: the user must not take the weekday folder for today's backup.
            const QString grund = RedactSecrets(ExceptionMessage(e));
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler autom. Sicherung: ") + grund));
            WriteMergePortLog(Now().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) + QStringLiteral(": Fehler autom. Sicherung: ") +
                              QString(grund).replace(QLatin1Char('\r'), QLatin1Char(' ')));
            // the weekday folder is named only where it holds an earlier archive: a folder that never had one
            // is no backup to fall back on
            const QString tagesordner = WochentagsOrdner(Now().date());
            const bool vorige = !QDir(tagesordner).entryList(QDir::Files | QDir::Hidden).isEmpty();
            ShowMessage(kAutoSicherungNichtAusgefuehrt + QStringLiteral("\r\r") + grund +
                        (vorige ? QStringLiteral("\r\rDie vorige Sicherung im Ordner ") + QDir::toNativeSeparators(tagesordner) +
                                      QStringLiteral(" bleibt erhalten.")
                                : QString()));
        }
    }
    if (umgebung.VerbindungenSchliessen)
        umgebung.VerbindungenSchliessen();
    if (s.ShutdownRequested && umgebung.Herunterfahren)
        umgebung.Herunterfahren(false);
}

QString InstallationsKonfiguration() { return ProgramPath(QStringLiteral("Installation.ini")); }

bool ShutdownWindows(bool force) {
    const QSettings konfiguration(InstallationsKonfiguration(), QSettings::IniFormat);
    // An ini value with a comma reads as a list; a command is the whole text.
    auto lies = [&](const char* key) {
        const QVariant v = konfiguration.value(QString::fromLatin1(key));
        return (v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", ")) : v.toString()).trimmed();
    };
    QString befehl = lies("System/Herunterfahren");
    if (force && !lies("System/HerunterfahrenErzwungen").isEmpty())
        befehl = lies("System/HerunterfahrenErzwungen");
    QStringList teile = QProcess::splitCommand(befehl);
    if (teile.isEmpty())
        return false;
    const QString programm = teile.takeFirst();
    return ExecuteAndWait(programm, teile) == 0;
}
