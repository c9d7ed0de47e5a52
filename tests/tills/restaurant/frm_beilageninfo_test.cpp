// The kitchen-note dialog on a SQLite database: the modifier buttons and side dishes as a waiter taps them,
// the letter filter, what the dialog hands back, and the opener writing the result into the line.

#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/gastroeingabe.h"
#include "tills/restaurant/frm_beilageninfo.h"
#include "tills/retail/glasknopf.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Taps through the kitchen-note dialog for a steak at 10.00 with four side dishes on offer, and
// follows the note and the price as they build up. A modifier button decides what the next side
// dish does to the price, and two switches decide whether "mit" and "ohne" count at all. The
// dialog hands its result back through four Session() fields, which SetUp presets. The last test
// drops the fixture's dialog and lets ZeigeKuechenInfo open its own over a stored line.
class BeilageninfoTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Inserted out of alphabetical order on purpose of the checks below, which expect the list
        // sorted by name.
        for (const auto& [artikel, name, preis] : {std::tuple{"B1", "Pommes", 2.50}, std::tuple{"B2", "Preiselbeeren", 2.50},
                                                   std::tuple{"B3", "Ajvar", 1.00}, std::tuple{"B4", "Aioli", 0.80}})
            InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", artikel}, {"Name_AR", name}, {"Preis1", preis}, {"IstBeilage", 1},
                                                             {"IstKassaArtikel", 1}});
        dialog = new Tfrm_beilageninfo;
        dialog->SetzeZeile(QStringLiteral("Steak"), 10.0, 10.0, QString());
        // Preset to the cancelled state, so that values left by an earlier test cannot pass for a
        // result and only a real hand-over turns the flag to false.
        Session().DialogCancelled = true;
        Session().EnteredAmount = 0;
        Session().KeyboardText.clear();
        Session().SelectedCode.clear();
        dialog->show();
    }
    void TearDown() override {
        // The opener test deletes the dialog itself; the QPointer is null by then and this delete
        // does nothing.
        delete dialog.data();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    // Taps the side dish of that name in the grid.
    void Beilage(const QString& name) {
        // The index in Beilagen() is also the grid row. Searching by name keeps the tests
        // independent of sorting and filter; an unknown name fails the test without ending it.
        const QList<TBeilage>& b = dialog->Beilagen();
        for (int i = 0; i < b.size(); ++i)
            if (b[i].Name == name) {
                dialog->gr_beilagen->selectRow(i);
                dialog->btn_beilage->click();
                return;
            }
        ADD_FAILURE() << "no side dish " << name.toStdString();
    }
    // Only the line being written, so that a check after a line break need not repeat the earlier
    // lines.
    QString LetzteZeile() const { return dialog->me_kuecheninfo->toPlainText().split(QLatin1Char('\n')).last(); }
    QPointer<Tfrm_beilageninfo> dialog;
};

TEST_P(BeilageninfoTest, MitAddsTheSideDishesOhneWithoutItsSwitchOnlyNotes) {
    dialog->b[3]->click();  // "mit"
    Beilage(QStringLiteral("Pommes"));
    Beilage(QStringLiteral("Preiselbeeren"));
    // 10.00 plus 2.50 for each of the two side dishes.
    EXPECT_DOUBLE_EQ(dialog->NeuerPreis(), 15.0);
    EXPECT_EQ(dialog->ed_neu->text(), QStringLiteral("15,00"));
    EXPECT_TRUE(LetzteZeile().endsWith(QStringLiteral("mit Pommes Preiselbeeren ")));
    // the selected modifier is red, the others show their row's colour
    EXPECT_EQ(dialog->b[3]->BackColor(), QColor(Qt::red));
    EXPECT_EQ(dialog->b[0]->BackColor(), dialog->btn_gelb->BackColor());
    EXPECT_EQ(dialog->b[5]->BackColor(), dialog->btn_gruen->BackColor());

    dialog->btn_neuezeileClick();
    // With the switch off, "ohne Ajvar" goes into the note but the price stays at 15.00. Switched
    // on again, the second Ajvar takes off its 1.00 and leaves 14.00.
    dialog->cb_ohne->setChecked(false);
    dialog->b[2]->click();  // "ohne"
    Beilage(QStringLiteral("Ajvar"));
    EXPECT_DOUBLE_EQ(dialog->NeuerPreis(), 15.0);
    EXPECT_EQ(LetzteZeile(), QStringLiteral("ohne Ajvar "));
    dialog->cb_ohne->setChecked(true);
    Beilage(QStringLiteral("Ajvar"));
    EXPECT_DOUBLE_EQ(dialog->NeuerPreis(), 14.0);

    dialog->btn_uebergeben->click();
    EXPECT_FALSE(Session().DialogCancelled);
    EXPECT_DOUBLE_EQ(Session().EnteredAmount, 14.0);
    // The lines are joined with CR LF here, while the text field itself gives a plain line feed.
    // The modifier is written once, when tapped, so the second Ajvar follows without another
    // "ohne".
    EXPECT_EQ(Session().KeyboardText, QStringLiteral("mit Pommes Preiselbeeren \r\nohne Ajvar Ajvar "));
    // One digit per switch, "mit" first and "ohne" second; the cancel test, with "ohne" off, gets
    // 10.
    EXPECT_EQ(Session().SelectedCode, QStringLiteral("11"));
}

TEST_P(BeilageninfoTest, AnotherModifierOrNoneLeavesThePriceAndNeuBeginnenRestoresIt) {
    Beilage(QStringLiteral("Pommes"));  // before any modifier: the note only
    EXPECT_DOUBLE_EQ(dialog->NeuerPreis(), 10.0);
    EXPECT_EQ(dialog->me_kuecheninfo->toPlainText(), QStringLiteral("Pommes "));
    dialog->b[3]->click();  // "mit"
    // The later modifier replaces "mit" for the price, although both words stay in the note, so
    // these Pommes cost nothing.
    dialog->b[4]->click();  // "blutig"
    Beilage(QStringLiteral("Pommes"));
    EXPECT_DOUBLE_EQ(dialog->NeuerPreis(), 10.0);
    EXPECT_EQ(dialog->me_kuecheninfo->toPlainText(), QStringLiteral("Pommes mit blutig Pommes "));

    dialog->b[3]->click();
    Beilage(QStringLiteral("Pommes"));
    Beilage(QStringLiteral("Pommes"));
    EXPECT_DOUBLE_EQ(dialog->NeuerPreis(), 15.0);
    // Clears note and price but not the modifier, which is why the Ajvar below adds 1.00 to the
    // 10.00.
    dialog->SpeedButton4->click();  // "neu beginnen"
    EXPECT_TRUE(dialog->me_kuecheninfo->toPlainText().isEmpty());
    EXPECT_DOUBLE_EQ(dialog->NeuerPreis(), 10.0);
    EXPECT_EQ(dialog->ed_neu->text(), QStringLiteral("10,00"));
    // "mit" stays selected for the next side dish
    Beilage(QStringLiteral("Ajvar"));
    EXPECT_DOUBLE_EQ(dialog->NeuerPreis(), 11.0);

    // "ohne" beyond the price stops at 0
    dialog->SpeedButton4->click();
    dialog->b[2]->click();
    // Five times 2.50 would take 12.50 off a price of 10.00.
    for (int i = 0; i < 5; ++i)
        Beilage(QStringLiteral("Pommes"));
    EXPECT_DOUBLE_EQ(dialog->NeuerPreis(), 0.0);
}

TEST_P(BeilageninfoTest, TheLetterFilterAndAlle) {
    auto namen = [&] {
        QStringList n;
        for (const TBeilage& b : dialog->Beilagen())
            n << b.Name;
        return n;
    };
    EXPECT_EQ(namen(), (QStringList{"Aioli", "Ajvar", "Pommes", "Preiselbeeren"}));
    dialog->F[0]->click();  // "A"
    EXPECT_EQ(dialog->ed_artikelsuche->text(), QStringLiteral("A"));
    EXPECT_EQ(namen(), (QStringList{"Aioli", "Ajvar"}));
    EXPECT_EQ(dialog->gr_beilagen->rowCount(), 2);
    // A second letter replaces the first instead of narrowing it: after "A" the list shows the
    // dishes with "P".
    dialog->F[15]->click();  // "P"
    EXPECT_EQ(namen(), (QStringList{"Pommes", "Preiselbeeren"}));
    dialog->F[25]->click();  // "Z": nothing, and a side-dish tap does nothing
    EXPECT_TRUE(namen().isEmpty());
    dialog->btn_beilage->click();
    EXPECT_TRUE(dialog->me_kuecheninfo->toPlainText().isEmpty());
    dialog->Falle->click();
    EXPECT_EQ(namen().size(), 4);
    // the arrows stop at either end
    dialog->gr_beilagen->selectRow(0);
    dialog->btn_artikelgruppe_up->click();
    EXPECT_EQ(dialog->gr_beilagen->currentRow(), 0);
    // Six taps on four rows, so the last ones meet the end of the list at row 3.
    for (int i = 0; i < 6; ++i)
        dialog->btn_artikelgruppe_down->click();
    EXPECT_EQ(dialog->gr_beilagen->currentRow(), 3);
}

TEST_P(BeilageninfoTest, AbbrechenStillHandsBackTheSwitches) {
    dialog->cb_ohne->setChecked(false);
    dialog->b[3]->click();
    Beilage(QStringLiteral("Pommes"));
    // Price and note keep their presets from SetUp, yet the switches are handed back even on a
    // cancel.
    dialog->btn_abrrechne->click();
    EXPECT_TRUE(Session().DialogCancelled);
    EXPECT_DOUBLE_EQ(Session().EnteredAmount, 0.0);
    EXPECT_TRUE(Session().KeyboardText.isEmpty());
    EXPECT_EQ(Session().SelectedCode, QStringLiteral("10"));
    // the switches are kept for the next dialog
    Tfrm_beilageninfo naechster;
    EXPECT_TRUE(naechster.cb_mit->isChecked());
    EXPECT_FALSE(naechster.cb_ohne->isChecked());
}

// The opener: the line's values go into the dialog, "INFO ÜBERGEBEN" writes note and price, "Abbrechen"
// keeps the line, and a line settled while the dialog was open is not written.
TEST_P(BeilageninfoTest, TheOpenerWritesTheLineBackOnlyAsItWasRead) {
    // The opener creates its own dialog, which the timer below finds as the active modal widget.
    delete dialog.data();
    InsertRow(Db(), QStringLiteral("GastroPositionen"),
              {{"Tischnummer", 12}, {"Position_X", 3}, {"Artikel", "STEAK"}, {"ArtikelName", "Steak"}, {"Preis", 10.0},
               {"PreisOriginal", 10.0}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"KuechenInfo", "medium "}});
    enum Schluss { Uebergeben, Abbrechen, Inzwischen };
    // The order matters, as all three passes share one stored line. Cancelling comes first, while
    // the price is still 10; the hand-over then writes 12.5, and the last pass must leave exactly
    // that in place.
    for (const Schluss schluss : {Abbrechen, Uebergeben, Inzwischen}) {
        // Queued before the opener is called, since that call blocks until the dialog closes; the
        // taps run inside the dialog's own event loop.
        QTimer::singleShot(0, [&, schluss] {
            auto* d = qobject_cast<Tfrm_beilageninfo*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->lbl_artikel->text(), QStringLiteral("Steak"));
            // The caption comes from the list passed to the opener; the fixture's dialog has
            // "blutig" on this button.
            EXPECT_EQ(d->b[4]->text(), QStringLiteral("englisch"));
            // The switches outlive a dialog, so both are set here and not taken over from an
            // earlier one.
            d->cb_mit->setChecked(true);
            d->cb_ohne->setChecked(true);
            d->b[3]->click();
            d->gr_beilagen->selectRow(2);  // Pommes
            d->btn_beilage->click();
            // Changes the line after the opener has read it and before the dialog hands over, as a
            // settlement elsewhere would.
            if (schluss == Inzwischen)
                TQuery(Db(), QStringLiteral("update GastroPositionen set Menge = 0.5")).ExecSQL();
            (schluss == Abbrechen ? d->btn_abrrechne : d->btn_uebergeben)->click();
        });
        if (schluss == Inzwischen)
            prompts->Expect(kZeileGeaendert);
        const bool geschrieben = ZeigeKuechenInfo(nullptr, 12, 3, {QStringLiteral("englisch")});
        EXPECT_EQ(geschrieben, schluss == Uebergeben);
        EXPECT_EQ(Session().SelectedCode, QStringLiteral("11"));
        if (schluss == Abbrechen) {
            EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Preis = 10 and KuechenInfo = 'medium '")), 1);
        } else {
            // Holds for both remaining passes: 10.00 plus 2.50 once written, and the same values
            // after the refused write.
            EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"),
                                QStringLiteral("Preis = 12.5 and Gesamt = 12.5 and KuechenInfo = 'medium mit Pommes '")),
                      1);
        }
    }
    // There is no line at position 99, and no timer is queued that would close a dialog, so the
    // call has to return false by itself.
    EXPECT_FALSE(ZeigeKuechenInfo(nullptr, 12, 99));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BeilageninfoTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
