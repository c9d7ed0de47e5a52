/*
 * Checks the window that lists the delivery notes and invoices made from one order, once per SQL
 * dialect, against rows that SetUp stores before each test. A test opens the window for an order
 * key, then reads its two datasets or calls its double-click handlers directly. What a double
 * click sets off is seen from outside: through a registered output routine for notes, and through
 * the active modal window for invoices. These registrations are global, so TearDown overwrites
 * them with empty functions.
 */
#include "core/paths.h"
#include "core/rules/report_format.h"
#include "core/uebergabe.h"
#include "core/ui/fenstergrid.h"
#include "documents/rules/belegausgabe.h"
#include "documents/output/frm_ls_re_zu_auftrag.h"
#include "lieferschein_testdaten.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// Documents made from order 3 of period 20240101: note 5 invoiced by "LS+Rechn." (invoice 8, Status 50),
// note 6 still open with rows of two delivery dates, invoice 9 made without a note; note 7 belongs to
// another order.
class LsReZuAuftragTest : public LieferscheinDbTest {
protected:
    void SetUp() override {
        LieferscheinDbTest::SetUp();
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Rechnung.rtm"), ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
        // Returning here only skips the rows. The test body would still run, so each test repeats
        // the check with RV_REQUIRE_DB.
        if (!tdb->Available())
            return;
        // These two columns tie a row to its order; the map below adds what an invoiced row
        // carries on top. Mit joins them per row, with the invoice number last.
        const QVariantMap zuAuftrag3{{"Periode_au_merken", 20240101}, {"Auftrag_nr_merken", 3}};
        const QVariantMap rechnung{{"Periode_re", 20240101}, {"Rechnungsempfaenger", 10}, {"Status", 50},
                                   {"Rechnungsdatum", QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
                                   {"Valutadatum", QDateTime(QDate(2024, 3, 6), QTime(0, 0))}};
        Position(5, 1, "A1", 2, 10, Mit(Mit(zuAuftrag3, rechnung), {{"Rechnung_nr", 8}}));
        Position(5, 2, "A2", 1, 25, Mit(Mit(zuAuftrag3, rechnung), {{"Rechnung_nr", 8}}));
        Position(6, 1, "A1", 1, 10, zuAuftrag3);
        Position(6, 2, "A3", 1, 20, Mit(zuAuftrag3, {{"Lieferdatum", QDateTime(QDate(2024, 3, 7), QTime(0, 0))}}));
        // Number 0 and Periode_ls 0 keep this row out of the note list, so invoice 9 can appear in
        // the invoice list alone.
        Position(0, 1, "A3", 4, 20, Mit(Mit(zuAuftrag3, rechnung), {{"Rechnung_nr", 9}, {"Periode_ls", 0}}));
        Position(7, 1, "A1", 1, 10, {{"Periode_au_merken", 20240101}, {"Auftrag_nr_merken", 4}});
    }
    void TearDown() override {
        // The routine registered in a test captures that test's locals by reference, so it must be
        // gone before a later test could call it.
        RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, {});
        RegisterAuftragOpener(QStringLiteral("Tfrm_ls_re_zu_auftrag"), {});
        LieferscheinDbTest::TearDown();
    }
    // Runs `handeln` on the modal window as soon as one is open (the timer keeps looking until then).
    void BeiModalemFenster(const std::function<void(QWidget*)>& handeln) {
        // Must be called before the window opens: a modal window blocks the caller, and the timer
        // fires inside the window's own event loop.
        auto* t = new QTimer;
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [t, handeln] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // Stopped first, so that events running while `handeln` works cannot start it
                // twice; deleteLater because the timer is still emitting its signal here.
                t->stop();
                t->deleteLater();
                handeln(w);
            }
        });
        t->start();
    }
    // On a key in both maps the value of b wins. The first map is a copy, so the shared maps in
    // SetUp stay unchanged.
    static QVariantMap Mit(QVariantMap a, const QVariantMap& b) {
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            a.insert(it.key(), it.value());
        return a;
    }
    // Reads from the first row and leaves the dataset behind its last one; position it again
    // before relying on a current row.
    static QList<QPair<int, QDate>> Liste(TDataSet* q, const char* nummer, const char* datum) {
        QList<QPair<int, QDate>> out;
        for (q->First(); !q->Eof(); q->Next())
            out << qMakePair(q->AsInteger(QLatin1String(nummer)), q->AsDateTime(QLatin1String(datum)).date());
        return out;
    }
};

TEST_P(LsReZuAuftragTest, ListsTheNotesAndInvoicesOfTheOrderNewestFirst) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_ls_re_zu_auftrag> f = new Tfrm_ls_re_zu_auftrag();
    f->Oeffnen({1, 20240101, 3, azLieferschein});
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Lieferscheine und Rechnungen zum Auftrag"));
    EXPECT_EQ(f->ed_auftragperiode->text(), QStringLiteral("20240101"));
    EXPECT_EQ(f->ed_auftrag->text(), QStringLiteral("3"));
    // The note invoiced by "LS+Rechn." stands in both lists; a note with two dates gives two lines.
    EXPECT_EQ(Liste(f->qry_ls_zu_auftrag, "Lieferschein_nr", "Lieferdatum"),
              (QList<QPair<int, QDate>>{{6, QDate(2024, 3, 5)}, {6, QDate(2024, 3, 7)}, {5, QDate(2024, 3, 5)}}));
    // The number decides the order, not the date: both invoices are of 6 March, yet 9 stands
    // before 8. Within note 6 the dates above rise.
    EXPECT_EQ(Liste(f->qry_re_zu_auftrag, "Rechnung_nr", "Rechnungsdatum"),
              (QList<QPair<int, QDate>>{{9, QDate(2024, 3, 6)}, {8, QDate(2024, 3, 6)}}));
    EXPECT_EQ(f->gr_lieferscheine->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Lieferschein"));

    // An order without documents: two empty lists, double clicks do nothing.
    f->Oeffnen({1, 20240101, 99, azLieferschein});
    // The same window is opened a second time, so the rows of order 3 must have been replaced.
    EXPECT_TRUE(f->qry_ls_zu_auftrag->IsEmpty());
    EXPECT_TRUE(f->qry_re_zu_auftrag->IsEmpty());
    f->gr_lieferscheineDblClick();
    f->gr_rechnungenDblClick();
    f->close();
    // After closing, the window is either gone or waiting for its deletion, and then its dataset
    // must already be closed.
    EXPECT_TRUE(f.isNull() || !f->qry_ls_zu_auftrag->Active());
    // No event loop runs here that would carry out a pending deletion, so it is forced; the
    // QPointer then turns null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

TEST_P(LsReZuAuftragTest, DoubleClickShowsTheNoteInGermanWithTheEditorsPrinter) {
    RV_REQUIRE_DB(*tdb);
    QList<TAusgabeAuftrag> ausgaben;
    bool vorhanden = true;
    RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, [&](const TAusgabeAuftrag& a) {
        ausgaben << a;
        return vorhanden;
    });
    QPointer<Tfrm_ls_re_zu_auftrag> f = new Tfrm_ls_re_zu_auftrag();
    f->Oeffnen({1, 20240101, 3, azLieferschein});
    // Notes come with the highest number first, so the last row is note 5.
    f->qry_ls_zu_auftrag->Last();
    f->gr_lieferscheineDblClick();
    ASSERT_EQ(ausgaben.size(), 1);
    EXPECT_EQ(ausgaben[0].Firma, 1);
    EXPECT_EQ(ausgaben[0].Periode, 20240101);
    EXPECT_EQ(ausgaben[0].Nummer, 5);
    EXPECT_TRUE(ausgaben[0].AufBildschirm);
    EXPECT_TRUE(ausgaben[0].Drucken);
    EXPECT_FALSE(ausgaben[0].Pdf);
    EXPECT_EQ(ausgaben[0].Sprache, 0);
    EXPECT_EQ(ausgaben[0].Drucker, QStringLiteral("Default"));
    vorhanden = false;  // deleted meanwhile at another workstation
    // The same row again: the routine now returns false, which the window must turn into this
    // message.
    prompts->Expect(QStringLiteral("keine Daten für Lieferschein gefunden"));
    f->gr_lieferscheineDblClick();
    delete f;
}

TEST_P(LsReZuAuftragTest, DoubleClickOnAnInvoiceShowsItAndResetsTheCallerCode) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_ls_re_zu_auftrag> f = new Tfrm_ls_re_zu_auftrag();
    f->Oeffnen({1, 20240101, 3, azLieferschein});
    f->qry_re_zu_auftrag->Last();  // invoice 8
    QString gezeigt;
    TAufrufKontext kontext = akKeiner;
    BeiModalemFenster([&](QWidget* w) {
        gezeigt = w->metaObject()->className();
        // Read while the invoice window is open, since the code is back at akKeiner once the
        // double click returns.
        kontext = Session().AufrufKontext;
        w->close();
    });
    f->gr_rechnungenDblClick();
    EXPECT_FALSE(gezeigt.isEmpty());
    EXPECT_EQ(kontext, akSammelfaktura);
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    delete f;
}

TEST_P(LsReZuAuftragTest, OpensThroughTheOrderFormRegistry) {
    RV_REQUIRE_DB(*tdb);
    // Holds in whatever order the tests run, because TearDown empties this registration.
    EXPECT_FALSE(OpenAuftragsform(QStringLiteral("Tfrm_ls_re_zu_auftrag"), {1, 20240101, 3, azLieferschein}));
    RegisterLsReZuAuftrag();
    // Stays -1 if no window opens or one of another class does, so the check for 2 fails then.
    int zeilen = -1;
    BeiModalemFenster([&](QWidget* w) {
        if (auto* f = qobject_cast<Tfrm_ls_re_zu_auftrag*>(w))
            zeilen = f->qry_re_zu_auftrag->RecordCount();
        w->close();
    });
    EXPECT_TRUE(OpenAuftragsform(QStringLiteral("Tfrm_ls_re_zu_auftrag"), {1, 20240101, 3, azLieferschein}));
    EXPECT_EQ(zeilen, 2);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, LsReZuAuftragTest, AllDialects(), DialectParamName);

}  // namespace
