/*
 * Checks the packing of three bytes into one integer and, on a real database, the readers and
 * writers of the table Einstellungen. The database tests run once per dialect. Each creates its
 * table with or without a row and then calls SetMainDb, which has to come first because the tested
 * functions take no connection. Results are checked through the returned struct, the session, the
 * recorded prompts and direct queries.
 */
#include "core/data/database.h"
#include "core/data/einstellungen.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "core/data/datalayer_support.h"
#include "support/testdb.h"
#include "support/testsupport.h"

TEST(PackThreeBytesTest, RedInTheHighByteEachArgumentOneByte) {
    // {1, 2, 3} gives 1 * 65536 + 2 * 256 + 3 = 66051. An argument of 256 has a low byte of 0 and
    // must not spill into a higher position, hence 0.
    const struct { int r, g, b, expected; } cases[] = {
        {255, 0, 0, 16711680}, {0, 0, 255, 255}, {0, 255, 0, 65280}, {1, 2, 3, 66051}, {256, 0, 0, 0}, {255, 255, 255, 16777215},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackThreeBytes(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
}

class EinstellungenTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {};

TEST_P(EinstellungenTest, EmptyTableReadsDefaultsAndEveryWriterRaisesInsteadOfPretending) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    CreateEinstellungen(t.Db(), false);
    SetMainDb(t.Db());

    TEinstellungen e;
    // Stale values are set first, so the checks below pass only if ReadEinstellungen resets the
    // struct when there is no row.
    e.Gefunden = true;
    e.KassenIDS = QStringLiteral("alt");
    ReadEinstellungen(e);
    EXPECT_FALSE(e.Gefunden);
    EXPECT_EQ(e.ArtikelPreisart, -1);
    EXPECT_TRUE(e.KassenIDS.isEmpty());
    // The same missing row reads as -1 in the struct but as 0 through this function.
    EXPECT_EQ(ReadArtikelPreisart(), 0);

    // The value 2 is ignored when a row exists, as the next test shows, but without a row it must
    // raise like the others.
    const std::function<void()> writers[] = {
        [] { WriteArtikelPreisart(1); }, [] { WriteArtikelPreisart(2); }, [] { StoreLagerchronologieEnabled(1); },
        [] { WriteKassenIDS(QStringLiteral("K")); }, [] { WriteKassenIDG(QStringLiteral("K")); },
        [] { WriteRKSVS(true); }, [] { WriteRKSVG(true); },
    };
    for (size_t i = 0; i < std::size(writers); ++i) {
        try {
            writers[i]();
            ADD_FAILURE() << "writer " << i << " reported success without a row";
        } catch (const ETestException& ex) {
            EXPECT_EQ(ex.Message(), kEinstellungenFehlen);
        }
    }
    // A writer must not create the missing row itself.
    EXPECT_EQ(Count(t.Db(), QStringLiteral("Einstellungen")), 0);
}

TEST_P(EinstellungenTest, WritersChangeOnlyTheirColumnAndLoadFollowsTheRow) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    CreateEinstellungen(t.Db(), true);
    SetMainDb(t.Db());

    WriteArtikelPreisart(1);
    WriteArtikelPreisart(2);  // not a price kind: the column keeps 1
    WriteKassenIDS(QStringLiteral("KASSE-S"));
    WriteKassenIDG(QStringLiteral("KASSE-G"));
    // The two flags get opposite values, so writing to the wrong column of the pair would show.
    WriteRKSVS(true);
    WriteRKSVG(false);

    TEinstellungen e;
    ReadEinstellungen(e);
    EXPECT_TRUE(e.Gefunden);
    EXPECT_EQ(e.ArtikelPreisart, 1);
    EXPECT_EQ(e.KassenIDS, QStringLiteral("KASSE-S"));
    EXPECT_EQ(e.KassenIDG, QStringLiteral("KASSE-G"));
    EXPECT_EQ(e.RKSVS, 1);
    EXPECT_EQ(e.RKSVG, 0);
    // None of the writers called above may touch these two columns, so they still hold what
    // CreateEinstellungen stored.
    EXPECT_TRUE(e.ServerFuerMobileKasseAktiv);
    EXPECT_EQ(e.WebShopServerName, QStringLiteral("01.09.2023"));

    const struct { int lagerchronologie; bool enabled; } cases[] = {{1, true}, {2, false}, {0, false}};
    for (const auto& c : cases) {
        StoreLagerchronologieEnabled(c.lagerchronologie);
        // Starts from the opposite value, so a load that leaves the flag alone cannot pass.
        Session().LagerchronologieEnabled = !c.enabled;
        LoadEinstellungen();
        EXPECT_EQ(Session().LagerchronologieEnabled, c.enabled) << c.lagerchronologie;
        EXPECT_EQ(Session().CurrentPreisart, 1);
    }
    EXPECT_EQ(Count(t.Db(), QStringLiteral("Einstellungen")), 1);
}

TEST_P(EinstellungenTest, VersionStampIsComparedTrimmedAndAMismatchStopsWithTheConnectionClosed) {
    // Spaces at either end are ignored, but the rest is compared as text: "1.09.2023" fails
    // although it names the same day.
    const struct { const char* stamp; bool row; bool matches; } cases[] = {
        {"01.09.2023", true, true},
        {"01.09.2023 ", true, true},
        {" 01.09.2023", true, true},
        {"1.09.2023", true, false},
        {"01.09.2024", true, false},
        {"", false, false},  // no row: an empty stamp
    };
    for (const auto& c : cases) {
        TTestDatabase t(GetParam());
        RV_REQUIRE_DB(t);
        CreateEinstellungen(t.Db(), c.row, QString::fromLatin1(c.stamp));
        SetMainDb(t.Db());
        if (!c.matches)
            prompts->Expect(QStringLiteral("Programmversion und Datenbank passen nicht zusammen!"));
        // The prompts are collected across all rounds, so only growth during this call counts.
        const int seenBefore = static_cast<int>(prompts->seen.size());
        EXPECT_EQ(CheckVersionStamp(), c.matches) << c.stamp;
        EXPECT_EQ(t.Db().isOpen(), c.matches) << c.stamp;
        if (c.matches) {
            EXPECT_EQ(prompts->seen.size(), seenBefore);
            continue;
        }
        EXPECT_EQ(prompts->seen.last().text, kVersionFalschMeldung);
        EXPECT_EQ(kVersionFalschMeldung,
                  QStringLiteral("Programmversion und Datenbank passen nicht zusammen!\rDas Programm kann so nicht verwendet werden!"));
        // The data stays as it was.
        ASSERT_TRUE(t.Db().open());  // so the test database can be dropped
        QSqlDatabase other = t.OpenSecondConnection();
        TQuery q(other, QStringLiteral("select WebShopServerName from Einstellungen"));
        q.Open();
        EXPECT_EQ(q.IsEmpty(), !c.row);
        if (c.row) {
            EXPECT_EQ(q.AsString(QStringLiteral("WebShopServerName")), QString::fromLatin1(c.stamp));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, EinstellungenTest, AllDialects(), DialectParamName);
