/*
 * Checks that EpcZahlungscode turns one payment into the text of a payment code, that it returns
 * an empty string for a payment it refuses, and that EpcVerwendungszweck builds the remittance
 * text. The tests of the code start from the payment made by Zahlung(), change the fields the case
 * is about and look at single lines after Zeilen() has split the result. The default locale and
 * the session outlive a single test, so the tests that depend on them set the values themselves.
 */
#include "core/session.h"
#include "documents/rules/zahlungscode.h"

#include <QLocale>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A payment that is accepted as it stands, so a case that alters one field shows the effect of
// that field alone.
TEpcZahlung Zahlung(double betrag = 1234.5) {
    TEpcZahlung z;
    z.Bic = QStringLiteral("BKAUATWW");
    z.Name = QStringLiteral("Velmar KG");
    z.Iban = QStringLiteral("AT611904300234573201");
    z.Betrag = betrag;
    z.Verwendungszweck = QStringLiteral("Rechnung 2024-17");
    return z;
}

// Empty parts are kept, so unused fields still count and a line break after the last field would
// show up as a twelfth entry.
QStringList Zeilen(const QString& code) { return code.split(QStringLiteral("\r\n")); }

TEST(Zahlungscode, TheElevenLinesOfTheFormatWithNothingAfterTheLast) {
    const QString code = EpcZahlungscode(Zahlung());
    EXPECT_EQ(Zeilen(code), QStringList({"BCD", "002", "1", "SCT", "BKAUATWW", "Velmar KG", "AT611904300234573201", "EUR1234.50", "",
                                         "", "Rechnung 2024-17"}));
    EXPECT_FALSE(code.endsWith(QLatin1Char('\n')));
    // the amount does not follow the locale of the workstation
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    // Index 7 is the amount; a conversion that followed this locale would write a decimal comma.
    EXPECT_EQ(Zeilen(EpcZahlungscode(Zahlung())).value(7), QStringLiteral("EUR1234.50"));
    QLocale::setDefault(QLocale::c());
}

TEST(Zahlungscode, FieldsKeepToTheFormat) {
    struct Fall {
        const char* name;
        std::function<void(TEpcZahlung&)> aendern;
        // Counted from 0 like the list from Zeilen(), so the BIC on the fifth line has index 4.
        int zeile;
        QString erwartet;
    };
    // The first 70 characters end in the three blanks after "Haftung", so 67 remain once these are
    // trimmed.
    const QString achtzig = QStringLiteral("Velmar Handels- und Vertriebsgesellschaft mit beschraenkter Haftung   Zweig Nord");
    const Fall faelle[] = {
        {"a name of 80 characters: its first 70, trailing blanks removed", [&](TEpcZahlung& z) { z.Name = achtzig; }, 5,
         achtzig.left(70).trimmed()},
        {"umlauts stay as they are (UTF-8 declared)", [](TEpcZahlung& z) { z.Name = QStringLiteral("Bäckerei Größl"); }, 5,
         QStringLiteral("Bäckerei Größl")},
        {"an empty BIC leaves line 5 empty", [](TEpcZahlung& z) { z.Bic.clear(); }, 4, QString()},
        {"blanks around and inside IBAN and BIC go", [](TEpcZahlung& z) { z.Iban = QStringLiteral(" AT61 1904 3002 3457 3201 "); }, 6,
         QStringLiteral("AT611904300234573201")},
        {"a line break inside the name cannot shift the other fields",
         [](TEpcZahlung& z) { z.Name = QStringLiteral("Velmar\r\nKG\t"); }, 5, QStringLiteral("Velmar  KG")},
        {"the smallest amount", [](TEpcZahlung& z) { z.Betrag = 0.01; }, 7, QStringLiteral("EUR0.01")},
        {"the largest amount", [](TEpcZahlung& z) { z.Betrag = 999999999.99; }, 7, QStringLiteral("EUR999999999.99")},
        {"a remittance text of 150 characters: its first 140",
         [](TEpcZahlung& z) { z.Verwendungszweck = QString(150, QLatin1Char('x')); }, 10, QString(140, QLatin1Char('x'))},
    };
    for (const Fall& f : faelle) {
        TEpcZahlung z = Zahlung();
        f.aendern(z);
        const QStringList zeilen = Zeilen(EpcZahlungscode(z));
        // Ends the test before the index below could run past a shorter list.
        ASSERT_EQ(zeilen.size(), 11) << f.name;
        EXPECT_EQ(zeilen[f.zeile], f.erwartet) << f.name;
    }
}

TEST(Zahlungscode, NoCodeThatWouldAskForTheWrongAmountOrBeRefused) {
    struct Fall {
        const char* name;
        std::function<void(TEpcZahlung&)> aendern;
    };
    // 0.004 is above zero but 0.00 in cents, and 1000000000 is one cent more than the largest
    // amount accepted above.
    const Fall faelle[] = {
        {"no IBAN", [](TEpcZahlung& z) { z.Iban.clear(); }},
        {"an IBAN of blanks", [](TEpcZahlung& z) { z.Iban = QStringLiteral("   "); }},
        {"no name", [](TEpcZahlung& z) { z.Name = QStringLiteral(" "); }},
        {"a zero invoice", [](TEpcZahlung& z) { z.Betrag = 0; }},
        {"half a cent rounds to nothing", [](TEpcZahlung& z) { z.Betrag = 0.004; }},
        {"a credit note or cancellation", [](TEpcZahlung& z) { z.Betrag = -120; }},
        {"more than the format allows", [](TEpcZahlung& z) { z.Betrag = 1000000000; }},
        {"another currency (conversion factor 2)", [](TEpcZahlung& z) { z.Umrechnung = 2; }},
    };
    for (const Fall& f : faelle) {
        TEpcZahlung z = Zahlung();
        f.aendern(z);
        EXPECT_TRUE(EpcZahlungscode(z).isEmpty()) << f.name;
    }
}

TEST(Zahlungscode, ANameOfWideCharactersGivesWayToTheByteLimit) {
    // The other fields and the ten line breaks already take 227 bytes; 70 of these characters
    // would add 280. The test expects a shortened name, not an empty code.
    TEpcZahlung z = Zahlung(999999999.99);
    z.Bic = QStringLiteral("BKAUATWWXXX");
    z.Iban = QStringLiteral("MT84MALT011000012345MTLCAST001S");
    z.Verwendungszweck = QString(140, QLatin1Char('r'));
    z.Name = QString::fromUtf8("😀").repeated(70);  // four bytes each
    const QString code = EpcZahlungscode(z);
    ASSERT_FALSE(code.isEmpty());
    EXPECT_LE(code.toUtf8().size(), kEpcMaxBytes);
    const QString name = Zeilen(code)[5];
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(name.size() % 2, 0);  // whole characters, no half of a surrogate pair
    EXPECT_TRUE(name.startsWith(QString::fromUtf8("😀")));
}

TEST(Zahlungscode, RemittanceTextNamesTheInvoiceWithTheYearOfItsPeriodOnRequest) {
    Session().PrintPeriodeBeforeNumber = true;
    // Same period and number both times, so the year in front depends on the session setting at
    // the time of the call.
    EXPECT_EQ(EpcVerwendungszweck(20240101, 17), QStringLiteral("Rechnung 2024-17"));
    Session().PrintPeriodeBeforeNumber = false;
    EXPECT_EQ(EpcVerwendungszweck(20240101, 17), QStringLiteral("Rechnung 17"));
}

}  // namespace
