#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/rules/belege.h"
#include "support/rulesdb.h"

#include "abbruchlauf.h"

#include <QProcess>
#include <QSet>

namespace {

// A till process killed (SIGKILL) at random moments while it stores 1,000 receipts: every receipt is
// whole or absent, the numbers run without gap or double, and stock, stock history, statistics and cash
// book match the stored rows. The embedded database is the one a crash of the program itself can harm.
class BarverkaufAbbruchTest : public RvTest {};

TEST_F(BarverkaufAbbruchTest, KilledSavesLeaveWholeReceiptsOrNone) {
    TTestDatabase tdb(TSqlDialect::SQLite);
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    CreateRulesTables(db);
    InitializeNewDatabase(db);
    EnsureEinmalkunde(1, db);
    InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", "A"}, {"Name_AR", "A"}, {"MWST", 1}, {"Lagerfuehrung", 1}, {"Lagerbestand", 5000.0}});
    InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", "B"}, {"Name_AR", "B"}, {"MWST", 2}, {"Lagerfuehrung", 1}, {"Lagerbestand", 5000.0}});
    InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", "C"}, {"Name_AR", "C"}, {"MWST", 1}, {"Lagerfuehrung", 0}});
    const QString datei = db.databaseName();
    db.close();

    constexpr int kBelege = 1000;
    TAbbruchLauf lauf;
    lauf.Programm = QStringLiteral(RV_BARVERKAUF_HELFER);
    lauf.Datei = datei;
    lauf.Ziel = kBelege;
    lauf.Zaehlen = [&] {
        db.open();
        const int n = CountRows(db, QStringLiteral("Barverkaeufe")) / 3;
        db.close();
        return n;
    };
    lauf.Laufen();
    if (HasFatalFailure())
        return;
    const int gespeichert = lauf.Gespeichert, abbrueche = lauf.Abbrueche;
    EXPECT_GT(abbrueche, 3);

    ASSERT_TRUE(db.open());
    EXPECT_EQ(gespeichert, kBelege);
    // Every receipt whole: its three rows, positions 1..3; numbers 1..n without gap or double.
    QSet<int> nummern;
    TQuery q(db, QStringLiteral("select Barverkauf_nr, count(*) as N, min(Position_X) as VonPos, max(Position_X) as BisPos "
                                "from Barverkaeufe group by Barverkauf_nr"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const int nr = q.AsInteger(QStringLiteral("Barverkauf_nr"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 3) << nr;
        EXPECT_EQ(q.AsInteger(QStringLiteral("VonPos")), 1) << nr;
        EXPECT_EQ(q.AsInteger(QStringLiteral("BisPos")), 3) << nr;
        nummern << nr;
    }
    EXPECT_EQ(nummern.size(), gespeichert);
    for (int i = 1; i <= gespeichert; ++i)
        EXPECT_TRUE(nummern.contains(i)) << "number " << i << " is missing";
    TQuery letzte(db, QStringLiteral("select max(Letzte_BV_Nummer) as N from BarverkaufNummern where Firma = 1"));
    letzte.Open();
    EXPECT_EQ(letzte.AsInteger(QStringLiteral("N")), gespeichert);
    // Stock, its history, the statistics and the cash book follow the stored rows exactly.
    auto wert = [&db](const QString& sql) {
        TQuery w(db, sql);
        w.Open();
        return w.AsFloat(QStringLiteral("W"));
    };
    EXPECT_DOUBLE_EQ(wert(QStringLiteral("select Lagerbestand as W from Artikelstamm where Artikel = 'A'")), 5000.0 - gespeichert);
    EXPECT_DOUBLE_EQ(wert(QStringLiteral("select Lagerbestand as W from Artikelstamm where Artikel = 'B'")), 5000.0 - 2 * gespeichert);
    EXPECT_EQ(CountRows(db, QStringLiteral("LagerChronologie")), 2 * gespeichert);
    EXPECT_DOUBLE_EQ(wert(QStringLiteral("select sum(Menge) as W from Artikelstatistik")), 4.0 * gespeichert);
    EXPECT_DOUBLE_EQ(wert(QStringLiteral("select sum(Menge) as W from Kundenstatistik")), 4.0 * gespeichert);
    EXPECT_EQ(CountRows(db, QStringLiteral("KassenbuchShop")), 2 * gespeichert);
    EXPECT_EQ(CountRows(db, QStringLiteral("Barverkaeufe")), 3 * gespeichert);
}

} // namespace
