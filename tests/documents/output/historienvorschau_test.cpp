/*
 * Feeds preview requests to ZeigeBelegVorschau and compares the print order that comes out with
 * the expected one. The fixture registers recorders in place of the four print routines; each
 * notes its routine and order in `aufrufe` and answers with `zeilen`. Invoices take a different
 * road, so their test registers a recorder of its own through RegisterRechnungWiederholung. What a
 * test registers stays in force beyond the single call, so it has to be cleared or put back before
 * the next test.
 */
#include "documents/output/historienvorschau.h"

#include "core/exceptions.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "documents/output/output_instances.h"
#include "masterdata/belegvorschau.h"
#include "masterdata/stammdaten.h"
#include "support/testsupport.h"

#include <QSettings>

// The history's preview buttons reach the document output's print routines: which routine, what it is told,
// and what the user sees when a document has no rows or its kind has no routine yet.
class HistorienVorschauTest : public RvTest {
protected:
    // RegisterBelegVorschau hands back the function it replaces. Registering an empty one first
    // therefore fetches the previous preview into `vorher`, and RegisterHistorienVorschau then
    // installs the one under test.
    void SetUp() override {
        RvTest::SetUp();
        for (TAusgabeRoutine r : kRoutinen)
            RegisterAusgabe(r, [this, r](const TAusgabeAuftrag& a) {
                aufrufe << std::pair{r, a};
                return zeilen;
            });
        vorher = RegisterBelegVorschau({});
        RegisterHistorienVorschau();
    }
    // The recorders hold `this`, so they have to be unregistered before the fixture object goes
    // away.
    void TearDown() override {
        for (TAusgabeRoutine r : kRoutinen)
            RegisterAusgabe(r, {});
        RegisterBelegVorschau(vorher);
        RvTest::TearDown();
    }
    static constexpr TAusgabeRoutine kRoutinen[] = {TAusgabeRoutine::PrintLieferschein, TAusgabeRoutine::PrintAuftrag,
                                                    TAusgabeRoutine::PrintAngebot, TAusgabeRoutine::PrintBestellung};
    QList<std::pair<TAusgabeRoutine, TAusgabeAuftrag>> aufrufe;
    // The answer of each recorder: true for a document that had rows to print, false for one that
    // had none.
    bool zeilen = true;
    TBelegVorschauFunktion vorher;
};

// The key suffix picks the kind: the `an` printer "HP" reaches the offer, while the order, with
// nothing stored, gets "Default".
TEST_F(HistorienVorschauTest, EachKindGoesToItsRoutineOnTheScreenWithTheEditorsPrinter) {
    const auto store = OpenProgramSettings();
    store->setValue(QStringLiteral("Tfrm_artikelpositionen/cb_drucker_ls.currentText"), QStringLiteral("Kyocera"));
    store->setValue(QStringLiteral("Tfrm_artikelpositionen/cb_papier_ls.currentText"), QStringLiteral("A4"));
    store->setValue(QStringLiteral("Tfrm_artikelpositionen/cb_zufuhr_ls.currentText"), QStringLiteral("Fach 2"));
    store->setValue(QStringLiteral("Tfrm_artikelpositionen/ed_anzahl_ls.text"), QStringLiteral("3"));
    store->setValue(QStringLiteral("Tfrm_artikelpositionen/cb_drucker_an.currentText"), QStringLiteral("HP"));
    // Not a number on purpose: the purchase order must then come out with one copy, just as the
    // kinds without a stored count do.
    store->setValue(QStringLiteral("Tfrm_artikelpositionen/ed_anzahl_be.text"), QStringLiteral("x"));
    store->sync();
    // `ohneEndpreis` goes into the request and `erwartetOhneEndpreis` is what must arrive. The
    // delivery note asks with true and still gets false; the offer asks with true and keeps it.
    const struct {
        TBelegVorschauArt art;
        bool ohneEndpreis;
        TAusgabeRoutine routine;
        const char* drucker;
        const char* papier;
        const char* zufuhr;
        int kopien;
        bool erwartetOhneEndpreis;
    } faelle[] = {
        {TBelegVorschauArt::Lieferschein, true, TAusgabeRoutine::PrintLieferschein, "Kyocera", "A4", "Fach 2", 3, false},
        {TBelegVorschauArt::Auftrag, false, TAusgabeRoutine::PrintAuftrag, "Default", "Default", "Default", 1, false},
        {TBelegVorschauArt::Angebot, true, TAusgabeRoutine::PrintAngebot, "HP", "Default", "Default", 1, true},
        {TBelegVorschauArt::Bestellung, false, TAusgabeRoutine::PrintBestellung, "Default", "Default", "Default", 1, false},
    };
    for (const auto& f : faelle) {
        // Without this the second case would find two entries, and `aufrufe[0]` would still be the
        // first case's order.
        aufrufe.clear();
        ZeigeBelegVorschau({f.art, 2, 20240301, 17, f.ohneEndpreis});
        ASSERT_EQ(aufrufe.size(), 1) << int(f.art);
        const auto& [routine, a] = aufrufe[0];
        EXPECT_EQ(routine, f.routine);
        EXPECT_EQ(a.Firma, 2);
        EXPECT_EQ(a.Periode, 20240301);
        EXPECT_EQ(a.Nummer, 17);
        EXPECT_EQ(a.Drucker, QString::fromLatin1(f.drucker));
        EXPECT_EQ(a.Papier, QString::fromLatin1(f.papier));
        EXPECT_EQ(a.Zufuhr, QString::fromLatin1(f.zufuhr));
        EXPECT_EQ(a.Kopien, f.kopien);
        // A screen preview is a print order too: both flags are set together.
        EXPECT_TRUE(a.AufBildschirm && a.Drucken);
        EXPECT_FALSE(a.Pdf || a.EigeneVorschau);
        EXPECT_EQ(a.OhneEndpreis, f.erwartetOhneEndpreis);
        EXPECT_EQ(a.Sprache, 0);
        EXPECT_TRUE(a.Session.isEmpty());  // stored rows, not a preview of unsaved ones
    }
    EXPECT_TRUE(prompts->seen.isEmpty());
}

TEST_F(HistorienVorschauTest, NoRowsOrNoRoutineTellTheUser) {
    // The recorder now reports no rows, which has to lead to the message and not to an exception.
    zeilen = false;
    prompts->Expect(QStringLiteral("keine Daten für Auftrag gefunden"));
    ZeigeBelegVorschau({TBelegVorschauArt::Auftrag, 1, 20240101, 5});
    // An empty function takes the recorder away, so the purchase order has no routine left; that
    // case throws instead of showing the message.
    RegisterAusgabe(TAusgabeRoutine::PrintBestellung, {});
    EXPECT_THROW(ZeigeBelegVorschau({TBelegVorschauArt::Bestellung, 1, 20240101, 5}), ETestException);
}

// "Rechnung Vorschau" shows the stored invoice through the invoicing run's output-only mode, as the invoice
// overview does: German, on the screen, with the invoice page's and the payment slips' printers; a failing
// output sets the caller code back.
TEST_F(HistorienVorschauTest, TheInvoiceIsShownByTheInvoicingRunsOutputOnlyMode) {
    const auto store = OpenProgramSettings();
    store->setValue(QStringLiteral("Tfrm_artikelpositionen/cb_drucker_re.currentText"), QStringLiteral("Brother"));
    store->setValue(QStringLiteral("Tfrm_artikelpositionen/ed_anzahl_re.text"), QStringLiteral("2"));
    store->setValue(QStringLiteral("Tfrm_artikelpositionen/cb_drucker_zs.currentText"), QStringLiteral("Epson"));
    store->sync();
    QList<TRechnungWiederholung> gezeigt;
    TAufrufKontext kontext = akKeiner;
    bool scheitern = false;
    // Captures the locals above by reference, so it must be unregistered before the test returns.
    // The caller code is read here because it holds the run's value only while the output is
    // working.
    RegisterRechnungWiederholung([&](const TRechnungWiederholung& w) {
        gezeigt << w;
        kontext = Session().AufrufKontext;
        if (scheitern)
            throw ETestException(QStringLiteral("Drucker fehlt"));
        return QString();
    });
    ZeigeBelegVorschau({TBelegVorschauArt::Rechnung, 1, 20240101, 5});
    ASSERT_EQ(gezeigt.size(), 1);
    const TRechnungWiederholung& w = gezeigt[0];
    EXPECT_EQ(w.Firma, 1);
    EXPECT_EQ(w.Periode, 20240101);
    EXPECT_EQ(w.Nummer, 5);
    EXPECT_EQ(w.Sprache, 0);
    EXPECT_TRUE(w.Drucken && w.AufBildschirm);
    EXPECT_FALSE(w.Pdf || w.MailPdf);
    EXPECT_EQ(w.Drucker, QStringLiteral("Brother"));
    EXPECT_EQ(w.Kopien, 2);
    EXPECT_EQ(w.ZsDrucker, QStringLiteral("Epson"));
    // akSammelfaktura was set during the call, and akKeiner is back once the preview has returned.
    EXPECT_EQ(kontext, akSammelfaktura);
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    EXPECT_TRUE(prompts->seen.isEmpty());

    // The same recorder now throws after it has noted the order, so the caller code has to be
    // restored on the way out of an exception as well.
    scheitern = true;
    EXPECT_THROW(ZeigeBelegVorschau({TBelegVorschauArt::Rechnung, 1, 20240101, 6}), ETestException);
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    RegisterRechnungWiederholung({});
}

TEST_F(HistorienVorschauTest, TheStartUpRegistersThePreviews) {
    // SetUp has already registered a preview. Only after clearing it does the final check show
    // that RegisterOutputInstances put one in.
    RegisterBelegVorschau({});
    ASSERT_FALSE(HasBelegVorschau());
    RegisterOutputInstances();
    EXPECT_TRUE(HasBelegVorschau());
}
