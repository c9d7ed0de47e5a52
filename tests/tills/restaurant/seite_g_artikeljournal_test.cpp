// The restaurant till's page "Artikeljournal": this till's sales of the range with the group subtotals and the
// total, the customer and group filter behind its option, "Heute", the print through the restaurant's journal
// print and a waiter without the right.

#include "../../core/report/report_test_util.h"

#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/report/report_files.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "support/rulesdb.h"
#include "tills/gastrobelege.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/seite_artikeljournal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace {

// Every date in these tests derives from this day, so the real calendar has no influence on a
// result.
const QDate kHeute(2025, 1, 2);

// Each test starts with six receipts, of which only numbers 1 and 2 meet every condition of
// today's journal: 2 x 4.00 + 18.50 + 5.50 = 32.00. The other four each break one condition (till,
// day, interim number, firm), so a dropped condition shows up as an additional article or a higher
// total. Tests switch to the page with Zeigen() and read the rows back with Artikel().
class GastroSeiteArtikeljournalTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so without this check the
        // code below would go on without a usable fixture.
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        // The fixed 15:00 lies after all of today's receipts and also ends up in the name of the
        // printed PDF.
        uhr = std::make_unique<FixedClock>(QDateTime(kHeute, QTime(15, 0)));
        prompts->AllowMessages();
        Session().CurrentFirma = 1;
        LegeGastroBerichtsstammAn(Db());
        Session().CurrentPreisart = 1;  // the restaurant's prices are gross
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 7}, {"Name_KU", "Stammgast"}});
        Beleg(1, QDateTime(kHeute, QTime(12, 0)), {{"BIER", 2, 4.0}, {"STEAK", 1, 18.5}});
        Beleg(2, QDateTime(kHeute, QTime(13, 0)), {{"WEIN", 1, 5.5}}, 1, 7);
        Beleg(3, QDateTime(kHeute, QTime(12, 0)), {{"SUPPE", 1, 6.0}}, 2);        // another till
        Beleg(4, QDateTime(kHeute.addDays(-1), QTime(23, 0)), {{"SALAT", 1, 7.0}});  // yesterday
        // At 9 x 9.90 this receipt would add 89.10 to the total if its negative number were let
        // through.
        Beleg(-1, QDateTime(kHeute, QTime(14, 0)), {{"WEIN", 9, 9.9}});            // interim bill
        Beleg(6, QDateTime(kHeute, QTime(12, 0)), {{"SALAT", 1, 9.0}});
        // Receipt 6 is stored like the others and then moved to firm 2; its number is unique here,
        // so no other row is touched.
        TQuery andereFirma(Db(), QStringLiteral("update BarverkaeufeGastro set Firma = 2 where Barverkauf_nr = 6"));
        andereFirma.ExecSQL();
        kasse = new Tfrm_barverkauf_g;
        // Matches the default kassa of Beleg(), which makes receipt 3 on till 2 the foreign one.
        kasse->AbrechnungsOptionen.Kassennummer = QStringLiteral("1");
        seite = kasse->SeiteJournal();
    }
    // Runs after a skipped SetUp too. The window goes before its data module, and both go before
    // the clock and the database; the locale is global to the process and must be put back for
    // later tests.
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    // Stores one receipt through the shared helper, with id running on from receipt to receipt. A
    // customer is written afterwards with an update.
    void Beleg(int nummer, const QDateTime& erfassung, const QList<TGastroTestPosten>& posten, int kassa = 1, int kunde = 0) {
        TGastroTestBeleg b;
        b.Nummer = nummer;
        b.Erfassung = erfassung;
        b.Posten = posten;
        b.Kassa = kassa;
        const int erste = id + 1;
        SpeichereGastroBeleg(Db(), id, b);
        if (kunde) {
            // The new positions have the highest ids so far, so "from erste upwards" hits this
            // receipt alone. This holds only while receipts are added one after the other.
            TQuery q(Db(), QStringLiteral("update BarverkaeufeGastro set Kunde = :k where ID_Barverkaufspositionen >= :id"));
            q.Param(QStringLiteral("k"), kunde);
            q.Param(QStringLiteral("id"), erste);
            q.ExecSQL();
        }
    }
    void Zeigen() { kasse->pc_main->setCurrentWidget(kasse->ts_journal); }
    QStringList Artikel() const {
        QStringList a;
        for (int r = 0; r < seite->qry_journal->RowCount(); ++r)
            a << seite->qry_journal->Value(r, QStringLiteral("Artikel")).toString();
        return a;
    }
    // Sets the range from midnight of the first day to bisZeit of the last. The fields alone are
    // not relied on to refresh the list; the click on btn_journalneu does that.
    void Zeitraum(const QDate& von, const QDate& bis, const QTime& bisZeit = QTime(23, 59, 59)) {
        seite->ed_vondatumj->setDate(von);
        seite->ed_vonzeit->setTime(QTime(0, 0));
        seite->ed_bisdatumj->setDate(bis);
        seite->ed_biszeit->setTime(bisZeit);
        seite->btn_journalneu->click();
    }

    int id = 0;
    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
    TSeiteArtikeljournal* seite = nullptr;
};

TEST_P(GastroSeiteArtikeljournalTest, ShowingThePageListsTodaysSalesOfThisTillWithGroupSumsAndTotal) {
    ASSERT_TRUE(seite);
    EXPECT_EQ(seite->parentWidget(), kasse->ts_journal);
    // The page exists as soon as the till is built, but its query stays closed until the tab is
    // shown.
    EXPECT_FALSE(seite->JournalOffen());
    Zeigen();
    ASSERT_TRUE(seite->JournalOffen());
    EXPECT_EQ(seite->ed_vondatumj->date(), kHeute);
    // by group name, then article name: another till, another firm, yesterday and the interim bill are absent
    EXPECT_EQ(Artikel(), (QStringList{"BIER", "WEIN", "STEAK"}));
    // Group 1 is BIER 2 x 4.00 plus WEIN 5.50; group 2 is the single STEAK.
    EXPECT_DOUBLE_EQ(seite->Summen().Gruppen.value(1), 13.5);
    EXPECT_DOUBLE_EQ(seite->Summen().Gruppen.value(2), 18.5);
    EXPECT_DOUBLE_EQ(seite->ed_gesamt_journal->Wert(), 32.0);
    // the subtotal stands on the first row of each group
    EXPECT_DOUBLE_EQ(seite->qry_journal->data(seite->qry_journal->index(0, 9)).toDouble(), 13.5);
    EXPECT_DOUBLE_EQ(seite->qry_journal->data(seite->qry_journal->index(1, 9)).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(seite->qry_journal->data(seite->qry_journal->index(2, 9)).toDouble(), 18.5);

    // another page closes the journal
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    EXPECT_FALSE(seite->JournalOffen());
}

// The "to" time counts whole: a receipt stored in its second is in the range (one at 23:59:59 in the day).
TEST_P(GastroSeiteArtikeljournalTest, TheRangeIncludesItsLastSecond) {
    Zeigen();
    struct Fall {
        QDate Bis;
        QTime BisZeit;
        QStringList Erwartet;
    };
    // Receipt 1 is stored at exactly 12:00:00 and receipt 2 at 13:00:00. An end of 11:59:59 finds
    // nothing, 12:00:00 already finds receipt 1, and 12:59:59 still leaves out WEIN.
    const Fall faelle[] = {
        {kHeute, QTime(11, 59, 59), {}},
        {kHeute, QTime(12, 0), {"BIER", "STEAK"}},
        {kHeute, QTime(12, 59, 59), {"BIER", "STEAK"}},
        {kHeute, QTime(13, 0), {"BIER", "WEIN", "STEAK"}},
        {kHeute, QTime(23, 59, 59), {"BIER", "WEIN", "STEAK"}},
    };
    for (const Fall& f : faelle) {
        Zeitraum(kHeute, f.Bis, f.BisZeit);
        EXPECT_EQ(Artikel(), f.Erwartet) << f.BisZeit.toString().toStdString();
    }
    // Yesterday's SALAT at 7.00 joins, giving 39.00, and sorts before STEAK within the same group.
    Zeitraum(kHeute.addDays(-1), kHeute);
    EXPECT_EQ(Artikel(), (QStringList{"BIER", "WEIN", "SALAT", "STEAK"}));
    EXPECT_DOUBLE_EQ(seite->ed_gesamt_journal->Wert(), 39.0);

    // "Heute" goes back to today
    seite->btn_heute->click();
    EXPECT_EQ(seite->ed_vondatumj->date(), kHeute);
    EXPECT_EQ(Artikel(), (QStringList{"BIER", "WEIN", "STEAK"}));
}

// The restaurant's options hold no customer and group filter for the journal, so its panel never shows.
TEST_P(GastroSeiteArtikeljournalTest, TheRestaurantShowsNoCustomerAndGroupFilter) {
    EXPECT_FALSE(kasse->findChild<QCheckBox*>(QStringLiteral("cb_kundenfilterartikeljournal")));
    Zeigen();
    // The till window is never shown in this test, so isVisible() would be false for any panel;
    // isVisibleTo() tells whether the panel itself is hidden.
    EXPECT_FALSE(seite->pnl_kundenfilter->isVisibleTo(kasse));
    EXPECT_EQ(Artikel(), (QStringList{"BIER", "WEIN", "STEAK"}));
}

TEST_P(GastroSeiteArtikeljournalTest, PrintGoesThroughTheRestaurantJournalPrint) {
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is missing";
    // QFile::copy creates no folders, so the target folder must exist before the template is
    // copied.
    QDir().mkpath(home->file(QStringLiteral("Reports")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/ArtikeljournalGastro.rtm"),
                            ReportTemplatePath(QStringLiteral("ArtikeljournalGastro.rtm"))));
    const QString ordner = home->file(QStringLiteral("Ablage"));
    QDir().mkpath(ordner);
    auto* ablage = kasse->findChild<QLineEdit*>(QStringLiteral("ed_tagesabrechnungen_pdf"));
    ASSERT_TRUE(ablage);
    ablage->setText(ordner);
    // Hands the folder typed into the field over to the till's options before the print is
    // started.
    kasse->UebernimmOptionen();
    kasse->JournalDruckziel = TKassenDruck::TZiel::Pdf;
    Zeigen();
    // The name carries the fixed clock's date and time, 15:00:00 as 150000; the blank before the
    // extension belongs to it.
    const QString pdf = QDir(ordner).filePath(QStringLiteral("Artikeljournal 2025_01_02 150000 .pdf"));
    seite->btn_kassajournaldruck->click();
    ASSERT_TRUE(QFile::exists(pdf));
    // Column gaps and line breaks in the extracted text become single blanks, so a whole row can
    // be searched as one string.
    const QString text = PdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(QLatin1String("bier 2,00 Stk 8,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Summe Gesamt EUR 32,00"))) << text.toStdString();
    // The search is case-sensitive and uses lower case because the layout prints the articles that
    // way, as "bier" above shows.
    EXPECT_FALSE(text.contains(QLatin1String("suppe"))) << text.toStdString();
}

TEST_P(GastroSeiteArtikeljournalTest, AWaiterWithoutTheRightGetsNoJournal) {
    // The right is withdrawn before the tab is chosen, so the switch itself has to be refused.
    kasse->ApplyZugang(TGastroZugang::Gesperrt);
    Zeigen();
    EXPECT_NE(kasse->pc_main->currentWidget(), kasse->ts_journal);
    EXPECT_FALSE(seite->JournalOffen());
    // the print asks the right itself
    kasse->JournalDruckziel = TKassenDruck::TZiel::Pdf;
    prompts->AllowMessages();
    TGastroJournalFilter f;
    f.Firma = f.Kassa = 1;
    f.Von = QDateTime(kHeute, QTime(0, 0));
    f.Bis = f.Von.addDays(1);
    // Called directly, past the page and its button, so the refusal and its message can only come
    // from the print's own check.
    EXPECT_FALSE(kasse->DruckeArtikeljournal(f, QStringLiteral("-1"), TKassenDruck::TZiel::Pdf));
    EXPECT_TRUE(prompts->SawText(kGastroKeinRecht));
}

// Runs each test once per database dialect.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroSeiteArtikeljournalTest, AllDialects(), DialectParamName);

} // namespace
