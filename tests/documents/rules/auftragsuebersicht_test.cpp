/*
 * Runs the order overview rules against real tables, once for each SQL dialect that AllDialects()
 * supplies. The fixture pins the clock and sets the rights, user and firm in the shared session.
 * The tests then store order rows with Position(), call a rule and read the outcome back through
 * Liste(), Zeilen() or the returned structure. They cover listing, the name column, deleting,
 * marking as done, reading a stored order and turning it into a purchase order. The handler for
 * purchase orders is registered globally, so TearDown() clears it after each test.
 */
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "documents/rules/auftragsuebersicht.h"
#include "editor_testdaten.h"

namespace {

// Orders of firm 1 seen on 01.09.2024 12:00. The articles of the editor's fixture: A1 sells at 10 and is
// bought at 4.
class AuftragsUebersichtTest : public EditorDbTest {
protected:
    // Noon is chosen with effect: a cutoff that kept the time of day would differ from one that
    // starts at midnight, and the age test below tells the two apart.
    static QDateTime Heute() { return QDateTime(QDate(2024, 9, 1), QTime(12, 0)); }

    // The base fixture comes first, then the clock, because Liste() passes Now() on and its age
    // limit must not depend on the day the tests run.
    void SetUp() override {
        EditorDbTest::SetUp();
        uhr = std::make_unique<FixedClock>(Heute());
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("tester");
        Session().CurrentFirma = 1;
    }
    // The purchase order test registers a lambda that refers to a list on its own stack. Clearing
    // the handler here keeps a later test from calling into a list that is gone.
    void TearDown() override {
        RegisterBestellungAusAuftrag({});
        uhr.reset();
        EditorDbTest::TearDown();
    }

    // GoogleTest builds a new fixture object for each test, so the ids start at 1 every time and
    // are unique within one test.
    int NaechsteId() { return ++m_id; }
    // One stored order position; `extra` overrides the defaults.
    void Position(int auftrag, int pos, const char* artikel, QVariantMap extra = {}) {
        // The defaults describe an open order of firm 1 for customer 10 with no discount and no
        // document numbers. A test therefore names just the columns its case depends on.
        QVariantMap row{{"ID_Artikelpositionen", NaechsteId()}, {"Firma", 1}, {"Periode_au", kPeriode}, {"Auftrag_nr", auftrag},
                        {"Position_X", pos}, {"Kunde", 10}, {"Rechnungsempfaenger", 10}, {"Status", 0},
                        {"Artikel", QString::fromLatin1(artikel)}, {"Menge", 2.0}, {"Preis", 10.0}, {"Rabatt", 0.0},
                        {"Auftragsdatum", QDateTime(QDate(2024, 8, 1), QTime(9, 30))}, {"Benutzer", "anna"}};
        // QVariantMap::insert replaces the value of an existing key and adds a new one, so `extra`
        // can change a default such as Firma as well as fill a further column such as Rechnung_nr.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        InsertRow(Db(), QStringLiteral("Artikelpositionen"), row);
    }
    // The condition is pasted into the statement as text, so it must be valid SQL in every dialect
    // tested. There is no firm filter, so rows of all firms count.
    int Zeilen(const QString& bedingung) {
        TQuery q(Db(), QStringLiteral("select count(*) as n from Artikelpositionen where ") + bedingung);
        q.Open();
        return q.AsInteger(QStringLiteral("n"));
    }
    // The overview as its grid reads it: order numbers in the grid's order, and a column of each line.
    QList<int> Liste(int anzeige, const QString& benutzer, const QString& sort = QStringLiteral("Periode_au DESC"),
                     QStringList* spalte = nullptr, const QString& feld = QString()) {
        // The rule yields table, filter and parameters together. They must come from the same
        // call, since the values belong to the placeholders of that filter.
        const TAuftragsUebersichtQuelle quelle = AuftragsUebersichtQuelle(anzeige, benutzer, GetParam(), Now(), 1);
        TSqlWindowModel m(Db());
        m.SetTable(quelle.Tabelle, {QStringLiteral("Firma"), QStringLiteral("Periode_au"), QStringLiteral("Auftrag_nr")});
        m.SetSpalten({{QStringLiteral("Auftrag_nr"), QString()}, {QStringLiteral("Kundenname"), QString()}});
        // These fields are not among the columns set above, yet the tests need them: KANU as a
        // sort key and Status as a value read per line.
        m.SetZusatzfelder({QStringLiteral("KANU"), QStringLiteral("Status"), QStringLiteral("Benutzer")});
        m.SetFilter(quelle.Filter, quelle.Parameter);
        // The stored orders share one period, so the default sort leaves them tied. The expected
        // lists, such as 3, 2, 1, thus also fix that the higher order number comes first within a
        // period.
        m.SetSort(sort);
        m.Refresh();
        QList<int> out;
        for (int r = 0; r < m.RowCount(); ++r) {
            // Numbers and `spalte` are filled in the same pass, so entry i of both lists belongs
            // to the same grid line.
            out << m.Value(r, QStringLiteral("Auftrag_nr")).toInt();
            if (spalte)
                *spalte << m.Value(r, feld).toString();
        }
        return out;
    }

    std::unique_ptr<FixedClock> uhr;
    int m_id = 0;
};

TEST_P(AuftragsUebersichtTest, ListsOneLinePerOrderByAgeAndUser) {
    RV_REQUIRE_DB(*tdb);
    const QDate heute = Heute().date();
    // Orders 1 and 2 lie one minute apart on either side of the limit: 04.03.2024 23:59 is 181
    // days back, 05.03.2024 00:00 is 180. Counting 180 days back from noon would wrongly drop
    // order 2 as well.
    Position(1, 1, "A1", {{"Auftragsdatum", QDateTime(heute.addDays(-181), QTime(23, 59))}});
    Position(2, 1, "A1", {{"Auftragsdatum", QDateTime(heute.addDays(-180), QTime(0, 0))}, {"Benutzer", "bert"}});
    Position(3, 1, "A1", {{"Auftragsdatum", QDateTime(heute, QTime(8, 0))}});
    // The second position of order 3 must not produce a second line; the expected lists name 3
    // once.
    Position(3, 2, "A2", {{"Auftragsdatum", QDateTime(heute, QTime(8, 0))}});
    // Neither a delivery note (no order number) nor another firm's order is listed.
    Position(0, 1, "A1", {{"Lieferschein_nr", 7}, {"Auftragsdatum", QDateTime(heute, QTime(8, 0))}});
    Position(4, 1, "A1", {{"Firma", 2}, {"Auftragsdatum", QDateTime(heute, QTime(8, 0))}});

    struct Fall {
        int anzeige;
        const char* benutzer;
        QList<int> auftraege;
    };
    // An empty name and the entry " Alle Benutzer", with its leading blank, both switch the user
    // filter off. Order 2 belongs to bert, so anna sees 3 and 1, and with the age limit just 3.
    const QList<Fall> faelle{
        {aaAlle, "", {3, 2, 1}},
        {aaJuengerAls6Monate, "", {3, 2}},  // 181 days old drops out, 180 stays
        {aaAlle, "anna", {3, 1}},
        {aaJuengerAls6Monate, "anna", {3}},
        {aaAlle, " Alle Benutzer", {3, 2, 1}},
        {aaAlle, "bert' or '1'='1", {}},  // a name is a value, never a piece of the statement
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Liste(f.anzeige, QString::fromUtf8(f.benutzer)), f.auftraege) << f.anzeige << " " << f.benutzer;
    // Even the choice of all orders has a lower bound, a fixed early date that does not depend on
    // the time passed in.
    EXPECT_EQ(AuftragsUebersichtAb(aaAlle, Heute()), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

TEST_P(AuftragsUebersichtTest, NameColumnShowsTheOneTimeNameAndSortsByTheJoinedNames) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, "A1");                                                        // Huber GmbH
    Position(2, 1, "A1", {{"Kunde", 0}, {"Rechnungsempfaenger", 0}, {"Name_EKU", " Anton Bauer"}});  // one-time
    Position(3, 1, "A1", {{"Kunde", 20}, {"Rechnungsempfaenger", 20}});         // Zentrale AG
    Position(4, 1, "A1", {{"Kunde", 99}, {"Rechnungsempfaenger", 99}});         // customer deleted since
    QStringList namen;
    // Order 4 has no customer record left but must still be listed, with an empty name that sorts
    // first. The two blanks before ASC are deliberate input: the sort has to work with them as it
    // does with the single blank before DESC.
    EXPECT_EQ(Liste(aaAlle, QString(), QStringLiteral("KANU  ASC"), &namen, QStringLiteral("Kundenname")), (QList<int>{4, 2, 1, 3}));
    EXPECT_EQ(namen, (QStringList{QString(), QStringLiteral(" Anton Bauer"), QStringLiteral("Huber GmbH"), QStringLiteral("Zentrale AG")}));
    EXPECT_EQ(Liste(aaAlle, QString(), QStringLiteral("KANU DESC")), (QList<int>{3, 1, 2, 4}));
}

TEST_P(AuftragsUebersichtTest, DeleteIsRefusedWithoutRightForInvoicedOrdersAndOrdersWithDocuments) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, "A1");
    Position(1, 2, "A2");
    // Here the order row itself carries the invoice number. Orders 3 and 4 stay without one and
    // are tied to their documents only through Periode_au_merken and Auftrag_nr_merken on the
    // other row, which leads to a different message.
    Position(2, 1, "A1", {{"Rechnung_nr", 12}});
    Position(3, 1, "A1");
    // A note of order 3 invoiced by "LS+Rechn.": both numbers, the order link, Status 50.
    Position(0, 1, "A1", {{"Periode_au", 0}, {"Periode_au_merken", kPeriode}, {"Auftrag_nr_merken", 3}, {"Lieferschein_nr", 5},
                          {"Periode_ls", kPeriode}, {"Rechnung_nr", 8}, {"Periode_re", kPeriode}, {"Status", 50}});
    Position(4, 1, "A1");
    // An invoice of order 4 made without a note.
    Position(0, 1, "A1", {{"Periode_au", 0}, {"Periode_au_merken", kPeriode}, {"Auftrag_nr_merken", 4}, {"Rechnung_nr", 9},
                          {"Periode_re", kPeriode}, {"Status", 50}});

    // This is a copy, so taking the right away leaves the session's rights complete for the cases
    // with `recht` true.
    std::array<bool, BenutzerRechtCount> ohne = Session().UserRights;
    ohne[brAU_Loeschen] = false;
    struct Fall {
        int auftrag;
        bool recht;
        QString meldung;
    };
    // Order 1 appears twice so that the right alone decides the result. An empty message means the
    // delete is allowed.
    const QList<Fall> faelle{{1, false, kKeinRechtAuftragLoeschen},
                             {1, true, QString()},
                             {2, true, kAuftragVerrechnet},
                             {3, true, kAuftragHatBelege},
                             {4, true, kAuftragHatBelege}};
    for (const Fall& f : faelle)
        EXPECT_EQ(PruefeAuftragLoeschen(f.recht ? Session().UserRights : ohne, kPeriode, f.auftrag, Db(), 1), f.meldung) << f.auftrag;

    // The delete checks again inside its transaction: an order with documents keeps its rows.
    EXPECT_THROW(LoescheAuftrag(kPeriode, 3, Db(), 1), ETestException);
    EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr = 3")), 1);

    LoescheAuftrag(kPeriode, 1, Db(), 1);
    EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr = 1")), 0);
    // Seven rows were stored and order 1 had two of them, so five remain, including the note and
    // the invoice whose Auftrag_nr is 0.
    EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr <> 1")), 5);
    // One entry is expected in all: the successful delete is logged once for the order, not per
    // row, and the refused delete of order 3 leaves no entry.
    TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    ASSERT_FALSE(log.IsEmpty());
    EXPECT_EQ(log.AsString(QStringLiteral("Aufzeichnung")), QStringLiteral("Auftrag 1 (Firma 1;Periode 20240101) wurde gelöscht"));
    log.Next();
    EXPECT_TRUE(log.Eof());
}

TEST_P(AuftragsUebersichtTest, MarkingDoneSetsEveryRowOfTheOrderOnly) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, "A1");
    Position(1, 2, "A2");
    Position(2, 1, "A1");
    // The second round shows that marking a finished order again neither fails nor changes
    // anything.
    for (int mal = 0; mal < 2; ++mal) {
        MarkiereAuftragFertig(kPeriode, 1, Db(), 1);
        EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr = 1 and Status = 1")), 2);
        EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr = 2 and Status = 0")), 1);
    }
    QStringList status;
    // Order 2 is listed before order 1, hence "0" before "1".
    Liste(aaAlle, QString(), QStringLiteral("Periode_au DESC"), &status, QStringLiteral("Status"));
    EXPECT_EQ(status, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_TRUE(AuftragAenderbar(0));
    EXPECT_FALSE(AuftragAenderbar(1));
}

TEST_P(AuftragsUebersichtTest, StoredOrderIsReadWithItsHeaderAndPositionsInOrder) {
    RV_REQUIRE_DB(*tdb);
    // Position 2 is stored before position 1, so the order expected below can't come from the
    // sequence of inserts.
    Position(5, 2, "A2", {{"Text", "zweite"}, {"Hinweis", "bitte liefern"}});
    Position(5, 1, "A1", {{"Menge", 3.0}, {"Menge1", 1.0}, {"Menge2", 2.0}, {"Rabatt", 5.0}, {"Kopftext", "Kopf"}});
    Position(6, 1, "A1", {{"Kunde", 0}, {"Rechnungsempfaenger", 0}, {"Name_EKU", "Anton Bauer"}, {"Strasse_Hnr_EKU", "Weg 1"},
                          {"PLZ_EKU", "4020"}, {"Ort_EKU", "Linz"}, {"Lieferadresse_EKU", "Hof 2"}});
    const TGespeicherterAuftrag a = LeseAuftrag(kPeriode, 5, Db(), 1);
    EXPECT_EQ(a.Kunde, 10);
    // The row stores neither name nor street, nor the unit checked below; they have to be looked
    // up from the customer and the article.
    EXPECT_EQ(a.Name_KU, QStringLiteral("Huber GmbH"));
    EXPECT_EQ(a.Strasse_Hnr, QStringLiteral("Hauptstraße 5"));
    EXPECT_EQ(a.Auftragsdatum, QDateTime(QDate(2024, 8, 1), QTime(9, 30)));
    ASSERT_EQ(a.Positionen.size(), 2);
    EXPECT_EQ(a.Positionen[0].Werte.value(QStringLiteral("Artikel")).toString(), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(a.Positionen[0].Werte.value(QStringLiteral("Menge2")).toDouble(), 2.0);
    EXPECT_EQ(a.Positionen[0].Werte.value(QStringLiteral("Einheit")).toString(), QStringLiteral("Stk"));
    EXPECT_EQ(a.Positionen[1].Werte.value(QStringLiteral("Hinweis")).toString(), QStringLiteral("bitte liefern"));
    // With customer 0 there is no record to look up, so name and addresses come from the _EKU
    // columns of the order row.
    const TGespeicherterAuftrag e = LeseAuftrag(kPeriode, 6, Db(), 1);
    EXPECT_EQ(e.Kunde, 0);
    EXPECT_EQ(e.Name_EKU, QStringLiteral("Anton Bauer"));
    EXPECT_EQ(e.Lieferadresse_EKU, QStringLiteral("Hof 2"));
    // An unknown order number gives a result without positions rather than an exception, so
    // callers have to check for that.
    EXPECT_TRUE(LeseAuftrag(kPeriode, 99, Db(), 1).Positionen.isEmpty());
}

TEST_P(AuftragsUebersichtTest, PurchaseOrderTakesThePurchasePriceNotTheSellingPrice) {
    RV_REQUIRE_DB(*tdb);
    // The article now costs 2.35 while the order row below stores 1.0, which makes visible which
    // of the two prices is taken.
    TQuery ek(Db(), QStringLiteral("update Artikelstamm set Einkaufspreis = 2.35 where Artikel = 'A2'"));
    ek.ExecSQL();
    Position(7, 1, "A1", {{"Menge", 3.0}, {"Menge1", 1.0}, {"Menge2", 2.0}, {"Preis", 10.0}, {"Rabatt", 5.0}, {"Einkaufspreis", 3.5}});
    Position(7, 2, "A2", {{"Menge", 3.0}, {"Preis", 5.0}, {"Einkaufspreis", 1.0}});
    // An article deleted since keeps the purchase price its order row stored.
    Position(7, 3, "ALT", {{"Menge", 2.0}, {"Preis", 8.0}, {"Einkaufspreis", 2.5}, {"ArtikelName", "Auslauf"}});
    const TBestellungAusAuftrag b = BestellungAusAuftrag(LeseAuftrag(kPeriode, 7, Db(), 1), 1);
    struct Erwartet {
        const char* artikel;
        double preis, gesamt;
    };
    // The article's current purchase price wins over the stored one, and the 5 % selling discount
    // is not applied: A1 gives 3 x 4.0 = 12.0, A2 gives 3 x 2.35 = 7.05. ALT has no article
    // record, so its stored 2.5 x 2 = 5.0 stands.
    const QList<Erwartet> erwartet{{"A1", 4.0, 12.0}, {"A2", 2.35, 7.05}, {"ALT", 2.5, 5.0}};
    ASSERT_EQ(b.Positionen.size(), erwartet.size());
    for (int i = 0; i < erwartet.size(); ++i) {
        EXPECT_EQ(b.Positionen[i].Artikel, QString::fromLatin1(erwartet[i].artikel));
        EXPECT_DOUBLE_EQ(b.Positionen[i].Preis, erwartet[i].preis) << erwartet[i].artikel;
        EXPECT_DOUBLE_EQ(b.Positionen[i].Gesamt, erwartet[i].gesamt) << erwartet[i].artikel;
    }
    // Groessen counts from 0, so index 1 holds what the order row stored as Menge2.
    EXPECT_DOUBLE_EQ(b.Positionen[0].Groessen[1], 2.0);
    EXPECT_EQ(b.Positionen[2].ArtikelName, QStringLiteral("Auslauf"));
    EXPECT_EQ(b.Auftrag, 7);

    // Without a registered handler the handover reports false instead of throwing. This must run
    // before the registration below.
    EXPECT_FALSE(UebergebeBestellungAusAuftrag(b));
    QList<TBestellungAusAuftrag> erhalten;
    RegisterBestellungAusAuftrag([&](const TBestellungAusAuftrag& x) { erhalten << x; });
    EXPECT_TRUE(BestellungAusAuftragVerfuegbar());
    EXPECT_TRUE(UebergebeBestellungAusAuftrag(b));
    ASSERT_EQ(erhalten.size(), 1);
    EXPECT_EQ(erhalten[0].Positionen.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AuftragsUebersichtTest, AllDialects(), DialectParamName);

}  // namespace
