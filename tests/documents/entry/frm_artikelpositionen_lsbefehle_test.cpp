#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/ui/controls.h"
#include "documents/rules/belegvorschau.h"
#include "documents/rules/seitenbefehle.h"
#include "editor_formtest.h"

#include <QDoubleSpinBox>
#include <QProgressBar>

namespace {

// The editor with the delivery-note and the invoice module's entry tables; A1 carries the barcode "9001",
// the freight article FR exists, and the preview windows record what they were asked to show.
class SeitenbefehleFormTest : public EditorFormTest {
protected:
    void SetUp() override {
        EditorFormTest::SetUp();
        if (!tdb->Available())
            return;
        Session().CurrentSessionId = QStringLiteral("S-77");
        TQuery(Db(), QStringLiteral("update Artikelstamm set EANCode = '9001' where Artikel = 'A1'")).ExecSQL();
        Artikel("FR", "Fracht", {{"Einheit", "Pausch"}});
        rechnung = std::make_unique<TErfassungsTabelle>(baRechnung, QStringLiteral("tbl_rechnungerfassen"));
        TErfassungsTabelle* p = rechnung.get();
        p->OnNewRecord = [p](TDataSet&) { p->NeueZeile(); };
        p->BeforePost = [p](TDataSet&) { p->PruefeZeile(); };
        for (TAusgabeRoutine r : {TAusgabeRoutine::PreviewLieferschein, TAusgabeRoutine::PreviewRechnung})
            RegisterAusgabe(r, [this, r](const TAusgabeAuftrag& a) {
                fenster << r;
                nummern << a.Nummer;
                nummernfeld << LsSeite()->ed_lieferschein_nummer->currentText();
                offen << TTransaktion::InTransaction(Db());
                return true;
            });
    }
    void TearDown() override {
        if (form)
            delete form.data();
        rechnung.reset();
        for (TAusgabeRoutine r : {TAusgabeRoutine::PreviewLieferschein, TAusgabeRoutine::PreviewRechnung})
            RegisterAusgabe(r, {});
        EditorFormTest::TearDown();
    }

    TBelegSeite& Re() { return form->Seite(baRechnung); }
    void KopfOkRe() {
        form->btn_rechnungClick();
        Re().ed_kunde->setText(QStringLiteral("10"));
        ReSeite()->ed_kunde_reExit();
        ReSeite()->btn_kopfok_stammkunde_reClick();
        ASSERT_TRUE(Re().pnl_fuss->isEnabled());
    }
    void PositionRe(const QString& artikel, const QString& menge) {
        Re().ed_artikel->setText(artikel);
        Re().ed_artikel->textEdited(artikel);
        ReSeite()->ed_artikel_reExit();
        Re().ed_menge->setText(menge);
        Re().ed_menge->textEdited(menge);
        ReSeite()->ed_menge_reExit();
    }
    // The entry rows with an article: article, quantity, price, total.
    QList<std::tuple<QString, double, double, double>> Zeilen() {
        QList<std::tuple<QString, double, double, double>> out;
        TQuery q(LocalDb(), QStringLiteral("select * from Artikelpositionen where Artikel <> '' order by ID_Artikelposition"));
        for (q.Open(); !q.Eof(); q.Next())
            out << std::make_tuple(q.AsString(QStringLiteral("Artikel")), q.AsFloat(QStringLiteral("Menge")),
                                   q.AsFloat(QStringLiteral("Preis")), q.AsFloat(QStringLiteral("Gesamt")));
        return out;
    }
    int Vorschauzeilen() { return CountRows(Db(), QStringLiteral("ArtikelpositionenVorschau")); }

    std::unique_ptr<TErfassungsTabelle> rechnung;
    QList<TAusgabeRoutine> fenster;
    QList<int> nummern;
    QStringList nummernfeld;
    QList<bool> offen;
};

TEST_P(SeitenbefehleFormTest, OutputChoiceTogglesServicePeriodPaymentSlipAndMail) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk();  // the footer takes choices once the header is confirmed
    ReSeite()->cb_zahlschein_aktivieren->setChecked(true);
    const struct {
        int auswahl;
        const char* text;
        const char* knopf;
        bool zeitraum, zahlschein, mail;
    } faelle[] = {{2, "&Hand-LS (kein Druck)", "Speichern [F8]", false, false, false},
                  {3, "H&and-LS + Rechnung", "Drucken [F8]", true, true, true},
                  {1, "LS + &Rechnung ", "Drucken [F8]", true, true, true},
                  {0, "&Lieferschein", "Drucken [F8]", false, false, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(LsSeite()->rg_auswahl_ls->Button(f.auswahl)->text(), QString::fromUtf8(f.text));
        LsSeite()->rg_auswahl_ls->Button(f.auswahl)->click();
        EXPECT_EQ(LsSeite()->btn_lieferscheindrucken->text(), QLatin1String(f.knopf));
        EXPECT_EQ(!LsSeite()->ed_leistungszeitraum_ls->isHidden(), f.zeitraum);
        EXPECT_EQ(!LsSeite()->lbl_lzr_ls->isHidden(), f.zeitraum);
        EXPECT_EQ(!LsSeite()->sw_zahlschein->isHidden(), f.zahlschein);
        EXPECT_EQ(!LsSeite()->lbl_zahlschein->isHidden(), f.zahlschein);
        EXPECT_EQ(LsSeite()->btn_lieferschein_mailen->isEnabled(), f.mail);
    }
}

// Enter in the barcode field: one piece per scan in a row of its own, the field keeps the code; a code
// nobody carries is told, the field cleared and nothing written.
TEST_P(SeitenbefehleFormTest, BarcodeEntryOnBothPages) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk();
    LsSeite()->ed_barcode_ls->setText(QStringLiteral("9001"));
    EXPECT_FALSE(LsSeite()->ed_barcode_lsKeyDown(Qt::Key_Tab));
    QTest::keyClick(LsSeite()->ed_barcode_ls, Qt::Key_Return);
    QTest::keyClick(LsSeite()->ed_barcode_ls, Qt::Key_Enter);
    using Z = std::tuple<QString, double, double, double>;
    EXPECT_EQ(Zeilen(), (QList<Z>{Z{"A1", 1, 9, 8.55}, Z{"A1", 1, 9, 8.55}}));
    EXPECT_EQ(LsSeite()->ed_barcode_ls->text(), QStringLiteral("9001"));
    EXPECT_EQ(tabelle->RecordCount(), 3);

    prompts->Expect(kBarcodeUnbekannt);
    LsSeite()->ed_barcode_ls->setText(QStringLiteral("0000"));
    QTest::keyClick(LsSeite()->ed_barcode_ls, Qt::Key_Return);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(LsSeite()->ed_barcode_ls->text(), QString());
    EXPECT_EQ(Zeilen().size(), 2);
    // F4 clears the field and puts the cursor there for the next scan.
    LsSeite()->ed_barcode_ls->setText(QStringLiteral("9001"));
    EXPECT_TRUE(form->FormKeyDown(Qt::Key_F4));
    EXPECT_EQ(LsSeite()->ed_barcode_ls->text(), QString());

    prompts->Expect(QStringLiteral("verworfen"), mrYes);
    LsSeite()->btn_cancel_lsClick();
    tabelle->Leeren();
    KopfOkRe();
    ASSERT_TRUE(ReSeite()->ed_barcode_re);
    ReSeite()->ed_barcode_re->setText(QStringLiteral(" 9001 "));
    QTest::keyClick(ReSeite()->ed_barcode_re, Qt::Key_Return);
    EXPECT_EQ(Zeilen(), (QList<Z>{Z{"A1", 1, 9, 8.55}}));
    EXPECT_EQ(rechnung->RecordCount(), 2);
}

TEST_P(SeitenbefehleFormTest, FreightLineNeedsItsSettingsAndIncludesEarlierFreight) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOkRe();
    PositionRe(QStringLiteral("A2"), QStringLiteral("50"));  // 50 x 5.00
    prompts->Expect(kFrachtEinstellungFehlt);
    ReSeite()->btn_frachtClick();
    ReSeite()->ed_versandprozent->setValue(10);
    prompts->Expect(kFrachtEinstellungFehlt);
    ReSeite()->btn_frachtClick();
    ReSeite()->ed_artikelversand->setText(QStringLiteral(" XX "));
    prompts->Expect(kFrachtartikelFehlt);
    ReSeite()->btn_frachtClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Zeilen().size(), 1);

    ReSeite()->ed_artikelversand->setText(QStringLiteral(" FR"));
    ReSeite()->btn_frachtClick();
    ReSeite()->btn_frachtClick();
    using Z = std::tuple<QString, double, double, double>;
    EXPECT_EQ(Zeilen(), (QList<Z>{Z{"A2", 50, 5, 250}, Z{"FR", 1, 25, 25}, Z{"FR", 1, 27.5, 27.5}}));
    EXPECT_TRUE(Re().ed_artikel->hasFocus());
}

// "Vorschau" of a new note with number 0: the window shows the next number, the field reads "0" again, the
// number table is untouched and no preview row of the run remains; with an invoice a second window follows.
TEST_P(SeitenbefehleFormTest, DeliveryNotePreviewShowsTheNextNumberWithoutTakingIt) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk();
    Position(QStringLiteral("A1"), QStringLiteral("2"));
    ASSERT_EQ(LsSeite()->lbl_modus_ls->text(), QStringLiteral("Erfassung"));
    ASSERT_EQ(LsSeite()->ed_lieferschein_nummer->currentText(), QStringLiteral("0"));
    LsSeite()->btn_ls_vorschauClick();
    EXPECT_EQ(fenster, (QList<TAusgabeRoutine>{TAusgabeRoutine::PreviewLieferschein}));
    EXPECT_EQ(nummern, (QList<int>{1}));
    EXPECT_EQ(nummernfeld, (QStringList{QStringLiteral("1")}));
    EXPECT_EQ(offen, (QList<bool>{false}));
    EXPECT_EQ(LsSeite()->ed_lieferschein_nummer->currentText(), QStringLiteral("0"));
    EXPECT_EQ(LetzteNummer(), 0);
    EXPECT_EQ(Vorschauzeilen(), 0);
    EXPECT_TRUE(tabelle->PositionenVorhanden());  // the page keeps its positions
    EXPECT_TRUE(LsSeite()->pnl_fuss_ls->isEnabled());

    LsSeite()->rg_auswahl_ls->SetItemIndex(1);
    LsSeite()->btn_ls_vorschauClick();
    EXPECT_EQ(fenster.mid(1), (QList<TAusgabeRoutine>{TAusgabeRoutine::PreviewLieferschein, TAusgabeRoutine::PreviewRechnung}));
    EXPECT_EQ(nummern.mid(1), (QList<int>{1, 1}));
    EXPECT_EQ(Vorschauzeilen(), 0);

    // A number another note already has is refused before anything is written.
    InsertRow(Db(), QStringLiteral("Artikelpositionen"),
              {{"ID_Artikelpositionen", 1}, {"Firma", 1}, {"Periode_ls", kPeriode}, {"Lieferschein_nr", 3}, {"Status", 40}});
    LsSeite()->ed_lieferschein_nummer->setEditText(QStringLiteral("3"));
    prompts->Expect(QStringLiteral("Lieferscheinnummer existiert bereits!"));
    LsSeite()->btn_ls_vorschauClick();
    EXPECT_EQ(fenster.size(), 3);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(SeitenbefehleFormTest, InvoicePreviewWithoutVatForTheDateWritesNothing) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOkRe();
    PositionRe(QStringLiteral("A1"), QStringLiteral("1"));
    ReSeite()->btn_re_vorschauClick();
    EXPECT_EQ(fenster, (QList<TAusgabeRoutine>{TAusgabeRoutine::PreviewRechnung}));
    EXPECT_EQ(nummern, (QList<int>{1}));

    TQuery(Db(), QStringLiteral("delete from MWST")).ExecSQL();
    prompts->Expect(QStringLiteral("MWST existiert nicht!\r\rÜberprüfen Sie in den Firmenstammdaten ob\reine MWST hinterlegt ist die "
                                   "für dieses Valutadatum greift!"));
    ReSeite()->btn_re_vorschau->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(fenster.size(), 1);
    EXPECT_EQ(Vorschauzeilen(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll")), 0);
}

TEST_P(SeitenbefehleFormTest, EmptyInvoicePrinterSettingsFallBackToTheDefaults) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    for (QComboBox* c : {Re().cb_drucker, Re().cb_papier, Re().cb_zufuhr, ReSeite()->cb_drucker_zs, ReSeite()->cb_papier_zs, ReSeite()->cb_zufuhr_zs})
        c->setEditText(QString());
    ReSeite()->cb_papier_zs->setEditText(QStringLiteral("A5"));
    ReSeite()->fs_rechnungRestorePlacement();
    EXPECT_EQ(Re().cb_drucker->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(Re().cb_papier->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(Re().cb_zufuhr->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(ReSeite()->cb_drucker_zs->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(ReSeite()->cb_papier_zs->currentText(), QStringLiteral("A5"));
    EXPECT_EQ(ReSeite()->cb_zufuhr_zs->currentText(), QStringLiteral("Default"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, SeitenbefehleFormTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
