// The restaurant's month receipt of the floor plan's clock, settled without the till on screen: one zero receipt
// on its table with its PDF read back by pdftotext, none a second time, a table with guests' lines refused, a
// running checkout waited for from the event loop, a failed settlement leaving the table as it was, and the
// receipt signed in the RKSV chain.

#include "../../core/report/report_test_util.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/report/report_files.h"
#include "core/session.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/rules/gastroautomatik.h"
#include "tills/rules/gastromonatsbeleg.h"
#include "tills/rules/gastrorechnung.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace {

// Runs GastroAutoMonatsbeleg on a small restaurant database under a fixed clock and reads the
// outcome back from the receipt rows, the lines of table 999, the log and the PDF folder. The
// checkout underneath gets its settings through the GastroRechnungLage hook, which returns the
// fixture's lage as it stands at that moment, so a test sets lage before the call. The job a holds
// the till's values and is shared by the tests' calls. SetUp must install clock, data, templates
// and hook before the first run, and TearDown takes the hooks away again because they point into
// the fixture.
const QDate kTag(2025, 1, 31);

class GastroMonatsbelegTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before Db() is used.
        if (IsSkipped())
            return;
        if (!HaveTool("pdftotext"))
            GTEST_SKIP() << "pdftotext is missing";
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // One second before midnight on kTag. The clock object has to live as long as the test,
        // hence the member.
        uhr = std::make_unique<FixedClock>(QDateTime(kTag, QTime(23, 59, 59)));
        // 16 is the last receipt number already drawn, so the first receipt a test makes is 17.
        LegeGasthausAn(Db(), 16);
        KopiereGastroVorlagen();
        // Captures this and returns a copy of lage per call. Left in place after the test, it
        // would read a destroyed fixture.
        GastroRechnungLage = [this] { return lage; };
        ordner = home->file(QStringLiteral("Monatsbelege"));
        // The folder must exist beforehand: a missing one makes the job throw instead of being
        // created.
        QDir().mkpath(ordner);
        a.Firma = 1;
        a.Kassa = 1;
        a.Lagerort = -17;
        a.KassenID = QStringLiteral("KASSE1");
    }
    void TearDown() override {
        if (!IsSkipped())
            RegisterRksvSignierer({});
        GastroRechnungLage = {};
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // Counts receipt numbers, not rows, so a receipt of several lines is one. Without an argument
    // it counts over the whole table.
    int Belege(const QString& where = QStringLiteral("1 = 1")) {
        TQuery q(Db(), QStringLiteral("select count(distinct Barverkauf_nr) as N from BarverkaeufeGastro where ") + where);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }
    int Tischzeilen(int tisch) { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = %1").arg(tisch)); }
    int Protokollzeilen(const QString& text) {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = '%1'").arg(text));
    }
    QString Pdf() const { return QDir(ordner).filePath(QStringLiteral("Monatsbeleg_Januar.pdf")); }
    // Hidden files are listed too, so an expected list of one PDF, or of none, also rules out a
    // hidden leftover beside it.
    QStringList Dateien() const { return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    std::unique_ptr<FixedClock> uhr;
    TGastroStornoLage lage;
    TGastroMonatsbelegAuftrag a;
    QString ordner;
};

TEST_P(GastroMonatsbelegTest, TheLastDayMakesOneZeroReceiptOnItsTableAndItsPdf) {
    GastroAutoMonatsbeleg(a, ordner, kTag, Db());
    // the article was missing and is there now
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = 'MONATSBELEG' and Name_AR = 'für Monatsumsatz'")), 1);
    // Stops the test here if there is no receipt, as the row and PDF checks below rest on it.
    ASSERT_EQ(Belege(), 1);
    // All conditions must meet in one row: number 17 follows 16, and price and total are both
    // zero.
    EXPECT_EQ(Belege(QStringLiteral("Barverkauf_nr = 17 and Tischnummer = 999 and Artikel = 'MONATSBELEG' and Menge = 1 and Preis = 0 "
                                    "and BarBetrag = 0 and Zahlungsart = 0 and AngNr = -1 and Angestellte = 'Automatisation' "
                                    "and Tischbezeichnung = 'Monatsbeleg' and Kassa = 1 and KassenID = 'KASSE1'")),
              1);
    // The receipt was booked on table 999, and the table has to be without lines again afterwards.
    EXPECT_EQ(Tischzeilen(999), 0);
    EXPECT_EQ(Dateien(), QStringList{QStringLiteral("Monatsbeleg_Januar.pdf")});
    // simplified() turns runs of blanks and line breaks into one blank, so "Monatsumsatz 0,00" is
    // found even if pdftotext sets the columns far apart.
    const QString text = PdfText(Pdf()).simplified();
    EXPECT_TRUE(text.contains(QLatin1String("Monatsumsatz 0,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Monatsbeleg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("0,00")));
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Automatisation: Monatsbeleg_Januar.pdf wurde erstellt.")), 1);

    // a second run that day, a restart or a second workstation: none more
    QFile::remove(Pdf());
    // The PDF was deleted just before, so a folder that stays empty proves that this run wrote no
    // file either.
    GastroAutoMonatsbeleg(a, ordner, kTag, Db());
    EXPECT_EQ(Belege(), 1);
    EXPECT_TRUE(Dateien().isEmpty());
    EXPECT_EQ(Tischzeilen(999), 0);
}

TEST_P(GastroMonatsbelegTest, ATableWithGuestsLinesIsRefusedAndLeftAlone) {
    // A line of 3.50 that somebody still has to pay; settling the month receipt on this table
    // would take it along.
    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 999}, {"Position_X", 1}, {"Artikel", "COLA"}, {"Preis", 3.5},
                                                         {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 3.5}});
    GastroAutoMonatsbeleg(a, ordner, kTag, Db());
    EXPECT_EQ(Belege(), 0);
    EXPECT_EQ(Tischzeilen(999), 1);
    EXPECT_EQ(Protokollzeilen(kMonatsbelegTischBelegt.arg(999)), 1);
    EXPECT_TRUE(Dateien().isEmpty());

    // through the clock: refused before the till is asked, and said at the next opening
    TGastroAutomatikOptionen o;
    o.Monatsbeleg = true;
    o.PdfMonatsbeleg = ordner;
    TGastroAutomatikSchritte s;
    // The step's ordner parameter hides the fixture's member, so the folder used is the one the
    // clock passes on. The job is copied because only the table differs, and a stays as it was.
    s.Monatsbeleg = [&](const QString& ordner, const QString& tisch, const QDate& tag) {
        TGastroMonatsbelegAuftrag b = a;
        b.Tisch = tisch;
        GastroAutoMonatsbeleg(b, ordner, tag, Db());
    };
    // addMonths keeps the day within the month: 31 January plus one month is 28 February 2025,
    // again a last day, so the month receipt is due.
    const TGastroAutomatikLauf lauf = RunGastroAutomatik(o, kTag.addMonths(1), 1, 1, s, Db());  // 28 February
    EXPECT_EQ(lauf.Hinweise, QStringList{kMonatsbelegTischBelegt.arg(999)});
    EXPECT_EQ(Belege(), 0);
    EXPECT_EQ(Tischzeilen(999), 1);
}

TEST_P(GastroMonatsbelegTest, ARunningCheckoutIsWaitedForFromTheEventLoop) {
    // The flag is set by hand to stand for another checkout; no checkout is really under way until
    // the call further down.
    SaveGastroRechnungBusy = true;
    GastroAutoMonatsbeleg(a, ordner, kTag, Db());
    SaveGastroRechnungBusy = false;
    // nothing is booked while the other checkout runs: its table is not touched
    EXPECT_EQ(Tischzeilen(999), 0);
    EXPECT_EQ(Belege(), 0);
    // the other checkout (here of a table without lines) ends: the month receipt follows from the event loop
    TResult r;
    // Table 3 has no lines, so this checkout stores nothing itself, and the receipt counted later
    // can only be the month receipt.
    SaveGastroRechnung(3, 0, 1, 12, 1, 1, 0, QStringLiteral("Fenster"), QStringLiteral("Anna"), true, 0, QString(), QString(), QString(), false,
                       false, -17, false, 0, false, QString(), QString(), false, r, Db());
    // Still none directly after the checkout returns: the waiting job is queued and not run inside
    // the call.
    EXPECT_EQ(Belege(), 0);
    // At most three rounds of the event loop, so a job that never comes fails the next check
    // instead of hanging the test.
    for (int i = 0; i < 3 && Belege() == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Belege(QStringLiteral("Tischnummer = 999")), 1);
    EXPECT_EQ(Dateien(), QStringList{QStringLiteral("Monatsbeleg_Januar.pdf")});
}

TEST_P(GastroMonatsbelegTest, ASettlementThatStoresNothingLeavesTheTableAsItWas) {
    // Without VAT rates the checkout refuses, which happens after the month receipt has begun its
    // work on the table.
    TQuery(Db(), QStringLiteral("delete from MWST")).ExecSQL();
    GastroAutoMonatsbeleg(a, ordner, kTag, Db());
    EXPECT_EQ(Belege(), 0);
    EXPECT_EQ(Tischzeilen(999), 0);
    EXPECT_EQ(Protokollzeilen(kMonatsbelegKeineDaten), 1);
    // The checkout's own refusal text, with "Monatsbeleg: " in front, is logged beside the general
    // message.
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Monatsbeleg: MWST existiert nicht!")), 1);
    EXPECT_TRUE(Dateien().isEmpty());
}

TEST_P(GastroMonatsbelegTest, AMissingFolderRaisesBeforeAnythingIsBooked) {
    EXPECT_THROW(GastroAutoMonatsbeleg(a, home->file(QStringLiteral("fehlt")), kTag, Db()), std::exception);
    // An empty path has to throw as well, and not fall back to some current directory.
    EXPECT_THROW(GastroAutoMonatsbeleg(a, QString(), kTag, Db()), std::exception);
    EXPECT_EQ(Belege(), 0);
    EXPECT_EQ(Tischzeilen(999), 0);
    // not claimed: once the folder is set, the receipt is made
    GastroAutoMonatsbeleg(a, ordner, kTag, Db());
    EXPECT_EQ(Belege(), 1);
}

TEST_P(GastroMonatsbelegTest, WithRksvTheMonthReceiptIsSignedInTheChain) {
    lage.O.sw_rksv2017 = true;
    lage.O.ed_kassenID = QStringLiteral("KASSE1");
    lage.O.ZertifikatSeriennummerHex = QStringLiteral("1a2b");
    lage.Fiskal.KartenleserTrust = 1;
    // The signer below holds this list by reference, so nothing may be signed once the test body
    // has ended; TearDown then unregisters it.
    QList<TRksvSignierAuftrag> auftraege;
    RegisterRksvSignierer([&](const TRksvSignierAuftrag& s) {
        auftraege << s;
        return TSignJWS{true, QStringLiteral("SIG%1").arg(auftraege.size()), QStringLiteral("_R1-AT1_KASSE1_%1").arg(auftraege.size())};
    });
    // The chain's earlier receipt, number 16 at 20:00 and thus before the clock's 23:59:59. Its
    // signature and its counter of 5000 are what the month receipt has to continue.
    InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"), {{"ID_Barverkaufspositionen", 1}, {"Firma", 1}, {"Periode_bv", 20250101},
                                                           {"Barverkauf_nr", 16}, {"Kassa", 1}, {"Artikel", "BIER"},
                                                           {"Erfassung", QDateTime(kTag, QTime(20, 0))}, {"KassenID", "KASSE1"},
                                                           {"JWSString", "_R1-AT1_KASSE1_0"}, {"JWSSignatur", "SIG0"}, {"Umsatzzaehler", 5000}});
    GastroAutoMonatsbeleg(a, ordner, kTag, Db());
    ASSERT_EQ(auftraege.size(), 1);
    EXPECT_EQ(auftraege[0].Umsatzzaehler, 5000) << "a zero receipt adds nothing to the counter";
    EXPECT_EQ(auftraege[0].VorigeSignatur, QStringLiteral("SIG0"));
    EXPECT_EQ(Belege(QStringLiteral("Barverkauf_nr = 17 and Artikel = 'MONATSBELEG' and JWSString = '_R1-AT1_KASSE1_1' and Umsatzzaehler = 5000")), 1);
    EXPECT_TRUE(QFileInfo::exists(Pdf()));

    // the signature card not ready: nothing is stored, the table is as it was, the log says why
    lage.Fiskal.KartenleserTrust = 0;
    // Till 1 has its receipt for this month and would make none in any case; till 2 gets as far as
    // the card check.
    a.Kassa = 2;
    GastroAutoMonatsbeleg(a, ordner, kTag, Db());
    // The two are the inserted number 16 and the month receipt 17.
    EXPECT_EQ(Belege(), 2);
    EXPECT_EQ(Tischzeilen(999), 0);
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Monatsbeleg: Fehlerhafter Kartenleser oder Karte!")), 1);
}

// Runs the tests above once per database dialect; a TEST_P without an instantiation would not run.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroMonatsbelegTest, AllDialects(), DialectParamName);

} // namespace
