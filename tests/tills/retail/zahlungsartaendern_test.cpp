// The change of a stored receipt's payment kind: in place for an unsigned receipt (its rows and cash-book rows
// in one transaction, under a lock, refused when the state it expects has gone), by a storno and a new receipt
// for one the TSE recorded; and the format question of a reprint.

#include "tills/testtse.h"
#include "barverkaufstest.h"

#include "core/exceptions.h"
#include "tills/rules/belegbezug.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/kassenbuchbuchung.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/rules/zahlungsartaendern.h"

#include <functional>

namespace {

// A TSE that keeps the process data of every finished transaction.
class ProtokollTse : public TTestTseBasis {
public:
    QStringList Prozessdaten;
    qint64 Nummer = 4;
    std::function<void()> NachAbschluss;  // runs inside the caller's transaction, after each finish
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {true, QString(), {}, QString()}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override { return {++Nummer, 1710495000, 0}; }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray& daten, const QString&) override {
        Prozessdaten << QString::fromUtf8(daten);
        if (NachAbschluss)
            NachAbschluss();
        return {0, 9, QStringLiteral("c2ln"), 1710495001};
    }
};

class ZahlungsartTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        // The program's own posting: the change must find the cash-book rows as the save really writes them.
        RegisterKassenbuchShopEinnahme({});
        TQuery(Db(), QStringLiteral("update BarverkaufNummern set Letzte_BV_Nummer = 16 where Firma = 1 and Periode = :p"))
            .Param(QStringLiteral("p"), Periode())
            .ExecSQL();
    }
    // Receipt of A ×2 at 10, B ×1 at 5, C ×5 at 2.5: 37.50.
    int Verkaufe(const TKassenEinstellungen& e, TZahlknopf knopf = TZahlknopf::Bargeld, const TFiskalLaufzeit& f = TFiskalLaufzeit()) {
        TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
        Bonzeile(QStringLiteral("A"), 2, 10);
        Bonzeile(QStringLiteral("B"), 1, 5);
        Bonzeile(QStringLiteral("C"), 5, 2.5);
        const TBarverkaufErgebnis r = Speichern(knopf, e, f);
        EXPECT_TRUE(r.Gespeichert);
        return r.Beleg.Nummer;
    }
    static TStornoLage Lage(const TKassenEinstellungen& e, const TFiskalLaufzeit& f = TFiskalLaufzeit()) {
        TStornoLage l;
        l.E = e;
        l.Fiskal = f;
        return l;
    }
    // KassenSichV on, client "KASSE7".
    static TKassenEinstellungen MitTse() {
        return Mit([](TKassenEinstellungen& e) {
            e.KassenSichV.sw_kassensichv = true;
            e.KassenSichV.ed_kassenID2 = QStringLiteral("KASSE7");
        });
    }
    TStornoQuelle Quelle(int nummer) { return {1, Periode(), nummer}; }
    // The payment kinds of a receipt's rows and of its cash-book rows, each distinct kind once.
    QList<int> Arten(const QString& tabelle, const QString& nummernspalte, const QVariant& nummer) {
        TQuery q(Db(), QStringLiteral("select distinct Zahlungsart from ") + tabelle + QStringLiteral(" where ") + nummernspalte +
                           QStringLiteral(" = :n order by Zahlungsart"));
        q.Param(QStringLiteral("n"), nummer).Open();
        QList<int> arten;
        for (; !q.Eof(); q.Next())
            arten << q.AsInteger(QStringLiteral("Zahlungsart"));
        return arten;
    }
    QList<int> BelegArten(int nummer) { return Arten(QStringLiteral("Barverkaeufe"), QStringLiteral("Barverkauf_nr"), nummer); }
    QList<int> KassenbuchArten(int nummer) {
        return Arten(QStringLiteral("KassenbuchShop"), QStringLiteral("Belegnummer"), QString::number(nummer));
    }
    struct TStand {
        int Zeilen, Nummer, Kassenbuch;
        QList<int> Beleg17, Kassenbuch17;
        bool operator==(const TStand&) const = default;
    };
    TStand Stand() {
        return {Zeilen(QStringLiteral("Barverkaeufe")), LetzteNummer(), Zeilen(QStringLiteral("KassenbuchShop")), BelegArten(17),
                KassenbuchArten(17)};
    }
    // The till's flow with the question answered Yes and the dialog returning `neu`.
    bool Aendere(int nummer, int alt, int neu, const TStornoLage& lage) {
        prompts->Expect(kZahlungsartFrage, mrYes);
        return ZahlungsartAendern(Quelle(nummer), alt, lage, [neu](int) { return neu; }, Db());
    }
};

TEST_P(ZahlungsartTest, AnUnsignedCashReceiptBecomesCardOnEveryRowAndCashBookRow) {
    const TKassenEinstellungen e = Mit();
    ASSERT_EQ(Verkaufe(e), 17);
    ASSERT_EQ(Verkaufe(e), 18);
    ASSERT_EQ(BelegArten(17), QList<int>{0});
    ASSERT_EQ(KassenbuchArten(17), QList<int>{0});
    const int zeilen = Zeilen(QStringLiteral("Barverkaeufe"));

    EXPECT_TRUE(Aendere(17, 0, 1, Lage(e)));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(BelegArten(17), QList<int>{1});
    EXPECT_EQ(KassenbuchArten(17), QList<int>{1});
    // In place: no new receipt, no number drawn; the other receipt keeps its kind.
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), zeilen);
    EXPECT_EQ(LetzteNummer(), 18);
    EXPECT_EQ(BelegArten(18), QList<int>{0});
    EXPECT_EQ(KassenbuchArten(18), QList<int>{0});
    EXPECT_TRUE(Protokolliert(QStringLiteral("Zahlungsart BON Nr. 17 geändert: BARZAHLUNG -> EC-CARD")));
}

// The cash book keeps a credit note as cash, as the save posted it; without the cash book only the receipt
// changes.
TEST_P(ZahlungsartTest, TheCashBookFollowsAsTheSavePostedIt) {
    const struct {
        const char* fall;
        TZahlknopf knopf;
        int alt, neu;
        bool kassenbuch;
        int kassenbuchVorher, kassenbuchNachher;
    } faelle[] = {
        {"cash to credit note", TZahlknopf::Bargeld, 0, 5, true, 0, 0},
        {"credit note to card", TZahlknopf::Gutschrift, 5, 2, true, 0, 2},
        {"invoice to cash", TZahlknopf::Rechnung, 4, 0, true, 4, 0},
        {"cash to cheque, cash book off", TZahlknopf::Bargeld, 0, 3, false, 0, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const int nummer = Verkaufe(Mit(), f.knopf);
        ASSERT_EQ(BelegArten(nummer), QList<int>{f.alt});
        ASSERT_EQ(KassenbuchArten(nummer), QList<int>{f.kassenbuchVorher});
        const TKassenEinstellungen e = Mit([&f](TKassenEinstellungen& e) { e.Kassenbuch.sw_kassenbuch = f.kassenbuch; });
        EXPECT_TRUE(Aendere(nummer, f.alt, f.neu, Lage(e)));
        EXPECT_EQ(BelegArten(nummer), QList<int>{f.neu});
        EXPECT_EQ(KassenbuchArten(nummer), QList<int>{f.kassenbuchNachher});
    }
}

// Nothing is written when the dialog was cancelled, the user has no right, or the receipt is no longer what
// the list showed: another kind, closed meanwhile, cancelled, or a storno itself.
TEST_P(ZahlungsartTest, RefusalsWriteNothing) {
    const TKassenEinstellungen e = Mit();
    ASSERT_EQ(Verkaufe(e), 17);
    const TStand vorher = Stand();

    // The dialog closed without "Übernehmen": the kind stays, nothing is logged.
    prompts->Expect(kZahlungsartFrage, mrYes);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, Lage(e), [](int alt) { return alt; }, Db()));
    // "No" to the question: the dialog is not shown.
    prompts->Expect(kZahlungsartFrage, mrNo);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, Lage(e), [](int) -> int { ADD_FAILURE(); return 1; }, Db()));
    Session().UserRights[brKassenTagesabrechnungen] = false;
    prompts->Expect(kZahlungsartKeinRecht);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, Lage(e), [](int) -> int { ADD_FAILURE(); return 1; }, Db()));
    Session().UserRights[brKassenTagesabrechnungen] = true;
    // The list showed card, the rows hold cash (another workstation changed it).
    prompts->Expect(kZahlungsartVeraltet);
    EXPECT_FALSE(Aendere(17, 1, 2, Lage(e)));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(Stand() == vorher);
    EXPECT_FALSE(ProtokolliertMit(QStringLiteral("Zahlungsart BON")));

    // Closed meanwhile.
    TQuery(Db(), QStringLiteral("update Barverkaeufe set Status = 1 where Barverkauf_nr = 17")).ExecSQL();
    EXPECT_THROW(AendereZahlungsart(Quelle(17), 0, 1, Lage(e), Now(), Db()), ETestException);
    EXPECT_EQ(BelegArten(17), QList<int>{0});
    TQuery(Db(), QStringLiteral("update Barverkaeufe set Status = 0 where Barverkauf_nr = 17")).ExecSQL();

    // Cancelled: the storno keeps the kind of the receipt, so neither may change alone.
    ASSERT_EQ(SchreibeBarverkaufStorno(Quelle(17), Now(), Lage(e), Db()).Nummer, 18);
    const TStand storniert = Stand();
    try {
        AendereZahlungsart(Quelle(17), 0, 1, Lage(e), Now(), Db());
        ADD_FAILURE() << "a cancelled receipt changed";
    } catch (const ETestException& ex) {
        EXPECT_EQ(ExceptionMessage(ex), kBereitsStorniert);
    }
    try {
        AendereZahlungsart(Quelle(18), 0, 1, Lage(e), Now(), Db());
        ADD_FAILURE() << "a storno changed";
    } catch (const ETestException& ex) {
        EXPECT_EQ(ExceptionMessage(ex), kZahlungsartStornobeleg);
    }
    EXPECT_TRUE(Stand() == storniert);
    EXPECT_EQ(BelegArten(18), QList<int>{0});
}

// A receipt the TSE recorded is never edited: a storno and a new receipt with the new kind, both recorded, take
// its place in one transaction; stock and cash book come out even.
TEST_P(ZahlungsartTest, ATseReceiptIsReplacedByAStornoAndANewReceipt) {
    ProtokollTse tse;
    const TKassenEinstellungen e = MitTse();
    TFiskalLaufzeit f;
    f.Tse = &tse;
    ASSERT_EQ(Verkaufe(e, TZahlknopf::Bargeld, f), 17);
    TQuery alt(Db(), QStringLiteral("select JWSSignatur from Barverkaeufe where Barverkauf_nr = 17"));
    alt.Open();
    const QString signatur = alt.AsString(QStringLiteral("JWSSignatur"));
    ASSERT_FALSE(IstUnsigniert(signatur));
    const double bestandA = Bestand(QStringLiteral("A"));

    EXPECT_TRUE(Aendere(17, 0, 1, Lage(e, f)));
    // The signed receipt is as it was.
    EXPECT_EQ(BelegArten(17), QList<int>{0});
    EXPECT_EQ(KassenbuchArten(17), QList<int>{0});
    TQuery q(Db(), QStringLiteral("select JWSSignatur from Barverkaeufe where Barverkauf_nr = 17"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("JWSSignatur")), signatur);
    // 18 cancels it as cash, 19 sells the same lines by card; both are recorded in the TSE.
    EXPECT_EQ(LetzteNummer(), 19);
    EXPECT_EQ(BelegArten(18), QList<int>{0});
    EXPECT_EQ(BelegArten(19), QList<int>{1});
    EXPECT_EQ(KassenbuchArten(18), QList<int>{0});
    EXPECT_EQ(KassenbuchArten(19), QList<int>{1});
    ASSERT_EQ(tse.Prozessdaten.size(), 3);
    EXPECT_TRUE(tse.Prozessdaten[1].endsWith(QLatin1String("^-37.50:Bar"))) << tse.Prozessdaten[1].toStdString();
    EXPECT_TRUE(tse.Prozessdaten[2].endsWith(QLatin1String("^37.50:Unbar"))) << tse.Prozessdaten[2].toStdString();
    TQuery n(Db(), QStringLiteral("select count(*) as N, sum(Menge) as M, min(JWSSignatur) as S, min(Hinweis) as H from Barverkaeufe "
                                  "where Barverkauf_nr = 19"));
    n.Open();
    EXPECT_EQ(n.AsInteger(QStringLiteral("N")), 3);
    EXPECT_DOUBLE_EQ(n.AsFloat(QStringLiteral("M")), 8.0);
    EXPECT_FALSE(IstUnsigniert(n.AsString(QStringLiteral("S"))));
    // the new receipt names the one it replaces, which its print says
    EXPECT_EQ(n.AsString(QStringLiteral("H")), kErsatzHinweis + QStringLiteral("17"));
    // Given back by the storno, sold again by the new receipt.
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), bestandA);
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Zahlungsart BON Nr. 17 BARZAHLUNG -> EC-CARD: Storno Nr. 18, neuer BON Nr. 19")));
    // A second change finds it cancelled.
    prompts->Expect(kZahlungsartFrage, mrYes).Expect(kBereitsStorniert);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, Lage(e, f), [](int) { return 2; }, Db()));
    EXPECT_EQ(LetzteNummer(), 19);
}

// The change fails after the TSE finished the storno and the new receipt: the log names both transactions.
TEST_P(ZahlungsartTest, AChangeFailingAfterItsTseFinishesNamesTheirTransactions) {
    ProtokollTse tse;
    const TKassenEinstellungen e = MitTse();
    TFiskalLaufzeit f;
    f.Tse = &tse;
    ASSERT_EQ(Verkaufe(e, TZahlknopf::Bargeld, f), 17);
    tse.NachAbschluss = [&tse, this] {
        if (tse.Prozessdaten.size() == 3)  // the new receipt's rows vanish before its code is stored
            TQuery(Db(), QStringLiteral("delete from Barverkaeufe where Barverkauf_nr = 19")).ExecSQL();
    };
    prompts->Expect(kZahlungsartFrage, mrYes).Expect(QStringLiteral("Die Signatur konnte nicht gespeichert werden"));
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, Lage(e, f), [](int) { return 1; }, Db()));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(LetzteNummer(), 17);
    EXPECT_TRUE(Protokolliert(QStringLiteral("TSE-Transaktion 6 abgeschlossen, aber nicht gespeichert: Zahlungsart ändern")));
    EXPECT_TRUE(Protokolliert(QStringLiteral("TSE-Transaktion 7 abgeschlossen, aber nicht gespeichert: Zahlungsart ändern")));
}

// A TSE that is switched on but not ready cannot record the replacement: nothing is stored.
TEST_P(ZahlungsartTest, ASignedReceiptWithoutItsDeviceStaysAsItIs) {
    ProtokollTse tse;
    const TKassenEinstellungen e = MitTse();
    TFiskalLaufzeit f;
    f.Tse = &tse;
    ASSERT_EQ(Verkaufe(e, TZahlknopf::Bargeld, f), 17);
    const TStand vorher = Stand();
    const TStornoLage lage = Lage(e, f);
    tse.TestZustand.Status = TTseStatus::NichtOk;
    prompts->Expect(kZahlungsartFrage, mrYes).Expect(kStornoWegenTse);
    EXPECT_FALSE(ZahlungsartAendern(Quelle(17), 0, lage, [](int) { return 1; }, Db()));
    EXPECT_TRUE(Stand() == vorher);
    EXPECT_EQ(tse.Prozessdaten.size(), 1);
}

TEST(NachdruckFormat, AsksForA4OnlyForACustomerWhenAsked) {
    ScriptedPrompts prompts;
    // A walk-in receipt and an unticked question never ask.
    EXPECT_EQ(NachdruckFormat(0, true), QStringLiteral("BON"));
    EXPECT_EQ(NachdruckFormat(7, false), QStringLiteral("BON"));
    EXPECT_TRUE(prompts.seen.isEmpty());
    prompts.Expect(kA4Frage, mrYes);
    EXPECT_EQ(NachdruckFormat(7, true), QStringLiteral("A4"));
    prompts.Expect(kA4Frage, mrNo);
    EXPECT_EQ(NachdruckFormat(7, true), QStringLiteral("BON"));
    ASSERT_EQ(prompts.seen.size(), 2);
    EXPECT_EQ(prompts.seen.first().caption, kA4Titel);
    EXPECT_EQ(prompts.Remaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ZahlungsartTest, AllDialects(), DialectParamName);

} // namespace
