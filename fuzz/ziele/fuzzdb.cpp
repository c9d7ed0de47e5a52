/*
 * Builds SQLite databases for the fuzz targets in one temporary folder. A named database is
 * created and filled once per process and its open connection handed out again afterwards. A
 * target whose input may write to it can work on a file copy instead, which is compared with its
 * source and deleted at the end; the source must have been built first.
 */
#include "ziele/fuzzdb.h"

#include "core/data/query.h"
#include "core/data/schema.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir& Ordner() {
    static QTemporaryDir ordner;
    return ordner;
}

QString Datei(const QString& name) { return Ordner().filePath(name + QStringLiteral(".db")); }

QSqlDatabase Oeffnen(const QString& datei, const QString& verbindung) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), verbindung);
    db.setDatabaseName(datei);
    if (!db.open()) {
        // Without its database a target would test nothing: the run stops at once, visibly.
        std::fprintf(stderr, "cannot open %s\n", qPrintable(datei));
        std::abort();
    }
    return db;
}

}  // namespace

QSqlDatabase FuzzHauptdatenbank(const QString& name, const std::function<void(const QSqlDatabase& db)>& fuellen,
                                const QStringList& tabellen) {
    static QHash<QString, QSqlDatabase> gemacht;
    // The name alone is the key: a later call with another filler or table list still gets the
    // first database.
    if (const auto it = gemacht.constFind(name); it != gemacht.constEnd())
        return *it;
    QSqlDatabase db = Oeffnen(Datei(name), QStringLiteral("rv_fuzz_") + name);
    if (tabellen.isEmpty())
        CreateSchema(db, TDatenbankTeil::Haupt);
    for (const QString& tabelle : tabellen)
        for (const QString& sql : CreateTableStatements(TSqlDialect::SQLite, tabelle))
            TQuery(db, sql).ExecSQL();
    if (fuellen)
        fuellen(db);
    gemacht.insert(name, db);
    return db;
}

TFuzzDatenbankKopie::TFuzzDatenbankKopie(const QString& name, const QString& verbindung)
    : m_name(name), m_verbindung(verbindung), m_datei(Datei(name + QStringLiteral("_kopie"))) {
    // QFile::copy does not overwrite, so a copy left under this name would make it fail. Two live
    // copies of one name would share the file.
    QFile::remove(m_datei);
    if (!QFile::copy(Datei(name), m_datei)) {
        std::fprintf(stderr, "cannot copy the database %s\n", qPrintable(name));
        std::abort();
    }
    m_db = Oeffnen(m_datei, verbindung);
}

bool TFuzzDatenbankKopie::Unveraendert() {
    // Closed before the files are read, so m_db is unusable after this check.
    m_db.close();
    QFile kopie(m_datei);
    QFile urbild(Datei(m_name));
    return kopie.open(QIODevice::ReadOnly) && urbild.open(QIODevice::ReadOnly) && kopie.readAll() == urbild.readAll();
}

TFuzzDatenbankKopie::~TFuzzDatenbankKopie() {
    m_db.close();
    // Qt wants no handle left on a connection when it is removed, so the member is emptied first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_verbindung);
    QFile::remove(m_datei);
}

void FuzzZeile(const QSqlDatabase& db, const QString& tabelle, const QVariantMap& werte) {
    QStringList spalten, parameter;
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        spalten << it.key();
        // Column Preis1 becomes :preis1; the binding below lowers the key the same way.
        parameter << QLatin1Char(':') + it.key().toLower();
    }
    TQuery q(db, QStringLiteral("insert into ") + tabelle + QStringLiteral(" (") + spalten.join(QStringLiteral(", ")) +
                     QStringLiteral(") values (") + parameter.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        q.Param(it.key().toLower(), it.value());
    q.ExecSQL();
}
