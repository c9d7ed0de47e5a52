// The floor plan's tables, data module and rules on the three databases: the constraints a new database
// enforces, the statements of the data module, the lock race of two workstations and a phone, and the
// plan's pure rules (positions, drags, the checks of a new object).

#include "core/data/query.h"
#include "support/rulesdb.h"
#include "tills/rules/dm_tischeverwaltung.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/tischplan.h"

#include <QProcess>
#include <memory>

namespace {

class TischplanDbTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        // as the program's own SQLite sessions (PrepareSqliteSession), which enforce references
        if (GetParam() == TSqlDialect::SQLite)
            TQuery(Db(), QStringLiteral("PRAGMA foreign_keys=ON")).ExecSQL();
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 5}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", "Tisch"}, {"Gesperrt", 0}});
    }
    // Runs `sql` and tells whether the database took it.
    bool Nimmt(const QString& sql) {
        try {
            TQuery(Db(), sql).ExecSQL();
            return true;
        } catch (const EDatenbankFehler&) {
            return false;
        }
    }
};

TEST_P(TischplanDbTest, ANewDatabaseRefusesRowsThePlanCouldNeverShow) {
    struct Fall {
        const char* sql;
        bool genommen;
    };
    const Fall faelle[] = {
        {"insert into GastroObjekte (Tischnummer, Ort, ID_TypNr) values (6, 9, 1)", true},
        {"insert into GastroObjekte (Tischnummer, Ort, ID_TypNr) values (7, 10, 1)", false},
        {"insert into GastroObjekte (Tischnummer, Ort, ID_TypNr) values (8, 0, 1)", false},
        {"insert into GastroObjekte (Tischnummer, Ort, ID_TypNr) values (9, 1, 2)", false},  // no such type
        {"insert into GastroObjekte (Tischnummer, Ort, ID_TypNr) values (5, 1, 1)", false},  // number taken
        {"insert into GastroObjektTypen (ID_TypNr, Bezeichnung, Bild) values (3, 'Kegeln', 9)", true},
        {"insert into GastroObjektTypen (ID_TypNr, Bezeichnung, Bild) values (4, 'Nichts', 0)", false},
        {"insert into GastroObjektTypen (ID_TypNr, Bezeichnung, Bild) values (5, 'Nichts', 10)", false},
        {"update GastroObjekte set Ort = 12 where Tischnummer = 5", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Nimmt(QString::fromLatin1(f.sql)), f.genommen) << f.sql;
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte")), 2);

    // one row of reservations per table and day
    InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 5}, {"Tag", QDate(2025, 3, 1)}, {"Stunde1", 3}});
    EXPECT_THROW(InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 5}, {"Tag", QDate(2025, 3, 1)}, {"Stunde2", 4}}),
                 EDatenbankFehler);
    InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 5}, {"Tag", QDate(2025, 3, 2)}, {"Stunde2", 4}});
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Reservierungen")), 2);
}

TEST_P(TischplanDbTest, TheDataModuleReadsAndWritesItsRows) {
    const Tdm_tischeverwaltung dm;
    // the TSE start travels as 64-bit values
    const qint64 start = 4102444800LL;        // 2100-01-01, beyond 32 bits
    const qint64 nummer = 5000000000LL;
    dm.qry_updatetischstart(start, nummer, 5, Db());
    const TTischGestartet g = dm.qry_TischGestartet(5, Db());
    EXPECT_TRUE(g.Gefunden);
    EXPECT_EQ(g.StartZeitUnix, start);
    EXPECT_EQ(g.Transaktionsnummer, nummer);
    EXPECT_FALSE(dm.qry_TischGestartet(6, Db()).Gefunden);

    // a new object: the type's name as title, nothing locked, no position
    dm.AppendGastroObjekt(12, 3, TGastroObjektTyp{1, QStringLiteral("Tisch"), 1}, Db());
    EXPECT_THROW(dm.AppendGastroObjekt(12, 3, TGastroObjektTyp{1, QStringLiteral("Tisch"), 1}, Db()), EDatenbankFehler);
    const QList<TGastroObjektZeile> tische = dm.tbl_tische(Db());
    ASSERT_EQ(tische.size(), 2);
    EXPECT_EQ(tische[1].Tischnummer, 12);
    EXPECT_EQ(tische[1].Ort, 3);
    EXPECT_EQ(tische[1].Titel, QStringLiteral("Tisch"));
    EXPECT_EQ(tische[1].XPosition, 0);
    EXPECT_FALSE(tische[1].Gesperrt);
    dm.SaveTischPosition(12, 140, 90, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 12 and XPosition = 140 and YPosition = 90")), 1);

    // the orders of one table go, the other's stay
    for (int t : {5, 12})
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", t}, {"Position_X", 1}, {"Menge", 1.0}});
    dm.qry_gastroposdel(5, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12")), 1);

    // the day's markers, only for tables on the plan
    const QDate tag(2025, 3, 1);
    InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 5}, {"Tag", tag}, {"Stunde1", 0}, {"Stunde2", 5}});
    InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 12}, {"Tag", tag.addDays(1)}, {"Stunde1", 2}, {"Stunde2", 0}});
    InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 44}, {"Tag", tag}, {"Stunde1", 2}, {"Stunde2", 0}});
    const QList<TReservierungsMarken> marken = dm.qry_reservierungendestages(tag, Db());
    ASSERT_EQ(marken.size(), 1);
    EXPECT_EQ(marken[0].Tisch, 5);
    EXPECT_FALSE(marken[0].Mittag);
    EXPECT_TRUE(marken[0].Abend);
}

#ifdef RV_TISCH_SPERRE
// Two workstations (processes of their own) and a phone (a third connection with its own conditional lock
// statement) go for table 5 at once, a hundred times: each time exactly one holds it. Both workstations read
// the table free, then all three lock together, so a lock that trusted the read would be held twice.
TEST_P(TischplanDbTest, TwoWorkstationsAndAPhoneNeverHoldOneTableTogether) {
    constexpr int kRunden = 100;
    std::unique_ptr<QProcess> kassen[2];
    for (int i = 0; i < 2; ++i) {
        kassen[i] = std::make_unique<QProcess>();
        kassen[i]->start(QStringLiteral(RV_TISCH_SPERRE), tdb->ProcessArguments() << QStringLiteral("Kasse%1").arg(i + 1));
        ASSERT_TRUE(kassen[i]->waitForStarted(10000));
    }
    auto lies = [](QProcess& p) {
        QByteArray zeile;
        while (!p.canReadLine() && p.waitForReadyRead(30000)) {
        }
        zeile = p.readLine().trimmed();
        return zeile;
    };
    for (auto& k : kassen)
        ASSERT_EQ(lies(*k), QByteArray("BEREIT")) << k->readAllStandardError().toStdString();
    QSqlDatabase telefon = tdb->OpenSecondConnection();
    ASSERT_TRUE(telefon.isOpen());

    int gewinnerProRunde[4] = {0, 0, 0, 0};  // rounds with 0, 1, 2, 3 holders
    int telefonSiege = 0;
    for (int runde = 0; runde < kRunden; ++runde) {
        UnlockTisch(5, Db());
        for (auto& k : kassen)
            k->write("5\n");
        for (auto& k : kassen)
            ASSERT_EQ(lies(*k), QByteArray("GELESEN")) << k->readAllStandardError().toStdString();
        for (auto& k : kassen)
            k->write("weiter\n");
        int geholt = 0;
        try {
            geholt = TQuery(telefon, QStringLiteral("update GastroObjekte set Gesperrt = 1 where Tischnummer = 5 and Gesperrt = 0")).ExecSQL();
        } catch (const EDatenbankGesperrt&) {
            geholt = 0;  // the other holder kept the row too long: the phone did not get it
        }
        telefonSiege += geholt;
        int halter = geholt;
        for (auto& k : kassen) {
            const QByteArray antwort = lies(*k);
            ASSERT_TRUE(antwort == "1" || antwort == "0") << antwort.toStdString() << k->readAllStandardError().toStdString();
            halter += antwort == "1";
        }
        ++gewinnerProRunde[std::min(halter, 3)];
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 5 and Gesperrt = 1")), 1);
    }
    for (auto& k : kassen) {
        k->write("\n");
        k->closeWriteChannel();
        EXPECT_TRUE(k->waitForFinished(30000));
    }
    EXPECT_EQ(gewinnerProRunde[1], kRunden) << "no holder " << gewinnerProRunde[0] << ", two " << gewinnerProRunde[2] << ", three "
                                            << gewinnerProRunde[3] << " (phone won " << telefonSiege << ")";
}
#endif

INSTANTIATE_TEST_SUITE_P(Dialekte, TischplanDbTest, AllDialects(), DialectParamName);

TEST(TischplanRegeln, AStoredPositionCountsOnlyBetweenZeroAnd3000) {
    const std::pair<int, int> faelle[] = {{1, 1}, {250, 250}, {2999, 2999}, {3000, 0}, {4500, 0}, {0, 0}, {-20, 0}};
    for (const auto& [gespeichert, platz] : faelle)
        EXPECT_EQ(PlanPosition(gespeichert), platz) << gespeichert;
}

TEST(TischplanRegeln, ADragStopsAtTheFormsEdges) {
    const QSize form(1008, 653);
    struct Fall {
        QPoint pos, delta, erwartet;
    };
    const Fall faelle[] = {
        {{100, 100}, {30, -20}, {130, 80}},
        {{100, 100}, {5000, 0}, {1008 - 133, 100}},   // right edge: form width - 133
        {{100, 100}, {0, -500}, {100, 2}},            // top: 2
        {{100, 100}, {-500, 0}, {0, 100}},            // left: 0
        {{100, 100}, {0, 5000}, {100, 653 - 155}},    // bottom: form height - 155
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ZiehKachel(f.pos, f.delta, form), f.erwartet) << f.delta.x() << "," << f.delta.y();
    // pictures only stop at the top and the left
    EXPECT_EQ(ZiehBild({100, 100}, {5000, 5000}), QPoint(5100, 5100));
    EXPECT_EQ(ZiehBild({100, 100}, {-500, -500}), QPoint(0, 2));
}

// A new tile goes to the first place, in rows a tile and a gap apart, that touches no tile and lies in the room.
TEST(TischplanRegeln, ANewTileTakesTheFirstFreePlaceOfItsRoom) {
    const QSize raum(270, 400);  // three places a row: x 7, 90, 173; rows at y 78, 173, 268
    const QRect erster(QPoint(7, 78), kKachelGroesse);
    struct Fall {
        const char* fall;
        QList<QRect> belegt;
        QSize raum;
        QPoint erwartet;
    };
    const Fall faelle[] = {
        {"leer", {}, raum, {7, 78}},
        {"erster belegt", {erster}, raum, {90, 78}},
        {"ein gezogener streift den zweiten", {erster, QRect(100, 0, 40, 90)}, raum, {173, 78}},
        {"reihe voll", {erster, erster.translated(83, 0), erster.translated(166, 0)}, raum, {7, 173}},
        {"weit weg liegende zählen nicht", {QRect(QPoint(900, 900), kKachelGroesse)}, raum, {7, 78}},
        {"kein platz mehr", {QRect(0, 0, 270, 400)}, raum, {7, 78}},
        {"raum kleiner als eine kachel", {}, QSize(50, 50), {7, 78}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(FreieKachelPosition(f.belegt, f.raum), f.erwartet) << f.fall;
}

TEST(TischplanRegeln, ANewObjectIsCheckedNumberTypeRangeInThisOrder) {
    struct Fall {
        const char* nummer;
        bool typ;
        QString meldung;
        bool fokusNummer;
    };
    const Fall faelle[] = {
        {"abc", true, kKeineGueltigeNeueTischnummer, true},
        {"abc", false, kKeineGueltigeNeueTischnummer, true},
        {"12", false, kTischtypWaehlen, false},
        {"1001", false, kTischtypWaehlen, false},
        {"1001", true, kTischnummerBereich, true},
        {"0", true, kTischnummerBereich, true},
        {"1000", true, QString(), true},
        {"1", true, QString(), true},
    };
    for (const Fall& f : faelle) {
        const TNeuesObjektPruefung p = PruefeNeuesObjekt(QString::fromLatin1(f.nummer), f.typ);
        EXPECT_EQ(p.Meldung, f.meldung) << f.nummer;
        if (!p.Ok()) {
            EXPECT_EQ(p.FokusNummer, f.fokusNummer) << f.nummer;
        }
    }
    EXPECT_TRUE(kKeineGueltigeNeueTischnummer.startsWith(QStringLiteral("Keine gültige Tischnummer eingegeben!")));

    const std::pair<const char*, QString> klicks[] = {{"7", QString()}, {"x7", kKeineGueltigeTischnummer}, {"", kKeineGueltigeTischnummer},
                                                      {"0", kTischnummerBereich}, {"1001", kTischnummerBereich}};
    for (const auto& [text, meldung] : klicks)
        EXPECT_EQ(PruefeTischnummer(QString::fromLatin1(text)).Meldung, meldung) << text;
}

} // namespace
