// The two small dialogs both tills share: the on-screen keyboard and the amount keypad.

#include "core/session.h"
#include "support/testsupport.h"
#include "tills/retail/frm_preismanuell.h"
#include "tills/retail/frm_seriennummerwahl.h"
#include "tills/retail/frm_tastatur.h"

#include <QLineEdit>
#include <QLocale>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// Shared fixture for both dialogs. Each test builds its dialog in code, presses keys and reads the
// outcome from the session or the calling form, under a German default locale.
class TastaturDialogeTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        // The default locale holds for the whole process, so it goes back to C here; otherwise the
        // decimal comma would leak into later tests.
        QLocale::setDefault(QLocale::c());
        RvTest::TearDown();
    }
};

TEST_F(TastaturDialogeTest, TheKeyboardBuildsTheTextAndHandsItBack) {
    // The third row presses backspace four times on three letters, so the last press meets an
    // empty field. In the second, the capital case turns the keys 6 and 1 into "&" and "!".
    const struct {
        QString vorgabe;
        QStringList tasten;  // key names; "GROSS" / "KLEIN" switch the case
        bool uebernehmen;
        QString ergebnis;
    } faelle[] = {
        {QString(), {"GROSS", "btn_m", "KLEIN", "btn_ue", "btn_l", "btn_l", "btn_e", "btn_r"}, true, QStringLiteral("Müller")},
        {QStringLiteral("Tisch"), {"btn_leer", "btn_1", "btn_2", "GROSS", "btn_6", "btn_1"}, true, QStringLiteral("Tisch 12&!")},
        {QStringLiteral("abc"), {"btn_zurueck", "btn_zurueck", "btn_zurueck", "btn_zurueck", "btn_ss"}, true, QStringLiteral("ß")},
        {QStringLiteral("weg"), {"btn_cl", "btn_aett"}, true, QStringLiteral("@")},
        {QStringLiteral("bleibt"), {"btn_a"}, false, QStringLiteral("-1")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ergebnis.toStdString());
        // The session outlives each dialog. Without this reset the cancel row would find "@" from
        // the row before instead of "-1".
        Session().KeyboardText = QStringLiteral("-1");
        Tfrm_tastatur t;
        t.ed_text->setText(f.vorgabe);
        // Called by hand because the test never shows the dialog.
        t.FormShow();
        for (const QString& name : f.tasten) {
            if (name == QLatin1String("GROSS"))
                t.btn_gross->click();
            else if (name == QLatin1String("KLEIN"))
                t.btn_klein->click();
            else if (QPushButton* b = t.findChild<QPushButton*>(name))
                b->click();
            else
                ADD_FAILURE() << "no key " << name.toStdString();
        }
        (f.uebernehmen ? t.btn_uebernehmen : t.btn_abbrechen)->click();
        EXPECT_EQ(Session().KeyboardText, f.ergebnis);
        EXPECT_EQ(t.result(), f.uebernehmen ? QDialog::Accepted : QDialog::Rejected);
    }
}

// The serial-number dialog's keyboard key: a text typed there goes into the search, a cancel leaves it.
TEST_F(TastaturDialogeTest, TheSerialNumberSearchTakesTheKeyboardsText) {
    Tfrm_seriennummerwahl dialog;
    // The order matters: both rounds use the same dialog, so the cancelled "weg" must leave the
    // "SN-7" of the first round in place.
    for (const bool uebernehmen : {true, false}) {
        // Queued before the click handler, which blocks in the keyboard's modal loop; the timer
        // fires inside that loop and closes the keyboard, letting the handler return.
        QTimer::singleShot(0, [uebernehmen] {
            auto* t = qobject_cast<Tfrm_tastatur*>(QApplication::activeModalWidget());
            ASSERT_NE(t, nullptr);
            t->ed_text->setText(uebernehmen ? QStringLiteral("SN-7") : QStringLiteral("weg"));
            (uebernehmen ? t->btn_uebernehmen : t->btn_abbrechen)->click();
        });
        dialog.btn_tastaturClick();
        EXPECT_EQ(dialog.ed_seriennummerfinden->text(), QStringLiteral("SN-7"));
    }
}

TEST_F(TastaturDialogeTest, TheAmountKeypad) {
    // Tags 0 to 9 are digits, 10 is the decimal comma, 100 the minus sign and 200 the reset to
    // zero: 1, 2, 10, 5 gives "12,5", handed back as 12.5.
    const struct {
        QList<int> tags;
        double betrag;  // -99999999: nothing handed back
    } faelle[] = {
        {{1, 2, 10, 5}, 12.5},
        {{0, 0, 7}, 7},            // leading zeros vanish
        {{100, 3, 100}, -3},       // the sign once
        {{4, 200, 9}, 9},          // "Betrag auf Null"
        {{5, 10, 10}, -99999999},  // "5,," is no number: the dialog stays open
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betrag);
        Session().EnteredAmount = -99999999;
        Tfrm_preismanuell p;
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Artikelpreis übergeben"));
        for (int tag : f.tags)
            p.btn_0Click(tag);
        // Must be registered before the click, as the message comes up while the click is handled.
        if (f.betrag == -99999999)
            prompts->Expect(QStringLiteral("überprüfen sie den Betrag auf Korrektheit!"));
        p.btn_uebernehmen->click();
        EXPECT_DOUBLE_EQ(Session().EnteredAmount, f.betrag);
        // A QDialog's result is Rejected until it is accepted, so this also holds for the dialog
        // that stays open.
        EXPECT_EQ(p.result(), f.betrag == -99999999 ? QDialog::Rejected : QDialog::Accepted);
    }
    // "Abbrechen" leaves the marker of no entry
    Session().EnteredAmount = -99999999;
    Tfrm_preismanuell p;
    p.btn_0Click(5);
    p.btn_abbrechen->click();
    EXPECT_DOUBLE_EQ(Session().EnteredAmount, -99999999);
}

}  // namespace
