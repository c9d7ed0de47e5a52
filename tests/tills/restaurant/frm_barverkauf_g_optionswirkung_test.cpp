// What the till's options change on the sale page and in the settlement, each set on its page as a user sets
// it: the long table title, the waiter's takings button, the customer field and its A4 question, the grid let
// go while a settlement writes, the scanner's prefix key from another window, and the hospitality form that a
// German first run switches on (the receipt read back with pdftotext). SQLite.

#include "../../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/report/report_files.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "masterdata/stammdaten.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/restaurant/gastroscanner.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/restaurant/panel_g_zahlung.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QString kSektion = QStringLiteral("Tfrm_barverkauf_g");

class GastroOptionswirkungTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0)));
        Session().CurrentPreisart = 1;
        Session().ErststartDeutschland = false;
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 5}, {"Name_KU", "Huber GmbH"}, {"PLZ", "1010"}, {"Ort", "Wien"}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20250101}, {"Letzte_BV_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 12}, {"Ort", 1}, {"Titel", kTitel}, {"Gesperrt", 0}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Gulaschsuppe"}, {"MWST", 1}});
        Suppe();
    }
    // The table's one open line: a soup at 12.00, ticked for billing.
    void Suppe() {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "SUPPE"}, {"ArtikelName", "Gulaschsuppe"}, {"Preis", 12.0},
                   {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 12.0},
                   {"ZeitStempel", QDateTime(QDate(2025, 3, 1), QTime(11, 0))}});
    }
    void TearDown() override {
        delete anderes;
        delete kasse;
        delete dm_barverkaeufe_g;
        Session().ErststartDeutschland = false;
        GastroDruckOptionen = TGastroBonOptionen();
        // the user's store lives as long as the test program: the next test starts from the defaults
        auto s = OpenSettingsStore(true, QString());
        s->remove(kSektion);
        s->sync();
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Neu() {
        delete kasse;
        kasse = new Tfrm_barverkauf_g;
    }
    // The option's box on its page, set as a click sets it.
    void Setze(const char* name, bool an) {
        auto* b = kasse->findChild<QCheckBox*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        b->setChecked(an);
    }
    bool Sichtbar(const QWidget* w) const { return w && w->isVisibleTo(kasse); }
    // Cash for the open table; the receipt's number, 0 when none was stored.
    int Bar() {
        int nummer = 0;
        kasse->AbrechnungsHooks.DruckeBon = [&](const TGastroBonDruck& d) {
            nummer = d.Nummer;
            format = d.Format;
        };
        kasse->Zahlung()->btn_speichern_bon->click();
        return nummer;
    }
    void Aktiviere(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // A second window of the program (the customer master the till opens beside itself, say) with the focus.
    QLineEdit* AnderesFenster() {
        anderes = new QWidget;
        auto* feld = new QLineEdit(anderes);
        (new QVBoxLayout(anderes))->addWidget(feld);
        Aktiviere(anderes);
        feld->setFocus();
        return feld;
    }

    const QString kTitel = QStringLiteral("Terrasse hinten links beim großen Kastanienbaum");
    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
    QWidget* anderes = nullptr;
    QString format;
};

TEST_P(GastroOptionswirkungTest, TheLongTitleTakesTheShortOnesPlaceAndRenamesTheTable) {
    for (const bool lang : {false, true}) {
        SCOPED_TRACE(lang ? "long title" : "short title");
        Neu();
        Setze("cb_tischbezlang", lang);
        kasse->OeffneTisch(12, kTitel);
        EXPECT_EQ(Sichtbar(kasse->lbl_tischbez2), lang);
        EXPECT_EQ(Sichtbar(kasse->lbl_tischbez), !lang);
        EXPECT_EQ(kasse->lbl_tischbez2->text(), kTitel);
        EXPECT_TRUE(kasse->lbl_tischbez2->wordWrap()) << "a long title wraps instead of being cut";
    }
    // a click on the long title renames the table as the short one does; both labels follow
    kasse->Titeleingabe = [] { return QStringLiteral("Garten"); };
    QMouseEvent los(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(kasse->lbl_tischbez2, &los);
    EXPECT_EQ(kasse->lbl_tischbez2->text(), QStringLiteral("Garten"));
    EXPECT_EQ(kasse->lbl_tischbez->text(), QStringLiteral("Garten"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 12 and Titel = 'Garten'")), 1);

    // kept with the till's settings: a till made anew shows the long title from its first table
    kasse->FormStorage1->Save();
    Neu();
    kasse->OeffneTisch(12, QStringLiteral("Garten"));
    EXPECT_TRUE(Sichtbar(kasse->lbl_tischbez2));
    EXPECT_FALSE(Sichtbar(kasse->lbl_tischbez));
}

TEST_P(GastroOptionswirkungTest, TheTakingsButtonShowsOnlyWithItsOptionAndOpensTheTakings) {
    Neu();
    kasse->OeffneTisch(12, kTitel);
    EXPECT_FALSE(Sichtbar(kasse->btn_kellnereinnahmen)) << "off by default";
    Setze("cb_kellnereinkommen", true);
    EXPECT_TRUE(Sichtbar(kasse->btn_kellnereinnahmen));
    Setze("cb_kellnereinkommen", false);
    EXPECT_FALSE(Sichtbar(kasse->btn_kellnereinnahmen));

    // without the takings view in this program the button says so
    if (!HasFormOpener(QStringLiteral("Tfrm_kellnereinnahmen"))) {
        prompts->Expect(kNichtVerfuegbar);
        kasse->btn_kellnereinnahmen->click();
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    QString geoeffnet;
    RegisterFormOpener(QStringLiteral("Tfrm_kellnereinnahmen"), [&](const QString& seite) { geoeffnet = seite; });
    kasse->btn_kellnereinnahmen->click();
    RegisterFormOpener(QStringLiteral("Tfrm_kellnereinnahmen"), {});
    EXPECT_EQ(geoeffnet, QStringLiteral("modal"));
}

TEST_P(GastroOptionswirkungTest, TheCustomerFieldShowsWithItsOptionAndOnlyThenAsksForA4) {
    const struct {
        bool kundeneingabe;
        bool frage;
        const char* format;
    } faelle[] = {{false, false, "BON"}, {true, true, "A4"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.kundeneingabe ? "customer input" : "no customer input");
        Neu();
        Setze("cb_abfragen", true);
        Setze("cb_kundeneingabe", f.kundeneingabe);
        kasse->OeffneTisch(12, kTitel);
        TGastroKopfPanel* k = kasse->Kopf();
        EXPECT_EQ(Sichtbar(k->findChild<QWidget*>(QStringLiteral("lbl_kunde"))), f.kundeneingabe);
        EXPECT_EQ(Sichtbar(k->ed_kunde_bv), f.kundeneingabe);
        EXPECT_EQ(Sichtbar(k->ed_kunde_bv_name), f.kundeneingabe);
        k->ed_kunde_bv->setText(QStringLiteral("5"));
        prompts->AllowMessages();
        if (f.frage)
            prompts->Expect(QStringLiteral("Wollen sie auf A4 drucken?"), mrYes);
        EXPECT_GT(Bar(), 0);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(prompts->SawText(QStringLiteral("A4 drucken")), f.frage);
        EXPECT_EQ(format, QString::fromLatin1(f.format));
        Suppe();
    }
}

// Let go while the receipt is written (seen from inside the write), and taken up again whatever the end.
TEST_P(GastroOptionswirkungTest, TheGridIsLetGoWhileTheSettlementWritesAndTakenUpAfter) {
    const struct {
        bool loslassen;
        bool fehler;
    } faelle[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "let go " << f.loslassen << ", failing " << f.fehler);
        Neu();
        Setze("cb_datennichtangridbinden", f.loslassen);
        // the tickets of the round are taken inside the write transaction: there the grid is looked at
        Setze("cb_schankkuechengebaeckbeiabrechnung", true);
        kasse->OeffneTisch(12, kTitel);
        QTableView* grid = kasse->Positionen()->gr_barverkauf;
        ASSERT_EQ(grid->model()->rowCount(), 1);
        std::optional<bool> gebundenBeimSchreiben;
        kasse->AbrechnungsHooks.ErfasseTickets = [&](const TGastroTicketDruck&) {
            gebundenBeimSchreiben = kasse->Positionen()->Gebunden();
            if (f.fehler)
                throw std::runtime_error("Drucker aus");
        };
        kasse->AbrechnungsHooks.DruckeTickets = [](const TGastroTicketDruck&) {};
        prompts->AllowMessages();
        const int nummer = Bar();
        ASSERT_TRUE(gebundenBeimSchreiben.has_value());
        EXPECT_EQ(*gebundenBeimSchreiben, !f.loslassen);
        EXPECT_TRUE(kasse->Positionen()->Gebunden());
        EXPECT_EQ(grid->model(), dm_barverkaeufe_g->tbl_barverkauferfassen);
        EXPECT_EQ(nummer > 0, !f.fehler);
        if (f.fehler) {
            // rolled back: the line is still the table's and the grid shows it with its columns as before
            EXPECT_EQ(grid->model()->rowCount(), 1);
            EXPECT_TRUE(grid->isColumnHidden(TGastroPositionenModell::M));
            EXPECT_FALSE(grid->isColumnHidden(TGastroPositionenModell::ArtikelName));
        } else {
            Suppe();
        }
    }
}

TEST(GastroScannerWatch, FunctionKeysAreReportedByTheirNames) {
    EXPECT_EQ(ScannerTastenname(Qt::Key_F4, QString()), QStringLiteral("F4"));
    EXPECT_EQ(ScannerTastenname(Qt::Key_F1, QString()), QStringLiteral("F1"));
    EXPECT_EQ(ScannerTastenname(Qt::Key_F24, QString()), QStringLiteral("F24"));
    EXPECT_EQ(ScannerTastenname(Qt::Key_A, QStringLiteral("a")), QStringLiteral("a"));
}

// The scanner sends F4 before its code: with the switch on, the code lands in the barcode field even while
// another window of the program has the focus; without it, or once the till is closed, that window keeps it.
TEST_P(GastroOptionswirkungTest, TheScannersPrefixKeyFromAnotherWindowReachesTheBarcodeField) {
    const struct {
        const char* name;
        bool scanner;
        bool kassenseite;
        bool erwartet;
    } faelle[] = {
        {"switch off", false, true, false},
        {"switch on", true, true, true},
        {"switch on, settings page shown", true, false, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Neu();
        Setze("sw_scanner", f.scanner);
        kasse->OeffneTisch(12, kTitel);
        EXPECT_EQ(kasse->ScannerAktiv(), f.scanner);
        if (!f.kassenseite)
            kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
        QLineEdit* barcode = kasse->Eingabe()->ed_barcode;
        barcode->setText(QStringLiteral("4001234"));  // the last scan's code
        Aktiviere(kasse);
        delete anderes;
        QLineEdit* feld = AnderesFenster();
        QTest::keyClick(feld, Qt::Key_F4);
        if (f.erwartet) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(kasse));
            EXPECT_EQ(QApplication::focusWidget(), barcode);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9001"));
            EXPECT_EQ(barcode->text(), QStringLiteral("9001")) << "the new code alone";
        } else {
            EXPECT_EQ(QApplication::focusWidget(), feld);
            EXPECT_EQ(barcode->text(), QStringLiteral("4001234"));
        }
        kasse->hide();
    }

    // the till's closing stops the watch
    Neu();
    Setze("sw_scanner", true);
    kasse->OeffneTisch(12, kTitel);
    ASSERT_TRUE(kasse->ScannerAktiv());
    kasse->btn_schliessenClick();
    EXPECT_FALSE(kasse->ScannerAktiv());
    delete anderes;
    QLineEdit* feld = AnderesFenster();
    QTest::keyClick(feld, Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), feld);
}

// The first run that chose Germany ticks the hospitality form, and the receipt then carries the lines for the
// guest's data and signature; another run leaves the stored choice as it is.
TEST_P(GastroOptionswirkungTest, AGermanFirstRunPrintsTheHospitalityFormOnTheReceipt) {
    RV_REQUIRE_TOOL("pdftotext");
    QDir().mkpath(home->file(QStringLiteral("Reports")));
    for (const char* v : {"EpsonBonGastro.rtm", "EpsonBonGastroA4.rtm"})
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(v), ReportTemplatePath(QLatin1String(v)));
    for (const bool deutschland : {false, true}) {
        SCOPED_TRACE(deutschland ? "German first run" : "other run");
        Session().ErststartDeutschland = deutschland;
        Neu();
        EXPECT_EQ(kasse->findChild<QCheckBox*>(QStringLiteral("cb_kundeunterschrift"))->isChecked(), deutschland);
        Setze("cb_kundeneingabe", true);
        kasse->OeffneTisch(12, kTitel);
        kasse->Kopf()->ed_kunde_bv->setText(QStringLiteral("5"));
        prompts->AllowMessages();
        const int nummer = Bar();
        ASSERT_GT(nummer, 0);
        QFile::remove(GastroBonPdfDatei(nummer));
        ASSERT_TRUE(PrintGastroBon(1, 20250101, nummer, QString(), QString(), QString(), 1, false, false, true, 0, QStringLiteral("BON"), Db()));
        const QString text = PdfText(GastroBonPdfDatei(nummer));
        for (const char* t : {"Bewirtete Person:", "Bewirtungsanlass:", "Unterschrift:"})
            EXPECT_EQ(text.contains(QString::fromUtf8(t)), deutschland) << t << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Gulaschsuppe"))) << text.toStdString();
        Suppe();
    }
    // once stored, a later run without the first-run choice keeps the form
    kasse->FormStorage1->Save();
    Session().ErststartDeutschland = false;
    Neu();
    EXPECT_TRUE(kasse->findChild<QCheckBox*>(QStringLiteral("cb_kundeunterschrift"))->isChecked());
    EXPECT_TRUE(GastroDruckOptionen.cb_kundeunterschrift);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroOptionswirkungTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
