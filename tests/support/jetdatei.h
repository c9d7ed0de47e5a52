#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// A test-only writer of Access database files (Jet 4 .mdb, or the same layout with the version of an Access
// 2007 .accdb), after the file format as MDB Tools documents it (HACKING.md of mdbtools): a header page, the
// catalog MSysObjects on page 2, a table definition per table, data pages, and the usage maps of the tables
// inline. No index, no relation, no property; long texts only inline (a row must fit its page). Debian has no
// writer of the format (Jackcess is not packaged), so the fixtures of the Access readers are written here and
// read back with MDB Tools' own programs (mdb-tables, mdb-export) before a test relies on them.

struct TJetSpalte {
    QString Name;
    // The column's kind as the schema names it: "Text(n)", "Memo", "Byte", "smallInt", "Long", "Counter",
    // "BigInt" (kept as Double: Jet 4 has no 64-bit integer), "Single", "Double", "Currency", "Date/Time",
    // "Yes/No".
    QString Typ;
};

struct TJetTabelle {
    QString Name;
    QList<TJetSpalte> Spalten;
    // Values by column: null, numbers, texts, QDateTime, bool.
    QList<QVariantList> Zeilen;
};

enum class TJetVersion { Jet4 = 1, Ace12 = 2 };

QByteArray SchreibeJetDatei(const QList<TJetTabelle>& tabellen, TJetVersion version = TJetVersion::Jet4);
