#include "core/rules/checks.h"
#include "core/exceptions.h"
#include "core/rules/checks_fixture.h"

namespace {
TEST(StripQuotesTest, RemovesOneQuoteAtEachEnd) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"C:/Bilder/logo.png\"", "C:/Bilder/logo.png"}, {"C:/Bilder/logo.png\"", "C:/Bilder/logo.png"},
        {"\"C:/Bilder", "C:/Bilder"}, {"\"", ""}, {"\"\"", ""}, {"", ""}, {"\"\"x\"\"", "\"x\""}, {"a\"b", "a\"b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripQuotes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(StripQuotesIf("\"x\"", false), "\"x\"");
    EXPECT_EQ(StripQuotesIf("\"x\"", true), "x");
}

TEST(EscapeLikeTest, WildcardsAndTheEscapeCharacterBecomePlain) {
    EXPECT_EQ(EscapeLike("50%_a!b'c"), "50!%!_a!!b'c");
    EXPECT_EQ(EscapeLike("Huber"), "Huber");
}

TEST_P(ChecksTest, SearchTextMatchesLiterallyAtTheStartOfTheSearchWord) {
    RV_REQUIRE_DB(*tdb);
    const struct {
        TMatchcodeArt kind;
        const char* text;
        const char* result;
    } cases[] = {
        {mcKunde, "50%", "14"},          // % is a plain character, not "anything"
        {mcKunde, "A_", "18"},           // _ likewise
        {mcKunde, "O'N", "16"},          // a quote neither breaks nor widens the search
        {mcKunde, "maier", "12"},        // letter case does not matter
        {mcKunde, "HUBERM", "HUBERM"},   // a customer of firm 2 is not found: the input stays
        {mcKunde, "123", "123"},         // a whole number comes back unchanged without a search
        {mcKunde, "  ", "  "},
        {mcArtikel, "NAG", "NAG-1"},
        {mcArtikel, "SCHRAUBE M5", "SCHR-2"},
        {mcArtikel, "%", "%"},
        {mcLieferant, "gross", "7"},
    };
    // Without a pick list (none in a console run) several matches would leave the input; none here has several.
    for (const auto& c : cases)
        EXPECT_EQ(SearchMatchcode(c.kind, QString::fromUtf8(c.text), "1", "", "%", false), QString::fromUtf8(c.result)) << c.text;
    EXPECT_TRUE(prompts->seen.isEmpty());
}

TEST_P(ChecksTest, NothingFoundSaysSoWhenAsked) {
    RV_REQUIRE_DB(*tdb);
    prompts->Expect("Kein Kunde gefunden").Expect("Keinen Artikel/Gerät gefunden").Expect("Kein Lieferant gefunden");
    EXPECT_EQ(SearchMatchcode(mcKunde, "ZZZ", "1", "", "%", true), "ZZZ");
    EXPECT_EQ(SearchMatchcode(mcArtikel, "ZZZ", "1", "", "%", true), "ZZZ");
    EXPECT_EQ(SearchMatchcode(mcLieferant, "ZZZ", "1", "", "%", true), "ZZZ");
    EXPECT_EQ(prompts->Remaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ChecksTest, AllDialects(), DialectParamName);
} // namespace
