// The rows of the restaurant closing and journal reports and of the waiter takings on every dialect: one row
// per receipt, a storno and its sale, an interim bill, the seventh payment kind, the bounds of the ranges,
// the journal's amounts, the waiter key, and the indexes the statements read through.

#include "support/rulesdb.h"
#include "tills/gastrobelege.h"
#include "tills/rules/angestelltenumsatz.h"
#include "tills/rules/gastroberichtsdaten.h"
#include "tills/rules/kellnereinnahmen.h"

#include "core/exceptions.h"
#include "core/rules/angestelltenpin.h"
#include "core/rules/prices.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {

using TPosten = TGastroTestPosten;

class GastroBerichtsdatenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Getränke"}});
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Speisen"}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "BIER"}, {"Name_AR", "Bier"}, {"Artikelgruppe", 1}, {"Einheit", "Stk"}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "WEIN"}, {"Name_AR", "Wein"}, {"Artikelgruppe", 1}, {"Einheit", "Gl"}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "STEAK"}, {"Name_AR", "Steak"}, {"Artikelgruppe", 2}, {"Einheit", "Stk"}});
    }

    void Speichere(int nummer, const QDateTime& erfassung, int zahlungsart, const QList<TPosten>& posten, int kassa = 1, int status = 0,
                   int abrechnung = 0, const QDateTime& abgerechnet = {}, int angNr = 5, const QString& hinweis = {}, int kundeBruttoNetto = 0) {
        SpeichereGastroBeleg(Db(), m_id, {nummer, erfassung, zahlungsart, posten, kassa, status, abrechnung, abgerechnet, angNr,
                                          QStringLiteral("Kellner %1").arg(angNr), hinweis, kundeBruttoNetto});
    }
    // A sale of two beers and a steak, its storno, an interim bill, a chip payment and two equal receipts of
    // one instant, all open at till 1.
    void OffenerTag() {
        const QDateTime mittag(QDate(2024, 12, 31), QTime(12, 0));
        Speichere(1, mittag, 0, {{"BIER", 2, 4.0}, {"STEAK", 1, 18.5}});
        Speichere(2, mittag.addSecs(60), 0, {{"BIER", -2, 4.0}, {"STEAK", -1, 18.5}}, 1, 0, 0, {}, 5,
                   QStringLiteral("Storno von Barverkauf Nr. 1"));
        Speichere(-1, mittag.addSecs(120), 0, {{"WEIN", 10, 9.9}});
        Speichere(3, mittag.addSecs(180), 6, {{"WEIN", 1, 5.0}});
        Speichere(4, mittag.addSecs(240), 0, {{"BIER", 1, 3.0}});
        Speichere(5, mittag.addSecs(240), 0, {{"BIER", 1, 3.0}});
        Speichere(6, mittag.addSecs(300), 1, {{"WEIN", 2, 4.0}});
    }
    static TBerichtsauswahl Offen(const TZahlartFilter& f = TZahlartFilter::Alle()) {
        TBerichtsauswahl a;
        a.Firma = 1, a.Kassa = 1, a.Zahlarten = f;
        return a;
    }
    static double Summe(const TBerichtsZeilen& z, const QString& feld, int zahlungsart = -1) {
        double s = 0;
        for (int i = 0; i < z.Anzahl(); ++i)
            if (zahlungsart < 0 || z.Wert(i, QStringLiteral("Zahlungsart")).toInt() == zahlungsart)
                s += z.Wert(i, feld).toDouble();
        return RoundToCents(s);
    }

    int m_id = 0;
};

TEST_P(GastroBerichtsdatenTest, TheOpenDayListsEachReceiptOnceWithStornoAndChipButNoInterimBill) {
    OffenerTag();
    const TBerichtsZeilen b = GastroBerichtsBelege(Offen(), Db());
    QList<int> nummern;
    for (int i = 0; i < b.Anzahl(); ++i)
        nummern << b.Wert(i, QStringLiteral("Barverkauf_nr")).toInt();
    // Cash first, newest first; the card; the chip payment last under its own text.
    EXPECT_EQ(nummern, (QList<int>{5, 4, 2, 1, 6, 3}));
    EXPECT_EQ(b.Wert(5, QStringLiteral("ArtZahlung")).toString(), QStringLiteral("CHIP-ZAHLUNG"));
    EXPECT_EQ(b.Wert(4, QStringLiteral("ArtZahlung")).toString(), QStringLiteral("EC-CARD"));
    // The sale and its storno cancel out; the two equal receipts of one instant both count.
    EXPECT_DOUBLE_EQ(Summe(b, QStringLiteral("BarBetragGesamt"), 0), 6.0);
    EXPECT_DOUBLE_EQ(Summe(b, QStringLiteral("BarBetragGesamt")), 19.0);

    // Unticking cash leaves the card and the chip payment, which has no box and always counts.
    TZahlartFilter ohneBar;
    ohneBar.Angehakt[0] = false;
    EXPECT_DOUBLE_EQ(Summe(GastroBerichtsBelege(Offen(ohneBar), Db()), QStringLiteral("BarBetragGesamt")), 13.0);

    // The article part: each line with its amount; the steak sold and cancelled sums to nothing.
    const TBerichtsZeilen artikel = GastroBerichtsArtikel(Offen(), {}, Db());
    EXPECT_EQ(artikel.Anzahl(), 8);
    double steak = 0, steakMenge = 0;
    for (int i = 0; i < artikel.Anzahl(); ++i)
        if (artikel.Wert(i, QStringLiteral("Artikel")).toString() == QLatin1String("STEAK")) {
            steak += artikel.Wert(i, QStringLiteral("Betrag")).toDouble();
            steakMenge += artikel.Wert(i, QStringLiteral("Menge")).toDouble();
        }
    EXPECT_DOUBLE_EQ(steak, 0.0);
    EXPECT_DOUBLE_EQ(steakMenge, 0.0);
    EXPECT_DOUBLE_EQ(Summe(artikel, QStringLiteral("Betrag")), 19.0);
    EXPECT_EQ(artikel.Wert(0, QStringLiteral("Name_AG")).toString(), QStringLiteral("Getränke"));
}

TEST_P(GastroBerichtsdatenTest, TheClosingsOfARangeEndBeforeTheFirstInstantAfterTheLastDay) {
    const QDate bis(2024, 12, 31);
    struct {
        int nummer;
        QDateTime abgerechnet;
    } const abrechnungen[] = {{1, QDateTime(QDate(2024, 12, 1), QTime(0, 0))},    // first instant of the range
                              {2, QDateTime(bis, QTime(23, 59, 59))},             // last second of the range
                              {3, QDateTime(bis.addDays(1), QTime(0, 0))},        // midnight after: outside
                              {4, QDateTime(QDate(2024, 11, 30), QTime(23, 59, 59))}};  // before: outside
    int nr = 10;
    for (const auto& a : abrechnungen) {
        // two receipts of one instant and amount in every closing
        for (int i = 0; i < 2; ++i)
            Speichere(++nr, a.abgerechnet.addSecs(-3600), 0, {{"BIER", 1, 2.5}}, 1, 1, a.nummer, a.abgerechnet);
    }
    TAbrechnungsListenFilter f;
    f.Firma = 1, f.Von = QDate(2024, 12, 1), f.Bis = bis;
    const TBerichtsZeilen liste = GastroAbrechnungenMitSummen(f, Db());
    ASSERT_EQ(liste.Anzahl(), 2);
    EXPECT_EQ(liste.Wert(0, QStringLiteral("TagesabrechnungNummer")).toInt(), 2);  // newest first
    EXPECT_EQ(liste.Wert(1, QStringLiteral("TagesabrechnungNummer")).toInt(), 1);
    EXPECT_DOUBLE_EQ(liste.Wert(0, QStringLiteral("BarBetragGesamt")).toDouble(), 5.0);

    TBerichtsauswahl a;
    a.Art = TBerichtsauswahl::TArt::Bereich;
    a.Firma = 1, a.Bereich = f;
    EXPECT_EQ(GastroBerichtsBelege(a, Db()).Anzahl(), 4);
    a.Art = TBerichtsauswahl::TArt::Abrechnung;
    a.Kassa = 1, a.Nummer = 3;
    EXPECT_EQ(GastroBerichtsBelege(a, Db()).Anzahl(), 2);
}

TEST_P(GastroBerichtsdatenTest, TheJournalLeavesOutItsUpperBoundAndKeepsEveryStatus) {
    const QDateTime von(QDate(2024, 12, 1), QTime(0, 0)), bis(QDate(2024, 12, 31), QTime(23, 59, 59));
    Speichere(1, von, 0, {{"BIER", 1, 4.0}});                                    // at the lower bound: in
    Speichere(2, bis.addSecs(-1), 1, {{"WEIN", 1, 6.0}}, 1, 1, 1, bis);          // closed: in
    Speichere(3, bis, 0, {{"STEAK", 1, 18.5}});                                  // at the upper bound: out
    Speichere(4, bis.addSecs(1), 0, {{"STEAK", 1, 18.5}});                       // midnight: out
    Speichere(5, von.addDays(1), 6, {{"BIER", 2, 4.0}});                         // chip: in
    Speichere(6, von.addDays(1), 0, {{"BIER", -2, 4.0}}, 1, 0, 0, {}, 5, QStringLiteral("Storno von Barverkauf Nr. 5"));
    Speichere(7, von.addDays(2), 0, {{"BIER", 1, 11.9}}, 1, 0, 0, {}, 5, QString(), 1);  // customer without VAT
    TGastroJournalFilter f;
    f.Firma = 1, f.Kassa = 1, f.Von = von, f.Bis = bis;
    const TBerichtsZeilen j = GastroJournal(f, {true, 0}, Db());
    QSet<int> nummern;
    for (int i = 0; i < j.Anzahl(); ++i)
        nummern << j.Wert(i, QStringLiteral("Barverkauf_nr")).toInt();
    EXPECT_EQ(nummern, (QSet<int>{1, 2, 5, 6, 7}));
    // The customer without VAT is listed net and marked.
    for (int i = 0; i < j.Anzahl(); ++i)
        if (j.Wert(i, QStringLiteral("Barverkauf_nr")).toInt() == 7) {
            EXPECT_DOUBLE_EQ(j.Wert(i, QStringLiteral("Betrag")).toDouble(), 10.0);
            EXPECT_EQ(j.Wert(i, QStringLiteral("Markierung")).toInt(), 2);
        }
    EXPECT_DOUBLE_EQ(Summe(j, QStringLiteral("Betrag")), 20.0);
    // A customer range that names nobody else.
    f.VonKunde = f.BisKunde = 99;
    EXPECT_EQ(GastroJournal(f, {true, 0}, Db()).Anzahl(), 0);
}

TEST_P(GastroBerichtsdatenTest, AWaitersTakingsCountEachOpenReceiptOnce) {
    Speichere(1, QDateTime(QDate(2024, 12, 31), QTime(20, 0)), 0, {{"BIER", 1, 4.5}, {"WEIN", 1, 8.0}});  // 12.50
    Speichere(2, QDateTime(QDate(2024, 12, 31), QTime(21, 0)), 1, {{"WEIN", 1, 7.3}});                  // 7.30
    Speichere(3, QDateTime(QDate(2024, 12, 30), QTime(21, 0)), 0, {{"WEIN", 1, 50.0}}, 1, 1, 4, QDateTime(QDate(2024, 12, 30), QTime(23, 0)));
    Speichere(-1, QDateTime(QDate(2024, 12, 31), QTime(21, 30)), 0, {{"WEIN", 1, 9.0}});  // interim bill
    Speichere(4, QDateTime(QDate(2024, 12, 31), QTime(21, 0)), 0, {{"BIER", 1, 4.0}}, 1, 0, 0, {}, 6);  // another waiter
    EXPECT_DOUBLE_EQ(KellnerEinnahmen(1, 1, 5, Db()), 19.8);
    EXPECT_DOUBLE_EQ(KellnerEinnahmen(1, 2, 5, Db()), 0.0);

    // Two receipts of one instant and one total are two receipts.
    Speichere(8, QDateTime(QDate(2024, 12, 31), QTime(22, 0)), 0, {{"BIER", 1, 3.0}});
    Speichere(9, QDateTime(QDate(2024, 12, 31), QTime(22, 0)), 0, {{"BIER", 1, 3.0}});
    EXPECT_DOUBLE_EQ(KellnerEinnahmen(1, 1, 5, Db()), 25.8);
    const QList<TAngestelltenUmsatz> heute = AngestellteHeute(1, 1, Db());
    ASSERT_EQ(heute.size(), 3);
    EXPECT_EQ(heute[0].ArtZahlung, QStringLiteral("BARZAHLUNG"));
    EXPECT_DOUBLE_EQ(heute[0].Umsatz, 18.5);  // the interim bill is no takings
    EXPECT_DOUBLE_EQ(heute[1].Umsatz, 7.3);

    // The employee journal of the open receipts and of the closing.
    EXPECT_EQ(GastroAngestelltenJournal(1, 1, 5, std::nullopt, {}, Db()).Anzahl(), 5);
    const TBerichtsZeilen abgeschlossen = GastroAngestelltenJournal(1, 1, 5, 4, {}, Db());
    ASSERT_EQ(abgeschlossen.Anzahl(), 1);
    EXPECT_DOUBLE_EQ(abgeschlossen.Wert(0, QStringLiteral("Betrag")).toDouble(), 50.0);
}

TEST_P(GastroBerichtsdatenTest, TheWaiterLogsInByPinOrByHisKey) {
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 5}, {"Name", "Max"}, {"BenutzerLogin", "max"}, {"PIN", HashAngestelltenPin("4711")}});
    Speichere(1, QDateTime(QDate(2024, 12, 31), QTime(20, 0)), 0, {{"BIER", 1, 12.5}});
    const auto fehler = [this](const QString& login, const QString& pin) {
        try {
            KellnerEinnahmenMitPin(login, pin, 1, 1, Db());
        } catch (const ETestException& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(fehler(QStringLiteral("max"), QStringLiteral("4712")), kKellnerLoginFehlgeschlagen);
    EXPECT_EQ(fehler(QStringLiteral("moritz"), QStringLiteral("4711")), kKellnerLoginFehlgeschlagen);
    EXPECT_EQ(fehler(QStringLiteral("max"), QStringLiteral("47a1")), QStringLiteral("PIN-Code muß eine Zahl sein!"));
    const TKellnerEinnahmen e = KellnerEinnahmenMitPin(QStringLiteral("max"), QStringLiteral("04711"), 1, 1, Db());
    EXPECT_DOUBLE_EQ(e.Einnahmen, 12.5);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%Login Benutzer: max für Einnahmen%'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%4711%'")), 0);

    // The key's button names the employee; "-1" nobody, a broken setting or a missing employee is said.
    QStringList knoepfe(20, QStringLiteral("-1"));
    knoepfe[2] = QStringLiteral("5");
    knoepfe[3] = QStringLiteral("x");
    knoepfe[4] = QStringLiteral("77");
    EXPECT_EQ(KellnerVonKnopf(3, knoepfe, Db()), 5);
    EXPECT_EQ(KellnerVonKnopf(1, knoepfe, Db()), std::nullopt);
    EXPECT_THROW(KellnerVonKnopf(4, knoepfe, Db()), ETestException);
    EXPECT_THROW(KellnerVonKnopf(5, knoepfe, Db()), ETestException);
    EXPECT_DOUBLE_EQ(KellnerEinnahmenMitSchluessel(5, 1, 1, Db()).Einnahmen, 12.5);
}

// The statements of the reports reach the receipt table through an index (SQLite's plan).
TEST_P(GastroBerichtsdatenTest, TheReportStatementsReadThroughIndexes) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the plan is SQLite's";
    QStringList anweisungen;
    auto* handle = *static_cast<sqlite3**>(Db().driver()->handle().data());
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* ziel, void* stmt, void*) {
            if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)))
                static_cast<QStringList*>(ziel)->append(QString::fromUtf8(sql));
            return 0;
        },
        &anweisungen);
    TBerichtsauswahl a = Offen();
    GastroBerichtsBelege(a, Db());
    GastroBerichtsArtikel(a, {}, Db());
    a.Art = TBerichtsauswahl::TArt::Abrechnung;
    GastroBerichtsBelege(a, Db());
    GastroBerichtsArtikel(a, {}, Db());
    TAbrechnungsListenFilter f;
    f.Firma = 1, f.Von = QDate(2024, 12, 1), f.Bis = QDate(2024, 12, 31);
    GastroAbrechnungenMitSummen(f, Db());
    GastroJournal({1, 1, QDateTime(QDate(2024, 12, 1), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))}, {}, Db());
    GastroAngestelltenJournal(1, 1, 5, std::nullopt, {}, Db());
    GastroAngestelltenJournal(1, 1, 5, 3, {}, Db());
    KellnerEinnahmen(1, 1, 5, Db());
    AngestellteHeute(1, 1, Db());
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    ASSERT_GE(anweisungen.size(), 10);
    static const QRegularExpression parameter(QStringLiteral("(:[A-Za-z0-9_]+|\\?)"));
    for (QString sql : anweisungen) {
        if (!sql.contains(QLatin1String("BarverkaeufeGastro")))
            continue;
        // the values do not change the plan's access path: every parameter as a number
        sql.replace(parameter, QStringLiteral("0"));
        const QStringList plan = SqlitePlan(Db(), sql);
        EXPECT_TRUE(TableScanStep(plan, QStringLiteral("BarverkaeufeGastro")).isEmpty()) << sql.toStdString() << "\n" << plan.join('\n').toStdString();
        EXPECT_TRUE(TableScanStep(plan, QStringLiteral("B")).isEmpty()) << sql.toStdString() << "\n" << plan.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroBerichtsdatenTest, AllDialects(), DialectParamName);

// The amount of a journal line: the line to the cent (five cents with that rounding), a gross line of a
// customer without VAT made net at the rate the receipt was taxed with.
TEST(GastroJournalBetrag, FollowsPriceKindCustomerAndRounding) {
    struct {
        const char* fall;
        double preis, menge, rabatt;
        int kundeBruttoNetto;
        double satz;
        TGastroBetragsregel regel;
        double erwartet;
    } const faelle[] = {
        {"gross line", 4.35, 3, 0, 0, 19, {true, 0}, 13.05},
        {"discount", 10, 1, 15, 0, 19, {true, 0}, 8.5},
        {"five cents", 4.32, 1, 0, 0, 19, {true, 2}, 4.3},
        {"storno", 4.35, -3, 0, 0, 19, {true, 0}, -13.05},
        {"customer without VAT", 11.9, 1, 0, 1, 19, {true, 0}, 10.0},
        {"customer without VAT, reduced rate", 10.7, 2, 0, 1, 7, {true, 0}, 20.0},
        {"customer without VAT, five cents", 11.9, 1, 0, 1, 7, {true, 2}, 11.1},
        {"net prices stay", 10, 1, 0, 1, 19, {false, 0}, 10.0},
    };
    for (const auto& f : faelle)
        EXPECT_DOUBLE_EQ(GastroJournalBetrag(f.preis, f.menge, f.rabatt, f.kundeBruttoNetto, f.satz, f.regel), f.erwartet) << f.fall;
    EXPECT_EQ(GastroJournalMarkierung(-1, 0), 0);
    EXPECT_EQ(GastroJournalMarkierung(7, 0), 1);
    EXPECT_EQ(GastroJournalMarkierung(7, 1), 2);
}

// The key reader's text: "OUT" alone and overlong texts are dropped, a closing "OUT" looks the key up.
TEST(Kellnerschluessel, NamesTheLockWhoseNumberItCarries) {
    QStringList schloesser(20);
    schloesser[2] = QStringLiteral(" 0123456789ABCDEFOUT ");  // lock 3, 19 characters once trimmed
    schloesser[6] = QStringLiteral("0123456789ABCDEFOUT");    // lock 7: the same number, the higher wins
    schloesser[9] = QStringLiteral("6789ABCDEFOUT");          // too short to count
    struct {
        const char* text;
        bool leeren, geprueft;
        int schloss;
    } const faelle[] = {
        {"OUT", true, false, 0},
        {"out", true, false, 0},
        {"0123456789ABCDEFOUTX", true, false, 0},  // 20 characters
        {"0123456789ABCDEFOU", false, false, 0},   // not finished yet
        {"0123456789abcdefout", false, true, 7},   // case not counted
        {"1123456789ABCDEFOUT", false, true, 0},   // not registered
        {"0123456789ABCDEF0UT", false, false, 0},  // a zero is no "O"
    };
    for (const auto& f : faelle) {
        const TSchlossAuswertung a = WerteKellnerschlossAus(QLatin1String(f.text), schloesser);
        EXPECT_EQ(a.Leeren, f.leeren) << f.text;
        EXPECT_EQ(a.Geprueft, f.geprueft) << f.text;
        EXPECT_EQ(a.Schloss, f.schloss) << f.text;
    }
    schloesser[6].clear();
    EXPECT_EQ(WerteKellnerschlossAus(QStringLiteral("0123456789ABCDEFOUT"), schloesser).Schloss, 3);
}

} // namespace
