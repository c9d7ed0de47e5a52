/*
 * Runs the rules for text blocks against a database in each dialect: saving under a name, finding
 * a name for a new block, deleting, and looking up where a block is used. The tests start from the
 * two blocks the fixture inserts and add a referring template or offer row only where a case needs
 * one. They then call the routine with Db() and count rows to see what it changed. Questions and
 * messages are scripted through prompts before the call, so a delete runs through without a user.
 */
#include "core/exceptions.h"
#include "core/prompts.h"
#include "documents/entry/textbausteine.h"
#include "support/rulesdb.h"

namespace {

// Two blocks, "Gruß" and "Zahlung"; "Zahlung" is named by a template and by a stored offer.
class TextbausteineTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // Without a database there is nothing to insert into; each test body starts with
        // RV_REQUIRE_DB for the same reason.
        if (!tdb->Available())
            return;
        // Deleting depends on a user right, so every right is granted here and the test for the
        // missing right takes back just the one it needs.
        GrantAllRights();
        InsertRow(Db(), QStringLiteral("Textbausteine"), {{"Baustein", "Gruß"}, {"B_Text", "<b>Mit freundlichen Grüßen</b>"}});
        InsertRow(Db(), QStringLiteral("Textbausteine"), {{"Baustein", "Zahlung"}, {"B_Text", "30 Tage netto"}});
    }
    // The default condition is true for every row, so the bare call counts the whole table: 2
    // after SetUp.
    int Bausteine(const QString& wo = QStringLiteral("1=1")) { return CountRows(Db(), QStringLiteral("Textbausteine"), wo); }
    // The template position refers to the block by its name, not by an ID, which is why deleting
    // the block can leave this row behind.
    void VerwendeInVorlage() {
        InsertRow(Db(), QStringLiteral("AngeboteVorlagen"),
                  {{"ID_Artikelposition", 1}, {"VorlagenTitel", "Stiege"}, {"Artikel", "TEXTBAUSTEIN"}, {"Baustein", "Zahlung"}});
    }
    // Status 10 makes the row part of a stored offer; -1 makes it a preview row, which does not
    // count as a use.
    void VerwendeInAngebot(int status = 10) {
        InsertRow(Db(), QStringLiteral("Angebotspositionen"),
                  {{"ID_Artikelpositionen", 1}, {"Firma", 1}, {"Periode_an", 20240101}, {"Angebot_nr", 3}, {"Status", status},
                   {"Artikel", "TEXTBAUSTEIN"}, {"Baustein", "Zahlung"}});
    }
};

// The cases run in order on the same rows: "Lieferung" from the first case is still there in the
// later ones, and the fourth case changes the block "Gruß" for good.
TEST_P(TextbausteineTest, NamesAreUniqueTrimmedAndInAnyCase) {
    RV_REQUIRE_DB(*tdb);
    struct Fall {
        const char* alt;
        const char* name;
        bool erlaubt;
    } faelle[] = {
        {"", "Lieferung", true},           // a new name
        {"", " gruß ", false},             // another block's name, trimmed and in any case
        {"Zahlung", "Gruß", false},        // renamed onto another block
        {"Gruß", "GRUß ", true},           // the block keeps its own name in another case
        {"", "   ", false},                // blank
        {"", "Ein sehr langer Name!", false},  // 21 characters: longer than the rows that refer to it
    };
    for (const Fall& f : faelle) {
        // Counted anew for each case, because the first one raises the total from 2 to 3.
        const int vorher = Bausteine();
        bool erlaubt = true;
        // A refusal arrives as an exception; it is turned into a flag so that the loop can go on
        // with the next case.
        try {
            SpeichereTextbaustein(QString::fromUtf8(f.alt), QString::fromUtf8(f.name), QStringLiteral("x"), Db());
        } catch (const ETestException&) {
            erlaubt = false;
        }
        EXPECT_EQ(erlaubt, f.erlaubt) << f.alt << " -> " << f.name;
        // An empty old name means a new block, so only an allowed case without one adds a row:
        // "Lieferung" gives 2 + 1 = 3, while "Gruß" to "GRUß " stays at 3.
        EXPECT_EQ(Bausteine(), vorher + (erlaubt && !*f.alt ? 1 : 0)) << f.name;
        // The name must be stored without its outer blanks and exactly once, so "GRUß " is looked
        // up as "GRUß".
        if (erlaubt)
            EXPECT_EQ(Bausteine(QStringLiteral("Baustein = '%1'").arg(QString::fromUtf8(f.name).trimmed())), 1) << f.name;
    }
    // The rename saved the text along with the name, so "x" has replaced the greeting.
    EXPECT_EQ(TextbausteinText(QStringLiteral("GRUß"), Db()), QStringLiteral("x"));
}

TEST_P(TextbausteineTest, ANewBlockGetsTheFirstFreeName) {
    RV_REQUIRE_DB(*tdb);
    EXPECT_EQ(NeuerTextbausteinName(Db()), QStringLiteral("neuer Baustein"));
    // Only a stored block takes its name; the same question asked again must then move on to the
    // suffix 2.
    SpeichereTextbaustein(QString(), NeuerTextbausteinName(Db()), QString(), Db());
    EXPECT_EQ(NeuerTextbausteinName(Db()), QStringLiteral("neuer Baustein 2"));
    // In the order of the database's collation.
    QStringList namen = TextbausteinNamen(Db());
    // The dialects may order upper and lower case differently, so the list is sorted here before
    // the comparison. A plain comparison by character code would put "neuer Baustein" after
    // "Zahlung".
    namen.sort(Qt::CaseInsensitive);
    EXPECT_EQ(namen, (QStringList{QStringLiteral("Gruß"), QStringLiteral("neuer Baustein"), QStringLiteral("Zahlung")}));
}

TEST_P(TextbausteineTest, DeletingNeedsTheRightAndAsksOnceMoreForEveryUse) {
    RV_REQUIRE_DB(*tdb);
    const QString frage = QStringLiteral("Textbaustein wirklich löschen ?");
    const QString vorlage = QStringLiteral("in einer Vorlage verwendet");
    const QString angebot = QStringLiteral("in einem Angebot verwendet");
    // The answers stand in the order the questions come: the general one, then the template, then
    // the offer. The first No ends the delete, so no case lists a question after mrNo.
    struct Fall {
        bool inVorlage, inAngebot;
        QList<QPair<QString, int>> antworten;
        bool geloescht;
    } faelle[] = {
        {false, false, {{frage, mrNo}}, false},
        {false, false, {{frage, mrYes}}, true},
        {true, false, {{frage, mrYes}, {vorlage, mrNo}}, false},
        {true, true, {{frage, mrYes}, {vorlage, mrYes}, {angebot, mrNo}}, false},
        {true, true, {{frage, mrYes}, {vorlage, mrYes}, {angebot, mrYes}}, true},
        {false, true, {{frage, mrYes}, {angebot, mrYes}}, true},
    };
    for (const Fall& f : faelle) {
        // Each case starts without uses and with the block in place. The second case deletes
        // "Zahlung", for example, so the third finds 0 rows and inserts it again.
        TQuery(Db(), QStringLiteral("delete from AngeboteVorlagen")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from Angebotspositionen")).ExecSQL();
        if (Bausteine(QStringLiteral("Baustein = 'Zahlung'")) == 0)
            InsertRow(Db(), QStringLiteral("Textbausteine"), {{"Baustein", "Zahlung"}, {"B_Text", "30 Tage netto"}});
        if (f.inVorlage)
            VerwendeInVorlage();
        if (f.inAngebot)
            VerwendeInAngebot();
        for (const auto& [text, antwort] : f.antworten)
            prompts->Expect(text, antwort);
        EXPECT_EQ(LoescheTextbaustein(QStringLiteral("Zahlung"), Db()), f.geloescht) << f.antworten.size();
        // Every scripted question must have been asked; a delete that skipped the one about the
        // offer would leave an answer over.
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(Bausteine(QStringLiteral("Baustein = 'Zahlung'")), f.geloescht ? 0 : 1);
        // Offers and templates keep the name of a deleted block.
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Baustein = 'Zahlung'")), f.inAngebot ? 1 : 0);
    }
}

TEST_P(TextbausteineTest, WithoutTheRightNothingIsAskedNorDeleted) {
    RV_REQUIRE_DB(*tdb);
    // Taken back after SetUp has granted everything, so this right alone decides the outcome.
    Session().UserRights[brAN_Loeschen] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Textbausteine zu löschen!"));
    EXPECT_FALSE(LoescheTextbaustein(QStringLiteral("Gruß"), Db()));
    EXPECT_EQ(Bausteine(), 2);
}

TEST_P(TextbausteineTest, AnOfferPreviewIsNoUse) {
    RV_REQUIRE_DB(*tdb);
    // The row names "Zahlung" just as a stored offer does; its status -1 alone keeps it from
    // counting.
    VerwendeInAngebot(-1);
    EXPECT_FALSE(TextbausteinVerwendung(QStringLiteral("Zahlung"), Db()).InAngebot);
    VerwendeInVorlage();
    EXPECT_TRUE(TextbausteinVerwendung(QStringLiteral("Zahlung"), Db()).InVorlage);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TextbausteineTest, AllDialects(), DialectParamName);

} // namespace
