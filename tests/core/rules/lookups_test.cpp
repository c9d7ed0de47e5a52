/*
 * Checks the lookups of master data: articles, customers, suppliers, firms, countries, groups,
 * employees, stock per store, barcodes and size names. The fixture stores a small set of rows
 * before each test, and the tests read them into plain records whose Gefunden flag tells a hit
 * from a miss. Many tests reuse a filled record for a miss, since a reader has to clear what the
 * previous hit left behind. FindOrCreateArtikelgruppe also writes, so it is tried from two
 * workstations at once as well. The expected numbers depend on the fixture's rows, so a change
 * there reaches into several tests.
 */
#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/rules/lookups.h"
#include "support/rulesdb.h"

#include <QSqlRecord>

namespace {
class LookupsTest : public RulesDbTest {
protected:
    // The base class goes first because tdb is used right after it. Without a database no rows are
    // stored, and the tests that need them start with RV_REQUIRE_DB.
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        // Several values are chosen for one check: the same barcode in slots 3 and 12 for the
        // highest slot, NichtSteuerpflichtig 2 for a flag that is set but not 1, and
        // ErloesKontoAusland left out so that it reads as NULL.
        InsertRow(Db(), "Artikelstamm",
                  {{"Artikel", "A1"}, {"Name_AR", "Schraube"}, {"Name_AR_e", "Screw"}, {"Einheit", "Stk"},
                   {"Artikelgruppe", 4}, {"Rabattfaehig", 1}, {"ErloesKontoInland", "4000"}, {"MWST", 1},
                   {"Einkaufspreis", 0.25}, {"Lieferant1", 70001}, {"Lieferant2", 0}, {"Lagerbestand", 12.5},
                   {"ID_GS", 3}, {"Lager2", 4.0}, {"Lager30", 1.5}, {"Lagerfuehrung", 1}, {"Preis1", 1.2}, {"Preis6", 0.9},
                   {"Menge_Verminderung_2", 100.0}, {"Betrag_Verminderung_2", 3.0}, {"NichtSteuerpflichtig", 2},
                   {"HatSeriennummern", 0}, {"PLU", 12}, {"PreisAenderbar", 1}, {"AnzahlTickets", 2},
                   {"UmrechnungAEHinWEH", 0.5}, {"Gebraucht", 1}, {"Hauptnummer", "1"}, {"Pfandartikel", "PF"},
                   {"EANCode", "9001234567890"}, {"EANCode3", "2000000000012"}, {"EANCode12", "2000000000012"},
                   {"EANCode5", "2000000000050"}, {"LieferandoID", "lief-77"}, {"IstKuechenArtikel", 1}});
        // A row of NULLs: texts read empty, numbers 0, flags false.
        const QVariant nullInt(QMetaType(QMetaType::Int));
        const QVariant nullText(QMetaType(QMetaType::QString));
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "LEER"}, {"Hauptnummer", "1 "}, {"PreisAenderbar", nullInt},
                                         {"ID_GS", nullInt}, {"Lieferant1", nullInt}, {"ErloesKontoInland", nullText}});
        // Names 501 as the invoice recipient, yet no customer 501 is stored; the tests use that
        // number as a miss.
        InsertRow(Db(), "Kundenstamm",
                  {{"Firma", 1}, {"Kunde", 500}, {"Name_KU", "Huber GmbH"}, {"Ort", "Graz"}, {"Preisliste", 2},
                   {"Zahlschein", 1}, {"Uebersetzung", 3}, {"Skontotage", 8}, {"Skontoprozent", 2.0}, {"MWST", 1},
                   {"Sonstiges5", "frei"}, {"Rechnungsempfaenger", 501}, {"Land", 40}});
        InsertRow(Db(), "Lieferanten", {{"Lieferant", 70001}, {"Name_LF", "Großhandel"}, {"Zahlungsart", 2}, {"Versandart", -1}});
        // The path is stored with quotation marks around it, which ReadFirmenDaten has to take
        // off.
        InsertRow(Db(), "Firmenstamm", {{"Firma", 1}, {"Name_FI", "Velmar"}, {"Waehrungskuerzel", "EUR"},
                                        {"LogoPfad", "\"/home/velmar/logo.png\""}, {"EMAIL1", "office@velmar.at"}});
        InsertRow(Db(), "Laender", {{"Land", 41}, {"Name_LA", "Schweiz"}, {"RappenRundung", 2}});
        // The only group at the start, so the next new one gets number 5.
        InsertRow(Db(), "Artikelgruppen", {{"Artikelgruppe", 4}, {"Name_AG", "Werkzeug"}});
    }
};

TEST_P(LookupsTest, ArticleReadersCopyEveryFieldAndFlagsOnlyForOne) {
    RV_REQUIRE_DB(*tdb);
    TArtikelDaten a;
    ReadArtikelDaten("A1", a);
    ASSERT_TRUE(a.Gefunden);
    EXPECT_EQ(a.Name_AR, "Schraube");
    EXPECT_EQ(a.Name_AR_e, "Screw");
    EXPECT_EQ(a.Artikelgruppe, 4);
    EXPECT_TRUE(a.Rabattfaehig);
    EXPECT_EQ(a.ErloesKontoInland, "4000");
    EXPECT_EQ(a.ErloesKontoAusland, "");  // NULL column: empty text, not the default "0"
    EXPECT_EQ(a.Lieferant1, 70001);
    EXPECT_EQ(a.Lieferant2, 0);
    // Lager2 is read into Lager[1]: the index is one below the column's number, up to Lager30 in
    // Lager[29].
    EXPECT_EQ(a.Lager[1], 4.0);
    EXPECT_EQ(a.Lager[29], 1.5);
    EXPECT_EQ(a.Preis[0], 1.2);
    EXPECT_EQ(a.Preis[5], 0.9);
    EXPECT_EQ(a.Menge_Verminderung[1], 100.0);
    EXPECT_FALSE(a.NichtSteuerpflichtig);  // 2 is not 1
    EXPECT_EQ(a.PLU, 12);
    EXPECT_EQ(a.UmrechnungAEHinWEH, 0.5);
    EXPECT_TRUE(a.Hauptnummer);
    EXPECT_EQ(a.IstKuechenArtikel, 1);

    TArtikelDaten byId, byPlu;
    ReadArtikelDatenLieferando("lief-77", byId);
    EXPECT_TRUE(byId.Gefunden);
    EXPECT_EQ(byId.Artikel, "A1");
    // The PLU is handed over as text although the column holds the number 12.
    ReadArtikelDatenPlu("12", byPlu);
    EXPECT_TRUE(byPlu.Gefunden);
    EXPECT_EQ(byPlu.Pfandartikel, "PF");
    EXPECT_EQ(byPlu.AnzahlTickets, 2);

    TArtikelDaten leer;
    ReadArtikelDaten("LEER", leer);
    EXPECT_TRUE(leer.Gefunden);
    EXPECT_FALSE(leer.Hauptnummer);  // "1 " is not "1"
    EXPECT_FALSE(leer.PreisAenderbar);
    EXPECT_EQ(leer.ID_GS, 0);
    EXPECT_EQ(leer.Lieferant1, 0);
    EXPECT_EQ(leer.ErloesKontoInland, "");
}

TEST_P(LookupsTest, AMissResetsTheWholeRecord) {
    RV_REQUIRE_DB(*tdb);
    // A record no reader has touched, so the whole price array can be compared with its defaults
    // at once.
    const TArtikelDaten defaults;
    // The second text would match every row if it were pasted into the statement; taken as an
    // article number it matches none.
    for (const QString& miss : {QStringLiteral("FEHLT"), QStringLiteral("x' or '1'='1")}) {
        TArtikelDaten a;
        ReadArtikelDaten("A1", a);
        ASSERT_TRUE(a.Gefunden);
        ReadArtikelDaten(miss, a);
        EXPECT_FALSE(a.Gefunden);
        EXPECT_TRUE(a.Artikel.isEmpty());
        // A miss and a NULL column read differently: a miss leaves Lieferant1 at -17, while the
        // row LEER gives 0. In the same way ErloesKontoEU is "0" after a miss, but a NULL account
        // reads as empty text.
        EXPECT_EQ(a.Lieferant1, -17);
        EXPECT_EQ(a.Artikelgruppe, -1);
        EXPECT_EQ(a.MWST, -1);
        EXPECT_EQ(a.ID_GS, -1);
        EXPECT_EQ(a.ErloesKontoEU, "0");
        // True after a miss, although a NULL in the same column reads as false.
        EXPECT_TRUE(a.PreisAenderbar);
        EXPECT_EQ(a.UmrechnungAEHinWEH, 1.0);
        EXPECT_EQ(a.Lager[1], 0.0);
        EXPECT_EQ(a.Preis, defaults.Preis);
    }
    TArtikelDaten p;
    ReadArtikelDaten("A1", p);
    // A lenient conversion would read "12a" as 12 and find A1 again. The record still holds A1 at
    // this point, so the empty Pfandartikel below also proves the reset.
    ReadArtikelDatenPlu("12a", p);  // not a whole number
    EXPECT_FALSE(p.Gefunden);
    EXPECT_TRUE(p.Pfandartikel.isEmpty());

    TKundenDaten k;
    ReadKundenDaten("1", "500", k);
    ASSERT_TRUE(k.Gefunden);
    for (const QString& miss : {QStringLiteral("501"), QStringLiteral("50a")}) {
        // Filled again before each miss; otherwise the second round would start from a record that
        // is already empty.
        ReadKundenDaten("1", "500", k);
        ReadKundenDaten("1", miss, k);
        EXPECT_FALSE(k.Gefunden);
        EXPECT_TRUE(k.Name_KU.isEmpty()) << "no stale customer after " << miss.toStdString();
        EXPECT_EQ(k.Rechnungsempfaenger, 0);
        EXPECT_FALSE(k.Zahlschein);
    }
    TLieferantenDaten l;
    ReadLieferantenDaten("70001", l);
    ASSERT_TRUE(l.Gefunden);
    ReadLieferantenDaten("70002", l);
    EXPECT_FALSE(l.Gefunden);
    EXPECT_TRUE(l.Name_LF.isEmpty());
    EXPECT_EQ(l.Zahlungsart, 0);
}

TEST_P(LookupsTest, CustomerSupplierFirmCountryAndGroup) {
    RV_REQUIRE_DB(*tdb);
    TKundenDaten k;
    // The blank before the firm number does no harm; it still finds firm 1.
    ReadKundenDaten(" 1", "500", k);
    ASSERT_TRUE(k.Gefunden);
    EXPECT_EQ(k.Name_KU, "Huber GmbH");
    EXPECT_EQ(k.Preisliste, 2);
    EXPECT_TRUE(k.Zahlschein);
    EXPECT_EQ(k.Uebersetzung, 3);
    EXPECT_EQ(k.skontotage, 8);
    EXPECT_EQ(k.Sonstiges5, "frei");
    EXPECT_EQ(k.Rechnungsempfaenger, 501);
    // Customer 500 exists in firm 1 only, so a customer number counts just within its firm.
    ReadKundenDaten("2", "500", k);
    EXPECT_FALSE(k.Gefunden);
    // A firm that is not a number throws, whereas a customer number such as "50a" is an ordinary
    // miss.
    EXPECT_THROW(ReadKundenDaten("eins", "500", k), ETestException);

    TLieferantenDaten l;
    ReadLieferantenDaten("70001", l);
    EXPECT_EQ(l.Name_LF, "Großhandel");
    EXPECT_EQ(l.Versandart, -1);

    TFirmenDaten f;
    ReadFirmenDaten(1, f);
    EXPECT_TRUE(f.Gefunden);
    EXPECT_EQ(f.LogoPfad, "/home/velmar/logo.png");
    EXPECT_EQ(f.Waehrungskuerzel, "EUR");
    ReadFirmenDaten(9, f);
    EXPECT_FALSE(f.Gefunden);
    // The key falls back to -1 on a miss and does not keep the 9 that was asked for.
    EXPECT_EQ(f.Firma, -1);
    EXPECT_TRUE(f.Name_FI.isEmpty());

    TLaenderDaten land;
    ReadLaenderDaten(41, land);
    EXPECT_TRUE(land.Gefunden);
    EXPECT_EQ(land.RappenRundung, 2);
    ReadLaenderDaten(42, land);
    EXPECT_FALSE(land.Gefunden);
    EXPECT_EQ(land.RappenRundung, 0);

    TArtikelgruppeDaten g;
    ReadArtikelgruppeDaten(4, g);
    EXPECT_EQ(g.Name_AG, "Werkzeug");
    ReadArtikelgruppeDaten(5, g);
    EXPECT_FALSE(g.Gefunden);
    EXPECT_EQ(g.Artikelgruppe, -1);
}

TEST_P(LookupsTest, BarcodesFindTheArticleAndTheHighestSizeSlot) {
    RV_REQUIRE_DB(*tdb);
    EXPECT_EQ(ReadArtikelByEan("9001234567890"), "A1");
    // The text "-17" stands for no article; callers have to compare with it, as the result is not
    // empty.
    EXPECT_EQ(ReadArtikelByEan("9001234567891"), "-17");
    EXPECT_EQ(ReadArtikelByEan("2000000000012"), "-17");  // a size barcode is not the article's EAN

    TArtikelPlusGroesse g;
    ReadArtikelByGroessenEan("2000000000012", g);
    EXPECT_EQ(g.Artikel, "A1");
    EXPECT_EQ(g.Groesse, 12);  // stored in slots 3 and 12
    EXPECT_TRUE(g.Lagerfuehrung);
    ReadArtikelByGroessenEan("2000000000050", g);
    EXPECT_EQ(g.Groesse, 5);
    // The reverse of the check above: the article's own EAN is not found among the size barcodes.
    // Both Artikel and Groesse then carry the -17 marker, and Lagerfuehrung falls back to false.
    ReadArtikelByGroessenEan("9001234567890", g);
    EXPECT_EQ(g.Artikel, "-17");
    EXPECT_EQ(g.Groesse, -17);
    EXPECT_FALSE(g.Lagerfuehrung);
}

TEST_P(LookupsTest, AnEmployeeWithTheFlagsOfTheTills) {
    InsertRow(Db(), "Angestellte", {{"ID_Ang", 7}, {"Name", "Maria"}, {"KassaEingeschraenkt", 1}, {"KassaEingeschraenktPlus", 1},
                                    {"Sonstiges5", "KUNDEN"}, {"Sonstiges4", "ARTIKELN"}, {"BenutzerLogin", "maria"},
                                    {"PIN", "hash"}});
    // The rights are granted by the exact words only.
    InsertRow(Db(), "Angestellte", {{"ID_Ang", 8}, {"Name", "Franz"}, {"KassaEingeschraenkt", 0}, {"Sonstiges5", "Kunden"},
                                    {"Sonstiges4", "ARTIKEL"}});
    TAngestellteDaten d;
    ReadAngestellteDaten(7, d, Db());
    EXPECT_TRUE(d.Gefunden);
    EXPECT_EQ(d.ID_Ang, 7);
    EXPECT_EQ(d.Name, QStringLiteral("Maria"));
    EXPECT_TRUE(d.KassaEingeschraenkt && d.KassaEingeschraenktPlus && d.RechtKunden && d.RechtArtikel);
    EXPECT_EQ(d.BenutzerLogin, QStringLiteral("maria"));
    EXPECT_EQ(d.PIN, QStringLiteral("hash"));
    ReadAngestellteDaten(8, d, Db());
    EXPECT_TRUE(d.Gefunden);
    // "Kunden" differs from KUNDEN in letter case and "ARTIKEL" lacks the final N, so neither
    // right is granted.
    EXPECT_FALSE(d.KassaEingeschraenkt || d.KassaEingeschraenktPlus || d.RechtKunden || d.RechtArtikel);
    // A miss resets the whole record.
    ReadAngestellteDaten(7, d, Db());
    // Employee 7 was read just before because all four flags are true there, so one left standing
    // would show.
    ReadAngestellteDaten(99, d, Db());
    EXPECT_FALSE(d.Gefunden);
    EXPECT_EQ(d.ID_Ang, -1);
    EXPECT_TRUE(d.Name.isEmpty() && d.BenutzerLogin.isEmpty() && d.PIN.isEmpty());
    EXPECT_FALSE(d.KassaEingeschraenkt || d.KassaEingeschraenktPlus || d.RechtKunden || d.RechtArtikel);
}

TEST_P(LookupsTest, StockAtOneStore) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), "Lagerorte", {{"LagerortID", 2}, {"Name_LG", "Filiale"}});
    // Stock below zero is a valid value and has to come back with its sign.
    InsertRow(Db(), "Lagerstamm", {{"LagerortID", 2}, {"Artikel", "A1"}, {"Lagerbestand", -3.0}, {"Lager7", 2.0}});
    TArtikelLagerortDaten d;
    ReadArtikelLagerortDaten("A1", 2, d);
    ASSERT_TRUE(d.Gefunden);
    EXPECT_EQ(d.Name_LG, "Filiale");
    EXPECT_EQ(d.Lagerbestand, -3.0);
    // The Lagerstamm row was stored without a size scheme; the 3 is the one of article A1.
    EXPECT_EQ(d.ID_GS, 3);
    EXPECT_EQ(d.Lager[6], 2.0);
    // A1 itself exists, but it has no row at store 1. That counts as a miss, and even the scheme
    // known from the article goes back to -1.
    ReadArtikelLagerortDaten("A1", 1, d);
    EXPECT_FALSE(d.Gefunden);
    EXPECT_EQ(d.ID_GS, -1);
    EXPECT_EQ(d.Lager[6], 0.0);
}

TEST_P(LookupsTest, ArticleGroupsByNameIgnoringLetterCase) {
    RV_REQUIRE_DB(*tdb);
    EXPECT_EQ(FindOrCreateArtikelgruppe("WERKZEUG"), 4);
    // One above the highest number in the table, which is 4.
    EXPECT_EQ(FindOrCreateArtikelgruppe("Garten"), 5);
    // Finds the group made a line earlier, in spite of the small letter, and makes no second one.
    EXPECT_EQ(FindOrCreateArtikelgruppe("garten"), 5);
    // Quote and semicolon are part of the name. The count of 3 below (Werkzeug, Garten and this
    // one) shows that the text was stored and the table is still there.
    EXPECT_EQ(FindOrCreateArtikelgruppe("Garten'; drop table Artikelgruppen; --"), 6);
    EXPECT_EQ(CountRows(Db(), "Artikelgruppen"), 3);
    TArtikelgruppeDaten g;
    ReadArtikelgruppeDaten(5, g);
    EXPECT_EQ(g.Name_AG, "Garten");  // stored as given

    TQuery(Db(), "delete from Artikelgruppen").ExecSQL();
    EXPECT_EQ(FindOrCreateArtikelgruppe("Neu"), 1);  // an empty table starts at 1
}

// Two workstations importing the same new group names at once: each name becomes one group, and both
// imports get its number.
TEST_P(LookupsTest, TwoImportsOfTheSameNewGroupsAtOnceMakeEachGroupOnce) {
    RV_REQUIRE_DB(*tdb);
    constexpr int kGruppen = 500;
    // Counted beforehand because the fixture has stored a group: 1 + 500 gives 501 at the end,
    // while a name made twice would push the count higher.
    const int vorher = CountRows(Db(), "Artikelgruppen");
    // One list per workstation, numbered 1 and 2, so neither appends to the other's and no lock is
    // needed.
    QList<int> nummern[2];
    const QStringList errors = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int workstation) {
        for (int i = 0; i < kGruppen; ++i)
            nummern[workstation - 1] << FindOrCreateArtikelgruppe(QStringLiteral("Importgruppe %1").arg(i), db);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CountRows(Db(), "Artikelgruppen"), vorher + kGruppen);
    // Both go through the names in the same order, so equal lists mean that each name got the same
    // number on both sides.
    EXPECT_EQ(nummern[0], nummern[1]);
}

TEST_P(LookupsTest, SizeNamesCustomerNumbersAndSizeQuantities) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), "Groessenschemas", {{"ID_GS", 3}, {"Bez1", "S"}, {"Bez2", "M"}, {"Bez30", "XXL"}});
    EXPECT_EQ(ReadGroessenBezeichnung(3, 2), "M");
    EXPECT_EQ(ReadGroessenBezeichnung(3, 30), "XXL");
    // Sizes run from 1 to 30. The numbers just outside, 0 and 31, give an empty text and no error,
    // as does a scheme that is not stored.
    EXPECT_EQ(ReadGroessenBezeichnung(3, 0), "");
    EXPECT_EQ(ReadGroessenBezeichnung(3, 31), "");
    EXPECT_EQ(ReadGroessenBezeichnung(4, 1), "");

    EXPECT_EQ(LastKundennummer(), 500);
    // The last customer number is looked up within the current firm; firm 2 has no customers,
    // which gives 0.
    Session().CurrentFirma = 2;
    EXPECT_EQ(LastKundennummer(), 0);

    InsertRow(Db(), "Artikelpositionen", {{"ID_Artikelpositionen", 1}, {"Menge1", 0.0}, {"Menge7", 2.0}});
    InsertRow(Db(), "Artikelpositionen", {{"ID_Artikelpositionen", 2}, {"Menge1", 0.0}});
    TQuery q(Db(), "select * from Artikelpositionen where ID_Artikelpositionen = :pid");
    q.Param("pid", 1).Open();
    // The zero in Menge1 does not count as a quantity; the 2 in Menge7 is enough to make it true.
    EXPECT_TRUE(HasGroessenMengen(q));
    q.Param("pid", 2).Open();
    EXPECT_FALSE(HasGroessenMengen(q));
    // No position 3 exists, so the query is open but stands on no row. That reads as no
    // quantities, as does the record without fields below.
    q.Param("pid", 3).Open();
    EXPECT_FALSE(HasGroessenMengen(q));
    EXPECT_FALSE(HasGroessenMengen(QSqlRecord()));

    TDataSet ds(Db(), "select * from Artikelpositionen where ID_Artikelpositionen = :pid");
    EXPECT_FALSE(HasGroessenMengen(ds));  // closed
    ds.Param("pid", 1);
    ds.Open();
    EXPECT_TRUE(HasGroessenMengen(ds));
    // Opening again with a new value has to fetch the other row; the data set is not closed in
    // between.
    ds.Param("pid", 2);
    ds.Open();
    EXPECT_FALSE(HasGroessenMengen(ds));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, LookupsTest, AllDialects(), DialectParamName);
} // namespace
