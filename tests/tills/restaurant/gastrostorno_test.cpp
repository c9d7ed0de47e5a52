// The storno of a stored restaurant receipt: the mirror rows under a number of the cancelled receipt's period,
// the lines put back on the table by transaction id, the refusals and rollbacks that leave every table as it
// was, a receipt cancelled at most once (also by two tills at once), the RKSV counter and the TSE record of the
// storno, and the day closing that takes both receipts.

#include "tills/testtse.h"
#include "../../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/rules/gastrostorno.h"
#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/session.h"
#include "tills/restaurant/gastrobondruck.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <mutex>

namespace {

// Runs one statement without parameters. A failing statement arrives as an exception, which the
// refusal test relies on when it renames a table back that was not renamed.
void Exec(const QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

// A TSE that keeps the process data of its last finish and answers fixed times.
class StornoGastroTse : public TTestTseBasis {
public:
    // Ignored, so the times this TSE reports do not follow the program's clock.
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString& typ) override {
        StartTyp = typ;
        // The number rises before it is returned, so the first transaction is 61. The log time
        // 1710495000 is 2024-03-15 09:30:00 UTC, a year before the test clock, so a stored TSE
        // time can't be mistaken for the till's own.
        return {++Nummer, 1710495000, 0};
    }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray& daten, const QString&) override {
        // The data is kept even when FinishCode makes the finish fail, so Daten holds the last
        // attempt and not the last success.
        Daten = QString::fromUtf8(daten);
        // Any FinishCode other than 0 plays a failed finish. The log time is three seconds after
        // the one of the start.
        return {FinishCode, 8, QStringLiteral("U0lH"), 1710495003};
    }
    qint64 Nummer = 60;
    int FinishCode = 0;
    QString StartTyp, Daten;
};

// Each test sells through Verkaufe or AbrechneTisch, cancels through one of the two storno entry
// points and then reads the tables back. StorniereGastroBon is the till's way and asks first;
// StorniereGastroBonNachTransactionID is the phone's way and answers with a text. Sale and storno
// share the settings in lage, so a test must set its options there before the call they are meant
// for.
class GastroStornoTest : public RulesDbTest {
protected:
    const QDateTime kJetzt{QDate(2025, 3, 1), QTime(12, 0, 0)};
    // Differs from kJetzt and has milliseconds, so a returned line stamped with the round's time
    // can be told from one stamped with the clock.
    const QDateTime kRunde{QDate(2025, 3, 1), QTime(11, 58, 7, 123)};
    static constexpr int kTisch = 12;
    static constexpr int kPeriode = 20250101;

    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base SetUp doesn't end this method by itself; without the return the
        // inserts below would still run.
        if (IsSkipped())
            return;
        // The clock is fixed before any data is made, so the sale is stored at a known time.
        uhr = std::make_unique<FixedClock>(kJetzt);
        // The last number given out is 16, so the first receipt of a test is 17.
        LegeGasthausAn(Db(), 16);
        Artikel(QStringLiteral("BIER"), 1, 50);
        Artikel(QStringLiteral("SUPPE"), 2, 20);
        Artikel(QStringLiteral("WEIN"), 1, 30);
        // Zeile leaves this flag and the article name out of the table row, so a returned line
        // that carries them shows that they were filled in from the article data.
        Exec(Db(), QStringLiteral("update Artikelstamm set IstSchankArtikel = 1 where Artikel = 'BIER'"));
        Exec(Db(), QStringLiteral("update Artikelstamm set IstKuechenArtikel = 1 where Artikel = 'SUPPE'"));
        // Has the sale and the storno write to KassenbuchGastro, which the cash book total and the
        // failures by a renamed table depend on.
        lage.O.sw_kassenbuchg = true;
        lage.RundenZeitStempel = kRunde;
    }
    void TearDown() override {
        // The signer of the RKSV test holds a reference to a local list of that test. It must be
        // gone before the next test, or a later signature would write into a dead object.
        RegisterRksvSignierer({});
        uhr.reset();
        RulesDbTest::TearDown();
    }

    // The name is "Name " plus the article key, so BIER becomes "Name BIER". Lagerfuehrung is 1 so
    // that sales and stornos move Lagerbestand.
    void Artikel(const QString& artikel, int mwst, double bestand) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", artikel}, {"Name_AR", QString(QStringLiteral("Name ") + artikel)},
                                                         {"MWST", mwst}, {"Lagerfuehrung", 1}, {"Lagerbestand", bestand}});
    }
    // Puts an open line on the table with its whole quantity due for settlement; Gesamt is price
    // times quantity without a discount, as in 4.00 x 2 = 8.00.
    void Zeile(int pos, const QString& artikel, double preis, double menge, int tisch = kTisch) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", tisch}, {"Position_X", pos}, {"Artikel", artikel},
                                                             {"Preis", preis}, {"PreisOriginal", preis}, {"Menge", menge},
                                                             {"MengeAbrechnen", menge}, {"Rabatt", 0.0}, {"Lagerfuehrung", 1},
                                                             {"Gesamt", preis * menge}, {"ZeitStempel", kJetzt}});
    }
    // Receipt 17: BIER 2 x 4.00, SUPPE 1 x 6.50, WEIN 1 x 3.00, paid by the phone with transaction id "T-77".
    int Verkaufe(TGastroZahlknopf knopf = TGastroZahlknopf::Bar, TKassenTse* tse = nullptr) {
        Zeile(1, QStringLiteral("BIER"), 4.00, 2);
        Zeile(2, QStringLiteral("SUPPE"), 6.50, 1);
        Zeile(3, QStringLiteral("WEIN"), 3.00, 1);
        TGastroAbrechnung a;
        a.Knopf = knopf;
        a.Tischnummer = kTisch;
        a.Periode = QString::number(kPeriode);
        // 2 x 4.00 + 6.50 + 3.00 = 17.50.
        a.Gesamtbetrag = 17.50;
        // Works on a copy, so the TSE given here counts for the sale only. The parameter also
        // replaces a TSE already set in lage: a test that wants the sale signed has to pass it in.
        TGastroFiskal f = lage.Fiskal;
        f.Tse = tse;
        prompts->AllowMessages();
        const TGastroAbrechnungsErgebnis e = AbrechneTisch(a, lage.O, f, {}, Db(), 1);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(e.Gespeichert);
        // The id is written to every row of the receipt after the settlement. Each call uses the
        // same "T-77", so a test that sells twice must give the second receipt another id.
        TQuery(Db(), QStringLiteral("update BarverkaeufeGastro set TransactionID = 'T-77' where Barverkauf_nr = :n"))
            .Param(QStringLiteral("n"), e.Nummer)
            .ExecSQL();
        return e.Nummer;
    }
    // Numbers are counted per firm and period, so the period must be the one of the receipt in
    // question.
    int LetzteNummer(int periode = kPeriode) {
        TQuery q(Db(), QStringLiteral("select Letzte_BV_Nummer from BarverkaufNummernGastro where Firma = 1 and Periode = :p"));
        q.Param(QStringLiteral("p"), periode).Open();
        return q.AsInteger(QStringLiteral("Letzte_BV_Nummer"));
    }
    double Bestand(const QString& artikel) {
        TQuery q(Db(), QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        return q.AsFloat(QStringLiteral("Lagerbestand"));
    }
    // Sums over all rows of the article, so a sale of 2 and its storno of -2 come to 0 even though
    // both stay recorded.
    double Statistikmenge(const QString& artikel) {
        TQuery q(Db(), QStringLiteral("select sum(Menge) as M from Artikelstatistik where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        return q.AsFloat(QStringLiteral("M"));
    }
    // Everything a storno writes, to show that a refused or failed one left it all as it was.
    struct TStand {
        // Row counts, except for Nummer, which is the last receipt number of kPeriode.
        int Bonzeilen, Nummer, Kassenbuch, Tischzeilen, Chronik;
        double Bier, Statistik;
        // Compares member by member, the doubles exactly. That works because the quantities are
        // whole numbers and an untouched row reads back the same value.
        bool operator==(const TStand&) const = default;
    };
    TStand Stand() {
        // The values fill TStand by position, so their order must follow the declaration of its
        // members.
        return {CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), LetzteNummer(), CountRows(Db(), QStringLiteral("KassenbuchGastro")),
                CountRows(Db(), QStringLiteral("GastroPositionen")), CountRows(Db(), QStringLiteral("LagerChronologie")),
                Bestand(QStringLiteral("BIER")), Statistikmenge(QStringLiteral("BIER"))};
    }
    bool Gefragt() {
        for (const auto& p : prompts->seen)
            if (p.text.startsWith(kStornoFrage))
                return true;
        return false;
    }

    // Passed to every storno; its O and Fiskal parts also serve the sales.
    TGastroStornoLage lage;
    std::unique_ptr<FixedClock> uhr;
};

// Sells, cancels by the phone's id ten minutes later and checks each table the storno touches:
// receipt rows, table lines, stock, statistics and cash book.
TEST_P(GastroStornoTest, ByTransactionIdTheRowsAreMirroredAndTheLinesGoBackOnTheTable) {
    lage.O.cb_statistik = true;
    ASSERT_EQ(Verkaufe(), 17);
    // 50 in stock less the 2 sold.
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("BIER")), 48);
    // the table has been used again since: the returned lines follow its highest line
    Zeile(5, QStringLiteral("SUPPE"), 6.50, 1);
    // The old clock is destroyed before the new one is made. Assigning directly would construct
    // the new clock first and run the old one's destructor last.
    uhr.reset();
    uhr = std::make_unique<FixedClock>(kJetzt.addSecs(600));

    EXPECT_EQ(StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db()), kStornoOk);
    EXPECT_EQ(LetzteNummer(), 18);

    // Ordered by row id, so the lists below stand in the order in which the storno wrote its rows.
    TQuery q(Db(), QStringLiteral("select * from BarverkaeufeGastro where Barverkauf_nr = 18 order by ID_Barverkaufspositionen"));
    QList<double> mengen, betraege;
    QList<qint64> ids;
    for (q.Open(); !q.Eof(); q.Next()) {
        mengen << q.AsFloat(QStringLiteral("Menge"));
        betraege << q.AsFloat(QStringLiteral("BarBetrag"));
        ids << q.AsInteger(QStringLiteral("ID_Barverkaufspositionen"));
        EXPECT_EQ(q.AsString(QStringLiteral("Hinweis")), QStringLiteral("Storno von Barverkauf Nr. 17"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Periode_bv")), kPeriode);
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Erfassung")).toString(Qt::ISODate), kJetzt.addSecs(600).toString(Qt::ISODate));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 0);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Tischnummer")), kTisch);
        EXPECT_TRUE(q.AsString(QStringLiteral("TransactionID")).isEmpty()) << "a storno never answers to the phone's id";
    }
    EXPECT_EQ(mengen, (QList<double>{-2, -1, -1}));
    // BarBetrag holds the total of the receipt on each of its rows, not the amount of the line,
    // hence -17.50 three times.
    EXPECT_EQ(betraege, (QList<double>{-17.50, -17.50, -17.50}));
    ASSERT_EQ(ids.size(), 3);
    // The three rows have consecutive ids, with no gap between them.
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[2], ids[0] + 2);

    // Position 5 is the soup ordered after the sale and is left out; only lines the storno put
    // back can lie above it.
    TQuery t(Db(), QStringLiteral("select * from GastroPositionen where Tischnummer = 12 and Position_X > 5 order by Position_X"));
    QList<int> positionen;
    QList<double> tischmengen;
    for (t.Open(); !t.Eof(); t.Next()) {
        positionen << t.AsInteger(QStringLiteral("Position_X"));
        tischmengen << t.AsFloat(QStringLiteral("Menge"));
        EXPECT_DOUBLE_EQ(t.AsFloat(QStringLiteral("MengeAbrechnen")), t.AsFloat(QStringLiteral("Menge")));
        EXPECT_EQ(t.AsString(QStringLiteral("Markierung")), QStringLiteral("N"));
        // This is kRunde, 11:58:07.123, written as digits, and neither the time of the sale nor
        // that of the storno.
        EXPECT_EQ(t.AsString(QStringLiteral("ZeitStempelString")), QStringLiteral("20250301115807123"));
    }
    EXPECT_EQ(positionen, (QList<int>{6, 7, 8}));
    EXPECT_EQ(tischmengen, (QList<double>{2, 1, 1}));
    TQuery bier(Db(), QStringLiteral("select * from GastroPositionen where Position_X = 6"));
    bier.Open();
    EXPECT_EQ(bier.AsString(QStringLiteral("ArtikelName")), QStringLiteral("Name BIER"));
    EXPECT_DOUBLE_EQ(bier.AsFloat(QStringLiteral("Gesamt")), 8.00);
    EXPECT_EQ(bier.AsInteger(QStringLiteral("IstSchankArtikel")), 1);
    EXPECT_EQ(bier.AsInteger(QStringLiteral("MWSTSatz")), 1);

    // stock, statistics and cash book are given back
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("BIER")), 50);
    // One soup sold and given back. The second soup, still open on the table, has not touched the
    // stock.
    EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("SUPPE")), 20);
    EXPECT_DOUBLE_EQ(Statistikmenge(QStringLiteral("BIER")), 0);
    TQuery k(Db(), QStringLiteral("select sum(EinnahmenBrutto) as S from KassenbuchGastro where Vorgang = 'Kassenverkauf Storno'"));
    k.Open();
    EXPECT_NEAR(k.AsFloat(QStringLiteral("S")), -17.50, 0.005);
}

// The till's way: the question must be answered with yes, and the sold lines stay off the table,
// unlike with the phone's storno.
TEST_P(GastroStornoTest, TheTillsStornoAsksFirstAndPutsNothingBackOnTheTable) {
    ASSERT_EQ(Verkaufe(), 17);
    // Drops the prompts recorded during the sale, so the text found below comes from the storno.
    prompts->seen.clear();
    prompts->Expect(kStornoFrage, mrYes);
    EXPECT_TRUE(StorniereGastroBon({1, kPeriode, 17}, lage, Db()));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Stornogenerierung abgeschlossen.")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 18")), 3);
    // The settlement took the three sold lines off the table and the storno returned none of them.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);
}

// With the counter at 17 for the old period and 4 for the new one, the storno must become 18 of
// the old period and leave the 4 alone.
TEST_P(GastroStornoTest, TheNumberIsOneOfTheCancelledReceiptsPeriodAfterANewPeriodBegan) {
    ASSERT_EQ(Verkaufe(), 17);
    InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20250301}, {"Letzte_BV_Nummer", 4}});
    EXPECT_EQ(StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db()), kStornoOk);
    EXPECT_EQ(LetzteNummer(), 18);
    EXPECT_EQ(LetzteNummer(20250301), 4);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 18 and Periode_bv = 20250101")), 3);
}

// Runs one sale against a table of cases. Each case breaks or withholds something, tries the
// storno, undoes its own change and compares the state with the one right after the sale.
TEST_P(GastroStornoTest, RefusalsAndFailuresLeaveEveryTableAsItWas) {
    lage.O.cb_statistik = true;
    ASSERT_EQ(Verkaufe(), 17);
    // The first function sets up the obstacle and the second runs the storno. The text is a part
    // of the expected message, or null where the case expects none or checks it itself.
    const struct {
        const char* name;
        std::function<void()> vorher;
        std::function<bool()> storno;  // true when the storno reported success
        const char* meldung;
    } faelle[] = {
        {"No at the question",
         [this] { prompts->Expect(kStornoFrage, mrNo); },
         [this] { return StorniereGastroBon({1, kPeriode, 17}, lage, Db()); }, nullptr},
        {"unknown transaction id", [] {},
         [this] { return StorniereGastroBonNachTransactionID(QStringLiteral("T-00"), lage, Db()) == kStornoOk; },
         "keine Rechnung unter dieser TransactionID"},
        {"blank transaction id", [] {},
         [this] { return StorniereGastroBonNachTransactionID(QStringLiteral(" "), lage, Db()) == kStornoOk; },
         "keine Rechnung unter dieser TransactionID"},
        {"period row gone",
         [this] { Exec(Db(), QStringLiteral("update BarverkaufNummernGastro set Periode = 1")); },
         [this] { return StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db()) == kStornoOk; },
         "Barverkaufsnummer ermitteln gescheitert!"},
        {"cash book fails at the till",
         [this] {
             // The missing table makes the storno fail while it is writing, so this case tests the
             // rollback and not a refusal up front.
             Exec(Db(), QStringLiteral("alter table KassenbuchGastro rename to KassenbuchWeg"));
             prompts->Expect(kStornoFrage, mrYes);
         },
         [this] { return StorniereGastroBon({1, kPeriode, 17}, lage, Db()); }, "Transaktion wurde zurückgesetzt."},
        {"cash book fails by transaction id",
         [this] { Exec(Db(), QStringLiteral("alter table KassenbuchGastro rename to KassenbuchWeg")); },
         [this] {
             const QString m = StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db());
             // Only the beginning is compared, since the text of the database error differs from
             // one dialect to another.
             EXPECT_TRUE(m.startsWith(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: "))) << m.toStdString();
             return m == kStornoOk;
         },
         nullptr},
        {"TSE on but not ready",
         [this] { lage.O.sw_kassensichv = true; },
         [this] { return StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db()) == kStornoOk; },
         "Storno kann nicht durchgeführt werden wegen TSE!"},
        {"TSE on but not ready at the till",
         [this] { lage.O.sw_kassensichv = true; },
         [this] { return StorniereGastroBon({1, kPeriode, 17}, lage, Db()); }, "Storno kann nicht durchgeführt werden wegen TSE!"},
        {"RKSV card not ready",
         [this] { lage.O.sw_rksv2017 = true; },
         [this] { return StorniereGastroBon({1, kPeriode, 17}, lage, Db()); }, "Fehlerhafter Kartenleser oder Karte!"},
        {"the till is in the middle of a settlement",
         [] {},
         [this] {
             // Holds a transaction open on the same connection, as a running settlement would. The
             // storno must neither join nor end it, and answers that it has to be tried later.
             TTransaktion offen(Db());
             const QString m = StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db());
             EXPECT_TRUE(TTransaktion::InTransaction(Db())) << "the settlement's transaction is left alone";
             EXPECT_EQ(m, kStornoSpaeter);
             return m == kStornoOk;
         },
         nullptr},
    };
    // Taken once, after the sale. As every case is compared with this same state, a change left
    // behind by one case also shows in those that follow.
    const TStand vorher = Stand();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The cases switch options on in lage; the copy is put back after the storno so that the
        // next case starts with the plain settings.
        const TGastroStornoLage gesichert = lage;
        prompts->seen.clear();
        f.vorher();
        EXPECT_FALSE(f.storno());
        lage = gesichert;
        // Undoes the case that moved the period row and matches nothing in the others. It must run
        // before Stand(), which reads the number under period 20250101.
        Exec(Db(), QStringLiteral("update BarverkaufNummernGastro set Periode = 20250101 where Periode = 1"));
        if (f.meldung) {
            // The message may have been shown or logged. The log is searched for the first 20
            // characters only, for example "Barverkaufsnummer er"; cutting after the conversion
            // counts characters, not UTF-8 bytes.
            const bool gesehen = prompts->SawText(QString::fromUtf8(f.meldung)) ||
                                 CountRows(Db(), QStringLiteral("Protokoll"),
                                           QStringLiteral("Aufzeichnung like '%") + QString::fromUtf8(f.meldung).left(20) + QStringLiteral("%'")) > 0;
            EXPECT_TRUE(gesehen) << f.meldung;
        }
        // Only the two cash book cases renamed the table. In the others this statement fails, and
        // that failure is expected and ignored.
        try {
            Exec(Db(), QStringLiteral("alter table KassenbuchWeg rename to KassenbuchGastro"));
        } catch (const std::exception&) {
        }
        EXPECT_TRUE(Stand() == vorher);
    }
    // the till's failure is logged under its operation, cut to 150 characters
    TQuery p(Db(), QStringLiteral("select Aufzeichnung from Protokoll where Aufzeichnung like 'Fehler Barverkaufstorno: %'"));
    p.Open();
    ASSERT_FALSE(p.IsEmpty());
    EXPECT_LE(p.AsString(QStringLiteral("Aufzeichnung")).size(), 150);
}

// Tries the second cancelling by both ways, then the cancelling of the storno itself. All three
// are refused, with separate texts for an already cancelled receipt and for a storno.
TEST_P(GastroStornoTest, AReceiptIsCancelledOnceAndAStornoNever) {
    ASSERT_EQ(Verkaufe(), 17);
    EXPECT_EQ(StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db()), kStornoOk);
    // the phone asks again: its id finds the cancelled receipt only
    EXPECT_EQ(StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db()), kBereitsStorniert);
    prompts->AllowMessages();
    prompts->Expect(kStornoFrage, mrYes);
    // The till asks before it checks, so even this refused storno needs its yes in the script.
    EXPECT_FALSE(StorniereGastroBon({1, kPeriode, 17}, lage, Db()));
    EXPECT_TRUE(prompts->SawText(kBereitsStorniert));
    prompts->Expect(kStornoFrage, mrYes);
    EXPECT_FALSE(StorniereGastroBon({1, kPeriode, 18}, lage, Db()));
    EXPECT_TRUE(prompts->SawText(kStornoNichtStornierbar));
    EXPECT_EQ(LetzteNummer(), 18);
    // Three rows of receipt 17 and three of storno 18; the refused attempts added none.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 6);
    // The lines came back once, through the first storno by transaction id.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 3);
}

TEST_P(GastroStornoTest, TwoTillsCancellingOneReceiptAtOnceMakeOneStorno) {
    ASSERT_EQ(Verkaufe(), 17);
    QStringList meldungen;
    std::mutex m;
    // Both calls run at the same time, each on the connection handed to it, while lage is shared
    // and must only be read.
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        const QString meldung = StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, db);
        // The list is filled from both threads and needs the lock; the storno itself runs outside
        // it, so the two calls can really meet in the database.
        std::lock_guard<std::mutex> l(m);
        meldungen << meldung;
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    // Only the number of successes is fixed. The losing till's text is left open, as it depends on
    // how the two calls overlap.
    EXPECT_EQ(meldungen.count(kStornoOk), 1) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(LetzteNummer(), 18);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 6);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 3);
}

// The signer records every order and numbers its answers, so the test can follow the chain: start
// receipt SIG1, sale SIG2, storno SIG3.
TEST_P(GastroStornoTest, TheRksvStornoLowersTheCounterByItsTotal) {
    lage.O.sw_rksv2017 = true;
    lage.O.ed_kassenID = QStringLiteral("KASSE1");
    lage.Fiskal.KartenleserTrust = 1;
    QList<TRksvSignierAuftrag> auftraege;
    // Takes the list by reference, so the orders can be inspected after each call. The count is
    // read after the append, so the first answer is SIG1.
    RegisterRksvSignierer([&](const TRksvSignierAuftrag& a) {
        auftraege << a;
        return TSignJWS{true, QStringLiteral("SIG%1").arg(auftraege.size()), QStringLiteral("_R1-AT1_KASSE1_%1").arg(auftraege.size())};
    });
    // the start receipt opens the chain, then receipt 18 of 17.50
    Zeile(1, QStringLiteral("BIER"), 0.0, 1);
    TGastroAbrechnung start;
    start.Tischnummer = kTisch;
    start.Periode = QString::number(kPeriode);
    // The start receipt takes number 17, which makes the sale 18 and its storno 19.
    start.Startbeleg = true;
    prompts->AllowMessages();
    ASSERT_TRUE(AbrechneTisch(start, lage.O, lage.Fiskal, {}, Db(), 1).Gespeichert);
    ASSERT_EQ(Verkaufe(), 18);
    ASSERT_EQ(auftraege.size(), 2);
    // The counter is kept in cents: 0 after the start receipt plus 17.50 gives 1750.
    EXPECT_EQ(auftraege[1].Umsatzzaehler, 1750);

    EXPECT_EQ(StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db()), kStornoOk);
    ASSERT_EQ(auftraege.size(), 3);
    const TRksvSignierAuftrag& s = auftraege[2];
    EXPECT_EQ(s.Art, rbStorno);
    // 1750 - 1750 = 0: the order already carries the counter as it stands after the storno.
    EXPECT_EQ(s.Umsatzzaehler, 0);
    EXPECT_EQ(s.Belegnummer, QStringLiteral("20250101-19"));
    // Linked to the sale's signature, the last one in the chain.
    EXPECT_EQ(s.VorigeSignatur, QStringLiteral("SIG2"));
    // Only the sum over the four amounts is checked, not how it is spread over them.
    EXPECT_NEAR(s.Betraege[0] + s.Betraege[1] + s.Betraege[2] + s.Betraege[3], -17.50, 0.005);
    TQuery q(Db(), QStringLiteral("select * from BarverkaeufeGastro where Barverkauf_nr = 19"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Umsatzzaehler")), 0);
    EXPECT_EQ(q.AsString(QStringLiteral("JWSString")), QStringLiteral("_R1-AT1_KASSE1_3"));

    // a storno without a signed receipt before it is refused, the phone hears the short text
    Exec(Db(), QStringLiteral("update BarverkaeufeGastro set JWSString = 'A'"));
    // Receipt 18 is already cancelled and would be refused for that reason, so the id goes to
    // receipt 17, which has no storno yet.
    Exec(Db(), QStringLiteral("update BarverkaeufeGastro set TransactionID = 'T-88' where Barverkauf_nr = 17"));
    EXPECT_EQ(StorniereGastroBonNachTransactionID(QStringLiteral("T-88"), lage, Db()),
              QStringLiteral("Keinen vorherigen Beleg für Verknüpfung gefunden!"));
    // The refused storno used up no number.
    EXPECT_EQ(LetzteNummer(), 19);
}

// One sale, one storno that fails at the TSE's finish and one that succeeds. The three use the TSE
// transactions 61, 62 and 63.
TEST_P(GastroStornoTest, TheTseRecordsTheStornoWithNegativeAmounts) {
    Artikel(QStringLiteral("SEKT"), 1, 0);
    Zeile(1, QStringLiteral("SEKT"), 10.00, 1);
    lage.O.sw_kassensichv = true;
    lage.O.ed_kassenID2 = QStringLiteral("KASSE1");
    StornoGastroTse tse;
    lage.Fiskal.Tse = &tse;
    TGastroAbrechnung a;
    a.Tischnummer = kTisch;
    a.Periode = QString::number(kPeriode);
    a.Gesamtbetrag = 10.00;
    prompts->AllowMessages();
    ASSERT_TRUE(AbrechneTisch(a, lage.O, lage.Fiskal, {}, Db(), 1).Gespeichert);

    // a finish that fails stores nothing
    tse.FinishCode = 3;
    // Without a condition this is still exact, as the one-line sale is the only row in the table.
    Exec(Db(), QStringLiteral("update BarverkaeufeGastro set TransactionID = 'T-5'"));
    const QString m = StorniereGastroBonNachTransactionID(QStringLiteral("T-5"), lage, Db());
    EXPECT_TRUE(m.startsWith(QStringLiteral("TSE-Transaktion abschließen fehlgeschlagen!"))) << m.toStdString();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 1);
    // The number taken for the failed storno was rolled back, so the next attempt becomes 18.
    EXPECT_EQ(LetzteNummer(), 17);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);

    tse.FinishCode = 0;
    lage.O.sw_android = true;  // the waiter phones print the storno from its code columns
    prompts->Expect(kStornoFrage, mrYes);
    ASSERT_TRUE(StorniereGastroBon({1, kPeriode, 17}, lage, Db()));
    EXPECT_EQ(tse.StartTyp, QStringLiteral("Kassenbeleg-V1"));
    // The sale's amounts with the sign turned: -10.00 in the first of the five amounts, and the
    // same total as the cash payment.
    EXPECT_EQ(tse.Daten, QStringLiteral("Beleg^-10.00_0.00_0.00_0.00_0.00^-10.00:Bar"));
    TQuery q(Db(), QStringLiteral("select * from BarverkaeufeGastro where Barverkauf_nr = 18"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    // 63 is the third transaction of this TSE, after the sale and the failed storno; 8 is the
    // value FinishTransaction returns after its result code.
    EXPECT_TRUE(q.AsString(QStringLiteral("JWSString")).startsWith(QStringLiteral("V0;KASSE1;Kassenbeleg-V1;Beleg^-10.00_0.00_0.00_0.00_0.00^-10.00:Bar;63;8;")))
        << q.AsString(QStringLiteral("JWSString")).toStdString();
    // The log time 1710495000 as text, and below it the finish three seconds later; both come from
    // the TSE and not from the till's clock.
    EXPECT_EQ(q.AsString(QStringLiteral("hashTransactionItems")), QStringLiteral("2024-03-15T09:30:00.000Z"));
    EXPECT_EQ(q.AsString(QStringLiteral("sig")), QStringLiteral("2024-03-15T09:30:03.000Z"));
    EXPECT_EQ(q.AsString(QStringLiteral("KassenID")), QStringLiteral("KASSE1"));
    // The code column takes the first 255 characters of the text in JWSString.
    EXPECT_EQ(q.AsString(QStringLiteral("QRData1")), q.AsString(QStringLiteral("JWSString")).left(255));
    EXPECT_EQ(q.AsString(QStringLiteral("OCRText1")), QStringLiteral("Falsch eingestellt!"));
}

// A TSE whose log times are the program's clock, as a TSE set to the till's time logs them.
class UhrTse : public StornoGastroTse {
public:
    // The base class still counts the number and keeps the type; only the log time is replaced.
    TTransaktionStart StartTransaction(const QString& c, const QByteArray& d, const QString& typ) override {
        TTransaktionStart s = StornoGastroTse::StartTransaction(c, d, typ);
        s.LogTime = Now().toSecsSinceEpoch();
        // Each start overwrites this, so after a sale and a storno it holds the time of the
        // storno's transaction.
        Start = Now();
        return s;
    }
    TTransaktionEnde FinishTransaction(const QString& c, qint64 n, const QByteArray& d, const QString& typ) override {
        TTransaktionEnde e = StornoGastroTse::FinishTransaction(c, n, d, typ);
        e.LogTime = Now().toSecsSinceEpoch();
        return e;
    }
    QDateTime Start;
};

// Answers through the script and moves the clock on while the storno question stands open: the waiter took
// 40 seconds to say yes.
class LangsamerKellner : public PromptService {
public:
    // Installs itself as the prompt service and remembers the one before. The script and the clock
    // are held by reference and must outlive this object.
    LangsamerKellner(ScriptedPrompts& skript, FixedClock& uhr, QDateTime danach) : m_skript(skript), m_uhr(uhr), m_danach(std::move(danach)) {
        m_vorher = SetPromptService(this);
    }
    ~LangsamerKellner() override { SetPromptService(m_vorher); }
    PromptAnswer Ask(const PromptRequest& r) override {
        // The script answers first and the clock moves afterwards, so code that runs after the
        // answer sees the later time. Other prompts leave the clock as it is.
        const PromptAnswer a = m_skript.Ask(r);
        if (r.text.startsWith(kStornoFrage))
            m_uhr.Set(m_danach);
        return a;
    }

private:
    ScriptedPrompts& m_skript;
    FixedClock& m_uhr;
    QDateTime m_danach;
    PromptService* m_vorher = nullptr;
};

// Checks the answer's time in four places: the TSE start, the stored Erfassung, the stored TSE
// time and the printed receipt.
TEST_P(GastroStornoTest, TheStornoPrintsTheTimeOfItsTseTransactionNotOfTheQuestion) {
    // The printed time is read back from the PDF's text, which takes this tool.
    RV_REQUIRE_TOOL("pdftotext");
    lage.O.sw_kassensichv = true;
    lage.O.ed_kassenID2 = QStringLiteral("KASSE1");
    UhrTse tse;
    lage.Fiskal.Tse = &tse;
    // The TSE is passed explicitly because Verkaufe would otherwise replace the one in lage with
    // none.
    const int nummer = Verkaufe(TGastroZahlknopf::Bar, &tse);
    QDir().mkpath(home->file(QStringLiteral("Reports")));
    // The print looks for its template in the test's own Reports folder, which starts without it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/EpsonBonGastro.rtm"), ReportTemplatePath(QStringLiteral("EpsonBonGastro.rtm"))));
    // The default locale holds for the whole process and is set back after the print, so later
    // tests don't inherit the German one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // asked at 12:05:00, answered at 12:05:40
    const QDateTime gefragt = kJetzt.addSecs(300);
    const QDateTime geantwortet = gefragt.addSecs(40);
    uhr->Set(gefragt);
    prompts->Expect(kStornoFrage, mrYes);
    {
        // The block ends the waiter's life right after the storno, which gives the prompts back to
        // the script.
        LangsamerKellner kellner(*prompts, *uhr, geantwortet);
        ASSERT_TRUE(StorniereGastroBon({1, kPeriode, nummer}, lage, Db()));
    }
    EXPECT_EQ(tse.Start, geantwortet);
    TQuery q(Db(), QStringLiteral("select Erfassung, hashTransactionItems from BarverkaeufeGastro where Barverkauf_nr = :n"));
    q.Param(QStringLiteral("n"), nummer + 1).Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsDateTime(QStringLiteral("Erfassung")).toString(Qt::ISODate), geantwortet.toString(Qt::ISODate)) << "the storno's time is not before its TSE transaction";
    EXPECT_EQ(q.AsString(QStringLiteral("hashTransactionItems")), TseZeitText(geantwortet.toSecsSinceEpoch()));

    // the printed storno receipt: the time of its TSE transaction, never the one of the question
    const QString pdf = GastroBonPdfDatei(nummer + 1);
    // Removes a file from an earlier run, so the text below can only come from this print.
    QFile::remove(pdf);
    ASSERT_TRUE(PrintGastroBon(1, kPeriode, nummer + 1, QString(), QString(), QString(), 1, false, false, true, 0, QStringLiteral("BON"), Db()));
    const QString text = PdfText(pdf);
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(text.contains(QStringLiteral("01.03.2025 12:05:40"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("12:05:00"))) << text.toStdString();
}

// The mirror rows start from the receipt's own rows, so its signature fields could slip through.
// The receipt gets recognisable values first, and the storno must show 'A' and 0 in their place.
TEST_P(GastroStornoTest, WithoutASigningMethodTheStornoCarriesNoCopiedSignature) {
    ASSERT_EQ(Verkaufe(), 17);
    Exec(Db(), QStringLiteral("update BarverkaeufeGastro set JWSString = '_R1-AT1_X_17', JWSSignatur = 'SIG17', Umsatzzaehler = 1750"));
    EXPECT_EQ(StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db()), kStornoOk);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"),
                        QStringLiteral("Barverkauf_nr = 18 and JWSString = 'A' and JWSSignatur = 'A' and Umsatzzaehler = 0")),
              3);
}

// Three closings: one with the sale alone (17.50), one with only its storno (-17.50), and one with
// a new sale and its storno together (0).
TEST_P(GastroStornoTest, TheNextDayClosingTakesTheStornoAlsoOfAClosedReceipt) {
    ASSERT_EQ(Verkaufe(), 17);
    TTagesabrechnungAuftrag z;
    z.Firma = 1;
    z.Kassa = 1;
    // One minute after the sale, so the receipt falls within this closing.
    z.Datum = kJetzt.addSecs(60);
    z.Kasse = TAbrechnungsKasse::Gastro;
    const TTagesabrechnung erste = SchreibeTagesabrechnung(z, Db());
    ASSERT_GT(erste.Nummer, 0);
    EXPECT_NEAR(SumTagesabrechnung(1, 1, erste.Nummer, TZahlartFilter::Alle(), TAbrechnungsKasse::Gastro, Db()).Gesamtbetrag, 17.50, 0.005);

    // the receipt of a closed day is cancelled: the storno is open and counts in the next closing
    uhr.reset();
    uhr = std::make_unique<FixedClock>(kJetzt.addSecs(3600));
    EXPECT_EQ(StorniereGastroBonNachTransactionID(QStringLiteral("T-77"), lage, Db()), kStornoOk);
    // Status 0 and closing number 0 mark the rows as open, although the receipt they cancel
    // belongs to a closed day.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 18 and Status = 0 and TagesabrechnungNummer = 0")), 3);
    EXPECT_NEAR(SumOffeneBons(1, 1, TZahlartFilter::Alle(), TAbrechnungsKasse::Gastro, Db()), -17.50, 0.005);
    z.Datum = kJetzt.addSecs(7200);
    const TTagesabrechnung zweite = SchreibeTagesabrechnung(z, Db());
    // The storno goes into a closing of its own with the next number; the first closing is not
    // reopened.
    EXPECT_EQ(zweite.Nummer, erste.Nummer + 1);
    const TAbrechnungSummen s = SumTagesabrechnung(1, 1, zweite.Nummer, TZahlartFilter::Alle(), TAbrechnungsKasse::Gastro, Db());
    EXPECT_NEAR(s.Gesamtbetrag, -17.50, 0.005);

    // a receipt and its storno of the same day: the closing nets them out
    Exec(Db(), QStringLiteral("delete from GastroPositionen"));
    const int neu = Verkaufe();
    // Receipt 17 still carries "T-77", so the new sale needs an id of its own for the storno to
    // find it.
    TQuery(Db(), QStringLiteral("update BarverkaeufeGastro set TransactionID = 'T-99' where Barverkauf_nr = :n"))
        .Param(QStringLiteral("n"), neu)
        .ExecSQL();
    EXPECT_EQ(StorniereGastroBonNachTransactionID(QStringLiteral("T-99"), lage, Db()), kStornoOk);
    z.Datum = kJetzt.addSecs(9000);
    const TTagesabrechnung dritte = SchreibeTagesabrechnung(z, Db());
    // The new sale is 19 and its storno 20, so a difference of 1 means that the closing spans just
    // these two.
    EXPECT_EQ(dritte.LetzterBeleg - dritte.ErsterBeleg, 1);
    EXPECT_NEAR(SumTagesabrechnung(1, 1, dritte.Nummer, TZahlartFilter::Alle(), TAbrechnungsKasse::Gastro, Db()).Gesamtbetrag, 0.0, 0.005);
}

} // namespace

// Runs every test of the fixture once per database dialect; without it the parameterised tests
// would have no values to run with.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroStornoTest, AllDialects(), DialectParamName);
