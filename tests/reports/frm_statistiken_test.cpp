/*
 * Drives the statistics form through its edits and handler methods over a few monthly sales rows
 * and checks the ranking list, the charts, the export hand-over, the report, chart printing and
 * the modal opening. SetUp fixes clock, company and German locale before a case builds a form,
 * because the proposed range, the chart points and the formatted amounts depend on them. A case
 * then sets the inputs, calls the page's handler and reads the result from the table model and the
 * chart series. The hooks for export, preview and report output are static, so TearDown puts them
 * back.
 */
#include "reports/frm_statistiken.h"

#include "../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "reports/seite_artikelstatistik.h"
#include "reports/reports_instances.h"
#include "reports/seite_kundenstatistik.h"
#include "core/startup.h"
#include "support/fenstergeometrie.h"
#include "support/rulesdb.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Opened on 12.12.2026: article A1 sold in December 2024, December 2025 and March 2026, B2 in April 2026.
class FrmStatistikenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // amounts as a German shop shows them
        // The return leaves only SetUp; the cases stop on their own through RV_REQUIRE_DB before
        // they build a form.
        if (!tdb->Available())
            return;
        // Has to be fixed before a form is built: the range the form proposes is compared with
        // literal dates, which would drift with the real day.
        SetFixedNow(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        Session().CurrentFirma = 1;
        Session().CurrentWaehrungskuerzel = QStringLiteral("€");
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Name_FI"), QStringLiteral("Muster GmbH")}});
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), 1}, {QStringLiteral("Name_AG"), QStringLiteral("Getränke")}});
        for (const auto& [nr, name] : {std::pair{"A1", "Apfelsaft"}, std::pair{"B2", "Bier"}})
            InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QString::fromLatin1(nr)},
                                                              {QStringLiteral("Name_AR"), QString::fromLatin1(name)}, {QStringLiteral("Artikelgruppe"), 1}});
        // The four amounts differ so that a sum shows which rows went into it: 11 + 100 + 300 =
        // 411 is the range from December 2025 on, and the 7 can only come from the year before.
        Zeile("A1", 2024, 12, 7);
        Zeile("A1", 2025, 12, 11);
        Zeile("A1", 2026, 3, 100);
        Zeile("B2", 2026, 4, 300);
    }
    // Locale, clock and the TStatistikSeite hooks are process-wide and outlive the form. The hooks
    // set by the cases capture local variables by reference, so one left in place would point at
    // dead variables in the next case.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        TStatistikSeite::Assistent = nullptr;
        TStatistikSeite::ChartVorschau = nullptr;
        TStatistikSeite::BerichtGeraet = TReportDevice::Screen;
        TStatistikSeite::BerichtDatei.clear();
        ClearFixedNow();
        RulesDbTest::TearDown();
    }
    // Writes one month's sales straight into the table, past any open form. The quantity is 1 in
    // each row, so a quantity total equals the number of rows counted.
    void Zeile(const char* artikel, int jahr, int monat, double netto) {
        InsertRow(Db(), QStringLiteral("Artikelstatistik"),
                  {{QStringLiteral("Firma"), 1}, {QStringLiteral("Artikel"), QString::fromLatin1(artikel)}, {QStringLiteral("Jahr"), jahr},
                   {QStringLiteral("Monat"), monat}, {QStringLiteral("Menge"), 1}, {QStringLiteral("Nettoerloes"), netto},
                   {QStringLiteral("VariableKosten"), 0}});
    }
    // QPointer turns null once the form is deleted, whether by the case itself or by a deferred
    // delete after closing.
    static QPointer<Tfrm_statistiken> Oeffnen() {
        QPointer<Tfrm_statistiken> f = new Tfrm_statistiken();
        f->ZeigeSeite(QStringLiteral("ts_artikelstatistik"));
        f->show();
        return f;
    }
    // The points of a chart's series as the chart holds them.
    static QList<QPointF> Punkte(QChartView* v, int serie) {
        // The cast is unchecked and relies on the charts holding line series only. An index past
        // the end gives an empty list, so a missing series fails a size check instead of crashing.
        const QList<QAbstractSeries*> s = v->chart()->series();
        return serie < s.size() ? static_cast<QLineSeries*>(s[serie])->points() : QList<QPointF>();
    }
    // Gives the text of the ETestException that f throws. An empty result means nothing was
    // thrown, which fails against an expected message; an exception of another type passes through
    // and fails the case.
    static QString Meldung(const std::function<void()>& f) {
        try {
            f();
        } catch (const ETestException& e) {
            return e.Message();
        }
        return QString();
    }
};

// Opened on 12.12.2026: 01.12.2025 to 31.12.2026, 13 points per series, the first "Dez" holding December 2025
// against December 2024; the per-article chart follows the first row of the ranking.
TEST_P(FrmStatistikenTest, DefaultRangeComputesListAndCharts) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_statistiken> f = Oeffnen();
    TSeiteArtikelstatistik* s = f->ts_artikelstatistik;
    EXPECT_EQ(f->pc_statistiken->currentWidget(), s);
    EXPECT_EQ(s->ed_vondatum_artikel->text(), QStringLiteral("01.12.2025"));
    EXPECT_EQ(s->ed_bisdatum_artikel->text(), QStringLiteral("31.12.2026"));
    EXPECT_EQ(f->ts_kundenstatistik->ed_vondatum_kunde->text(), QStringLiteral("01.12.2025"));
    EXPECT_TRUE(s->ch_gesamt_a->chart()->series().isEmpty());  // nothing computed at opening
    s->btn_artikelClick();
    QAbstractItemModel* m = s->gr_artikelstatistik->model();
    ASSERT_EQ(m->rowCount(), 2);
    // The ranking puts the higher revenue first: B2 with 300 stands before A1 with 11 + 100 = 111.
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("B2"));
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("300,00"));
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Deck.Beitrag"));

    // Series 0 is the chosen range, series 1 the same months one year earlier. A point's index
    // counts the months since December 2025, so March 2026 is point 3 and April 2026 is point 4;
    // months without sales still have their point.
    const QList<QPointF> gesamt = Punkte(s->ch_gesamt_a, 0), vorjahr = Punkte(s->ch_gesamt_a, 1);
    ASSERT_EQ(gesamt.size(), 13);
    ASSERT_EQ(vorjahr.size(), 13);
    EXPECT_DOUBLE_EQ(gesamt[0].y(), 11);
    EXPECT_DOUBLE_EQ(vorjahr[0].y(), 7);
    EXPECT_DOUBLE_EQ(gesamt[3].y(), 100);
    EXPECT_DOUBLE_EQ(gesamt[4].y(), 300);
    auto* achse = qobject_cast<QCategoryAxis*>(s->ch_gesamt_a->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(achse);
    // The months by their whole names under their points, on a small and a large screen: every month where the
    // plot has the room, else every second, third, ... (the first always); the chart draws none of them cut or
    // over another.
    for (const QSize groesse : {QSize(1024, kBildschirmHoehe), QSize(1366, 768)}) {
        f->resize(groesse);
        // A resize reaches the chart through queued events, and handling those can queue more, so
        // the queue is run several times before the labels are read.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const QStringList namen = achse->categoriesLabels();
        ASSERT_FALSE(namen.isEmpty()) << groesse.width();
        int vorher = -1, schritt = 0;
        for (const QString& n : namen) {
            // The end value of a label's category is the point it stands under. QCategoryAxis
            // accepts a label text only once, yet December occurs at points 0 and 12, so the
            // comparison below ignores blanks around the name.
            const int punkt = qRound(achse->endValue(n));
            // Point 0 gives 11 % 12 + 1 = 12, point 3 gives 14 % 12 + 1 = 3, and point 12 is
            // December again.
            const int monat = (punkt + 11) % 12 + 1;  // point 0 is December 2025
            EXPECT_EQ(n.trimmed(), MonatsName(monat)) << groesse.width() << " point " << punkt;
            // The first gap between two labels sets the step and each later gap must equal it:
            // labels at 0, 2, 4 give step 2, and a label at 7 after them would fail.
            if (vorher >= 0 && schritt == 0) {
                schritt = punkt - vorher;
            } else if (vorher >= 0) {
                EXPECT_EQ(punkt - vorher, schritt) << groesse.width();
            }
            vorher = punkt;
        }
        EXPECT_EQ(qRound(achse->endValue(namen[0])), 0);
        EXPECT_EQ(fenstergeometrie::ChartTexteFehler(s->ch_gesamt_a).join(QLatin1Char('\n')).toStdString(), "") << groesse.width();
    }
    EXPECT_EQ(s->ch_gesamt_a->chart()->series()[0]->name(), QStringLiteral("Umsatz"));
    EXPECT_EQ(s->ch_gesamt_a->chart()->series()[1]->name(), QStringLiteral("Umsatz Vorjahr"));
    // 411 is 11 + 100 + 300; the 7 from December 2024 belongs to the comparison series and stays
    // out of the total.
    EXPECT_EQ(s->DatenGesamt().Titel, QStringLiteral("Umsatzverlauf Gesamt 2025-2026\nUmsatz = 411,00€"));

    // the per-article chart shows the current row: B2 first, then A1
    EXPECT_EQ(s->DatenEinzeln().Titel, QStringLiteral("Umsatzverlauf Artikel\\B2  2025-2026"));
    // Changing the current row is enough to redraw the per-article chart; no handler is called
    // here.
    s->gr_artikelstatistik->setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(s->DatenEinzeln().Titel, QStringLiteral("Umsatzverlauf Artikel\\A1  2025-2026"));
    EXPECT_DOUBLE_EQ(Punkte(s->ch_artikel, 0)[3].y(), 100);
    s->rg_artikel->SetItemIndex(swMenge);
    s->EinzelWertClick();
    EXPECT_EQ(s->ch_artikel->chart()->series()[0]->name(), QStringLiteral("Menge"));
    EXPECT_DOUBLE_EQ(Punkte(s->ch_artikel, 0)[3].y(), 1);
    // the total chart's kind changes the total chart only
    s->rg_gesamt_a->SetItemIndex(swMenge);
    s->GesamtWertClick();
    // Three rows lie in the range, each with quantity 1. A quantity carries no currency sign,
    // unlike the revenue title above.
    EXPECT_EQ(s->DatenGesamt().Titel, QStringLiteral("Mengeverlauf Gesamt 2025-2026\nMenge = 3,00"));
    delete f.data();
}

// A range inside one month gives one point; bad input gives its message and leaves list and charts alone.
TEST_P(FrmStatistikenTest, BadInputLeavesEverythingAsItWas) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_statistiken> f = Oeffnen();
    TSeiteArtikelstatistik* s = f->ts_artikelstatistik;
    // The from day is later than the to day, yet this computes, because the range goes by whole
    // months: both dates stand for March 2026. That gives one point and one row, A1 with its 100.
    s->ed_vondatum_artikel->setText(QStringLiteral("15.03.2026"));
    s->ed_bisdatum_artikel->setText(QStringLiteral("02.03.2026"));
    s->btn_artikelClick();
    EXPECT_EQ(Punkte(s->ch_gesamt_a, 0).size(), 1);
    EXPECT_EQ(s->gr_artikelstatistik->model()->rowCount(), 1);

    // Each entry has one fault. 01.04. against 31.03. crosses a month boundary and is refused,
    // unlike the two March days above. The group text "x" comes with choice 1, which makes the
    // group count.
    const struct {
        const char *von, *bis, *gruppe;
        int wahl;
        const char* meldung;
    } faelle[] = {
        {"01.04.2026", "31.03.2026", "0", 0, "von Datum darf nicht größer als das bis Datum sein!"},
        {"01.04.2026", "31.05.2026", "x", 1, "Artikelgruppe muß Zahl sein!"},
        {"1.4.2026x", "31.05.2026", "0", 0, "kein gültiges von Datum!"},
        {"01.04.2026", "heute", "0", 0, "kein gültiges bis Datum!"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.meldung);
        s->ed_vondatum_artikel->setText(QString::fromLatin1(fall.von));
        s->ed_bisdatum_artikel->setText(QString::fromLatin1(fall.bis));
        s->ed_artikelgruppe->setEditText(QString::fromLatin1(fall.gruppe));
        s->rg_artikelgruppe->SetItemIndex(fall.wahl);
        EXPECT_EQ(Meldung([&] { s->btn_artikelClick(); }), QString::fromUtf8(fall.meldung));
        EXPECT_EQ(s->gr_artikelstatistik->model()->rowCount(), 1);
        // The single point is the telling check: April to May would draw two points, while the
        // list would have one row either way, since only B2 sold in April. So one point shows that
        // the refused input redrew nothing.
        EXPECT_EQ(Punkte(s->ch_gesamt_a, 0).size(), 1);
    }
    // "Spez." of a group without articles: an empty list, the article chart draws zeros
    s->ed_vondatum_artikel->setText(QStringLiteral("01.12.2025"));
    s->ed_bisdatum_artikel->setText(QStringLiteral("31.12.2026"));
    // The fixture's articles are both in group 1, so group 7 matches none of them.
    s->ed_artikelgruppe->setEditText(QStringLiteral("7"));
    s->rg_artikelgruppe->SetItemIndex(1);
    s->btn_artikelClick();
    EXPECT_EQ(s->gr_artikelstatistik->model()->rowCount(), 0);
    const QList<QPointF> null = Punkte(s->ch_artikel, 0);
    // The size is checked first because all_of is true for an empty list and would pass without
    // any point drawn.
    ASSERT_EQ(null.size(), 13);
    EXPECT_TRUE(std::all_of(null.begin(), null.end(), [](const QPointF& p) { return p.y() == 0; }));
    delete f.data();
}

// Another workstation's booking shows only after the next computation.
TEST_P(FrmStatistikenTest, ABookingElsewhereShowsOnTheNextComputation) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_statistiken> f = Oeffnen();
    TSeiteArtikelstatistik* s = f->ts_artikelstatistik;
    s->btn_artikelClick();
    Zeile("B2", 2026, 5, 1000);
    // The row is already in the table, but list and chart still show the last computation: 300 for
    // B2 and 0 at point 5, May 2026.
    EXPECT_EQ(s->gr_artikelstatistik->model()->index(0, 2).data().toString(), QStringLiteral("300,00"));
    EXPECT_DOUBLE_EQ(Punkte(s->ch_gesamt_a, 0)[5].y(), 0);
    s->btn_artikelClick();
    // 300 + 1000, now with the German thousands dot.
    EXPECT_EQ(s->gr_artikelstatistik->model()->index(0, 2).data().toString(), QStringLiteral("1.300,00"));
    EXPECT_DOUBLE_EQ(Punkte(s->ch_gesamt_a, 0)[5].y(), 1000);
    delete f.data();
}

// The export runs only over a computed list, with German formats, no title line and "SMExport.TXT".
TEST_P(FrmStatistikenTest, ExportOfTheRanking) {
    RV_REQUIRE_DB(*tdb);
    int aufrufe = 0;
    QStringList felder;
    QVariant umsatz;
    TExportOptionen optionen;
    // Takes the place of the export dialog and records what the page hands over. The value is read
    // through the source by row and field name, so it is the number itself and not the formatted
    // cell text. The options are copied because the reference belongs to the caller.
    TStatistikSeite::Assistent = [&](QWidget*, const QList<TExportSpalte>& spalten, const TExportQuelle& q, TExportOptionen& o) {
        ++aufrufe;
        for (const TExportSpalte& sp : spalten)
            felder << sp.Feld;
        umsatz = q.Wert(0, QStringLiteral("Nettoerloes"));
        optionen = o;
        return 1;
    };
    QPointer<Tfrm_statistiken> f = Oeffnen();
    TSeiteArtikelstatistik* s = f->ts_artikelstatistik;
    // Nothing has been computed yet, so the page must not reach the hook at all.
    s->btn_exportstatistikAClick();
    EXPECT_EQ(aufrufe, 0);
    s->btn_artikelClick();
    s->btn_exportstatistikAClick();
    ASSERT_EQ(aufrufe, 1);
    EXPECT_EQ(felder, (QStringList{"Artikel", "Name_AR", "Nettoerloes", "VariableKosten", "Menge", "Gewinn"}));
    EXPECT_DOUBLE_EQ(umsatz.toDouble(), 300);
    EXPECT_FALSE(optionen.Titelzeile);
    EXPECT_EQ(optionen.Datei, QStringLiteral("SMExport.TXT"));
    EXPECT_EQ(optionen.Dezimal, QLatin1Char(','));
    EXPECT_EQ(optionen.Tausender, QLatin1Char('.'));
    delete f.data();
}

// The report from the page, the check box kept with the form; a chart prints with its title.
TEST_P(FrmStatistikenTest, ReportChartPrintAndStoredCheckBox) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    QTemporaryDir dir;
    TStatistikSeite::BerichtGeraet = TReportDevice::PdfFile;
    TStatistikSeite::BerichtDatei = dir.path() + QStringLiteral("/statistik.pdf");
    QPointer<Tfrm_statistiken> f = Oeffnen();
    TSeiteArtikelstatistik* s = f->ts_artikelstatistik;
    s->cb_monate_a->setChecked(true);
    // The report is printed before btn_artikelClick() runs, so it does not depend on a computed
    // list.
    s->btn_drucken_aClick();
    const QString text = PdfText(TStatistikSeite::BerichtDatei);
    EXPECT_TRUE(text.contains(QStringLiteral("Summe Artikel:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Dez")));

    s->btn_artikelClick();
    QChartView* vorgeschaut = nullptr;
    TStatistikSeite::ChartVorschau = [&](QChartView* v) { vorgeschaut = v; };
    // A real mouse click, unlike the direct handler calls elsewhere, so the button's connection to
    // its chart is tested as well.
    QTest::mouseClick(s->btn_print_ch_gesamt_a, Qt::LeftButton);
    EXPECT_EQ(vorgeschaut, s->ch_gesamt_a);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + QStringLiteral("/chart.pdf"));
    // Prints the chart straight to a PDF printer without the preview; the title is then looked for
    // as text in the file.
    DruckeChart(s->ch_gesamt_a, &printer);
    EXPECT_TRUE(PdfText(printer.outputFileName()).contains(QStringLiteral("Umsatzverlauf Gesamt")));

    f->close();
    // Deferred deletes are normally carried out by an event loop, and none is running here. They
    // are sent by hand so that the first form is gone before the second is built and reads the
    // stored check box.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<Tfrm_statistiken> wieder = Oeffnen();
    EXPECT_TRUE(wieder->ts_artikelstatistik->cb_monate_a->isChecked());
    // The customer page's box was never touched, so this shows that the two boxes are stored
    // apart.
    EXPECT_FALSE(wieder->ts_kundenstatistik->cb_monate_k->isChecked());
    wieder->ts_artikelstatistik->cb_monate_a->setChecked(false);  // the next case starts from the default
    wieder->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The customer page is the twin: its own list, groups and texts.
TEST_P(FrmStatistikenTest, CustomerPage) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 10}, {QStringLiteral("Name_KU"), QStringLiteral("Huber")},
                                                     {QStringLiteral("Kundengruppe"), 2}});
    InsertRow(Db(), QStringLiteral("Kundenstatistik"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 10}, {QStringLiteral("Jahr"), 2026},
                                                         {QStringLiteral("Monat"), 6}, {QStringLiteral("Menge"), 2}, {QStringLiteral("Nettoerloes"), 40},
                                                         {QStringLiteral("VariableKosten"), 10}});
    // Built by hand because Oeffnen() goes to the article page.
    QPointer<Tfrm_statistiken> f = new Tfrm_statistiken();
    f->ZeigeSeite(QStringLiteral("ts_kundenstatistik"));
    f->show();
    TSeiteKundenstatistik* k = f->ts_kundenstatistik;
    EXPECT_EQ(f->pc_statistiken->currentWidget(), k);
    k->ed_kundengruppe->setEditText(QStringLiteral("y"));
    k->rg_kundengruppe->SetItemIndex(1);
    EXPECT_EQ(Meldung([&] { k->btn_kundeClick(); }), QStringLiteral("Kundengruppe muß Zahl sein!"));
    // The group choice is still on 1 from the refused attempt, so this computes for group 2 only,
    // the group of customer 10.
    k->ed_kundengruppe->setEditText(QStringLiteral("2"));
    k->btn_kundeClick();
    ASSERT_EQ(k->gr_kundenstatistik->model()->rowCount(), 1);
    EXPECT_EQ(k->gr_kundenstatistik->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Kunde"));
    EXPECT_EQ(k->DatenEinzeln().Titel, QStringLiteral("Umsatzverlauf Kunde\\10  2025-2026"));
    EXPECT_EQ(k->DatenGesamt().Titel, QStringLiteral("Umsatzverlauf Gesamt 2025-2026\nUmsatz = 40,00€"));
    // June 2026 is six months after December 2025, hence point 6.
    EXPECT_DOUBLE_EQ(Punkte(k->ch_kunde, 0)[6].y(), 40);
    delete f.data();
}

// The main menu's "Artikelstatistik" and "Kundenstatistik" open the form modally on their page; it is freed
// when it closes.
TEST_P(FrmStatistikenTest, MenuOpensTheFormModallyOnItsPage) {
    RV_REQUIRE_DB(*tdb);
    RegisterReportsInstances();
    for (const char* seite : {"ts_artikelstatistik", "ts_kundenstatistik"}) {
        SCOPED_TRACE(seite);
        bool modal = false;
        QString gezeigt;
        // OpenRegisteredForm() returns only after the modal form has closed, so the checks run
        // from a timer that fires inside the form's own event loop. BitBtn1Click() closes the
        // form; without it the call below would not come back.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(frm_statistiken);
            modal = frm_statistiken->isModal();
            gezeigt = frm_statistiken->pc_statistiken->currentWidget()->objectName();
            frm_statistiken->BitBtn1Click();
        });
        EXPECT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_statistiken"), QString::fromLatin1(seite)));
        EXPECT_TRUE(modal);
        EXPECT_EQ(gezeigt, QString::fromLatin1(seite));
        // The closed form waits for its deferred delete; once that is sent, the global pointer
        // must be empty, and the next page starts with a new form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(frm_statistiken);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FrmStatistikenTest, AllDialects(), DialectParamName);

}  // namespace
