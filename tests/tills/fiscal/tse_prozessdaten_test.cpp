/*
 * Pins down, character by character, the texts built for the TSE: the process types, the process
 * data of receipts and orders, and the QR text that joins such data with what a signature gave
 * back. The tests hand over plain values and set up no TSE, database or clock, so they do not
 * depend on each other or on their order. An expectation that has to be edited here means that the
 * format itself has changed.
 */
#include "tills/fiscal/tse_prozessdaten.h"

#include <gtest/gtest.h>

TEST(TseProzessdaten, ProcessTypesAsTheTseReceivesThem) {
    EXPECT_EQ(TseProzesstyp(ptKassenbeleg), QStringLiteral("Kassenbeleg-V1"));
    EXPECT_EQ(TseProzesstyp(ptBestellung), QStringLiteral("Bestellung-V1"));
    EXPECT_EQ(TseProzesstyp(ptSonstigerVorgang), QStringLiteral("SonstigerVorgang"));
}

TEST(TseProzessdaten, ReceiptProcessData) {
    // The five amounts keep the order of the initialiser and are joined by underscores, with the
    // total after them: 11.9, 5.35 and 3 become 11.90_5.35_3.00_0.00_0.00, then 20.25.
    const struct {
        TTseBetraege betraege;
        double gesamt;
        bool bar;
        const char* erwartet;
    } faelle[] = {
        {{10, 0, 0, 0, 0}, 10, true, "Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar"},
        {{0, 5, 0, 0, 2}, 7, false, "Beleg^0.00_5.00_0.00_0.00_2.00^7.00:Unbar"},
        // The storno of the first: negative amounts with their sign.
        {{-10, 0, 0, 0, 0}, -10, true, "Beleg^-10.00_0.00_0.00_0.00_0.00^-10.00:Bar"},
        {{11.9, 5.35, 3, 0, 0}, 20.25, true, "Beleg^11.90_5.35_3.00_0.00_0.00^20.25:Bar"},
        // Amounts are rounded to cents first: a remainder never shows as "-0.00" or a third decimal.
        {{-0.001, 0, 0, 0, 1234567.005}, 1234567.004, true, "Beleg^0.00_0.00_0.00_0.00_1234567.00^1234567.00:Bar"},
        {{0, 0, 0, 0, -3.5}, -3.5, true, "Beleg^0.00_0.00_0.00_0.00_-3.50^-3.50:Bar"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TseBelegProzessdaten(f.betraege, f.gesamt, f.bar), QLatin1String(f.erwartet)) << f.erwartet;
}

TEST(TseProzessdaten, AClassFindsItsSlotByTheGermanRates) {
    TMwstSaetze deutsch;
    // Classes 0 to 3 stand for MWST_A to MWST_D. The slot follows the rate, not the class: class 2
    // changes its slot below once MWST_C goes from 10.7 to 5.5.
    deutsch.MWST_A = 19, deutsch.MWST_B = 7, deutsch.MWST_C = 10.7, deutsch.MWST_D = 0;
    EXPECT_EQ(TseSlotDerKlasse(0, deutsch), tsAllgemein);
    EXPECT_EQ(TseSlotDerKlasse(1, deutsch), tsErmaessigt);
    EXPECT_EQ(TseSlotDerKlasse(2, deutsch), tsDurchschnitt107);
    EXPECT_EQ(TseSlotDerKlasse(3, deutsch), tsNull);
    TMwstSaetze anders = deutsch;
    anders.MWST_C = 5.5, anders.MWST_D = 13;
    EXPECT_EQ(TseSlotDerKlasse(2, anders), tsDurchschnitt55);
    // A rate the process data have no place for, and no class at all.
    EXPECT_FALSE(TseSlotDerKlasse(3, anders));
    EXPECT_FALSE(TseSlotDerKlasse(-1, deutsch));
    EXPECT_FALSE(TseSlotDerKlasse(4, deutsch));
}

TEST(TseProzessdaten, OrderLinesQuoteTheNameAndTripleItsQuotes) {
    // A quantity below one loses its leading zero (0.333 becomes .33), a whole one has no
    // decimals, and 3.456 is rounded to 3.46.
    const QString daten = TseBestellProzessdaten({{2, QStringLiteral("Pizza 30\" groß"), 8.5}, {0.333, QStringLiteral("Wein"), 3.456}});
    EXPECT_EQ(daten, QStringLiteral("2;\"Pizza 30\"\"\" groß\";8.50\r.33;\"Wein\";3.46"));
    EXPECT_FALSE(daten.endsWith(QLatin1Char('\r')));
    EXPECT_TRUE(TseBestellProzessdaten({}).isEmpty());
}

TEST(TseProzessdaten, TheQrTextHasTwelveFieldsInUtcAndTheKeyOnOneLine) {
    TTseQrDaten d;
    d.ClientID = QStringLiteral("KASSE1");
    d.Prozessdaten = QStringLiteral("Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar");
    d.Transaktion = 17;
    d.Signaturzaehler = 34;
    d.Startzeit = 1710495000;  // 15.03.2024 09:30:00 UTC
    d.Logzeit = 1710495001;
    d.Algorithmus = QStringLiteral("ecdsa-plain-SHA384");
    d.Signatur = QStringLiteral("c2lnbmF0dXI=");
    // A line break inside the key would tear the QR text apart, so the CR and LF at its end must
    // be gone from the result.
    d.PublicKey = QStringLiteral("QkVJU1BJRUw=\r\n");
    const QString qr = TseQrText(d);
    EXPECT_EQ(qr, QStringLiteral("V0;KASSE1;Kassenbeleg-V1;Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar;17;34;2024-03-15T09:30:00.000Z;"
                                 "2024-03-15T09:30:01.000Z;ecdsa-plain-SHA384;unixTime;c2lnbmF0dXI=;QkVJU1BJRUw="));
    EXPECT_EQ(qr.split(QLatin1Char(';')).size(), 12);
    EXPECT_EQ(TseZeitText(0), QStringLiteral("1970-01-01T00:00:00.000Z"));
}
