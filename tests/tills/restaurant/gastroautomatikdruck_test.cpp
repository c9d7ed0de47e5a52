// The files the floor plan's clock writes for the restaurant at night, read back with pdftotext: the article
// journal of the day and of the month, only when there is something to print, and a missing folder raised.

#include "../../core/report/report_test_util.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/gastroautomatik.h"
#include "tills/gastrobelege.h"
#include "tills/restaurant/gastroautomatikdruck.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace {

using TPosten = TGastroTestPosten;

// Runs the automatic journal printing against a test database seeded with receipts around the end
// of January 2025 and checks both the PDF text and the folder's contents. SetUp pins locale and
// clock, seeds master data, copies in the report template and prepares an empty target folder.
// Tests then call Monat to store receipts, print through the journal functions with the shared
// settings in j, and read the result back through Text and Dateien. The last test drives the same
// functions as callbacks of RunGastroAutomatik, to check how a failure is logged and retried.
class GastroAutomatikDruckTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to stop by
        // itself before touching the database.
        if (IsSkipped())
            return;
        if (!HaveTool("pdftotext"))
            GTEST_SKIP() << "pdftotext is missing";
        // The expected texts use German number format, such as 18,50, so the locale must not
        // depend on the machine.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59)));
        LegeGastroBerichtsstammAn(Db());
        QDir().mkpath(home->file(QStringLiteral("Reports")));
        // QFile::copy neither creates folders nor overwrites, so Reports must exist first and must
        // not already hold this template.
        ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/ArtikeljournalGastro.rtm"), ReportTemplatePath(QStringLiteral("ArtikeljournalGastro.rtm"))));
        ordner = home->file(QStringLiteral("Journale"));
        QDir().mkpath(ordner);
        j.Firma = 1;
        j.Kassa = 1;
        j.O.ed_firma = QStringLiteral("Linde am Platz");
    }
    void TearDown() override {
        // After a skipped SetUp the pointer is still null, and reset accepts that.
        uhr.reset();
        RulesDbTest::TearDown();
    }
    void Speichere(int nummer, const QDateTime& erfassung, const QList<TPosten>& posten, int kassa = 1) {
        TGastroTestBeleg b;
        b.Nummer = nummer;
        b.Erfassung = erfassung;
        b.Posten = posten;
        b.Kassa = kassa;
        SpeichereGastroBeleg(Db(), m_id, b);
    }
    // A month's receipts around the 31st of January: the day before, the day itself at its first and last
    // second, the next day's first second, another till, and the month before.
    void Monat() {
        // Apart from SALAT each article occurs in one receipt, so a name in the printed text tells
        // which receipt got in. SALAT stands for the two that belong in neither January journal of
        // till 1.
        Speichere(1, QDateTime(QDate(2024, 12, 31), QTime(22, 0)), {{"SUPPE", 1, 55.0}});
        Speichere(2, QDateTime(QDate(2025, 1, 30), QTime(12, 0)), {{"WEIN", 1, 9.9}});
        Speichere(3, QDateTime(QDate(2025, 1, 31), QTime(0, 0)), {{"BIER", 2, 4.0}});
        Speichere(4, QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59)), {{"STEAK", 1, 18.5}});
        Speichere(5, QDateTime(QDate(2025, 2, 1), QTime(0, 0)), {{"SALAT", 1, 77.0}});
        Speichere(6, QDateTime(QDate(2025, 1, 31), QTime(12, 0)), {{"SALAT", 1, 66.0}}, 2);
    }
    // Hidden files are listed too, so a leftover under a hidden name would also fail the exact
    // comparisons.
    QStringList Dateien() const { return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    // Runs of blanks and line breaks become one blank, which lets a whole table row be matched as
    // one string.
    static QString Text(const QString& pdf) { return PdfText(pdf).simplified(); }

    std::unique_ptr<FixedClock> uhr;
    TGastroAutoJournal j;
    QString ordner;
    int m_id = 0;
};

TEST_P(GastroAutomatikDruckTest, TheDaysJournalHoldsTheDaysReceiptsOfThisTill) {
    Monat();
    const QString datei = GastroArtikeljournalTagPdf(j, ordner, QDate(2025, 1, 31), Db());
    EXPECT_EQ(datei, QDir(ordner).filePath(QStringLiteral("Artikeljournal_31.01.2025.pdf")));
    EXPECT_EQ(Dateien(), QStringList{QStringLiteral("Artikeljournal_31.01.2025.pdf")});
    const QString text = Text(datei);
    EXPECT_TRUE(text.contains(QLatin1String("von Datum: 31.01.2025 00:00:00"))) << text.toStdString();
    // The upper bound is exclusive: receipt 4 at 23:59:59 counts, receipt 5 at exactly this
    // instant does not.
    EXPECT_TRUE(text.contains(QLatin1String("bis Datum: 01.02.2025 00:00:00")));
    EXPECT_TRUE(text.contains(QLatin1String("bier 2,00 Stk 8,00")));
    EXPECT_TRUE(text.contains(QLatin1String("steak 1,00 Stk 18,50")));
    // 2 x 4,00 for the beer plus 18,50 for the steak.
    EXPECT_TRUE(text.contains(QLatin1String("Summe Gesamt EUR 26,50")));
    // the day before, the next day, another till
    EXPECT_FALSE(text.contains(QLatin1String("wein")));
    EXPECT_FALSE(text.contains(QLatin1String("salat")));
}

TEST_P(GastroAutomatikDruckTest, ADayWithoutReceiptsWritesNothing) {
    Monat();
    // An empty file name is the sign that nothing was printed; the nearest receipt of till 1 is on
    // the 30th.
    EXPECT_TRUE(GastroArtikeljournalTagPdf(j, ordner, QDate(2025, 1, 29), Db()).isEmpty());
    // the receipt of the other till is no receipt of this one
    j.Kassa = 3;
    EXPECT_TRUE(GastroArtikeljournalTagPdf(j, ordner, QDate(2025, 1, 31), Db()).isEmpty());
    EXPECT_TRUE(GastroArtikeljournalMonatPdf(j, ordner, QDate(2025, 1, 31), Db()).isEmpty());
    EXPECT_TRUE(Dateien().isEmpty()) << Dateien().join(QLatin1Char(' ')).toStdString();
}

TEST_P(GastroAutomatikDruckTest, TheMonthsJournalOnItsLastDayHoldsTheWholeMonth) {
    Monat();
    const QString datei = GastroArtikeljournalMonatPdf(j, ordner, QDate(2025, 1, 31), Db());
    EXPECT_EQ(datei, QDir(ordner).filePath(QStringLiteral("Artikeljournal_Januar.pdf")));
    const QString text = Text(datei);
    EXPECT_TRUE(text.contains(QLatin1String("von Datum: 01.01.2025 00:00:00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("bis Datum: 01.02.2025 00:00:00")));
    EXPECT_TRUE(text.contains(QLatin1String("wein 1,00 Stk 9,90")));
    EXPECT_TRUE(text.contains(QLatin1String("bier 2,00 Stk 8,00")));
    EXPECT_TRUE(text.contains(QLatin1String("steak 1,00 Stk 18,50")));
    // The day's 26,50 plus the wine of the 30th at 9,90.
    EXPECT_TRUE(text.contains(QLatin1String("Summe Gesamt EUR 36,40")));
    EXPECT_FALSE(text.contains(QLatin1String("suppe")));
    EXPECT_FALSE(text.contains(QLatin1String("salat")));
    EXPECT_EQ(Dateien(), QStringList{QStringLiteral("Artikeljournal_Januar.pdf")});
}

TEST_P(GastroAutomatikDruckTest, AMissingFolderReachesTheClocksLogRow) {
    Monat();
    const QString fehlt = home->file(QStringLiteral("gibt es nicht"));
    EXPECT_THROW(GastroArtikeljournalTagPdf(j, fehlt, QDate(2025, 1, 31), Db()), std::exception);
    // A folder name made only of blanks must fail as well, not fall back to some default place.
    EXPECT_THROW(GastroArtikeljournalMonatPdf(j, QStringLiteral("  "), QDate(2025, 1, 31), Db()), std::exception);
    // The failed call must not have created the folder itself.
    EXPECT_FALSE(QDir(fehlt).exists());

    TGastroAutomatikOptionen o;
    o.JournalTag = o.JournalMonat = o.Herunterfahren = true;
    o.PdfArtikeljournal = fehlt;
    TGastroAutomatikSchritte s;
    // The callbacks drop the returned file name but let exceptions through, so a failed print
    // reaches RunGastroAutomatik.
    s.JournalTag = [&](const QString& ordner, const QDate& tag) { GastroArtikeljournalTagPdf(j, ordner, tag, Db()); };
    s.JournalMonat = [&](const QString& ordner, const QDate& tag) { GastroArtikeljournalMonatPdf(j, ordner, tag, Db()); };
    const TGastroAutomatikLauf lauf = RunGastroAutomatik(o, QDate(2025, 1, 31), 1, 1, s, Db());
    // Shutdown was requested in the options, yet the run must not report it after a failed
    // journal.
    EXPECT_FALSE(lauf.Herunterfahren);
    // One row is expected although both journals are switched on and share the missing folder.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Automatisation GastrokasseAblageort existiert nicht%'")),
              1);
    // the failed journal is not recorded as done: once the folder is there, the next run writes both
    o.PdfArtikeljournal = ordner;
    RunGastroAutomatik(o, QDate(2025, 1, 31), 1, 1, s, Db());
    // The comparison depends on order: entryList sorts by name, which puts the digit of 31 before
    // the J of Januar.
    EXPECT_EQ(Dateien(), (QStringList{QStringLiteral("Artikeljournal_31.01.2025.pdf"), QStringLiteral("Artikeljournal_Januar.pdf")}));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroAutomatikDruckTest, AllDialects(), DialectParamName);

} // namespace
