#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "core/rules/stock.h"
#include "core/data/transaction.h"
#include "support/rulesdb.h"
#include "support/testdb.h"
#include "support/testsupport.h"

class StockTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    void SetUp() override {
        RvTest::SetUp();
        t = std::make_unique<TTestDatabase>(GetParam());
        if (!t->Available())
            return;
        CreateSchema(t->Db(), TDatenbankTeil::Haupt);
        SetMainDb(t->Db());
        Session().CurrentUser = QStringLiteral("Lager-Test");
    }
    void TearDown() override {
        t.reset();
        RvTest::TearDown();
    }
    QSqlDatabase& Db() { return t->Db(); }

    void Artikel(const QString& nr, double bestand, int lagerfuehrung = 1, int idGs = -1) {
        TQuery(Db(), QStringLiteral("insert into Artikelstamm (Artikel, Lagerbestand, Lagerfuehrung, ID_GS) values (:a, :b, :l, :g)"))
            .Param(QStringLiteral("a"), nr)
            .Param(QStringLiteral("b"), bestand)
            .Param(QStringLiteral("l"), lagerfuehrung)
            .Param(QStringLiteral("g"), idGs)
            .ExecSQL();
    }
    void Set(const QString& table, const QString& assignment, const QString& artikel, int lagerort = -1) {
        TQuery q(Db(), QStringLiteral("update ") + table + QStringLiteral(" set ") + assignment + QStringLiteral(" where Artikel = :a") +
                           (lagerort >= 0 ? QStringLiteral(" and LagerortID = :l") : QString()));
        q.Param(QStringLiteral("a"), artikel);
        if (lagerort >= 0)
            q.Param(QStringLiteral("l"), lagerort);
        q.ExecSQL();
    }
    void Lagerort(int id) {
        TQuery(Db(), QStringLiteral("insert into Lagerorte (LagerortID, Name_LG) values (:i, :n)"))
            .Param(QStringLiteral("i"), id)
            .Param(QStringLiteral("n"), QStringLiteral("Lager %1").arg(id))
            .ExecSQL();
    }
    void Lagerstamm(int lagerort, const QString& artikel, double bestand) {
        TQuery(Db(), QStringLiteral("insert into Lagerstamm (LagerortID, Artikel, Lagerbestand) values (:l, :a, :b)"))
            .Param(QStringLiteral("l"), lagerort)
            .Param(QStringLiteral("a"), artikel)
            .Param(QStringLiteral("b"), bestand)
            .ExecSQL();
    }
    double Value(const QString& table, const QString& column, const QString& artikel, int lagerort = -1) {
        TQuery q(Db(), QStringLiteral("select ") + column + QStringLiteral(" as V from ") + table + QStringLiteral(" where Artikel = :a") +
                           (lagerort >= 0 ? QStringLiteral(" and LagerortID = :l") : QString()));
        q.Param(QStringLiteral("a"), artikel);
        if (lagerort >= 0)
            q.Param(QStringLiteral("l"), lagerort);
        q.Open();
        return q.IsEmpty() ? -999.0 : q.AsFloat(QStringLiteral("V"));
    }
    double Bestand(const QString& artikel) { return Value(QStringLiteral("Artikelstamm"), QStringLiteral("Lagerbestand"), artikel); }
    double LagerBestand(int lagerort, const QString& artikel) {
        return Value(QStringLiteral("Lagerstamm"), QStringLiteral("Lagerbestand"), artikel, lagerort);
    }
    int Count(const QString& table) {
        TQuery q(Db(), QStringLiteral("select count(*) as N from ") + table);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }
    TLagerChronologieZeile Beleg() {
        TLagerChronologieZeile z;
        z.Angestellter = QStringLiteral("Kassa 1");
        z.ZeitStempel = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        z.Firma = 1;
        z.Periode_bv = 20260101;
        z.Barverkauf_nr = 17;
        z.Anmerkung = QStringLiteral("Lagerabbuchung Shopkasse");
        return z;
    }

    std::unique_ptr<TTestDatabase> t;
};

TEST_P(StockTest, ArticleStoreRowAndHistoryAgreeAfterOneBooking) {
    RV_REQUIRE_DB(*t);
    const struct {
        double bestand;
        double lagerBestand;  // the store row's stock
        double menge;
        bool negativErlaubt;
        double erwartet;      // resulting stock of article and store row alike
    } cases[] = {
        {3, 3, 5, false, 0},    // cut to what is there, not article 0 / store -2 / history -5
        {3, 3, 5, true, -2},
        {3, 3, -2, false, 5},   // a cancellation adds
        {-2, -2, 1, false, -2}, // a sale never raises a stock that is below 0 already
        {10, 10, 4, false, 6},
    };
    Session().LagerorteAktiv = true;
    Session().LagerchronologieEnabled = true;
    Lagerort(1);
    int n = 0;
    for (const auto& c : cases) {
        const QString a = QStringLiteral("ART%1").arg(++n);
        Artikel(a, c.bestand);
        Lagerstamm(1, a, c.lagerBestand);
        Session().NegativerLagerbestandErlaubt = c.negativErlaubt;

        const TLagerBuchung b = BookLagerbestandMitChronologie(a, TGroessenArray{}, 1, c.menge, Beleg());
        EXPECT_TRUE(b.Gebucht);
        EXPECT_DOUBLE_EQ(Bestand(a), c.erwartet) << a.toStdString();
        EXPECT_DOUBLE_EQ(LagerBestand(1, a), c.erwartet) << a.toStdString();
        TQuery h(Db(), QStringLiteral("select Menge, Alterbestand, Angestellter, Barverkauf_nr, Anmerkung, Benutzer, LagerortID "
                                      "from LagerChronologie where Artikel = :a"));
        h.Param(QStringLiteral("a"), a).Open();
        ASSERT_FALSE(h.IsEmpty());
        EXPECT_DOUBLE_EQ(h.AsFloat(QStringLiteral("Alterbestand")), c.bestand);
        EXPECT_DOUBLE_EQ(h.AsFloat(QStringLiteral("Alterbestand")) + h.AsFloat(QStringLiteral("Menge")), c.erwartet) << a.toStdString();
        EXPECT_DOUBLE_EQ(b.Neuerbestand, c.erwartet);
        EXPECT_EQ(h.AsInteger(QStringLiteral("Barverkauf_nr")), 17);
        EXPECT_EQ(h.AsString(QStringLiteral("Benutzer")), QStringLiteral("Lager-Test"));
    }
    TQuery ids(Db(), QStringLiteral("select min(ID) as A, max(ID) as B from LagerChronologie"));
    ids.Open();
    EXPECT_EQ(ids.AsInteger(QStringLiteral("A")), 1);
    EXPECT_EQ(ids.AsInteger(QStringLiteral("B")), 5);
}

TEST_P(StockTest, WithSeveralStoresTheArticleMovesByWhatTheStoreGave) {
    RV_REQUIRE_DB(*t);
    Session().LagerorteAktiv = true;
    Lagerort(1);
    Lagerort(2);
    Artikel(QStringLiteral("A"), 10);
    Lagerstamm(1, QStringLiteral("A"), 3);
    Lagerstamm(2, QStringLiteral("A"), 7);
    const TLagerBuchung b = BookLagerbestand(QStringLiteral("A"), TGroessenArray{}, 1, 5);
    EXPECT_DOUBLE_EQ(b.Menge, -3);
    EXPECT_DOUBLE_EQ(b.Alterbestand, 10);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 7);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("A")), 0);
    EXPECT_DOUBLE_EQ(LagerBestand(2, QStringLiteral("A")), 7);

    // Stores switched off: the store rows stay as they are.
    Session().LagerorteAktiv = false;
    BookLagerbestand(QStringLiteral("A"), TGroessenArray{}, 2, 2);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 5);
    EXPECT_DOUBLE_EQ(LagerBestand(2, QStringLiteral("A")), 7);
}

TEST_P(StockTest, SizeSlotsAreBookedSlotBySlot) {
    RV_REQUIRE_DB(*t);
    Artikel(QStringLiteral("S"), 5, 1, 1);
    Set(QStringLiteral("Artikelstamm"), QStringLiteral("Lager3 = 2, Lager5 = 3"), QStringLiteral("S"));
    TGroessenArray sizes{};
    sizes[2] = 3;   // slot 3: more than the 2 there
    sizes[4] = -1;  // slot 5: one back
    BookLagerbestand(QStringLiteral("S"), sizes, 0, 2);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("S")), 4);  // the sum of the slots: 2 - 2 + 1 booked, not 2
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Artikelstamm"), QStringLiteral("Lager3"), QStringLiteral("S")), 0);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Artikelstamm"), QStringLiteral("Lager5"), QStringLiteral("S")), 4);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Artikelstamm"), QStringLiteral("Lager30"), QStringLiteral("S")), 0);
}

// Selling more of one size than it holds: the total, the sum of the slots, the store row and the history
// tell one figure, and a rebuild from the stores finds the same.
TEST_P(StockTest, OverSellingOneSizeLeavesTotalSlotsAndHistoryInAgreement) {
    RV_REQUIRE_DB(*t);
    Session().NegativerLagerbestandErlaubt = false;
    Session().LagerchronologieEnabled = true;
    Session().GroessenLagerSynchron = true;
    for (bool lagerorte : {false, true}) {
        SCOPED_TRACE(lagerorte ? "with stores" : "without stores");
        Session().LagerorteAktiv = lagerorte;
        const QString a = lagerorte ? QStringLiteral("GR2") : QStringLiteral("GR1");
        Artikel(a, 3, 1, 1);
        Set(QStringLiteral("Artikelstamm"), QStringLiteral("Lager1 = 1, Lager2 = 2"), a);
        if (lagerorte) {
            Lagerort(1);
            Lagerstamm(1, a, 3);
            Set(QStringLiteral("Lagerstamm"), QStringLiteral("Lager1 = 1, Lager2 = 2"), a, 1);
        }
        TGroessenArray sizes{};
        sizes[0] = 5;
        const TLagerBuchung b = BookLagerbestandMitChronologie(a, sizes, 1, 5, Beleg());
        const double slots = Value(QStringLiteral("Artikelstamm"), QStringLiteral("Lager1 + Lager2"), a);
        EXPECT_DOUBLE_EQ(slots, 2);
        EXPECT_DOUBLE_EQ(Bestand(a), slots);
        TQuery h(Db(), QStringLiteral("select Alterbestand + Menge as Neu from LagerChronologie where Artikel = :a order by ID desc"));
        h.Param(QStringLiteral("a"), a).Open();
        ASSERT_FALSE(h.IsEmpty());
        EXPECT_DOUBLE_EQ(h.AsFloat(QStringLiteral("Neu")), slots);
        EXPECT_DOUBLE_EQ(b.Neuerbestand, slots);
        if (lagerorte) {
            EXPECT_DOUBLE_EQ(LagerBestand(1, a), slots);
            RebuildLagerbestand();
            EXPECT_DOUBLE_EQ(Bestand(a), slots);
        }
    }
}

// Two workstations selling the same article at the same moment: each booking reads the row it changes
// under a lock, so none of them is lost.
TEST_P(StockTest, TwoWorkstationsBookingOneArticleAtOnceLoseNoBooking) {
    RV_REQUIRE_DB(*t);
    Session().NegativerLagerbestandErlaubt = true;
    Session().LagerorteAktiv = true;
    Lagerort(1);
    Artikel(QStringLiteral("K"), 1000);
    Lagerstamm(1, QStringLiteral("K"), 1000);
    constexpr int kJe = 100;
    const QStringList errors = RunOnTwoWorkstations(*t, [&](QSqlDatabase& db, int) {
        for (int i = 0; i < kJe; ++i) {
            TTransaktion save(db);
            BookLagerbestand(QStringLiteral("K"), TGroessenArray{}, 1, 1, db);
            save.Commit();
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("K")), 1000 - 2 * kJe);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("K")), 1000 - 2 * kJe);
}

// With stores active a booking always reaches a store row: a form's store field that names none ("-17"
// "kein Lagerort", "-1", a store deleted since) means the first store; otherwise the next rebuild of the totals
// from the stores would take the sale back.
TEST_P(StockTest, WithStoresEveryBookingReachesAStoreRowAndARebuildKeepsIt) {
    RV_REQUIRE_DB(*t);
    Session().LagerorteAktiv = true;
    Session().LagerchronologieEnabled = true;
    Lagerort(5);
    Lagerort(2);
    const struct {
        int gewaehlt, gebucht;
    } faelle[] = {{5, 5}, {2, 2}, {-17, 2}, {-1, 2}, {9, 2}};
    for (const auto& f : faelle)
        EXPECT_EQ(BuchungsLagerort(f.gewaehlt, Db()), f.gebucht) << f.gewaehlt;

    // A new article without store rows: goods come into store 5, a sale naming no store leaves store 2.
    Artikel(QStringLiteral("NEU"), 0);
    Session().NegativerLagerbestandErlaubt = true;
    EXPECT_EQ(BookLagerbestandMitChronologie(QStringLiteral("NEU"), TGroessenArray{}, 5, -6, Beleg(), Db()).Lagerort, std::optional<int>(5));
    TLagerChronologieZeile ohneLager = Beleg();
    ohneLager.LagerortID = -17;
    EXPECT_EQ(BookLagerbestandMitChronologie(QStringLiteral("NEU"), TGroessenArray{}, -17, 2, ohneLager, Db()).Lagerort, std::optional<int>(2));
    EXPECT_DOUBLE_EQ(LagerBestand(5, QStringLiteral("NEU")), 6);
    EXPECT_DOUBLE_EQ(LagerBestand(2, QStringLiteral("NEU")), -2);
    RebuildLagerbestand(Db());
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("NEU")), 4);
    // The history names the store each booking went into, where a storno gives the goods back.
    TQuery h(Db(), QStringLiteral("select LagerortID, Menge from LagerChronologie where Artikel = 'NEU' order by ID"));
    h.Open();
    QList<QPair<int, double>> zeilen;
    for (; !h.Eof(); h.Next())
        zeilen << qMakePair(h.AsInteger(QStringLiteral("LagerortID")), h.AsFloat(QStringLiteral("Menge")));
    EXPECT_EQ(zeilen, (QList<QPair<int, double>>{{5, 6.0}, {2, -2.0}}));

    // Without stores in use, or with none defined, the store field is left as it is.
    Session().LagerorteAktiv = false;
    EXPECT_EQ(BuchungsLagerort(-17, Db()), -17);
    Session().LagerorteAktiv = true;
    TQuery(Db(), QStringLiteral("delete from Lagerorte")).ExecSQL();
    EXPECT_EQ(BuchungsLagerort(-17, Db()), -17);
}

// Two workstations selling an article that has no store rows yet: one of them makes the rows, the other waits
// for it and books into them; no quantity is lost and no row is made twice.
TEST_P(StockTest, TwoWorkstationsMakingAMissingStoreRowAtOnceLoseNothing) {
    RV_REQUIRE_DB(*t);
    Session().NegativerLagerbestandErlaubt = true;
    Session().LagerorteAktiv = true;
    Lagerort(1);
    Lagerort(2);
    Artikel(QStringLiteral("K"), 0);
    constexpr int kJe = 50;
    const QStringList errors = RunOnTwoWorkstations(*t, [&](QSqlDatabase& db, int platz) {
        for (int i = 0; i < kJe; ++i) {
            TTransaktion save(db);
            // One workstation names its store, the other none: both mean store 1.
            BookLagerbestand(QStringLiteral("K"), TGroessenArray{}, platz == 1 ? 1 : -17, 1, db);
            save.Commit();
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("K")), -2 * kJe);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("K")), -2 * kJe);
    EXPECT_DOUBLE_EQ(LagerBestand(2, QStringLiteral("K")), 0);
    EXPECT_EQ(Count(QStringLiteral("Lagerstamm")), 2);
}

TEST_P(StockTest, CollectiveArticlesMoveByTheirFactorAlsoInTheStore) {
    RV_REQUIRE_DB(*t);
    Session().LagerorteAktiv = true;
    Lagerort(1);
    Artikel(QStringLiteral("FLASCHE"), 100);
    Artikel(QStringLiteral("KISTE"), 10);
    Artikel(QStringLiteral("PFAND"), 50, 0);  // keeps no stock: skipped, also in the store
    Set(QStringLiteral("Artikelstamm"),
        QStringLiteral("BestandSammelArtikel = 'KISTE', SammelArtikelUmrechnung = 0.05, BestandSammelArtikel3 = ' PFAND ', "
                       "SammelArtikelUmrechnung3 = 1"),
        QStringLiteral("FLASCHE"));
    Lagerstamm(1, QStringLiteral("FLASCHE"), 100);
    Lagerstamm(1, QStringLiteral("KISTE"), 10);
    Lagerstamm(1, QStringLiteral("PFAND"), 50);

    EXPECT_TRUE(BookLagerbestand(QStringLiteral("FLASCHE"), TGroessenArray{}, 1, 10).Gebucht);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("FLASCHE")), 90);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("KISTE")), 9.5);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("KISTE")), 9.5);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("PFAND")), 50);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("PFAND")), 50);

    // A cancellation brings the collective stock back.
    BookLagerbestand(QStringLiteral("FLASCHE"), TGroessenArray{}, 1, -10);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("KISTE")), 10);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("KISTE")), 10);
}

// Without negative stock a collective article gives what it holds (in the article and its store row), and the
// booking says what left it. Figures passed by the caller (a storno's) move the collective articles they name,
// in the article and its store row, whatever the links are now.
TEST_P(StockTest, ACollectiveArticleGivesWhatItHoldsAndTheFiguresGivenComeBack) {
    RV_REQUIRE_DB(*t);
    Session().NegativerLagerbestandErlaubt = false;
    Session().LagerorteAktiv = true;
    Lagerort(1);
    Artikel(QStringLiteral("FLASCHE"), 100);
    Artikel(QStringLiteral("KISTE"), 0.3);
    Artikel(QStringLiteral("KASTEN"), 7);
    Lagerstamm(1, QStringLiteral("FLASCHE"), 100);
    Lagerstamm(1, QStringLiteral("KISTE"), 0.3);
    Lagerstamm(1, QStringLiteral("KASTEN"), 7);
    Set(QStringLiteral("Artikelstamm"), QStringLiteral("BestandSammelArtikel2 = 'KISTE', SammelArtikelUmrechnung2 = 0.05"),
        QStringLiteral("FLASCHE"));

    const TLagerBuchung verkauf = BookLagerbestand(QStringLiteral("FLASCHE"), TGroessenArray{}, 1, 10);
    EXPECT_DOUBLE_EQ(verkauf.Menge, -10);
    ASSERT_EQ(verkauf.Sammel.size(), 1);
    EXPECT_EQ(verkauf.Sammel[0].Artikel, QStringLiteral("KISTE"));
    EXPECT_DOUBLE_EQ(verkauf.Sammel[0].Menge, 0.3) << "no more than the crate held, not 0.5";
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("KISTE")), 0);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("KISTE")), 0);

    // The link names another article now, and the bottle keeps no stock any more (its store row cleaned
    // away): the figures still go back to the crate they left, and to its store row.
    Set(QStringLiteral("Artikelstamm"), QStringLiteral("BestandSammelArtikel2 = 'KASTEN', Lagerfuehrung = 0"), QStringLiteral("FLASCHE"));
    CleanupLagerstamm(Db());
    const QList<TSammelAbgang> zurueck{{QStringLiteral("KISTE"), -0.3}};
    const TLagerBuchung storno = BookLagerbestand(QStringLiteral("FLASCHE"), TGroessenArray{}, 1, 0, Db(), &zurueck);
    EXPECT_TRUE(storno.Gebucht);
    EXPECT_EQ(storno.Sammel, zurueck);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("KISTE")), 0.3);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("KISTE")), 0.3);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("KASTEN")), 7);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("KASTEN")), 7);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("FLASCHE")), 90);
}

TEST_P(StockTest, WhatBooksWithoutStockKeepingOrWithoutRows) {
    RV_REQUIRE_DB(*t);
    Session().LagerorteAktiv = true;
    Session().LagerchronologieEnabled = true;
    Lagerort(1);
    // No stock keeping, but a store row not yet cleaned up: the store row is booked.
    Artikel(QStringLiteral("DIENST"), 4, 0);
    Lagerstamm(1, QStringLiteral("DIENST"), 4);
    const TLagerBuchung dienst = BookLagerbestand(QStringLiteral("DIENST"), TGroessenArray{}, 1, 1);
    EXPECT_TRUE(dienst.Gebucht);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("DIENST")), 4);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("DIENST")), 3);

    // Neither article nor store row: nothing, and no row is made for an article that does not exist.
    EXPECT_FALSE(BookLagerbestand(QStringLiteral("GIBTSNICHT"), TGroessenArray{}, 1, 1).Gebucht);
    EXPECT_EQ(Count(QStringLiteral("Lagerstamm")), 1);
    // A stock-keeping article without a row in this store gets its row, which takes the stock the article
    // held so far, and the sale moves both.
    Artikel(QStringLiteral("A"), 5);
    Session().NegativerLagerbestandErlaubt = true;
    const TLagerBuchung a = BookLagerbestand(QStringLiteral("A"), TGroessenArray{}, 1, 1);
    EXPECT_TRUE(a.Gebucht);
    EXPECT_EQ(a.Lagerort, std::optional<int>(1));
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 4);
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("A")), 4);
    EXPECT_EQ(Count(QStringLiteral("Lagerstamm")), 2);
    Session().NegativerLagerbestandErlaubt = false;

    TLagerChronologieZeile z = Beleg();
    z.Artikel = QStringLiteral("DIENST");
    EXPECT_FALSE(WriteLagerChronologie(z));
    z.Artikel = QStringLiteral("GIBTSNICHT");
    EXPECT_FALSE(WriteLagerChronologie(z));
    EXPECT_EQ(Count(QStringLiteral("LagerChronologie")), 0);
    z.Artikel = QStringLiteral("A");
    EXPECT_TRUE(WriteLagerChronologie(z));
    EXPECT_EQ(Count(QStringLiteral("LagerChronologie")), 1);
}

TEST_P(StockTest, BookingAndHistoryStandOrFallTogether) {
    RV_REQUIRE_DB(*t);
    Session().LagerchronologieEnabled = true;
    Artikel(QStringLiteral("A"), 5);
    BookLagerbestandMitChronologie(QStringLiteral("A"), TGroessenArray{}, 0, 1, Beleg());
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 4);
    EXPECT_EQ(Count(QStringLiteral("LagerChronologie")), 1);
    // The history row cannot be written: the booking is undone with it.
    TQuery(Db(), QStringLiteral("drop table LagerChronologie")).ExecSQL();
    EXPECT_ANY_THROW(BookLagerbestandMitChronologie(QStringLiteral("A"), TGroessenArray{}, 0, 1, Beleg()));
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 4);
    EXPECT_FALSE(TTransaktion::InTransaction(Db()));
}

TEST_P(StockTest, RebuildTakesTheTotalsFromTheStores) {
    RV_REQUIRE_DB(*t);
    Session().LagerorteAktiv = true;
    Session().GroessenLagerSynchron = true;
    Lagerort(1);
    Lagerort(2);
    Artikel(QStringLiteral("SIZED"), 0, 1, 1);
    Lagerstamm(1, QStringLiteral("SIZED"), 9);
    Set(QStringLiteral("Lagerstamm"), QStringLiteral("Lager2 = 2, Lager4 = 3"), QStringLiteral("SIZED"), 1);
    Artikel(QStringLiteral("PLAIN"), 99, 0);  // whatever its stock keeping
    Lagerstamm(1, QStringLiteral("PLAIN"), 3);
    Lagerstamm(2, QStringLiteral("PLAIN"), 4);
    Artikel(QStringLiteral("NOROWS"), 8);
    TQuery(Db(), QStringLiteral("update Artikelstamm set ID_GS = null where Artikel = 'NOROWS'")).ExecSQL();

    RebuildLagerbestand();
    EXPECT_DOUBLE_EQ(LagerBestand(1, QStringLiteral("SIZED")), 5);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("SIZED")), 5);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Artikelstamm"), QStringLiteral("Lager4"), QStringLiteral("SIZED")), 3);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("PLAIN")), 7);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("NOROWS")), 0);

    // Not synchronised: a sized article's total is the sum of the stores' totals.
    Session().GroessenLagerSynchron = false;
    Set(QStringLiteral("Lagerstamm"), QStringLiteral("Lagerbestand = 6"), QStringLiteral("SIZED"), 1);
    RebuildLagerbestand();
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("SIZED")), 6);

    // Stores inactive: nothing happens.
    Session().LagerorteAktiv = false;
    Set(QStringLiteral("Artikelstamm"), QStringLiteral("Lagerbestand = 42"), QStringLiteral("PLAIN"));
    RebuildLagerbestand();
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("PLAIN")), 42);
}

TEST_P(StockTest, CleanupGivesEveryStoreAZeroRowAndDropsArticlesWithoutStock) {
    RV_REQUIRE_DB(*t);
    Session().LagerorteAktiv = true;
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    Lagerort(1);
    Artikel(QStringLiteral("A"), 5);
    Artikel(QStringLiteral("B"), 5);
    Artikel(QStringLiteral("C"), 5, 0);
    Lagerstamm(1, QStringLiteral("A"), 5);
    Lagerstamm(1, QStringLiteral("C"), 2);
    Lagerort(2);  // a new store

    CleanupLagerstamm();
    TQuery q(Db(), QStringLiteral("select LagerortID, Artikel, Lagerbestand, Mindestbestand, Lager30 from Lagerstamm order by LagerortID, Artikel"));
    QStringList rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.AsInteger(QStringLiteral("LagerortID")))
                    .arg(q.AsString(QStringLiteral("Artikel")))
                    .arg(q.AsFloat(QStringLiteral("Lagerbestand")))
                    .arg(q.AsFloat(QStringLiteral("Mindestbestand")))
                    .arg(q.AsFloat(QStringLiteral("Lager30")));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 A 5 0 0"), QStringLiteral("1 B 0 0 0"), QStringLiteral("2 A 0 0 0"),
                                 QStringLiteral("2 B 0 0 0")}));
    CleanupLagerstamm();
    EXPECT_EQ(Count(QStringLiteral("Lagerstamm")), 4);
}

// Switching stores on makes the store rows the stock: the next rebuild sets every total to the sum of its
// rows, 0 at first, as the store form's warning tells the owner.
TEST_P(StockTest, SwitchingStoresOnSetsTheTotalsToTheirStoreRows) {
    RV_REQUIRE_DB(*t);
    Artikel(QStringLiteral("PLAIN"), 5);
    Session().LagerorteAktiv = true;
    Lagerort(3);
    CleanupLagerstamm();
    RebuildLagerbestand();
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("PLAIN")), 0);
    EXPECT_DOUBLE_EQ(LagerBestand(3, QStringLiteral("PLAIN")), 0);
}

// Stock that a stock-keeping article's total and size slots hold beyond its rows once stores are on (typed
// in the master, imported, a database of an older version) goes into the first store, slot by slot, before
// a booking moves anything, so the sale moves the article and a store row alike.
TEST_P(StockTest, StockBeyondTheStoreRowsGoesIntoTheFirstStore) {
    RV_REQUIRE_DB(*t);
    Session().NegativerLagerbestandErlaubt = false;
    Artikel(QStringLiteral("PLAIN"), 0);
    Artikel(QStringLiteral("SIZED"), 0, 1, 1);
    Artikel(QStringLiteral("DIENST"), 7, 0);  // keeps no stock: no rows, its figure stays
    Session().LagerorteAktiv = true;
    Lagerort(7);
    Lagerort(3);  // the first store: the lowest number
    CleanupLagerstamm();
    Set(QStringLiteral("Lagerstamm"), QStringLiteral("Lagerbestand = 2"), QStringLiteral("PLAIN"), 7);
    Set(QStringLiteral("Artikelstamm"), QStringLiteral("Lagerbestand = 5"), QStringLiteral("PLAIN"));
    Set(QStringLiteral("Artikelstamm"), QStringLiteral("Lagerbestand = 3, Lager1 = 1, Lager2 = 2"), QStringLiteral("SIZED"));

    BookLagerbestand(QStringLiteral("PLAIN"), TGroessenArray{}, -17, 1);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("PLAIN")), 4);
    EXPECT_DOUBLE_EQ(LagerBestand(3, QStringLiteral("PLAIN")), 2);
    EXPECT_DOUBLE_EQ(LagerBestand(7, QStringLiteral("PLAIN")), 2);

    // A size sold from the first store moves the article's slot and the store's alike.
    TGroessenArray groesse{};
    groesse[1] = 1;
    BookLagerbestand(QStringLiteral("SIZED"), groesse, -17, 1);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Artikelstamm"), QStringLiteral("Lager2"), QStringLiteral("SIZED")), 1);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Lagerstamm"), QStringLiteral("Lager2"), QStringLiteral("SIZED"), 3), 1);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Lagerstamm"), QStringLiteral("Lager1"), QStringLiteral("SIZED"), 3), 1);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("SIZED")), 2);
    EXPECT_DOUBLE_EQ(LagerBestand(3, QStringLiteral("SIZED")), 2);
    EXPECT_DOUBLE_EQ(LagerBestand(7, QStringLiteral("SIZED")), 0);

    // One article alone, as the master's save does it when the article starts keeping stock.
    Set(QStringLiteral("Artikelstamm"), QStringLiteral("Lagerfuehrung = 1"), QStringLiteral("DIENST"));
    ArtikelbestandInLagerorte(QStringLiteral("DIENST"));
    EXPECT_DOUBLE_EQ(LagerBestand(3, QStringLiteral("DIENST")), 7);
    EXPECT_DOUBLE_EQ(LagerBestand(7, QStringLiteral("DIENST")), 0);
    ArtikelbestandInLagerorte(QStringLiteral("DIENST"));  // once in line, nothing moves again
    EXPECT_DOUBLE_EQ(LagerBestand(3, QStringLiteral("DIENST")), 7);

    RebuildLagerbestand();
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("PLAIN")), 4);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("SIZED")), 2);
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("DIENST")), 7);
}

// Every history list shows the stock after a row alike: the stock before plus the change, 0 below 0.
TEST_P(StockTest, TheNewStockOfAHistoryRowIsNeverBelowZero) {
    RV_REQUIRE_DB(*t);
    const struct {
        double alt, menge, neu;
    } faelle[] = {{10, 5, 15}, {10, -12, 0}, {3, -3, 0}, {-2, 1, 0}, {-2, 5, 3}, {2.5, -0.5, 2}};
    int id = 0;
    for (const auto& f : faelle) {
        EXPECT_DOUBLE_EQ(NeuerBestand(f.alt, f.menge), f.neu) << f.alt << " " << f.menge;
        TQuery(Db(), QStringLiteral("insert into LagerChronologie (ID, Artikel, Alterbestand, Menge) values (:i, 'A', :a, :m)"))
            .Param(QStringLiteral("i"), ++id)
            .Param(QStringLiteral("a"), f.alt)
            .Param(QStringLiteral("m"), f.menge)
            .ExecSQL();
    }
    TQuery q(Db(), QStringLiteral("select ") + NeuerBestandSql() + QStringLiteral(" as N from LagerChronologie order by ID"));
    int i = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++i)
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("N")), faelle[i].neu) << i;
    EXPECT_EQ(i, 6);
}

TEST_P(StockTest, BillOfMaterials) {
    RV_REQUIRE_DB(*t);
    TQuery(Db(), QStringLiteral("insert into Stuecklisten (Artikel, Subartikel, Menge) values ('MENU', 'BURGER', 1)")).ExecSQL();
    EXPECT_TRUE(HasStueckliste(QStringLiteral("MENU")));
    EXPECT_FALSE(HasStueckliste(QStringLiteral("BURGER")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, StockTest, AllDialects(), DialectParamName);
