#include "core/data/query.h"
#include "reports/kundenbriefe.h"
#include "support/rulesdb.h"

#include "../tills/retail/abbruchlauf.h"

#include <QSet>

namespace {

// A workstation killed (SIGKILL) at random moments while it stores 1,000 mass letters: every letter is whole
// or absent, with all its recipients, and the numbers run without gap or double (a number drawn by a save
// that died is drawn again by the next).
class KundenbriefAbbruchTest : public RvTest {};

TEST_F(KundenbriefAbbruchTest, KilledSavesLeaveWholeLettersOrNone) {
    TTestDatabase tdb(TSqlDialect::SQLite);
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    CreateRulesTables(db);
    const QString datei = db.databaseName();
    db.close();

    constexpr int kBriefe = 1000;
    TAbbruchLauf lauf;
    lauf.Programm = QStringLiteral(RV_KUNDENBRIEF_HELFER);
    lauf.Datei = datei;
    lauf.Ziel = kBriefe;
    lauf.Zaehlen = [&] {
        db.open();
        const int n = CountRows(db, QStringLiteral("Kundenbriefe"));
        db.close();
        return n;
    };
    lauf.Laufen();
    if (HasFatalFailure())
        return;
    EXPECT_GT(lauf.Abbrueche, 3);

    ASSERT_TRUE(db.open());
    EXPECT_EQ(lauf.Gespeichert, kBriefe);
    QSet<int> nummern;
    TQuery q(db, QStringLiteral("select ID_KB from Kundenbriefe"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const int nr = q.AsInteger(QStringLiteral("ID_KB"));
        nummern << nr;
        const TKundenbrief b = KundenbriefLesen(nr, db);
        EXPECT_EQ(b.KundenListe.size(), 300) << nr;
        EXPECT_EQ(b.KundenListe.value(299), QStringLiteral("300")) << nr;
        EXPECT_EQ(b.EmailAdressen.size(), 300) << nr;
        EXPECT_TRUE(b.BriefText.endsWith(QStringLiteral("<p>Ende</p>"))) << nr;
    }
    EXPECT_EQ(nummern.size(), lauf.Gespeichert);
    for (int i = 1; i <= lauf.Gespeichert; ++i)
        EXPECT_TRUE(nummern.contains(i)) << "number " << i << " is missing";
}

} // namespace
