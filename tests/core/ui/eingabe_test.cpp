#include "core/ui/eingabe.h"
#include "core/exceptions.h"
#include "core/rules/checks.h"
#include "core/rules/checks_fixture.h"
#include "core/ui/frm_auswahlfenster.h"
#include "core/ui/frm_datumsuebergabe.h"
#include "core/ui/frm_kundematchcodeliste.h"
#include "core/ui/matchcodeliste.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Runs `action` on the next modal dialog as soon as it is shown (the caller then blocks in exec()).
void WhenModal(std::function<void(QWidget*)> action, int tries = 200) {
    QTimer::singleShot(5, [action, tries] {
        if (QWidget* w = QApplication::activeModalWidget())
            action(w);
        else if (tries > 0)
            WhenModal(action, tries - 1);
    });
}

// The match-code search's firms, customers and articles, here with the dialogs the search opens.
class ChecksDialogTest : public ChecksTest {};

void Click(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

TEST_P(ChecksDialogTest, SeveralMatchesOpenThePickList) {
    RV_REQUIRE_DB(*tdb);
    // Closing hands nothing over.
    WhenModal([](QWidget* w) {
        auto* grid = w->findChild<QTableView*>("gr_kunden");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(w->windowTitle(), "Kundenliste");
        EXPECT_EQ(grid->model()->rowCount(), 2);
        Click(w, "btn_close");
    });
    EXPECT_EQ(SearchMatchcode(mcKunde, "HUB", "1", "", "%", false), "HUB");
    EXPECT_EQ(Session().MatchcodeKunde, "-1");

    // "Übernehmen" takes the current row; the first row is current.
    WhenModal([](QWidget* w) { Click(w, "btn_uebernehmen"); });
    EXPECT_EQ(SearchMatchcode(mcKunde, "HUB", "1", "", "%", false), "10");

    // The space key takes the row the user moved to.
    WhenModal([](QWidget* w) {
        auto* grid = w->findChild<QTableView*>("gr_artikeln");
        ASSERT_NE(grid, nullptr);
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::keyRelease(grid, Qt::Key_Space);
    });
    EXPECT_EQ(SearchMatchcode(mcArtikel, "schraube", "1", "", "", false), "SCHR-2");

    // Also with the focus on "Schließen" the space key takes the row over instead of closing without a choice.
    WhenModal([](QWidget* w) {
        auto* close = w->findChild<QPushButton*>("btn_close");
        ASSERT_NE(close, nullptr);
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Space);
    });
    EXPECT_EQ(SearchMatchcode(mcKunde, "HUB", "1", "", "%", false), "10");
    EXPECT_TRUE(frm_kundematchcodeliste == nullptr);  // the lists free themselves
}

TEST_P(ChecksDialogTest, TitleClicksSortAscendingThenDescending) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_kundematchcodeliste> liste = new Tfrm_kundematchcodeliste();
    liste->Load("select Kunde, Name_KU, Ort, Strasse_Hnr, Land, Suchbegriff, Kundengruppe from Kundenstamm where Firma = :pfirma",
                {{"pfirma", 1}}, "Firma, Suchbegriff, Kunde");
    const int ort = 2;
    auto firstTown = [&] { return liste->gr_kunden->model()->index(0, ort).data().toString(); };
    liste->gr_kunden->horizontalHeader()->sectionClicked(ort);
    EXPECT_EQ(liste->SortText(), "Ort  ASC");
    EXPECT_EQ(firstTown(), "Graz");
    liste->gr_kunden->horizontalHeader()->sectionClicked(ort);
    EXPECT_EQ(liste->SortText(), "Ort DESC");
    EXPECT_EQ(firstTown(), "Wien");
    liste->gr_kunden->horizontalHeader()->sectionClicked(ort);
    EXPECT_EQ(liste->SortText(), "Ort  ASC");
    EXPECT_EQ(liste->gr_kunden->model()->headerData(1, Qt::Horizontal).toString(), "Kundenname");
    liste->close();
    delete liste.data();
}

class CheckFields {
public:
    CheckFields() {
        form.setLayout(new QVBoxLayout());
        for (QLineEdit* e : {&firma, &nummer})
            form.layout()->addWidget(e);
        form.layout()->addWidget(&anderes);
        form.show();
        anderes.setFocus();
    }
    QWidget form;
    QLineEdit firma, nummer, anderes;
    QWidget* Focus() { return form.focusWidget(); }
};

TEST_P(ChecksDialogTest, RetryDialogForBadOrUnknownNumbers) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), "Lieferanten", {{"Lieferant", 8}});
    CheckFields f;
    f.firma.setText("1");
    f.nummer.setText("12x");
    QString head, info;
    WhenModal([&](QWidget* w) {
        head = w->findChild<QLabel*>("lbl_head")->text();
        info = w->findChild<QLabel*>("lbl_info")->text();
        Click(w, "btn_abbruch");
    });
    EXPECT_FALSE(CheckKundeEingabe(&f.firma, &f.nummer, 0, nullptr));
    EXPECT_EQ(head, "Fehleingabe !");
    EXPECT_EQ(info, DisplayText("Kunde muß eine ganze Zahl sein !\rWählen sie bitte einen existenten Kunden."));
    EXPECT_EQ(f.Focus(), &f.anderes);  // "Abbruch " without a control to focus moves nothing
    EXPECT_FALSE(Session().AuswahlWiederholen);

    // "Wiederholen" puts the user back into the field.
    f.nummer.setText("99");
    WhenModal([&](QWidget* w) {
        info = w->findChild<QLabel*>("lbl_info")->text();
        Click(w, "btn_wiederholen");
    });
    EXPECT_FALSE(CheckKundeEingabe(&f.firma, &f.nummer, 0, &f.anderes));
    EXPECT_TRUE(info.startsWith("Kunde existiert nicht !"));
    EXPECT_EQ(f.Focus(), &f.nummer);
    EXPECT_TRUE(Session().AuswahlWiederholen);

    // An unknown firm stops before the customer; "Abbruch " focuses the given control.
    f.firma.setText("5");
    f.nummer.setText("10");
    WhenModal([&](QWidget* w) {
        info = w->findChild<QLabel*>("lbl_info")->text();
        Click(w, "btn_abbruch");
    });
    EXPECT_FALSE(CheckKundeEingabe(&f.firma, &f.nummer, 0, &f.anderes));
    EXPECT_TRUE(info.startsWith("Firma existiert nicht !"));
    EXPECT_EQ(f.Focus(), &f.anderes);

    f.firma.setText("1");
    EXPECT_TRUE(CheckKundeEingabe(&f.firma, &f.nummer, 0, nullptr));
    EXPECT_TRUE(CheckKundeEingabe(&f.firma, nullptr, 0, nullptr));
    EXPECT_TRUE(CheckFirmaEingabe(nullptr, 0, nullptr));
    f.nummer.setText("8");
    EXPECT_TRUE(CheckLieferantEingabe(&f.firma, &f.nummer, 0, nullptr));
}

TEST_P(ChecksDialogTest, MessageModeAndSilentMode) {
    RV_REQUIRE_DB(*tdb);
    CheckFields f;
    f.firma.setText("1");
    f.nummer.setText("abc");
    prompts->Expect("Lieferant muß eine ganze Zahl sein !\rWählen sie bitte einen existenten Lieferant.");
    EXPECT_FALSE(CheckLieferantEingabe(&f.firma, &f.nummer, 1, nullptr));
    EXPECT_EQ(f.Focus(), &f.nummer);
    prompts->Expect("Lieferant existiert nicht !\rWählen sie bitte einen existenten Lieferanten.");
    f.nummer.setText("4711");
    EXPECT_FALSE(CheckLieferantEingabe(&f.firma, &f.nummer, 1, nullptr));
    EXPECT_EQ(prompts->Remaining(), 0);

    // Silent: no prompt at all; a firm that is not a whole number throws.
    f.nummer.setText("abc");
    EXPECT_FALSE(CheckKundeEingabe(&f.firma, &f.nummer, 2, nullptr));
    f.firma.setText("x");
    EXPECT_THROW(CheckFirmaEingabe(&f.firma, 2, nullptr), ETestException);
}

TEST_F(RvTest, DateHandOverSetsTheChosenDayOnlyWithItsButton) {
    Session().SelectedDate = QDate(2000, 1, 1);
    QPointer<Tfrm_datumsuebergabe> d = new Tfrm_datumsuebergabe();
    d->ed_datum->setSelectedDate(QDate(2024, 12, 24));
    d->show();
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(Session().SelectedDate, QDate(2000, 1, 1));

    d = new Tfrm_datumsuebergabe();
    d->ed_datum->setSelectedDate(QDate(2024, 12, 24));
    d->show();
    d->btn_uebergeben->click();
    EXPECT_EQ(Session().SelectedDate, QDate(2024, 12, 24));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ChecksDialogTest, AllDialects(), DialectParamName);
} // namespace
