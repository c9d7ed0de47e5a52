/*
 * Prints previews of unsaved invoices from ArtikelpositionenVorschau, where the rows of a program
 * run are told apart by Benutzersession. A test writes rows for a run, lets the module build the
 * document for that run and number, and checks its texts and items, or goes the way of the editor:
 * registry, output order, preview window, clean-up. A negative total makes the preview a credit
 * note. Printing leaves the tables as they were, and removing a run's rows is a separate step.
 */
#include "core/report/frm_vorschau.h"
#include "core/startup.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegausgabe.h"
#include "documents/output/dm_rechnung_vorschau.h"
#include "documents/output/belegdruck.h"
#include "rechnung_druck.h"

#include <QTimer>
#include <QToolButton>

namespace {

// Fixture that fills the preview table and prepares documents for one program run, on top of the
// invoice print fixture.
class RechnungVorschauTest : public RechnungDruckTest {
protected:
    // A preview row of invoice `nummer` of the program run `lauf`, as the editor's preview writes it.
    void Vorschauzeile(const char* lauf, int nummer, int pos, int kunde, const char* artikel, double menge, double preis,
                       QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Benutzersession"), QString::fromLatin1(lauf));
        // Status is set to -1 only when the caller gave none, since insert would overwrite a
        // status chosen by the test.
        if (!extra.contains(QStringLiteral("Status")))
            extra.insert(QStringLiteral("Status"), -1);
        Position(nummer, pos, kunde, artikel, menge, preis, extra, QStringLiteral("ArtikelpositionenVorschau"));
    }
    // Hides the base function of the same name, hence the qualified call.
    std::optional<TReportDocument> Vorbereiten(Tdm_rechnung_vorschau& dm, const char* lauf, int nummer) {
        return RechnungDruckTest::Vorbereiten(dm, nummer, true, lauf);
    }
};

// The run's rows are told apart in SQL: on every database.
using RechnungVorschauDbTest = RechnungVorschauTest;

TEST_P(RechnungVorschauDbTest, TwoRunsPreviewingOneNumberEachSeeOnlyTheirOwnRows) {
    RV_REQUIRE_DB(*tdb);
    Vorschauzeile("lauf-A", 12, 1, 10, "A1", 1, 100);
    Vorschauzeile("lauf-B", 12, 1, 11, "B1", 2, 30);
    Vorschauzeile("lauf-B", 12, 2, 11, "C1", 1, 5);
    Tdm_rechnung_vorschau dm;
    // Run A has 100 at 20 % = 120,00. Run B has 2 x 30 at 15 % and 5 at 7 %: 69,00 + 5,35 = 74,35.
    // Mixed rows would change both the totals and the number of articles.
    struct Fall {
        const char* lauf;
        const char* kunde;
        QStringList artikel;
        const char* gesamt;
    } faelle[] = {{"lauf-A", "Huber GmbH", {"A1"}, "120,00"}, {"lauf-B", "Kern OG", {"B1", "C1"}, "74,35"}};
    for (const Fall& f : faelle) {
        const auto doc = Vorbereiten(dm, f.lauf, 12);
        ASSERT_TRUE(doc) << f.lauf;
        const auto t = Texte(*doc);
        EXPECT_EQ(t.values(QStringLiteral("ppArtikel")).size(), f.artikel.size()) << f.lauf;
        for (const QString& a : f.artikel)
            EXPECT_TRUE(t.values(QStringLiteral("ppArtikel")).contains(a)) << f.lauf;
        EXPECT_TRUE(doc->Texts(0).contains(QLatin1String(f.kunde))) << f.lauf;
        EXPECT_EQ(t.value(QStringLiteral("var_gesamtbetrag")), QLatin1String(f.gesamt)) << f.lauf;
    }
    // a third run finds nothing; the delete statement takes one run's rows only
    EXPECT_FALSE(dm.Drucken(1, kPeriode, 12, QStringLiteral("lauf-C"), TBelegAusgabe{}));
    dm.qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen->Param(QStringLiteral("pbenutzersession"), QStringLiteral("lauf-B"));
    // Ausfuehren returns the number of deleted rows, here the two of run B. The one left belongs
    // to run A.
    EXPECT_EQ(dm.qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen->Ausfuehren(), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("ArtikelpositionenVorschau")), 1);
}

TEST_P(RechnungVorschauTest, ANegativeTotalIsACreditNoteWhateverTheStatus) {
    RV_REQUIRE_DB(*tdb);
    // Gives the issuer an account, so that the missing payment code below comes from the negative
    // total and not from a missing IBAN.
    TQuery(Db(), QStringLiteral("update Firmenstamm set IBAN = 'AT611904300234573201' where Firma = 1")).ExecSQL();
    Tdm_rechnung_vorschau dm;
    int nummer = 0;
    for (const int status : {-1, 52, 50}) {
        // A new number per status keeps the rows apart; under one number they would add up to a
        // single document.
        ++nummer;
        Vorschauzeile("lauf-A", nummer, 1, 10, "A1", 1, -100, {{"Status", status}});
        const auto doc = Vorbereiten(dm, "lauf-A", nummer);
        ASSERT_TRUE(doc) << status;
        const auto t = Texte(*doc);
        EXPECT_EQ(t.value(QStringLiteral("lbl_rechnungsnummer")), QStringLiteral("Gutschrift Nr.")) << status;
        EXPECT_TRUE(t.contains(QStringLiteral("lbl_gutschrift_anmerkung"))) << status;
        EXPECT_FALSE(t.contains(QStringLiteral("lbl_skontotext"))) << status;  // no terms
        EXPECT_EQ(Item(*doc, QStringLiteral("im_qrcodesepa")), nullptr) << status;  // no payment code
        // The flag stays set after the document is built, unlike after a pro-forma run.
        EXPECT_TRUE(Session().IstGutschrift) << status;
    }
    // a positive preview shows terms and the payment code, without its caption
    Vorschauzeile("lauf-A", 9, 1, 10, "A1", 1, 100);
    // The flag is still true from the loop here, so the title also shows that each document
    // decides anew.
    const auto doc = Vorbereiten(dm, "lauf-A", 9);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Texte(*doc).value(QStringLiteral("lbl_rechnungsnummer")), QStringLiteral("Rechnung Nr."));
    EXPECT_TRUE(Texte(*doc).contains(QStringLiteral("lbl_skontotext")));
    EXPECT_NE(Item(*doc, QStringLiteral("im_qrcodesepa")), nullptr);
    EXPECT_EQ(Item(*doc, QStringLiteral("lbl_qrcodesepa")), nullptr);
}

TEST_P(RechnungVorschauTest, APreviewWritesNothingAndKeepsItsLetterheadOnPaper) {
    RV_REQUIRE_DB(*tdb);
    // the stored invoice 12 and a preview under the same number
    Position(12, 1, 10, "A1", 1, 100);
    Speichern(12);
    // Customer and article differ from the stored invoice 12, so Kern OG on the page proves which
    // table was read.
    Vorschauzeile("lauf-A", 12, 1, 11, "B1", 1, 40);
    const QStringList gespeichert = TabellenInhalt(Db(), QStringLiteral("Artikelpositionen"));
    const QStringList vorschau = TabellenInhalt(Db(), QStringLiteral("ArtikelpositionenVorschau"));
    Session().SpecialFeaturesVisible = true;
    Tdm_rechnung_vorschau dm;
    // The device is set to the printer before the document is built, since the letterhead is
    // checked for output on paper.
    dm.rp_rechnung.DeviceType = TReportDevice::Printer;
    const auto doc = Vorbereiten(dm, "lauf-A", 12);
    ASSERT_TRUE(doc);
    EXPECT_NE(Item(*doc, QStringLiteral("me_firmenkopf")), nullptr);
    EXPECT_NE(Item(*doc, QStringLiteral("ppDBMemo1")), nullptr);
    EXPECT_TRUE(doc->Texts(0).contains(QStringLiteral("Kern OG")));
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = home->file(QStringLiteral("vorschau.pdf"));
    EXPECT_TRUE(dm.Drucken(1, kPeriode, 12, QStringLiteral("lauf-A"), a));
    EXPECT_EQ(TabellenInhalt(Db(), QStringLiteral("Artikelpositionen")), gespeichert);
    // The preview rows survive printing too, because their removal is a step of its own.
    EXPECT_EQ(TabellenInhalt(Db(), QStringLiteral("ArtikelpositionenVorschau")), vorschau);
}

TEST_P(RechnungVorschauTest, TheEditorReachesThePreviewThroughTheRegistry) {
    RV_REQUIRE_DB(*tdb);
    Vorschauzeile("lauf-A", 12, 1, 10, "A1", 1, 100);
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_rechnung_vorschau")));
    ASSERT_TRUE(dm_rechnung_vorschau);
    QObject* modul = Instance(QStringLiteral("dm_rechnung_vorschau"));
    // findChild goes by object name and type, so a renamed query or one outside the module's
    // object tree comes back as nullptr.
    for (const char* name : {"qry_re_positionen", "qry_rechnung", "qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen"})
        EXPECT_TRUE(modul->findChild<TBelegAbfrage*>(QLatin1String(name))) << name;
    RegisterBelegDruck();

    QStringList gesehen;
    // Starts as true so that the check below fails if the callback never ran.
    bool druckknopf = true;
    // Must be queued before BelegAusgeben, which waits for the window to close.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(frm_vorschau);
        gesehen = frm_vorschau->vw_vorschau->Document().Texts(0);
        druckknopf = !frm_vorschau->SpeedButton5->isHidden();
        frm_vorschau->close();
    });
    TAusgabeAuftrag auftrag;
    auftrag.Firma = 1;
    auftrag.Periode = kPeriode;
    auftrag.Nummer = 12;
    auftrag.Session = QStringLiteral("lauf-A");
    // Language 1 is what turns the title into Invoice Nr. below.
    auftrag.Sprache = 1;
    EXPECT_TRUE(BelegAusgeben(TAusgabeRoutine::PreviewRechnung, auftrag));
    EXPECT_TRUE(gesehen.contains(QStringLiteral("Invoice Nr."))) << gesehen.join('|').toStdString();
    EXPECT_FALSE(druckknopf);  // the bare viewer of the previews: an unsaved invoice is never printed
    EXPECT_FALSE(dm_rechnung_vorschau->qry_rechnung->Active());

    // another run's preview of the same number: nothing to show, the language is set all the same
    auftrag.Session = QStringLiteral("lauf-B");
    auftrag.Sprache = 2;
    EXPECT_FALSE(BelegAusgeben(TAusgabeRoutine::PreviewRechnung, auftrag));
    EXPECT_EQ(Session().BelegSprache, 2);

    // the editor's clean-up after the preview takes the run's rows through this module
    DeleteVorschauPositionen(baRechnung, QStringLiteral("lauf-A"));
    EXPECT_TRUE(TabellenInhalt(Db(), QStringLiteral("ArtikelpositionenVorschau")).isEmpty());
    // Clear the registered hooks before the module goes, so that a later test can't reach a
    // destroyed instance.
    RegisterAusgabe(TAusgabeRoutine::PreviewRechnung, nullptr);
    RegisterZahlschein(nullptr);
    RegisterProbefaktura(nullptr);
    DestroyInstances();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RechnungVorschauDbTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Eingebettet, RechnungVorschauTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
