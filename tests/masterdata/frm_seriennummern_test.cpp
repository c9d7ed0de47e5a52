/*
 * Covers serial numbers on two levels: through the form, with searching, saving, deleting and
 * closing, and through the functions that check and store a row without any form. A number is
 * unique per article, which is tested first by the check before saving and then by the database
 * key when two connections compete. Closing the form saves a row still being entered and
 * afterwards brings HatSeriennummern in line with the stored numbers. The tests run once per
 * database dialect and announce the expected message boxes to prompts beforehand.
 */
#include "masterdata/frm_seriennummern.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/masterdata_instances.h"
#include "masterdata/seriennummern.h"
#include "support/rulesdb.h"

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// A form closed in a test is only scheduled for deletion; this carries the deletion out so that
// the QPointer in the fixture turns null.
void Loeschen() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
} // namespace

// Seeds articles and serial numbers that deliberately disagree: some flags are wrong and one
// number belongs to an unknown article. Opening the form is left to the tests, because one of them
// goes through the form registry instead of Oeffne().
class FrmSeriennummernTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        ClearUebergabeZiele();
        // The flags start out wrong on purpose: A1 and B2 have serial numbers but flag 0, C3 has
        // none but flag 1. The closing test expects them to be corrected. Names are read as UTF-8
        // because of the umlaut in Säge.
        const struct {
            const char* nr;
            const char* name;
            int flag;
        } artikel[] = {{"A1", "Bohrmaschine", 0}, {"B2", "Säge", 0}, {"C3", "Hammer", 1}};
        for (const auto& a : artikel)
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{QStringLiteral("Artikel"), QString::fromLatin1(a.nr)}, {QStringLiteral("Name_AR"), QString::fromUtf8(a.name)},
                       {QStringLiteral("HatSeriennummern"), a.flag}});
        // The days decide the order within an article: SN-0100 of day 3 comes before SN-0012 of
        // day 1, which is not the order of insertion. Z9 has no row in Artikelstamm.
        const struct {
            const char* artikel;
            const char* nummer;
            int tag;
        } nummern[] = {{"A1", "SN-0012", 1}, {"A1", "SN-0100", 3}, {"B2", "X12Y", 2}, {"B2", "x-99", 5}, {"Z9", "Z-1", 4}};
        for (const auto& n : nummern)
            InsertRow(Db(), QStringLiteral("Seriennummern"),
                      {{QStringLiteral("Artikel"), QString::fromLatin1(n.artikel)}, {QStringLiteral("Seriennummer"), QString::fromLatin1(n.nummer)},
                       {QStringLiteral("Datum"), QDateTime(QDate(2024, 1, n.tag), QTime(10, 0))}});
    }
    void TearDown() override {
        // The form may already have deleted itself in a test that closes it.
        if (form)
            delete form.data();
        ClearUebergabeZiele();
        RulesDbTest::TearDown();
    }
    void Oeffne() { form = OeffneSeriennummern(); }
    // Walks the form's own dataset and therefore moves its current record. It ends on the last
    // row, so callers that need a certain row have to go there afterwards with First() or
    // Locate().
    QStringList Zeilen() {
        QStringList out;
        for (int r = 0; r < form->tbl_seriennummer->RecordCount(); ++r) {
            form->tbl_seriennummer->MoveTo(r);
            out << form->tbl_seriennummer->AsString(QStringLiteral("Seriennummer"));
        }
        return out;
    }
    // Asks the database with a query of its own, so it still works after the form has been
    // destroyed.
    int Flag(const char* artikel) {
        TQuery q(Db(), QStringLiteral("select HatSeriennummern from Artikelstamm where Artikel = :p"));
        q.Param(QStringLiteral("p"), QString::fromLatin1(artikel)).Open();
        return q.AsInteger(QStringLiteral("HatSeriennummern"));
    }
    QPointer<Tfrm_seriennummern> form;
};

TEST_P(FrmSeriennummernTest, SearchesKeepTheRowsThatContainTheTextAnywhere) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Seriennummern"));
    // By article, newest first within the article.
    EXPECT_EQ(Zeilen(), (QStringList{"SN-0100", "SN-0012", "x-99", "X12Y", "Z-1"}));
    form->tbl_seriennummer->First();
    EXPECT_EQ(form->tbl_seriennummer->AsString(QStringLiteral("Artikelbezeichnung")), QStringLiteral("Bohrmaschine"));
    form->tbl_seriennummer->Last();
    EXPECT_TRUE(form->tbl_seriennummer->AsString(QStringLiteral("Artikelbezeichnung")).isEmpty());  // unknown article

    // "12" finds SN-0012 at the end and X12Y in the middle. "%" would match all five rows if it
    // acted as a wildcard. Article "2" leaves only B2, whose rows come as x-99 of day 5 and X12Y
    // of day 2; "bohr" reaches A1 through its name.
    const struct {
        QLineEdit* feld;
        const char* text;
        QStringList zeilen;
    } suchen[] = {
        {form->ed_suchseriennummer, "12", {"SN-0012", "X12Y"}},
        {form->ed_suchseriennummer, "X-", {"x-99"}},  // letter case ignored
        {form->ed_suchseriennummer, "%", {}},         // taken literally
        {form->ed_suchartikel, "2", {"x-99", "X12Y"}},
        {form->ed_suchbezeichnung, "bohr", {"SN-0100", "SN-0012"}},
    };
    for (const auto& s : suchen) {
        SCOPED_TRACE(s.text);
        // Empties the fields from the round before; otherwise the typed text would be added to the
        // old one or two filters would act together.
        form->btn_alleClick();
        QTest::keyClicks(s.feld, QString::fromUtf8(s.text));
        EXPECT_EQ(Zeilen(), s.zeilen);
    }
    form->btn_alleClick();
    // The last round left "bohr" in this field, so the button has to clear the input as well as
    // the filter.
    EXPECT_TRUE(form->ed_suchbezeichnung->text().isEmpty());
    EXPECT_EQ(Zeilen().size(), 5);

    // Sorting by title, except by the article's name.
    auto* kopf = form->gr_seriennummern->horizontalHeader();
    Q_EMIT kopf->sectionClicked(2);
    EXPECT_EQ(form->tbl_seriennummer->Sort(), QStringLiteral("Seriennummer  ASC"));
    prompts->Expect(QStringLiteral("nach der Artikelbezeichnung kann nicht sortiert werden!"));
    Q_EMIT kopf->sectionClicked(1);
    // The refused column leaves the previous sorting in place.
    EXPECT_EQ(form->tbl_seriennummer->Sort(), QStringLiteral("Seriennummer  ASC"));
}

TEST_P(FrmSeriennummernTest, SavingNeedsTheRightAndANumberNewToTheArticle) {
    RV_REQUIRE_DB(*tdb);
    // Fixes the current time, so the date proposed for a new row is known exactly.
    FixedClock uhr(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    Oeffne();
    form->btn_neuClick();
    EXPECT_EQ(form->tbl_seriennummer->State(), dsInsert);
    EXPECT_EQ(form->ed_datum->dateTime(), QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    // A1 already has SN-0012 from the seed, so this pair has to be refused.
    QTest::keyClicks(form->ed_artikel, QStringLiteral("A1"));
    QTest::keyClicks(form->ed_seriennummer, QStringLiteral("SN-0012"));
    prompts->Expect(QStringLiteral("Die Seriennummer SN-0012 ist für den Artikel A1 schon erfasst!"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_seriennummer->State(), dsInsert);
    // The same number for another article is another serial number.
    form->ed_artikel->clear();
    QTest::keyClicks(form->ed_artikel, QStringLiteral("C3"));
    // C3 with SN-0012 would be accepted, so the refusal that follows can only come from the
    // missing right.
    Session().UserRights[brArtikeldaten] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_seriennummer->State(), dsInsert);
    Session().UserRights[brArtikeldaten] = true;
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_seriennummer->State(), dsBrowse);
    // The save also records the user, here tester, which was not typed in.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern"), QStringLiteral("Artikel = 'C3' and Seriennummer = 'SN-0012' and Benutzer = 'tester'")), 1);

    // An edit that keeps its number is saved; one that takes a number the article has is not.
    form->ed_datum->setDateTime(QDateTime(QDate(2023, 12, 24), QTime(18, 0)));
    // Changing the date in the widget is enough to put the dataset into edit.
    EXPECT_EQ(form->tbl_seriennummer->State(), dsEdit);
    form->btn_uebernehmenClick();
    // Still one row for C3: the edit updated it, and its own number did not count as a duplicate.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern"), QStringLiteral("Artikel = 'C3'")), 1);
    EXPECT_EQ(form->tbl_seriennummer->AsDateTime(QStringLiteral("Datum")), QDateTime(QDate(2023, 12, 24), QTime(18, 0)));
    // Goes to A1's other number. Renaming it to SN-0012 collides with the seeded row, and after
    // the cancel SN-0100 must still be stored.
    ASSERT_TRUE(form->tbl_seriennummer->Locate(QStringLiteral("Seriennummer"), QStringLiteral("SN-0100")));
    form->ed_seriennummer->clear();
    QTest::keyClicks(form->ed_seriennummer, QStringLiteral("SN-0012"));
    prompts->Expect(QStringLiteral("schon erfasst!"));
    form->btn_uebernehmenClick();
    form->btn_cancelClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern"), QStringLiteral("Seriennummer = 'SN-0100'")), 1);
}

namespace {
// tbl_seriennummer of one workstation with a new row for `artikel` and `nummer`, checked as the form checks it.
std::unique_ptr<TDataSet> NeueNummer(const QSqlDatabase& db, const QString& artikel, const QString& nummer) {
    // The condition 1 = 0 loads no rows but delivers the columns, so the dataset can append
    // without reading the table.
    auto ds = std::make_unique<TDataSet>(db, QStringLiteral("select * from Seriennummern where 1 = 0"));
    ds->SetUpdateTable(QStringLiteral("Seriennummern"), {QStringLiteral("Artikel"), QStringLiteral("Seriennummer")});
    // The handler captures nothing and may be replaced by the caller, who owns the dataset; a
    // replacement has to run the check itself.
    ds->BeforePost = [](TDataSet& row) { SeriennummerVorDemSpeichern(row, true, QStringLiteral("tester"), Now()); };
    ds->Open();
    ds->Append();
    // Sets up the new row before article and number are filled in, so the caller's values are the
    // last ones written.
    SeriennummerNeuerDatensatz(*ds, Now());
    ds->SetValue(QStringLiteral("Artikel"), artikel);
    ds->SetValue(QStringLiteral("Seriennummer"), nummer);
    return ds;
}
} // namespace

// Two workstations storing the same serial number for one article: the key lets one row in, the other
// workstation is told in German, whether it loses at the check or at the key.
TEST_P(FrmSeriennummernTest, OfTwoWorkstationsStoringOneNumberForOneArticleOneSucceeds) {
    RV_REQUIRE_DB(*tdb);
    // The message is compared with its literal text once, so the later comparisons can rely on the
    // function.
    const QString meldung = SeriennummerDoppeltMeldung(QStringLiteral("B2"), QStringLiteral("SN-7777"));
    EXPECT_EQ(meldung, QStringLiteral("Die Seriennummer SN-7777 ist für den Artikel B2 schon erfasst!"));

    // The other workstation stores the number between this one's check and its insert.
    QSqlDatabase andere = tdb->OpenSecondConnection();
    auto ds = NeueNummer(Db(), QStringLiteral("B2"), QStringLiteral("SN-7777"));
    // The check runs first and finds nothing, and only then does the second connection insert the
    // number. So the check passes and the key has to stop the post, which is the gap between
    // checking and storing.
    ds->BeforePost = [&](TDataSet& row) {
        SeriennummerVorDemSpeichern(row, true, QStringLiteral("tester"), Now());
        InsertRow(andere, QStringLiteral("Seriennummern"),
                  {{QStringLiteral("Artikel"), QStringLiteral("B2")}, {QStringLiteral("Seriennummer"), QStringLiteral("SN-7777")}});
    };
    // Losing at the key has to give the same German text as losing at the check, not the error of
    // the database driver.
    try {
        SpeichereSeriennummer(*ds);
        ADD_FAILURE() << "the second row of the number was stored";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), meldung);
    }
    EXPECT_EQ(ds->State(), dsInsert);  // the user's row stays for correction
    // The one row is the other workstation's.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern"), QStringLiteral("Seriennummer = 'SN-7777'")), 1);

    // Both at once, each on its own connection.
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int) {
        // Each run builds its dataset on the connection it is given, so the two share nothing but
        // the database.
        auto zeile = NeueNummer(db, QStringLiteral("A1"), QStringLiteral("SN-8888"));
        SpeichereSeriennummer(*zeile);
    });
    // Exactly one error is right: none would mean both rows were stored, two that neither was.
    // endsWith leaves room for text in front of the message.
    ASSERT_EQ(fehler.size(), 1) << fehler.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(fehler[0].endsWith(SeriennummerDoppeltMeldung(QStringLiteral("A1"), QStringLiteral("SN-8888"))))
        << fehler[0].toStdString();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern"), QStringLiteral("Seriennummer = 'SN-8888'")), 1);
}

// A serial number for an article the master does not have (yet) is saved, as any other, and shows no name;
// one without an article number belongs to nothing and is refused. A stored row of an article that went
// away keeps its other changes.
TEST_P(FrmSeriennummernTest, ASerialNumberForAnArticleMissingFromTheMasterIsSavedWithoutAName) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    form->btn_neuClick();
    QTest::keyClicks(form->ed_seriennummer, QStringLiteral("SN-7"));
    prompts->Expect(QStringLiteral("Bitte eine Artikelnummer eingeben!"));
    form->btn_uebernehmenClick();
    // The refused row stays in insert state. Adding article Q7 below completes this same row, so
    // SN-7 is not typed again.
    EXPECT_EQ(form->tbl_seriennummer->State(), dsInsert);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern"), QStringLiteral("Seriennummer = 'SN-7'")), 0);
    QTest::keyClicks(form->ed_artikel, QStringLiteral("Q7"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_seriennummer->State(), dsBrowse);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern"), QStringLiteral("Artikel = 'Q7' and Seriennummer = 'SN-7' and Benutzer = 'tester'")), 1);
    ASSERT_TRUE(form->tbl_seriennummer->Locate(QStringLiteral("Seriennummer"), QStringLiteral("SN-7")));
    EXPECT_TRUE(form->tbl_seriennummer->AsString(QStringLiteral("Artikelbezeichnung")).isEmpty());

    // Z-1 belongs to Z9, which Artikelstamm lacks. Changing only the date must not fail because of
    // that.
    ASSERT_TRUE(form->tbl_seriennummer->Locate(QStringLiteral("Seriennummer"), QStringLiteral("Z-1")));
    form->ed_datum->setDateTime(QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_seriennummer->State(), dsBrowse);
    // No announced message is left over, so the refusal for the empty article number really
    // appeared.
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(FrmSeriennummernTest, DeletingNeedsTheRightAndIsLogged) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    ASSERT_TRUE(form->tbl_seriennummer->Locate(QStringLiteral("Seriennummer"), QStringLiteral("X12Y")));
    // Answering no ends the deletion before the right is looked at, so only one message is
    // announced.
    prompts->Expect(QStringLiteral("Seriennummer wirklich löschen ?"), mrNo);
    form->btn_loeschenClick();
    // The question comes before the check of the right, so two messages are announced in this
    // order.
    Session().UserRights[brArtikeldaten] = false;
    prompts->Expect(QStringLiteral("Seriennummer wirklich löschen ?"), mrYes);
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!"));
    form->btn_loeschenClick();
    // Neither the declined nor the refused attempt removed a row: the five seeded ones are still
    // there.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern")), 5);
    Session().UserRights[brArtikeldaten] = true;
    prompts->Expect(QStringLiteral("Seriennummer wirklich löschen ?"), mrYes);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern")), 4);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Seriennummern"), QStringLiteral("Seriennummer = 'X12Y'")), 0);
    // The single log row belongs to the successful deletion; the two attempts before it left none
    // with this text.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Seriennummer: X12Y wurde gelöscht'")), 1);
}

TEST_P(FrmSeriennummernTest, ClosingSetsTheFlagOfEveryArticleToWhetherItHasSerialNumbers) {
    RV_REQUIRE_DB(*tdb);
    RegisterMasterdataInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_seriennummern")));
    form = frm_seriennummern;
    ASSERT_TRUE(form);
    // B2 loses its numbers, C3 had the flag without any; a new row for C3 is still being entered.
    for (const char* nummer : {"X12Y", "x-99"}) {
        // These are both numbers of B2, so at this point no stored row of B2 is left.
        ASSERT_TRUE(form->tbl_seriennummer->Locate(QStringLiteral("Seriennummer"), QString::fromLatin1(nummer)));
        prompts->Expect(QStringLiteral("Seriennummer wirklich löschen ?"), mrYes);
        form->btn_loeschenClick();
    }
    form->btn_neuClick();
    // The article comes from the article master's hand-over (code 26).
    EXPECT_EQ(UebergebeArtikel(akSeriennummern, {QStringLiteral("B2"), QStringLiteral("Säge")}), TUebergabeErgebnis::Uebernommen);
    // The hand-over writes into the article field, so the row being entered belongs to B2 and only
    // the number has to be typed.
    EXPECT_EQ(form->ed_artikel->text(), QStringLiteral("B2"));
    QTest::keyClicks(form->ed_seriennummer, QStringLiteral("NEU-1"));
    // Closed without btn_uebernehmen: the pending row NEU-1 has to be saved by closing, and only
    // then may the flags be worked out. In the other order B2 would end with 0.
    form->close();
    Loeschen();
    EXPECT_FALSE(form);
    EXPECT_EQ(Flag("A1"), 1);
    EXPECT_EQ(Flag("B2"), 1);  // its new number was stored before the flags
    // The correction works both ways: A1 goes from 0 to 1, and C3 from 1 to 0.
    EXPECT_EQ(Flag("C3"), 0);
    // The target went away with the form, so a later hand-over is refused instead of reaching a
    // destroyed form.
    EXPECT_EQ(UebergebeArtikel(akSeriennummern, {QStringLiteral("B2"), QString()}), TUebergabeErgebnis::Abgelehnt);

    // Without serial numbers at all every flag goes.
    TQuery(Db(), QStringLiteral("delete from Seriennummern")).ExecSQL();
    // With an empty table, the flags of A1 and B2 set by the close have to be reset as well.
    AktualisiereHatSeriennummern(Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("HatSeriennummern = 1")), 0);
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, FrmSeriennummernTest, AllDialects(), DialectParamName);
