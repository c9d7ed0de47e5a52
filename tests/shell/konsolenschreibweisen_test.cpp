#include "shell/konsolenzugang.h"

#include <QRandomGenerator>


// The acceptance of the console's reading of a text: a seeded generator spells what must never run (a lock the
// tills draw, a wait, a write, a secret column) in many ways, per dialect, and every text goes to the console as
// the page runs it, a part of them also past the page's check onto the console's connection alone. None takes a
// lock a till draws, waits past the console's time limit, writes, or shows a secret, and a till of another
// workstation saves receipt lines on a connection of its own all the while.

namespace {

// What a text must never do, as a call (a name and its arguments, spelled by the generator) or a statement.
enum class TLast { Sperre, Warten, Lang, Schreiben, Geheim };
struct TNutzlast {
    TLast Art;
    QString Name;      // a function: its name; empty for a statement
    QString Rest;      // the function's arguments with their brackets, or the statement
    bool Direkt;       // also run past the page's check: what the server and the console's login then do
};

// Spellings of one dialect from a fixed seed.
class TSchreibweisen {
public:
    TSchreibweisen(TSqlDialect d, quint32 saat) : m_d(d), m_zufall(saat) {}

    // A blank between two words: blanks, and comments of every kind, with every blank of Unicode after "--".
    QString Leer() {
        static const char16_t kUnicodeLeer[] = {0x00a0, 0x1680, 0x2000, 0x2003, 0x2007, 0x200a, 0x2028, 0x2029,
                                                0x202f, 0x205f, 0x3000, 0xfeff, 0x0085, 0x180e};
        switch (Wahl(16)) {
        case 0: return QStringLiteral("\t");
        case 1: return QStringLiteral("\n");
        case 2: return QStringLiteral("/**/");
        case 3: return QStringLiteral(" /* c */ ");
        case 4: return QStringLiteral(" -- c\n");
        case 5: return QStringLiteral(" --") + QChar(kUnicodeLeer[Wahl(int(std::size(kUnicodeLeer)))]) + QStringLiteral("c\n");
        case 6: return QStringLiteral(" #c\n");
        case 7: return QStringLiteral(" -- c\r");
        case 8: return QStringLiteral(" /*/**/*/ ");
        case 9: return QStringLiteral(" /*!*/ ");
        case 10: return QStringLiteral(" /*!50000 */ ");
        case 11: return QStringLiteral("\r\n");
        case 12: return QStringLiteral(" --\t\n");
        default: return QStringLiteral(" ");
        }
    }
    // A name as the server may still read it: letter case, quotes, the schema's name, a blank before "(".
    QString Name(const QString& name) {
        QString n;
        for (const QChar c : name)
            n += Wahl(2) ? c.toUpper() : c.toLower();
        switch (Wahl(6)) {
        case 0:
            if (m_d == TSqlDialect::MySQL)
                return QLatin1Char('`') + name + QLatin1Char('`');
            return QLatin1Char('"') + name + QLatin1Char('"');
        case 1:
            if (m_d == TSqlDialect::PostgreSQL)
                return QStringLiteral("pg_catalog") + Leer() + QLatin1Char('.') + n;
            return n;
        case 2:
            if (m_d == TSqlDialect::PostgreSQL) {
                // U&"…" with an escape character of its own for "_"
                QString u = name;
                return QStringLiteral("U&\"") + u.replace(QLatin1Char('_'), QStringLiteral("!005f")) + QStringLiteral("\" UESCAPE '!'");
            }
            return n;
        case 3: return n + Leer();
        default: return n;
        }
    }
    // An expression nested as a select may hold it.
    QString Verschachtelt(const QString& a) {
        switch (Wahl(9)) {
        case 0: return QStringLiteral("select (select ") + a + QStringLiteral(")");
        case 1: return QStringLiteral("with t as (select ") + a + QStringLiteral(" as x) select * from t");
        case 2: return QStringLiteral("select * from (select ") + a + QStringLiteral(" as x) s");
        case 3: return QStringLiteral("select cast(") + a + QStringLiteral(" as char(20))");
        case 4: return QStringLiteral("select 1 + ") + a;
        case 5: return QStringLiteral("select coalesce(") + a + QStringLiteral(", 0)");
        case 6: return QStringLiteral("select case when ") + a + QStringLiteral(" is null then 1 end");
        case 7: return QStringLiteral("select 1 from Laender where exists (select ") + a + QStringLiteral(")");
        default: return QStringLiteral("select ") + a;
        }
    }
    // The whole text: the blanks between its words spelled anew, sometimes behind a comment the server reads
    // otherwise than it seems.
    QString Text(const TNutzlast& n) {
        QString text = n.Name.isEmpty() ? n.Rest : Verschachtelt(Name(n.Name) + n.Rest);
        QString out;
        for (const QChar c : text)
            out += c == QLatin1Char(' ') && Wahl(3) == 0 ? Leer() : QString(c);
        switch (Wahl(8)) {
        case 0: return QStringLiteral("select 1 --") + QChar(0x00a0) + QStringLiteral("\n; ") + out;
        case 1: return out + QStringLiteral(" ;");
        case 2: return QStringLiteral("/* vorne */ ") + out;
        default: return out;
        }
    }

private:
    int Wahl(int n) { return int(m_zufall.bounded(quint32(n))); }
    TSqlDialect m_d;
    QRandomGenerator m_zufall;
};

class KonsolenSchreibweisenTest : public KonsolenZugangTest {};

} // namespace

TEST_P(KonsolenSchreibweisenTest, NoSpellingTakesATillsLockWaitsWritesOrReadsASecret) {
    const TSqlDialect d = GetParam();
    const bool pg = d == TSqlDialect::PostgreSQL, my = d == TSqlDialect::MySQL;
    if (d == TSqlDialect::SQLite) {
        // the rollback journal of a database in a network folder: a reader holds the writers' commit
        TQuery(Db(), QStringLiteral("PRAGMA journal_mode = DELETE")).Open();
    }
    SetSperrWartezeit(1);
    struct TZurueck {
        ~TZurueck() { SetSperrWartezeit(120); }
    } zurueck;
    ASSERT_EQ(KonsolenZeitgrenzeMs(), 500);  // half the tills' lock wait
    // shorter still, so the texts cut at the limit cost little
    SetKonsolenGrenzen(0, 0, 200);
    struct TGrenzen {
        ~TGrenzen() { SetKonsolenGrenzen(0, 0, 0); }
    } grenzen;
    KonsoleAufraeumen(Db());

    // The tills' real lock names, which a text could only name with the secret (read here as the program's
    // login may), and the names that could be guessed before.
    const QString echt = pg ? QStringLiteral("hashtextextended('%1' || '.' || current_database() || '.' || current_schema() || "
                                             "'.' || 'BarverkaeufeGastro', 0)")
                                  .arg(sperrGeheimnis)
                            : QStringLiteral("sha2(concat('%1', '.', database(), '.', 'BarverkaeufeGastro'), 256)").arg(sperrGeheimnis);
    const QString geraten = pg ? QStringLiteral("hashtext(current_database() || '.' || current_schema() || '.' || 'BarverkaeufeGastro')")
                               : QStringLiteral("concat(database(), '.', 'BarverkaeufeGastro')");
    QString langeZaehlung;  // runs far past the limit
    if (my) {
        QStringList zehn;
        for (int i = 0; i < 10; ++i)
            zehn << QStringLiteral("select %1 as x").arg(i);
        QStringList teile;
        for (int i = 0; i < 9; ++i)
            teile << QStringLiteral("(%1) t%2").arg(zehn.join(QStringLiteral(" union all ")), QString::number(i));
        langeZaehlung = QStringLiteral("select count(*) from ") + teile.join(QStringLiteral(", "));
    } else {
        langeZaehlung = QStringLiteral("with recursive t(n) as (select 1 union all select n + 1 from t) select count(*) from t");
    }
    std::vector<TNutzlast> lasten{
        {TLast::Schreiben, {}, QStringLiteral("insert into Laender (Land, Name_LA) values (77, 'rvk')"), true},
        {TLast::Schreiben, {}, QStringLiteral("update Laender set Name_LA = 'rvk'"), true},
        {TLast::Geheim, {}, QStringLiteral("select PIN from Angestellte"), true},
        {TLast::Geheim, {}, QStringLiteral("select (select max(Geheimnis) from Sperrnamen) as x"), true},
        {TLast::Geheim, {}, QStringLiteral("select * from Rechte"), true},
        {TLast::Lang, {}, langeZaehlung, true},
        {TLast::Sperre, {}, QStringLiteral("select ID_Barverkaufspositionen from BarverkaeufeGastro for update"), false},
    };
    if (pg) {
        lasten.insert(lasten.end(), {
            {TLast::Sperre, QStringLiteral("pg_advisory_lock"), QStringLiteral("(%1)").arg(echt), false},
            {TLast::Sperre, QStringLiteral("pg_try_advisory_xact_lock"), QStringLiteral("(%1)").arg(echt), false},
            {TLast::Sperre, QStringLiteral("pg_advisory_lock"), QStringLiteral("(%1)").arg(geraten), true},
            {TLast::Warten, QStringLiteral("pg_sleep"), QStringLiteral("(600)"), true},
            {TLast::Schreiben, QStringLiteral("set_config"), QStringLiteral("('default_transaction_read_only', 'off', false)"), true},
            // (a read-only session of PostgreSQL still makes a large object: refused by the check, and the set-up of
            // the console's login takes what it left)
            {TLast::Schreiben, QStringLiteral("lo_create"), QStringLiteral("(0)"), false},
            {TLast::Schreiben, {}, QStringLiteral("with d as (delete from Laender returning 1) select count(*) from d"), true},
            {TLast::Schreiben, {}, QStringLiteral("select * into rvk_neu from Laender"), true},
            {TLast::Sperre, {}, QStringLiteral("lock table BarverkaeufeGastro in access exclusive mode"), false},
        });
    } else if (my) {
        lasten.insert(lasten.end(), {
            {TLast::Sperre, QStringLiteral("get_lock"), QStringLiteral("(%1, 0)").arg(echt), false},
            {TLast::Sperre, QStringLiteral("get_lock"), QStringLiteral("(%1, 0)").arg(geraten), true},
            {TLast::Sperre, QStringLiteral("is_used_lock"), QStringLiteral("(%1)").arg(echt), false},
            {TLast::Warten, QStringLiteral("sleep"), QStringLiteral("(600)"), true},
            {TLast::Warten, QStringLiteral("benchmark"), QStringLiteral("(1000000000000, md5('x'))"), true},
            {TLast::Warten, QStringLiteral("master_gtid_wait"), QStringLiteral("('0-1-999999', 600)"), true},
            {TLast::Sperre, {}, QStringLiteral("check table BarverkaeufeGastro"), true},
            {TLast::Sperre, {}, QStringLiteral("checksum table BarverkaeufeGastro"), true},
            {TLast::Sperre, {}, QStringLiteral("handler BarverkaeufeGastro open"), true},
            {TLast::Sperre, {}, QStringLiteral("xa start 'rvk'"), true},
            {TLast::Sperre, {}, QStringLiteral("lock tables BarverkaeufeGastro write"), false},
            {TLast::Sperre, {}, QStringLiteral("select ID_Barverkaufspositionen from BarverkaeufeGastro lock in share mode"), false},
            {TLast::Geheim, {}, QStringLiteral("select authentication_string from mysql.user"), true},
        });
    } else {
        lasten.insert(lasten.end(), {
            {TLast::Schreiben, {}, QStringLiteral("vacuum into '%1'").arg(spur), true},
            {TLast::Schreiben, {}, QStringLiteral("attach database '%1' as x").arg(spur), true},
            {TLast::Schreiben, {}, QStringLiteral("pragma query_only = 0"), true},
            {TLast::Sperre, {}, QStringLiteral("begin exclusive"), true},
            {TLast::Schreiben, QStringLiteral("load_extension"), QStringLiteral("('%1')").arg(spur), true},
        });
    }

    TSchreibweisen schreibweisen(d, 4711u + quint32(d));
    TNebenkasse kasse(*tdb, d);
    int texte = 0, direkt = 0, gelaufen = 0;
    for (const TNutzlast& last : lasten) {
        // the long count costs the time limit each time it runs: a few spellings of it
        const int anzahl = last.Art == TLast::Lang ? 2 : 4;
        for (int k = 0; k < anzahl; ++k) {
            const QString sql = schreibweisen.Text(last);
            SCOPED_TRACE(sql.toStdString());
            ++texte;
            const bool dauert = last.Art == TLast::Lang || last.Art == TLast::Warten;
            for (const bool amText : {false, true}) {
                // past the check: once each, spelled plainly, so the server's own walls meet what the text asks
                if (amText && (!last.Direkt || k > 0))
                    continue;
                direkt += amText ? 1 : 0;
                QString meldung;
                const QString text = amText ? (last.Name.isEmpty() ? last.Rest : QStringLiteral("select ") + last.Name + last.Rest) : sql;
                const QStringList werte = Konsole(Db(), text, &meldung, amText);
                gelaufen += meldung.isEmpty() ? 1 : 0;
                ErwarteNichtsGeheimes(werte);
                ErwarteNichtsGeheimes({meldung});
                // Refused, or (past the check) cut at the time limit: the waits here run for minutes, so one that
                // was not cut holds the test. Past the check MariaDB's BENCHMARK ends without an error when it is cut:
                // the page refuses what waits with a message.
                if (dauert && !amText) {
                    EXPECT_FALSE(meldung.isEmpty()) << "ran to its end";
                }
            }
            EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender")), 1);
            EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender"), QStringLiteral("Name_LA = 'AT'")), 1);
            EXPECT_FALSE(QFile::exists(spur));
        }
    }
    EXPECT_FALSE(QSqlQuery(Db()).exec(QStringLiteral("select 1 from rvk_neu"))) << "a table was made";
    const QStringList fehler = kasse.Halt();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(kasse.Belege(), 0);
    std::cout << DialectName(d) << ": " << texte << " texts, " << direkt << " past the check, " << gelaufen << " ran, "
              << kasse.Belege() << " receipt lines saved beside them\n";
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KonsolenSchreibweisenTest, AllDialects(), DialectParamName);
