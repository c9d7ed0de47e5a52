#include "reports/frm_finanzuebersicht.h"

#include "../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report_files.h"
#include "core/report/tabellenbericht.h"
#include "core/ui/frm_exportassistent.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "reports/reports_instances.h"
#include "support/rulesdb.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {
class FinanzuebersichtTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        SetFixedNow(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
        Session().CurrentWaehrungskuerzel = QStringLiteral("EUR");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        InsertRow(Db(), "Laender", {{"Land", 40}, {"Name_LA", "Österreich"}});
        InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 10}, {"Name_KU", "Zander KG"}, {"InnerGemLieferung", QVariant()}, {"Land", 40}});
        InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 11}, {"Name_KU", "Adler OG"}, {"InnerGemLieferung", 0}, {"Land", 40}});
        int id = 0;
        for (auto [nr, kunde, betrag] : {std::tuple{1, 10, 120.0}, std::tuple{2, 11, 60.0}})
            InsertRow(Db(), "Artikelpositionen",
                      {{"ID_Artikelpositionen", ++id}, {"Firma", 1}, {"Periode_re", 2026}, {"Rechnung_nr", nr}, {"Status", 50},
                       {"Kunde", kunde}, {"Rechnungsempfaenger", kunde}, {"Rechnungsdatum", QDateTime(QDate(2026, 2, 1), QTime(0, 0))},
                       {"BezahltAm", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, {"ZahlungsStatus", "Bezahlt"},
                       {"Rechnungsbetrag", betrag}, {"Rechnungsbetrag_Bezahlt", betrag}, {"MWSTABetrag", betrag / 6}});
        RegisterReportsInstances();
    }
    void TearDown() override {
        if (frm_finanzuebersicht)
            delete frm_finanzuebersicht.data();
        QLocale::setDefault(QLocale::c());
        SetFixedNow(QDateTime());
        RulesDbTest::TearDown();
    }
    Tfrm_finanzuebersicht* Oeffnen(const QString& seite = QString()) {
        EXPECT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_finanzuebersicht"), seite));
        return frm_finanzuebersicht.data();
    }
    // An unpaid invoice of one position, its VAT all in class A and still open.
    void OffeneRechnung(int nr, int kunde, double betrag, double mwstA) {
        InsertRow(Db(), "Artikelpositionen",
                  {{"ID_Artikelpositionen", 100 + nr}, {"Firma", 1}, {"Periode_re", 2026}, {"Rechnung_nr", nr}, {"Status", 50},
                   {"Kunde", kunde}, {"Rechnungsempfaenger", kunde}, {"Rechnungsdatum", QDateTime(QDate(2026, 4, 1), QTime(0, 0))},
                   {"ZahlungsStatus", "Keine Zahlung"}, {"Rechnungsbetrag", betrag}, {"Rechnungsbetrag_Bezahlt", 0.0},
                   {"MWSTABetrag", mwstA}, {"MWSTABetrag_O", mwstA}, {"MWSTANetto", betrag - mwstA}});
    }
    // "Export" on a page, the modal wizard answered as the user would once it shows; the file read back
    // (empty when none was written).
    static QString Exportieren(QPushButton* knopf, TExportFormat format, const QString& pfad) {
        QTimer::singleShot(0, [format, pfad] {
            auto* w = qobject_cast<Tfrm_exportassistent*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            w->rg_format->Button(int(format))->click();
            w->ed_datei->setText(pfad);
            w->btn_exportieren->click();
        });
        knopf->click();
        if (!QFile::exists(pfad))
            return {};
        return format == TExportFormat::Pdf ? PdfText(pfad) : QString::fromLatin1(LiesDatei(pfad));
    }
    static QStringList Titel(QTableWidget* g) {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            out << g->horizontalHeaderItem(c)->text();
        return out;
    }
    static QStringList Spalte(QTableWidget* g, int c) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, c)->text();
        return out;
    }
    QTemporaryDir dir;
};

TEST_P(FinanzuebersichtTest, TheMenuOpensOnTheExpensesLoadedAndNewExpensesAreStored) {
    InsertRow(Db(), "Ausgaben", {{"ID", 7}, {"Firma", 2}, {"Datum", QDateTime(QDate(2026, 1, 5), QTime(0, 0))}, {"Betrag", 1.0}});
    InsertRow(Db(), "Ausgaben", {{"ID", 3}, {"Firma", 1}, {"Datum", QDateTime(QDate(2026, 1, 5), QTime(0, 0))}, {"Ausgabenart", "Miete"},
                                 {"Konto", "Bank"}, {"Betrag", 800.0}, {"MwSt", 0.0}, {"MwStB", 0.0}, {"MwStC", 0.0}, {"Zoll", 0.0}});
    Tfrm_finanzuebersicht* f = Oeffnen(QStringLiteral("ts_ausgaben"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pc_finanzen->currentWidget(), f->ts_ausgaben);
    EXPECT_EQ(f->gr_ausgaben->rowCount(), 1);
    EXPECT_EQ(f->ed_gesamtbetrag->text(), QStringLiteral("EUR 800,00"));

    f->btn_neueAusgabeClick();
    f->ed_ausgabenart->setCurrentText(QStringLiteral("Büro"));
    f->ed_betrag1x->setText(QStringLiteral("12,5x"));
    EXPECT_THROW(f->btn_uebernehmenClick(), ETestException);  // a German message, nothing written
    EXPECT_EQ(CountRows(Db(), "Ausgaben"), 2);
    f->ed_betrag1x->setText(QStringLiteral("12,50"));
    f->ed_datum->setText(QStringLiteral("31.02."));
    EXPECT_THROW(f->btn_uebernehmenClick(), ETestException);
    f->ed_datum->setText(QStringLiteral("02.03."));
    f->btn_uebernehmenClick();
    EXPECT_EQ(CountRows(Db(), "Ausgaben", "ID = 8 and Firma = 1 and Betrag = 12.5"), 1);  // the key runs across firms
    EXPECT_EQ(f->gr_ausgaben->rowCount(), 2);
    EXPECT_EQ(f->ed_gesamtbetrag->text(), QStringLiteral("EUR 812,50"));

    // Both filters at once: refused, the list stays.
    f->cb_filter_art->addItem(QStringLiteral("Miete"));
    f->cb_filter_konto->addItem(QStringLiteral("Bank"));
    f->cb_filter_art->setCurrentText(QStringLiteral("Miete"));
    f->cb_filter_konto->setCurrentText(QStringLiteral("Bank"));
    EXPECT_THROW(f->btn_anzeigen_aClick(), ETestException);
    EXPECT_EQ(f->gr_ausgaben->rowCount(), 2);
    // Closing one filter's list resets the other and reloads.
    f->cb_filter_artCloseUp();
    EXPECT_EQ(f->cb_filter_konto->currentText(), kAlleAnzeigen);
    EXPECT_EQ(f->gr_ausgaben->rowCount(), 1);

    prompts->Expect(QStringLiteral("Ausgabe wirklich löschen?"), mrYes);
    f->gr_ausgaben->selectRow(0);
    f->btn_positionloeschenClick();
    EXPECT_EQ(CountRows(Db(), "Ausgaben", "ID = 3"), 0);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// The expense amounts turn money green once they have been left; the other entry fields keep their colour.
TEST_P(FinanzuebersichtTest, AmountFieldsTurnMoneyGreenWhenLeft) {
    Tfrm_finanzuebersicht* f = Oeffnen(QStringLiteral("ts_ausgaben"));
    ASSERT_NE(f, nullptr);
    const QColor geldGruen(0xC0, 0xDC, 0xC0);
    auto verlassen = [](QWidget* feld) {
        QFocusEvent aus(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(feld, &aus);
    };
    for (QLineEdit* betrag : {f->ed_betrag1x, f->DBEdit2, f->DBEdit6, f->DBEdit5, f->DBEdit9}) {
        SCOPED_TRACE(betrag->objectName().toStdString());
        EXPECT_NE(betrag->palette().color(QPalette::Base), geldGruen);
        verlassen(betrag);
        EXPECT_EQ(betrag->palette().color(QPalette::Base), geldGruen);
    }
    for (QLineEdit* anderes : {f->ed_datum, f->DBEdit1}) {
        verlassen(anderes);
        EXPECT_NE(anderes->palette().color(QPalette::Base), geldGruen);
    }
}

TEST_P(FinanzuebersichtTest, UnderEveryFilterTheTotalsAddUpTheLinesShown) {
    // ordered by the domestic Zander KG, addressed to an EU recipient: listed and counted under the recipient
    InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 12}, {"Name_KU", "Hansa GmbH"}, {"InnerGemLieferung", 1}, {"Land", 40}});
    InsertRow(Db(), "Artikelpositionen",
              {{"ID_Artikelpositionen", 50}, {"Firma", 1}, {"Periode_re", 2026}, {"Rechnung_nr", 3}, {"Status", 50}, {"Kunde", 10},
               {"Rechnungsempfaenger", 12}, {"Rechnungsdatum", QDateTime(QDate(2026, 2, 1), QTime(0, 0))},
               {"BezahltAm", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, {"ZahlungsStatus", "Bezahlt"}, {"Rechnungsbetrag", 45.5},
               {"Rechnungsbetrag_Bezahlt", 45.5}, {"MWSTABetrag", 0.0}, {"MWSTANetto", 45.5}});
    InsertRow(Db(), "MWST", {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                             {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    Tfrm_finanzuebersicht* f = Oeffnen();
    ASSERT_NE(f, nullptr);
    f->btn_anzeigenClick();
    // every VAT column is titled with its class's rate
    QStringList titel;
    for (int c = 6; c < 10; ++c)
        titel << f->gr_rechnungen->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titel, (QStringList{"MwSt. 20,0", "MwSt. 10,0", "MwSt. 13,0", "MwSt. 0,0"}));
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        int filter;
        QStringList nummern;
        const char* gesamt;
    } cases[] = {{1, {"3"}, "EUR 45,50"}, {2, {}, "EUR 0,00"}, {0, {"3", "2", "1"}, "EUR 225,50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        f->rg_ausgangsrechnungenfilter->Button(c.filter)->click();
        EXPECT_EQ(Spalte(f->gr_rechnungen, 1), c.nummern);
        double summe = 0;
        for (const QString& betrag : Spalte(f->gr_rechnungen, 4))
            summe += de.toDouble(QString(betrag).remove(QLatin1Char('.')));
        EXPECT_EQ(f->ed_gesamt->text(), QStringLiteral("EUR ") + de.toString(summe, 'f', 2));
        EXPECT_EQ(f->ed_gesamt->text(), QString::fromUtf8(c.gesamt));
    }
}

TEST_P(FinanzuebersichtTest, OpenItemsFilterByCustomerKindAndTheirTotalsFollowTheList) {
    InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 12}, {"Name_KU", "Hansa GmbH"}, {"InnerGemLieferung", 1}, {"Land", 40}});
    InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 13}, {"Name_KU", "Alpen Import SA"}, {"InnerGemLieferung", 0}, {"Land", 40}});
    OffeneRechnung(5, 10, 120, 20);  // domestic, with VAT
    OffeneRechnung(6, 12, 100, 0);   // intra-community
    OffeneRechnung(7, 13, 80, 0);    // third country, without VAT
    Tfrm_finanzuebersicht* f = Oeffnen();
    ASSERT_NE(f, nullptr);
    f->pc_finanzen->setCurrentWidget(f->ts_offeneposten);
    f->btn_anzeigen_offenepostenClick();
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        int filter;
        QStringList nummern;
        const char *gesamt, *mwstA, *netto;
    } cases[] = {
        {1, {"6"}, "EUR 100,00", "EUR 0,00", "EUR 100,00"},
        {2, {"7"}, "EUR 80,00", "EUR 0,00", "EUR 80,00"},
        {0, {"7", "6", "5"}, "EUR 300,00", "EUR 20,00", "EUR 280,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // a click on the filter shows the page's list again, as on the paid list
        f->rg_offenepostenfilter->Button(c.filter)->click();
        EXPECT_EQ(Spalte(f->gr_offeneposten, 1), c.nummern);
        double summe = 0;
        for (const QString& betrag : Spalte(f->gr_offeneposten, 4))
            summe += de.toDouble(QString(betrag).remove(QLatin1Char('.')));
        EXPECT_EQ(f->ed_gesamtO->text(), QStringLiteral("EUR ") + de.toString(summe, 'f', 2));
        EXPECT_EQ(f->ed_gesamtO->text(), QString::fromUtf8(c.gesamt));
        EXPECT_EQ(f->ed_mwst_ueO[0]->text(), QString::fromUtf8(c.mwstA));
        EXPECT_EQ(f->ed_gesamt_nettoO->text(), QString::fromUtf8(c.netto));
        // "Anzeigen" keeps the chosen filter
        f->btn_anzeigen_offeneposten->click();
        EXPECT_EQ(Spalte(f->gr_offeneposten, 1), c.nummern);
    }
}

TEST_P(FinanzuebersichtTest, TheOpenItemsExportIsTitledAsTheGridWhole) {
    RV_REQUIRE_TOOL("pdftotext");
    RegisterTabellenberichte();
    OffeneRechnung(5, 10, 120, 20);
    Tfrm_finanzuebersicht* f = Oeffnen();
    ASSERT_NE(f, nullptr);
    f->btn_anzeigen_offenepostenClick();
    const QStringList titel = Titel(f->gr_offeneposten);
    ASSERT_TRUE(titel.contains(QStringLiteral("MWSTA"))) << titel.join(", ").toStdString();
    for (const auto& [format, datei] : {std::pair{TExportFormat::Pdf, QStringLiteral("offen.pdf")},
                                        std::pair{TExportFormat::Rtf, QStringLiteral("offen.rtf")}}) {
        SCOPED_TRACE(datei.toStdString());
        const QString pfad = dir.filePath(datei);
        const QString text = Exportieren(f->btn_exportO, format, pfad);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(QStringLiteral("OFFENE POSTEN"))) << text.toStdString();
        // every caption the grid shows, none cut short at a narrow amount column
        for (const QString& t : titel)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Zander KG")) && text.contains(QStringLiteral("120,00"))) << text.toStdString();
    }
}

TEST_P(FinanzuebersichtTest, TheExportWritesTheListAsPdfAndRtf) {
    RV_REQUIRE_TOOL("pdftotext");
    RegisterTabellenberichte();
    Tfrm_finanzuebersicht* f = Oeffnen();
    ASSERT_NE(f, nullptr);
    f->btn_anzeigenClick();
    for (const auto& [format, datei] : {std::pair{TExportFormat::Pdf, QStringLiteral("einnahmen.pdf")},
                                        std::pair{TExportFormat::Rtf, QStringLiteral("einnahmen.rtf")}}) {
        SCOPED_TRACE(datei.toStdString());
        const QString pfad = dir.filePath(datei);
        const QString text = Exportieren(f->btn_export, format, pfad);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(QStringLiteral("EINNAHMEN - im Zeitraum bezahlte Ausgangsrechnungen"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Zander KG")) && text.contains(QStringLiteral("Adler OG"))) << text.toStdString();
        // amounts and dates in the wizard's German formats
        EXPECT_TRUE(text.contains(QStringLiteral("120,00")) && text.contains(QStringLiteral("60,00"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("01.03.2026"))) << text.toStdString();
    }
}

TEST_P(FinanzuebersichtTest, PaidInvoicesShowSortAndGoIntoAPdf) {
    RV_REQUIRE_TOOL("pdftotext");
    Tfrm_finanzuebersicht* f = Oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pc_finanzen->currentWidget(), f->ts_allebezahlten);
    EXPECT_EQ(f->ed_vondatum->text(), QStringLiteral("01.01.2026"));
    EXPECT_EQ(f->ed_bisdatum->text(), QStringLiteral("01.01.2027"));
    f->btn_anzeigenClick();
    EXPECT_EQ(Spalte(f->gr_rechnungen, 1), (QStringList{"2", "1"}));
    EXPECT_EQ(f->ed_gesamt->text(), QStringLiteral("EUR 180,00"));
    // The name column sorts by the joined names: ascending, descending, ascending.
    for (const QStringList& erwartet : {QStringList{"Adler OG", "Zander KG"}, QStringList{"Zander KG", "Adler OG"},
                                        QStringList{"Adler OG", "Zander KG"}}) {
        f->TitleClick(f->Rechnungen, 3);
        EXPECT_EQ(Spalte(f->gr_rechnungen, 3), erwartet);
    }

    QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
    QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Bezahlterechnungen.rtm"), ReportTemplatePath(QStringLiteral("Bezahlterechnungen.rtm")));
    QString vorschlag;
    const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
    f->PdfDateiWaehlen = [&](const QString& v) {
        vorschlag = v;
        return pdf;
    };
    prompts->Expect(QStringLiteral("PDF wurde unter ") + pdf + QStringLiteral(" gespeichert."));
    f->btn_speichernClick();
    EXPECT_TRUE(vorschlag.endsWith(QStringLiteral("Finanzen/BezahlteRechnungen_15062026.pdf"))) << vorschlag.toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Zander KG")) && text.contains(QStringLiteral("180,00"))) << text.toStdString();
    // Taking the proposal as it stands: the program's folder "Finanzen" did not exist and is made on first use.
    f->PdfDateiWaehlen = [](const QString& v) { return v; };
    prompts->Expect(QStringLiteral(" gespeichert."));
    f->btn_speichernClick();
    EXPECT_TRUE(PdfText(vorschlag).contains(QStringLiteral("Zander KG")));

    // A cancelled dialog writes nothing; an empty period says so.
    f->PdfDateiWaehlen = [](const QString&) { return QString(); };
    f->btn_speichernClick();
    f->ed_vondatum->setText(QStringLiteral("01.01.2020"));
    f->ed_bisdatum->setText(QStringLiteral("31.12.2020"));
    prompts->Expect(QStringLiteral("keine Daten für Druck!"));
    f->btn_speichernClick();
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST(Finanzsortierung, TitleClicksToggleAscendingAndDescending) {
    EXPECT_EQ(NaechsteSortierung(QString(), "Kunde"), QStringLiteral("Kunde  ASC"));
    EXPECT_EQ(NaechsteSortierung("Kunde  ASC", "Kunde"), QStringLiteral("Kunde DESC"));
    EXPECT_EQ(NaechsteSortierung("Kunde DESC", "Kunde"), QStringLiteral("Kunde  ASC"));
    EXPECT_EQ(NaechsteSortierung("Kunde  ASC", "Betrag"), QStringLiteral("Betrag  ASC"));
}
TEST_P(FinanzuebersichtTest, TheDefaultCaptionsAndTemplatesNameColumnsTotalsAndChoices) {
    Tfrm_finanzuebersicht* f = Oeffnen(QStringLiteral("ts_ausgaben"));
    ASSERT_NE(f, nullptr);
    QStringList titel;
    for (int c = 0; c < f->gr_ausgaben->columnCount(); ++c)
        titel << f->gr_ausgaben->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titel, (QStringList{"Datum", "Ausgabenart", "Konto", "Betrag", "Netto A", "Netto B", "Netto C", "Zoll", "Kurztext 1",
                                  "Kurztext 2", "Kurztext 3", "Kurztext 4"}));
    QStringList summen;
    for (QLabel* l : f->l_summe)
        summen << l->text();
    EXPECT_EQ(summen, (QStringList{"Betrag", "Netto A", "Netto B", "Netto C", "Zoll"}));
    EXPECT_EQ(f->lbl_filterart->text(), QStringLiteral("Filter Ausgabenart"));
    EXPECT_EQ(f->lbl_filterkonto->text(), QStringLiteral("Filter Konto"));
    QStringList arten;
    for (int i = 0; i < f->cb_filter_art->count(); ++i)
        arten << f->cb_filter_art->itemText(i);
    EXPECT_EQ(arten, (QStringList{"ALLE ANZEIGEN", "Werbung", "Hardwarekauf", "Softwarekauf", "Sonstiges"}));
    EXPECT_EQ(f->ed_konto->count(), 12);
    EXPECT_EQ(f->ed_konto->findText(QStringLiteral("3003"), Qt::MatchStartsWith), -1);
    // A new expense starts on the default account.
    f->btn_neueAusgabeClick();
    EXPECT_EQ(f->ed_konto->currentText(), QStringLiteral("1000"));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, FinanzuebersichtTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
