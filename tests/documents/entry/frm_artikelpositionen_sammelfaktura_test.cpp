#include "core/data/transaction.h"
#include "core/ui/controls.h"
#include "editor_formtest.h"

#include <QProgressBar>

namespace {

using SammelfakturaTabTest = EditorFormTest;

// What the tab shows and refuses before anything reaches the database.
TEST_P(SammelfakturaTabTest, InnerTabsSwitchCaptionAndSwitchesAndABlankSpecialCustomerIsRefusedByBothButtons) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->btn_rechnungClick();
    TBelegSeite& re = form->Seite(baRechnung);
    re.pc->setCurrentWidget(Sammelfaktura()->ts_sammelfaktura);
    EXPECT_GE(Sammelfaktura()->ed_periode_re_sa->findText(QString::number(kPeriode)), 0);

    Sammelfaktura()->pc_faktura_entscheid->setCurrentWidget(Sammelfaktura()->ts_faktura_wiederholung);
    EXPECT_EQ(Sammelfaktura()->btn_faktura_starten->text(), QStringLiteral("W i e d e r h o l u n g      s t a r t e n"));
    EXPECT_FALSE(Sammelfaktura()->btn_probefaktura->isVisible());
    EXPECT_FALSE(Sammelfaktura()->sw_sicherung_sa->isVisible());
    EXPECT_TRUE(Sammelfaktura()->btn_faktura_starten->isVisible());
    Sammelfaktura()->pc_faktura_entscheid->setCurrentWidget(Sammelfaktura()->ts_faktura_starten);
    EXPECT_EQ(Sammelfaktura()->btn_faktura_starten->text(), QStringLiteral("F a k t u r a      s t a r t e n"));
    EXPECT_TRUE(Sammelfaktura()->btn_probefaktura->isVisible());
    EXPECT_TRUE(Sammelfaktura()->sw_sicherung_sa->isVisible());

    Sammelfaktura()->ed_periode_re_sa->setEditText(QString::number(kPeriode));
    Sammelfaktura()->ed_datum_re_sa->setText(QStringLiteral("31.03.2024"));
    Sammelfaktura()->ed_datum_valuta_sa->setText(QStringLiteral("31.03.2024"));
    Sammelfaktura()->rg_kundenauswahl_sa->SetItemIndex(1);
    Sammelfaktura()->ed_kunde_sa->clear();
    const QString meldung = QStringLiteral(
        "Sie haben sich für einen speziellen Kunden entschieden aber keinen eingegeben!\r\rGeben sie bitte einen Kunden ein.");
    for (QPushButton* knopf : {Sammelfaktura()->btn_faktura_starten, Sammelfaktura()->btn_probefaktura}) {
        SCOPED_TRACE(knopf->objectName().toStdString());
        prompts->Expect(meldung);
        knopf->click();
        EXPECT_EQ(prompts->Remaining(), 0);
        ASSERT_FALSE(prompts->seen.isEmpty());
        EXPECT_EQ(prompts->seen.last().text, meldung);
    }
    EXPECT_FALSE(TTransaktion::InTransaction(Db()));
    EXPECT_EQ(Sammelfaktura()->pb_sa->value(), 0);
}

TEST_P(SammelfakturaTabTest, TheCustomerFieldNamesItsCustomerOrSaysWhyNot) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->btn_rechnungClick();
    struct Fall {
        const char* eingabe;
        const char* meldung;
        const char* feld;
        const char* name;
    } faelle[] = {
        {"10", nullptr, "10", "Huber GmbH"},
        {"", nullptr, "", "kein Kunde angeführt"},
        {"77", "eingegebener Kunde wurde nicht gefunden", "77", "kein Kunde angeführt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        Sammelfaktura()->ed_kunde_sa->setText(QLatin1String(f.eingabe));
        if (f.meldung)
            prompts->Expect(QString::fromUtf8(f.meldung));
        Sammelfaktura()->ed_kunde_saExit();
        EXPECT_EQ(Sammelfaktura()->ed_kunde_sa->text(), QLatin1String(f.feld));
        EXPECT_EQ(Sammelfaktura()->ed_kunde_sa_name->text(), QString::fromUtf8(f.name));
        EXPECT_EQ(prompts->Remaining(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, SammelfakturaTabTest, AllDialects(), DialectParamName);

} // namespace
