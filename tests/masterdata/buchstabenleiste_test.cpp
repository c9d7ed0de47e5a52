#include "core/data/sqlwindowmodel.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "masterdata/frm_kundenstammdaten.h"
#include "support/fenstergeometrie.h"
#include "support/rulesdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// The letter bar of the article and the customer master on the two small screens: every letter and "Alle"
// lies whole inside the panels that hold it, and a click on "Z" shows the records starting with Z.
class BuchstabenleisteTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        ClearUebergabeZiele();
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{QStringLiteral("Firma"), 1}});
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("Österreich")}});
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 1}, {QStringLiteral("Name_KG"), QStringLiteral("Stamm")}});
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), 1}, {QStringLiteral("Name_AG"), QStringLiteral("Bau")}});
        const struct {
            int nr;
            const char* name;
        } namen[] = {{1, "Huber"}, {2, "Zach"}, {3, "Zierer"}, {4, "Maier"}};
        for (const auto& n : namen) {
            const QString name = QString::fromLatin1(n.name);
            InsertRow(Db(), QStringLiteral("Kundenstamm"),
                      {{QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), n.nr}, {QStringLiteral("Name_KU"), name},
                       {QStringLiteral("Suchbegriff"), name.toUpper()}, {QStringLiteral("Land"), 1}, {QStringLiteral("Kundengruppe"), 1},
                       {QStringLiteral("MWST"), 1}});
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{QStringLiteral("Artikel"), QStringLiteral("AR%1").arg(n.nr)}, {QStringLiteral("Name_AR"), name},
                       {QStringLiteral("Suchbegriff"), name.toUpper()}, {QStringLiteral("Artikelgruppe"), 1}, {QStringLiteral("MWST"), 1},
                       {QStringLiteral("Aktiv"), 1}});
        }
    }
    void TearDown() override {
        ClearUebergabeZiele();
        RulesDbTest::TearDown();
    }

    // The letters, "Alle" last, at both screens; then "Z" and "Alle" clicked.
    void Pruefe(QDialog* form, const QList<QPushButton*>& buchstaben, TSqlWindowModel* zeilen, const QString& feld, QLineEdit* suche) {
        ASSERT_EQ(buchstaben.size(), 27);
        EXPECT_EQ(buchstaben.last()->text(), QStringLiteral("Alle"));
        for (const QSize groesse : {QSize(1024, kBildschirmHoehe), QSize(kBildschirmBreite, kBildschirmHoehe)}) {
            SCOPED_TRACE(groesse.width());
            form->resize(groesse);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(form->size(), groesse);
            for (QPushButton* b : buchstaben) {
                EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
                EXPECT_EQ(fenstergeometrie::Ausserhalb(b, form).toStdString(), "");
                EXPECT_EQ(fenstergeometrie::Abgeschnitten(b).toStdString(), "");
            }
            QTest::mouseClick(buchstaben[25], Qt::LeftButton);
            EXPECT_EQ(suche->text(), QStringLiteral("Z"));
            QStringList gefunden;
            for (int r = 0; r < zeilen->RowCount(); ++r)
                gefunden << zeilen->Value(r, feld).toString();
            gefunden.sort();
            EXPECT_EQ(gefunden, (QStringList{QStringLiteral("Zach"), QStringLiteral("Zierer")}));
            QTest::mouseClick(buchstaben.last(), Qt::LeftButton);
            EXPECT_TRUE(suche->text().isEmpty());
            EXPECT_EQ(zeilen->RowCount(), 4);
        }
    }
};

TEST_P(BuchstabenleisteTest, EveryLetterOfTheCustomerMasterIsInViewAndZFilters) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_kundenstammdaten> form = OeffneKundenstamm(akKeiner);
    ASSERT_TRUE(form);
    Pruefe(form, form->Buchstaben, form->m_kunden, QStringLiteral("Name_KU"), form->ed_kundensuche);
    delete form.data();
}

TEST_P(BuchstabenleisteTest, EveryLetterOfTheArticleMasterIsInViewAndZFilters) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_artikelstammdaten> form = OeffneArtikelstamm(akKeiner);
    ASSERT_TRUE(form);
    Pruefe(form, form->Buchstaben, form->m_artikel, QStringLiteral("Name_AR"), form->ed_artikelsuche);
    delete form.data();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BuchstabenleisteTest, AllDialects(), DialectParamName);

} // namespace
