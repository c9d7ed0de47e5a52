// A till killed (SIGKILL) inside a move of lines between tables or inside the delete of a table: each is one
// transaction, so the database holds the state before it or, for a run left to finish, the state after it.

#include "core/clock.h"
#include "support/rulesdb.h"

#include <QProcess>

namespace {

// Runs a separate helper program against the test's database and compares row counts after it was
// killed or had finished. SetUp lays out the tables, order lines and one reservation, Lauf starts
// the helper and waits for its one-line report, and the tests then count through their own
// connection. Each test makes the killed run first and the finished run second on the same rows,
// so the second run also shows that the first left the data usable.
class GastroTischAbbruchTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base class ends only the base's SetUp, so this one has to return by itself
        // before it touches a database that may not be there.
        if (IsSkipped())
            return;
        const QDateTime alt(QDate(2025, 1, 1), QTime(8, 0));
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", alt}, {"ZeitStempelSchank", alt}, {"ZeitStempelGebaeck", alt}});
        // Table 5 is the source of the move, 7 its empty target, and 9 is the table to be deleted.
        for (int t : {5, 7, 9})
            InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", t}, {"Ort", 1}, {"Gesperrt", 0}});
        for (int pos = 1; pos <= 3; ++pos)
            InsertRow(Db(), QStringLiteral("GastroPositionen"),
                      {{"Tischnummer", 5}, {"Position_X", pos}, {"Artikel", QStringLiteral("A%1").arg(pos)}, {"Preis", 2.5},
                       {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"ZeitStempel", alt}, {"ZeitStempelString", QStringLiteral("20250101080000000")}});
        InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tag", QDateTime(QDate(2025, 3, 1), QTime(0, 0))}, {"Tisch", 9}, {"Stunde1", 4},
                                                           {"Name1", "Huber"}});
    }
    int Zeilen(int tisch) { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = %1").arg(tisch)); }

    // Runs the helper on `art`; held: killed at its stop inside the transaction, else left to finish.
    void Lauf(const char* art, bool halten) {
        QProcess helfer;
        helfer.start(QStringLiteral(RV_GASTRO_TISCH_HELFER),
                     tdb->ProcessArguments() << QString::fromLatin1(art) << (halten ? QStringLiteral("halten") : QStringLiteral("durch")));
        ASSERT_TRUE(helfer.waitForStarted(10000));
        QByteArray gelesen;
        // Output of a process can arrive in pieces, so it is collected up to the line end. The
        // loop also ends when nothing comes for 30 seconds or the helper exits, and the comparison
        // below then fails.
        while (!gelesen.contains('\n') && helfer.waitForReadyRead(30000))
            gelesen += helfer.readAll();
        ASSERT_EQ(gelesen.trimmed(), halten ? QByteArray("HALT") : QByteArray("OK")) << helfer.readAllStandardError().toStdString();
        // The kill comes after HALT has been read, so it hits the helper at its stop and not
        // before its work has begun.
        if (halten)
            helfer.kill();
        // The counts in the tests are meaningful only once the helper is gone and can no longer
        // hold or change anything in the database.
        ASSERT_TRUE(helfer.waitForFinished(30000));
    }
};

#ifdef RV_GASTRO_TISCH_HELFER
TEST_P(GastroTischAbbruchTest, AKilledMoveLeavesAllLinesOnTheSourceAndAFinishedOneAllOnTheTarget) {
    Lauf("transfer", true);
    EXPECT_EQ(Zeilen(5), 3);
    EXPECT_EQ(Zeilen(7), 0);
    Lauf("transfer", false);
    EXPECT_EQ(Zeilen(5), 0);
    EXPECT_EQ(Zeilen(7), 3);
}

TEST_P(GastroTischAbbruchTest, AKilledDeleteLeavesTheTableWithItsReservationAndAFinishedOneNeither) {
    Lauf("loeschen", true);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 9")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Reservierungen"), QStringLiteral("Tisch = 9")), 1);
    Lauf("loeschen", false);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 9")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Reservierungen"), QStringLiteral("Tisch = 9")), 0);
    // Deleting table 9 must not touch the lines of another table.
    EXPECT_EQ(Zeilen(5), 3);
}
#endif

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroTischAbbruchTest, AllDialects(), DialectParamName);
}  // namespace
