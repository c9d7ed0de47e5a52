#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// A waiter's phone for the tests: it sends the statements of the phones' statement set (the lines the program
// writes into the bridge's "config.properties") by name, with their "?" parameters, on a connection of its
// own, as the bridge runs them for a phone. The bridge's server compares table names without regard to case,
// so the simulator writes the names as the schema does; the statements are otherwise sent as they stand.
class THandySimulator {
public:
    explicit THandySimulator(const QSqlDatabase& db);

    // The statement of `name` ("sql.insert_Gastroposition"); empty when the set has none.
    static QString Statement(const QString& name);
    // Runs the statement of `name` with the parameters in order; the first column of the first row, if any.
    // Database errors are thrown as the program's own (a doubled key as EDoppelterSchluessel).
    QVariant Sende(const QString& name, const QVariantList& parameter);

    // Keys one line as the phone app does: the table's highest number, then the insert with the next one,
    // sent again while another writer took that number meanwhile. Returns the line's number.
    int BucheZeile(int tisch, const QString& artikel, const QString& name, double preis, const QString& runde, const QDateTime& zeit);

private:
    QSqlDatabase m_db;
};
