#include "masterdata/frm_kundenstammdaten.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/kundenstamm.h"
#include "support/rulesdb.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The customer master on an embedded database: customers of firm 1 and one of firm 2.
class FrmKundenstammdatenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        ClearUebergabeZiele();
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 1}, {QStringLiteral("Name_KG"), QStringLiteral("Stamm")}});
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("Österreich")}});
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{QStringLiteral("Firma"), 1}});
        const struct {
            int firma, kunde;
            const char* name;
            const char* such;
        } kunden[] = {{1, 0, "Einmalkunde", "EINMAL"}, {1, 5, "Huber", "HUBER"}, {1, 12, "Maier", "MAIER"}, {2, 99, "Fremd", "FREMD"}};
        for (const auto& k : kunden)
            InsertRow(Db(), QStringLiteral("Kundenstamm"),
                      {{QStringLiteral("Firma"), k.firma}, {QStringLiteral("Kunde"), k.kunde},
                       {QStringLiteral("Name_KU"), QString::fromUtf8(k.name)}, {QStringLiteral("Suchbegriff"), QString::fromLatin1(k.such)},
                       {QStringLiteral("Strasse_Hnr"), QStringLiteral("Gasse 1")}, {QStringLiteral("PLZ"), QStringLiteral(" 8010 ")},
                       {QStringLiteral("Ort"), QStringLiteral("Graz ")}, {QStringLiteral("Rechnungsempfaenger"), k.kunde},
                       {QStringLiteral("MWST"), 1}, {QStringLiteral("Land"), 1}, {QStringLiteral("Kundengruppe"), 1}});
    }
    void TearDown() override {
        if (form)
            delete form.data();
        ClearUebergabeZiele();
        RulesDbTest::TearDown();
    }
    Tfrm_kundenstammdaten* Oeffne(TAufrufKontext code = akKeiner, const QString& kunde = QString()) {
        form = OeffneKundenstamm(code, kunde);
        return form;
    }
    QList<int> Liste() {
        QList<int> out;
        for (int r = 0; r < form->m_kunden->RowCount(); ++r)
            out << form->m_kunden->Value(r, QStringLiteral("Kunde")).toInt();
        return out;
    }
    QPointer<Tfrm_kundenstammdaten> form;
};

TEST_P(FrmKundenstammdatenTest, ListsTheFirmsCustomersByNumberDescendingAndSearches) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("KUNDENSTAMMDATEN"));
    EXPECT_EQ(Liste(), (QList<int>{12, 5, 0}));
    form->ed_kundensuche->setText(QStringLiteral("h"));
    EXPECT_EQ(Liste(), QList<int>{5});
    form->btn_allekundenClick();
    EXPECT_EQ(Liste().size(), 3);
    EXPECT_TRUE(form->btn_uebergeben->isHidden());
}

TEST_P(FrmKundenstammdatenTest, NumberAtTheEndShowsMinusOneUntilTheSave) {
    RV_REQUIRE_DB(*tdb);
    Session().KundennummerAmEnde = true;
    Oeffne();
    form->btn_neuClick();
    EXPECT_EQ(form->ed_kunde->text(), QStringLiteral("-1"));
    QTest::keyClicks(form->ed_name, QStringLiteral("Neukunde"));
    form->ed_nameExit();
    EXPECT_EQ(form->ed_suchbegriff->text(), QStringLiteral("Neukunde"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->ed_kunde->text(), QStringLiteral("13"));
    EXPECT_EQ(form->m_kunden->Value(form->gr_kunden->CurrentRow(), QStringLiteral("Kunde")).toInt(), 13);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"),
                        QStringLiteral("Firma = 1 and Kunde = 13 and Rechnungsempfaenger = 13 and Name_KU = 'Neukunde'")),
              1);

    // Drawn at once otherwise.
    Session().KundennummerAmEnde = false;
    form->btn_neuClick();
    EXPECT_EQ(form->ed_kunde->text(), QStringLiteral("14"));
    form->btn_cancelClick();
}

TEST_P(FrmKundenstammdatenTest, HandOverGoesToTheCallerOfTheMomentOfShowing) {
    RV_REQUIRE_DB(*tdb);
    QWidget brief;
    QLineEdit* ed_kunde = MakeEdit(&brief, "ed_kunde");
    QLabel* lbl_plz_ort = MakeLabel(&brief, "lbl_plz_ort", QString());
    RegisterKundeZiel(akKundenbrief, [&](const TKundeUebergabe& k) {
        ed_kunde->setText(QString::number(k.Kunde));
        lbl_plz_ort->setText(k.Ort);
        return true;
    });
    Oeffne(akKundenbrief, QStringLiteral("5"));
    // Another form changing the global code does not change where this form hands over.
    Session().AufrufKontext = akBarverkauf;
    form->btn_uebergebenClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(ed_kunde->text(), QStringLiteral("5"));
    EXPECT_EQ(lbl_plz_ort->text(), QStringLiteral("8010 Graz"));
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
}

TEST_P(FrmKundenstammdatenTest, DeletingTheOneTimeCustomerAsksTwice) {
    RV_REQUIRE_DB(*tdb);
    Oeffne(akKeiner, QStringLiteral("0"));
    ASSERT_EQ(form->tbl_kunden->AsInteger(QStringLiteral("Kunde")), 0);
    prompts->Expect(QStringLiteral("Kunde wirklich löschen ?"), mrYes);
    prompts->Expect(QStringLiteral("Kunde ist notwendig für Erfassung mit Einmalkunden!"), mrNo);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Firma = 1 and Kunde = 0")), 1);
    prompts->Expect(QStringLiteral("Kunde wirklich löschen ?"), mrYes);
    prompts->Expect(QStringLiteral("Kunde ist notwendig für Erfassung mit Einmalkunden!"), mrYes);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Firma = 1 and Kunde = 0")), 0);
    EXPECT_EQ(Liste(), (QList<int>{12, 5}));
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, FrmKundenstammdatenTest, AllDialects(), DialectParamName);
