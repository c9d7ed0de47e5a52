/*
 * Saves, synchronises and deletes customers through the rules of the customer master and checks
 * the stored rows, the log and the state of the dataset after a refusal. A test opens a customer
 * with Kunde, changes fields and hands the dataset to SpeichereKunde, which checks the data,
 * settles the number and writes the row. New rows take their defaults from vorgaben, while right,
 * user, time and switches come from speichern; both belong to the fixture and are changed between
 * steps. A refused save throws EAbort and leaves the dataset in insert or edit, so a test can
 * correct the row and save again.
 */
#include "masterdata/kundenstamm.h"

#include "core/data/dataset.h"
#include "support/rulesdb.h"

#include <QSet>

// A customer row of firm 1 as the customer master holds it, saved through SpeichereKunde.
class KundenstammTest : public RulesDbTest {
protected:
    void SetUp() override {
        // The base class has to run first, because tdb is used right after it. When that database
        // is not available, SetUp ends before the first insert.
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        speichern.Recht = true;
        speichern.Benutzer = QStringLiteral("tester");
        speichern.Jetzt = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
        // Three firms exist so that synchronising has somewhere to copy to, and so that numbers of
        // one firm can be told apart from those of another.
        for (int firma : {1, 2, 3})
            InsertRow(Db(), QStringLiteral("Firmenstamm"), {{QStringLiteral("Firma"), firma}});
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 1}});
        vorgaben.Firma = 1;
        vorgaben.Kundengruppe = 1;
        vorgaben.Land = 1;
    }
    // The query holds one customer of firm 1 at most. Kunde(-1) finds no row and gives an empty
    // dataset ready for Append. The hook reads vorgaben when Append runs, so a test can still
    // change the defaults after opening. No BeforePost is set, since the checks run inside
    // SpeichereKunde.
    std::unique_ptr<TDataSet> Kunde(int kunde, const QSqlDatabase& db) {
        auto ds = std::make_unique<TDataSet>(db, QStringLiteral("select * from Kundenstamm where Firma = :pfirma and Kunde = :pkunde"));
        ds->SetUpdateTable(QStringLiteral("Kundenstamm"), {QStringLiteral("Firma"), QStringLiteral("Kunde")});
        ds->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pkunde"), kunde);
        ds->OnNewRecord = [this](TDataSet& row) { KundeNeuerDatensatz(row, vorgaben); };
        ds->Open();
        return ds;
    }
    std::unique_ptr<TDataSet> Kunde(int kunde) { return Kunde(kunde, Db()); }
    // Writes a stored customer directly, past the rules. He is his own invoice recipient, and a
    // value in mehr replaces the default of the same name, since insert overwrites an existing
    // key.
    void Bestehend(int firma, int kunde, const QVariantMap& mehr = {}) {
        QVariantMap werte{{QStringLiteral("Firma"), firma}, {QStringLiteral("Kunde"), kunde},
                          {QStringLiteral("Name_KU"), QStringLiteral("Kunde %1").arg(kunde)},
                          {QStringLiteral("Rechnungsempfaenger"), kunde}, {QStringLiteral("MWST"), 1},
                          {QStringLiteral("Land"), 1}};
        for (auto it = mehr.cbegin(); it != mehr.cend(); ++it)
            werte.insert(it.key(), it.value());
        InsertRow(Db(), QStringLiteral("Kundenstamm"), werte);
    }
    TKundeSpeichern speichern;
    TKundenVorgaben vorgaben;
};

TEST_P(KundenstammTest, GroupChoiceStartsWithAllGroups) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 2}, {QStringLiteral("Name_KG"), QStringLiteral("Handel")}});
    TQuery q(Db(), KundengruppenAuswahlSql());
    QList<int> nummern;
    for (q.Open(); !q.Eof(); q.Next())
        nummern << q.AsInteger(QStringLiteral("Kundengruppe"));
    // The entry -17 comes from the query itself. Group 1 was stored by SetUp and group 2 by this
    // test.
    EXPECT_EQ(nummern, (QList<int>{-17, 1, 2}));
}

TEST_P(KundenstammTest, NumberAtTheEndStaysMinusOneUntilTheSaveThenTakesTheFirmsMaximumPlusOne) {
    RV_REQUIRE_DB(*tdb);
    Bestehend(1, 41);
    Bestehend(2, 500);  // another firm's numbers do not count
    auto k = Kunde(-1);
    k->Append();
    EXPECT_EQ(k->AsInteger(QStringLiteral("Kunde")), -1);
    k->SetValue(QStringLiteral("Name_KU"), QStringLiteral("Neu"));
    // A refused save keeps -1.
    k->SetValue(QStringLiteral("InnerGemLieferung"), 1);
    prompts->Expect(kMeldungInnergemeinschaftlich);
    EXPECT_THROW(SpeichereKunde(*k, speichern, Db()), EAbort);
    EXPECT_EQ(k->AsInteger(QStringLiteral("Kunde")), -1);
    EXPECT_EQ(k->State(), dsInsert);
    k->SetValue(QStringLiteral("InnerGemLieferung"), 0);
    SpeichereKunde(*k, speichern, Db());
    // The maximum of firm 1 is 41, so the new customer gets 42; counting firm 2 as well would have
    // given 501.
    EXPECT_EQ(k->AsInteger(QStringLiteral("Kunde")), 42);
    // The invoice recipient has to follow the number. Had it been filled before the number was
    // settled, it would still hold the placeholder -1.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"),
                        QStringLiteral("Firma = 1 and Kunde = 42 and Rechnungsempfaenger = 42 and Benutzer = 'tester'")),
              1);
    // A firm without customers starts at 1.
    EXPECT_EQ(NaechsteKundennummer(3, Db()), 1);
}

TEST_P(KundenstammTest, FatturaPAChecksDomesticCustomersAndResetsForeignOnes) {
    RV_REQUIRE_DB(*tdb);
    speichern.FatturaPA = true;
    // With the code 0000000 the address decides: it may be blank, but if present it must look like
    // a mail address, so info.pec.it fails. Codes of seven or six characters pass, except the
    // placeholder values made of X or of six zeros. A good address does not make up for an empty
    // code.
    struct Case {
        int land;
        const char* pec;
        const char* code;
        bool gueltig;
    } cases[] = {
        {1, "", "ABC1234", true},            // a recipient code
        {1, "", "UFABCD", true},             // an office code of the public administration
        {1, "info@pec.it", "0000000", true}, // PEC address only
        {1, "  ", "0000000", true},          // no electronic address: private person
        {1, "info.pec.it", "0000000", false},
        {1, "", "XXXXXXX", false},
        {1, "", "000000", false},
        {1, "", "XXXXXX", false},
        {1, "", "ABC12", false},
        {1, "info@pec.it", "", false},
        {2, "info@pec.it", "ABC1234", true},  // foreign: always passes, data reset
    };
    int nummer = 0;
    for (const Case& c : cases) {
        auto k = Kunde(-1);
        k->Append();
        // The number goes up for refused cases too, so a case never meets a number used by an
        // earlier one.
        k->SetValue(QStringLiteral("Kunde"), ++nummer);
        k->SetValue(QStringLiteral("Land"), c.land);
        k->SetValue(QStringLiteral("Sonstiges1"), QString::fromLatin1(c.pec));
        k->SetValue(QStringLiteral("Sonstiges2"), QString::fromLatin1(c.code));
        // With the automatic number off, the customer is stored under the number set here.
        speichern.KundeAuto = false;
        if (c.gueltig) {
            EXPECT_NO_THROW(SpeichereKunde(*k, speichern, Db())) << c.pec << "/" << c.code;
        } else {
            prompts->Expect(QStringLiteral("Keine gültigen FatturaPA-Daten"));
            EXPECT_THROW(SpeichereKunde(*k, speichern, Db()), EAbort) << c.pec << "/" << c.code;
        }
        // The reset is visible in the dataset itself after the save: address empty, code XXXXXXX.
        // That same code is refused for a customer of country 1.
        if (c.land != 1) {
            EXPECT_EQ(k->AsString(QStringLiteral("Sonstiges1")), QString());
            EXPECT_EQ(k->AsString(QStringLiteral("Sonstiges2")), QStringLiteral("XXXXXXX"));
        }
    }
    // Makes sure that each expected message was really shown and none is left waiting.
    EXPECT_EQ(prompts->Remaining(), 0);
    // New customers start with the code of a private person while the check is on.
    vorgaben.FatturaPA = true;
    auto neu = Kunde(-1);
    neu->Append();
    EXPECT_EQ(neu->AsString(QStringLiteral("Sonstiges2")), QStringLiteral("0000000"));
}

TEST_P(KundenstammTest, IntraCommunityAndConstructionServiceRules) {
    RV_REQUIRE_DB(*tdb);
    speichern.KundeAuto = false;
    // Either flag needs a VAT setting of 0 and a tax number; a single blank does not count as one.
    // The last case meets both conditions and is refused just because the two flags exclude each
    // other. The message texts hold the beginning, which is enough for the match.
    struct Case {
        int innergem, bau, mwst;
        const char* uid;
        const char* meldung;  // nullptr: saved
    } cases[] = {
        {1, 0, 1, "ATU123", "Bei einer innergemeinschaftlichen Lieferung"},
        {1, 0, 0, " ", "Bei einer innergemeinschaftlichen Lieferung"},
        {1, 0, 0, "ATU123", nullptr},
        {0, 1, 1, "ATU123", "Bei einer Bauleistung"},
        {0, 1, 0, "", "Bei einer Bauleistung"},
        {0, 1, 0, "ATU123", nullptr},
        {1, 1, 0, "ATU123", "Bauleistung und Innergem. Lieferung gleichzeitig"},
    };
    int nummer = 100;
    for (const Case& c : cases) {
        auto k = Kunde(-1);
        k->Append();
        k->SetValue(QStringLiteral("Kunde"), ++nummer);
        k->SetValue(QStringLiteral("InnerGemLieferung"), c.innergem);
        k->SetValue(QStringLiteral("Mahnung"), c.bau);
        k->SetValue(QStringLiteral("MWST"), c.mwst);
        k->SetValue(QStringLiteral("UIDNummer"), QString::fromLatin1(c.uid));
        if (c.meldung) {
            prompts->Expect(QString::fromUtf8(c.meldung));
            EXPECT_THROW(SpeichereKunde(*k, speichern, Db()), EAbort) << nummer;
        } else {
            EXPECT_NO_THROW(SpeichereKunde(*k, speichern, Db())) << nummer;
        }
    }
    // Of the seven cases the third and the sixth are saved, as customers 103 and 106. Customer 103
    // is opened again below to test an edit without the right.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm")), 2);
    speichern.Recht = false;
    auto k = Kunde(103);
    k->Edit();
    prompts->Expect(kMeldungKeinRechtKunde);
    EXPECT_THROW(SpeichereKunde(*k, speichern, Db()), EAbort);
}

TEST_P(KundenstammTest, UnknownInvoiceRecipientFallsBackToTheCustomer) {
    RV_REQUIRE_DB(*tdb);
    Bestehend(1, 7);
    Bestehend(1, 8);
    auto k = Kunde(8);
    k->Edit();
    k->SetValue(QStringLiteral("Rechnungsempfaenger"), 7);
    SpeichereKunde(*k, speichern, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 8 and Rechnungsempfaenger = 7")), 1);
    k->Edit();
    // No customer 999 exists in the firm. The save does not refuse this but puts the customer's
    // own number 8 in its place, whereas 7 above was kept because that customer exists.
    k->SetValue(QStringLiteral("Rechnungsempfaenger"), 999);
    SpeichereKunde(*k, speichern, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 8 and Rechnungsempfaenger = 8")), 1);
}

TEST_P(KundenstammTest, SynchronisingCopiesIntoEveryFirmAllOrNone) {
    RV_REQUIRE_DB(*tdb);
    speichern.Synchronisieren = true;
    auto k = Kunde(-1);
    k->Append();
    k->SetValue(QStringLiteral("Name_KU"), QStringLiteral("Überall"));
    SpeichereKunde(*k, speichern, Db());
    // No firm has customers yet, so the new number is 1, and the row appears once in each of the
    // three firms. The edit that follows must reach the same three rows.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 1 and Name_KU = 'Überall'")), 3);
    k->Edit();
    k->SetValue(QStringLiteral("Ort"), QStringLiteral("Graz"));
    SpeichereKunde(*k, speichern, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 1 and Ort = 'Graz'")), 3);

    // Firm 3 already has a customer 2 that firm 1 does not know: the copy there fails, and no firm keeps
    // the new customer.
    Bestehend(3, 2);
    auto neu = Kunde(-1);
    neu->Append();
    neu->SetValue(QStringLiteral("Name_KU"), QStringLiteral("Scheitert"));
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!"));
    EXPECT_THROW(SpeichereKunde(*neu, speichern, Db()), EAbort);
    EXPECT_EQ(neu->State(), dsInsert);
    // The number drawn during the failed save is taken back, so that a new attempt draws again.
    EXPECT_EQ(neu->AsInteger(QStringLiteral("Kunde")), -1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Name_KU = 'Scheitert'")), 0);
    // The log line has to survive the rollback that removes the copies, or nobody could see later
    // why the save failed.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Kunden Synchronisieren: %'")), 1);
}

TEST_P(KundenstammTest, DeleteNeedsTheRightAndNoDocumentOfTheCustomer) {
    RV_REQUIRE_DB(*tdb);
    Bestehend(1, 5);
    Bestehend(1, 6);
    InsertRow(Db(), QStringLiteral("Artikelpositionen"),
              {{QStringLiteral("ID_Artikelpositionen"), 1}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5}});
    auto mitBeleg = Kunde(5);
    // The check uses the dataset's own connection, so it sees the same data as the delete it
    // guards.
    mitBeleg->BeforeDelete = [](TDataSet& row) { KundeVorDemLoeschen(row, true, row.Database()); };
    prompts->Expect(QStringLiteral("Der Kunde 5 wird noch in Lieferscheinen, Rechnungen oder Aufträgen verwendet"));
    EXPECT_THROW(mitBeleg->Delete(), EAbort);
    auto ohne = Kunde(6);
    // Customer 6 has no documents, so the missing right is the one reason for this refusal. With
    // the hook replaced below, the same dataset deletes him.
    ohne->BeforeDelete = [](TDataSet& row) { KundeVorDemLoeschen(row, false, row.Database()); };
    prompts->Expect(kMeldungKeinRechtKunde);
    EXPECT_THROW(ohne->Delete(), EAbort);
    ohne->BeforeDelete = [](TDataSet& row) { KundeVorDemLoeschen(row, true, row.Database()); };
    ohne->Delete();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Kunde: 6 wurde gelöscht'")), 1);
}

// A customer who is only the invoice recipient of a document (of a delivery note, an invoice, an order or an
// offer) is as much in use as the customer himself: the invoice prints his address and the dunning reads it.
TEST_P(KundenstammTest, ACustomerNamedAsInvoiceRecipientCannotBeDeleted) {
    RV_REQUIRE_DB(*tdb);
    const struct {
        const char* tabelle;
        const char* meldung;
    } faelle[] = {
        {"Artikelpositionen", "Der Kunde 7 wird noch in Lieferscheinen, Rechnungen oder Aufträgen verwendet"},
        {"Angebotspositionen", "Der Kunde 7 wird noch in Angeboten verwendet"},
    };
    Bestehend(1, 7);
    Bestehend(1, 8);
    for (const auto& f : faelle) {
        // Both tables are emptied first, so that just the one named by the case can hold the
        // customer back.
        TQuery(Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from Angebotspositionen")).ExecSQL();
        // Customer 8 is the one the document is for; customer 7 appears just as the recipient. A
        // check of the column Kunde alone would let 7 go.
        InsertRow(Db(), QString::fromLatin1(f.tabelle),
                  {{QStringLiteral("ID_Artikelpositionen"), 1}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 8},
                   {QStringLiteral("Rechnungsempfaenger"), 7}});
        // The full sentence is compared here, while the prompt further down is matched by its
        // beginning.
        EXPECT_EQ(KundeVerwendung(1, 7, Db()), QString::fromUtf8(f.meldung) + QStringLiteral(" und kann nicht gelöscht werden!"))
            << f.tabelle;
        EXPECT_EQ(KundeVerwendung(2, 7, Db()), QString()) << "another firm's document: " << f.tabelle;
        auto k = Kunde(7);
        k->BeforeDelete = [](TDataSet& row) { KundeVorDemLoeschen(row, true, row.Database()); };
        prompts->Expect(QString::fromUtf8(f.meldung));
        EXPECT_THROW(k->Delete(), EAbort) << f.tabelle;
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 7")), 1);
}

// Two workstations that made a new customer each at the same moment were shown the same number; saving
// at the same time, each gets its own.
TEST_P(KundenstammTest, TwoWorkstationsNeverStoreTheSameNumber) {
    RV_REQUIRE_DB(*tdb);
    Bestehend(1, 10);
    // Tests both ways of numbering. With false the number is drawn before the save, so two
    // workstations may hold the same one; with true the row keeps -1 until the save gives it a
    // number.
    for (bool amEnde : {false, true}) {
        const QStringList errors = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
            for (int runde = 0; runde < 5; ++runde) {
                auto k = Kunde(-1, db);
                k->Append();
                k->SetValue(QStringLiteral("Name_KU"), QStringLiteral("Platz %1").arg(platz));
                // Each save works on its own copy, because the drawn number belongs to one
                // workstation and must not reach the other through the shared fixture. Telling the
                // save which number was drawn lets it replace that number if it is taken by then.
                TKundeSpeichern s = speichern;
                if (!amEnde)
                    s.GezogeneNummer = KundennummerVergeben(*k, db);
                SpeichereKunde(*k, s, db);
            }
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
    TQuery q(Db(), QStringLiteral("select Kunde from Kundenstamm where Firma = 1"));
    QSet<int> nummern;
    int zeilen = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++zeilen)
        nummern.insert(q.AsInteger(QStringLiteral("Kunde")));
    // One existing customer plus two ways of numbering, two workstations and five rounds: 1 + 2 *
    // 2 * 5 = 21. As many different numbers as rows means that none was given twice.
    EXPECT_EQ(zeilen, 21);
    EXPECT_EQ(nummern.size(), 21);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KundenstammTest, AllDialects(), DialectParamName);
