#include "reports/statistiken.h"

#include "../core/report/report_test_util.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "reports/statistikbericht.h"
#include "support/rulesdb.h"

#include <QRegularExpression>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// Firm 1 sells five articles of two groups; a returns-only article, two articles of the same turnover, an
// article without master row, another firm's row and months outside the range are there to be left out or
// ranked right. The range of the tests is December 2025 to December 2026.
class StatistikTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // amounts as a German shop shows them
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Name_FI"), QStringLiteral("Muster GmbH")}});
        for (const auto& [nr, name] : {std::pair{1, "Getränke"}, std::pair{2, "Speisen"}})
            InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), nr}, {QStringLiteral("Name_AG"), QString::fromUtf8(name)}});
        const struct {
            const char *artikel, *name;
            int gruppe;
        } artikel[] = {{"E5", "Ahorn", 2}, {"A1", "Apfelsaft", 1}, {"B2", "Bier", 1}, {"C3", "Cola", 1}, {"D4", "Dessert", 2}};
        for (const auto& a : artikel)
            InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QString::fromLatin1(a.artikel)},
                                                              {QStringLiteral("Name_AR"), QString::fromLatin1(a.name)},
                                                              {QStringLiteral("Artikelgruppe"), a.gruppe}});
        Zeile(1, "A1", 2024, 12, 1, 7, 0);
        Zeile(1, "A1", 2025, 11, 1, 500, 0);  // before the range
        Zeile(1, "A1", 2025, 12, 1, 11, 0);
        Zeile(1, "A1", 2026, 3, 5, 100, 40);
        Zeile(1, "B2", 2026, 4, 10, 300, 290);
        Zeile(1, "C3", 2026, 5, -2, -50, -20);  // returns only
        Zeile(1, "E5", 2026, 7, 8, 80, 0);      // the same as D4
        Zeile(1, "D4", 2026, 6, 8, 80, 0);
        Zeile(1, "Z9", 2026, 3, 1, 999, 0);     // no master row
        Zeile(2, "A1", 2026, 3, 1, 1000, 0);    // another firm
        Zeile(1, "A1", 2027, 1, 1, 70, 0);      // after the range
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Zeile(int firma, const char* artikel, int jahr, int monat, double menge, double netto, double kosten) {
        InsertRow(Db(), QStringLiteral("Artikelstatistik"),
                  {{QStringLiteral("Firma"), firma}, {QStringLiteral("Artikel"), QString::fromLatin1(artikel)}, {QStringLiteral("Jahr"), jahr},
                   {QStringLiteral("Monat"), monat}, {QStringLiteral("Menge"), menge}, {QStringLiteral("Nettoerloes"), netto},
                   {QStringLiteral("VariableKosten"), kosten}});
    }
    static TMonatsbereich Bereich() { return {2025 * 12 + 12, 2026 * 12 + 12}; }
    static QStringList Nummern(const QList<TStatistikZeile>& l) {
        QStringList n;
        for (const TStatistikZeile& z : l)
            n << z.Nummer;
        return n;
    }
};

TEST(StatistikEingabe, DatesAndGroupsOfAPage) {
    const struct {
        const char *von, *bis, *meldung;
        int monate;
    } faelle[] = {
        {"12.12.2025", "31.12.2026", "", 13},
        {"01.03.2026", "31.03.2026", "", 1},
        {"31.03.2026", "01.03.2026", "", 1},  // two days of one month, either order
        {"01.04.2026", "31.03.2026", "von Datum darf nicht größer als das bis Datum sein!", 0},
        {"1.1.26", "31.12.2026", "", 12},
        {"abc", "31.12.2026", "kein gültiges von Datum!", 0},
        {"31.02.2026", "31.12.2026", "kein gültiges von Datum!", 0},
        {"01.01.2026", "", "kein gültiges bis Datum!", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.von) + " - " + f.bis);
        QString meldung;
        TMonatsbereich m;
        try {
            m = MonatsbereichAus(QString::fromLatin1(f.von), QString::fromLatin1(f.bis));
        } catch (const ETestException& e) {
            meldung = e.Message();
        }
        EXPECT_EQ(meldung, QString::fromUtf8(f.meldung));
        if (meldung.isEmpty()) {
            EXPECT_EQ(m.Bis - m.Von + 1, f.monate);
        }
    }
    const TGruppenbereich alle = GruppenbereichAus(TStatistikArt::Artikel, false, QStringLiteral("x"));
    EXPECT_EQ(alle.Von, 0);
    EXPECT_EQ(alle.Bis, 32767);
    const TGruppenbereich sieben = GruppenbereichAus(TStatistikArt::Kunde, true, QStringLiteral(" 7 "));
    EXPECT_EQ(sieben.Von, 7);
    EXPECT_EQ(sieben.Bis, 7);
    for (const auto& [art, text] : {std::pair{TStatistikArt::Artikel, "Artikelgruppe muß Zahl sein!"},
                                    std::pair{TStatistikArt::Kunde, "Kundengruppe muß Zahl sein!"}})
        for (const char* eingabe : {"x", "", "99999999999"}) {
            try {
                GruppenbereichAus(art, true, QString::fromLatin1(eingabe));
                ADD_FAILURE() << eingabe;
            } catch (const ETestException& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(text));
            }
        }
}

TEST(StatistikEingabe, MonthKeysAndLabels) {
    EXPECT_EQ(MonatAusSchluessel(2025 * 12 + 12), 12);
    EXPECT_EQ(JahrAusSchluessel(2025 * 12 + 12), 2025);
    EXPECT_EQ(MonatAusSchluessel(2026 * 12 + 1), 1);
    EXPECT_EQ(JahrAusSchluessel(2026 * 12 + 1), 2026);
    const QStringList labels{"Jä", "Fe", "Mä", "Ap", "Ma", "Ju", "Jl", "Au", "Se", "Ok", "No", "De"};
    const QStringList namen{"Jän", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(MonatsLabel(m), labels[m - 1]);
        EXPECT_EQ(MonatsName(m), namen[m - 1]);
    }
    EXPECT_EQ(MonatsName(13), QStringLiteral("13"));
}

// Every order of the list; returns only rank last, equal values by number, unknown articles and other firms
// never appear.
TEST_P(StatistikTest, RankingByEachOrder) {
    RV_REQUIRE_DB(*tdb);
    const struct {
        TStatistikReihung reihung;
        QStringList erwartet;
    } faelle[] = {
        {srName, {"E5", "A1", "B2", "C3", "D4"}},
        {srDeckungsbeitrag, {"D4", "E5", "A1", "B2", "C3"}},
        {srUmsatz, {"B2", "A1", "D4", "E5", "C3"}},
        {srMenge, {"B2", "D4", "E5", "A1", "C3"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.reihung));
        EXPECT_EQ(Nummern(StatistikListe(TStatistikArt::Artikel, 1, Bereich(), {}, f.reihung, Db())), f.erwartet);
    }
    const QList<TStatistikZeile> l = StatistikListe(TStatistikArt::Artikel, 1, Bereich(), {}, srUmsatz, Db());
    const TStatistikZeile& a1 = l[1];
    EXPECT_EQ(a1.Name, QStringLiteral("Apfelsaft"));
    EXPECT_DOUBLE_EQ(a1.Nettoerloes, 111);  // December 2025 and March 2026, not November nor January 2027
    EXPECT_DOUBLE_EQ(a1.VariableKosten, 40);
    EXPECT_DOUBLE_EQ(a1.Menge, 6);
    EXPECT_DOUBLE_EQ(a1.Gewinn, 71);
    EXPECT_DOUBLE_EQ(a1.Wert, -111);
    EXPECT_EQ(Nummern(StatistikListe(TStatistikArt::Artikel, 1, Bereich(), {2, 2}, srUmsatz, Db())), (QStringList{"D4", "E5"}));
    EXPECT_TRUE(StatistikListe(TStatistikArt::Artikel, 1, Bereich(), {3, 3}, srUmsatz, Db()).isEmpty());
    EXPECT_TRUE(StatistikListe(TStatistikArt::Artikel, 3, Bereich(), {}, srUmsatz, Db()).isEmpty());
}

// 13 points from December 2025, each against the same month a year before; a month inside the range without
// a row is 0; a range inside one month is one point.
TEST_P(StatistikTest, ArticleChartAgainstTheYearBefore) {
    RV_REQUIRE_DB(*tdb);
    const TChartDaten c = ChartEinzeln(TStatistikArt::Artikel, 1, QStringLiteral("A1"), swUmsatz, Bereich(), Db());
    EXPECT_EQ(c.Titel, QStringLiteral("Umsatzverlauf Artikel\\A1  2025-2026"));
    EXPECT_EQ(c.Serie, QStringLiteral("Umsatz"));
    EXPECT_EQ(c.SerieVorjahr, QStringLiteral("Umsatz Vorjahr"));
    ASSERT_EQ(c.Punkte.size(), 13);
    EXPECT_EQ(c.Punkte[0].Label, QStringLiteral("De"));
    EXPECT_EQ(c.Punkte[0].Jahr, 2025);
    EXPECT_DOUBLE_EQ(c.Punkte[0].Wert, 11);
    EXPECT_DOUBLE_EQ(c.Punkte[0].Vorjahr, 7);
    EXPECT_EQ(c.Punkte[3].Label, QStringLiteral("Mä"));
    EXPECT_DOUBLE_EQ(c.Punkte[3].Wert, 100);
    EXPECT_DOUBLE_EQ(c.Punkte[3].Vorjahr, 0);
    EXPECT_DOUBLE_EQ(c.Punkte[1].Wert, 0);
    EXPECT_EQ(c.Punkte[12].Label, QStringLiteral("De"));
    EXPECT_DOUBLE_EQ(c.Punkte[12].Vorjahr, 11);
    const TChartDaten db = ChartEinzeln(TStatistikArt::Artikel, 1, QStringLiteral("A1"), swDeckungsbeitrag, {2026 * 12 + 3, 2026 * 12 + 3}, Db());
    ASSERT_EQ(db.Punkte.size(), 1);
    EXPECT_DOUBLE_EQ(db.Punkte[0].Wert, 60);
    EXPECT_EQ(db.Titel, QStringLiteral("Deck.Beitr.verlauf Artikel\\A1  2026-2026"));
    EXPECT_EQ(db.SerieVorjahr, QStringLiteral("Deck.Beitr. Vorjahr"));
    const TChartDaten menge = ChartEinzeln(TStatistikArt::Artikel, 1, QStringLiteral("C3"), swMenge, Bereich(), Db());
    EXPECT_DOUBLE_EQ(menge.Punkte[5].Wert, -2);  // returns fall below the axis
    // an empty list charts zeros for the empty number; a reversed range charts nothing
    const TChartDaten leer = ChartEinzeln(TStatistikArt::Artikel, 1, QString(), swUmsatz, Bereich(), Db());
    ASSERT_EQ(leer.Punkte.size(), 13);
    for (const TChartPunkt& p : leer.Punkte)
        EXPECT_TRUE(p.Wert == 0 && p.Vorjahr == 0);
    EXPECT_TRUE(ChartEinzeln(TStatistikArt::Artikel, 1, QStringLiteral("A1"), swUmsatz, {2026 * 12 + 5, 2026 * 12 + 4}, Db()).Punkte.isEmpty());
    // single rows read as the per-month routine does
    const TStatistikWerte w = ReadMonatswert(TStatistikArt::Artikel, 1, QStringLiteral("A1"), 3, 2026, Db());
    EXPECT_DOUBLE_EQ(w.Nettoerloes, 100);
    EXPECT_DOUBLE_EQ(w.Wert(swDeckungsbeitrag), 60);
    EXPECT_DOUBLE_EQ(ReadMonatswert(TStatistikArt::Artikel, 1, QStringLiteral("A1"), 2, 2026, Db()).Menge, 0);
}

TEST_P(StatistikTest, TotalChartAndPeriodTotal) {
    RV_REQUIRE_DB(*tdb);
    const TChartDaten c = ChartGesamt(TStatistikArt::Artikel, 1, swUmsatz, Bereich(), {}, QStringLiteral(" € "), Db());
    EXPECT_EQ(c.Titel, QStringLiteral("Umsatzverlauf Gesamt 2025-2026\nUmsatz = 521,00€"));
    ASSERT_EQ(c.Punkte.size(), 13);
    EXPECT_DOUBLE_EQ(c.Punkte[0].Wert, 11);
    EXPECT_DOUBLE_EQ(c.Punkte[0].Vorjahr, 7);
    EXPECT_DOUBLE_EQ(c.Punkte[3].Wert, 100);  // neither the unknown article nor the other firm
    EXPECT_DOUBLE_EQ(c.Punkte[6].Wert, 80);
    const TChartDaten speisen = ChartGesamt(TStatistikArt::Artikel, 1, swMenge, Bereich(), {2, 2}, QStringLiteral("€"), Db());
    EXPECT_EQ(speisen.Titel, QStringLiteral("Mengeverlauf Gesamt 2025-2026\nMenge = 16,00"));
    EXPECT_DOUBLE_EQ(speisen.Punkte[3].Wert, 0);
    const TChartDaten gewinn = ChartGesamt(TStatistikArt::Artikel, 1, swDeckungsbeitrag, Bereich(), {1, 1}, QStringLiteral("EUR"), Db());
    EXPECT_EQ(gewinn.Titel, QStringLiteral("Deck.Beitr.verlauf Gesamt 2025-2026\nDeck.Beitr. = 51,00EUR"));
    const TChartDaten leer = ChartGesamt(TStatistikArt::Artikel, 1, swUmsatz, {2020 * 12 + 1, 2020 * 12 + 2}, {}, QStringLiteral("€"), Db());
    EXPECT_EQ(leer.Titel, QStringLiteral("Umsatzverlauf Gesamt 2020-2020\nUmsatz = 0,00€"));
    // the routines of one month and of the period agree with the chart
    EXPECT_DOUBLE_EQ(ReadMonatswertGesamt(TStatistikArt::Artikel, 1, 2026, 3, {}, Db()).Nettoerloes, 100);
    EXPECT_DOUBLE_EQ(ReadMonatswertGesamt(TStatistikArt::Artikel, 1, 2020, 3, {}, Db()).Nettoerloes, 0);
    const TStatistikWerte summe = ReadGesamtBetraege(TStatistikArt::Artikel, 1, Bereich(), {}, Db());
    EXPECT_DOUBLE_EQ(summe.Nettoerloes, 521);
    EXPECT_DOUBLE_EQ(summe.Menge, 30);
}

// The customer twin: customers joined on firm and number, their own groups.
TEST_P(StatistikTest, CustomerStatisticsAreTheTwin) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 4}, {QStringLiteral("Name_KG"), QStringLiteral("Wirte")}});
    for (const auto& [firma, kunde, name, gruppe] : {std::tuple{1, 10, "Huber", 4}, std::tuple{1, 11, "Maier", 5}, std::tuple{2, 12, "Fremd", 4}})
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{QStringLiteral("Firma"), firma}, {QStringLiteral("Kunde"), kunde},
                                                         {QStringLiteral("Name_KU"), QString::fromLatin1(name)}, {QStringLiteral("Kundengruppe"), gruppe}});
    const auto zeile = [&](int firma, int kunde, int jahr, int monat, double netto) {
        InsertRow(Db(), QStringLiteral("Kundenstatistik"),
                  {{QStringLiteral("Firma"), firma}, {QStringLiteral("Kunde"), kunde}, {QStringLiteral("Jahr"), jahr}, {QStringLiteral("Monat"), monat},
                   {QStringLiteral("Menge"), 1}, {QStringLiteral("Nettoerloes"), netto}, {QStringLiteral("VariableKosten"), 0}});
    };
    zeile(1, 10, 2026, 2, 50);
    zeile(1, 11, 2026, 2, 70);
    zeile(1, 10, 2025, 2, 5);
    zeile(1, 12, 2026, 2, 900);  // firm 1 has no customer 12
    zeile(2, 12, 2026, 2, 800);
    EXPECT_EQ(Nummern(StatistikListe(TStatistikArt::Kunde, 1, Bereich(), {}, srUmsatz, Db())), (QStringList{"11", "10"}));
    EXPECT_EQ(Nummern(StatistikListe(TStatistikArt::Kunde, 1, Bereich(), {4, 4}, srUmsatz, Db())), (QStringList{"10"}));
    const TChartDaten k = ChartEinzeln(TStatistikArt::Kunde, 1, QStringLiteral("10"), swUmsatz, Bereich(), Db());
    EXPECT_EQ(k.Titel, QStringLiteral("Umsatzverlauf Kunde\\10  2025-2026"));
    EXPECT_DOUBLE_EQ(k.Punkte[2].Wert, 50);
    EXPECT_DOUBLE_EQ(k.Punkte[2].Vorjahr, 5);
    EXPECT_TRUE(ChartEinzeln(TStatistikArt::Kunde, 1, QStringLiteral("x"), swUmsatz, Bereich(), Db()).Punkte[2].Wert == 0);
    const TChartDaten g = ChartGesamt(TStatistikArt::Kunde, 1, swUmsatz, Bereich(), {4, 4}, QStringLiteral("€"), Db());
    EXPECT_EQ(g.Titel, QStringLiteral("Umsatzverlauf Gesamt 2025-2026\nUmsatz = 50,00€"));
    const TStatistikBerichtZeilen z = StatistikBerichtZeilen(TStatistikArt::Kunde, 1, Bereich(), {}, Db());
    ASSERT_EQ(z.Zeilen.size(), 1);  // customer 11's group 5 has no master row
    EXPECT_EQ(z.Zeilen[0][z.Felder.indexOf(QStringLiteral("Name_KG"))].toString(), QStringLiteral("Wirte"));
}

// The ranking and the total chart find the firm's months through the index on (Firma, Jahr, Monat).
TEST_P(StatistikTest, RankingAndTotalsReadThroughTheMonthIndex) {
    RV_REQUIRE_DB(*tdb);
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "EXPLAIN QUERY PLAN is SQLite's";
    const auto plan = [&](TQuery& q) {
        QStringList zeilen;
        for (q.Open(); !q.Eof(); q.Next())
            zeilen << q.AsString(QStringLiteral("detail"));
        return zeilen.join(QLatin1Char('\n'));
    };
    for (TStatistikArt art : {TStatistikArt::Artikel, TStatistikArt::Kunde}) {
        for (const QString& sql : {StatistikListeSql(art, srUmsatz), ChartGesamtSql(art)}) {
            TQuery q(Db(), QStringLiteral("explain query plan ") + sql);
            SetzeListenParameter(q, art, 1, Bereich(), {});
            const QString alles = plan(q);
            EXPECT_TRUE(alles.contains(QStringLiteral("SEARCH S USING INDEX"))) << alles.toStdString();
            EXPECT_TRUE(alles.contains(QStringLiteral("Jahr>? AND Jahr<?"))) << alles.toStdString();
        }
        // one article's (customer's) months along the key of the statistics rows
        TQuery q(Db(), QStringLiteral("explain query plan ") + ChartEinzelnSql(art));
        SetzeChartEinzelnParameter(q, art, 1, QStringLiteral("1"), Bereich());
        const QString alles = plan(q);
        EXPECT_TRUE(alles.contains(QRegularExpression(QStringLiteral("SEARCH S USING (INDEX|PRIMARY KEY).*Jahr>\\? AND Jahr<\\?")))) << alles.toStdString();
    }
}

// The report without month detail: one line per article with its sums, the group sums and the report sums;
// with it the months by name. Each group starts a page.
TEST_P(StatistikTest, ReportWithAndWithoutMonths) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    QTemporaryDir dir;
    const TStatistikBerichtZeilen zeilen = StatistikBerichtZeilen(TStatistikArt::Artikel, 1, Bereich(), {}, Db());
    ASSERT_EQ(zeilen.Zeilen.size(), 6);
    const auto drucken = [&](bool monate) {
        TStatistikBericht b(TStatistikArt::Artikel);
        b.VonText = QStringLiteral("01.12.2025");
        b.BisText = QStringLiteral("31.12.2026");
        b.Monatsverlauf = monate;
        const QString pdf = dir.path() + (monate ? QStringLiteral("/mit.pdf") : QStringLiteral("/ohne.pdf"));
        EXPECT_TRUE(b.Ausgeben(zeilen, TReportDevice::PdfFile, pdf));
        return pdf;
    };
    const QString ohne = drucken(false);
    EXPECT_EQ(PdfPageCount(ohne), 2);
    const QString seite1 = PdfText(ohne, 1);
    EXPECT_TRUE(seite1.contains(QStringLiteral("Artikelstatistik"))) << seite1.toStdString();
    EXPECT_TRUE(seite1.contains(QStringLiteral("01.12.2025 - 31.12.2026")));
    EXPECT_FALSE(seite1.contains(QStringLiteral("Summe Artikel:")));
    EXPECT_FALSE(seite1.contains(QStringLiteral("Dez")));
    // A1: 6 pieces, 40 costs, 111 turnover, 71 margin on one line
    EXPECT_TRUE(seite1.contains(QRegularExpression(QStringLiteral("A1\\s+Apfelsaft\\s+6,00\\s+40,00\\s+111,00\\s+71,00")))) << seite1.toStdString();
    EXPECT_EQ(seite1.count(QStringLiteral("Apfelsaft")), 1);
    // the drinks' group sums: 14 pieces, 310 costs, 361 turnover, 51 margin
    EXPECT_TRUE(seite1.contains(QRegularExpression(QStringLiteral("Artikelgruppe:\\s+Getränke\\s+14,00\\s+310,00\\s+361,00\\s+51,00")))) << seite1.toStdString();
    const QString seite2 = PdfText(ohne, 2);
    EXPECT_TRUE(seite2.contains(QRegularExpression(QStringLiteral("Gesamtbeträge:\\s+30,00\\s+310,00\\s+521,00\\s+211,00")))) << seite2.toStdString();
    const QString mit = PdfText(drucken(true));
    EXPECT_TRUE(mit.contains(QRegularExpression(QStringLiteral("2025\\s+Dez\\s+1,00\\s+0,00\\s+11,00")))) << mit.toStdString();
    EXPECT_TRUE(mit.contains(QStringLiteral("Summe Artikel:")));
    EXPECT_TRUE(mit.contains(QStringLiteral("Mär")));

    prompts->Expect(QStringLiteral("Keine Daten für Ausdruck !"));
    TStatistikBericht leer(TStatistikArt::Artikel);
    EXPECT_FALSE(leer.Ausgeben(StatistikBerichtZeilen(TStatistikArt::Artikel, 1, {2020 * 12 + 1, 2020 * 12 + 1}, {}, Db()),
                               TReportDevice::PdfFile, dir.path() + QStringLiteral("/leer.pdf")));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/leer.pdf")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, StatistikTest, AllDialects(), DialectParamName);

}  // namespace
