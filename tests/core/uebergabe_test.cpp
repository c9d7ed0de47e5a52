/*
 * Checks the hand-over of picked records to whoever registered for them. A target is registered
 * for a record kind and a caller code; handing over a record looks up that pair, calls the target
 * and turns its bool into Uebernommen or Abgelehnt, or gives KeinZiel if there is none. Pickers
 * are opened in a similar way, through an opener registered under a form name.
 */
#include "core/uebergabe.h"
#include "support/testsupport.h"

#include <stdexcept>

class UebergabeTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        // The targets outlive a single test, and many capture its local variables by reference.
        // They are cleared before and after each test so that none is called once those variables
        // are gone.
        ClearUebergabeZiele();
    }
    void TearDown() override {
        ClearUebergabeZiele();
        RvTest::TearDown();
    }
};

TEST_F(UebergabeTest, EachKindTakesOnlyTheCodesOfItsCallers) {
    // The codes whose callers take a record of each kind; every other code is refused at registration.
    const QList<int> artikel = {1, 3, 6, 8, 13, 10, 11, 23, 26, 27, 28, 29, 31, 32, 33};
    const QList<int> kunde = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 22, 30, 35};
    const QList<int> lieferant = {13, 14, 15};
    // Tries the whole range, including numbers that no kind takes, such as 0 and 16 to 20. Code 13
    // is in all three lists and must register three times; 14 is accepted for Lieferant and must
    // throw for the other two.
    for (int code = 0; code <= 35; ++code) {
        const auto ak = static_cast<TAufrufKontext>(code);
        auto pruefe = [&](const QList<int>& erlaubt, auto registriere, const char* art) {
            if (erlaubt.contains(code))
                EXPECT_NO_THROW(registriere()) << art << " code " << code;
            else
                EXPECT_THROW(registriere(), std::invalid_argument) << art << " code " << code;
        };
        pruefe(artikel, [&] { RegisterArtikelZiel(ak, [](const TArtikelUebergabe&) { return true; }); }, "Artikel");
        pruefe(kunde, [&] { RegisterKundeZiel(ak, [](const TKundeUebergabe&) { return true; }); }, "Kunde");
        pruefe(lieferant, [&] { RegisterLieferantZiel(ak, [](const TLieferantUebergabe&) { return true; }); }, "Lieferant");
    }
}

TEST_F(UebergabeTest, HandsTheRecordToTheTargetOfTheCodeAndReportsItsAnswer) {
    QString geschrieben;
    // Captured by reference: flipping it later changes the answer of the target already
    // registered, with no new registration.
    bool seiteAktiv = false;
    RegisterArtikelZiel(akLieferschein, [&](const TArtikelUebergabe& a) {
        if (!seiteAktiv)
            return false;
        geschrieben = a.Artikel + QLatin1Char('|') + a.Name;
        return true;
    });
    const TArtikelUebergabe a{QStringLiteral("4711"), QStringLiteral("Schraube")};
    EXPECT_EQ(UebergebeArtikel(akLieferschein, a), TUebergabeErgebnis::Abgelehnt);
    EXPECT_TRUE(geschrieben.isEmpty());
    seiteAktiv = true;
    EXPECT_EQ(UebergebeArtikel(akLieferschein, a), TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(geschrieben, QStringLiteral("4711|Schraube"));
    // No target yet, or a code without article targets: nothing happens.
    EXPECT_EQ(UebergebeArtikel(akRechnung, a), TUebergabeErgebnis::KeinZiel);
    // Handing over answers KeinZiel here and does not throw, unlike registering a target for a
    // code its kind does not take.
    EXPECT_EQ(UebergebeArtikel(akKeiner, a), TUebergabeErgebnis::KeinZiel);
    EXPECT_EQ(UebergebeArtikel(akLieferscheinEmpfaenger, a), TUebergabeErgebnis::KeinZiel);
    // An empty function removes the target.
    RegisterArtikelZiel(akLieferschein, {});
    EXPECT_EQ(UebergebeArtikel(akLieferschein, a), TUebergabeErgebnis::KeinZiel);

    TKundeUebergabe erhalten;
    RegisterKundeZiel(akKundenbrief, [&](const TKundeUebergabe& k) {
        erhalten = k;
        return true;
    });
    // The braces fill the record by position: the second value is Kunde, the fifth Ort. Reordering
    // the fields of TKundeUebergabe would break this call.
    EXPECT_EQ(UebergebeKunde(akKundenbrief, {1, 42, QStringLiteral("Huber"), QStringLiteral("Hauptstr. 1"),
                                             QStringLiteral("1010 Wien")}),
              TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(erhalten.Kunde, 42);
    EXPECT_EQ(erhalten.Ort, QStringLiteral("1010 Wien"));
}

TEST_F(UebergabeTest, OpensAPickerThroughItsRegisteredOpener) {
    EXPECT_FALSE(OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akBarcodeShop, QStringLiteral("4711")));
    TAufrufKontext code = akKeiner;
    QString nummer;
    RegisterAuswahlOpener(QStringLiteral("Tfrm_artikelstammdaten"), [&](TAufrufKontext c, const QString& n) {
        code = c;
        nummer = n;
    });
    // The opener returns nothing, so true says only that one was found and called.
    EXPECT_TRUE(OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akBarcodeShop, QStringLiteral("4711")));
    EXPECT_EQ(code, akBarcodeShop);
    EXPECT_EQ(nummer, QStringLiteral("4711"));
}
