// A delivery note keyed with the keyboard alone, saved and printed through the delivery-note module.
#include "../../core/report/report_test_util.h"
#include "core/data/query.h"
#include "documents/rules/belegausgabe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_ls.h"
#include "lieferschein_testdaten.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

class LieferscheinTastaturTest : public LieferscheinDbTest {
protected:
    void SetUp() override {
        LieferscheinDbTest::SetUp();
        lokal = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        CreateLocalRulesTables(lokal->Db());
        SetLocalDb(lokal->Db());
        if (!tdb->Available())
            return;
        GrantAllRights();
        for (const char* tabelle : {"LieferscheinNummern", "RechnungsNummern"})
            InsertRow(Db(), QLatin1String(tabelle), {{"Firma", 1}, {"Periode", 20240101}});
        TQuery(Db(), QStringLiteral("update Kundenstamm set Rechnungsempfaenger = 10, Preisliste = 1 where Kunde = 10")).ExecSQL();
        TQuery(Db(), QStringLiteral("update Artikelstamm set Preis1 = 12.5, Lagerfuehrung = 1, Lagerbestand = 50 where Artikel = 'A1'"))
            .ExecSQL();
    }
    void TearDown() override {
        RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, {});
        if (form)
            delete form.data();
        SetLocalDb(QSqlDatabase());
        lokal.reset();
        LieferscheinDbTest::TearDown();
    }

    // Types into whatever has the focus, as the user does.
    static void Tippe(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void Taste(Qt::Key taste) { QTest::keyClick(QApplication::focusWidget(), taste); }

    std::unique_ptr<TTestDatabase> lokal;
    QPointer<Tfrm_artikelpositionen> form;
};

TEST_P(LieferscheinTastaturTest, ANoteKeyedWithTheKeyboardAloneIsSavedAndItsPdfWritten) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Tdm_lieferscheine dm;
    const QString pdf = home->file(QStringLiteral("lieferschein.pdf"));
    // The page checks the printer before the save; the routine below stands in for it.
    const TDruckerAusgabe vorher = SetDruckerAusgabe([](const TReportDocument&, const TReport&) {});
    struct TZurueck {
        TDruckerAusgabe a;
        ~TZurueck() { SetDruckerAusgabe(a); }
    } zurueck{vorher};
    // The printer of this test is a PDF file; the note is printed by the delivery-note module.
    RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, [&](const TAusgabeAuftrag& a) {
        TBelegAusgabe ausgabe;
        ausgabe.Geraet = TReportDevice::PdfFile;
        ausgabe.PdfDatei = pdf;
        Session().BelegSprache = a.Sprache;
        return dm.Drucken(a.Firma, a.Periode, a.Nummer, ausgabe);
    });

    form = new Tfrm_artikelpositionen();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TLieferscheinSeite* ls = form->findChild<TLieferscheinSeite*>();
    ASSERT_TRUE(ls);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(ls->ed_kunde_ls));

    Tippe(QStringLiteral("10"));
    Taste(Qt::Key_Return);  // leaves the customer for the confirmation button
    EXPECT_EQ(ls->ed_kunde_ls_name->text(), QStringLiteral("Huber GmbH"));
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(ls->btn_kopfok_stammkunde_ls));
    Taste(Qt::Key_Space);   // header confirmed
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(ls->ed_artikel_ls));
    Tippe(QStringLiteral("A1"));
    Taste(Qt::Key_Return);  // Tab and Enter skip name and price on the way to the quantity
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(ls->ed_menge_ls));
    EXPECT_EQ(ls->ed_artikel_ls_name->text(), QStringLiteral("Schraube M8"));
    Tippe(QStringLiteral("3"));
    Taste(Qt::Key_F8);      // prices the quantity typed and saves

    TQuery q(Db(), QStringLiteral("select * from Artikelpositionen"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsInteger(QStringLiteral("Lieferschein_nr")), 1);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 10);
    EXPECT_EQ(q.AsString(QStringLiteral("Artikel")), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 3.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 12.5);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 40);
    q.Next();
    EXPECT_TRUE(q.Eof());  // the blank row was not stored

    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    for (const char* s : {"Huber GmbH", "Lieferschein Nr.", "Schraube M8", "3,00", "12,50", "37,50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // the page starts the next note
    EXPECT_TRUE(ls->pnl_kopf_ls->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(ls->ed_kunde_ls));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, LieferscheinTastaturTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
