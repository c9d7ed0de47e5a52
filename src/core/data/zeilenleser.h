#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// A forward-only reading of many rows whose columns are taken by position, each only when it is asked for.
// On SQLite it steps the statement itself: Qt's driver turns every column of every row into a QVariant
// (texts into UTF-16 on the way), which is most of the time of an export whose rows repeat long texts they
// need only once. The values have the types the driver gives: whole numbers qlonglong, decimals double, texts
// QString, NULL a null QString. On the servers it is a forward-only QSqlQuery, which takes the rows as they
// come. No other statement may run on the connection until the reading ends.
class TZeilenLeser {
public:
    // `sql` names its parameters as the statements write them (":pfirma"); throws EDatenbankFehler.
    TZeilenLeser(const QSqlDatabase& db, const QString& sql);
    ~TZeilenLeser();
    TZeilenLeser(const TZeilenLeser&) = delete;
    TZeilenLeser& operator=(const TZeilenLeser&) = delete;

    // A parameter by its name without the colon; a date or date-time is bound as SQLite keeps it.
    void Binden(const QString& name, const QVariant& wert);
    void Ausfuehren();
    // The next row; false after the last. A reading broken off throws EDatenbankFehler.
    bool Naechste();

    int Spalten() const;
    QString Spaltenname(int spalte) const;
    QVariant Wert(int spalte) const;
    // Wert(spalte).toDouble() and .toLongLong(), without the variant where the column holds a number.
    double Zahl(int spalte) const;
    qint64 Ganz(int spalte) const;
    // What an SQLite column holds in the current row, so a caller can take a number or the UTF-8 bytes of a
    // text without a variant; a server's columns are all Anders (read them through Wert).
    enum class TArt { Anders, Null, Ganz, Text };
    TArt Art(int spalte) const;
    // The UTF-8 bytes of a column whose Art is Text, valid until the next row.
    QByteArrayView Utf8(int spalte) const;

private:
    QSqlQuery m_q;
    sqlite3_stmt* m_stmt = nullptr;
};
