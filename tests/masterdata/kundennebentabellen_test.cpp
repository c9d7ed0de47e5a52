/*
 * Runs the rules for customer groups, countries and special conditions against a test database and
 * checks both the rows left behind and the texts shown to the user. The fixture opens datasets,
 * and rule functions hang on their OnNewRecord, BeforePost and BeforeDelete hooks, so a test sets
 * them off through Append, Post and Delete. A refusal comes back in one of three ways: false plus
 * a message from the Loeschbar checks, a reason text from the Loesche functions, or EAbort out of
 * a hook. Hooks must be set before the call that fires them, and the special-condition hooks read
 * the fixture's save settings only when they run.
 */
#include "masterdata/kundennebentabellen.h"

#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/rules/prices.h"
#include "masterdata/kundenstamm.h"
#include "support/rulesdb.h"

// Customer groups, countries and special conditions as the pages of the customer master keep them.
class KundenNebentabellenTest : public RulesDbTest {
protected:
    // Returns the dataset still closed, so that the caller can add parameters and hooks before
    // Open. The key names the columns by which a changed or deleted row is found again.
    std::unique_ptr<TDataSet> Tabelle(const QString& sql, const QString& tabelle, const QStringList& key) {
        auto ds = std::make_unique<TDataSet>(Db(), sql);
        ds->SetUpdateTable(tabelle, key);
        return ds;
    }
    // The key list is empty on purpose, which makes an update or delete compare the row's values
    // instead. The hooks capture the fixture and not a copy of its settings: a test that sets
    // speichern.Recht to false changes what an already open dataset may do. The dataset must
    // therefore not outlive the fixture.
    std::unique_ptr<TDataSet> Konditionen() {
        auto ds = Tabelle(SonderkonditionenSql(), QStringLiteral("Sonderkonditionen"), {});
        ds->Param(QStringLiteral("pfirma"), 1);
        // The time has 250 milliseconds. Where a column keeps it, the value must still compare
        // equal when the row is searched by its values, so a whole second here would make the test
        // weaker.
        ds->OnNewRecord = [](TDataSet& row) { SonderkonditionNeuerDatensatz(row, 1, QDateTime(QDate(2024, 3, 1), QTime(9, 15, 30, 250))); };
        ds->BeforePost = [this](TDataSet& row) { SonderkonditionVorDemSpeichern(row, speichern); };
        ds->BeforeDelete = [this](TDataSet& row) { SonderkonditionVorDemLoeschen(row, speichern.Recht); };
        ds->Open();
        return ds;
    }
    // Inserts straight into the table, past the rules under test, so a test can set up its
    // starting rows without a right or a hook.
    void Gruppe(int nummer) {
        InsertRow(Db(), QStringLiteral("Kundengruppen"),
                  {{QStringLiteral("Kundengruppe"), nummer}, {QStringLiteral("Name_KG"), QStringLiteral("G%1").arg(nummer)}});
    }
    void Land(int nummer) {
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), nummer}, {QStringLiteral("Name_LA"), QStringLiteral("L%1").arg(nummer)}});
    }
    // The group or country row `nummer` of its table, current.
    std::unique_ptr<TDataSet> Zeile(const QString& tabelle, const QString& spalte, int nummer) {
        // Table names cannot be bound as SQL parameters, so the name is joined into the text;
        // callers pass fixed names.
        auto ds = Tabelle(QStringLiteral("select * from ") + tabelle, tabelle, {spalte});
        ds->Open();
        ds->Locate(spalte, nummer);
        return ds;
    }
    // The text ends up inside a quoted SQL literal and must not contain an apostrophe. The count
    // is returned instead of a yes or no, so a test can also notice a line logged twice.
    int Protokolliert(const QString& text) {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = '%1'").arg(text));
    }
    // Right, user and time of the save, in the order of the struct's fields. A fixed time lets the
    // tests calculate the expected dates.
    TSokoSpeichern speichern{true, QStringLiteral("tester"), QDateTime(QDate(2024, 3, 1), QTime(9, 15, 30, 250))};
};

TEST_P(KundenNebentabellenTest, NewGroupNumberIsTheMaximumPlusOne) {
    RV_REQUIRE_DB(*tdb);
    EXPECT_EQ(NaechsteKundengruppe(Db()), 1);  // an empty table
    for (int g : {1, 4})
        Gruppe(g);
    // Groups 1 and 4 exist, so the maximum 4 gives 5; the gap at 2 and 3 is not filled.
    EXPECT_EQ(NaechsteKundengruppe(Db()), 5);
}

// What stops the delete of a group, in the order the user is told.
TEST_P(KundenNebentabellenTest, GroupDeleteNeedsTheRightAnotherGroupAndNoUse) {
    RV_REQUIRE_DB(*tdb);
    Gruppe(1);
    prompts->AllowMessages();
    // Group 1 is unused and the right is given, so being the last group is the one reason left to
    // refuse. The temporary dataset lives until the end of the full expression, which is long
    // enough for the check to read its row.
    EXPECT_FALSE(KundengruppeLoeschbar(*Zeile(QStringLiteral("Kundengruppen"), QStringLiteral("Kundengruppe"), 1), true, Db()));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("mindestens eine Kundengruppe muß verbleiben !")));
    // With four groups the rule about the last one no longer applies. Each new group then gets its
    // own situation: 2 has a customer, 3 a level-3 condition, and 4 appears just in a condition of
    // level 1.
    for (int g : {2, 3, 4})
        Gruppe(g);
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{QStringLiteral("Firma"), 2}, {QStringLiteral("Kunde"), 7}, {QStringLiteral("Kundengruppe"), 2}});
    InsertRow(Db(), QStringLiteral("Sonderkonditionen"),
              {{QStringLiteral("Firma"), 1}, {QStringLiteral("Prioritaet"), 3}, {QStringLiteral("Kundengruppe"), 3}});
    // A level-1 condition keeps a group number it does not use.
    InsertRow(Db(), QStringLiteral("Sonderkonditionen"),
              {{QStringLiteral("Firma"), 1}, {QStringLiteral("Prioritaet"), 1}, {QStringLiteral("Kundengruppe"), 4}});
    prompts->AllowMessages();
    // Group 4 stands in the table twice. Without the right it is refused although nothing uses it;
    // with the right it passes, which shows that the level-1 condition does not count as use.
    struct Fall {
        int gruppe;
        bool recht;
        bool loeschbar;
        const char* meldung;
    } faelle[] = {
        {4, false, false, "Sie haben nicht die Berechtigung um Kundendaten zu ändern!"},
        {2, true, false, "Die Kundengruppe 2 enthält noch Kunden"},  // a customer of another firm counts too
        {3, true, false, "Die Kundengruppe 3 wird noch in Sonderkonditionen verwendet"},
        {4, true, true, ""},
    };
    for (const Fall& f : faelle) {
        // Messages pile up in seen, so it is emptied for each case; otherwise a text from an
        // earlier group could satisfy this one, and the check for no message could not hold.
        prompts->seen.clear();
        EXPECT_EQ(KundengruppeLoeschbar(*Zeile(QStringLiteral("Kundengruppen"), QStringLiteral("Kundengruppe"), f.gruppe), f.recht, Db()),
                  f.loeschbar)
            << f.gruppe;
        // An empty text starts with the terminating zero and marks the case in which nothing may
        // be shown.
        if (*f.meldung) {
            EXPECT_TRUE(prompts->SawText(QString::fromUtf8(f.meldung))) << f.gruppe;
        } else {
            EXPECT_TRUE(prompts->seen.isEmpty());
        }
    }
    auto ds = Zeile(QStringLiteral("Kundengruppen"), QStringLiteral("Kundengruppe"), 4);
    // The hook writes the log line, while the dataset's own Delete removes the row. Four groups
    // less this one leaves the 3 counted below.
    ds->BeforeDelete = [](TDataSet& row) { KundengruppeVorDemLoeschen(row); };
    ds->Delete();
    EXPECT_EQ(Protokolliert(QStringLiteral("Kundengruppe: 4 wurde gelöscht")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundengruppen")), 3);
}

TEST_P(KundenNebentabellenTest, NewCountryStartsAtRateOneWithoutRoundingAsDomestic) {
    RV_REQUIRE_DB(*tdb);
    auto ds = Tabelle(QStringLiteral("select * from Laender"), QStringLiteral("Laender"), {QStringLiteral("Land")});
    ds->OnNewRecord = [](TDataSet& row) { LandNeuerDatensatz(row); };
    ds->BeforePost = [](TDataSet& row) { LandVorDemSpeichern(row, true); };
    ds->Open();
    // Append fires OnNewRecord, which fills in the defaults. The test sets just number and name,
    // so the rate 1, the rounding 0 and the type 0 in the query below are not its own input.
    ds->Append();
    ds->SetValue(QStringLiteral("Land"), 5);
    ds->SetValue(QStringLiteral("Name_LA"), QStringLiteral("Schweiz"));
    ds->Post();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender"), QStringLiteral("Land = 5 and Umrechnung = 1 and RappenRundung = 0 and LandTyp = 0")), 1);
    // The type the page sets now: an internal country keeps 23.
    ds->Edit();
    ds->SetValue(QStringLiteral("LandTyp"), 23);
    ds->Post();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender"), QStringLiteral("Land = 5 and LandTyp = 23")), 1);
    // The lookup in the price rules starts from firm and customer: customer 9 of firm 1 points to
    // country 5, whose type was just stored as 23.
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 9}, {QStringLiteral("Land"), 5}});
    EXPECT_TRUE(IsKundeLandTyp23(1, 9, Db()));  // the price rules treat the customer as internal
    QList<int> typen;
    // Collects the stored values in list order. The order is part of the check, because the next
    // lines expect 23 and its text INTERN at the end.
    for (const auto& [wert, text] : LandTypen())
        typen << wert;
    EXPECT_EQ(typen, (QList<int>{0, 1, 2, 23}));
    EXPECT_EQ(LandTypen().last().second, QStringLiteral("INTERN"));

    // The hook can be replaced while the dataset is open; the next Post uses the new one, this
    // time without the right.
    ds->BeforePost = [](TDataSet& row) { LandVorDemSpeichern(row, false); };
    ds->Edit();
    ds->SetValue(QStringLiteral("Name_LA"), QStringLiteral("Helvetia"));
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Kundendaten zu ändern!"));
    // EAbort stops the Post before anything is written, and the dataset stays in edit, so the
    // typed name is not lost.
    EXPECT_THROW(ds->Post(), EAbort);
    EXPECT_EQ(ds->State(), dsEdit);
}

TEST_P(KundenNebentabellenTest, CountryDeleteNeedsAnotherCountryAndNoCustomerSupplierOrEmployee) {
    RV_REQUIRE_DB(*tdb);
    Land(1);
    prompts->AllowMessages();
    EXPECT_FALSE(LandLoeschbar(*Zeile(QStringLiteral("Laender"), QStringLiteral("Land"), 1), true, Db()));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("mindestens ein Land muß verbleiben !")));
    // Countries 2, 3 and 5 are each tied up by one kind of user below, so each refusal can come
    // from one table alone. Country 4 stays free as the counter-example.
    for (int l : {2, 3, 4, 5})
        Land(l);
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 1}, {QStringLiteral("Land"), 2}});
    InsertRow(Db(), QStringLiteral("Lieferanten"), {{QStringLiteral("Lieferant"), 1}, {QStringLiteral("Land"), 3}});
    InsertRow(Db(), QStringLiteral("Angestellte"), {{QStringLiteral("ID_Ang"), 1}, {QStringLiteral("Land"), 5}});
    prompts->AllowMessages();
    struct Fall {
        int land;
        bool loeschbar;
        const char* meldung;
    } faelle[] = {{2, false, "Das Land 2 wird noch von Kunden verwendet"},
                  {3, false, "Das Land 3 wird noch von Lieferanten verwendet"},
                  {5, false, "Das Land 5 wird noch von Angestellten verwendet"},
                  {4, true, ""}};
    for (const Fall& f : faelle) {
        prompts->seen.clear();
        EXPECT_EQ(LandLoeschbar(*Zeile(QStringLiteral("Laender"), QStringLiteral("Land"), f.land), true, Db()), f.loeschbar);
        if (*f.meldung) {
            EXPECT_TRUE(prompts->SawText(QString::fromUtf8(f.meldung))) << f.land;
        }
    }
    // Country 4 passed in the loop just before, so the missing right is the one thing that can
    // turn the answer to false here.
    EXPECT_FALSE(LandLoeschbar(*Zeile(QStringLiteral("Laender"), QStringLiteral("Land"), 4), false, Db()));
}

// The checks run again inside the delete's transaction: what another workstation did while the question
// was open counts, and two deletes at once queue up instead of both passing the check.
TEST_P(KundenNebentabellenTest, GroupAndCountryDeletesCheckAgainUnderTheirLock) {
    RV_REQUIRE_DB(*tdb);
    for (int g : {1, 2})
        Gruppe(g);
    auto gruppe = Zeile(QStringLiteral("Kundengruppen"), QStringLiteral("Kundengruppe"), 1);
    gruppe->BeforeDelete = [](TDataSet& row) { KundengruppeVorDemLoeschen(row); };
    prompts->AllowMessages();
    // This is the check made before the question to the user. It has to pass here, or the refusal
    // further down would not show that the later check looks again.
    ASSERT_TRUE(KundengruppeLoeschbar(*gruppe, true, Db()));
    // meanwhile a customer of the group is stored at another workstation
    QSqlDatabase andere = tdb->OpenSecondConnection();
    InsertRow(andere, QStringLiteral("Kundenstamm"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 7}, {QStringLiteral("Kundengruppe"), 1}});
    // The dataset was opened before the customer existed, so its own row gives no hint of him; the
    // refusal must come from a fresh look at the database. The reason is returned as text, and an
    // empty string means the row was deleted.
    EXPECT_EQ(LoescheKundengruppe(*gruppe, true, Db()),
              QStringLiteral("Die Kundengruppe 1 enthält noch Kunden und kann nicht gelöscht werden!"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundengruppen")), 2);
    EXPECT_EQ(Protokolliert(QStringLiteral("Kundengruppe: 1 wurde gelöscht")), 0);
    EXPECT_EQ(LoescheKundengruppe(*Zeile(QStringLiteral("Kundengruppen"), QStringLiteral("Kundengruppe"), 2), false, Db()),
              QStringLiteral("Sie haben nicht die Berechtigung um Kundendaten zu ändern!"));
    // Group 2 has no customer and group 1 still exists, so neither rule stands in the way. The
    // hook is needed for the log line checked below.
    auto zwei = Zeile(QStringLiteral("Kundengruppen"), QStringLiteral("Kundengruppe"), 2);
    zwei->BeforeDelete = [](TDataSet& row) { KundengruppeVorDemLoeschen(row); };
    EXPECT_EQ(LoescheKundengruppe(*zwei, true, Db()), QString());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundengruppen")), 1);
    EXPECT_EQ(Protokolliert(QStringLiteral("Kundengruppe: 2 wurde gelöscht")), 1);

    // Two workstations delete the two last countries at the same moment: one country stays.
    for (int l : {1, 2})
        Land(l);
    // The callback runs once for each workstation with that workstation's connection. Its number
    // doubles as the country to delete, so the two compete for different rows: locking just the
    // row being deleted would let both through.
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int workstation) {
        TDataSet laender(db, QStringLiteral("select * from Laender"));
        laender.SetUpdateTable(QStringLiteral("Laender"), {QStringLiteral("Land")});
        laender.Open();
        laender.Locate(QStringLiteral("Land"), workstation);
        const QString grund = LoescheLand(laender, true, db);
        // The returned reason is thrown, as an error of the callback is what ends up in the list
        // that RunOnTwoWorkstations returns.
        if (!grund.isEmpty())
            throw ETestException(grund);
    });
    // Exactly one refusal is right. None would mean both passed the check and no country is left,
    // while two would mean neither could delete.
    ASSERT_EQ(fehler.size(), 1) << fehler.join(QLatin1Char('|')).toStdString();
    // Compared from the end, which leaves room for text placed ahead of the message.
    EXPECT_TRUE(fehler[0].endsWith(QStringLiteral("mindestens ein Land muß verbleiben !"))) << fehler[0].toStdString();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender")), 1);
}

TEST_P(KundenNebentabellenTest, ConditionWithoutEndIsValidFor36500DaysAndNamedByLevel) {
    RV_REQUIRE_DB(*tdb);
    auto ds = Konditionen();
    struct Fall {
        int stufe;
        const char* bezeichnung;
    } faelle[] = {{1, "SK1"}, {2, "SK2"}, {3, "SK3"}, {7, "ALT"}};
    // Each row starts with the name ALT. Levels 1 to 3 overwrite it with SK1 to SK3, while level 7
    // has no name of its own and keeps ALT. The customer number 100 plus level makes the rows
    // distinguishable, for example 101 for level 1.
    for (const Fall& f : faelle) {
        ds->Append();
        EXPECT_EQ(ds->AsInteger(QStringLiteral("Prioritaet")), 1);
        ds->SetValue(QStringLiteral("Prioritaet"), f.stufe);
        ds->SetValue(QStringLiteral("Kunde"), 100 + f.stufe);
        ds->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("ALT"));
        // A null that still carries the date type, which stands for a condition without an end.
        ds->SetValue(QStringLiteral("BisDatum"), QVariant(QMetaType::fromType<QDateTime>()));
        ds->Post();
        EXPECT_EQ(ds->AsString(QStringLiteral("Bezeichnung")), QString::fromLatin1(f.bezeichnung));
    }
    // Opening again reads the rows back from the table, so the checks below see what was stored
    // and not what the edit buffer held.
    ds->Open();
    ASSERT_EQ(ds->RecordCount(), 4);
    for (int r = 0; r < 4; ++r) {
        ds->MoveTo(r);
        // 36500 days after 1 March 2024 is 6 February 2124, not 1 March, because leap days are not
        // added on top.
        EXPECT_EQ(ds->AsDateTime(QStringLiteral("BisDatum")).date(), QDate(2024, 3, 1).addDays(36500));
        EXPECT_EQ(ds->AsDateTime(QStringLiteral("VonDatum")).date(), QDate(2024, 3, 1));
        EXPECT_EQ(ds->AsString(QStringLiteral("Benutzer")), QStringLiteral("tester"));
    }
    // A stored end date stays.
    ds->MoveTo(0);
    ds->Edit();
    ds->SetValue(QStringLiteral("BisDatum"), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    ds->Post();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sonderkonditionen"), QStringLiteral("Kunde = 101 and Bezeichnung = 'SK1'")), 1);
}

// A condition that starts after it ends would never apply: refused, the row stays in edit. So is a save
// without the right.
TEST_P(KundenNebentabellenTest, ConditionStartingAfterItsEndOrWithoutRightIsRefused) {
    RV_REQUIRE_DB(*tdb);
    auto ds = Konditionen();
    ds->Append();
    ds->SetValue(QStringLiteral("VonDatum"), QDateTime(QDate(2024, 6, 2), QTime(0, 0)));
    ds->SetValue(QStringLiteral("BisDatum"), QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    prompts->Expect(QStringLiteral("Die Sonderkondition beginnt nach ihrem Ende!"));
    EXPECT_THROW(ds->Post(), EAbort);
    // The refused row is still being inserted, so the end date can be corrected and the same row
    // posted again.
    EXPECT_EQ(ds->State(), dsInsert);
    ds->SetValue(QStringLiteral("BisDatum"), QDateTime(QDate(2024, 6, 2), QTime(0, 0)));  // one day is fine
    ds->Post();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sonderkonditionen")), 1);

    // The hooks of the open dataset pick this up at once, as they read the fixture's settings when
    // they fire.
    speichern.Recht = false;
    ds->Edit();
    ds->SetValue(QStringLiteral("Rabatt"), 5.0);
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Kundendaten zu ändern!"));
    EXPECT_THROW(ds->Post(), EAbort);
    // The message is expected a second time, because the delete asks for the right through its own
    // hook. Both refusals leave the one stored row in place.
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Kundendaten zu ändern!"));
    EXPECT_THROW(ds->Delete(), EAbort);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sonderkonditionen")), 1);
}

// The table has no key: an edited or deleted row is found by all its values, on every database.
TEST_P(KundenNebentabellenTest, ConditionIsChangedAndDeletedByItsValues) {
    RV_REQUIRE_DB(*tdb);
    auto ds = Konditionen();
    // The two rows differ just in the customer number. A search that left out one of the values
    // could hit both, which the untouched row of customer 11 would reveal at the end.
    for (int kunde : {10, 11}) {
        ds->Append();
        ds->SetValue(QStringLiteral("Kunde"), kunde);
        ds->SetValue(QStringLiteral("Artikel"), QStringLiteral("A1"));
        ds->SetValue(QStringLiteral("Rabatt"), 2.5);
        ds->Post();
    }
    ds->Locate(QStringLiteral("Kunde"), 10);
    ds->Edit();
    ds->SetValue(QStringLiteral("Rabatt"), 7.75);
    ds->Post();
    // The second edit follows without a reload. It has to search for the row with discount 7.75,
    // as the first Post left it; searching with the old 2.5 would find nothing.
    ds->Edit();
    ds->SetValue(QStringLiteral("Prioritaet"), 3);  // a level switch keeps customer and article
    ds->SetValue(QStringLiteral("Kundengruppe"), 2);
    ds->Post();
    // The name SK3 is not set here: the save hook derives it from the new level.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sonderkonditionen"),
                        QStringLiteral("Kunde = 10 and Artikel = 'A1' and Prioritaet = 3 and Bezeichnung = 'SK3' and Rabatt = 7.75")),
              1);
    ds->Delete();
    // The log line names the row by its values: firm 1, level 3, group 2, customer 10 and article
    // A1. The 0 belongs to a field this test does not fill.
    EXPECT_EQ(Protokolliert(QStringLiteral("Sonderkondition: 1/3/2/0/10/A1 wurde gelöscht")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sonderkonditionen")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sonderkonditionen"), QStringLiteral("Kunde = 11 and Rabatt = 2.5")), 1);
}

TEST(SokoStufen, FieldsOfEachLevel) {
    struct Fall {
        int stufe;
        const char* sichtbar;
    } faelle[] = {{1, "Kunde Kundenname Artikel Artikelname Rabatt"},
                  {2, "Kunde Kundenname Artikelgruppe Rabatt"},
                  {3, "Kundengruppe Artikelgruppe Rabatt"}};
    // The result is joined in the order of this list, so the expected texts above must name their
    // fields in the same order.
    const QStringList alle = QString::fromLatin1("Kunde Kundenname Artikel Artikelname Kundengruppe Artikelgruppe Rabatt")
                                 .split(QLatin1Char(' '));
    for (const Fall& f : faelle) {
        QStringList sichtbar;
        for (const QString& feld : alle)
            if (SokoFeldGehoertZurStufe(f.stufe, feld))
                sichtbar << feld;
        EXPECT_EQ(sichtbar.join(QLatin1Char(' ')), QString::fromLatin1(f.sichtbar)) << f.stufe;
    }
    // Level 0 has no name, which is reported as an empty string and not as an error.
    EXPECT_EQ(SokoBezeichnung(0), QString());
}

// Runs each TEST_P once per dialect. The plain TEST above needs no database and runs once.
INSTANTIATE_TEST_SUITE_P(Dialekte, KundenNebentabellenTest, AllDialects(), DialectParamName);
