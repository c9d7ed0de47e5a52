#include "core/clock.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/tsetest.h"

#include <QFile>
#include <QProcess>

// The cash books on a database of the parameter's dialect: firm 1 with the German rates A 19, B 7, C 10.7,
// D 0, firm 2 with the Austrian ones; a fixed clock (15.03.2024 10:30).
class KassenbuchTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kJetzt);
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                                 {"MWST_C", 10.7}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 2}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    }
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }

    // A row of the live table or its archive, as earlier postings and the archiving leave them.
    void Zeile(const QDateTime& datum, double ein, double aus, int zahlungsart = 0, const QString& tabelle = QStringLiteral("KassenbuchShop"),
               int firma = 1) {
        InsertRow(Db(), tabelle, {{"Firma", firma}, {"ID_Kassenbuch", ++m_id}, {"Datum", datum}, {"EinnahmenBrutto", ein},
                                  {"AusgabenBrutto", aus}, {"Zahlungsart", zahlungsart}, {"Belegnummer", QStringLiteral("h")}});
    }
    struct TReihe {
        int Id, Periode, Zahlungsart;
        QString Beleg, Vorgang;
        double EinnahmenBrutto, Umsatzsteuer, EnthalteneUmsatzsteuer, AusgabenBrutto, EnthalteneVorsteuer, AusgabenNetto;
    };
    QList<TReihe> Reihen(const QString& tabelle = QStringLiteral("KassenbuchShop"), int firma = 1) {
        QList<TReihe> l;
        TQuery q(Db(), QStringLiteral("select * from ") + tabelle + QStringLiteral(" where Firma = :f order by ID_Kassenbuch"));
        q.Param(QStringLiteral("f"), firma);
        for (q.Open(); !q.Eof(); q.Next())
            l.append({q.AsInteger(QStringLiteral("ID_Kassenbuch")), q.AsInteger(QStringLiteral("Periode")), q.AsInteger(QStringLiteral("Zahlungsart")),
                      q.AsString(QStringLiteral("Belegnummer")), q.AsString(QStringLiteral("Vorgang")), q.AsFloat(QStringLiteral("EinnahmenBrutto")),
                      q.AsFloat(QStringLiteral("Umsatzsteuer")), q.AsFloat(QStringLiteral("EnthalteneUmsatzsteuer")),
                      q.AsFloat(QStringLiteral("AusgabenBrutto")), q.AsFloat(QStringLiteral("EnthalteneVorsteuer")),
                      q.AsFloat(QStringLiteral("AusgabenNetto"))});
        return l;
    }
    bool Protokolliert(const QString& anfang) {
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        for (q.Open(); !q.Eof(); q.Next())
            if (q.AsString(QStringLiteral("Aufzeichnung")).startsWith(anfang))
                return true;
        return false;
    }
    static TKassenbuchBuchung Buchung(int zahlungsart, const TBelegSummen& s, int firma = 1) {
        TKassenbuchBuchung b;
        b.Firma = firma;
        b.Periode = 20240315;
        b.Belegnummer = 42;
        b.Zahlungsart = zahlungsart;
        b.Datum = kJetzt;
        b.Summen = s;
        b.Vorgang = kKassenverkauf;
        return b;
    }
    TKassenTseLage MitTse(bool ok = true) { return TseLage(&tse, ok); }

    static inline const QDateTime kJetzt = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
    std::unique_ptr<FixedClock> uhr;
    TAufzeichnendeTse tse;
    int m_id = 1000;
};

TEST_P(KassenbuchTest, AReceiptPostsOneRowPerClassInTheOrderAToD) {
    TBelegSummen s;
    s.NettoC = 5, s.MwstC = 0.54;
    s.NettoA = 10, s.MwstA = 1.9;
    PostKassenbuchShopEinnahme(Buchung(0, s));
    const QList<TReihe> r = Reihen();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].Id, 1);
    EXPECT_EQ(r[1].Id, 2);
    EXPECT_DOUBLE_EQ(r[0].EinnahmenBrutto, 11.9);
    EXPECT_DOUBLE_EQ(r[0].Umsatzsteuer, 19);
    EXPECT_DOUBLE_EQ(r[0].EnthalteneUmsatzsteuer, 1.9);
    EXPECT_DOUBLE_EQ(r[1].EinnahmenBrutto, 5.54);
    EXPECT_DOUBLE_EQ(r[1].Umsatzsteuer, 10.7);
    for (const TReihe& z : r) {
        EXPECT_EQ(z.Vorgang, QStringLiteral("Kassenverkauf"));
        EXPECT_EQ(z.Beleg, QStringLiteral("42"));
        EXPECT_EQ(z.Periode, 20240315);
        EXPECT_EQ(z.AusgabenBrutto + z.EnthalteneVorsteuer + z.AusgabenNetto, 0);
    }
    // Net amounts of 0 post nothing.
    PostKassenbuchShopEinnahme(Buchung(0, TBelegSummen()));
    EXPECT_EQ(Reihen().size(), 2);
    // Another firm numbers its own rows from 1.
    PostKassenbuchShopEinnahme(Buchung(0, s, 2));
    EXPECT_EQ(Reihen(QStringLiteral("KassenbuchShop"), 2).first().Id, 1);
    EXPECT_DOUBLE_EQ(Reihen(QStringLiteral("KassenbuchShop"), 2).first().Umsatzsteuer, 20);
}

// A customer's country rounds the amount to pay to five cents while the VAT keeps cents: the drawer holds the
// rounded amount, so the receipt's rounding gets a row of its own at 0 % (the same text and number as its
// classes), for a sale and its storno alike; a posting that is no receipt's books its classes only.
TEST_P(KassenbuchTest, AReceiptRoundedToFiveCentsBooksItsRoundingAtZeroPercent) {
    TBelegSummen s;
    s.NettoA = 38.34, s.MwstA = 7.29;
    s.Gesamtbetrag = 45.65;
    TBelegSummen storno;
    storno.NettoA = -8.42, storno.MwstA = -1.60;
    storno.Gesamtbetrag = -10.00;
    const struct {
        const char* name;
        TBelegSummen summen;
        QString vorgang;
        QList<double> brutto;  // the rows' gross amounts
        double stand;          // the cash level after it
    } faelle[] = {
        {"sale", s, kKassenverkauf, {45.63, 0.02}, 45.65},
        {"storno", storno, kKassenverkaufStorno, {-10.02, 0.02}, 35.65},
        {"no receipt", s, QStringLiteral("Einlage"), {45.63}, 81.28},
    };
    int gelesen = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TKassenbuchBuchung b = Buchung(0, f.summen);
        b.Vorgang = f.vorgang;
        PostKassenbuchShopEinnahme(b);
        const QList<TReihe> r = Reihen().mid(gelesen);
        gelesen += static_cast<int>(r.size());
        ASSERT_EQ(r.size(), f.brutto.size());
        for (qsizetype i = 0; i < r.size(); ++i) {
            EXPECT_NEAR(r[i].EinnahmenBrutto, f.brutto[i], 1e-9);
            EXPECT_EQ(r[i].Vorgang, f.vorgang);
            EXPECT_EQ(r[i].Beleg, QStringLiteral("42"));
        }
        if (r.size() == 2) {
            EXPECT_EQ(r[1].Umsatzsteuer, 0);
            EXPECT_EQ(r[1].EnthalteneUmsatzsteuer, 0);
        }
        EXPECT_NEAR(ReadKassenstandShop(), f.stand, 1e-9);
    }
}

TEST_P(KassenbuchTest, PaymentKindsAndTheCashLevel) {
    TBelegSummen zehn;
    zehn.NettoD = 10;
    TBelegSummen gutschrift;
    gutschrift.NettoD = -4;
    const struct {
        TKassenbuch buch;
        int zahlungsart;
        TBelegSummen summen;
        int gespeichert;
    } faelle[] = {
        {TKassenbuch::Shop, 0, zehn, 0},
        {TKassenbuch::Shop, 1, zehn, 1},        // a card: listed, never counted
        {TKassenbuch::Shop, 5, gutschrift, 0},  // the retail credit note counts as cash
        {TKassenbuch::Gastro, 0, zehn, 0},
        {TKassenbuch::Gastro, 5, zehn, 5},      // the restaurant keeps the kind
    };
    for (const auto& f : faelle) {
        if (f.buch == TKassenbuch::Shop)
            PostKassenbuchShopEinnahme(Buchung(f.zahlungsart, f.summen));
        else
            PostKassenbuchGastroEinnahme(Buchung(f.zahlungsart, f.summen));
        EXPECT_EQ(Reihen(KassenbuchTabelle(f.buch)).last().Zahlungsart, f.gespeichert) << f.zahlungsart;
    }
    EXPECT_DOUBLE_EQ(ReadKassenstandShop(), 6);
    EXPECT_DOUBLE_EQ(ReadKassenstandGastro(), 10);
    EXPECT_FALSE(IsKassenstandShopNull());
    EXPECT_TRUE(IsKassenstandShopNull(2));
    EXPECT_EQ(NextKassenbuchShopId(2), 1);
}

TEST_P(KassenbuchTest, AnExpenseCarriesInputVatAndNet) {
    TBelegSummen s;
    s.NettoB = 100, s.MwstB = 7;
    TKassenbuchBuchung b = Buchung(0, s);
    b.Vorgang = kEntnahme;
    PostKassenbuchShopAusgabe(b);
    const TReihe r = Reihen().first();
    EXPECT_EQ(r.Vorgang, QStringLiteral("Entnahme"));
    EXPECT_DOUBLE_EQ(r.AusgabenBrutto, 107);
    EXPECT_DOUBLE_EQ(r.EnthalteneVorsteuer, 7);
    EXPECT_DOUBLE_EQ(r.AusgabenNetto, 100);
    EXPECT_DOUBLE_EQ(r.Umsatzsteuer, 7);
    EXPECT_DOUBLE_EQ(r.EinnahmenBrutto + r.EnthalteneUmsatzsteuer, 0);
    EXPECT_DOUBLE_EQ(ReadKassenstandShop(), -107);
}

TEST_P(KassenbuchTest, SumsByDayWithTheArchiveInTheCarryOverAndTheLevel) {
    const QDate tag(2024, 3, 14);
    Zeile(QDateTime(QDate(2024, 3, 13), QTime(18, 0)), 100, 0);
    Zeile(QDateTime(QDate(2024, 3, 1), QTime(9, 0)), 50, 0, 0, QStringLiteral("KassenbuchShopVerschieben"));
    Zeile(QDateTime(QDate(2024, 3, 1), QTime(9, 0)), 999, 0, 1, QStringLiteral("KassenbuchShopVerschieben"));  // card
    Zeile(QDateTime(tag, QTime(0, 0)), 30, 0);            // the start of the "from" day: a deposit of the day
    Zeile(QDateTime(tag, QTime(23, 59, 59)), 0, 20);
    Zeile(QDateTime(tag.addDays(1), QTime(0, 0)), 7, 0);  // the start of the next day: outside
    Zeile(QDateTime(tag, QTime(12, 0)), 5, 0, 1);         // card takings never count
    EXPECT_DOUBLE_EQ(SumKassenbuchUebertrag(tag), 150);
    EXPECT_DOUBLE_EQ(SumKassenbuchEinlagen(tag, tag), 30);
    EXPECT_DOUBLE_EQ(SumKassenbuchEntnahmen(tag, tag), 20);
    EXPECT_DOUBLE_EQ(SumKassenbuchAnfangsbestand(QDateTime(tag, QTime(0, 0, 1))), 150);
    EXPECT_DOUBLE_EQ(SumKassenbuchAnfangsbestand(QDateTime(tag, QTime(0, 0, 2))), 180);
    EXPECT_DOUBLE_EQ(SumKassenbuchEinlagenSeit(QDateTime(tag, QTime(12, 0))), 7);  // until now, 15.03. 10:30
    EXPECT_DOUBLE_EQ(SumKassenbuchEntnahmenSeit(QDateTime(tag, QTime(12, 0))), 20);
    // The level counts the archive as the carry-over does.
    EXPECT_DOUBLE_EQ(ReadKassenstandShop(), 167);
    EXPECT_DOUBLE_EQ(SumKassenbuchUebertrag(tag, TKassenbuch::Shop, 2), 0);
}

TEST_P(KassenbuchTest, HandEntriesCarryTheVatTheirAmountContains) {
    const struct {
        bool einlage;
        int klasse;
        double satz, brutto;
        TKassenbuchZeile erwartet;
    } faelle[] = {
        {true, 0, 20, 120, {120, 20, 0, 0, 0}},
        {false, 1, 10, 50, {0, 0, 50, 4.55, 45.45}},
        {true, 3, 0, 12.345, {12.35, 0, 0, 0, 0}},
    };
    for (const auto& f : faelle) {
        TKassenbuchHandeintrag e;
        e.Einlage = f.einlage;
        e.Klasse = f.klasse;
        e.Satz = f.satz;
        e.Brutto = f.brutto;
        e.Beleg = QStringLiteral(" B-7 ");
        e.Vorgang = QStringLiteral(" Privateinlage ");
        e.Periode = 20240315;
        e.Datum = kJetzt;
        ASSERT_TRUE(BucheKassenbuchHandeintrag(e, TKassenTseLage()));
        const TReihe r = Reihen().last();
        EXPECT_DOUBLE_EQ(r.EinnahmenBrutto, f.erwartet.EinnahmenBrutto);
        EXPECT_DOUBLE_EQ(r.EnthalteneUmsatzsteuer, f.erwartet.EnthalteneUmsatzsteuer);
        EXPECT_DOUBLE_EQ(r.AusgabenBrutto, f.erwartet.AusgabenBrutto);
        EXPECT_DOUBLE_EQ(r.EnthalteneVorsteuer, f.erwartet.EnthalteneVorsteuer);
        EXPECT_DOUBLE_EQ(r.AusgabenNetto, f.erwartet.AusgabenNetto);
        EXPECT_DOUBLE_EQ(r.Umsatzsteuer, f.satz);
        EXPECT_EQ(r.Beleg, QStringLiteral("B-7"));
        EXPECT_EQ(r.Vorgang, QStringLiteral("Privateinlage"));
        EXPECT_EQ(r.Zahlungsart, 0);
        EXPECT_EQ(r.Periode, 20240315);
    }
    TKassenbuchHandeintrag ohneSatz;
    ohneSatz.Brutto = 10;
    try {
        BucheKassenbuchHandeintrag(ohneSatz, TKassenTseLage());
        ADD_FAILURE() << "no error";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Sie müssen eine MwSt/UST wählen!"));
    }
    EXPECT_EQ(Reihen().size(), 3);
    EXPECT_TRUE(tse.Aufrufe.isEmpty());
}

TEST_P(KassenbuchTest, WithKassenSichVAHandEntryIsRecordedAsAnotherProcess) {
    const struct {
        bool einlage;
        int klasse;
        double satz, brutto;
        const char* daten;
    } faelle[] = {
        {true, 0, 19, 119, "Beleg^119.00_0.00_0.00_0.00_0.00^119.00:Bar"},
        {false, 1, 7, 10.7, "Beleg^0.00_-10.70_0.00_0.00_0.00^-10.70:Bar"},
        {true, 2, 10.7, 3, "Beleg^0.00_0.00_3.00_0.00_0.00^3.00:Bar"},
        {false, 3, 0, 0, "Beleg^0.00_0.00_0.00_0.00_0.00^0.00:Bar"},
    };
    for (const auto& f : faelle) {
        tse.Aufrufe.clear();
        TKassenbuchHandeintrag e;
        e.Einlage = f.einlage;
        e.Klasse = f.klasse;
        e.Satz = f.satz;
        e.Brutto = f.brutto;
        e.Datum = kJetzt;
        ASSERT_TRUE(BucheKassenbuchHandeintrag(e, MitTse()));
        ASSERT_EQ(tse.Aufrufe.size(), 2);
        EXPECT_EQ(tse.Aufrufe[0].Typ, QStringLiteral("Kassenbeleg-V1"));
        EXPECT_TRUE(tse.Aufrufe[0].Daten.isEmpty());
        EXPECT_EQ(tse.Aufrufe[1].Transaktion, tse.Nummer);
        EXPECT_EQ(tse.Aufrufe[1].ClientID, QStringLiteral("KASSE1"));
        EXPECT_EQ(tse.Abschluesse().last(), QStringLiteral("SonstigerVorgang|") + QString::fromUtf8(f.daten));
    }
    EXPECT_EQ(Reihen().size(), 4);
}

TEST_P(KassenbuchTest, NoHandEntryIsStoredWithoutItsTseRecord) {
    TKassenbuchHandeintrag e;
    e.Klasse = 0;
    e.Satz = 19;
    e.Brutto = 20;
    e.Datum = kJetzt;
    // The TSE did not start: refused before anything is written, as the receipt save refuses.
    try {
        BucheKassenbuchHandeintrag(e, MitTse(false));
        ADD_FAILURE() << "no error";
    } catch (const ETestException& f) {
        EXPECT_EQ(f.Message(), kKassenbuchungWegenTse);
    }
    EXPECT_TRUE(Protokolliert(kKassenbuchungWegenTse + QStringLiteral(" TSE NICHT OK")));
    TKassenTseLage ohneTreiber = MitTse();
    ohneTreiber.Tse = nullptr;
    EXPECT_THROW(BucheKassenbuchHandeintrag(e, ohneTreiber), ETestException);
    // A rate the process data have no place for.
    TKassenbuchHandeintrag dreizehn = e;
    dreizehn.Klasse = 2;
    dreizehn.Satz = 13;
    EXPECT_THROW(BucheKassenbuchHandeintrag(dreizehn, MitTse(), 2), ETestException);
    EXPECT_TRUE(tse.Aufrufe.isEmpty());

    // A failed finish rolls the row back; a failed start sends no finish.
    tse.FinishCode = 3;
    prompts->Expect(QStringLiteral("TSE-Transaktion abschließen fehlgeschlagen!3"));
    EXPECT_FALSE(BucheKassenbuchHandeintrag(e, MitTse()));
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler Kassenbuch: TSE-Transaktion abschließen fehlgeschlagen!3")));
    tse.FinishCode = 0;
    tse.StartCode = 2;
    tse.Aufrufe.clear();
    prompts->Expect(QStringLiteral("TSE-Transaktion starten fehlgeschlagen!2"));
    EXPECT_FALSE(BucheKassenbuchHandeintrag(e, MitTse()));
    // first the transaction the failed finish left open is finished as an aborted receipt, then the start fails
    ASSERT_EQ(tse.Aufrufe.size(), 2);
    EXPECT_EQ(tse.Aufrufe[0].Daten, QStringLiteral("AVBelegabbruch^0.00_0.00_0.00_0.00_0.00^"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("TseBelegabbrueche")), 1);
    EXPECT_TRUE(Reihen().isEmpty());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 0);
}

TEST_P(KassenbuchTest, ASaveThatFailsAfterTheTseFinishedKeepsItsNumberInTheLog) {
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!"));
    EXPECT_FALSE(SpeichereMitTse(Db(), QStringLiteral("Kassenbuch"), [](qint64& nummer) {
        nummer = 17;
        throw ETestException(QStringLiteral("Verbindung verloren"));
    }));
    EXPECT_TRUE(Protokolliert(QStringLiteral("TSE-Transaktion 17 abgeschlossen, aber nicht gespeichert: Kassenbuch")));
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler Kassenbuch: Verbindung verloren")));
}

TEST_P(KassenbuchTest, TwoTillsPostingAtOnceDrawDistinctNumbers) {
    constexpr int kJe = 15;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int platz) {
        for (int i = 0; i < kJe; ++i) {
            TBelegSummen s;
            s.NettoA = 1 + platz, s.NettoD = 1;
            TKassenbuchBuchung b;
            b.Firma = 1;
            b.Datum = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
            b.Summen = s;
            b.Vorgang = kKassenverkauf;
            PostKassenbuchShopEinnahme(b, db);
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    const QList<TReihe> r = Reihen();
    ASSERT_EQ(r.size(), 4 * kJe);
    for (int i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i].Id, i + 1);
}

// The presets keep the business cases' keys; the page shows them in words and stores what is chosen or typed
// in words under its key again. Any other text is shown and stored as it is.
TEST(KassenbuchVorgang, TheKeysAreShownInWordsAndStoredAsKeys) {
    const struct {
        QString schluessel, text;
    } faelle[] = {
        {QStringLiteral("DifferenzSollIst"), QStringLiteral("Differenz Soll/Ist")},
        {QStringLiteral("TrinkgeldAG"), QStringLiteral("Trinkgeld Arbeitgeber")},
        {QStringLiteral("TrinkgeldAN"), QStringLiteral("Trinkgeld Arbeitnehmer")},
        {QStringLiteral("Anfangsbestand"), QStringLiteral("Anfangsbestand")},
        {QStringLiteral("Kassenverkauf Storno"), QStringLiteral("Kassenverkauf Storno")},
        {QStringLiteral("Kaffee für das Büro"), QStringLiteral("Kaffee für das Büro")},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(KassenbuchVorgangText(f.schluessel), f.text);
        EXPECT_EQ(KassenbuchVorgangSchluessel(f.text), f.schluessel);
    }
    // typed in another case, still the business case
    EXPECT_EQ(KassenbuchVorgangSchluessel(QStringLiteral("differenz soll/ist")), QStringLiteral("DifferenzSollIst"));
    for (const char* v : {"Anfangsbestand", "Einlage", " Anfangsbestand "})
        EXPECT_TRUE(IstKassenbuchAnfangsbestand(QLatin1String(v))) << v;
    for (const char* v : {"Privateinlage", "Einzahlung", "Kassenverkauf"})
        EXPECT_FALSE(IstKassenbuchAnfangsbestand(QLatin1String(v))) << v;
}

// The opening cash since a time: the cash deposits "Anfangsbestand" and "Einlage" from it until now, of the
// firm, in the live table.
TEST_P(KassenbuchTest, TheOpeningCashSinceATimeCountsOnlyTheOpeningDeposits) {
    const auto eintrag = [this](const QDateTime& datum, double ein, const QString& vorgang, int zahlungsart = 0, int firma = 1) {
        InsertRow(Db(), QStringLiteral("KassenbuchShop"), {{"Firma", firma}, {"ID_Kassenbuch", ++m_id}, {"Datum", datum}, {"EinnahmenBrutto", ein},
                                                           {"AusgabenBrutto", 0.0}, {"Zahlungsart", zahlungsart},
                                                           {"Belegnummer", QStringLiteral("h")}, {"Vorgang", vorgang}});
    };
    const QDateTime ab = kJetzt.addSecs(-3600);
    eintrag(ab.addSecs(-1), 1, QStringLiteral("Anfangsbestand"));        // before: not counted
    eintrag(ab, 20, QStringLiteral("Anfangsbestand"));                   // at the time: counted
    eintrag(ab.addSecs(60), 30, QStringLiteral("Einlage"));              // the login's: counted
    eintrag(ab.addSecs(60), 400, QStringLiteral("Privateinlage"));       // another deposit
    eintrag(ab.addSecs(60), 5000, QStringLiteral("Anfangsbestand"), 1);  // no cash
    eintrag(ab.addSecs(60), 60000, QStringLiteral("Anfangsbestand"), 0, 2);  // another firm
    EXPECT_DOUBLE_EQ(SumKassenbuchAnfangsbestandSeit(ab, TKassenbuch::Shop, 1, Db()), 50);
    EXPECT_DOUBLE_EQ(SumKassenbuchEinlagenSeit(ab, TKassenbuch::Shop, 1, Db()), 450);
}

TEST_P(KassenbuchTest, TheListAndTheNextNumberReadThroughTheKeys) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the plan is SQLite's";
    const TKassenbuchListe l = KassenbuchListe(kJetzt.date(), kJetzt.date(), true);
    const QStringList liste = SqlitePlan(Db(), QStringLiteral("select * from KassenbuchShop where ") + l.Where +
                                                   QStringLiteral(" order by ID_Kassenbuch desc"), l.Params);
    EXPECT_TRUE(TableScanStep(liste, QStringLiteral("KassenbuchShop")).isEmpty()) << liste.join(QLatin1Char('\n')).toStdString();
    const QStringList id = SqlitePlan(Db(), QStringLiteral("select max(ID_Kassenbuch) as MaxNummer from KassenbuchShop where Firma = :pfirma"),
                                      {{QStringLiteral("pfirma"), 1}});
    EXPECT_TRUE(TableScanStep(id, QStringLiteral("KassenbuchShop")).isEmpty()) << id.join(QLatin1Char('\n')).toStdString();
}

TEST_P(KassenbuchTest, ATillKilledAfterTheTseFinishedLeavesNoRow) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "a server rolls back the transaction of a lost client by itself";
    TseBibliothekBereitstellen();
    const QString tse = home->file(QStringLiteral("tse"));
    TseEinrichten(tse);
    QProcess kasse;
    kasse.start(QStringLiteral(RV_TSE_ABBRUCH_PATH), {Db().databaseName(), home->path(), tse, QString::fromLatin1(kTestTsePin)});
    ASSERT_TRUE(kasse.waitForStarted(30000));
    QByteArray ausgabe;
    while (!ausgabe.contains('\n') && kasse.state() == QProcess::Running && kasse.waitForReadyRead(60000))
        ausgabe += kasse.readAllStandardOutput();
    ASSERT_TRUE(ausgabe.startsWith("TSE-ABGESCHLOSSEN ")) << ausgabe.toStdString() << kasse.readAllStandardError().toStdString();
    const QList<QByteArray> teile = ausgabe.trimmed().split(' ');
    ASSERT_EQ(teile.size(), 3);
    EXPECT_EQ(teile[2], "0");
    kasse.kill();  // SIGKILL: no handler of the till runs
    kasse.waitForFinished(30000);
    // The row the till had written is gone with its transaction; the TSE has the finished transaction.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 0);
    TTseDienst dienst(WormApiDatei(), [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = QStringLiteral("KASSE1");
    d.Pin = QString::fromLatin1(kTestTsePin);
    d.Laufwerk = tse;
    ASSERT_TRUE(dienst.Starten(d).Bereit);
    TTseExportAuftrag a;
    a.Ordner = home->path();
    a.Art = TTseExportAuftrag::NachNummern;
    a.VonNummer = a.BisNummer = teile[1].toLongLong();
    const TTseExportErgebnis e = dienst.Exportieren(a);
    ASSERT_TRUE(e.Ok) << e.Meldung.toStdString();
    QFile datei(e.Datei);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const TTseArchiv archiv = LiesTseArchiv(datei.readAll());
    EXPECT_EQ(archiv.Transaktionen.size(), 2);  // its start and its finish
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassenbuchTest, AllDialects(), DialectParamName);

// The cash book switched on during the day: the till's open receipts stored while it was off come in, each
// once, at its own time, with its classes, its kind and its till; another till's receipts, closed receipts,
// interim bills and receipts already posted stay as they are; a second switch-on posts nothing more.
TEST_P(KassenbuchTest, SwitchedOnDuringTheDayTheOpenReceiptsComeIntoTheCashBook) {
    for (const TAbrechnungsKasse kasse : {TAbrechnungsKasse::Shop, TAbrechnungsKasse::Gastro}) {
        const bool shop = kasse == TAbrechnungsKasse::Shop;
        SCOPED_TRACE(shop ? "Shop" : "Gastro");
        const QString buch = shop ? QStringLiteral("KassenbuchShop") : QStringLiteral("KassenbuchGastro");
        int id = 0;
        // nummer, kassa, status, zahlungsart, betrag (class A at 19 %, two rows), hinweis
        const auto beleg = [&](int nummer, int kassa, int status, int zahlungsart, double betrag, const QString& hinweis = QString()) {
            const double netto = RoundToCents(betrag / 1.19);
            for (int p = 1; p <= 2; ++p)
                InsertRow(Db(), BelegTabelle(kasse),
                          {{"ID_Barverkaufspositionen", ++id}, {"Firma", 1}, {"Periode_bv", 20240315}, {"Barverkauf_nr", nummer},
                           {"Position_X", p}, {"Kassa", kassa}, {"Erfassung", kJetzt.addSecs(-3600 + nummer)}, {"Status", status},
                           {"Zahlungsart", zahlungsart}, {"BarBetrag", betrag}, {"MWSTABetrag", RoundToCents(betrag - netto)},
                           {"NettoABetrag", netto}, {"MWSTBBetrag", 0.0}, {"MWSTCBetrag", 0.0}, {"MWSTDBetrag", 0.0},
                           {"NettoBBetrag", 0.0}, {"NettoCBetrag", 0.0}, {"NettoDBetrag", 0.0}, {"Hinweis", hinweis}});
        };
        beleg(1, 2, 0, 0, 11.90);                                          // open, cash: comes in
        beleg(2, 2, 0, 1, 5.95);                                           // open, card: comes in as card
        beleg(3, 2, 0, 0, -11.90, QStringLiteral("Storno von Barverkauf Nr. 1"));  // its storno
        beleg(4, 2, 1, 0, 2.38);                                           // closed before: not
        beleg(5, 1, 0, 0, 3.57);                                           // another till: not
        beleg(-2, 2, 0, 0, 1.19);                                          // an interim bill: not
        beleg(6, 2, 0, 0, 4.76);                                           // posted at its save already
        TBelegSummen gebucht;
        gebucht.Gesamtbetrag = 4.76;
        gebucht.NettoA = 4.0;
        gebucht.MwstA = 0.76;
        TKassenbuchBuchung schon = Buchung(0, gebucht);
        schon.Belegnummer = 6;
        schon.Kassa = 2;
        if (shop)
            BucheKassenbuchShopEinnahme(schon, Db());
        else
            PostKassenbuchGastroEinnahme(schon, Db());

        EXPECT_EQ(NachbucheOffeneBelege(kasse, 1, 2, Db()), 3);
        EXPECT_EQ(NachbucheOffeneBelege(kasse, 1, 2, Db()), 0);
        const QList<TReihe> reihen = Reihen(buch);
        ASSERT_EQ(reihen.size(), 4);
        const struct {
            QString beleg, vorgang;
            int zahlungsart;
            double brutto;
        } erwartet[] = {{"6", kKassenverkauf, 0, 4.76}, {"1", kKassenverkauf, 0, 11.90}, {"2", kKassenverkauf, 1, 5.95},
                        {"3", kKassenverkaufStorno, 0, -11.90}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(reihen[i].Beleg, erwartet[i].beleg);
            EXPECT_EQ(reihen[i].Vorgang, erwartet[i].vorgang);
            EXPECT_EQ(reihen[i].Zahlungsart, erwartet[i].zahlungsart);
            EXPECT_DOUBLE_EQ(reihen[i].EinnahmenBrutto, erwartet[i].brutto);
            EXPECT_DOUBLE_EQ(reihen[i].Umsatzsteuer, 19);
        }
        // at the receipt's own time and under its till: the drawer of till 2 holds the cash of its receipts
        TQuery q(Db(), QStringLiteral("select Datum, Kassa from ") + buch + QStringLiteral(" where Belegnummer = '2'"));
        q.Open();
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Datum")), kJetzt.addSecs(-3600 + 2));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Kassa")), 2);
        const double stand = shop ? ReadKassenstandShop(1, Db(), 2) : ReadKassenstandGastro(1, Db(), 2);
        EXPECT_DOUBLE_EQ(stand, 4.76);
        EXPECT_TRUE(Protokolliert(QStringLiteral("Kassenbuch eingeschaltet: 3 Belege der Kassa 2 nachgebucht")));
        TQuery(Db(), QStringLiteral("delete from Protokoll")).ExecSQL();
    }
}

// A receipt sold without VAT ("ohne USt.") keeps its amounts in its classes with no VAT on them: its rows stand
// at 0 %, not at the rates of the classes (6.00 of a 19 % article booked "19 %" with no VAT in it), at its save
// (the flag of its split) and when the cash book, switched on later, posts it from its rows (`KundeBruttoNetto`).
TEST_P(KassenbuchTest, AReceiptWithoutVatPostsItsClassesAtZeroPercent) {
    TBelegSummen s;
    s.NettoA = 6.00, s.NettoB = 2.00;
    s.Gesamtbetrag = 8.00;
    s.OhneUst = true;
    PostKassenbuchShopEinnahme(Buchung(0, s));
    for (int p = 1; p <= 2; ++p)
        InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"),
                  {{"ID_Barverkaufspositionen", p}, {"Firma", 1}, {"Periode_bv", 20240315}, {"Barverkauf_nr", 7}, {"Position_X", p},
                   {"Kassa", 1}, {"Erfassung", kJetzt}, {"Status", 0}, {"Zahlungsart", 0}, {"BarBetrag", 8.00}, {"KundeBruttoNetto", 1},
                   {"MWSTABetrag", 0.0}, {"NettoABetrag", 6.00}, {"MWSTBBetrag", 0.0}, {"NettoBBetrag", 2.00}, {"MWSTCBetrag", 0.0},
                   {"NettoCBetrag", 0.0}, {"MWSTDBetrag", 0.0}, {"NettoDBetrag", 0.0}, {"Hinweis", QString()}});
    EXPECT_EQ(NachbucheOffeneBelege(TAbrechnungsKasse::Gastro, 1, 1, Db()), 1);
    for (const QString& buch : {QStringLiteral("KassenbuchShop"), QStringLiteral("KassenbuchGastro")}) {
        SCOPED_TRACE(buch.toStdString());
        const QList<TReihe> r = Reihen(buch);
        ASSERT_EQ(r.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(r[i].EinnahmenBrutto, i == 0 ? 6.00 : 2.00);
            EXPECT_DOUBLE_EQ(r[i].Umsatzsteuer, 0);
            EXPECT_DOUBLE_EQ(r[i].EnthalteneUmsatzsteuer, 0);
        }
    }
}
