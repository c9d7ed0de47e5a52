/*
 * Saves, replaces and deletes offer templates and compares their prices with what a customer pays
 * today. A test builds rows with V, passes them to SpeichereVorlage or LoescheVorlage and reads
 * the table back with Vorlage, checking the returned state, the dialogs and the log as well. The
 * price comparison works on rows in memory and stores no template. Each test runs once per
 * dialect.
 */
#include "core/prompts.h"
#include "documents/rules/angebotsvorlagen.h"
#include "editor_testdaten.h"

namespace {

// Starts without any template, so a test that needs an existing title has to save it first.
class AngebotsvorlagenTest : public EditorDbTest {
protected:
    void SetUp() override {
        EditorDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("tester");
    }
    // Gesamt is quantity times price; the discount is not taken off, so V("A1", 3, 9.5) carries
    // 28.5 and a discount would not change it.
    static TVorlagenZeile V(const char* artikel, double menge, double preis, double rabatt = 0, const char* baustein = "") {
        TVorlagenZeile v;
        v.Zeile = Zeile(artikel, menge, preis);
        v.Zeile.Rabatt = rabatt;
        v.Zeile.Baustein = QString::fromUtf8(baustein);
        v.Gesamt = menge * preis;
        return v;
    }
    // The order is offer title, head text, foot text, as the first test reads them back.
    static TVorlagenKopf Kopf() { return {QStringLiteral("Stiegengeländer"), QStringLiteral("Kopf"), QStringLiteral("Fuss")}; }
    // The rows of a template in their stored order: "Artikel/Menge/Preis/Baustein".
    QStringList Vorlage(const QString& titel) {
        QStringList s;
        TQuery q(Db(), QStringLiteral("select * from AngeboteVorlagen where VorlagenTitel = :t order by ID_Artikelposition"));
        q.Param(QStringLiteral("t"), titel);
        for (q.Open(); !q.Eof(); q.Next())
            s << QStringLiteral("%1/%2/%3/%4")
                     .arg(q.AsString(QStringLiteral("Artikel")))
                     .arg(q.AsFloat(QStringLiteral("Menge")))
                     .arg(q.AsFloat(QStringLiteral("Preis")))
                     .arg(q.AsString(QStringLiteral("Baustein")));
        return s;
    }
};

TEST_P(AngebotsvorlagenTest, BlankRowsAreLeftOutAndPseudoRowsKeepTheirPrices) {
    RV_REQUIRE_DB(*tdb);
    prompts->Expect(QStringLiteral("Vorlage wurde gespeichert"));
    // Four rows have an article code and are kept, including the two pseudo rows. The last one has
    // a quantity of 1 but no article, and that alone makes it blank.
    const QList<TVorlagenZeile> zeilen{V("A2", 1, 5), V("TEXTBAUSTEIN", 0, 0, 0, "Zahlung"), V("A1", 3, 9.5), V("TEILSUMME", 0, 7),
                                       V("", 1, 0)};
    // The title is stored without its outer blanks, which is why the rows are found under "Stiege"
    // next.
    EXPECT_EQ(SpeichereVorlage(QStringLiteral("  Stiege  "), Kopf(), zeilen, {}, Db()), TVorlageGespeichert::Ja);
    EXPECT_EQ(Vorlage(QStringLiteral("Stiege")),
              (QStringList{"A2/1/5/", "TEXTBAUSTEIN/0/0/Zahlung", "A1/3/9.5/", "TEILSUMME/0/7/"}));
    // The heading texts are stored with the article rows, so any row of the template can be asked
    // for them.
    TQuery q(Db(), QStringLiteral("select * from AngeboteVorlagen where Artikel = 'A1'"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("AngebotsTitel")), QStringLiteral("Stiegengeländer"));
    EXPECT_EQ(q.AsString(QStringLiteral("Kopftext")), QStringLiteral("Kopf"));
    EXPECT_EQ(q.AsString(QStringLiteral("Fusstext")), QStringLiteral("Fuss"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), 28.5);
}

TEST_P(AngebotsvorlagenTest, AnExistingTitleIsReplacedWholeOnlyAfterTheQuestion) {
    RV_REQUIRE_DB(*tdb);
    // Lets notices such as the saved message pass unscripted; the overwrite question still gets
    // its answer from Expect.
    prompts->AllowMessages();
    SpeichereVorlage(QStringLiteral("Stiege"), Kopf(), {V("A1", 1, 10), V("A2", 2, 5), V("A3", 3, 2)}, {}, Db());
    // A template under another title, to show that replacing touches only the rows of the title
    // being saved.
    SpeichereVorlage(QStringLiteral("Andere"), Kopf(), {V("A3", 1, 2)}, {}, Db());
    const QString frage = QStringLiteral("Eine Vorlage existiert bereits unter diesem Titel!\r\rExistierende Vorlage überschreiben?");

    prompts->Expect(frage, mrNo);
    // Answering no returns Nein and leaves all three old rows as they were.
    EXPECT_EQ(SpeichereVorlage(QStringLiteral("Stiege"), Kopf(), {V("A2", 7, 5)}, {}, Db()), TVorlageGespeichert::Nein);
    EXPECT_EQ(Vorlage(QStringLiteral("Stiege")), (QStringList{"A1/1/10/", "A2/2/5/", "A3/3/2/"}));

    prompts->Expect(frage, mrYes);
    EXPECT_EQ(SpeichereVorlage(QStringLiteral("Stiege"), Kopf(), {V("A2", 7, 5)}, {}, Db()), TVorlageGespeichert::Ja);
    // Replacing is not merging: three old rows give way to one, and the A1 and A3 rows are gone
    // although the new template does not mention them.
    EXPECT_EQ(Vorlage(QStringLiteral("Stiege")), (QStringList{"A2/7/5/"}));
    EXPECT_EQ(Vorlage(QStringLiteral("Andere")), (QStringList{"A3/1/2/"}));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsvorlagenTest, AFailedSaveKeepsTheOldTemplate) {
    RV_REQUIRE_DB(*tdb);
    prompts->AllowMessages();
    SpeichereVorlage(QStringLiteral("Stiege"), Kopf(), {V("A1", 1, 10)}, {}, Db());
    // The overwrite is agreed to, so the old rows are due to be removed when the insert fails.
    // Part of the question's text is enough for the script to match.
    prompts->Expect(QStringLiteral("Existierende Vorlage überschreiben?"), mrYes);
    QStringList status;
    // An article code longer than its column fails the second insert.
    EXPECT_EQ(SpeichereVorlage(QStringLiteral("Stiege"), Kopf(), {V("A2", 1, 5), V("A1234567890123456", 1, 1)},
                               [&](const QString& s) { status << s; }, Db()),
              TVorlageGespeichert::Nein);
    // The user learns of the rollback by dialog and the caller through the status callback; the
    // two texts differ by the final full stop.
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Transaktion wurde zurückgesetzt.")));
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Vorlage wurde gespeichert\r")));
    EXPECT_TRUE(status.contains(QStringLiteral("Transaktion wurde zurückgesetzt")));
    // The old row is back and the A2 row that had already gone in is not there, so removing and
    // inserting share one transaction.
    EXPECT_EQ(Vorlage(QStringLiteral("Stiege")), (QStringList{"A1/1/10/"}));
    // The log line outlives the rollback, so it must not be written within the transaction that is
    // undone.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler beim Abspeichern der Vorlage:%'")), 1);
}

TEST_P(AngebotsvorlagenTest, NothingToStoreOrNoTitle) {
    RV_REQUIRE_DB(*tdb);
    // With only a blank row left nothing is saved, and no dialog is scripted for it. A title of
    // blanks counts as missing and has its own result, which lets the caller tell the two apart.
    EXPECT_EQ(SpeichereVorlage(QStringLiteral("Stiege"), Kopf(), {V("", 1, 0)}, {}, Db()), TVorlageGespeichert::Nein);
    prompts->Expect(QStringLiteral("Geben Sie zuerst bitte einen Vorlagetitel ein!"));
    EXPECT_EQ(SpeichereVorlage(QStringLiteral("  "), Kopf(), {V("A1", 1, 10)}, {}, Db()), TVorlageGespeichert::TitelFehlt);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("AngeboteVorlagen")), 0);
}

TEST_P(AngebotsvorlagenTest, DeletingATemplateNeedsItsRightAndIsLogged) {
    RV_REQUIRE_DB(*tdb);
    prompts->AllowMessages();
    SpeichereVorlage(QStringLiteral("Stiege"), Kopf(), {V("A1", 1, 10), V("A2", 1, 5)}, {}, Db());
    SpeichereVorlage(QStringLiteral("Andere"), Kopf(), {V("A3", 1, 2)}, {}, Db());
    // First the right is missing, then the question is answered no, then yes. The rows are counted
    // after the refusals to show that neither removed any.
    Session().UserRights[brAN_Vorlage_Loeschen] = false;
    EXPECT_FALSE(LoescheVorlage(QStringLiteral("Stiege"), Db()));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Sie haben nicht die Berechtigung um Vorlagen zu löschen!")));
    Session().UserRights[brAN_Vorlage_Loeschen] = true;
    prompts->Expect(QStringLiteral("Angebotsvorlage wirklich löschen ?"), mrNo);
    EXPECT_FALSE(LoescheVorlage(QStringLiteral("Stiege"), Db()));
    EXPECT_EQ(Vorlage(QStringLiteral("Stiege")).size(), 2);
    prompts->Expect(QStringLiteral("Angebotsvorlage wirklich löschen ?"), mrYes);
    EXPECT_TRUE(LoescheVorlage(QStringLiteral("Stiege"), Db()));
    EXPECT_TRUE(Vorlage(QStringLiteral("Stiege")).isEmpty());
    EXPECT_EQ(Vorlage(QStringLiteral("Andere")).size(), 1);
    // Exactly one line for three attempts: refusing and declining are not logged as a deletion.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Angebotsvorlage: Stiege wurde gelöscht'")), 1);
}

TEST_P(AngebotsvorlagenTest, PricesThatDifferFromTheCustomersCurrentOnesAreOffered) {
    RV_REQUIRE_DB(*tdb);
    // Customer 10 pays level 2 with 5 % on discountable articles: A1 9.00 - 5 %, A2 5.00, A3 2.00.
    const QList<TVorlagenZeile> zeilen{V("A1", 2, 10), V("TEILSUMME", 0, 99), V("A2", 1, 5), V("A3", 1, 2.5, 3), V("A1", 1, 9, 5),
                                       V("XX", 1, 1)};
    // Only rows 0 and 3 are reported. Row 0 has 10 without discount against 9 with 5 %, row 3 has
    // 2.50 against 2. Row 2 and row 4 already match, the subtotal is no article, and XX is unknown
    // and has no current price to compare.
    const QList<TVorlagenPreis> p = VorlagenPreiseAbgleichen(zeilen, 10, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 1, Db());
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].Zeile, 0);
    EXPECT_DOUBLE_EQ(p[0].NeuerPreis, 9);
    EXPECT_DOUBLE_EQ(p[0].NeuerRabatt, 5);
    // Zeile is the index in the list passed in, with pseudo rows counted, so the caller can write
    // the new price straight back to that row.
    EXPECT_EQ(p[1].Zeile, 3);
    EXPECT_DOUBLE_EQ(p[1].Preis, 2.5);
    EXPECT_DOUBLE_EQ(p[1].NeuerPreis, 2);
    // A one-time customer pays the first level without a discount of his own.
    const QList<TVorlagenPreis> eku = VorlagenPreiseAbgleichen({V("A1", 1, 10), V("A1", 1, 9, 5)}, -1,
                                                               QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 1, Db());
    // The first row already has 10 without discount and is not offered; the second has the price
    // and discount of customer 10 and differs.
    ASSERT_EQ(eku.size(), 1);
    EXPECT_EQ(eku[0].Zeile, 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AngebotsvorlagenTest, AllDialects(), DialectParamName);

} // namespace
