/*
 * Stores offers through the normal save and checks what comes back when they are read, duplicated,
 * deleted and listed for the overview window. The fixture builds an offer with Angebot, writes it
 * with Speichere and reads the raw rows with Inhalt, so results are compared with the table
 * itself. Dialog answers are scripted on prompts before the call that asks. The database tests run
 * once per dialect, while the sort rule works on plain text and is tested without a database.
 */
#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/prompts.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/angebotsuebersicht.h"
#include "editor_testdaten.h"

namespace {

// Offer numbering of firm 1 in the fixture's period, last number 7.
class AngebotsuebersichtTest : public EditorDbTest {
protected:
    // The base SetUp has to run first, since tdb is asked right after it. Without a database
    // nothing is inserted, and each test body therefore starts with RV_REQUIRE_DB.
    void SetUp() override {
        EditorDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("tester");
        InsertRow(Db(), QStringLiteral("Angebotsnummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AN_Nummer", 7}});
    }
    // Customer 0 stands for a one-time customer: the flag is set, the invoice recipient is 0 and
    // the name comes from Name_EKU. Title and validity are filled in both variants, so the same
    // helper serves both kinds of customer.
    TAngebotBeleg Angebot(const QList<TErfassungsZeile>& zeilen, int kunde = 10, const QDate& datum = QDate(2024, 3, 5)) {
        TAngebotBeleg b;
        b.Periode = kPeriode;
        b.Angebotsdatum = datum;
        b.Kunde = kunde;
        b.Einmalkunde = kunde == 0;
        b.Rechnungsempfaenger = kunde == 0 ? 0 : 20;
        b.Name_EKU = QStringLiteral("Maier Hans");
        b.Titel = b.Titel_EKU = QStringLiteral("Stiege");
        b.GueltigBis = b.GueltigBis_EKU = QStringLiteral("31.03.2024");
        b.Zeilen = zeilen;
        return b;
    }
    // The false marks a real offer; the window test passes true in its place to write a preview.
    int Speichere(const TAngebotBeleg& b) { return SchreibeAngebot(b, false, {}, Db(), 1); }
    static TErfassungsZeile Z(const char* artikel, double menge, double preis = 0, const char* baustein = "") {
        TErfassungsZeile z = Zeile(artikel, menge, preis);
        z.Baustein = QString::fromUtf8(baustein);
        return z;
    }
    // Snapshot of an offer's rows as text. The row ID is part of it, so a row that was deleted and
    // written again with equal content still shows as changed. Only the number is filtered, which
    // is enough while a test stays in one firm and period.
    QStringList Inhalt(int nummer) {
        QStringList s;
        TQuery q(Db(), QStringLiteral("select * from Angebotspositionen where Angebot_nr = :n order by Position_X"));
        q.Param(QStringLiteral("n"), nummer);
        for (q.Open(); !q.Eof(); q.Next())
            s << QStringLiteral("%1/%2/%3/%4/%5").arg(q.AsInteger(QStringLiteral("ID_Artikelpositionen"))).arg(q.AsInteger(QStringLiteral("Position_X")))
                     .arg(q.AsString(QStringLiteral("Artikel"))).arg(q.AsFloat(QStringLiteral("Menge"))).arg(q.AsFloat(QStringLiteral("Preis")));
        return s;
    }
};

TEST_P(AngebotsuebersichtTest, AStoredOfferComesBackInItsOrderWithTheNamesTheEntryRowsShow) {
    RV_REQUIRE_DB(*tdb);
    TErfassungsZeile a1 = Z("A1", 2, 10);
    a1.ArtikelName = QStringLiteral("Schraube lang");
    a1.Mengen[0] = 2;
    a1.Rabatt = 5;
    const int n = Speichere(Angebot({a1, Z("TEXTBAUSTEIN", 0, 0, "Zahlung"), Z("TEILSUMME", 0), Z("A2", 1, 5), Z("NEUESEITE", 0)}));
    // An article deleted since the offer was written.
    InsertRow(Db(), QStringLiteral("Angebotspositionen"),
              {{"ID_Artikelpositionen", 99}, {"Firma", 1}, {"Periode_an", kPeriode}, {"Angebot_nr", n}, {"Position_X", 9}, {"Status", 10},
               {"Kunde", 10}, {"Artikel", "ZZ"}, {"ArtikelName", "Alt"}, {"Menge", 4.0}});
    // The rows now stand at positions 1 to 5 plus the added one at 9, so the added row must come
    // back last although it was inserted outside the save.
    const auto a = LeseGespeichertesAngebot(kPeriode, n, Db(), 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Kopf.Kunde, 10);
    EXPECT_EQ(a->Kopf.Name_KU, QStringLiteral("Huber GmbH"));
    EXPECT_EQ(a->Kopf.Rechnungsempfaenger, 20);
    EXPECT_EQ(a->Kopf.Name_Rechnungsempfaenger, QStringLiteral("Zentrale AG"));
    EXPECT_EQ(a->Kopf.Strasse_Hnr, QStringLiteral("Hauptstraße 5"));
    EXPECT_EQ(a->Kopf.AngebotsTitel, QStringLiteral("Stiege"));
    EXPECT_EQ(a->Kopf.AngebotGueltigBis, QStringLiteral("31.03.2024"));
    // The name shown depends on the kind of row: an article keeps its stored name, a text block
    // shows its Baustein, the subtotal and page break show fixed labels. ZZ has no article record
    // any more, and its name is expected empty although the row stores "Alt".
    struct Erwartet {
        const char* artikel;
        const char* name;
        const char* einheit;
    } erwartet[] = {{"A1", "Schraube lang", "Stk"}, {"TEXTBAUSTEIN", "Zahlung", ""}, {"TEILSUMME", "Teilsumme", ""},
                    {"A2", "A2", ""}, {"NEUESEITE", "neue Seite", ""}, {"ZZ", "", ""}};
    // Has to be an ASSERT: the loop below indexes six rows and must not run on a shorter list.
    ASSERT_EQ(a->Zeilen.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a->Zeilen[i].Zeile.Artikel, QLatin1String(erwartet[i].artikel));
        EXPECT_EQ(a->Zeilen[i].Zeile.ArtikelName, QString::fromUtf8(erwartet[i].name)) << i;
        EXPECT_EQ(a->Zeilen[i].Einheit, QLatin1String(erwartet[i].einheit)) << i;
    }
    EXPECT_DOUBLE_EQ(a->Zeilen[0].Zeile.Mengen[0], 2);
    EXPECT_DOUBLE_EQ(a->Zeilen[0].Zeile.Rabatt, 5);

    // A conversion takes the articles only, in the offer's order.
    QStringList artikel;
    for (const TAngebotsPosition& p : ArtikelZeilen(a->Zeilen))
        artikel << p.Zeile.Artikel;
    EXPECT_EQ(artikel, (QStringList{"A1", "A2", "ZZ"}));
    // A number that was never stored gives an empty result, not an offer without rows.
    EXPECT_FALSE(LeseGespeichertesAngebot(kPeriode, 55, Db(), 1));
}

TEST_P(AngebotsuebersichtTest, ADuplicateIsStoredUnderTheNextNumberAndTheCopiedOfferStaysUnchanged) {
    RV_REQUIRE_DB(*tdb);
    const int n = Speichere(Angebot({Z("A1", 2, 10), Z("TEILSUMME", 0), Z("A3", 4, 2)}));
    const QStringList vorher = Inhalt(n);
    const auto a = LeseGespeichertesAngebot(kPeriode, n, Db(), 1);
    ASSERT_TRUE(a);
    // A duplicate is an ordinary offer record whose Modus is set and whose Nummer names the
    // source. The rows are handed over by the caller in the order they were read; the save then
    // draws a new number instead of reusing n.
    TAngebotBeleg d = Angebot({});
    d.Modus = kModusAngebotDuplikat;
    d.Nummer = n;
    for (const TAngebotsPosition& p : a->Zeilen)
        d.Zeilen << p.Zeile;
    const int neu = Speichere(d);
    EXPECT_EQ(neu, n + 1);
    // Compares IDs as well as contents, so rewriting the source rows in place of leaving them
    // alone would fail here.
    EXPECT_EQ(Inhalt(n), vorher);
    EXPECT_EQ(Inhalt(neu).size(), 3);
}

TEST_P(AngebotsuebersichtTest, DeletingRemovesEveryRowOfTheOfferAndLogsOneLine) {
    RV_REQUIRE_DB(*tdb);
    const int n = Speichere(Angebot({Z("A1", 2, 10), Z("A2", 1, 5)}));
    // A second offer shows that the delete is limited to the given number.
    const int andere = Speichere(Angebot({Z("A3", 1, 2)}));
    // Three attempts follow on the same offer: without the right, with the question answered no,
    // and with yes. Only the last may remove rows, and the first is met by the refusal text alone.
    Session().UserRights[brAN_Loeschen] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Angebote zu löschen!"));
    EXPECT_FALSE(LoescheGespeichertesAngebot(1, kPeriode, n, {}, Db()));
    Session().UserRights[brAN_Loeschen] = true;
    prompts->Expect(QStringLiteral("Angebot wirklich löschen ?"), mrNo);
    EXPECT_FALSE(LoescheGespeichertesAngebot(1, kPeriode, n, {}, Db()));
    EXPECT_EQ(Inhalt(n).size(), 2);
    // Two dialogs are queued in the order they appear, the question and then the confirmation.
    prompts->Expect(QStringLiteral("Angebot wirklich löschen ?"), mrYes).Expect(QStringLiteral("Angebot wurde gelöscht."));
    QStringList status;
    EXPECT_TRUE(LoescheGespeichertesAngebot(1, kPeriode, n, [&](const QString& s) { status << s; }, Db()));
    EXPECT_TRUE(Inhalt(n).isEmpty());
    EXPECT_EQ(Inhalt(andere).size(), 1);
    EXPECT_EQ(status.last(), QStringLiteral("Angebot wurde gelöscht."));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung = 'Angebot %1 (Firma 1;Periode %2) wurde gelöscht'").arg(n).arg(kPeriode)),
              1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsuebersichtTest, TheWindowListsOneLinePerStoredOfferByDateAndSortsByTheCustomerName) {
    RV_REQUIRE_DB(*tdb);
    // The clock is fixed because the date limit of the list depends on today. With 01.09.2024 as
    // today, 180 days back is 05.03.2024 and 181 days back is 04.03.2024.
    FixedClock uhr(QDateTime(QDate(2024, 9, 1), QTime(10, 0)));
    // This offer has two rows but must give one line in the list. It lies one day outside the 180
    // days, while mitte lies exactly on the limit.
    const int alt = Speichere(Angebot({Z("A1", 1, 10), Z("A2", 1, 5)}, 10, QDate(2024, 9, 1).addDays(-181)));
    const int jung = Speichere(Angebot({Z("A1", 1, 10)}, 0, QDate(2024, 9, 1).addDays(-10)));
    const int mitte = Speichere(Angebot({Z("A3", 1, 2)}, 20, QDate(2024, 9, 1).addDays(-180)));
    // A preview's rows are no offer.
    SchreibeAngebot(Angebot({Z("A3", 1, 2)}), true, {}, Db(), 1);

    TSqlWindowModel m(Db());
    // The three key columns together identify one offer, since a number alone can repeat in
    // another firm or period.
    m.SetTable(AngebotsUebersichtQuelle(DialectOf(Db())), {QStringLiteral("Firma"), QStringLiteral("Periode_an"), QStringLiteral("Angebot_nr")});
    m.SetSpalten({{QStringLiteral("Angebot_nr"), QString()}, {QStringLiteral("Kundenname"), QString()}});
    // KANU is not a displayed column, but the list is sorted by it when the customer name is
    // clicked, so it has to be loaded as an extra field.
    m.SetZusatzfelder({QStringLiteral("KANU")});
    // Sets the filter for one display choice, reloads and returns "number name" per line. Choice 0
    // shows the 181 day old offer too, choice 1 drops it and keeps the one of exactly 180 days.
    const auto zeige = [&](int anzeige) {
        m.SetFilter(kAngebotsUebersichtFilter, {{QStringLiteral("pfirma"), 1}, {QStringLiteral("pdatum"), AngebotsUebersichtAb(anzeige)}});
        m.Refresh();
        QStringList s;
        for (int r = 0; r < m.RowCount(); ++r)
            s << QStringLiteral("%1 %2").arg(m.Value(r, QStringLiteral("Angebot_nr")).toInt()).arg(m.Value(r, QStringLiteral("Kundenname")).toString());
        return s;
    };
    m.SetSort(QStringLiteral("Periode_an DESC,Angebot_nr DESC"));
    EXPECT_EQ(zeige(0), (QStringList{QStringLiteral("%1 Zentrale AG").arg(mitte), QStringLiteral("%1 Maier Hans").arg(jung),
                                     QStringLiteral("%1 Huber GmbH").arg(alt)}));
    EXPECT_EQ(zeige(1), (QStringList{QStringLiteral("%1 Zentrale AG").arg(mitte), QStringLiteral("%1 Maier Hans").arg(jung)}));

    // A first click on the name column sorts by KANU upwards, a second one on the same column
    // downwards. The new order is computed from the current one, so m.Sort() has to be passed back
    // in each time.
    m.SetSort(AngebotsUebersichtSortierung(m.Sort(), 5, QStringLiteral("Kundenname")));
    EXPECT_EQ(m.Sort(), QStringLiteral("KANU  ASC"));
    EXPECT_EQ(zeige(0).join(','), QStringLiteral("%1 Huber GmbH,%2 Maier Hans,%3 Zentrale AG").arg(alt).arg(jung).arg(mitte));
    m.SetSort(AngebotsUebersichtSortierung(m.Sort(), 5, QStringLiteral("Kundenname")));
    EXPECT_EQ(zeige(0).join(','), QStringLiteral("%3 Zentrale AG,%2 Maier Hans,%1 Huber GmbH").arg(alt).arg(jung).arg(mitte));
}

TEST(AngebotsuebersichtSortierung, TheTitleClickTogglesTheColumnsField) {
    // Each case gives the current order, the clicked column and the expected order. Only a column
    // already sorted upwards turns to DESC; anything else starts with ASC. The two blanks before
    // ASC belong to the text and are compared exactly.
    struct Fall {
        const char* aktuell;
        int spalte;
        const char* feld;
        const char* neu;
    } faelle[] = {
        {"", 5, "Kundenname", "KANU  ASC"},
        {"KANU  ASC", 5, "Kundenname", "KANU DESC"},
        {"KANU DESC", 5, "Kundenname", "KANU  ASC"},
        {"KANU  ASC", 2, "Angebot_nr", "Angebot_nr  ASC"},
        {"Angebot_nr  ASC", 2, "Angebot_nr", "Angebot_nr DESC"},
        {"Angebot_nr DESC", 2, "Angebot_nr", "Angebot_nr  ASC"},
        {"Angebot_nr DESC", 0, "Status", "Angebot_nr DESC"},  // the hidden mark does not sort
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(AngebotsUebersichtSortierung(QLatin1String(f.aktuell), f.spalte, QLatin1String(f.feld)), QLatin1String(f.neu))
            << f.aktuell << " " << f.spalte;
}

// Repeats the TEST_P cases for each dialect; the plain sort test above is not part of this suite
// and runs once.
INSTANTIATE_TEST_SUITE_P(Dialekte, AngebotsuebersichtTest, AllDialects(), DialectParamName);

} // namespace
