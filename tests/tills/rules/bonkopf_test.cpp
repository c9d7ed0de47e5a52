// The receipt header of both tills: the shipped sample texts give way to the firm data, what the owner typed
// stays.

#include "core/data/query.h"
#include "support/rulesdb.h"
#include "tills/rules/bonkopf.h"

// Checks two functions that fill the header of a receipt. UebernimmFirmaInBonKopf changes a header
// in place, decides field by field whether the firm's value replaces the text there, and returns
// whether it changed anything; a table of headers before and after covers it without a database.
// BonKopfDerFirma builds such a header from a firm's row in Firmenstamm and runs once for each SQL
// dialect. The strings in firma have the form that the second function produces, for example "6020
// Innsbruck" and "Tel.: 0512 4711".
TEST(BonKopf, SampleTextsAndEmptyFieldsTakeTheFirmDataTypedTextsStay) {
    const TBonKopf firma{QStringLiteral("Gasthof Adler"), QStringLiteral("Dorfplatz 3"), QStringLiteral("6020 Innsbruck"),
                         QStringLiteral("Tel.: 0512 4711"), QStringLiteral("ATU99999999")};
    const struct {
        const char* name;
        TBonKopf vorher, nachher;
        bool geaendert;
    } faelle[] = {
        {"the restaurant's sample", kMusterBonKopfGastro, firma, true},
        {"the shop's sample (no VAT number)", kMusterBonKopfShop, firma, true},
        {"empty fields", TBonKopf{}, firma, true},
        {"sample texts with blanks around them", {QStringLiteral(" Musterfirma "), QStringLiteral("Hauptplatz 1 "), QString(), QString(), QString()}, firma, true},
        {"the owner's own texts",
         {QStringLiteral("Adler Stube"), QStringLiteral("Am Inn 1"), QStringLiteral("6020 Innsbruck"), QStringLiteral("0512/4711"), QStringLiteral("ATU1")},
         {QStringLiteral("Adler Stube"), QStringLiteral("Am Inn 1"), QStringLiteral("6020 Innsbruck"), QStringLiteral("0512/4711"), QStringLiteral("ATU1")},
         false},
        {"a mix",
         {QStringLiteral("Adler Stube"), QStringLiteral("Musterstraße 1"), QStringLiteral("1010 Wien"), QStringLiteral("0512/4711"), QStringLiteral("ATU12345678")},
         {QStringLiteral("Adler Stube"), QStringLiteral("Dorfplatz 3"), QStringLiteral("6020 Innsbruck"), QStringLiteral("0512/4711"), QStringLiteral("ATU99999999")},
         true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The call writes into its argument, so each case works on a copy and the const table
        // stays as it is.
        TBonKopf k = f.vorher;
        EXPECT_EQ(UebernimmFirmaInBonKopf(k, firma), f.geaendert);
        EXPECT_EQ(k.Firma, f.nachher.Firma);
        EXPECT_EQ(k.Strasse, f.nachher.Strasse);
        EXPECT_EQ(k.Ort, f.nachher.Ort);
        EXPECT_EQ(k.Telefon, f.nachher.Telefon);
        EXPECT_EQ(k.Firmennummer, f.nachher.Firmennummer);
    }
    // a firm without data leaves no sample firm on a receipt either
    TBonKopf k = kMusterBonKopfGastro;
    // The result is true although the firm is empty, because clearing the sample texts is a change
    // too.
    EXPECT_TRUE(UebernimmFirmaInBonKopf(k, TBonKopf{}));
    EXPECT_TRUE(k.Firma.isEmpty() && k.Strasse.isEmpty() && k.Ort.isEmpty() && k.Telefon.isEmpty() && k.Firmennummer.isEmpty());
}

class BonKopfTest : public RulesDbTest {};

TEST_P(BonKopfTest, TheFirmDataGiveTheHeader) {
    // The blanks around the name must be gone in the header, and postcode and town come from two
    // columns: "6020" and "Innsbruck" give "6020 Innsbruck".
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", " Gasthof Adler "}, {"Strasse_FI", "Dorfplatz 3"}, {"PLZ_FI", "6020"},
                                                    {"Ort_FI", "Innsbruck"}, {"Telefon", "0512 4711"}, {"FirmaUID", "ATU99999999"}});
    // No postcode and no phone: the town must come out as "Hall" without a leading blank, and the
    // phone stays empty instead of showing a bare "Tel.: ".
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 2}, {"Name_FI", "Zweigstelle"}, {"Ort_FI", "Hall"}});
    const TBonKopf k = BonKopfDerFirma(1, Db());
    EXPECT_EQ(k.Firma, QStringLiteral("Gasthof Adler"));
    EXPECT_EQ(k.Strasse, QStringLiteral("Dorfplatz 3"));
    EXPECT_EQ(k.Ort, QStringLiteral("6020 Innsbruck"));
    EXPECT_EQ(k.Telefon, QStringLiteral("Tel.: 0512 4711"));
    EXPECT_EQ(k.Firmennummer, QStringLiteral("ATU99999999"));
    const TBonKopf z = BonKopfDerFirma(2, Db());
    EXPECT_EQ(z.Ort, QStringLiteral("Hall"));
    EXPECT_TRUE(z.Telefon.isEmpty());
    // Firm 3 has no row, which gives an empty name and not an error.
    EXPECT_TRUE(BonKopfDerFirma(3, Db()).Firma.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BonKopfTest, AllDialects(), DialectParamName);
