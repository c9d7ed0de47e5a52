#include "documents/rules/belegzeile.h"

#include "core/data/sqlwindowmodel.h"
#include "documents/rules/angebotsuebersicht.h"
#include "documents/rules/auftragsuebersicht.h"
#include "documents/rules/lieferscheinuebersicht.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "support/rulesdb.h"

#include <QRegularExpression>

namespace {

// The four document overviews as their pages open them, over a small file of documents that differ in
// everything the lists show: several rows per document that disagree in status, date and user, two periods,
// master, deleted and one-time customers, a second firm, rows older than the first date shown, preview rows.
class UebersichtsTabelleTest : public RulesDbTest {
protected:
    static constexpr int kDokumente = 23;  // several pages of 4, read from both ends

    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        for (const auto& [nr, name] : {std::pair{10, "Huber GmbH"}, std::pair{11, "Filiale Huber"}})
            InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", nr}, {"Name_KU", QString::fromUtf8(name)}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Einmalkunden Erfassung"}});
        const QDateTime beginn(QDate(2024, 3, 1), QTime(8, 0));
        int id = 0;
        for (int i = 1; i <= kDokumente; ++i) {
            const int periode = i % 3 == 0 ? 20230101 : 20240101;
            const int kunde = i % 4 == 0 ? 0 : i % 4 == 1 ? 10 : i % 4 == 2 ? 11 : 99;  // 99: no master record
            for (int j = 0; j < 1 + i % 3; ++j) {
                // The first row of every fourth document lies before the first date the lists show.
                const QDateTime tag = beginn.addDays(i - (j == 0 && i % 4 == 0 ? 400 : 0) + j);
                const int status = i % 2 == 0 ? (j == 1 && i % 5 == 0 ? 55 : 50 + (i % 3 == 0 ? 2 : 0)) : 40;
                InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                          {{"ID_Artikelpositionen", ++id}, {"Firma", i == 7 ? 2 : 1}, {"Periode_ls", periode}, {"Lieferschein_nr", i},
                           {"Periode_au", periode}, {"Auftrag_nr", i}, {"Periode_re", status >= 50 ? periode : 0},
                           {"Rechnung_nr", status >= 50 ? i + 100 : 0}, {"Position_X", j + 1}, {"Kunde", kunde},
                           {"Rechnungsempfaenger", kunde == 11 ? 10 : kunde}, {"Name_EKU", kunde == 0 ? QStringLiteral(" Frau %1 ").arg(i) : QString()},
                           {"Status", status}, {"Lieferdatum", tag}, {"Rechnungsdatum", tag}, {"Auftragsdatum", tag},
                           {"Benutzer", i % 3 == 0 || (j == 1 && i % 5 == 0) ? "bert" : "anna"}, {"Rechnungsbetrag", 10.0 * i},
                           {"ZahlungsStatus", i % 2 == 0 ? "Bezahlt" : "Keine Zahlung"}, {"MWSTABetrag_O", 1.5 * i + j},
                           {"Artikel", "A1"}, {"Menge", 1.0}});
                InsertRow(Db(), QStringLiteral("Angebotspositionen"),
                          {{"ID_Artikelpositionen", id}, {"Firma", i == 7 ? 2 : 1}, {"Periode_an", periode}, {"Angebot_nr", i},
                           {"Position_X", j + 1}, {"Kunde", kunde}, {"Name_EKU", kunde == 0 ? QStringLiteral("Frau %1").arg(i) : QString()},
                           {"Angebotsdatum", tag}, {"Angebotstitel", QStringLiteral("Angebot %1/%2").arg(i).arg(j)},
                           {"Status", i % 6 == 0 ? -1 : j}, {"Artikel", "A1"}, {"Menge", 1.0}});
            }
        }
    }

    struct TFall {
        const char* name;
        TGruppenTabelle tabelle;
        QStringList schluessel, spalten;
        QString filter;
        QVariantMap werte;
        QString sortierung;
    };
    QList<TFall> Faelle() const {
        const TSqlDialect d = GetParam();
        const QDateTime ab(QDate(2024, 1, 1), QTime(0, 0));
        const QStringList ls{"Firma", "Periode_ls", "Lieferschein_nr"}, re{"Firma", "Periode_re", "Rechnung_nr"},
            au{"Firma", "Periode_au", "Auftrag_nr"}, an{"Firma", "Periode_an", "Angebot_nr"};
        const QStringList lsSpalten{"Lieferdatum", "Kunde", "Name_EKU", "Name_KU", "Kundenname", "KANU", "Status", "Rechnung_nr",
                                    "Rechnungsempfaenger"};
        const QStringList reSpalten{"M", "Rechnungsdatum", "Kunde", "Kundenname", "Rechnungsbetrag", "ZahlungsStatus", "Status",
                                    "Rechnungsempfaenger", "ReEmpfName", "MWSTABetrag", "KANU"};
        const QStringList auSpalten{"Auftragsdatum", "Kunde", "Name_EKU", "Status", "Rechnung_nr", "Lieferschein_nr", "Benutzer",
                                    "Kundenname", "KANU"};
        const QStringList anSpalten{"Angebotsdatum", "Kunde", "Name_EKU", "Angebotstitel", "Status", "Kundenname", "KANU"};
        const TAuftragsUebersichtQuelle auftraege = AuftragsUebersichtQuelle(aaAlle, QString(), d, Now(), 1);
        const TAuftragsUebersichtQuelle vonAnna = AuftragsUebersichtQuelle(aaAlle, QStringLiteral("anna"), d, Now(), 1);
        const QVariantMap lsWerte{{"pfirma", 1}, {"pdatum", ab}};
        const QVariantMap anWerte{{"pfirma", 1}, {"pdatum", ab}};
        QVariantMap auWerte = auftraege.Parameter;
        auWerte.insert(QStringLiteral("pdatum"), ab);
        QVariantMap annaWerte = vonAnna.Parameter;
        annaWerte.insert(QStringLiteral("pdatum"), ab);
        const QVariantMap reWerte{{"pfirma", 1}, {"pvon", ab}, {"pbis", QDateTime(QDate(2025, 1, 1), QTime(0, 0))}};
        return {
            {"delivery notes in key order", LieferscheinUebersichtTabelle(d), ls, lsSpalten, QString(), lsWerte, QString()},
            {"delivery notes newest first", LieferscheinUebersichtTabelle(d), ls, lsSpalten, QString(), lsWerte,
             "Periode_ls DESC, Lieferschein_nr DESC"},
            {"invoices newest first", RechnungsUebersichtTabelle(d), re, reSpalten, QString(), reWerte, "Periode_re DESC, Rechnung_nr DESC"},
            {"orders newest period first", auftraege.Tabelle, au, auSpalten, auftraege.Filter, auWerte, "Periode_au DESC"},
            {"orders of one user", vonAnna.Tabelle, au, auSpalten, vonAnna.Filter, annaWerte, "Periode_au DESC"},
            {"offers newest first", AngebotsUebersichtQuelle(d), an, anSpalten, kAngebotsUebersichtFilter, anWerte,
             "Periode_an DESC,Angebot_nr DESC"},
            {"offers by name", AngebotsUebersichtQuelle(d), an, anSpalten, kAngebotsUebersichtFilter, anWerte, "KANU  ASC"},
        };
    }

    static void Oeffnen(TSqlWindowModel& m, const TFall& f) {
        QList<TSqlWindowModel::TSpalte> spalten;
        for (const QString& s : f.spalten)
            spalten.append({s, QString()});
        m.SetSpalten(spalten);
        m.SetPageSize(4);
        m.SetFilter(f.filter, f.werte);
        m.SetSort(f.sortierung);
        m.Refresh();
    }
};

// Reading a page through the document keys lists the same lines with the same values in the same order as
// grouping every row, whichever end the pages are read from, and finds every document at the same line.
TEST_P(UebersichtsTabelleTest, PagesThroughTheKeysListWhatGroupingEveryRowLists) {
    RV_REQUIRE_DB(*tdb);
    for (const TFall& f : Faelle()) {
        SCOPED_TRACE(f.name);
        TSqlWindowModel alle(Db()), seiten(Db());
        alle.SetTable(f.tabelle.Tabelle, f.schluessel);  // the plain derived table: every row grouped
        seiten.SetTable(f.tabelle, f.schluessel);
        Oeffnen(alle, f);
        Oeffnen(seiten, f);
        ASSERT_GT(alle.RowCount(), 8);
        ASSERT_EQ(seiten.RowCount(), alle.RowCount());
        for (int r = alle.RowCount() - 1; r >= 0; --r) {  // the last pages first: read from the end
            for (const QString& feld : f.schluessel + f.spalten)
                EXPECT_EQ(seiten.Value(r, feld), alle.Value(r, feld)) << "line " << r << ", " << feld.toStdString();
        }
        TSqlWindowModel suche(Db());
        suche.SetTable(f.tabelle, f.schluessel);
        Oeffnen(suche, f);
        for (int r = 0; r < alle.RowCount(); r += 3)
            EXPECT_EQ(suche.RowOfKey(alle.KeyAt(r)), r);
        EXPECT_EQ(suche.RowOfKey({1, 20240101, 7}), -1);  // another firm's document
    }
}

// On SQLite the count and each page of the four overviews in the order they open with reach the position rows
// only through the document's key index: the count walks the index alone, a page looks its documents' rows
// up by their whole key. With and without the planner's statistics.
TEST_P(UebersichtsTabelleTest, CountAndPageReadThePositionsThroughTheKeyIndex) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the plan is SQLite's";
    RV_REQUIRE_DB(*tdb);
    for (bool statistik : {false, true}) {
        if (statistik)
            TQuery(Db(), QStringLiteral("ANALYZE")).ExecSQL();
        for (const TFall& f : Faelle()) {
            if (f.sortierung.startsWith(QLatin1String("KANU")) || f.filter.contains(QLatin1String("Benutzer")))
                continue;  // a name order or a user's orders group every line
            SCOPED_TRACE(std::string(f.name) + (statistik ? ", with statistics" : ""));
            TSqlWindowModel m(Db());
            m.SetTable(f.tabelle, f.schluessel);
            Oeffnen(m, f);
            const QStringList zaehlen = SqlitePlan(Db(), m.CountStatement(), m.FilterParams());
            EXPECT_EQ(TableScanStep(zaehlen, QStringLiteral("P")).toStdString(), "") << zaehlen.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(zaehlen.filter(QRegularExpression(QStringLiteral("^(SCAN|SEARCH) P USING COVERING INDEX"))).size() == 1)
                << zaehlen.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(zaehlen.filter(QStringLiteral("TEMP B-TREE")).isEmpty()) << zaehlen.join(QLatin1Char('\n')).toStdString();
            for (int seite : {0, m.RowCount() / m.PageSize()}) {
                const QString seitenSql = m.PageStatement(seite);
                const QStringList plan = SqlitePlan(Db(), seitenSql, m.FilterParams());
                const std::string text = plan.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(TableScanStep(plan, QStringLiteral("P")).toStdString(), "") << text;
                // The page's keys come in the index's order, neither grouped nor sorted apart.
                const qsizetype ende = seitenSql.indexOf(QLatin1String(") S cross join"));
                const qsizetype anfang = seitenSql.lastIndexOf(QLatin1String("(select "), ende);
                ASSERT_GT(ende, anfang);
                const QStringList schluessel = SqlitePlan(Db(), seitenSql.mid(anfang + 1, ende - anfang - 1), m.FilterParams());
                EXPECT_TRUE(schluessel.filter(QStringLiteral("TEMP B-TREE")).isEmpty()) << schluessel.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(plan.filter(QRegularExpression(QStringLiteral("^SEARCH P USING (COVERING )?INDEX \\S+ \\(Firma=\\? AND "
                                                                        "Periode_\\w+=\\? AND \\w+_nr=\\?")))
                              .size(),
                          1)
                    << text;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, UebersichtsTabelleTest, AllDialects(), DialectParamName);

}  // namespace
