// The change of a stored restaurant receipt's payment kind, the retail till's rule over BarverkaeufeGastro: in
// place for an unsigned receipt (its rows with their cash part BarBetrag2, its cash-book rows), refused when the
// state the list showed has gone, and for a receipt the TSE recorded a storno and a new receipt with the new
// kind, both recorded; nothing at all when the TSE is not ready.

#include "tills/testtse.h"
#include "core/clock.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/rules/belegbezug.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/kassentse.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/rules/gastrostorno.h"
#include "tills/rules/zahlungsartaendern.h"

#include <tuple>

namespace {

// A TSE that keeps the process data of every finished transaction.
class ZahlungsartGastroTse : public TTestTseBasis {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override { return {++Nummer, 1710495000, 0}; }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray& daten, const QString&) override {
        Daten << QString::fromUtf8(daten);
        return {0, 8, QStringLiteral("U0lH"), 1710495003};
    }
    qint64 Nummer = 60;
    QStringList Daten;
};

class GastroZahlungsartTest : public RulesDbTest {
protected:
    const QDateTime kJetzt{QDate(2025, 3, 1), QTime(12, 0, 0)};
    static constexpr int kTisch = 12;
    static constexpr int kPeriode = 20250101;

    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kJetzt);
        LegeGasthausAn(Db(), 16);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "BIER"}, {"Name_AR", "Bier"}, {"MWST", 1}, {"Lagerfuehrung", 1},
                                                         {"Lagerbestand", 50.0}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"MWST", 2}, {"Lagerfuehrung", 1},
                                                         {"Lagerbestand", 20.0}});
        lage.O.sw_kassenbuchg = true;
        prompts->AllowMessages();
    }
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // A settled receipt: BIER 2 x 4.00 (A), SUPPE 1 x 6.50 (B), 14.50 paid by the button given.
    int Verkaufe(TGastroZahlknopf knopf = TGastroZahlknopf::Bar) {
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        int pos = 0;
        for (const auto& [artikel, preis, menge] : {std::tuple{"BIER", 4.00, 2.0}, {"SUPPE", 6.50, 1.0}})
            InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", kTisch}, {"Position_X", ++pos}, {"Artikel", artikel},
                                                                 {"Preis", preis}, {"PreisOriginal", preis}, {"Menge", menge},
                                                                 {"MengeAbrechnen", menge}, {"Rabatt", 0.0}, {"Lagerfuehrung", 1},
                                                                 {"Gesamt", preis * menge}, {"ZeitStempel", kJetzt}});
        TGastroAbrechnung a;
        a.Knopf = knopf;
        a.Tischnummer = kTisch;
        a.Periode = QString::number(kPeriode);
        a.Gesamtbetrag = 14.50;
        const TGastroAbrechnungsErgebnis e = AbrechneTisch(a, lage.O, lage.Fiskal, {}, Db(), 1);
        EXPECT_TRUE(e.Gespeichert);
        return e.Nummer;
    }
    TStornoQuelle Quelle(int nummer) const { return {1, kPeriode, nummer}; }
    // The distinct values of a column over a receipt's rows, or over the cash-book rows of its number.
    QList<QVariant> Werte(const QString& tabelle, const QString& spalte, const QString& bedingung) {
        TQuery q(Db(), QStringLiteral("select distinct ") + spalte + QStringLiteral(" as W from ") + tabelle + QStringLiteral(" where ") +
                           bedingung + QStringLiteral(" order by ") + spalte);
        QList<QVariant> l;
        for (q.Open(); !q.Eof(); q.Next())
            l << q.Field(QStringLiteral("W"));
        return l;
    }
    QList<int> BelegArten(int nummer) {
        QList<int> l;
        for (const QVariant& v : Werte(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Zahlungsart"),
                                       QStringLiteral("Barverkauf_nr = %1").arg(nummer)))
            l << v.toInt();
        return l;
    }
    QList<int> KassenbuchArten(int nummer) {
        QList<int> l;
        for (const QVariant& v : Werte(QStringLiteral("KassenbuchGastro"), QStringLiteral("Zahlungsart"),
                                       QStringLiteral("Belegnummer = '%1'").arg(nummer)))
            l << v.toInt();
        return l;
    }
    double Bargeld(int nummer) {
        const QList<QVariant> w =
            Werte(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("BarBetrag2"), QStringLiteral("Barverkauf_nr = %1").arg(nummer));
        return w.size() == 1 ? w.first().toDouble() : -1;
    }
    // The till's flow with the question answered Yes and the dialog returning `neu`.
    bool Aendere(int nummer, int alt, int neu) {
        prompts->Expect(kZahlungsartFrage, mrYes);
        return ZahlungsartAendern(Quelle(nummer), alt, GastroZahlungsartKasse(lage), [neu](int) { return neu; }, Db());
    }
    struct TStand {
        int Zeilen, Nummer, Kassenbuch;
        QList<int> Arten, Buch;
        bool operator==(const TStand&) const = default;
    };
    TStand Stand() {
        return {CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), LetzteNummerGastro(Db()), CountRows(Db(), QStringLiteral("KassenbuchGastro")),
                BelegArten(17), KassenbuchArten(17)};
    }

    TGastroStornoLage lage;
    std::unique_ptr<FixedClock> uhr;
};

// Every row of the receipt and of its cash-book posting changes; the cash part follows the kind, and with it the
// cash level. The restaurant's cash book keeps every kind as it is (a credit note, 5, is no cash).
TEST_P(GastroZahlungsartTest, AnUnsignedReceiptChangesInPlaceWithItsCashPartAndCashBook) {
    ASSERT_EQ(Verkaufe(), 17);
    ASSERT_EQ(Verkaufe(), 18);
    ASSERT_EQ(KassenbuchArten(17), QList<int>{0});
    ASSERT_DOUBLE_EQ(Bargeld(17), 14.50);
    ASSERT_DOUBLE_EQ(ReadKassenstandGastro(1, Db()), 29.00);
    const int zeilen = CountRows(Db(), QStringLiteral("BarverkaeufeGastro"));

    const struct {
        int alt, neu;
        double bargeld, kassenstand;
    } schritte[] = {{0, 1, 0.0, 14.50}, {1, 5, 0.0, 14.50}, {5, 0, 14.50, 29.00}};
    for (const auto& s : schritte) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(s.alt).arg(s.neu).toStdString());
        EXPECT_TRUE(Aendere(17, s.alt, s.neu));
        EXPECT_EQ(BelegArten(17), QList<int>{s.neu});
        EXPECT_EQ(KassenbuchArten(17), QList<int>{s.neu});
        EXPECT_DOUBLE_EQ(Bargeld(17), s.bargeld);
        EXPECT_DOUBLE_EQ(ReadKassenstandGastro(1, Db()), s.kassenstand);
    }
    // In place: no receipt, no number; the other receipt as it was.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), zeilen);
    EXPECT_EQ(LetzteNummerGastro(Db()), 18);
    EXPECT_EQ(BelegArten(18), QList<int>{0});
    EXPECT_EQ(KassenbuchArten(18), QList<int>{0});
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%Zahlungsart BON Nr. 17 geändert: BARZAHLUNG -> EC-CARD%'")), 1);

    // Without the cash book only the receipt changes.
    lage.O.sw_kassenbuchg = false;
    EXPECT_TRUE(Aendere(18, 0, 2));
    EXPECT_EQ(BelegArten(18), QList<int>{2});
    EXPECT_EQ(KassenbuchArten(18), QList<int>{0});
}

// Nothing is written when the dialog was cancelled, the question answered No, or the receipt is no longer what
// the list showed: another kind, closed meanwhile, cancelled, or a storno itself.
TEST_P(GastroZahlungsartTest, RefusalsWriteNothing) {
    ASSERT_EQ(Verkaufe(), 17);
    const TStand vorher = Stand();
    prompts->Expect(kZahlungsartFrage, mrYes);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, GastroZahlungsartKasse(lage), [](int alt) { return alt; }, Db()));
    prompts->Expect(kZahlungsartFrage, mrNo);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, GastroZahlungsartKasse(lage), [](int) -> int { ADD_FAILURE(); return 1; }, Db()));
    prompts->Expect(kZahlungsartFrage, mrYes).Expect(kZahlungsartVeraltet);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 1, GastroZahlungsartKasse(lage), [](int) { return 2; }, Db()));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(Stand() == vorher);

    qint64 tse = -1;
    TQuery(Db(), QStringLiteral("update BarverkaeufeGastro set Status = 1 where Barverkauf_nr = 17")).ExecSQL();
    EXPECT_THROW(AendereZahlungsart(Quelle(17), 0, 1, GastroZahlungsartKasse(lage), Now(), Db(), tse), ETestException);
    TQuery(Db(), QStringLiteral("update BarverkaeufeGastro set Status = 0 where Barverkauf_nr = 17")).ExecSQL();
    EXPECT_TRUE(Stand() == vorher);

    // Cancelled: neither the receipt nor its storno changes alone.
    ASSERT_EQ(SchreibeGastroStorno(Quelle(17), Now(), lage, false, Db(), tse).Nummer, 18);
    const TStand storniert = Stand();
    for (const auto& [nummer, meldung] : {std::pair{17, kBereitsStorniert}, {18, kZahlungsartStornobeleg}}) {
        try {
            AendereZahlungsart(Quelle(nummer), 0, 1, GastroZahlungsartKasse(lage), Now(), Db(), tse);
            ADD_FAILURE() << nummer << " changed";
        } catch (const ETestException& e) {
            EXPECT_EQ(ExceptionMessage(e), meldung);
        }
    }
    EXPECT_TRUE(Stand() == storniert);
    EXPECT_EQ(BelegArten(18), QList<int>{0});
}

// A receipt the TSE recorded is never edited: a storno and a new receipt with the new kind, both recorded, take
// its place in one transaction; stock, cash book and the open day's sums come out even.
TEST_P(GastroZahlungsartTest, ATseReceiptIsReplacedByAStornoAndANewReceipt) {
    ZahlungsartGastroTse tse;
    lage.O.sw_kassensichv = true;
    lage.O.ed_kassenID2 = QStringLiteral("KASSE1");
    lage.Fiskal.Tse = &tse;
    ASSERT_EQ(Verkaufe(), 17);
    TQuery alt(Db(), QStringLiteral("select JWSSignatur from BarverkaeufeGastro where Barverkauf_nr = 17"));
    alt.Open();
    const QString signatur = alt.AsString(QStringLiteral("JWSSignatur"));
    ASSERT_FALSE(IstUnsigniert(signatur));

    EXPECT_TRUE(Aendere(17, 0, 1));
    // The recorded receipt is as it was; 18 cancels it as cash, 19 sells the same lines by card.
    EXPECT_EQ(BelegArten(17), QList<int>{0});
    EXPECT_EQ(Werte(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("JWSSignatur"), QStringLiteral("Barverkauf_nr = 17")),
              QList<QVariant>{signatur});
    EXPECT_EQ(LetzteNummerGastro(Db()), 19);
    EXPECT_EQ(BelegArten(18), QList<int>{0});
    EXPECT_EQ(BelegArten(19), QList<int>{1});
    EXPECT_DOUBLE_EQ(Bargeld(18), -14.50);
    EXPECT_DOUBLE_EQ(Bargeld(19), 0.0);
    EXPECT_EQ(KassenbuchArten(18), QList<int>{0});
    EXPECT_EQ(KassenbuchArten(19), QList<int>{1});
    ASSERT_EQ(tse.Daten.size(), 3);
    EXPECT_EQ(tse.Daten[1], QStringLiteral("Beleg^-8.00_-6.50_0.00_0.00_0.00^-14.50:Bar"));
    EXPECT_EQ(tse.Daten[2], QStringLiteral("Beleg^8.00_6.50_0.00_0.00_0.00^14.50:Unbar"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"),
                        QStringLiteral("Barverkauf_nr = 19 and JWSSignatur <> 'A' and KassenID = 'KASSE1' and Status = 0")),
              2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 19 and Hinweis like 'Storno%'")), 0);
    // each row of the new receipt names the one it replaces, which its print says
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 19 and Hinweis = '") + kErsatzHinweis +
                                                                      QStringLiteral("17'")),
              2);
    // Given back by the storno, sold again by the new receipt; the cash is out of the drawer, the day's
    // takings stay 14.50.
    TQuery bier(Db(), QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = 'BIER'"));
    bier.Open();
    EXPECT_DOUBLE_EQ(bier.AsFloat(QStringLiteral("Lagerbestand")), 48);
    EXPECT_DOUBLE_EQ(ReadKassenstandGastro(1, Db()), 0.0);
    EXPECT_NEAR(SumOffeneBons(1, 1, TZahlartFilter::Alle(), TAbrechnungsKasse::Gastro, Db()), 14.50, 0.005);
    // A second change finds it cancelled.
    prompts->Expect(kZahlungsartFrage, mrYes).Expect(kBereitsStorniert);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, GastroZahlungsartKasse(lage), [](int) { return 2; }, Db()));
    EXPECT_EQ(LetzteNummerGastro(Db()), 19);
}

// A TSE that is switched on but not ready cannot record the replacement; with RKSV a card that did not answer
// cannot sign it: nothing is stored.
TEST_P(GastroZahlungsartTest, ASignedReceiptWithoutItsDeviceStaysAsItIs) {
    ZahlungsartGastroTse tse;
    lage.O.sw_kassensichv = true;
    lage.O.ed_kassenID2 = QStringLiteral("KASSE1");
    lage.Fiskal.Tse = &tse;
    ASSERT_EQ(Verkaufe(), 17);
    const TStand vorher = Stand();
    tse.TestZustand.Status = TTseStatus::NichtOk;
    prompts->Expect(kZahlungsartFrage, mrYes).Expect(kStornoWegenTse);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, GastroZahlungsartKasse(lage), [](int) { return 1; }, Db()));
    tse.TestZustand.Status = TTseStatus::Ok;
    lage.O.sw_kassensichv = false;
    lage.O.sw_rksv2017 = true;
    lage.Fiskal.KartenleserTrust = 0;
    prompts->Expect(kZahlungsartFrage, mrYes).Expect(QStringLiteral("Fehlerhafter Kartenleser oder Karte!"));
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, GastroZahlungsartKasse(lage), [](int) { return 1; }, Db()));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(Stand() == vorher);
    EXPECT_EQ(tse.Daten.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroZahlungsartTest, AllDialects(), DialectParamName);

} // namespace
