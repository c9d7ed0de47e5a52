#include "core/data/schema.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/data/protokoll.h"
#include "core/data/schema_tables.h"
#include "core/data/transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <vector>
#include <QSqlField>
#include <QSqlRecord>

using namespace schema_daten;

namespace {

const TTabellenDef* FindTable(const QString& table, TDatenbankTeil teil) {
    const TTabellenDef* other = nullptr;
    for (int i = 0; i < kTabellenAnzahl; ++i) {
        const TTabellenDef& t = kTabellen[i];
        if (QString::fromLatin1(t.name).compare(table, Qt::CaseInsensitive) != 0)
            continue;
        if (t.teil == teil)
            return &t;
        other = &t;
    }
    return other;  // a table of the other database when this one has none of that name
}

QStringList List(const char* const* items) {
    QStringList out;
    for (; items && *items; ++items)
        out << QString::fromLatin1(*items);
    return out;
}


bool IsLongText(const QString& mapped) {
    return mapped.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0 ||
           mapped.compare(QLatin1String("LONGTEXT"), Qt::CaseInsensitive) == 0;
}

// The DEFAULT clause of a column of the given dialect type, "" for none.
QString DefaultClause(const char* def, const QString& mapped, TSqlDialect d) {
    if (!def)
        return QString();
    const QString v = QString::fromUtf8(def);
    if (v == QLatin1String("NOW")) {
        switch (d) {
        case TSqlDialect::SQLite: return QStringLiteral(" DEFAULT (strftime('%Y-%m-%dT%H:%M:%f','now','localtime'))");
        case TSqlDialect::PostgreSQL: return QStringLiteral(" DEFAULT LOCALTIMESTAMP");
        case TSqlDialect::MySQL: return QStringLiteral(" DEFAULT CURRENT_TIMESTAMP(3)");
        }
    }
    if (v == QLatin1String("TODAY")) {
        switch (d) {
        case TSqlDialect::SQLite: return QStringLiteral(" DEFAULT (strftime('%Y-%m-%dT00:00:00.000','now','localtime'))");
        case TSqlDialect::PostgreSQL: return QStringLiteral(" DEFAULT CURRENT_DATE");
        case TSqlDialect::MySQL: return QStringLiteral(" DEFAULT (CURRENT_DATE)");
        }
    }
    // MySQL takes a literal default on a TEXT column only as an expression.
    if (d == TSqlDialect::MySQL && IsLongText(mapped))
        return QStringLiteral(" DEFAULT (") + v + QLatin1Char(')');
    return QStringLiteral(" DEFAULT ") + v;
}

// InnoDB keeps a row within half a 16 KB page (8126 bytes) and checks the widest possible row when a
// table is created. Texts of up to 63 characters (252 bytes in utf8mb4) always stay in the row; wider
// columns can move out and count with their pointer.
int MySqlInlineBytes(const QString& accessType) {
    static const QRegularExpression textN(QStringLiteral("^text\\s*\\(\\s*(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = textN.match(accessType);
    if (m.hasMatch()) {
        const int bytes = 4 * m.captured(1).toInt();
        return bytes <= 255 ? bytes + 1 : 40;
    }
    return accessType.compare(QLatin1String("Memo"), Qt::CaseInsensitive) == 0 ? 40
           : accessType.compare(QLatin1String("smallInt"), Qt::CaseInsensitive) == 0 ? 2
           : accessType.compare(QLatin1String("Long"), Qt::CaseInsensitive) == 0 ? 4
                                                                                 : 9;
}
const int kMySqlRowLimit = 7800;  // below 8126, room for the record header

QString IndexName(const TTabellenDef& t, int n) {
    return QStringLiteral("ix_%1_%2").arg(QString::fromLatin1(t.name)).arg(n);
}

// An index of the schema: its name, whether it is a unique key, its column specs.
struct TIndex {
    QString name;
    bool unique = false;
    QStringList spalten;
};

const QLatin1String kUnique("UNIQUE");

QList<TIndex> Indexe(const TTabellenDef& t) {
    QList<TIndex> out;
    int n = 0;
    for (const QString& idx : List(t.indexe)) {
        TIndex i;
        i.name = IndexName(t, ++n);
        i.spalten = idx.split(QLatin1Char(','));
        if (i.spalten.first() == kUnique) {
            i.unique = true;
            i.spalten.removeFirst();
        }
        out << i;
    }
    return out;
}

// An index column written "Name:ci" serves the case-blind prefix search of CaseBlindPrefixCondition.
const QLatin1String kCaseBlind(":ci");

// The column of an index column spec.
QString Spalte(const QString& spec) { return spec.endsWith(kCaseBlind) ? spec.chopped(kCaseBlind.size()) : spec; }

QString IndexColumn(const QString& spec, TSqlDialect d) {
    if (!spec.endsWith(kCaseBlind))
        return spec;
    const QString column = spec.chopped(kCaseBlind.size());
    switch (d) {
    case TSqlDialect::SQLite: return column + QStringLiteral(" COLLATE NOCASE");
    case TSqlDialect::PostgreSQL: return QStringLiteral("upper(") + column + QStringLiteral(") text_pattern_ops");
    case TSqlDialect::MySQL: break;  // the table's collation ignores case already
    }
    return column;
}

QString IndexStatement(const TTabellenDef& t, const TIndex& idx, TSqlDialect d) {
    QStringList cols;
    for (const QString& col : idx.spalten)
        cols << IndexColumn(col, d);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(idx.unique ? QStringLiteral("UNIQUE ") : QString(), idx.name, QString::fromLatin1(t.name),
             cols.join(QStringLiteral(", ")));
}

// "Column Table Column" of the generated schema as a REFERENCES clause.
QString ForeignKeyClause(const QString& fk) {
    const QStringList teile = fk.split(QLatin1Char(' '));
    return QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)").arg(teile.value(0), teile.value(1), teile.value(2));
}

// The references of a table on a server, added after every table of the run exists.
QStringList ForeignKeyStatements(const TTabellenDef& t, TSqlDialect d) {
    QStringList out;
    if (d == TSqlDialect::SQLite)
        return out;
    int n = 0;
    for (const QString& fk : List(t.fremdschluessel))
        out << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT fk_%1_%2 ").arg(QString::fromLatin1(t.name)).arg(++n) + ForeignKeyClause(fk);
    return out;
}

QStringList TableStatements(const TTabellenDef& t, TSqlDialect d) {
    const QStringList key = List(t.key);
    QStringList indexed = key;
    for (const TIndex& idx : Indexe(t))
        for (const QString& col : idx.spalten)
            indexed << Spalte(col);
    // A table too wide for one InnoDB row (only the article master) keeps its unindexed texts as TEXT,
    // which lives outside the row.
    int inline_bytes = 0;
    for (int i = 0; i < t.anzahl; ++i)
        inline_bytes += MySqlInlineBytes(QString::fromLatin1(t.spalten[i].type));
    const bool wide = d == TSqlDialect::MySQL && inline_bytes > kMySqlRowLimit;
    QStringList cols;
    for (int i = 0; i < t.anzahl; ++i) {
        const TSpaltenDef& c = t.spalten[i];
        const QString name = QString::fromLatin1(c.name);
        QString mapped = MapAccessType(QString::fromLatin1(c.type), d);
        if (wide && mapped.startsWith(QLatin1String("VARCHAR")) && !indexed.contains(name))
            mapped = QStringLiteral("TEXT");
        QString line = name + QLatin1Char(' ') + mapped + DefaultClause(c.def, mapped, d);
        if (key.contains(name))
            line += QStringLiteral(" NOT NULL");
        cols << line;
    }
    if (!key.isEmpty())
        cols << QStringLiteral("PRIMARY KEY (") + key.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (const QString& bedingung : List(t.pruefungen))
        cols << QStringLiteral("CHECK (") + bedingung + QLatin1Char(')');
    // SQLite takes a reference to a table not created yet, and cannot add one later; the servers get theirs
    // once every table exists (ForeignKeyStatements).
    if (d == TSqlDialect::SQLite)
        for (const QString& fk : List(t.fremdschluessel))
            cols << ForeignKeyClause(fk);
    QString create = QStringLiteral("CREATE TABLE ") + QString::fromLatin1(t.name) + QStringLiteral(" (\n  ") +
                     cols.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
    if (d == TSqlDialect::MySQL)
        create += QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    QStringList out{create};
    for (const TIndex& idx : Indexe(t))
        out << IndexStatement(t, idx, d);
    return out;
}

// The names a catalogue statement of the dialect lists in its column "n".
QStringList Namen(const QSqlDatabase& db, const char* sqlite, const char* postgres, const char* mysql) {
    const TSqlDialect d = DialectOf(db);
    TQuery q(db, QString::fromLatin1(d == TSqlDialect::SQLite ? sqlite : d == TSqlDialect::PostgreSQL ? postgres : mysql));
    QStringList out;
    for (q.Open(); !q.Eof(); q.Next())
        out << q.AsString(QStringLiteral("n"));
    return out;
}

QStringList ExistingTables(const QSqlDatabase& db) {
    return Namen(db, "select name as n from sqlite_master where type in ('table', 'view')",
                 "select table_name as n from information_schema.tables where table_schema = current_schema()",
                 "select table_name as n from information_schema.tables where table_schema = database()");
}

// Column names of a table as the database reports them, read the way the program reads them: an empty
// result of "select *".
QStringList ExistingColumns(const QSqlDatabase& db, const QString& table) {
    TQuery q(db, QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
    q.Open();
    const QSqlRecord r = q.Raw().record();
    QStringList out;
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

bool ContainsName(const QStringList& names, const QString& name, Qt::CaseSensitivity cs) {
    for (const QString& n : names)
        if (n.compare(name, cs) == 0)
            return true;
    return false;
}

} // namespace

QStringList SchemaTables(TDatenbankTeil teil) {
    QStringList out;
    for (int i = 0; i < kTabellenAnzahl; ++i)
        if (kTabellen[i].teil == teil)
            out << QString::fromLatin1(kTabellen[i].name);
    return out;
}

QStringList SchemaColumns(const QString& table, TDatenbankTeil teil) {
    QStringList out;
    if (const TTabellenDef* t = FindTable(table, teil))
        for (int i = 0; i < t->anzahl; ++i)
            out << QString::fromLatin1(t->spalten[i].name);
    return out;
}

QString SchemaColumnType(const QString& table, const QString& column, TDatenbankTeil teil) {
    if (const TTabellenDef* t = FindTable(table, teil))
        for (int i = 0; i < t->anzahl; ++i)
            if (column.compare(QLatin1String(t->spalten[i].name), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(t->spalten[i].type);
    return QString();
}

QString MapAccessType(const QString& accessType, TSqlDialect d) {
    const QString a = accessType.trimmed().toLower();
    static const QRegularExpression textN(QStringLiteral("^text\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const QRegularExpressionMatch m = textN.match(a);
    if (m.hasMatch() || a == QLatin1String("text")) {
        const int n = m.hasMatch() ? m.captured(1).toInt() : 255;  // Access' widest text
        if (n < 1 || n > 255)
            throw EDatenbankFehler(QStringLiteral("Unbekannter Spaltentyp: ") + accessType);
        return QStringLiteral("VARCHAR(%1)").arg(n);
    }
    if (a == QLatin1String("memo"))
        return d == TSqlDialect::MySQL ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT");
    if (a == QLatin1String("long") || a == QLatin1String("long integer"))
        return d == TSqlDialect::MySQL ? QStringLiteral("INT") : QStringLiteral("INTEGER");
    // Access "Integer" is 16 bits wide.
    if (a == QLatin1String("smallint") || a == QLatin1String("integer") || a == QLatin1String("short"))
        return QStringLiteral("SMALLINT");
    if (a == QLatin1String("bigint"))
        return d == TSqlDialect::SQLite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
    if (a == QLatin1String("double"))
        switch (d) {
        case TSqlDialect::SQLite: return QStringLiteral("REAL");
        case TSqlDialect::PostgreSQL: return QStringLiteral("DOUBLE PRECISION");
        case TSqlDialect::MySQL: return QStringLiteral("DOUBLE");
        }
    if (a == QLatin1String("currency"))
        return d == TSqlDialect::MySQL ? QStringLiteral("DECIMAL(19,4)") : QStringLiteral("NUMERIC(19,4)");
    if (a == QLatin1String("date/time"))
        switch (d) {
        case TSqlDialect::SQLite: return QStringLiteral("TEXT");  // canonical text, see SqliteDateTimeText
        case TSqlDialect::PostgreSQL: return QStringLiteral("TIMESTAMP(3)");
        case TSqlDialect::MySQL: return QStringLiteral("DATETIME(3)");
        }
    // Access' AutoNumber: the database numbers new rows (SQLite: the integer key is the row id).
    if (a == QLatin1String("counter") || a == QLatin1String("autonumber"))
        switch (d) {
        case TSqlDialect::SQLite: return QStringLiteral("INTEGER");
        case TSqlDialect::PostgreSQL: return QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
        case TSqlDialect::MySQL: return QStringLiteral("INT AUTO_INCREMENT");
        }
    // Yes/No is -1/0 in Access; a small integer keeps every value the program writes.
    if (a == QLatin1String("yes/no"))
        return QStringLiteral("SMALLINT");
    throw EDatenbankFehler(QStringLiteral("Unbekannter Spaltentyp: ") + accessType);
}

QStringList CreateTableStatements(TSqlDialect d, const QString& table, TDatenbankTeil teil) {
    const TTabellenDef* t = FindTable(table, teil);
    return t ? TableStatements(*t, d) : QStringList();
}

QStringList MissingTables(const QSqlDatabase& db, TDatenbankTeil teil) {
    const QStringList existing = ExistingTables(db);
    // MariaDB on Linux tells table names apart by case; SQLite and (unquoted) PostgreSQL do not.
    const Qt::CaseSensitivity cs = DialectOf(db) == TSqlDialect::MySQL ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList out;
    for (const QString& t : SchemaTables(teil))
        if (!ContainsName(existing, t, cs))
            out << t;
    return out;
}

void RefreshPlannerStatistics(const QSqlDatabase& db) {
    if (!db.isOpen() || TTransaktion::InTransaction(db))
        return;
    try {
        const TSqlDialect d = DialectOf(db);
        if (d == TSqlDialect::SQLite) {
            // A sample of each index tells its spread well enough and keeps the time small on a large file.
            TQuery(db, QStringLiteral("PRAGMA analysis_limit=1000")).ExecSQL();
            TQuery(db, QStringLiteral("ANALYZE")).ExecSQL();
            TQuery(db, QStringLiteral("PRAGMA analysis_limit=0")).ExecSQL();
            return;
        }
        QStringList tabellen = SchemaTables(TDatenbankTeil::Haupt);
        const QStringList fehlend = MissingTables(db, TDatenbankTeil::Haupt);
        tabellen.erase(std::remove_if(tabellen.begin(), tabellen.end(), [&](const QString& t) { return fehlend.contains(t); }),
                       tabellen.end());
        if (tabellen.isEmpty())
            return;
        // The program's fixed table names, never a user's text.
        if (d == TSqlDialect::PostgreSQL) {
            for (const QString& t : tabellen)
                TQuery(db, QStringLiteral("ANALYZE ") + t).ExecSQL();
        } else {
            QSqlQuery q(db);
            q.exec(QStringLiteral("ANALYZE TABLE ") + tabellen.join(QStringLiteral(", ")));
        }
    } catch (const std::exception&) {
        // the planner keeps the statistics it had
    }
}

void CreateSchema(const QSqlDatabase& db, TDatenbankTeil teil) {
    const TSqlDialect d = DialectOf(db);
    // SQLite and PostgreSQL take table definitions back with a rollback: a schema cut off half way (an
    // error, a power cut) would otherwise pass for an older database at the next start and never get its
    // first rows. MySQL commits every definition at once, so there a transaction would only pretend.
    std::optional<TTransaktion> tr;
    if (d != TSqlDialect::MySQL)
        tr.emplace(db);
    QStringList fremd;
    for (const QString& table : MissingTables(db, teil)) {
        for (const QString& sql : CreateTableStatements(d, table, teil))
            TQuery(db, sql).ExecSQL();
        // only a table made now gets its references: an older one may hold rows that break them
        if (const TTabellenDef* t = FindTable(table, teil))
            fremd << ForeignKeyStatements(*t, d);
    }
    for (const QString& sql : fremd)
        TQuery(db, sql).ExecSQL();
    if (tr)
        tr->Commit();
}

// ------------------------------------------------------------------------------------------------
// New database

namespace {

bool Exists(const QSqlDatabase& db, const QString& sql, const QVariantMap& params = {}) {
    TQuery q(db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.Param(it.key(), it.value());
    q.Open();
    return !q.IsEmpty();
}

void Insert(const QSqlDatabase& db, const QString& table, const QList<QPair<QString, QVariant>>& values) {
    QStringList cols, params;
    for (const auto& v : values) {
        cols << v.first;
        params << QLatin1Char(':') + v.first.toLower();
    }
    TQuery q(db, QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (const auto& v : values)
        q.Param(v.first.toLower(), v.second);
    q.ExecSQL();
}

void EnsureGastroObjektTypen(const QSqlDatabase& db);

} // namespace

void InitializeNewDatabase(const QSqlDatabase& db) {
    TTransaktion tr(db);
    if (!Exists(db, QStringLiteral("select * from Einstellungen"))) {
        Insert(db, QStringLiteral("Einstellungen"),
               {{QStringLiteral("ArtikelPreisart"), 0},
                {QStringLiteral("WebShopServerName"), kDatenbankVersion},
                {QStringLiteral("WebShopDatenbankname"), QString()},
                {QStringLiteral("WebShopBenutzer"), QString()},
                {QStringLiteral("WebShopPasswort"), QString()},
                {QStringLiteral("ServerFuerMobileKasseAktiv"), 0},
                {QStringLiteral("KassenIDS"), QString()},
                {QStringLiteral("RKSVS"), 0},
                {QStringLiteral("KassenIDG"), QString()},
                {QStringLiteral("RKSVG"), 0},
                {QStringLiteral("Lagerchronologie"), 0},
                // the first-run choices of country and use are still to come (ErsteEinstellungen)
                {QStringLiteral("ErsteEinstellungen"), 0}});
    }
    if (!Exists(db, QStringLiteral("select * from Rechte where Type = 'Administrator'"))) {
        QList<QPair<QString, QVariant>> row{{QStringLiteral("Benutzer"), QStringLiteral("Administrator")},
                                            {QStringLiteral("Passwort"), QString(QLatin1String(""))},
                                            {QStringLiteral("Type"), QStringLiteral("Administrator")},
                                            {QStringLiteral("Login"), 0}};
        const QStringList fixed{QStringLiteral("Benutzer"), QStringLiteral("Passwort"), QStringLiteral("Type"),
                                QStringLiteral("Login")};
        for (const QString& c : SchemaColumns(QStringLiteral("Rechte")))
            if (!fixed.contains(c))
                row.append({c, 1});
        Insert(db, QStringLiteral("Rechte"), row);
    }
    // The first rows the first-run set-up overwrites with the chosen country (it edits them only when
    // they exist); preset as the set-up's first choice.
    if (!Exists(db, QStringLiteral("select * from Laender")))
        Insert(db, QStringLiteral("Laender"),
               {{QStringLiteral("Land"), 1},
                {QStringLiteral("Name_LA"), QStringLiteral("Deutschland")},
                {QStringLiteral("Kennung"), QStringLiteral("DE")},
                {QStringLiteral("Waehrung"), QStringLiteral("€")},
                {QStringLiteral("Umrechnung"), 1.0},
                {QStringLiteral("RappenRundung"), 0},
                {QStringLiteral("LandTyp"), 0}});
    if (!Exists(db, QStringLiteral("select * from Firmenstamm")))
        Insert(db, QStringLiteral("Firmenstamm"),
               {{QStringLiteral("Firma"), 1},
                {QStringLiteral("Name_FI"), QString(QLatin1String(""))},
                {QStringLiteral("Land"), 1},
                {QStringLiteral("Waehrungskuerzel"), QStringLiteral("€")}});
    if (!Exists(db, QStringLiteral("select * from MWST")))
        // valid from long before any document, so every date finds its rates
        Insert(db, QStringLiteral("MWST"),
               {{QStringLiteral("Firma"), 1},
                {QStringLiteral("GueltigAb"), QDate(2000, 1, 1)},
                {QStringLiteral("MWST_A"), 19.0},
                {QStringLiteral("MWST_B"), 7.0},
                {QStringLiteral("MWST_C"), 10.7},
                {QStringLiteral("MWST_D"), 0.0},
                {QStringLiteral("MWST_E"), 0.0},
                {QStringLiteral("MWST_F"), 0.0}});
    if (!Exists(db, QStringLiteral("select * from Artikelgruppen")))
        Insert(db, QStringLiteral("Artikelgruppen"),
               {{QStringLiteral("Artikelgruppe"), 1}, {QStringLiteral("Name_AG"), QStringLiteral("Allgemein")}});
    const int periode = Date().year() * 10000 + Date().month() * 100 + Date().day();
    const QList<QPair<QString, QString>> serien{
        {QStringLiteral("LieferscheinNummern"), QStringLiteral("Letzte_LS_Nummer")},
        {QStringLiteral("Angebotsnummern"), QStringLiteral("Letzte_AN_Nummer")},
        {QStringLiteral("AuftragsNummern"), QStringLiteral("Letzte_AT_Nummer")},
        {QStringLiteral("RechnungsNummern"), QStringLiteral("Letzte_RE_Nummer")},
        {QStringLiteral("RechnungsNummernIntern"), QStringLiteral("Letzte_RE_Nummer_Int")},
        {QStringLiteral("BarverkaufNummern"), QStringLiteral("Letzte_BV_Nummer")},
        {QStringLiteral("BarverkaufNummernGastro"), QStringLiteral("Letzte_BV_Nummer")},
        {QStringLiteral("BestellNummern"), QStringLiteral("Letzte_BE_Nummer")}};
    for (const auto& s : serien)
        if (!Exists(db, QStringLiteral("select * from ") + s.first + QStringLiteral(" where Firma = 1")))
            Insert(db, s.first, {{QStringLiteral("Firma"), 1}, {QStringLiteral("Periode"), periode}, {s.second, 0}});
    EnsureAenderungenZeile(db);
    EnsureGastroObjektTypen(db);
    tr.Commit();
}

void EnsureAenderungenZeile(const QSqlDatabase& db) {
    // One statement, so a second workstation upgrading at the same moment hardly ever adds a second row.
    TQuery(db, QStringLiteral("insert into Aenderungen (ZeitStempelKueche, ZeitStempelSchank, ZeitStempelGebaeck) "
                              "select :k, :s, :g from (select count(*) as n from Aenderungen) a where a.n = 0"))
        .Param(QStringLiteral("k"), Now())
        .Param(QStringLiteral("s"), Now())
        .Param(QStringLiteral("g"), Now())
        .ExecSQL();
}

namespace {
// The floor plan's object types, one per tile picture 1 .. 9 (ID_TypNr = Bild), inserted only while the table
// is empty: without a type no table can be made. Part of a new database and of the data upkeep after every
// connect (an upgraded file whose table came over empty); a table that holds types of its own is left alone.
void EnsureGastroObjektTypen(const QSqlDatabase& db) {
    static const char* const kTypen[] = {"Tisch",    "Barhocker", "Zimmer",  "Person", "Abfall",
                                         "Werbung", "Personal",  "Billard", "Kegeln"};
    // All nine in one statement that looks at the table itself, as the change-stamp row: a second workstation
    // upgrading at the same moment finds the rows or has its statement refused by the key, never half a set.
    QStringList zeilen;
    for (int bild = 1; bild <= 9; ++bild)
        zeilen << QStringLiteral("select %1 as ID_TypNr, '%2' as Bezeichnung, %1 as Bild").arg(bild).arg(QLatin1String(kTypen[bild - 1]));
    TQuery(db, QStringLiteral("insert into GastroObjektTypen (ID_TypNr, Bezeichnung, Bild) select t.ID_TypNr, t.Bezeichnung, t.Bild "
                              "from (") + zeilen.join(QStringLiteral(" union all ")) +
                   QStringLiteral(") t, (select count(*) as n from GastroObjektTypen) a where a.n = 0"))
        .ExecSQL();
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Column additions

QList<TSpaltenErgaenzung> SpaltenErgaenzungen() {
    struct Row {
        const char* table;
        const char* column;
        const char* type;
    };
    static const Row rows[] = {
        {"Barverkaeufe", "Signaturzertifikat", "Memo"},
        {"Barverkaeufe", "Zertifizierungsstellen", "Memo"},
        {"Barverkaeufe", "JWSSignatur", "Memo"},
        {"Barverkaeufe", "JWSString", "Memo"},
        {"Barverkaeufe", "Umsatzzaehler", "BigInt"},
        {"Barverkaeufe", "KassenID", "Text(50)"},
        {"BarverkaeufeGastro", "Signaturzertifikat", "Memo"},
        {"BarverkaeufeGastro", "Zertifizierungsstellen", "Memo"},
        {"BarverkaeufeGastro", "JWSSignatur", "Memo"},
        {"BarverkaeufeGastro", "JWSString", "Memo"},
        {"BarverkaeufeGastro", "Umsatzzaehler", "BigInt"},
        {"BarverkaeufeGastro", "KassenID", "Text(50)"},
        {"BarverkaeufeGastro", "OCRText", "Memo"},
        {"BarverkaeufeGastro", "OCRText1", "Text(255)"},
        {"BarverkaeufeGastro", "OCRText2", "Text(255)"},
        {"BarverkaeufeGastro", "OCRText3", "Text(255)"},
        {"BarverkaeufeGastro", "QRData", "Memo"},
        {"BarverkaeufeGastro", "QRData1", "Text(255)"},
        {"BarverkaeufeGastro", "QRData2", "Text(255)"},
        {"BarverkaeufeGastro", "QRData3", "Text(255)"},
        {"Artikelstamm", "Exportiert", "smallInt"},
        {"Artikelgruppen", "Exportiert", "smallInt"},
        {"Einstellungen", "RKSVS", "smallInt"},
        {"Einstellungen", "KassenIDS", "Text(100)"},
        {"Einstellungen", "RKSVG", "smallInt"},
        {"Einstellungen", "KassenIDG", "Text(100)"},
        // The retail till's fiscal identity beside its RKSV switch and till id.
        {"Einstellungen", "KassenSichVS", "smallInt"},
        {"Einstellungen", "TseClientIDS", "Text(100)"},
        {"Einstellungen", "ZertifikatSeriennummerS", "Text(100)"},
        {"Einstellungen", "ZertifikatSeriennummerHexS", "Text(100)"},
        {"Einstellungen", "ZdaIDS", "Text(100)"},
        // Set once the invoice sums of an older file are complete.
        {"Einstellungen", "RechnungssummenErgaenzt", "smallInt"},
        // Stored documents: the order position a row fulfils, and what an invoice's recipient was when it was
        // made (VAT liability, country).
        {"Artikelpositionen", "ID_Auftragsposition_merken", "Long"},
        {"Artikelpositionen", "Empfaenger_MWST", "smallInt"},
        {"Artikelpositionen", "Empfaenger_Land", "Long"},
        // Restaurant tables: who holds a table's lock and since when.
        {"GastroObjekte", "GesperrtVon", "Text(100)"},
        {"GastroObjekte", "GesperrtSeit", "Date/Time"},
        // Employees: the salted SHA-256 of the PIN that the phones' bridge compares in its SQL.
        {"Angestellte", "PinHandySalz", "Text(32)"},
        {"Angestellte", "PinHandyHash", "Text(64)"},
        // Print jobs of the mobile tills: the server working on a job, and why a job failed.
        {"DruckAuftraege", "Arbeitsplatz", "Text(100)"},
        {"DruckAuftraege", "Fehler", "Text(255)"},
        // Employees: the method and rounds the phone form of the PIN was made with (a chain of SHA-256).
        {"Angestellte", "PinHandyVerfahren", "Text(20)"},
        {"Angestellte", "PinHandyRunden", "Long"},
        // Till receipts: the moment a closing counted the cash book up to; cash books: the QR text of the TSE
        // transaction of a movement. The archives move rows with every column of their live table.
        {"Barverkaeufe", "KassenbuchBis", "Date/Time"},
        {"BarverkaeufeShopVerschieben", "KassenbuchBis", "Date/Time"},
        {"BarverkaeufeGastro", "KassenbuchBis", "Date/Time"},
        {"BarverkaeufeGastroVerschieben", "KassenbuchBis", "Date/Time"},
        {"KassenbuchShop", "JWSString", "Memo"},
        {"KassenbuchShopVerschieben", "JWSString", "Memo"},
        {"KassenbuchGastro", "JWSString", "Memo"},
        {"KassenbuchGastroVerschieben", "JWSString", "Memo"},
        // Retail receipt lines: the keyed line's markers, so a weighed line ("PW") is reprinted in cents as it
        // was shown, stored and charged.
        {"Barverkaeufe", "Info", "Text(50)"},
        {"BarverkaeufeShopVerschieben", "Info", "Text(50)"},
        // Cash books: the till that made a row, so each till counts its own drawer's cash.
        {"KassenbuchShop", "Kassa", "Long"},
        {"KassenbuchShopVerschieben", "Kassa", "Long"},
        {"KassenbuchGastro", "Kassa", "Long"},
        {"KassenbuchGastroVerschieben", "Kassa", "Long"},
        // Whether the database's first-run choices (country, use, price kind) were taken: a database older
        // than this column has it empty.
        {"Einstellungen", "ErsteEinstellungen", "smallInt"},
        // Till receipt lines: what each line took from stock, so its storno gives back exactly that.
        {"Barverkaeufe", "LagerMenge", "Double"},
        {"BarverkaeufeShopVerschieben", "LagerMenge", "Double"},
        {"BarverkaeufeGastro", "LagerMenge", "Double"},
        {"BarverkaeufeGastroVerschieben", "LagerMenge", "Double"},
        // Day closings: who closed, the operator of the closing's own rows in the DSFinV-K export.
        {"Barverkaeufe", "AbschlussBedienerID", "Text(50)"},
        {"Barverkaeufe", "AbschlussBediener", "Text(50)"},
        {"BarverkaeufeShopVerschieben", "AbschlussBedienerID", "Text(50)"},
        {"BarverkaeufeShopVerschieben", "AbschlussBediener", "Text(50)"},
        {"BarverkaeufeGastro", "AbschlussBedienerID", "Text(50)"},
        {"BarverkaeufeGastro", "AbschlussBediener", "Text(50)"},
        {"BarverkaeufeGastroVerschieben", "AbschlussBedienerID", "Text(50)"},
        {"BarverkaeufeGastroVerschieben", "AbschlussBediener", "Text(50)"},
        // Till receipt lines: what each line took from each collective article of its article, so its storno
        // gives back exactly that.
        {"Barverkaeufe", "SammelLagerMengen", "Text(255)"},
        {"BarverkaeufeShopVerschieben", "SammelLagerMengen", "Text(255)"},
        {"BarverkaeufeGastro", "SammelLagerMengen", "Text(255)"},
        {"BarverkaeufeGastroVerschieben", "SammelLagerMengen", "Text(255)"},
        // TSE records: the TSE that numbered the transaction (two TSEs number alike); a journal note also
        // carries an order round's table and waiter.
        {"TseBelegabbrueche", "TseSeriennummer", "Text(100)"},
        {"TseBestellungen", "TseSeriennummer", "Text(100)"},
        {"TseJournal", "TseSeriennummer", "Text(100)"},
        {"TseJournal", "Tischnummer", "Long"},
        {"TseJournal", "BedienerID", "Text(50)"},
        {"TseJournal", "Bediener", "Text(50)"},
        // The restaurant till 1's KassenSichV switch and TSE client id beside its RKSV switch and cash box id.
        {"Einstellungen", "KassenSichVG", "smallInt"},
        {"Einstellungen", "TseClientIDG", "Text(100)"},
    };
    QList<TSpaltenErgaenzung> out;
    int nr = 0;
    for (const Row& r : rows) {
        const QString type = QString::fromLatin1(r.type);
        out.append({++nr, QString::fromLatin1(r.table), QString::fromLatin1(r.column), type,
                    type == QLatin1String("Memo")});
    }
    return out;
}

QString SpaltenErgaenzungStatement(const TSpaltenErgaenzung& e, TSqlDialect d) {
    QString sql = QStringLiteral("ALTER TABLE %1 ADD %2%3 %4")
                      .arg(e.table, d == TSqlDialect::SQLite ? QStringLiteral("COLUMN ") : QString(), e.column,
                           MapAccessType(e.accessType, d));
    // Existing rows take the default too: the tills treat "A" as "not signed".
    if (e.memoDefaultA)
        sql += DefaultClause("'A'", MapAccessType(e.accessType, d), d);
    return sql;
}

namespace {

// Integer columns a newer program keeps wider than older databases made them. SQLite's integers have 64 bits
// whatever the declared type; a server's 32-bit column is widened in place, so no value is ever cut.
void WidenColumns(const QSqlDatabase& db, TSqlDialect d) {
    if (d == TSqlDialect::SQLite)
        return;
    static const char* const breit[][2] = {{"Barverkaeufe", "Umsatzzaehler"},
                                           {"BarverkaeufeGastro", "Umsatzzaehler"},
                                           {"BarverkaeufeShopVerschieben", "Umsatzzaehler"},
                                           {"BarverkaeufeGastroVerschieben", "Umsatzzaehler"}};
    const QStringList tabellen = ExistingTables(db);
    for (const auto& b : breit) {
        const QString tabelle = QString::fromLatin1(b[0]), spalte = QString::fromLatin1(b[1]);
        if (!ContainsName(tabellen, tabelle, Qt::CaseInsensitive))
            continue;
        TQuery q(db, QStringLiteral("select ") + spalte + QStringLiteral(" from ") + tabelle + QStringLiteral(" where 1=0"));
        q.Open();
        const QSqlField f = q.Raw().record().field(spalte);
        if (!f.isValid() || f.metaType().id() == QMetaType::LongLong || f.metaType().id() == QMetaType::ULongLong)
            continue;
        q.Close();
        TQuery(db, d == TSqlDialect::PostgreSQL
                       ? QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE BIGINT").arg(tabelle, spalte)
                       : QStringLiteral("ALTER TABLE %1 MODIFY %2 BIGINT").arg(tabelle, spalte))
            .ExecSQL();
    }
    // Texts a newer program keeps wider: an offer line's designation holds as much as every other document
    // line's. A server refuses (or cuts) a longer text, so its narrower column is widened in place.
    static const char* const texte[][3] = {{"Angebotspositionen", "ArtikelName", "255"}};
    for (const auto& t : texte) {
        const QString tabelle = QString::fromLatin1(t[0]), spalte = QString::fromLatin1(t[1]);
        const int breite = QString::fromLatin1(t[2]).toInt();
        if (!ContainsName(tabellen, tabelle, Qt::CaseInsensitive))
            continue;
        TQuery q(db, d == TSqlDialect::PostgreSQL
                         ? QStringLiteral("select character_maximum_length as Breite from information_schema.columns where "
                                          "table_schema = current_schema() and lower(table_name) = lower(:ptabelle) and "
                                          "lower(column_name) = lower(:pspalte)")
                         : QStringLiteral("select character_maximum_length as Breite from information_schema.columns where "
                                          "table_schema = database() and lower(table_name) = lower(:ptabelle) and "
                                          "lower(column_name) = lower(:pspalte)"));
        q.Param(QStringLiteral("ptabelle"), tabelle).Param(QStringLiteral("pspalte"), spalte).Open();
        if (q.IsEmpty() || q.IsNull(QStringLiteral("Breite")) || q.AsInteger(QStringLiteral("Breite")) >= breite)
            continue;
        q.Close();
        const QString typ = MapAccessType(QStringLiteral("Text(%1)").arg(breite), d);
        TQuery(db, d == TSqlDialect::PostgreSQL ? QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(tabelle, spalte, typ)
                                                : QStringLiteral("ALTER TABLE %1 MODIFY %2 %3").arg(tabelle, spalte, typ))
            .ExecSQL();
    }
}

} // namespace

QList<int> AddMissingColumns(const QSqlDatabase& db) {
    const TSqlDialect d = DialectOf(db);
    QList<int> ran;
    QString table;
    QStringList columns;
    const QStringList tables = ExistingTables(db);
    for (const TSpaltenErgaenzung& e : SpaltenErgaenzungen()) {
        if (e.table != table) {
            table = e.table;
            columns = ContainsName(tables, table, Qt::CaseInsensitive) ? ExistingColumns(db, table) : QStringList();
        }
        // A table the database does not have yet is made whole by the schema's creation.
        if (columns.isEmpty() || ContainsName(columns, e.column, Qt::CaseInsensitive))
            continue;
        TQuery(db, SpaltenErgaenzungStatement(e, d)).ExecSQL();
        ran << e.nr;
        columns = ExistingColumns(db, table);
    }
    WidenColumns(db, d);
    return ran;
}

// ------------------------------------------------------------------------------------------------
// Index additions

namespace {

QStringList ExistingIndexes(const QSqlDatabase& db) {
    return Namen(db, "select name as n from sqlite_master where type = 'index'",
                 "select indexname as n from pg_indexes where schemaname = current_schema()",
                 "select distinct index_name as n from information_schema.statistics where table_schema = database()");
}

// An index of the schema that an older program declared over fewer columns (the overviews' document keys
// before they covered the conditions of their lists) is made anew. A unique key is made anew only when it grew
// by columns after the old ones (rows unique by the old columns are unique by the new ones); one declared
// over other columns never is.
bool AndereSpalten(const TIndex& idx, const QStringList& vorhanden) {
    // An index the catalogue does not describe is left alone rather than made anew at every start.
    if (vorhanden.isEmpty())
        return false;
    if (idx.unique) {
        if (vorhanden.size() >= idx.spalten.size())
            return false;
        for (int i = 0; i < vorhanden.size(); ++i)
            if (vorhanden[i].compare(Spalte(idx.spalten[i]), Qt::CaseInsensitive) != 0)
                return false;
        return true;
    }
    if (vorhanden.size() != idx.spalten.size())
        return true;
    for (int i = 0; i < idx.spalten.size(); ++i) {
        // A case-blind column is an expression on PostgreSQL: the catalogue names no column for it.
        if (idx.spalten[i].endsWith(kCaseBlind))
            continue;
        if (vorhanden[i].compare(Spalte(idx.spalten[i]), Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

QString DropIndexStatement(const TTabellenDef& t, const TIndex& idx, TSqlDialect d) {
    return QStringLiteral("DROP INDEX ") + idx.name +
           (d == TSqlDialect::MySQL ? QStringLiteral(" ON ") + QString::fromLatin1(t.name) : QString());
}

// The values of `spalten` that more than one row of `tabelle` holds, the most frequent first (at most 20).
QStringList Doppelte(const QSqlDatabase& db, const QString& tabelle, const QStringList& spalten) {
    const QString liste = spalten.join(QStringLiteral(", "));
    TQuery q(db, QStringLiteral("select %1, count(*) as rv_anzahl from %2 group by %1 having count(*) > 1 "
                                "order by count(*) desc, %1")
                     .arg(liste, tabelle));
    QStringList out;
    for (q.Open(); !q.Eof() && out.size() < 20; q.Next()) {
        QStringList werte;
        for (const QString& s : spalten)
            werte << q.AsString(s);
        out << QStringLiteral("%1 (%2-mal)").arg(werte.join(QStringLiteral(" / "))).arg(q.AsInteger(QStringLiteral("rv_anzahl")));
    }
    return out;
}

} // namespace

QHash<QString, QStringList> ExistingIndexColumns(const QSqlDatabase& db) {
    const TSqlDialect d = DialectOf(db);
    const char* sql =
        d == TSqlDialect::SQLite
            ? "select m.name as n, c.name as c from sqlite_master m, pragma_index_info(m.name) c where m.type = 'index' "
              "order by m.name, c.seqno"
        : d == TSqlDialect::PostgreSQL
            ? "select i.relname as n, a.attname as c from pg_index x join pg_class i on i.oid = x.indexrelid "
              "join pg_namespace s on s.oid = i.relnamespace cross join generate_series(0, x.indnatts - 1) k "
              "left join pg_attribute a on a.attrelid = x.indrelid and a.attnum = x.indkey[k] "
              "where s.nspname = current_schema() order by i.relname, k"
            : "select index_name as n, column_name as c from information_schema.statistics where table_schema = database() "
              "order by index_name, seq_in_index";
    TQuery q(db, QString::fromLatin1(sql));
    QHash<QString, QStringList> out;
    for (q.Open(); !q.Eof(); q.Next())
        out[q.AsString(QStringLiteral("n")).toLower()] << q.AsString(QStringLiteral("c"));
    return out;
}

QString TSchluesselBericht::Meldung() const {
    const QString schluessel = QStringLiteral("%1 (%2) der Tabelle %3 konnte nicht angelegt werden")
                                   .arg(eindeutig ? QStringLiteral("Der eindeutige Schlüssel") : QStringLiteral("Der Index"),
                                        columns.join(QStringLiteral(", ")), table);
    if (doppelt.isEmpty())
        return schluessel + QStringLiteral(": ") + fehler;
    return schluessel + QStringLiteral(", denn diese Werte kommen mehrfach vor:\r") + doppelt.join(QStringLiteral("\r")) +
           QStringLiteral("\r\rBitte die doppelten Einträge bereinigen; der Schlüssel wird beim nächsten Start angelegt.");
}

QList<TSchluesselBericht> AddMissingIndexes(const QSqlDatabase& db) {
    const TSqlDialect d = DialectOf(db);
    const QStringList vorhanden = ExistingIndexes(db);
    const QHash<QString, QStringList> spalten = ExistingIndexColumns(db);
    const QStringList tabellen = ExistingTables(db);
    const Qt::CaseSensitivity cs = d == TSqlDialect::MySQL ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<TSchluesselBericht> berichte;
    for (int i = 0; i < kTabellenAnzahl; ++i) {
        const TTabellenDef& t = kTabellen[i];
        const QString tabelle = QString::fromLatin1(t.name);
        if (t.teil != TDatenbankTeil::Haupt || !ContainsName(tabellen, tabelle, cs))
            continue;
        for (const TIndex& idx : Indexe(t)) {
            bool neu = false;
            if (ContainsName(vorhanden, idx.name, Qt::CaseInsensitive)) {
                if (!AndereSpalten(idx, spalten.value(idx.name.toLower())))
                    continue;
                neu = true;
            }
            TSchluesselBericht bericht;
            bericht.table = tabelle;
            bericht.eindeutig = idx.unique;
            for (const QString& s : idx.spalten)
                bericht.columns << Spalte(s);
            try {
                if (idx.unique)
                    bericht.doppelt = Doppelte(db, tabelle, bericht.columns);
                if (bericht.doppelt.isEmpty()) {
                    if (neu)
                        TQuery(db, DropIndexStatement(t, idx, d)).ExecSQL();
                    TQuery(db, IndexStatement(t, idx, d)).ExecSQL();
                    continue;
                }
            } catch (const std::exception& e) {
                bericht.fehler = ExceptionMessage(e);
            }
            berichte << bericht;
        }
    }
    return berichte;
}

namespace {
std::vector<std::pair<QString, TDatenpflege>>& Datenpflege() {
    // Without the change-stamp row no kitchen or bar monitor ever reloads; an older file may lack it.
    static std::vector<std::pair<QString, TDatenpflege>> schritte{
        {QStringLiteral("Aenderungen"), [](const QSqlDatabase& db) { EnsureAenderungenZeile(db); }},
        // an upgraded file whose type table came over empty could make no table on the floor plan
        {QStringLiteral("GastroObjektTypen"), [](const QSqlDatabase& db) { EnsureGastroObjektTypen(db); }}};
    return schritte;
}
}  // namespace

void RegisterDatenpflege(const QString& name, TDatenpflege schritt) { Datenpflege().emplace_back(name, std::move(schritt)); }

void RunDatenpflege(const QSqlDatabase& db) {
    for (const auto& [name, schritt] : Datenpflege()) {
        try {
            schritt(db);
        } catch (const std::exception& e) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Datenpflege ") + name + QStringLiteral(": ") + ExceptionMessage(e)));
        }
    }
}

QString CaseBlindPrefixCondition(TSqlDialect d, const QString& column, const QString& param) {
    const QString p = param.startsWith(QLatin1Char(':')) ? param : QLatin1Char(':') + param;
    if (d == TSqlDialect::PostgreSQL)
        return QStringLiteral("upper(") + column + QStringLiteral(") like upper(") + p + QStringLiteral(") escape '!'");
    return column + QStringLiteral(" like ") + p + QStringLiteral(" escape '!'");
}
