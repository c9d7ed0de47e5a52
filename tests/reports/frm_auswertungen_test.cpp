#include "reports/frm_auswertungen.h"

#include "../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "reports/reports_instances.h"
#include "reports/seite_angestellte.h"
#include "reports/seite_kundenartikel.h"
#include "reports/seite_kundenumsatz.h"
#include "reports/seite_lagerchronik.h"
#include "reports/seite_tagesumsaetze.h"
#include "support/rulesdb.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Customer 5 of firm 1 bought 2 pieces of A1 by invoice and 2 at the till (one receipt of one closing).
class FrmAuswertungenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        SetFixedNow(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        Session().CurrentFirma = 1;
        Session().UserRights[brKassenTagesabrechnungen] = true;
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5},
                                                         {QStringLiteral("Name_KU"), QStringLiteral("Huber")}, {QStringLiteral("Aktiv"), 1}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("Name_AR"), QStringLiteral("Apfelsaft")}});
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{QStringLiteral("ID_Artikelpositionen"), 1}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5},
                   {QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("Periode_re"), 2026}, {QStringLiteral("Rechnung_nr"), 7},
                   {QStringLiteral("Rechnungsdatum"), QDateTime(QDate(2026, 12, 1), QTime())}, {QStringLiteral("Menge"), 2}});
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{QStringLiteral("ID_Barverkaufspositionen"), 1}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kassa"), 1},
                   {QStringLiteral("Kunde"), 5}, {QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("Periode_bv"), 2026},
                   {QStringLiteral("Barverkauf_nr"), 1}, {QStringLiteral("Erfassung"), QDateTime(QDate(2026, 12, 2), QTime(9, 30))},
                   {QStringLiteral("Menge"), 2}, {QStringLiteral("BarBetrag"), 8.4}, {QStringLiteral("Status"), 1},
                   {QStringLiteral("Zahlungsart"), 0}, {QStringLiteral("Tagesabrechnung"), QDateTime(QDate(2026, 12, 2), QTime(19, 0))},
                   {QStringLiteral("TagesabrechnungNummer"), 1}, {QStringLiteral("AngNr"), 3}, {QStringLiteral("Angestellte"), QStringLiteral("Eva")}});
    }
    void TearDown() override {
        TSeiteTagesumsaetze::DateiWahl = nullptr;
        TSeiteTagesumsaetze::DateiOeffnen = nullptr;
        ClearFixedNow();
        RulesDbTest::TearDown();
    }
    static QPointer<Tfrm_auswertungen> Oeffnen() {
        RegisterReportsInstances();
        EXPECT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_auswertungen")));
        return frm_auswertungen;
    }
};

TEST_P(FrmAuswertungenTest, OpensModelessWithItsRangesAndYears) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_auswertungen> f = Oeffnen();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertungen"));
    EXPECT_EQ(f->pc->currentWidget(), f->ts_kundenartikel);
    EXPECT_EQ(f->ts_kundenartikel->ed_vondatum->date(), QDate(2025, 12, 12));
    EXPECT_EQ(f->ts_kundenartikel->ed_bisdatum->date(), QDate(2026, 12, 12));
    EXPECT_EQ(f->ts_tagesumsaetze->ed_vondatum5->date(), QDate(2026, 12, 1));
    EXPECT_EQ(f->ts_tagesumsaetze->ed_bisdatum5->date(), QDate(2026, 12, 31));
    EXPECT_EQ(f->ts_kundenumsatz->ed_jahr[0]->text(), QStringLiteral("2017"));
    EXPECT_EQ(f->ts_kundenumsatz->ed_jahr[9]->text(), QStringLiteral("2026"));
    delete f.data();
}

TEST_P(FrmAuswertungenTest, ArticlesOfACustomerSummedOrNot) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_auswertungen> f = Oeffnen();
    TSeiteKundenartikel* s = f->ts_kundenartikel;
    s->ed_kunde_ka->setText(QStringLiteral("5"));
    s->btn_artikelanzeigenClick();
    EXPECT_EQ(s->gr_kundenartikel->model()->rowCount(), 2);
    s->cb_mengensummieren1->setChecked(true);
    s->btn_artikelanzeigenClick();
    ASSERT_EQ(s->gr_kundenartikel->model()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(s->Modell->Liste().Wert(0, QStringLiteral("Gesamtmenge")).toDouble(), 4);
    s->ed_kunde_ka->setText(QStringLiteral("x"));
    EXPECT_THROW(s->btn_artikelanzeigenClick(), ETestException);
    EXPECT_EQ(s->gr_kundenartikel->model()->rowCount(), 1);  // the list stays as it was
    delete f.data();
}

// Three steps back and the show button: the years current - 12 .. current - 3 with those captions.
TEST_P(FrmAuswertungenTest, YearColumnsFollowTheYearButtons) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_auswertungen> f = Oeffnen();
    TSeiteKundenumsatz* s = f->ts_kundenumsatz;
    for (int i = 0; i < 3; ++i)
        s->btn_zurueckClick();
    s->btn_kundenjahresumsatzClick();
    QAbstractItemModel* m = s->gr_kundenjahresumsaetze->model();
    ASSERT_EQ(m->rowCount(), 1);
    const int jahr1 = s->Modell->Felder().indexOf(QStringLiteral("Jahr1"));
    EXPECT_EQ(m->headerData(jahr1, Qt::Horizontal).toString(), QStringLiteral("2014"));
    EXPECT_EQ(m->headerData(jahr1 + 9, Qt::Horizontal).toString(), QStringLiteral("2023"));
    s->btn_vorClick();
    EXPECT_EQ(s->ed_jahr[0]->text(), QStringLiteral("2015"));
    delete f.data();
}

// Shift+F2 shows or hides "Export nach Wahl"; what it was stays across a restart.
TEST_P(FrmAuswertungenTest, ShiftF2TogglesExportNachWahlAndItIsKept) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_auswertungen> f = Oeffnen();
    EXPECT_FALSE(f->ts_tagesumsaetze->ExportNachWahl());
    QTest::keyClick(f, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(f->ts_tagesumsaetze->ExportNachWahl());
    QTest::keyClick(f, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(f->ts_tagesumsaetze->ExportNachWahl());
    QTest::keyClick(f, Qt::Key_F2, Qt::ShiftModifier);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<Tfrm_auswertungen> wieder = Oeffnen();
    ASSERT_TRUE(wieder);
    EXPECT_TRUE(wieder->ts_tagesumsaetze->ExportNachWahl());
    QTest::keyClick(wieder, Qt::Key_F2, Qt::ShiftModifier);
    wieder->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The day closings into the file of the save dialog, then opened; the workbook holds the grid's row.
TEST_P(FrmAuswertungenTest, DayClosingsToTheChosenWorkbook) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("xlsx2csv");
    QTemporaryDir dir;
    QString vorschlag, geoeffnet;
    TSeiteTagesumsaetze::DateiWahl = [&](QWidget*, const QString& v) -> QString {
        vorschlag = v;
        return dir.path() + QLatin1Char('/') + v;
    };
    TSeiteTagesumsaetze::DateiOeffnen = [&](const QString& d) { geoeffnet = d; };
    QPointer<Tfrm_auswertungen> f = Oeffnen();
    TSeiteTagesumsaetze* s = f->ts_tagesumsaetze;
    s->btn_tagesabrechnungenexportierenClick();  // no list yet: nothing
    EXPECT_TRUE(vorschlag.isEmpty());
    s->btn_tagesabrechnungenClick();
    ASSERT_EQ(s->gr_tagesabrechnungen->model()->rowCount(), 1);
    EXPECT_EQ(s->Modell->Liste().Wert(0, QStringLiteral("ErsterBeleg")).toString(), QStringLiteral("09:30"));
    EXPECT_EQ(s->Modell->Liste().Wert(0, QStringLiteral("LetzterBeleg")).toString(), QStringLiteral("09:30"));
    s->btn_tagesabrechnungenexportierenClick();
    EXPECT_EQ(vorschlag, QStringLiteral("Tagesumsaetze.xlsx"));
    ASSERT_EQ(geoeffnet, dir.path() + QStringLiteral("/Tagesumsaetze.xlsx"));
    const QStringList zeilen = RunTool(QStringLiteral("xlsx2csv"), {geoeffnet}).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(zeilen.size(), 2);
    EXPECT_DOUBLE_EQ(zeilen[1].split(QLatin1Char(','))[2].toDouble(), 8.4);
    delete f.data();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FrmAuswertungenTest, AllDialects(), DialectParamName);

}  // namespace
