/*
 * Tests the checks that stand between pressing a payment button and storing the receipt, and the
 * negating of receipt lines for a credit note. Each check returns an optional stop: no value lets
 * the sale go on, a value carries the message, a log text and whether the customer field gets the
 * focus. The checks on button, signature card and total work on plain values and run without a
 * database. The check of the receipt data and the negation need tables, so they use a fixture, the
 * latter on the database of `lokal`.
 */
#include "barverkaufstest.h"

#include "tills/rules/kassenpreise.h"
#include "tills/rules/zahlungspruefung.h"

namespace {

TEST(Zahlungspruefung, TheRulesOfEachButtonBeforeAnyQuestion) {
    // Sets only the button and the customer; the other fields keep their defaults, so each case
    // switches on just the condition it is about.
    auto lage = [](TZahlknopf k, const char* kunde) {
        TZahlknopfLage l;
        l.Knopf = k;
        l.Kunde = QString::fromLatin1(kunde);
        return l;
    };
    const struct {
        const char* name;
        TZahlknopfLage lage;
        QString meldung;  // empty: passes
        // Compared only when the check stops, so the false in a passing row asserts nothing.
        bool fokus;
    } faelle[] = {
        {"cash", lage(TZahlknopf::Bargeld, "0"), QString(), false},
        {"invoice without customer", [&] { auto l = lage(TZahlknopf::Rechnung, "0"); l.RechnungSichtbar = true; return l; }(),
         kKundeFehltRechnung, true},
        {"invoice, empty field", [&] { auto l = lage(TZahlknopf::Rechnung, " "); l.RechnungSichtbar = true; return l; }(),
         kKundeFehltRechnung, true},
        {"invoice with customer", [&] { auto l = lage(TZahlknopf::Rechnung, "12"); l.RechnungSichtbar = true; return l; }(),
         QString(), false},
        {"chip card without customer", [&] { auto l = lage(TZahlknopf::Rfid, "0"); l.RfidSichtbar = true; return l; }(),
         QStringLiteral("bei Chipkartenzahlung muß ein Kunde angeführt werden!"), true},
        {"cash with a customer while chip cards are used", [&] { auto l = lage(TZahlknopf::Bargeld, "12"); l.RfidSichtbar = true; return l; }(),
         QStringLiteral("bei Barzahlung darf kein Kunde angeführt werden!\rBitte im Kundenfeld eine Null eingeben!"), true},
        {"both regulations", [&] { auto l = lage(TZahlknopf::Bargeld, "0"); l.Rksv = l.KassenSichV = true; return l; }(), kRksvUndTse, false},
        {"TSE not ready", [&] { auto l = lage(TZahlknopf::Bargeld, "0"); l.KassenSichV = true; l.TseStatus = QStringLiteral("TSE Fehler"); l.TseDa = true; return l; }(),
         kWegenTse, false},
        {"TSE ready", [&] { auto l = lage(TZahlknopf::Bargeld, "0"); l.KassenSichV = true; l.TseStatus = QStringLiteral(" TSE OK "); l.TseDa = true; return l; }(),
         QString(), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::optional<TZahlungsStopp> s = PruefeZahlknopf(f.lage);
        // A missing stop is turned into an empty text, so one comparison covers passing and
        // stopping rows alike.
        EXPECT_EQ(s ? s->Meldung : QString(), f.meldung);
        if (s) {
            EXPECT_EQ(s->KundenFokus, f.fokus);
        }
    }
    // The log text carries more than the message: the message is kWegenTse alone, while the log
    // appends the reported status, here " TSE Fehler".
    TZahlknopfLage tse = lage(TZahlknopf::Bargeld, "0");
    tse.KassenSichV = true;
    tse.TseStatus = QStringLiteral("TSE Fehler");
    EXPECT_EQ(PruefeZahlknopf(tse)->Protokoll, kWegenTse + QStringLiteral(" TSE Fehler"));
    // The signature card has its own check. With Rksv set and KarteAktiv left at its default it
    // stops, and setting KarteAktiv alone lets the same sale pass. Only the start of the message
    // is pinned.
    TZahlknopfLage rksv = lage(TZahlknopf::Bargeld, "0");
    rksv.Rksv = true;
    EXPECT_TRUE(PruefeSignaturkarte(rksv)->Meldung.startsWith(QStringLiteral("Karte nicht aktiv!")));
    rksv.KarteAktiv = true;
    EXPECT_FALSE(PruefeSignaturkarte(rksv));
}

TEST(Zahlungspruefung, TheTotalOnScreenAgainstTheComputedOne) {
    const struct {
        // One cent of difference is tolerated in both directions: 10.01 and 9.99 pass against
        // 10.00, while 10.02 and 9.98 stop. A negative total that matches exactly is still refused
        // for Bankomat and Kreditkarte, but cash may pay out the 5.00.
        double anzeige, berechnet;
        TZahlknopf knopf;
        QString meldung;
    } faelle[] = {
        {10.01, 10.00, TZahlknopf::Bargeld, QString()},
        {10.02, 10.00, TZahlknopf::Bargeld, kDifferenz},
        {9.99, 10.00, TZahlknopf::Bargeld, QString()},
        {9.98, 10.00, TZahlknopf::Bargeld, kDifferenz},
        {-5.00, -5.00, TZahlknopf::Bankomat, kNegativeKarte},
        {-5.00, -5.00, TZahlknopf::Kreditkarte, kNegativeKarte},
        {-5.00, -5.00, TZahlknopf::Bargeld, QString()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.anzeige);
        const std::optional<TZahlungsStopp> s = PruefeSumme(f.anzeige, f.berechnet, f.knopf);
        EXPECT_EQ(s ? s->Meldung : QString(), f.meldung);
    }
}

// Gives these tests a suite name of their own, which the instantiation at the end needs, while
// setup and helpers come from the base fixture.
class ZahlungspruefungTest : public BarverkaufTest {};

TEST_P(ZahlungspruefungTest, TheReceiptsCustomerFirmPeriodAndRates) {
    TMwstSaetze s;
    const QDate heute(2024, 3, 15);
    const QString periode = QString::number(Periode());
    // The passing call also fills s with the tax rates valid on the given day. The calls after it
    // change one argument each, so the expected message can be traced to that argument.
    EXPECT_FALSE(PruefeBelegdaten(QStringLiteral("0"), 1, periode, s, heute, Db(), 1));
    EXPECT_TRUE(s.Gefunden);
    EXPECT_DOUBLE_EQ(s.MWST_A, 19);
    EXPECT_EQ(PruefeBelegdaten(QStringLiteral("77"), 1, periode, s, heute, Db(), 1)->Meldung, kKundeNichtGefunden);
    EXPECT_EQ(PruefeBelegdaten(QStringLiteral("0"), 0, periode, s, heute, Db(), 1)->Meldung,
              QStringLiteral("keine Artikelpositionen zu speichern!"));
    // The period arrives as text and can fail in two ways: "2024x" is no number, whereas
    // "19990101" is one but names no stored period.
    EXPECT_EQ(PruefeBelegdaten(QStringLiteral("0"), 1, QStringLiteral("2024x"), s, heute, Db(), 1)->Meldung,
              QStringLiteral("Periode muß Zahl sein!"));
    EXPECT_EQ(PruefeBelegdaten(QStringLiteral("0"), 1, QStringLiteral("19990101"), s, heute, Db(), 1)->Meldung,
              QStringLiteral("Periode existiert nicht!"));
    // No tax rates are found for a day in 1990. The message is checked by its beginning only, the
    // log text in full.
    const std::optional<TZahlungsStopp> mwst = PruefeBelegdaten(QStringLiteral("0"), 1, periode, s, QDate(1990, 1, 1), Db(), 1);
    ASSERT_TRUE(mwst);
    EXPECT_TRUE(mwst->Meldung.startsWith(QStringLiteral("MWST existiert nicht!")));
    EXPECT_EQ(mwst->Protokoll, QStringLiteral("MWST existiert nicht!"));
    // Customer 0 is created for firm 2 so that the missing firm, and not a missing customer, is
    // what gets reported.
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 2}, {"Kunde", 0}, {"Name_KU", "zweite Firma"}});
    EXPECT_EQ(PruefeBelegdaten(QStringLiteral("0"), 1, periode, s, heute, Db(), 2)->Meldung,
              QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe."));
}

TEST_P(ZahlungspruefungTest, ACreditNoteTurnsPositiveQuantitiesNegative) {
    Bonzeile(QStringLiteral("A"), 2, 10);
    Bonzeile(QStringLiteral("B"), -1, 5);
    // The third quantity and the discount are written straight into the row. The negation must
    // turn Menge3 along with Menge and give a total that includes the discount: -2 * 10 less 10
    // percent is -18.00.
    TQuery(lokal->Db(), QStringLiteral("update Artikelpositionen set Menge3 = 2, Rabatt = 10 where Artikel = 'A'")).ExecSQL();
    NegiereBonZeilen(0, lokal->Db());
    TQuery q(lokal->Db(), QStringLiteral("select Menge, Menge3, Gesamt from Artikelpositionen order by ID_Artikelposition"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), -2);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge3")), -2);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), -18.00);
    // Line B was negative before the call and keeps its quantity of -1 and its total of -5.00.
    q.Next();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), -1);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), -5.00);
    // A second press does not turn them back.
    NegiereBonZeilen(0, lokal->Db());
    // Opening the query again rereads the rows from the first, so this is article A after the
    // second call.
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), -2);
}

// Runs on SQLite only.
INSTANTIATE_TEST_SUITE_P(Dialekte, ZahlungspruefungTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
