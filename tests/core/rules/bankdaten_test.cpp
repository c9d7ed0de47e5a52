/*
 * Runs the IBAN and BIC checks over tables of inputs. Each text is converted from UTF-8 and
 * checked, and an empty message back means the value is accepted. For a refused value a row names
 * just a fragment of the expected message. Each test ends by comparing the compact form, without
 * blanks and in capitals, directly.
 */
#include "core/rules/bankdaten.h"

#include <gtest/gtest.h>

namespace {
struct Fall {
    const char* eingabe;
    bool gueltig;
    const char* meldungEnthaelt;  // a part of the message of a refused value
};

TEST(BankdatenTest, AnIbanNeedsItsCountrysLengthAndCheckDigits) {
    // Blank input passes, so the field is optional. The hyphenated row has 24 characters instead
    // of 20 but must be refused for its hyphens, which puts the character check ahead of the
    // length check.
    const Fall faelle[] = {
        {"AT611904300234573201", true, ""},
        {"AT61 1904 3002 3457 3201", true, ""},
        {" at611904300234573201 ", true, ""},
        {"DE89370400440532013000", true, ""},
        {"IT60X0542811101000000123456", true, ""},
        {"CH9300762011623852957", true, ""},
        {"GB29NWBK60161331926819", true, ""},
        {"", true, ""},
        {"   ", true, ""},
        {"AT611904300234573202", false, "Prüfziffer"},
        {"AT161904300234573201", false, "Prüfziffer"},
        {"AT6119043002345732", false, "Eine IBAN aus AT hat 20 Stellen, eingegeben wurden 18."},
        {"DE8937040044053201300", false, "Eine IBAN aus DE hat 22 Stellen"},
        {"XX611904300234573201", false, "Ländercode"},
        {"1234567890", false, "Ländercode"},
        {"AT61-1904-3002-3457-3201", false, "nur Buchstaben und Ziffern"},
        {"ATXX1904300234573201", false, "Prüfziffer"},
    };
    for (const Fall& f : faelle) {
        const QString meldung = PruefeIban(QString::fromUtf8(f.eingabe));
        EXPECT_EQ(meldung.isEmpty(), f.gueltig) << f.eingabe << ": " << meldung.toStdString();
        if (!f.gueltig) {
            EXPECT_TRUE(meldung.contains(QString::fromUtf8(f.meldungEnthaelt))) << meldung.toStdString();
            // The length fragments begin with "Eine IBAN aus", so they can only stand behind this
            // common opening.
            EXPECT_TRUE(meldung.startsWith(QStringLiteral("Die IBAN"))) << meldung.toStdString();
        }
    }
    EXPECT_EQ(IbanKompakt(QStringLiteral(" at61 1904 3002 3457 3201")), QStringLiteral("AT611904300234573201"));
}

TEST(BankdatenTest, ABicHasTheFormOfBankCountryPlaceAndBranch) {
    // Digits are refused in the bank part (0PSKATWW) and the country part (OPSK1TWW) but accepted
    // in the branch (DEUTDEDB110). Lengths 6 and 9 fail with the same message as a wrong
    // character.
    const Fall faelle[] = {
        {"OPSKATWW", true, ""},   {"BKAUATWWXXX", true, ""}, {"opskatww", true, ""},  {"COBA DE FF", true, ""},
        {"DEUTDEDB110", true, ""}, {"", true, ""},           {"OPSKAT", false, "8 oder 11 Stellen"},
        {"0PSKATWW", false, "8 oder 11 Stellen"},             {"OPSKATWWX", false, "8 oder 11 Stellen"},
        {"OPSK1TWW", false, "8 oder 11 Stellen"},             {"OPSKATW_", false, "8 oder 11 Stellen"},
    };
    for (const Fall& f : faelle) {
        const QString meldung = PruefeBic(QString::fromUtf8(f.eingabe));
        EXPECT_EQ(meldung.isEmpty(), f.gueltig) << f.eingabe << ": " << meldung.toStdString();
        if (!f.gueltig) {
            EXPECT_TRUE(meldung.contains(QString::fromUtf8(f.meldungEnthaelt))) << meldung.toStdString();
        }
    }
    EXPECT_EQ(BicKompakt(QStringLiteral("coba de ff")), QStringLiteral("COBADEFF"));
}
} // namespace
