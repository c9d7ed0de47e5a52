#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3_stmt;

// A forward-only reading of many rows whose columns are taken by position, each only when it is asked for.
// On SQLite it steps the statement itself: Qt's driver turns every column of every row into a QVariant
// (texts into UTF-16 on the way), which is most of the time of an export whose rows repeat long texts they
// need only once. On PostgreSQL it reads through libpq in text form, one row at a time (single-row mode), and
// on MariaDB through its C client as the rows come (mysql_use_result), for the same reason: Qt's drivers turn
// every column into a QVariant. The values have the types the driver gives: whole numbers qlonglong, decimals
// double, texts QString, dates QDate, times QDateTime, NULL a null QString. Any other driver reads through a
// forward-only QSqlQuery. No other statement may run on the connection until the reading ends.
class TZeilenLeser {
public:
    // `sql` names its parameters as the statements write them (":pfirma"); with TParameter::Keine the text goes
    // to the server as it stands (a text of the user's, the SQL console's). Throws EDatenbankFehler.
    enum class TParameter { Benannt, Keine };
    TZeilenLeser(const QSqlDatabase& db, const QString& sql, TParameter parameter = TParameter::Benannt);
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
    // What a column holds in the current row, so a caller can take a number or the UTF-8 bytes of a text
    // without a variant; dates, decimals and the columns of another driver are Anders (read them through Wert).
    enum class TArt { Anders, Null, Ganz, Text };
    TArt Art(int spalte) const;
    // The UTF-8 bytes of a column whose Art is Text, valid until the next row.
    QByteArrayView Utf8(int spalte) const;

    // The reading of a server through its own client library (zeilenleser.cpp).
    class TServer;

private:
    QSqlQuery m_q;
    sqlite3_stmt* m_stmt = nullptr;
    std::unique_ptr<TServer> m_server;
};
