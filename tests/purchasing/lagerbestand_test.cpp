#include "bestell_testdaten.h"
#include "core/rules/stock.h"
#include "masterdata/artikellager.h"
#include "purchasing/barcoderegeln.h"
#include "purchasing/lagerortregeln.h"

namespace {

// Stores, barcodes and the stock capture on the three databases. Articles: STIEFEL (sizes, stock kept),
// SCHR-12 (stock kept, barcode 9001), MUT-8 (size 3 carries 9003).
class LagerbestandTest : public BestellDbTest {
protected:
    void SetUp() override {
        BestellDbTest::SetUp();
        if (!tdb->Available())
            return;
        LagerSchalterAus();
        Artikel("STIEFEL", "Stiefel", 1, {{"Lagerfuehrung", 1}, {"Lagerbestand", 2.0}, {"ID_GS", 1}, {"Lager1", 1.0}, {"Lager2", 1.0}});
        TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerfuehrung = 1, Lagerbestand = 20, EANCode = '9001' where Artikel = 'SCHR-12'"))
            .ExecSQL();
        TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerfuehrung = 0, EANCode3 = '9003' where Artikel = 'MUT-8'")).ExecSQL();
    }
    void TearDown() override {
        LagerSchalterAus();
        BestellDbTest::TearDown();
    }
    QVariant Feld(const char* tabelle, const char* feld, const QString& wo) {
        TQuery q(Db(), QStringLiteral("select %1 from %2 where %3").arg(QLatin1String(feld), QLatin1String(tabelle), wo));
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Field(QLatin1String(feld));
    }
    double Artikelwert(const char* artikel, const char* feld) {
        return Feld("Artikelstamm", feld, QStringLiteral("Artikel = '%1'").arg(QLatin1String(artikel))).toDouble();
    }
    QString Code(const char* artikel, const char* spalte) {
        return Feld("Artikelstamm", spalte, QStringLiteral("Artikel = '%1'").arg(QLatin1String(artikel))).toString().trimmed();
    }
    int Lagerartikel() { return CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Lagerfuehrung = 1")); }
    void ZweiLager() {
        Session().LagerorteAktiv = true;
        InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Halle"}});
        InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Keller"}});
        CleanupLagerstamm(Db());
    }
    static QString Meldung(const std::function<void()>& f) {
        try {
            f();
        } catch (const ETestException& e) {
            return e.Message();
        }
        return QString();
    }
};

TEST_P(LagerbestandTest, AStoreIsDeletedOnlyWithTheRightAndWhenEmptyTogetherWithItsRows) {
    RV_REQUIRE_DB(*tdb);
    ZweiLager();
    TQuery(Db(), QStringLiteral("update Lagerstamm set Lager4 = 1 where LagerortID = 1 and Artikel = 'STIEFEL'")).ExecSQL();

    Session().UserRights[brArtikeldaten] = false;
    EXPECT_EQ(Meldung([&] { LoescheLagerort(2, Db()); }), QStringLiteral("Sie haben nicht die Berechtigung um Lagerdaten zu ändern!"));
    Session().UserRights[brArtikeldaten] = true;
    EXPECT_TRUE(Meldung([&] { LoescheLagerort(1, Db()); }).startsWith(QStringLiteral("Der Lagerort \"Halle\" hat noch Lagerbestand")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerorte")), 2);

    LoescheLagerort(2, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerorte")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerstamm"), QStringLiteral("LagerortID = 2")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerstamm"), QStringLiteral("LagerortID = 1")), Lagerartikel());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Lagerort: Keller wurde gelöscht'")), 1);
}

TEST_P(LagerbestandTest, ANewStoreGetsItsRowsAndATakenNumberIsRefused) {
    RV_REQUIRE_DB(*tdb);
    ZweiLager();
    SpeichereLagerort(std::nullopt, TLagerort{3, QStringLiteral("Filiale")}, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerstamm"), QStringLiteral("LagerortID = 3")), Lagerartikel());
    EXPECT_EQ(Feld("Lagerorte", "benutzer", QStringLiteral("LagerortID = 3")).toString(), QStringLiteral("tester"));
    EXPECT_EQ(Meldung([&] { SpeichereLagerort(std::nullopt, TLagerort{3, QStringLiteral("Doppelt")}, Db()); }),
              QStringLiteral("Die Lagerort Nr. 3 ist bereits vergeben!"));
    SpeichereLagerort(3, TLagerort{4, QStringLiteral("Filiale Süd")}, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerstamm"), QStringLiteral("LagerortID = 4")), Lagerartikel());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerstamm"), QStringLiteral("LagerortID = 3")), 0);
    Session().UserRights[brArtikeldaten] = false;
    EXPECT_EQ(Meldung([&] { SpeichereLagerort(std::nullopt, TLagerort{5, QStringLiteral("X")}, Db()); }),
              QStringLiteral("Sie haben nicht die Berechtigung um Lagerdaten zu ändern!"));
}

TEST_P(LagerbestandTest, TypedSizesOfASizedArticleSetTheStoreStockToTheirSumAndAStaleRowIsRefused) {
    RV_REQUIRE_DB(*tdb);
    ZweiLager();
    Session().GroessenLagerSynchron = true;
    TLagerstammWerte vorher;
    TLagerstammWerte neu;
    neu.Lagerbestand = 99.0;
    neu.Mindestbestand = 4.0;
    neu.Groessen[0] = 2.0;
    neu.Groessen[5] = 3.5;
    const TLagerstammWerte gespeichert = SpeichereLagerstamm(1, QStringLiteral("STIEFEL"), vorher, neu, Db());
    EXPECT_DOUBLE_EQ(gespeichert.Lagerbestand, 5.5);
    EXPECT_DOUBLE_EQ(Feld("Lagerstamm", "Lagerbestand", QStringLiteral("LagerortID = 1 and Artikel = 'STIEFEL'")).toDouble(), 5.5);
    // without a size scheme the typed figure stays
    TLagerstammWerte schraube;
    schraube.Lagerbestand = 7.0;
    schraube.Groessen[0] = 1.0;
    EXPECT_DOUBLE_EQ(SpeichereLagerstamm(1, QStringLiteral("SCHR-12"), vorher, schraube, Db()).Lagerbestand, 7.0);
    // a value shown before another workstation changed it
    EXPECT_TRUE(Meldung([&] { SpeichereLagerstamm(1, QStringLiteral("STIEFEL"), vorher, neu, Db()); })
                    .startsWith(QStringLiteral("Der Lagerbestand von Artikel STIEFEL wurde inzwischen")));

    LagerbestandSynchronisieren(Db());
    EXPECT_DOUBLE_EQ(Artikelwert("STIEFEL", "Lagerbestand"), 5.5);
    EXPECT_DOUBLE_EQ(Artikelwert("STIEFEL", "Lager6"), 3.5);
}

TEST_P(LagerbestandTest, ShortfallMarksComeFromOneQueryAndFollowTheirOwnConditions) {
    RV_REQUIRE_DB(*tdb);
    ZweiLager();
    TQuery(Db(), QStringLiteral("update Lagerstamm set Mindestbestand = -1, Lagerbestand = -3 where LagerortID = 2 and Artikel = 'STIEFEL'"))
        .ExecSQL();
    EXPECT_EQ(ArtikelMitUnterschreitung({QStringLiteral("STIEFEL"), QStringLiteral("SCHR-12")}, Db()), (QSet<QString>{QStringLiteral("STIEFEL")}));
    EXPECT_TRUE(ArtikelMitUnterschreitung({}, Db()).isEmpty());
    struct Fall {
        double mindest, bestand;
        bool gelb;
    };
    for (const Fall& f : {Fall{0, -5, false}, Fall{-1, -3, false}, Fall{4, 3, true}, Fall{4, 4, false}})
        EXPECT_EQ(LagerzeileUnterschritten(f.mindest, f.bestand), f.gelb) << f.mindest << " / " << f.bestand;
}

TEST_P(LagerbestandTest, AssigningACodeChecksItAndWritesTheArticleOrSizeColumn) {
    RV_REQUIRE_DB(*tdb);
    struct Fall {
        const char* code;
        int groesse;
        const char* meldung;
    };
    const Fall abgelehnt[] = {
        {"  ", 0, "kein Barcode für Zuweisung!"},
        {"9001", 4, "Dieser Barcode ist bereits Artikel Nr. SCHR-12 zugewiesen!"},
        {"9003", 0, "Dieser Barcode ist bereits Artikel Nr. MUT-8 bei den Größen zugewiesen!"},
        {"4711", 31, "kein Feld zugewiesen!"},
    };
    for (const Fall& f : abgelehnt)
        EXPECT_EQ(Meldung([&] { WeiseBarcodeZu(QStringLiteral("STIEFEL"), f.groesse, QString::fromUtf8(f.code), false, Db()); }),
                  QString::fromUtf8(f.meldung))
            << f.code;
    // a code of the article's own size is refused for the article too
    EXPECT_EQ(Meldung([&] { WeiseBarcodeZu(QStringLiteral("MUT-8"), 0, QStringLiteral("9003"), false, Db()); }),
              QStringLiteral("Dieser Barcode ist bereits Artikel Nr. MUT-8 bei den Größen zugewiesen!"));

    EXPECT_EQ(WeiseBarcodeZu(QStringLiteral("STIEFEL"), 2, QStringLiteral("4711\r\n"), false, Db()), TZuweisung::Zugewiesen);
    EXPECT_EQ(Code("STIEFEL", "EANCode2"), QStringLiteral("4711"));
    EXPECT_EQ(Code("STIEFEL", "benutzer"), QStringLiteral("tester"));

    // a target with a code: kept unless the user goes on
    EXPECT_EQ(WeiseBarcodeZu(QStringLiteral("SCHR-12"), 0, QStringLiteral("5000"), false, Db()), TZuweisung::HatBereitsCode);
    EXPECT_EQ(Code("SCHR-12", "EANCode"), QStringLiteral("9001"));
    EXPECT_EQ(WeiseBarcodeZu(QStringLiteral("SCHR-12"), 0, QStringLiteral("5000"), true, Db()), TZuweisung::Zugewiesen);
    EXPECT_EQ(Code("SCHR-12", "EANCode"), QStringLiteral("5000"));
    EXPECT_EQ(BarcodeBereitsFrage(0), QStringLiteral("Artikel hat bereits Barcode!\r\rZuweisung abbrechen?"));
    EXPECT_EQ(BarcodeBereitsFrage(3), QStringLiteral("Artikelgroesse hat bereits Barcode!\r\rZuweisung abbrechen?"));

    Session().UserRights[brArtikeldaten] = false;
    EXPECT_EQ(Meldung([&] { WeiseBarcodeZu(QStringLiteral("STIEFEL"), 0, QStringLiteral("6000"), false, Db()); }),
              QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!"));
    EXPECT_EQ(Code("STIEFEL", "EANCode"), QString());
}

TEST_P(LagerbestandTest, TwoWorkstationsNeverGiveOneCodeToTwoArticles) {
    RV_REQUIRE_DB(*tdb);
    std::atomic<int> zugewiesen{0};
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
        try {
            WeiseBarcodeZu(platz == 0 ? QStringLiteral("STIEFEL") : QStringLiteral("DICHT"), 0, QStringLiteral("7777"), false, db);
            ++zugewiesen;
        } catch (const ETestException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Dieser Barcode ist bereits Artikel Nr. "))) << e.Message().toStdString();
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(zugewiesen.load(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("EANCode = '7777'")), 1);
}

TEST_P(LagerbestandTest, ScansFindTheArticleOrItsSizeAndRefuseUnknownCodes) {
    RV_REQUIRE_DB(*tdb);
    TQuery(Db(), QStringLiteral("update Artikelstamm set EANCode1 = '9001', EANCode5 = '8005' where Artikel = 'STIEFEL'")).ExecSQL();
    const TScanTreffer eigener = SucheScan(QStringLiteral("9001\r\n"), Db());
    EXPECT_EQ(eigener.Artikel, QStringLiteral("SCHR-12"));  // the article's own code wins over a size code
    EXPECT_EQ(eigener.Groesse, 0);
    const TScanTreffer groesse = SucheScan(QStringLiteral(" 8005 "), Db());
    EXPECT_EQ(groesse.Artikel, QStringLiteral("STIEFEL"));
    EXPECT_EQ(groesse.Groesse, 5);
    const QString unbekannt = QStringLiteral(
        "Barcode nicht im System!\r\rSie können den Barcode zuweisen indem sie\rdie Artikelnummer oder die Größe doppelklicken.");
    EXPECT_EQ(Meldung([&] { SucheScan(QStringLiteral("ABC"), Db()); }), unbekannt);
    EXPECT_EQ(Meldung([&] { SucheScan(QStringLiteral("\r\n"), Db()); }), unbekannt);
    EXPECT_EQ(Meldung([&] { SucheScan(QStringLiteral("9003"), Db()); }), QStringLiteral("Artikel MUT-8 hat keine Lagerführung!"));
}

TEST_P(LagerbestandTest, CountingOneCodeThreeTimesRaisesTheStockByThreeAndAStoreRebuildKeepsIt) {
    RV_REQUIRE_DB(*tdb);
    ZweiLager();
    Session().LagerchronologieEnabled = true;
    TQuery(Db(), QStringLiteral("update Lagerstamm set Lagerbestand = 20 where LagerortID = 1 and Artikel = 'SCHR-12'")).ExecSQL();
    for (int i = 0; i < 3; ++i) {
        const TScanTreffer t = SucheScan(QStringLiteral("9001"), Db());
        const TErfassungsWerte w = ZaehleScan(t.Artikel, t.Groesse, 2, Db());
        EXPECT_DOUBLE_EQ(w.Lagerbestand, 21.0 + i);  // saved each time
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie"), QStringLiteral("Artikel = 'SCHR-12' and LagerortID = 2 and Menge = 1")), 3);
    RebuildLagerbestand(Db());
    EXPECT_DOUBLE_EQ(Artikelwert("SCHR-12", "Lagerbestand"), 23.0);
    EXPECT_EQ(Feld("Artikelstamm", "benutzer", QStringLiteral("Artikel = 'SCHR-12'")).toString(), QStringLiteral("tester"));
}

TEST_P(LagerbestandTest, ASizeScanCountsTheSizeAndWithSynchronisedSizesTheTotalIsTheirSum) {
    RV_REQUIRE_DB(*tdb);
    ZaehleScan(QStringLiteral("STIEFEL"), 2, -1, Db());
    EXPECT_DOUBLE_EQ(Artikelwert("STIEFEL", "Lager2"), 2.0);
    EXPECT_DOUBLE_EQ(Artikelwert("STIEFEL", "Lagerbestand"), 2.0);
    Session().GroessenLagerSynchron = true;
    ZaehleScan(QStringLiteral("STIEFEL"), 1, -1, Db());
    EXPECT_DOUBLE_EQ(Artikelwert("STIEFEL", "Lager1"), 2.0);
    EXPECT_DOUBLE_EQ(Artikelwert("STIEFEL", "Lagerbestand"), 4.0);
}

TEST_P(LagerbestandTest, CountedStockAndTypedPricesAreSavedAsTheDifferenceAndAStaleRowIsRefused) {
    RV_REQUIRE_DB(*tdb);
    const TErfassungsWerte vorher = LeseErfassungsWerte(QStringLiteral("SCHR-12"), Db());
    TErfassungsWerte neu = vorher;
    neu.Lagerbestand = 17.0;
    neu.Preis1 = ErfassteZahl(QStringLiteral("2,49"), QStringLiteral("Preis1"));
    neu.Einkaufspreis = 1.05;
    Session().LagerchronologieEnabled = true;
    const TErfassungsWerte gespeichert = SpeichereErfassung(QStringLiteral("SCHR-12"), vorher, neu, -1, Db());
    EXPECT_EQ(gespeichert, neu);
    EXPECT_DOUBLE_EQ(Artikelwert("SCHR-12", "Preis1"), 2.49);
    TQuery c(Db(), QStringLiteral("select Menge, Alterbestand from LagerChronologie where Artikel = 'SCHR-12'"));
    c.Open();
    EXPECT_DOUBLE_EQ(c.AsFloat(QStringLiteral("Menge")), -3.0);
    EXPECT_DOUBLE_EQ(c.AsFloat(QStringLiteral("Alterbestand")), 20.0);

    EXPECT_TRUE(Meldung([&] { SpeichereErfassung(QStringLiteral("SCHR-12"), vorher, neu, -1, Db()); })
                    .startsWith(QStringLiteral("Artikel SCHR-12 wurde inzwischen an einem anderen Arbeitsplatz geändert!")));
    Session().UserRights[brArtikeldaten] = false;
    EXPECT_EQ(Meldung([&] { ZaehleScan(QStringLiteral("SCHR-12"), 0, -1, Db()); }),
              QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!"));
    EXPECT_DOUBLE_EQ(Artikelwert("SCHR-12", "Lagerbestand"), 17.0);
}

// With stores the store rows hold the stock, whichever way it came: every path that sets an article's stock
// leaves its total the sum of its store rows, and a sale of 1 afterwards (negative stock off) moves the total
// and the store row that held the goods alike.
TEST_P(LagerbestandTest, WhateverSetTheStockASaleMovesTheTotalAndItsStoreRowAlike) {
    RV_REQUIRE_DB(*tdb);
    Session().NegativerLagerbestandErlaubt = false;
    const QString a = QStringLiteral("NEU-1");
    auto lager = [&](int lagerort) {
        return Feld("Lagerstamm", "Lagerbestand", QStringLiteral("LagerortID = %1 and Artikel = '%2'").arg(lagerort).arg(a)).toDouble();
    };
    auto zeilenSumme = [&] {
        TQuery q(Db(), QStringLiteral("select sum(Lagerbestand) as Summe from Lagerstamm where Artikel = :a"));
        q.Param(QStringLiteral("a"), a).Open();
        return q.AsFloat(QStringLiteral("Summe"));
    };
    auto lagerorte = [&] {
        InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Halle"}});
        InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Keller"}});
    };
    const struct {
        const char* weg;
        int verkaufAus;  // the store the sale names (-17: none, the first store)
        bool inZeilen;   // the store rows hold the stock before the sale (else the sale puts it there first)
        std::function<void()> bestand;  // sets a stock of 5 its own way
    } wege[] = {
        {"typed while the article kept no stock, stock keeping switched on in the master", -17, true,
         [&] {
             lagerorte();
             Session().LagerorteAktiv = true;
             Artikel("NEU-1", "Neu", 1, {{"Lagerfuehrung", 0}, {"Lagerbestand", 5.0}});
             CleanupLagerstamm(Db());
             TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerfuehrung = 1 where Artikel = 'NEU-1'")).ExecSQL();
             ArtikelbestandInLagerorte(a, Db());  // what the master's save does
         }},
        {"in the total only (a database of an older version)", -17, false,
         [&] {
             lagerorte();
             Session().LagerorteAktiv = true;
             Artikel("NEU-1", "Neu", 1, {{"Lagerfuehrung", 1}});
             CleanupLagerstamm(Db());
             TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerbestand = 5 where Artikel = 'NEU-1'")).ExecSQL();
         }},
        {"typed into a store row of the store form", 2, true,
         [&] {
             lagerorte();
             Session().LagerorteAktiv = true;
             Artikel("NEU-1", "Neu", 1, {{"Lagerfuehrung", 1}});
             CleanupLagerstamm(Db());
             TLagerstammWerte neu;
             neu.Lagerbestand = 5.0;
             SpeichereLagerstamm(2, a, TLagerstammWerte{}, neu, Db());
         }},
        {"booked with \"+\" in the master", -17, true,
         [&] {
             lagerorte();
             Session().LagerorteAktiv = true;
             Artikel("NEU-1", "Neu", 1, {{"Lagerfuehrung", 1}});
             ArtikelLagerZubuchen(TLagerZubuchung{a, 5.0, QStringLiteral("Anna"), QDateTime(QDate(2026, 3, 2), QTime(9, 0)), 1}, Db());
         }},
        {"counted in the stock capture", 2, true,
         [&] {
             lagerorte();
             Session().LagerorteAktiv = true;
             Artikel("NEU-1", "Neu", 1, {{"Lagerfuehrung", 1}});
             TErfassungsWerte neu = LeseErfassungsWerte(a, Db());
             const TErfassungsWerte vorher = neu;
             neu.Lagerbestand = 5.0;
             SpeichereErfassung(a, vorher, neu, 2, Db());
         }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.weg);
        for (const char* t : {"LagerChronologie", "Lagerstamm", "Lagerorte"})
            TQuery(Db(), QStringLiteral("delete from ") + QLatin1String(t)).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel = 'NEU-1'")).ExecSQL();
        LagerSchalterAus();
        Session().NegativerLagerbestandErlaubt = false;

        w.bestand();
        const int aus = w.verkaufAus < 0 ? 1 : w.verkaufAus;
        ASSERT_DOUBLE_EQ(Artikelwert("NEU-1", "Lagerbestand"), 5.0);
        if (w.inZeilen) {
            EXPECT_DOUBLE_EQ(zeilenSumme(), 5.0);
            EXPECT_DOUBLE_EQ(lager(aus), 5.0);
        }

        const TLagerBuchung verkauf = BookLagerbestand(a, TGroessenArray{}, w.verkaufAus, 1, Db());
        EXPECT_DOUBLE_EQ(verkauf.Menge, -1.0);
        EXPECT_DOUBLE_EQ(Artikelwert("NEU-1", "Lagerbestand"), 4.0);
        EXPECT_DOUBLE_EQ(lager(aus), 4.0);
        EXPECT_DOUBLE_EQ(zeilenSumme(), 4.0);
        // and a rebuild of the totals from the stores finds the same
        LagerbestandSynchronisieren(Db());
        EXPECT_DOUBLE_EQ(Artikelwert("NEU-1", "Lagerbestand"), 4.0);
    }
}

TEST(Erfassung, TypedNumbersInGermanNotationAndRefusalsOfAnythingElse) {
    EXPECT_DOUBLE_EQ(ErfassteZahl(QStringLiteral(" 1,5 "), QStringLiteral("Preis1")), 1.5);
    EXPECT_DOUBLE_EQ(ErfassteZahl(QStringLiteral(""), QStringLiteral("Preis1")), 0.0);
    for (const char* falsch : {"1,2,3", "abc", "1;5"})
        EXPECT_THROW(ErfassteZahl(QString::fromUtf8(falsch), QStringLiteral("Preis1")), ETestException) << falsch;
}

INSTANTIATE_TEST_SUITE_P(Dialekte, LagerbestandTest, AllDialects(), DialectParamName);

} // namespace
