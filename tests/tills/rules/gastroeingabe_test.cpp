// The restaurant till's PLU and barcode entries and the manual price without the form, on every database
// dialect: the lines they book, the refusals, a line changed meanwhile, and two tills scanning onto one
// table at once.

#include "core/clock.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/rules/gastroeingabe.h"

#include <cmath>
#include <limits>

namespace {

class GastroEingabeRegelTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))},
                                                        {"ZeitStempelSchank", QDateTime(QDate(2025, 1, 1), QTime(8, 0))},
                                                        {"ZeitStempelGebaeck", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
        Artikel(QStringLiteral("BIER"), 4.10, 29, QStringLiteral("9001"), 1);
        Artikel(QStringLiteral("MENUE"), 12.00, 30, QStringLiteral("9002"), 0);
    }
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }
    void Artikel(const QString& artikel, double preis, int plu, const QString& ean, int preisAenderbar) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", artikel}, {"Name_AR", artikel}, {"Preis1", preis}, {"Preis2", preis + 1}, {"Preis3", preis + 2},
                   {"MWST", 1}, {"PLU", plu}, {"EANCode", ean}, {"PreisAenderbar", preisAenderbar}, {"IstSchankArtikel", 1},
                   {"Rabattfaehig", 1}, {"Suchbegriff", artikel}});
    }
    TGastroEingabe Eingabe(int tisch = 12) const {
        TGastroEingabe e;
        e.Tischnummer = tisch;
        e.Angestellter = QStringLiteral("Anna");
        e.Runde = QDateTime(QDate(2025, 3, 1), QTime(12, 0));
        return e;
    }
    int Zeilen(const QString& where) { return CountRows(Db(), QStringLiteral("GastroPositionen"), where); }
    std::unique_ptr<FixedClock> uhr;
};

TEST_P(GastroEingabeRegelTest, PluAndBarcodeBookThroughTheTapRule) {
    TGastroEingabe e = Eingabe();
    e.Preisstufe = 3;
    e.TischRabatt = 10;
    TGastroEingabeErgebnis r = BuchePlu(QStringLiteral("29"), PluEingabe(e, 4, true), Db());
    EXPECT_TRUE(r.Meldung.isEmpty());
    EXPECT_EQ(r.Tipp.Zeilen.size(), 4);
    // four lines of -1 at the third price, with the waiter, the table discount and the bar's change stamp
    EXPECT_EQ(Zeilen(QStringLiteral("Tischnummer = 12 and Artikel = 'BIER' and Menge = -1 and Preis = 6.1 and Angestellter = 'Anna' "
                                    "and Rabatt = 10")),
              4);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Aenderungen"), QStringLiteral("ZeitStempelSchank > ZeitStempelKueche")), 1);

    r = BucheBarcode(QStringLiteral(" 9002 "), BarcodeEingabe(Eingabe(), TMengenTaste::M3), Db());
    EXPECT_EQ(r.Tipp.Zeilen.size(), 10);
    r = BucheBarcode(QStringLiteral("9002"), BarcodeEingabe(Eingabe(), TMengenTaste::M4), Db());
    EXPECT_EQ(r.Tipp.Zeilen.size(), 1);
    EXPECT_EQ(Zeilen(QStringLiteral("Artikel = 'MENUE' and Menge = 1 and Preis = 12")), 11);
    // the line numbers run on without a gap
    EXPECT_EQ(Zeilen(QStringLiteral("Tischnummer = 12 and Position_X between 1 and 15")), 15);
}

TEST_P(GastroEingabeRegelTest, RefusalsBookNothing) {
    struct Fall {
        const char* plu;
        int tisch;
        QString meldung;
    };
    const Fall faelle[] = {{"0", 12, kPluEingeben}, {" ", 12, kPluEingeben}, {"29", 0, kKeineTischnummer}, {"31", 12, kPluArtikelFehlt},
                           {"2147483648", 12, kPluArtikelFehlt}};
    for (const Fall& f : faelle)
        EXPECT_EQ(BuchePlu(QString::fromLatin1(f.plu), PluEingabe(Eingabe(f.tisch), 1, false), Db()).Meldung, f.meldung) << f.plu;
    EXPECT_EQ(BucheBarcode(QStringLiteral("900"), BarcodeEingabe(Eingabe(), TMengenTaste::M1), Db()).Meldung, kBarcodeOhneArtikel);
    // the whole code must match: no prefix, no part
    EXPECT_EQ(BucheBarcode(QStringLiteral("90011"), BarcodeEingabe(Eingabe(), TMengenTaste::M1), Db()).Meldung, kBarcodeOhneArtikel);
    EXPECT_TRUE(BucheBarcode(QString(), BarcodeEingabe(Eingabe(), TMengenTaste::M1), Db()).Meldung.isEmpty());
    EXPECT_EQ(Zeilen(QString()), 0);
}

TEST_P(GastroEingabeRegelTest, TheManualPriceChangesOnlyTheLineAsItWasRead) {
    EXPECT_EQ(PreisAenderungFehler(QStringLiteral("MENUE"), Db()), kPreisNichtAenderbar);
    EXPECT_EQ(PreisAenderungFehler(QStringLiteral("WEG"), Db()), kPreisArtikelFehlt);
    EXPECT_TRUE(PreisAenderungFehler(QStringLiteral("BIER"), Db()).isEmpty());

    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "BIER"}, {"Preis", 4.10},
                                                         {"PreisOriginal", 4.10}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 10.0}});
    SetzeZeilenpreis(12, 1, 3.98, 2, Db());
    // 3.98 less 10 % is 3.582: to the cent 3.58, to five cents 3.60
    EXPECT_EQ(Zeilen(QStringLiteral("Preis = 3.98 and PreisOriginal = 3.98 and Gesamt = 3.6")), 1);
    SetzeZeilenpreis(12, 1, 3.98, 0, Db());
    EXPECT_EQ(Zeilen(QStringLiteral("Gesamt = 3.58")), 1);
    // a price no document may carry is refused naming the line, and the line keeps its price
    for (double preis : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e308, 1e16}) {
        SCOPED_TRACE(preis);
        try {
            SetzeZeilenpreis(12, 1, preis, 0, Db());
            ADD_FAILURE() << "stored";
        } catch (const ETestException& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Position 1: Der Preis"))) << e.what();
        }
        EXPECT_EQ(Zeilen(QStringLiteral("Preis = 3.98 and Gesamt = 3.58")), 1);
    }
    TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
    EXPECT_THROW(SetzeZeilenpreis(12, 1, 2.0, 0, Db()), ETestException);
}

// Two tills scan onto one table at the same time, each with its own waiter: every line keeps the waiter of
// the till that booked it, and no line is lost.
TEST_P(GastroEingabeRegelTest, TwoTillsScanningOneTableKeepTheirWaiters) {
    constexpr int kScans = 20;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int ws) {
        TGastroEingabe e = Eingabe();
        e.Angestellter = QStringLiteral("Kellner%1").arg(ws);
        for (int i = 0; i < kScans; ++i)
            BucheBarcode(QStringLiteral("9001"), BarcodeEingabe(e, TMengenTaste::M1), db);
    });
    ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("Tischnummer = 12 and Angestellter = 'Kellner1'")), kScans);
    EXPECT_EQ(Zeilen(QStringLiteral("Tischnummer = 12 and Angestellter = 'Kellner2'")), kScans);
    EXPECT_EQ(Zeilen(QStringLiteral("Tischnummer = 12 and Position_X between 1 and 40")), 2 * kScans);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroEingabeRegelTest, AllDialects(), DialectParamName);

}  // namespace
