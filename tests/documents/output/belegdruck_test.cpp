/*
 * Runs the print and preview routines for delivery notes, orders and offers on the dialects of
 * AllDialects and checks what would have reached the printer, the mail folder or the preview
 * window. The fixture swaps the printer output for a lambda that records jobs in auftraege and
 * points the global module pointers at its own data modules. A test then reads the outcome from
 * auftraege, the files in the mail folder, Session() and the state of the queries. Preview tests
 * have to queue the closing of the window before they call the routine. The Druckerwahl test at
 * the end needs no database: it checks the choice of printer, paper and tray against a catalogue
 * made of lambdas.
 */
#include "../../core/report/report_test_util.h"
#include "auftrag_angebot_testdaten.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/report/frm_vorschau.h"
#include "core/rules/mail.h"
#include "documents/rules/belegausgabe.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/output/belegdruck.h"
#include "documents/output/dm_lieferscheine_vorschau.h"

#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// What the printer would have got: one entry per print job.
struct TDruckauftrag {
    // SetUp fills this struct by position, so the order of the fields here and in its braces must
    // stay the same: four strings, then copies, then pages.
    QString drucker, papier, zufuhr, jobname;
    int kopien = 0;
    int seiten = 0;
};

// googletest builds a new fixture for each test and dialect, so auftraege starts empty and the
// modules are new every time.
class BelegDruckTest : public AuftragAngebotDbTest {
protected:
    void SetUp() override {
        AuftragAngebotDbTest::SetUp();
        // SetDruckerAusgabe hands back the output that was set before, and vorher keeps it for
        // TearDown.
        vorher = SetDruckerAusgabe([this](const TReportDocument& doc, const TReport& r) {
            auftraege.append({r.PrinterName, r.PaperName, r.BinName, r.DocumentName, r.Copies, int(doc.pages.size())});
        });
        // The routines find the modules as the start-up made them.
        dm_lieferscheine = &ls;
        dm_lieferscheine_vorschau = &lsVorschau;
        dm_auftraege = &au;
        dm_auftrag_vorschau = &auVorschau;
        dm_angebote = &an;
    }
    void TearDown() override {
        // The recording lambda holds this fixture's this pointer. Left in place, it would write
        // into a destroyed list at the next print job of another test.
        SetDruckerAusgabe(vorher);
        AuftragAngebotDbTest::TearDown();
    }

    // Gives bare file names without the folder, which is why the tests can compare them with
    // literals such as "LieferscheinNr_15.pdf".
    QStringList MailOrdnerDateien() const { return QDir(MailOrdner()).entryList(QDir::Files); }

    // Closes the preview window the routine shows and notes what it showed.
    struct TGezeigt {
        // The starting values are the opposite of what the bare viewer is expected to show (1
        // page, both buttons hidden), so a closer that met no window fails those checks.
        int seiten = -1;
        bool druckknopf = true, schliessknopf = true;
    };
    // Has to be called before the routine: the timer only fires once an event loop runs, and that
    // is the loop that keeps the preview open. g is captured by reference, so it must outlive the
    // routine's call.
    static void VorschauSchliessen(TGezeigt& g) {
        QTimer::singleShot(0, [&g] {
            // Without a window g keeps its starting values.
            if (!frm_vorschau)
                return;
            g.seiten = frm_vorschau->vw_vorschau->PageCount();
            // isHidden tells whether the button itself was hidden, whatever the state of its
            // parent window; isVisible would also be false for a button whose window is not on
            // screen yet.
            g.druckknopf = !frm_vorschau->SpeedButton5->isHidden();
            g.schliessknopf = !frm_vorschau->btn_schliessen->isHidden();
            frm_vorschau->close();
        });
    }

    TDruckerAusgabe vorher;
    // Holds the jobs in the order they were printed. A test that checks a second call has to clear
    // it in between.
    QList<TDruckauftrag> auftraege;
    Tdm_lieferscheine ls;
    Tdm_lieferscheine_vorschau lsVorschau;
    Tdm_auftraege au;
    Tdm_auftrag_vorschau auVorschau;
    Tdm_angebote an;
};

TEST_P(BelegDruckTest, AMissingDocumentOutputsNothingAndKeepsTheLanguage) {
    RV_REQUIRE_DB(*tdb);
    // The calls below pass the languages 2, 3, 4 and 1 in turn, so each value found in the session
    // can only come from the call just made.
    Session().BelegSprache = 0;
    // Printing and PDF are both asked for (the second and third flag), so the empty job list and
    // mail folder at the end are due to the missing note 99 and not to an output that was switched
    // off.
    EXPECT_FALSE(PrintLieferschein(1, 20240101, 99, "Default", "Default", "Default", 2, false, true, true, 2));
    EXPECT_EQ(Session().BelegSprache, 2);
    EXPECT_FALSE(PrintAuftrag(1, 20240101, 99, "Default", "Default", "Default", 1, false, true, false, 3));
    EXPECT_EQ(Session().BelegSprache, 3);
    EXPECT_FALSE(PrintAngebot(1, 20240101, 99, "Default", "Default", "Default", 1, false, true, true, false, 4, false));
    EXPECT_EQ(Session().BelegSprache, 4);
    EXPECT_FALSE(PreviewLieferschein(1, 20240101, 99, "Default", "Default", "Default", 1, Session().CurrentSessionId, 1));
    EXPECT_EQ(Session().BelegSprache, 1);
    EXPECT_TRUE(auftraege.isEmpty());
    EXPECT_TRUE(MailOrdnerDateien().isEmpty());
    // The statement has to be closed as well when it found no rows.
    EXPECT_FALSE(ls.qry_lieferschein->Active());
}

TEST_P(BelegDruckTest, PrintAndPdfPrintTheCopiesThenWriteOneFileIntoTheMailFolder) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    DreiPositionen(15);
    ASSERT_TRUE(PrintLieferschein(1, 20240101, 15, "Default", "Default", "Default", 3, false, true, true, 0));
    ASSERT_EQ(auftraege.size(), 1);
    // Three copies are one job with a copy count of 3, not three jobs.
    EXPECT_EQ(auftraege[0].kopien, 3);
    EXPECT_EQ(auftraege[0].jobname, QString());  // delivery notes set no job name
    EXPECT_EQ(MailOrdnerDateien(), QStringList{QStringLiteral("LieferscheinNr_15.pdf")});
    // Reads the file through MailPdfDatei, which also shows that this path and the name listed
    // above belong together.
    const QString text = PdfText(MailPdfDatei(baLieferschein, 15));
    EXPECT_TRUE(text.contains(QStringLiteral("Huber GmbH"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("111,34"))) << text.toStdString();
    EXPECT_FALSE(ls.qry_lieferschein->Active());

    // PDF alone: no print job, the file is replaced
    auftraege.clear();
    // The file of the first call is still there, so a count of 1 means it was overwritten; a
    // second name would make it 2.
    ASSERT_TRUE(PrintLieferschein(1, 20240101, 15, "Default", "Default", "Default", 3, false, false, true, 0));
    EXPECT_TRUE(auftraege.isEmpty());
    EXPECT_EQ(MailOrdnerDateien().size(), 1);
    // neither: only whether the note exists
    QFile::remove(MailPdfDatei(baLieferschein, 15));
    // The PDF was deleted just before, so an empty folder shows that this call wrote none, while
    // true still reports that note 15 exists.
    EXPECT_TRUE(PrintLieferschein(1, 20240101, 15, "Default", "Default", "Default", 3, false, false, false, 0));
    EXPECT_TRUE(auftraege.isEmpty());
    EXPECT_TRUE(MailOrdnerDateien().isEmpty());
}

TEST_P(BelegDruckTest, OrdersAndOffersCarryTheirJobNames) {
    RV_REQUIRE_DB(*tdb);
    AuftragsPosition(15, 1, "A1", 2, 10);
    // Order and offer share the number 15 on purpose: the job name and the file name must tell the
    // two kinds apart.
    Angebot(15, {{"A1", 2, 10}});
    ASSERT_TRUE(PrintAuftrag(1, 20240101, 15, "Default", "Default", "Default", 2, false, true, true, 0));
    ASSERT_TRUE(PrintAngebot(1, 20240101, 15, "Default", "Default", "Default", 1, false, true, true, false, 0, false));
    ASSERT_EQ(auftraege.size(), 2);
    EXPECT_EQ(auftraege[0].jobname, QStringLiteral("Auftrag Nr. 15"));
    EXPECT_EQ(auftraege[0].kopien, 2);
    EXPECT_EQ(auftraege[1].jobname, QStringLiteral("Angebot Nr. 15"));
    QStringList dateien = MailOrdnerDateien();
    // Sorted, so the comparison does not hang on the order in which the folder lists its files.
    dateien.sort();
    EXPECT_EQ(dateien, (QStringList{QStringLiteral("AngebotNr_15.pdf"), QStringLiteral("AuftragNr_15.pdf")}));
}

TEST_P(BelegDruckTest, ReportTwoPassDecidesThePasses) {
    RV_REQUIRE_DB(*tdb);
    DreiPositionen(15);
    // A layout of the user's whose report start counts the passes.
    QFile vorlage(ReportTemplatePath(QStringLiteral("Lieferschein.rtm")));
    // Truncate drops the template that stands under this name, so the report is built from the
    // small layout below alone.
    ASSERT_TRUE(vorlage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    vorlage.write(R"(<report name="rp_lieferschein" dataset="pl_lieferschein" beforePrint="rv_durchlaufZaehlen">
        <page paper="A4"/><band kind="detail" height="10"><field name="db_artikel" width="40" height="6" field="Artikel"/></band></report>)");
    // Closed before printing, because the written text may still sit in the buffer until then and
    // the report reads the file by its path.
    vorlage.close();
    int durchlaeufe = 0;
    // The template's beforePrint names this handler, which runs once at the start of each pass;
    // the counter therefore equals the number of passes.
    ls.rp_lieferschein.OnEvent(QStringLiteral("rv_durchlaufZaehlen"), [&](TReport&) { ++durchlaeufe; });
    for (const auto& [zweifach, erwartet] : {std::pair{false, 1}, std::pair{true, 2}}) {
        // Back to 0 for each case: without it the two-pass run would read 1 + 2 = 3.
        durchlaeufe = 0;
        Session().ReportTwoPass = zweifach;
        ASSERT_TRUE(PrintLieferschein(1, 20240101, 15, "Default", "Default", "Default", 1, false, true, false, 0));
        EXPECT_EQ(durchlaeufe, erwartet) << zweifach;
    }
}

TEST_P(BelegDruckTest, AnErrorPassesOnAndTheStatementIsClosed) {
    RV_REQUIRE_DB(*tdb);
    DreiPositionen(15);
    // The rows of note 15 exist, so the call fails because of the template and not because of a
    // missing note, which the routine answers with false instead of an exception.
    QFile::remove(ReportTemplatePath(QStringLiteral("Lieferschein.rtm")));
    EXPECT_THROW(PrintLieferschein(1, 20240101, 15, "Default", "Default", "Default", 1, false, true, true, 0), EReportFehler);
    // Checks the way out through the exception: the query must not stay open there either.
    EXPECT_FALSE(ls.qry_lieferschein->Active());
    EXPECT_TRUE(MailOrdnerDateien().isEmpty());
}

TEST_P(BelegDruckTest, AnUnknownPrinterFallsBackToTheDefaultWithANoteInTheLog) {
    RV_REQUIRE_DB(*tdb);
    DreiPositionen(15);
    // An unknown printer is no error: the call still answers true, and the job goes out once.
    ASSERT_TRUE(PrintLieferschein(1, 20240101, 15, "Gibt es nicht 4711", "A4", "Schacht 2", 1, false, true, false, 0));
    ASSERT_EQ(auftraege.size(), 1);
    EXPECT_EQ(auftraege[0].drucker, QStringLiteral("Default"));
    TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    q.Open();
    QStringList log;
    // Other entries may stand in the log too, so all of them are joined and searched for the note.
    for (; !q.Eof(); q.Next())
        log << q.AsString(QStringLiteral("Aufzeichnung"));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Drucker \"Gibt es nicht 4711\" nicht gefunden")))
        << log.join(QLatin1Char('\n')).toStdString();
}

TEST_P(BelegDruckTest, PreviewsShowTheRunsRowsInTheBareViewer) {
    RV_REQUIRE_DB(*tdb);
    // Sets the session's id and keeps a copy. The rows below carry the same id, and the preview
    // gets it as an argument to find them.
    const QString session = Session().CurrentSessionId = QStringLiteral("480151623420042");
    // Status -1 together with the session id marks a row as one of a preview run; it goes into the
    // preview table, not the table of stored positions.
    Position(7, 1, "A1", 1, 10, {{"Status", -1}, {"Benutzersession", session}}, QStringLiteral("ArtikelpositionenVorschau"));
    AuftragsPosition(8, 1, "A2", 1, 10, {{"Status", -1}, {"Benutzersession", session}}, QStringLiteral("ArtikelpositionenVorschau"));
    for (int fall = 0; fall < 2; ++fall) {
        TGezeigt g;
        // Queued before the preview starts, because the call below only returns when the window is
        // closed.
        VorschauSchliessen(g);
        ASSERT_TRUE(fall == 0 ? PreviewLieferschein(1, 20240101, 7, "Default", "Default", "Default", 1, session, 0)
                              : PreviewAuftrag(1, 20240101, 8, "Default", "Default", "Default", 1, session, 0));
        EXPECT_EQ(g.seiten, 1) << fall;
        EXPECT_FALSE(g.druckknopf) << fall;
        EXPECT_FALSE(g.schliessknopf) << fall;
        EXPECT_EQ(frm_vorschau, nullptr);  // gone once closed
    }
    // another run's rows are never shown
    EXPECT_FALSE(PreviewLieferschein(1, 20240101, 7, "Default", "Default", "Default", 1, QStringLiteral("999"), 0));
    EXPECT_TRUE(auftraege.isEmpty());
}

TEST_P(BelegDruckTest, AnOfferGoesToTheViewerOrTheEnginesPreview) {
    RV_REQUIRE_DB(*tdb);
    Angebot(15, {{"A1", 2, 10}});
    TGezeigt eigen;
    VorschauSchliessen(eigen);
    // The first flag sends the offer to the bare viewer, the fourth one in the second call to the
    // engine's preview. The print flag is set in both calls, yet no job may arrive: a preview
    // takes the place of printing.
    ASSERT_TRUE(PrintAngebot(1, 20240101, 15, "Default", "Default", "Default", 1, true, true, false, false, 0, false));
    EXPECT_FALSE(eigen.druckknopf);
    TGezeigt bildschirm;
    VorschauSchliessen(bildschirm);
    ASSERT_TRUE(PrintAngebot(1, 20240101, 15, "Default", "Default", "Default", 1, false, true, false, true, 0, false));
    EXPECT_TRUE(bildschirm.druckknopf);  // the engine's own preview prints
    EXPECT_TRUE(auftraege.isEmpty());
}

TEST_P(BelegDruckTest, TheEditorReachesTheRoutinesThroughTheRegistry) {
    RV_REQUIRE_DB(*tdb);
    // Fills the registry in which BelegAusgeben looks up the routine, so it has to run first.
    RegisterBelegDruck();
    AuftragsPosition(15, 1, "A1", 2, 10);
    TAusgabeAuftrag a;
    a.Firma = 1;
    a.Periode = 20240101;
    a.Nummer = 15;
    a.Drucker = QStringLiteral("Default");
    a.Kopien = 4;
    a.Drucken = true;
    a.Sprache = 1;
    EXPECT_TRUE(BelegAusgeben(TAusgabeRoutine::PrintAuftrag, a));
    ASSERT_EQ(auftraege.size(), 1);
    EXPECT_EQ(auftraege[0].kopien, 4);
    // The language passed in the struct ends up in the session, just as with a direct call.
    EXPECT_EQ(Session().BelegSprache, 1);
    a.Nummer = 16;
    // No delivery note is made in this test, so the routine's false for a missing document has to
    // come back through the registry.
    EXPECT_FALSE(BelegAusgeben(TAusgabeRoutine::PrintLieferschein, a));
    // the purchase-order module registers its own routines when it comes
    EXPECT_FALSE(HasAusgabe(TAusgabeRoutine::PrintBestellung));
    EXPECT_FALSE(HasAusgabe(TAusgabeRoutine::PreviewBestellung));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BelegDruckTest, AllDialects(), DialectParamName);

// ---- printer names -------------------------------------------------------------------------------------------

TEST(Druckerwahl, UnknownNamesFallBackToTheDefaults) {
    // The catalogue answers from lambdas, so the result does not depend on the printers installed
    // on the machine.
    TDruckerKatalog k;
    k.Drucker = [] { return QStringList{QStringLiteral("Kyocera"), QStringLiteral("Etiketten")}; };
    k.Papiere = [](const QString& d) {
        return d == QLatin1String("Kyocera") ? QStringList{QStringLiteral("A4"), QStringLiteral("A5")} : QStringList{QStringLiteral("A4")};
    };
    k.Zufuhren = [](const QString& d) {
        return d == QLatin1String("Kyocera") ? QStringList{QStringLiteral("Default"), QStringLiteral("Tray2")} : QStringList{QStringLiteral("Default")};
    };
    struct Fall {
        // hinweise is the number of values that had to be replaced, since each one gives its own
        // note. An unknown printer with A5 and Tray2 loses all three values, so it counts 3.
        TDruckerwahl wahl, erwartet;
        int hinweise;
    };
    const QString D = QStringLiteral("Default");
    // Empty names, "Default" and the paper "Custom" stand without a note, although the catalogue
    // does not list "Custom".
    const Fall faelle[] = {
        {{"Kyocera", "a5", "Tray2"}, {"Kyocera", "a5", "Tray2"}, 0},          // known names stand (paper without case)
        {{"", "", ""}, {"", "", ""}, 0},                                      // the defaults stand
        {{"Default", "Custom", "Default"}, {"Default", "Custom", "Default"}, 0},
        {{"Gibt es nicht", "A4", "Default"}, {D, "A4", "Default"}, 1},        // the default printer has A4
        {{"Gibt es nicht", "A5", "Tray2"}, {D, D, D}, 3},                     // ... but neither A5 nor Tray2
        {{"Kyocera", "Legal", "Tray9"}, {"Kyocera", D, D}, 2},
        {{"Etiketten", "A5", "Tray2"}, {"Etiketten", D, D}, 2},
    };
    // "Default" is the default printer, here the label printer.
    auto papiere = k.Papiere;
    // The earlier function is copied first and captured by value: a lambda that called k.Papiere
    // itself would call itself without end. For "Default" it now asks for "Etiketten" and gets
    // only A4, so A4 stands after the fallback and A5 does not.
    k.Papiere = [papiere](const QString& d) { return papiere(d == QLatin1String("Default") ? QStringLiteral("Etiketten") : d); };
    auto zufuhren = k.Zufuhren;
    // The same for the trays: "Default" now has just the tray "Default", so Tray2 is replaced
    // after the fallback.
    k.Zufuhren = [zufuhren](const QString& d) { return zufuhren(d == QLatin1String("Default") ? QStringLiteral("Etiketten") : d); };
    for (const Fall& f : faelle) {
        QStringList hinweise;
        EXPECT_EQ(PruefeDruckerwahl(f.wahl, k, &hinweise), f.erwartet) << f.wahl.Drucker.toStdString() << " "
                                                                        << f.wahl.Papier.toStdString();
        EXPECT_EQ(hinweise.size(), f.hinweise) << hinweise.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
