/*
 * Works the number period form against a test database in which the tables of the number series
 * hold one known period for firm 1 and one for firm 2. A fixed clock supplies "today". The tests
 * click and type in the form's panels, then read the tables through queries of their own, so they
 * check what was stored as well as what is shown. Refusals arrive as prompts that must be queued
 * before the click or the end of editing that raises them.
 */
#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/rules/numbering.h"
#include "core/ui/datensteuerung.h"
#include "shell/frm_perioden.h"
#include "shelltest.h"
#include "support/fenstergeometrie.h"
#include "support/rulesdb.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The number periods form for firm 1, with periods of the test's making.
class FrmPeriodenTest : public ShellDbTest {
protected:
    // The firm, the rights and the clock are set before any form is opened. Each series table is
    // emptied and gets the period 20230102 with last number 57 for both firms; the rows of firm 2
    // show whether the form keeps to its own firm.
    void SetUp() override {
        ShellDbTest::SetUp();
        OpenDb();
        GrantAllRights();
        Session().CurrentFirma = 1;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        for (const TNummernkreis& k : Nummernkreise()) {
            const TNummernTabelle t = NummernTabelle(k.Art);
            TQuery(Db(), QStringLiteral("delete from ") + t.Tabelle).ExecSQL();
            for (int firma : {1, 2})
                InsertRow(Db(), t.Tabelle,
                          {{QStringLiteral("Firma"), firma}, {QStringLiteral("Periode"), 20230102}, {t.LetzteSpalte, 57}});
        }
    }
    // The form goes first, while the clock and the database it works with still exist.
    void TearDown() override {
        form.reset();
        uhr.reset();
        ShellDbTest::TearDown();
    }
    // The fixture keeps ownership. The returned pointer is valid until TearDown or until the next
    // call, which replaces the form.
    Tfrm_perioden* Oeffnen() {
        form = std::make_unique<Tfrm_perioden>();
        form->show();
        return form.get();
    }
    std::unique_ptr<FixedClock> uhr;
    std::unique_ptr<Tfrm_perioden> form;
};

TEST_F(FrmPeriodenTest, SevenSeriesOfTheCurrentFirmWithTheirCaptions) {
    Tfrm_perioden* f = Oeffnen();
    ASSERT_EQ(f->Panels.size(), 7);
    QStringList titel;
    for (const Tfrm_perioden::TPanel& p : f->Panels) {
        titel << p.pnl->title();
        EXPECT_EQ(p.tbl->RecordCount(), 1) << p.Kreis.Kuerzel.toStdString();  // firm 2 is not shown
        EXPECT_EQ(p.ed_letzte->text(), QStringLiteral("57"));
        EXPECT_EQ(p.ed_periode->text(), QStringLiteral("02.01.2023"));
        EXPECT_TRUE(p.ed_periode->isReadOnly());
        // the grid reads the period as its day too, the stored value stays the number
        const QAbstractItemModel* m = p.gr->model();
        // The column is looked up by its heading, so its position in the grid does not matter; -1
        // remains if there is none.
        int spalte = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Periode"))
                spalte = c;
        ASSERT_GE(spalte, 0);
        EXPECT_EQ(m->index(0, spalte).data().toString(), QStringLiteral("02.01.2023"));
        // The dataset still returns the number in the form year, month, day: 20230102 is shown as
        // 02.01.2023, but sorting and comparing go by the integer.
        EXPECT_EQ(p.tbl->AsInteger(QStringLiteral("Periode")), 20230102);
    }
    EXPECT_EQ(titel, (QStringList{"Lieferschein Nr. neu beginnen", "Auftrags Nr. neu beginnen", "Rechnungs Nr. neu beginnen",
                                  "Shop-Kassa Nr. neu beginnen", "Angebot Nr. neu beginnen", "Bestell Nr. neu beginnen",
                                  "Gastro-Kassa Nr. neu beginnen"}));
    EXPECT_EQ(f->Panel(baRechnung)->ed_letzte->objectName(), QStringLiteral("ed_letzte_re"));
}

TEST_F(FrmPeriodenTest, NewPeriodTodayNumbersFromOneAndASecondOneTheSameDayIsRefused) {
    Tfrm_perioden* f = Oeffnen();
    Tfrm_perioden::TPanel* ls = f->Panel(baLieferschein);
    ls->btn_neue_periode->click();
    EXPECT_EQ(ls->tbl->RecordCount(), 2);
    EXPECT_EQ(ls->ed_periode->text(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(ls->ed_letzte->text(), QStringLiteral("0"));
    // Read from the database, which shows that the new period was saved and is now the current one
    // for firm 1.
    const int periode = GetAktuellePeriode(baLieferschein, 1, Db());
    EXPECT_EQ(periode, 20240305);
    // The new period starts with last number 0, so the next document gets 0 + 1 = 1.
    EXPECT_EQ(NextBelegNummer(baLieferschein, 1, periode, Db()), 1);

    prompts->Expect(QStringLiteral("Am 05.03.2024 wurde bereits eine Periode begonnen!"));
    ls->btn_neue_periode->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    // Two rows, the seeded one and today's: the refused click added none.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LieferscheinNummern"), QStringLiteral("Firma = 1")), 2);
}

TEST_F(FrmPeriodenTest, LastNumberIsTakenButNeverBelowAStoredDocument) {
    Tfrm_perioden* f = Oeffnen();
    Tfrm_perioden::TPanel* re = f->Panel(baRechnung);
    // Selecting the text first makes the typed digits replace the 57 instead of adding to it.
    re->ed_letzte->selectAll();
    QTest::keyClicks(re->ed_letzte, QStringLiteral("120"));
    // Typing alone does not emit this signal; it normally comes with Return or the loss of focus.
    // Here it is what makes the form take the value.
    Q_EMIT re->ed_letzte->editingFinished();
    EXPECT_EQ(NextBelegNummer(baRechnung, 1, 20230102, Db()), 121);

    // An invoice with number 130 in the same firm and period. From now on 125 is too low, although
    // it is above the stored 120.
    InsertRow(Db(), QStringLiteral("Artikelpositionen"),
              {{QStringLiteral("Firma"), 1}, {QStringLiteral("Periode_re"), 20230102}, {QStringLiteral("Rechnung_nr"), 130},
               {QStringLiteral("Status"), 50}});
    re->ed_letzte->selectAll();
    QTest::keyClicks(re->ed_letzte, QStringLiteral("125"));
    prompts->Expect(QStringLiteral("Die letzte Rechnungsnummer kann nicht kleiner sein als die höchste vergebene Nummer 130!"));
    Q_EMIT re->ed_letzte->editingFinished();
    EXPECT_EQ(prompts->Remaining(), 0);
    TQuery q(Db(), QStringLiteral("select Letzte_RE_Nummer from RechnungsNummern where Firma = 1"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Letzte_RE_Nummer")), 120);
    q.Close();
    // Closing takes the refused number back, after saying so once more.
    prompts->Expect(QStringLiteral("kann nicht kleiner sein"));
    // The field still holds the refused 125, so closing tries it again, prompts again and leaves
    // 120 in the table.
    f->close();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("RechnungsNummern"), QStringLiteral("Firma = 1 and Letzte_RE_Nummer = 120")), 1);
}

TEST_F(FrmPeriodenTest, DeletingAPeriodLogsItsSeriesAndNeedsTheRight) {
    Tfrm_perioden* f = Oeffnen();
    // Withdrawn after the form was opened, so the right has to be checked at the time of deleting.
    Session().UserRights[brPerioden_Setzen] = false;
    // The confirmation comes before the check of the right: the user answers yes and is then
    // refused.
    prompts->Expect(QStringLiteral("Datensatz löschen?"), mrYes).Expect(QStringLiteral("Sie haben nicht die Berechtigung um Nummernkreise zu ändern!"));
    f->Panel(baLieferschein)->nav->Knopf(TDBNavigator::nbDelete)->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LieferscheinNummern"), QStringLiteral("Firma = 1")), 1);

    Session().UserRights[brPerioden_Setzen] = true;
    QStringList erwartet;
    for (Tfrm_perioden::TPanel& p : f->Panels) {
        prompts->Expect(QStringLiteral("Datensatz löschen?"), mrYes);
        p.nav->Knopf(TDBNavigator::nbDelete)->click();
        EXPECT_TRUE(p.tbl->IsEmpty());
        // Deleting the period of firm 1 must leave the one of firm 2 in the same table.
        EXPECT_EQ(CountRows(Db(), NummernTabelle(p.Kreis.Art).Tabelle, QStringLiteral("Firma = 2")), 1);
        erwartet << p.Kreis.Protokoll;
    }
    QStringList log;
    TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    for (q.Open(); !q.Eof(); q.Next())
        log << q.AsString(QStringLiteral("Aufzeichnung"));
    // Equal lists mean one entry per successful deletion, in the order of the panels. The refused
    // attempt above left no entry.
    EXPECT_EQ(log, erwartet);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Maximised on a small and a laptop screen, every series shows its period start ("02.01.2023") and last number in
// full, and nothing of the form overlaps or leaves it.
TEST_F(FrmPeriodenTest, ThePeriodsAndNumbersShowWholeOnASmallScreen) {
    Tfrm_perioden* f = Oeffnen();
    for (const QSize groesse : {QSize(1024, kBildschirmHoehe), QSize(kBildschirmBreite, kBildschirmHoehe)}) {
        f->resize(groesse);
        // Lets the pending resize and layout events run, since the geometry is measured right
        // afterwards.
        QApplication::processEvents();
        const QStringList fehler = fenstergeometrie::Fehler(f);
        EXPECT_TRUE(fehler.isEmpty()) << groesse.width() << ": " << fehler.join(QLatin1Char('\n')).toStdString();
        for (const Tfrm_perioden::TPanel& p : f->Panels)
            for (const QLineEdit* e : {p.ed_periode, p.ed_letzte})
                EXPECT_EQ(fenstergeometrie::Abgeschnitten(e).toStdString(), "") << groesse.width();
    }
}
