/*
 * Prints, previews and mails a stored mass letter through Tdm_briefe and checks what each
 * recipient would get. The fixture saves one letter for customers 10, 11 and 12, since output goes
 * by the letter's number, and replaces the printer with a function that collects each job's text
 * in m_jobs. The mail cases change PATH so that a recording script, or no program at all, is found
 * in place of the desktop mail client. Printer output and PATH are process-wide and are put back
 * afterwards.
 */
#include "reports/kundenbriefausgabe.h"

#include "../core/report/report_test_util.h"
#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/rules/mail.h"
#include "reports/kundenbriefe.h"
#include "support/rulesdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {
// The desktop mail client as the tests meet it: it writes its arguments, one a line, and whether the
// attachment could be read at that moment.
class BriefMailClient {
public:
    // The old PATH is saved in the initializer, before the body changes it. The script's directory
    // comes first so that it wins over an installed xdg-email, and the system directories stay so
    // that other programs are still found.
    BriefMailClient() : m_path(qgetenv("PATH")) {
        QFile script(m_dir.filePath(QStringLiteral("xdg-email")));
        script.open(QIODevice::WriteOnly);
        // The script empties its output file at each start, so Arguments() shows the latest call
        // only. ANHANG-LESBAR follows the path given after --attach if that file exists and is not
        // empty at that moment.
        script.write("#!/bin/sh\nout=\"$RV_MAIL_ARGS\"\n: > \"$out\"\nprev=\nfor a in \"$@\"; do\n  printf '%s\\n' \"$a\" >> \"$out\"\n"
                     "  if [ \"$prev\" = --attach ] && [ -s \"$a\" ]; then echo ANHANG-LESBAR >> \"$out\"; fi\n  prev=\"$a\"\ndone\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (m_dir.path() + QStringLiteral(":/bin:/usr/bin")).toLocal8Bit());
        qputenv("RV_MAIL_ARGS", m_dir.filePath(QStringLiteral("args")).toLocal8Bit());
    }
    ~BriefMailClient() {
        qputenv("PATH", m_path);
        qunsetenv("RV_MAIL_ARGS");
    }
    // The placeholder tells a script that never ran from one that ran without arguments. Empty
    // lines are dropped, so an empty argument would not show up.
    QStringList Arguments() const {
        QFile f(m_dir.filePath(QStringLiteral("args")));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<nicht gestartet>")};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

class KundenbriefAusgabeTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        // The directory has to exist first because QFile::copy does not create it. The printed
        // letter is built from this template.
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Kundenbrief.rtm"), ReportTemplatePath(QStringLiteral("Kundenbrief.rtm")));
        InsertRow(Db(), "Firmenstamm", {{"Firma", 1}, {"Name_FI", "Schlosserei Eisen"}, {"Strasse_FI", "Hauptplatz 1"},
                                        {"PLZ_FI", "8010"}, {"Ort_FI", "Graz"}});
        // Each customer brings an edge case: 10 has a postcode of blanks, 11 an additional name
        // and blanks around the mail address, 12 no mail address.
        InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 10}, {"Name_KU", "Anton Ahorn"}, {"PLZ", "   "}, {"Ort", "Gleisdorf"},
                                        {"EMail1", "ahorn@example.at"}});
        InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 11}, {"Name_KU", "Berta Birke"}, {"Zusatzname_KU", "Buchhaltung"},
                                        {"PLZ", "8020"}, {"Ort", "Graz"}, {"EMail1", " birke@example.at "}});
        InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 12}, {"Name_KU", "Carl Ceder"}, {"PLZ", "8700"}, {"Ort", "Leoben"}});
        m_brief.ZeitStempel = QDateTime(QDate(2026, 6, 15), QTime(9, 0));
        m_brief.Variante = 1;
        m_brief.Firma = 1;
        m_brief.BriefText = QStringLiteral("<p>Unser <b>Sommerfest</b> findet statt.</p>");
        m_brief.Brieftitel = QStringLiteral("Sommerfest");
        m_brief.KundenListe = {"10", "11", "12"};
        m_brief.EmailAdressen = {"ahorn@example.at", "birke@example.at"};
        // Saving fills in m_brief.ID_KB, which the cases pass on to OutputKundenbrief().
        KundenbriefSpeichern(m_brief, "anna", m_brief.ZeitStempel, Db());
        // The file number is the count of jobs so far: job0.pdf, then job1.pdf. After
        // m_jobs.clear() the names start again and overwrite the old files, which does no harm
        // because the text was taken out at once.
        m_vorher = SetDruckerAusgabe([this](const TReportDocument& doc, const TReport&) {
            const QString pdf = m_dir.filePath(QStringLiteral("job%1.pdf").arg(m_jobs.size()));
            WriteReportPdf(doc, pdf);
            m_jobs << PdfText(pdf);
        });
    }
    void TearDown() override {
        // The installed function captures this fixture, so it must be gone before the fixture is
        // destroyed.
        SetDruckerAusgabe(m_vorher);
        RulesDbTest::TearDown();
    }
    TKundenbrief m_brief;
    Tdm_briefe m_dm;
    TBriefAusgabeEinstellungen m_e;
    QStringList m_jobs;
    TDruckerAusgabe m_vorher;
    QTemporaryDir m_dir;
};

TEST_P(KundenbriefAusgabeTest, AMassLetterPrintsOneJobPerRecipientWithItsOwnAddress) {
    RV_REQUIRE_TOOL("pdftotext");
    ASSERT_TRUE(m_dm.OutputKundenbrief(m_brief.ID_KB, bmDrucken, m_e, nullptr, Db()));
    ASSERT_EQ(m_jobs.size(), 3);
    const QStringList namen{"Anton Ahorn", "Berta Birke", "Carl Ceder"};
    // Checks the names in both directions: job i holds the name of recipient i and neither of the
    // other two, so a job with a wrong or second address fails.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m_jobs[i].contains(namen[j]), i == j) << m_jobs[i].toStdString();
        EXPECT_TRUE(m_jobs[i].contains(QStringLiteral("Sommerfest")));
        EXPECT_TRUE(m_jobs[i].contains(QStringLiteral("Schlosserei Eisen,Hauptplatz 1,8010 Graz")));
    }
    // A blank postcode leaves the town alone; an additional name keeps both name lines.
    EXPECT_TRUE(m_jobs[0].contains(QStringLiteral("Gleisdorf")) && !m_jobs[0].contains(QStringLiteral("   Gleisdorf")));
    EXPECT_TRUE(m_jobs[1].contains(QStringLiteral("Buchhaltung")) && m_jobs[1].contains(QStringLiteral("8020 Graz")));
    // Without "Kundendaten andrucken" no address block is printed.
    m_jobs.clear();
    // Only the address block goes; there is still one job per recipient.
    m_e.Kundendaten = false;
    m_dm.OutputKundenbrief(m_brief.ID_KB, bmDrucken, m_e, nullptr, Db());
    ASSERT_EQ(m_jobs.size(), 3);
    EXPECT_FALSE(m_jobs[0].contains(QStringLiteral("Anton Ahorn")));
    EXPECT_FALSE(m_dm.OutputKundenbrief(999, bmDrucken, m_e, nullptr, Db()));
}

// The address block names the recipient with salutation and title, each apart from the name, as a letter is
// addressed ("Herr Max Muster", never "HerrMax Muster"); an additional name stays on a line of its own.
TEST_P(KundenbriefAusgabeTest, SalutationTitleAndNameArePrintedApart) {
    RV_REQUIRE_TOOL("pdftotext");
    InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 20}, {"Name_KU", "Max Muster"}, {"Anrede", "Herr"}, {"PLZ", "8010"},
                                    {"Ort", "Graz"}});
    InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 21}, {"Name_KU", "Eva Berger"}, {"Anrede", "Frau "}, {"Titel", " Mag."},
                                    {"Zusatzname_KU", "Buchhaltung"}, {"PLZ", "8010"}, {"Ort", "Graz"}});
    TKundenbrief b = m_brief;
    // With number 0 the copy is stored as a letter of its own, and its new number comes back in
    // b.ID_KB.
    b.ID_KB = 0;
    b.KundenListe = {"20", "21", "10"};
    KundenbriefSpeichern(b, "anna", b.ZeitStempel, Db());
    ASSERT_TRUE(m_dm.OutputKundenbrief(b.ID_KB, bmDrucken, m_e, nullptr, Db()));
    ASSERT_EQ(m_jobs.size(), 3);
    EXPECT_TRUE(m_jobs[0].contains(QStringLiteral("Herr Max Muster"))) << m_jobs[0].toStdString();
    EXPECT_FALSE(m_jobs[0].contains(QStringLiteral("HerrMax"))) << m_jobs[0].toStdString();
    // "Frau " and " Mag." carry blanks of their own, yet one blank separates the parts. The line
    // break after the name shows that the additional name does not share its line.
    EXPECT_TRUE(m_jobs[1].contains(QStringLiteral("Frau Mag. Eva Berger\n"))) << m_jobs[1].toStdString();
    EXPECT_TRUE(m_jobs[1].contains(QStringLiteral("Buchhaltung"))) << m_jobs[1].toStdString();
    EXPECT_TRUE(m_jobs[2].contains(QStringLiteral(" Anton Ahorn\n"))) << m_jobs[2].toStdString();  // none: the name alone
    // Calls the joining function directly: blanks around a part are trimmed, and an empty part
    // leaves no blank behind, so "", "Ing.", "Karl Klein" gives "Ing. Karl Klein".
    struct Fall {
        const char *anrede, *titel, *name, *zeile;
    } faelle[] = {{"Herr", "", "Max Muster", "Herr Max Muster"}, {" Frau ", "Dr.", " Eva Berger", "Frau Dr. Eva Berger"},
                  {"", "", "Huber GmbH", "Huber GmbH"}, {"", "Ing.", "Karl Klein", "Ing. Karl Klein"}};
    for (const Fall& f : faelle)
        EXPECT_EQ(BriefAnschriftname(QString::fromUtf8(f.anrede), QString::fromUtf8(f.titel), QString::fromUtf8(f.name)),
                  QString::fromUtf8(f.zeile));
}

TEST_P(KundenbriefAusgabeTest, ThePreviewShowsOnlyTheFirstRecipient) {
    int vorschauen = 0;
    // The preview blocks in a modal window, so a timer has to close it. The function starts itself
    // again every 10 ms until such a window is up, then closes it and stops. It refers to itself
    // by reference and must outlive its timers.
    std::function<void()> schliessen = [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++vorschauen;
            w->close();
        } else {
            QTimer::singleShot(10, schliessen);
        }
    };
    QTimer::singleShot(0, schliessen);
    ASSERT_TRUE(m_dm.OutputKundenbrief(m_brief.ID_KB, bmVorschau, m_e, nullptr, Db()));
    EXPECT_EQ(vorschauen, 1);
    TReportPipeline* p = m_dm.rp_brief.Pipeline(QStringLiteral("pl_kundendaten"));
    ASSERT_NE(p, nullptr);
    // The letter has three recipients, but the preview loads only the row of customer 10.
    ASSERT_EQ(p->RowCount(), 1);
    EXPECT_EQ(p->Value(0, p->IndexOf(QStringLiteral("Kunde"))).toInt(), 10);
    EXPECT_TRUE(m_jobs.isEmpty());
}

TEST_P(KundenbriefAusgabeTest, AMassMailGoesToEveryAddressInBlindCopyWithOnePdfWithoutAddresses) {
    RV_REQUIRE_TOOL("pdftotext");
    BriefMailClient client;
    m_e.Betreff = QStringLiteral("Einladung");
    for (bool smtp : {false, true}) {
        Session().SmtpPrefix = smtp;
        const QString p = smtp ? QStringLiteral("smtp:") : QString();
        bool gesendet = false;
        ASSERT_TRUE(m_dm.OutputKundenbrief(m_brief.ID_KB, bmMail, m_e, &gesendet, Db()));
        EXPECT_TRUE(gesendet);
        const QString pdf = BriefMailPdf(m_brief.ID_KB);
        // ANHANG-LESBAR is the script's own line, not an argument. The whole list is compared, so
        // an address handed over openly or any further argument would fail; the prefix changes the
        // addresses and nothing else.
        EXPECT_EQ(client.Arguments(), (QStringList{"--utf8", "--subject", "Einladung", "--attach", pdf, "ANHANG-LESBAR", "--bcc",
                                                   p + "ahorn@example.at", "--bcc", p + "birke@example.at"}));
        ASSERT_TRUE(QFile::exists(pdf));  // the client reads it after the hand-off
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Sommerfest")));
        // One PDF goes to all the addresses, so it must not name any of the recipients.
        for (const char* name : {"Anton Ahorn", "Berta Birke", "Carl Ceder"})
            EXPECT_FALSE(text.contains(QLatin1String(name))) << name;
    }
    // The last round leaves the prefix switched on.
    Session().SmtpPrefix = false;
    // The customer without an address stays a recipient of the letter.
    EXPECT_EQ(KundenbriefLesen(m_brief.ID_KB, Db()).KundenListe, (QStringList{"10", "11", "12"}));
}

TEST_P(KundenbriefAusgabeTest, WithoutAMailClientTheLetterStaysAndTheUserIsTold) {
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir leer;
    // An empty directory as the whole PATH means that no mail program can be found.
    qputenv("PATH", leer.path().toLocal8Bit());
    prompts->Expect(QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden!"));
    // Starts as true so that the false expected below can only come from the call. The return
    // value stays true even though nothing was sent; only gesendet reports the failed hand-over.
    bool gesendet = true;
    EXPECT_TRUE(m_dm.OutputKundenbrief(m_brief.ID_KB, bmMail, m_e, &gesendet, Db()));
    qputenv("PATH", path);
    EXPECT_FALSE(gesendet);
    EXPECT_EQ(CountRows(Db(), "Kundenbriefe"), 1);
    // Nothing left over means that the expected message was really shown.
    EXPECT_EQ(prompts->Remaining(), 0);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, KundenbriefAusgabeTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
