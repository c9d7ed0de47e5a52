#include "core/rules/identifiers.h"
#include "core/data/database.h"
#include "core/data/transaction.h"
#include "support/rulesdb.h"

#include <QSet>
#include <mutex>

namespace {
class IdentifiersTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        local = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        CreateLocalRulesTables(local->Db());
        SetLocalDb(local->Db());
    }
    void TearDown() override {
        local.reset();
        RulesDbTest::TearDown();
    }
    QList<int> LokaleIds() {
        QList<int> ids;
        TQuery q(local->Db(), "select ID_Artikelposition, Artikel from Artikelpositionen order by ID_Artikelposition");
        for (q.Open(); !q.Eof(); q.Next())
            ids << q.AsInteger("ID_Artikelposition");
        return ids;
    }
    std::unique_ptr<TTestDatabase> local;
};

TEST_P(IdentifiersTest, StoredPositionKeysPerKind) {
    RV_REQUIRE_DB(*tdb);
    // An empty table starts at 1; kinds 0, 1 and 4 share the key of Artikelpositionen.
    for (TBelegArt kind : {baLieferschein, baRechnung, baAuftrag, baBarverkauf, baAngebot, baBestellung, baBarverkaufGastro})
        EXPECT_EQ(NextPositionId(kind), 1) << int(kind);
    InsertRow(Db(), "Artikelpositionen", {{"ID_Artikelpositionen", 41}, {"Firma", 3}});
    InsertRow(Db(), "Barverkaeufe", {{"ID_Barverkaufspositionen", 7}});
    InsertRow(Db(), "BarverkaeufeGastro", {{"ID_Barverkaufspositionen", 70}});
    InsertRow(Db(), "Angebotspositionen", {{"ID_Artikelpositionen", 5}});
    InsertRow(Db(), "Bestellungen", {{"ID_Bestellpositionen", 9}});
    struct Case {
        TBelegArt kind;
        int next;
    } cases[] = {{baLieferschein, 42}, {baRechnung, 42}, {baAuftrag, 42}, {baBarverkauf, 8}, {baAngebot, 6},
                 {baBestellung, 10},   {baBarverkaufGastro, 71}, {baZahlschein, -1}, {baRechnungIntern, -1},
                 {baArtikelpositionMerken, -1}, {baMahnung, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(NextPositionId(c.kind), c.next) << int(c.kind);
}

TEST_P(IdentifiersTest, PreviewTemplateAndStockHistoryKeys) {
    RV_REQUIRE_DB(*tdb);
    EXPECT_EQ(NextVorschauPositionId(baRechnung), 1);
    EXPECT_EQ(NextAngeboteVorlagenId(), 1);
    EXPECT_EQ(NextLagerChronologieId(), 1);
    InsertRow(Db(), "ArtikelpositionenVorschau", {{"ID_Artikelpositionen", 12}});
    InsertRow(Db(), "BestellungenVorschau", {{"ID_Bestellpositionen", 3}});
    InsertRow(Db(), "AngeboteVorlagen", {{"ID_Artikelposition", 99}});
    InsertRow(Db(), "LagerChronologie", {{"ID", 1000}});
    EXPECT_EQ(NextVorschauPositionId(baLieferschein), 13);
    EXPECT_EQ(NextVorschauPositionId(baAuftrag), 13);
    EXPECT_EQ(NextVorschauPositionId(baBestellung), 4);
    EXPECT_EQ(NextVorschauPositionId(baAngebot), -1);
    EXPECT_EQ(NextAngeboteVorlagenId(), 100);
    EXPECT_EQ(NextLagerChronologieId(), 1001);
}

TEST_P(IdentifiersTest, LocalKeysAndTheGapForAnInsertedPosition) {
    RV_REQUIRE_DB(*tdb);
    for (int id = 1; id <= 5; ++id)
        InsertRow(local->Db(), "Artikelpositionen", {{"ID_Artikelposition", id}, {"Artikel", QString::number(id)}});
    InsertRow(local->Db(), "ArtikelpositionMerken", {{"ID_Artikelposition", 20}});
    EXPECT_EQ(NextLokalPositionId(baAngebot), 6);
    EXPECT_EQ(NextLokalPositionId(baBestellung), 6);
    EXPECT_EQ(NextLokalPositionId(baArtikelpositionMerken), 21);
    for (TBelegArt kind : {baZahlschein, baRechnungIntern, baBarverkaufGastro})
        EXPECT_EQ(NextLokalPositionId(kind), -1) << int(kind);

    OpenPositionGap(3);
    EXPECT_EQ(LokaleIds(), (QList<int>{1, 2, 3, 5, 6}));
    TQuery q(local->Db(), "select Artikel from Artikelpositionen where ID_Artikelposition = 5");
    q.Open();
    EXPECT_EQ(q.AsString("Artikel"), "4");  // the rows moved, not their contents
    OpenPositionGap(6);
    EXPECT_EQ(LokaleIds(), (QList<int>{1, 2, 3, 5, 6}));
}

// Two workstations append stock-history rows at the same time: MAX+1 drawn inside the write transaction
// never gives both the same key (the key is the primary key, so a clash would fail the insert).
TEST_P(IdentifiersTest, TwoWorkstationsNeverReceiveTheSameKey) {
    RV_REQUIRE_DB(*tdb);
    std::mutex mutex;
    QList<int> ids;
    const QStringList errors = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int workstation) {
        for (int i = 0; i < 25; ++i) {
            TTransaktion t(db);
            const int id = NextLagerChronologieId(db);
            TQuery ins(db, "insert into LagerChronologie (ID, Artikel) values (:pid, :partikel)");
            ins.Param("pid", id).Param("partikel", QString::number(workstation)).ExecSQL();
            t.Commit();
            std::lock_guard<std::mutex> lock(mutex);
            ids << id;
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(QSet<int>(ids.cbegin(), ids.cend()).size(), 50);
    EXPECT_EQ(CountRows(Db(), "LagerChronologie"), 50);
}

// A save that changes rows of a table before it draws that table's keys (a document saved again) must not
// lock the other workstation out: both change their own row, then draw and insert.
TEST_P(IdentifiersTest, SavesThatChangedRowsBeforeDrawingDoNotBlockEachOther) {
    RV_REQUIRE_DB(*tdb);
    for (int ws = 1; ws <= 2; ++ws)
        InsertRow(Db(), "Artikelpositionen", {{"ID_Artikelpositionen", ws}, {"Firma", 1}, {"Status", 0}});
    std::mutex mutex;
    QList<int> ids;
    const QStringList errors = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int workstation) {
        for (int i = 0; i < 20; ++i) {
            TTransaktion t(db);
            TQuery upd(db, "update Artikelpositionen set Status = :pstatus where ID_Artikelpositionen = :pid");
            upd.Param("pstatus", i).Param("pid", workstation).ExecSQL();
            const int id = NextPositionId(baLieferschein, db);
            TQuery ins(db, "insert into Artikelpositionen (ID_Artikelpositionen, Firma, Status) values (:pid, 1, 40)");
            ins.Param("pid", id).ExecSQL();
            t.Commit();
            std::lock_guard<std::mutex> lock(mutex);
            ids << id;
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(QSet<int>(ids.cbegin(), ids.cend()).size(), 40);
    EXPECT_EQ(CountRows(Db(), "Artikelpositionen"), 42);
}

// On a server the lock a workstation draws its keys under is named with the secret of Sperrnamen, which the first
// draw makes (and a draw that rolls back takes with it): a second workstation reads the same secret and waits
// for the first, while a lock taken under the name that could be guessed before (the database and table alone,
// as a text of the SQL console would spell it) holds nobody.
TEST_P(IdentifiersTest, TheKeyLockIsNamedWithTheSecretEveryWorkstationReads) {
    RV_REQUIRE_DB(*tdb);
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "the embedded database's write transaction holds the whole file";
    SetSperrWartezeit(1);
    struct TZurueck {
        ~TZurueck() { SetSperrWartezeit(120); }
    } zurueck;
    const QString tabelle = QStringLiteral("BarverkaeufeGastro"), spalte = QStringLiteral("ID_Barverkaufspositionen");
    QSqlDatabase zweite = tdb->OpenSecondConnection();
    PrepareServerSession(zweite);
    auto geheimnisse = [&] {
        QStringList g;
        TQuery q(Db(), QStringLiteral("select Geheimnis from Sperrnamen where Sperre = 'Schluessel'"));
        for (q.Open(); !q.Eof(); q.Next())
            g << q.AsString(QStringLiteral("Geheimnis"));
        return g;
    };
    ASSERT_EQ(geheimnisse(), QStringList());
    {
        TTransaktion t(Db());
        EXPECT_EQ(NextKey(Db(), tabelle, spalte), 1);
        t.Rollback();
    }
    EXPECT_EQ(geheimnisse(), QStringList());
    {
        TTransaktion t(Db());
        NextKey(Db(), tabelle, spalte);
        t.Commit();
    }
    const QStringList g = geheimnisse();
    ASSERT_EQ(g.size(), 1);
    EXPECT_GE(g.first().size(), 32);

    // the second workstation draws under the same name: it waits for the first, and gives up after its wait
    auto zweiteZieht = [&]() -> QString {
        try {
            TTransaktion t(zweite);
            NextKey(zweite, tabelle, spalte);
            t.Rollback();
            return {};
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    };
    {
        TTransaktion t(Db());
        NextKey(Db(), tabelle, spalte);
        EXPECT_FALSE(zweiteZieht().isEmpty()) << "the second workstation drew beside the first";
        t.Rollback();
    }
    EXPECT_EQ(zweiteZieht(), QString());

    // the names that could be guessed, held on the second connection, hold no draw
    const bool pg = GetParam() == TSqlDialect::PostgreSQL;
    const QString geraten = pg ? QStringLiteral("hashtext(current_database() || '.' || current_schema() || '.' || 'BarverkaeufeGastro')")
                               : QStringLiteral("concat(database(), '.', 'BarverkaeufeGastro')");
    TQuery(zweite, pg ? QStringLiteral("select pg_advisory_lock(%1)").arg(geraten) : QStringLiteral("select get_lock(%1, 0)").arg(geraten)).Open();
    {
        TTransaktion t(Db());
        EXPECT_NO_THROW(NextKey(Db(), tabelle, spalte));
        t.Rollback();
    }
    TQuery(zweite, pg ? QStringLiteral("select pg_advisory_unlock_all()") : QStringLiteral("select release_all_locks()")).Open();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, IdentifiersTest, AllDialects(), DialectParamName);
} // namespace
