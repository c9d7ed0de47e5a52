#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// A main database of the targets that read against one (SQLite, in a folder of its own that lives as long as
// the process): the complete schema, or only `tabellen` with the schema's columns where a target copies the
// database per input (SQLite reads the whole schema at every opening). Made once per process and `fuellen`
// then writes its rows; every later call of the same `name` returns the connection as it was made. A reading that writes (the transfer file's
// import) takes a fresh copy of the file per input through FuzzDatenbankKopie, so an input never depends on
// what the inputs before it left.
QSqlDatabase FuzzHauptdatenbank(const QString& name, const std::function<void(const QSqlDatabase& db)>& fuellen = {},
                                const QStringList& tabellen = {});

// A connection `verbindung` on a fresh copy of the database `name` (made by FuzzHauptdatenbank first);
// closed and removed by the object's end.
class TFuzzDatenbankKopie {
public:
    TFuzzDatenbankKopie(const QString& name, const QString& verbindung);
    ~TFuzzDatenbankKopie();
    TFuzzDatenbankKopie(const TFuzzDatenbankKopie&) = delete;
    TFuzzDatenbankKopie& operator=(const TFuzzDatenbankKopie&) = delete;
    QSqlDatabase& Db() { return m_db; }
    // Closes the copy; true when its file is byte for byte the database it was copied from.
    bool Unveraendert();

private:
    QString m_name;
    QString m_verbindung;
    QString m_datei;
    QSqlDatabase m_db;
};

// Inserts one row, every value bound.
void FuzzZeile(const QSqlDatabase& db, const QString& tabelle, const QVariantMap& werte);
