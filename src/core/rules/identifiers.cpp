#include "core/rules/identifiers.h"

#include "core/data/query.h"
#include "core/data/transaction.h"

#include <QRandomGenerator>

namespace {

// The secret part of the key locks' names: the row "Schluessel" of Sperrnamen, made with a random value by the
// first draw that finds none. A second workstation inserting at the same time waits for the first's commit and
// then reads its value; a draw whose transaction rolls back takes its value with it, and the next draw makes
// another, so two workstations never draw under two names at once.
void SperrgeheimnisAnlegen(const QSqlDatabase& db) {
    static const char zeichen[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString geheimnis;
    for (int i = 0; i < 40; ++i)
        geheimnis += QLatin1Char(zeichen[QRandomGenerator::system()->bounded(int(sizeof zeichen - 1))]);
    TQuery(db, QStringLiteral("insert into Sperrnamen (Sperre, Geheimnis) values ('Schluessel', :pgeheimnis)") +
                   (DialectOf(db) == TSqlDialect::MySQL ? QStringLiteral(" on duplicate key update Sperre = Sperre")
                                                        : QStringLiteral(" on conflict do nothing")))
        .Param(QStringLiteral("pgeheimnis"), geheimnis)
        .ExecSQL();
}

} // namespace

void LockKeyTable(const QSqlDatabase& db, const QString& table) {
    if (!TTransaktion::InTransaction(db))
        return;
    // The lock's name carries the secret of Sperrnamen, which the SQL console's login may not read: no text of the
    // console can name the lock and hold the tills' saves (the console refuses the lock functions besides). The
    // statement reads the secret itself, so it never leaves the server; without the row it takes no lock, and
    // the row is made first.
    switch (DialectOf(db)) {
    case TSqlDialect::SQLite:
        break;  // BEGIN IMMEDIATE already holds the write lock of the whole file
    case TSqlDialect::PostgreSQL: {
        // A lock of the transaction on the key of this table: drawers wait for each other, while writers
        // and readers of the table's rows do not (a table lock would deadlock two saves that changed
        // rows of the table before drawing). It ends with the transaction; each statement then sees
        // what the previous drawer committed.
        for (int versuch = 0; versuch < 2; ++versuch) {
            TQuery l(db, QStringLiteral("select pg_advisory_xact_lock(hashtextextended(s.Geheimnis || '.' || current_database() || '.' || "
                                        "current_schema() || '.' || :ptabelle, 0)) from Sperrnamen s where s.Sperre = 'Schluessel'"));
            l.Param(QStringLiteral("ptabelle"), table).Open();
            if (!l.IsEmpty())
                return;
            SperrgeheimnisAnlegen(db);
        }
        throw EDatenbankFehler(QStringLiteral("Die Sperre der Tabelle %1 kann nicht genommen werden.").arg(table));
    }
    case TSqlDialect::MySQL: {
        // InnoDB gap locks are shared, so two locking reads of the maximum would both pass and then
        // deadlock on their inserts, and a locking read would wait for rows another save changed. A
        // named lock per database and table serialises the drawers instead; the transaction releases
        // it when it ends. Its read-committed reads then see the key the previous drawer committed. It waits
        // as long as every other lock of the main connection (SperrWartezeit). The name is the SHA-256 of the
        // secret, database and table: 64 characters, as long as the server takes.
        for (int versuch = 0; versuch < 2; ++versuch) {
            TQuery l(db, QStringLiteral("select get_lock(sha2(concat(s.Geheimnis, '.', database(), '.', :ptabelle), 256), :pwarten) as "
                                        "Gesperrt from Sperrnamen s where s.Sperre = 'Schluessel'"));
            l.Param(QStringLiteral("ptabelle"), table).Param(QStringLiteral("pwarten"), SperrWartezeit()).Open();
            if (l.IsEmpty()) {
                SperrgeheimnisAnlegen(db);
                continue;
            }
            if (l.AsInteger(QStringLiteral("Gesperrt")) != 1)
                throw EDatenbankFehler(QStringLiteral("Die Tabelle %1 ist von einem anderen Arbeitsplatz gesperrt.").arg(table));
            return;
        }
        throw EDatenbankFehler(QStringLiteral("Die Sperre der Tabelle %1 kann nicht genommen werden.").arg(table));
    }
    }
}

int NextKey(const QSqlDatabase& db, const QString& table, const QString& column) {
    LockKeyTable(db, table);
    TQuery q(db, QStringLiteral("select max(") + column + QStringLiteral(") as MaxNummer from ") + table);
    q.Open();
    if (q.IsEmpty() || q.IsNull(QStringLiteral("MaxNummer")))
        return 1;
    return q.AsInteger(QStringLiteral("MaxNummer")) + 1;
}

int NextPositionId(TBelegArt kind, const QSqlDatabase& db) {
    switch (kind) {
    case baLieferschein: case baRechnung: case baAuftrag:
        return NextKey(db, QStringLiteral("Artikelpositionen"), QStringLiteral("ID_Artikelpositionen"));
    case baBarverkauf:
        return NextKey(db, QStringLiteral("Barverkaeufe"), QStringLiteral("ID_Barverkaufspositionen"));
    case baAngebot:
        return NextKey(db, QStringLiteral("Angebotspositionen"), QStringLiteral("ID_Artikelpositionen"));
    case baBestellung:
        return NextKey(db, QStringLiteral("Bestellungen"), QStringLiteral("ID_Bestellpositionen"));
    case baBarverkaufGastro:
        return NextKey(db, QStringLiteral("BarverkaeufeGastro"), QStringLiteral("ID_Barverkaufspositionen"));
    default:
        return -1;
    }
}

int NextLokalPositionId(TBelegArt kind, const QSqlDatabase& db) {
    switch (kind) {
    case baLieferschein: case baRechnung: case baBarverkauf: case baAngebot: case baAuftrag: case baBestellung:
        return NextKey(db, QStringLiteral("Artikelpositionen"), QStringLiteral("ID_Artikelposition"));
    case baArtikelpositionMerken:
        return NextKey(db, QStringLiteral("ArtikelpositionMerken"), QStringLiteral("ID_Artikelposition"));
    default:
        return -1;
    }
}

int NextVorschauPositionId(TBelegArt kind, const QSqlDatabase& db) {
    switch (kind) {
    case baLieferschein: case baRechnung: case baAuftrag:
        return NextKey(db, QStringLiteral("ArtikelpositionenVorschau"), QStringLiteral("ID_Artikelpositionen"));
    case baBestellung:
        return NextKey(db, QStringLiteral("BestellungenVorschau"), QStringLiteral("ID_Bestellpositionen"));
    default:
        return -1;
    }
}

int NextAngeboteVorlagenId(const QSqlDatabase& db) {
    return NextKey(db, QStringLiteral("AngeboteVorlagen"), QStringLiteral("ID_Artikelposition"));
}

int NextLagerChronologieId(const QSqlDatabase& db) { return NextKey(db, QStringLiteral("LagerChronologie"), QStringLiteral("ID")); }

void OpenPositionGap(int id, const QSqlDatabase& db) {
    QList<int> ids;
    {
        TQuery q(db, QStringLiteral("select ID_Artikelposition from Artikelpositionen where ID_Artikelposition > :pid "
                                    "order by ID_Artikelposition desc"));
        q.Param(QStringLiteral("pid"), id);
        for (q.Open(); !q.Eof(); q.Next())
            ids << q.AsInteger(QStringLiteral("ID_Artikelposition"));
    }
    // Highest first, so no two rows share an id at any moment (the key stays unique row by row).
    TQuery u(db, QStringLiteral("update Artikelpositionen set ID_Artikelposition = :pneu where ID_Artikelposition = :palt"));
    for (int alt : ids) {
        u.Param(QStringLiteral("pneu"), alt + 1).Param(QStringLiteral("palt"), alt);
        u.ExecSQL();
    }
}
