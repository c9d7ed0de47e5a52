/*
 * Tests the rules for suppliers, for payment and shipping kinds, for the list of a supplier's
 * purchase orders and for the choice of a purchase price. Suppliers are edited in a dataset whose
 * hooks fill defaults, check the right and write the log, while PosteMitGezogenerNummer stores the
 * row and settles its number. For a new supplier the order is: append, draw a number, set it in
 * the row, post with the drawn number alongside. That last argument tells the save whether it may
 * replace the number: a drawn one yes, a typed one no.
 */
#include "masterdata/lieferanten.h"

#include "core/data/dataset.h"
#include "masterdata/stammdaten.h"
#include "support/rulesdb.h"

#include <QSet>

class LieferantenTest : public RulesDbTest {
protected:
    // Takes the connection as a parameter, because in the test with two workstations each must
    // work on its own. The hooks read recht when they fire, and the delete check runs on the
    // dataset's connection. Sort and hooks are set before Open.
    std::unique_ptr<TDataSet> Lieferanten(const QSqlDatabase& db) {
        auto ds = std::make_unique<TDataSet>(db, QStringLiteral("select * from Lieferanten"));
        ds->SetUpdateTable(QStringLiteral("Lieferanten"), {QStringLiteral("Lieferant")});
        ds->OnNewRecord = [](TDataSet& row) { LieferantNeuerDatensatz(row, 1); };
        ds->BeforePost = [this](TDataSet& row) {
            LieferantVorDemSpeichern(row, recht, QStringLiteral("tester"), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        };
        ds->BeforeDelete = [this](TDataSet& row) { LieferantVorDemLoeschen(row, recht, row.Database()); };
        ds->SetSort(QStringLiteral("Lieferant"));
        ds->Open();
        return ds;
    }
    void Lieferant(int nummer, const QString& name) {
        InsertRow(Db(), QStringLiteral("Lieferanten"), {{QStringLiteral("Lieferant"), nummer}, {QStringLiteral("Name_LF"), name}});
    }
    // Read by the hooks alone. PosteMitGezogenerNummer gets the right as an argument of its own,
    // so the two can be tested apart.
    bool recht = true;
};

TEST_P(LieferantenTest, NewSupplierDefaultsAndNumber) {
    RV_REQUIRE_DB(*tdb);
    EXPECT_EQ(NaechsterLieferant(Db()), 1);
    auto ds = Lieferanten(Db());
    ds->Append();
    EXPECT_EQ(ds->AsInteger(QStringLiteral("Zahlungsart")), -1);
    EXPECT_EQ(ds->AsInteger(QStringLiteral("Versandart")), -1);
    EXPECT_EQ(ds->AsInteger(QStringLiteral("MWST")), 1);
    EXPECT_EQ(ds->AsInteger(QStringLiteral("Land")), 1);
    // Remembers the number that was drawn. It is passed on separately from the field, so the save
    // can tell a proposal from a number the user typed.
    QVariant gezogen = NaechsterLieferant(Db());
    ds->SetValue(QStringLiteral("Lieferant"), gezogen);
    ds->SetValue(QStringLiteral("Name_LF"), QStringLiteral("Großhandel Steiner und Söhne GmbH"));
    LieferantNameVerlassen(*ds);
    // The search term is taken from the name when the user leaves that field and is cut to 20
    // characters, so the text ends after the u of und.
    EXPECT_EQ(ds->AsString(QStringLiteral("Suchbegriff")), QStringLiteral("Großhandel Steiner u"));
    ASSERT_TRUE(PosteMitGezogenerNummer(ds.get(), QStringLiteral("Lieferanten"), QStringLiteral("Lieferant"), gezogen, true,
                                        kMeldungKeinRechtLieferant));
    // After the save the drawn number is cleared. A later save of the same row then has no reason
    // to give the supplier a new number.
    EXPECT_TRUE(gezogen.isNull());
    // The columns nobody filled are compared with an empty text. A null would not match that
    // comparison in SQL, so this also proves that they were not stored as null.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lieferanten"),
                        QStringLiteral("Lieferant = 1 and Benutzer = 'tester' and Zusatzname_LF = '' and IBAN = ''")),
              1);
    EXPECT_EQ(NaechsterLieferant(Db()), 2);

    // A typed search term stays when the name changes later.
    ds->Edit();
    ds->SetValue(QStringLiteral("Name_LF"), QStringLiteral("Anders"));
    LieferantNameVerlassen(*ds);
    EXPECT_EQ(ds->AsString(QStringLiteral("Suchbegriff")), QStringLiteral("Großhandel Steiner u"));
    ds->Cancel();
}

// Without the right nothing is stored and the user is told before any lock is taken.
TEST_P(LieferantenTest, SaveAndDeleteNeedTheRight) {
    RV_REQUIRE_DB(*tdb);
    Lieferant(3, QStringLiteral("Steiner"));
    auto ds = Lieferanten(Db());
    ds->Edit();
    ds->SetValue(QStringLiteral("Name_LF"), QStringLiteral("Neu"));
    QVariant gezogen;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Lieferantendaten zu ändern!"));
    // The right is refused through the argument while the hooks would still allow the save, so the
    // message must come from this function. It answers with false instead of an exception and
    // leaves the row in edit.
    EXPECT_FALSE(PosteMitGezogenerNummer(ds.get(), QStringLiteral("Lieferanten"), QStringLiteral("Lieferant"), gezogen, false,
                                         kMeldungKeinRechtLieferant));
    EXPECT_EQ(ds->State(), dsEdit);
    ds->Cancel();
    // For the delete it is the hook that checks the right, so here the fixture's flag is changed
    // and the refusal arrives as EAbort.
    recht = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Lieferantendaten zu ändern!"));
    EXPECT_THROW(ds->Delete(), EAbort);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lieferanten"), QStringLiteral("Name_LF = 'Steiner'")), 1);
}

// A supplier that articles or purchase orders name stays; one nobody names goes with its log line.
TEST_P(LieferantenTest, SupplierStillInUseIsNotDeleted) {
    RV_REQUIRE_DB(*tdb);
    for (int l : {1, 2, 3, 4})
        Lieferant(l, QStringLiteral("L%1").arg(l));
    // Article A1 names supplier 1 in the first slot, A2 names supplier 2 in the second. A check
    // that read just one slot would let one of the two go.
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QStringLiteral("A1"), }, {QStringLiteral("Lieferant1"), 1}, {QStringLiteral("Lieferant2"), -17}});
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QStringLiteral("A2")}, {QStringLiteral("Lieferant1"), -17}, {QStringLiteral("Lieferant2"), 2}});
    InsertRow(Db(), QStringLiteral("Bestellungen"),
              {{QStringLiteral("ID_Bestellpositionen"), 1}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Lieferant"), 3}, {QStringLiteral("Bestell_nr"), 5}});
    struct Fall {
        int lieferant;
        const char* meldung;
    } faelle[] = {{1, "Der Lieferant 1 ist noch bei Artikeln eingetragen"},
                  {2, "Der Lieferant 2 ist noch bei Artikeln eingetragen"},
                  {3, "Der Lieferant 3 wird noch in Bestellungen verwendet"}};
    auto ds = Lieferanten(Db());
    for (const Fall& f : faelle) {
        ASSERT_TRUE(ds->Locate(QStringLiteral("Lieferant"), f.lieferant));
        prompts->Expect(QString::fromUtf8(f.meldung));
        // The refused delete leaves the dataset usable: the loop moves on to the next supplier in
        // it, and supplier 4 is deleted from it at the end.
        EXPECT_THROW(ds->Delete(), EAbort) << f.lieferant;
    }
    ASSERT_TRUE(ds->Locate(QStringLiteral("Lieferant"), 4));
    ds->Delete();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lieferanten")), 3);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Lieferant: 4 wurde gelöscht'")), 1);
}

// Two workstations that make new suppliers at the same moment: both were shown the same MAX + 1, and the
// later save takes the next free number.
TEST_P(LieferantenTest, TwoWorkstationsNeverStoreTheSameNumber) {
    RV_REQUIRE_DB(*tdb);
    Lieferant(10, QStringLiteral("Bestehend"));
    const QStringList errors = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
        for (int runde = 0; runde < 5; ++runde) {
            auto ds = Lieferanten(db);
            ds->Append();
            // The number is drawn before the post and nothing reserves it in between, so both
            // workstations can arrive with the same one. That is the case the save has to sort
            // out.
            QVariant gezogen = NaechsterLieferant(db);
            ds->SetValue(QStringLiteral("Lieferant"), gezogen);
            ds->SetValue(QStringLiteral("Name_LF"), QStringLiteral("Platz %1").arg(platz));
            // A refusal returns false without throwing, so it is turned into an exception here;
            // otherwise a lost row would be missing from the error list.
            if (!PosteMitGezogenerNummer(ds.get(), QStringLiteral("Lieferanten"), QStringLiteral("Lieferant"), gezogen, true,
                                         kMeldungKeinRechtLieferant))
                throw std::runtime_error("nicht gespeichert");
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    TQuery q(Db(), QStringLiteral("select Lieferant from Lieferanten"));
    QSet<int> nummern;
    int zeilen = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++zeilen)
        nummern.insert(q.AsInteger(QStringLiteral("Lieferant")));
    // The existing supplier plus two workstations with five rounds each: 1 + 2 * 5 = 11 rows, and
    // just as many different numbers.
    EXPECT_EQ(zeilen, 11);
    EXPECT_EQ(nummern.size(), 11);
}

// A number typed by the user (none drawn) is stored as typed; a taken one is the database's refusal.
TEST_P(LieferantenTest, TypedNumberIsNotReplaced) {
    RV_REQUIRE_DB(*tdb);
    Lieferant(5, QStringLiteral("Fünf"));
    auto ds = Lieferanten(Db());
    ds->Append();
    ds->SetValue(QStringLiteral("Lieferant"), 5);
    ds->SetValue(QStringLiteral("Name_LF"), QStringLiteral("Doppelt"));
    // Left null, which marks the number in the row as typed by the user.
    QVariant gezogen;
    // The kind of exception is left open, since the refusal comes from the database. The row stays
    // in insert with its 5, so the user can correct the number, and the second attempt with 6
    // stores the same row.
    EXPECT_ANY_THROW(PosteMitGezogenerNummer(ds.get(), QStringLiteral("Lieferanten"), QStringLiteral("Lieferant"), gezogen, true,
                                             kMeldungKeinRechtLieferant));
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(ds->AsInteger(QStringLiteral("Lieferant")), 5);
    ds->SetValue(QStringLiteral("Lieferant"), 6);
    EXPECT_TRUE(PosteMitGezogenerNummer(ds.get(), QStringLiteral("Lieferanten"), QStringLiteral("Lieferant"), gezogen, true,
                                        kMeldungKeinRechtLieferant));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lieferanten"), QStringLiteral("Lieferant = 6 and Name_LF = 'Doppelt'")), 1);
}

TEST_P(LieferantenTest, PaymentAndShippingKinds) {
    RV_REQUIRE_DB(*tdb);
    // The pick lists start with the pseudo rows, also while the tables are empty.
    for (const auto& [sql, spalte, text] :
         {std::tuple{ZahlungsartenAuswahlSql(), QStringLiteral("Zahlungsart"), QStringLiteral("keine Zahlungsart")},
          std::tuple{VersandartenAuswahlSql(), QStringLiteral("Versandart"), QStringLiteral("keine Versandart")}}) {
        TQuery q(Db(), sql);
        q.Open();
        ASSERT_FALSE(q.IsEmpty());
        EXPECT_EQ(q.AsInteger(spalte), -1);
        EXPECT_EQ(q.AsString(QStringLiteral("Bezeichnung")), text);
    }
    // The entry -1 exists just in the pick list and does not influence the numbering: the empty
    // table gives 1, and with kind 4 stored the next is 5.
    EXPECT_EQ(NaechsteArtNummer(QStringLiteral("Zahlungsarten"), QStringLiteral("Zahlungsart"), Db()), 1);
    InsertRow(Db(), QStringLiteral("Zahlungsarten"), {{QStringLiteral("Zahlungsart"), 4}, {QStringLiteral("Bezeichnung"), QStringLiteral("Vorkasse")}});
    EXPECT_EQ(NaechsteArtNummer(QStringLiteral("Zahlungsarten"), QStringLiteral("Zahlungsart"), Db()), 5);
    TQuery q(Db(), ZahlungsartenAuswahlSql());
    QStringList liste;
    for (q.Open(); !q.Eof(); q.Next())
        liste << q.AsString(QStringLiteral("Zahlungsart")) + QLatin1Char(' ') + q.AsString(QStringLiteral("Bezeichnung"));
    EXPECT_EQ(liste, (QStringList{QStringLiteral("-1 keine Zahlungsart"), QStringLiteral("4 Vorkasse")}));

    TDataSet ds(Db(), QStringLiteral("select * from Zahlungsarten"));
    ds.SetUpdateTable(QStringLiteral("Zahlungsarten"), {QStringLiteral("Zahlungsart")});
    // Kind 4 is the one row of the table, so it is the current row for both deletes.
    ds.Open();
    ds.BeforeDelete = [](TDataSet& row) { ArtVorDemLoeschen(row, QStringLiteral("Zahlungsart"), false, kMeldungKeinRechtZahlungsart); };
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Zahlungsarten zu ändern!"));
    EXPECT_THROW(ds.Delete(), EAbort);
    // Same row and same message constant, now with the right: the delete goes through and the log
    // names the column and the number.
    ds.BeforeDelete = [](TDataSet& row) { ArtVorDemLoeschen(row, QStringLiteral("Zahlungsart"), true, kMeldungKeinRechtZahlungsart); };
    ds.Delete();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Zahlungsart: 4 wurde gelöscht'")), 1);
}

// One line per purchase order of the firm to the supplier, newest first, KANU joined on every database.
TEST_P(LieferantenTest, PurchaseOrdersOfASupplier) {
    RV_REQUIRE_DB(*tdb);
    Lieferant(7, QStringLiteral(" Steiner "));
    Lieferant(8, QStringLiteral("Andere"));
    int id = 0;
    // Adds one order line; id goes up with each call, so the keys stay unique. The blanks around
    // Steiner and after Filiale are there on purpose, to show that the list trims both parts.
    auto position = [&](int firma, int lieferant, int periode, int nummer, int status) {
        InsertRow(Db(), QStringLiteral("Bestellungen"),
                  {{QStringLiteral("ID_Bestellpositionen"), ++id}, {QStringLiteral("Firma"), firma}, {QStringLiteral("Lieferant"), lieferant},
                   {QStringLiteral("Periode_be"), periode}, {QStringLiteral("Bestell_nr"), nummer}, {QStringLiteral("Status"), status},
                   {QStringLiteral("Name_ELI"), QStringLiteral("Filiale ")}});
    };
    position(1, 7, 20240101, 1, 10);
    position(1, 7, 20240101, 1, 10);
    position(1, 7, 20240101, 2, 50);
    position(1, 7, 20230101, 9, 50);
    position(1, 7, 20240101, 0, 10);  // a purchase order being keyed
    position(2, 7, 20240101, 3, 10);
    position(1, 8, 20240101, 4, 10);
    // The query text depends on the dialect, and the columns compared below must still come out
    // the same.
    TDataSet ds(Db(), BestellungenUebersichtSql(tdb->Dialect()));
    ds.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("plieferant"), 7);
    ds.Open();
    QStringList zeilen;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        ds.MoveTo(r);
        zeilen << QStringLiteral("%1/%2/%3").arg(ds.AsString(QStringLiteral("Bestell_nr")), ds.AsString(QStringLiteral("Status")),
                                                 ds.AsString(QStringLiteral("KANU")));
    }
    // Seven lines shrink to three orders. The two lines of order 1 become one, and number 0, firm
    // 2 and supplier 8 are left out. The period decides before the number: 2 and 1 of 2024 come
    // first, then 9 of 2023, although 9 is the highest number.
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("2/50/FilialeSteiner"), QStringLiteral("1/10/FilialeSteiner"),
                                   QStringLiteral("9/50/FilialeSteiner")}));
    // The limit lies at status 50, which itself already counts as put into stock.
    EXPECT_TRUE(BestellungEingelagert(50));
    EXPECT_FALSE(BestellungEingelagert(49));
}

// Looks for the price of supplier 5, with 1.10 in the first slot and 2.20 in the second. If
// neither slot names him, as with 8 and 9, the result is 0.
TEST(Lieferantenpreis, SlotTwoWinsWhenBothNameTheSupplier) {
    struct Fall {
        int lieferant1, lieferant2;
        double preis;
    } faelle[] = {{5, 9, 1.10}, {9, 5, 2.20}, {5, 5, 2.20}, {8, 9, 0.0}};
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(LieferantenPreis(5, f.lieferant1, 1.10, f.lieferant2, 2.20), f.preis) << f.lieferant1 << "/" << f.lieferant2;
}

// Runs the supplier tests that need a database once per dialect; the price test above is
// independent of it.
INSTANTIATE_TEST_SUITE_P(Dialekte, LieferantenTest, AllDialects(), DialectParamName);
