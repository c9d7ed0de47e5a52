/*
 * Checks the form that lists the articles of one supplier: which articles appear, which of the two
 * purchase prices they show, the yellow stock cell and sorting by title click. Both tests write
 * the supplier number into ed_lieferant, show the form and then read the list from the model
 * qry_artikeln_lieferant.
 */
#include "masterdata/frm_artikelzulieferant.h"

#include "core/data/sqlwindowmodel.h"
#include "core/ui/fenstergrid.h"
#include "support/rulesdb.h"

#include <QColor>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

// The articles of supplier 5 in slot 1, slot 2 or both, with their group range and stock marks.
class FrmArtikelzulieferantTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        // For supplier 5, B has it in slot 1, A in slot 2 and C in both. D has it in slot 1 but
        // lies in group -1, and E has other suppliers. C's group 32767 is the upper limit and
        // still belongs to the list.
        const struct {
            const char* artikel;
            const char* name;
            int gruppe, lieferant1, lieferant2;
            double bestand, minimum;
            int lagerfuehrung;
        } artikel[] = {{"B", "Birne", 2, 5, 9, 3, 5, 1},     {"A", "Apfel", 1, 9, 5, 8, 5, 1},
                       {"C", "Cola", 32767, 5, 5, 1, 5, 0}, {"D", "Dattel", -1, 5, 0, 0, 0, 0},
                       {"E", "Erbse", 1, 8, 9, 0, 0, 0}};
        for (const auto& a : artikel)
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{QStringLiteral("Artikel"), QString::fromLatin1(a.artikel)}, {QStringLiteral("Name_AR"), QString::fromLatin1(a.name)},
                       {QStringLiteral("Artikelgruppe"), a.gruppe}, {QStringLiteral("Lieferant1"), a.lieferant1},
                       {QStringLiteral("Lieferant2"), a.lieferant2}, {QStringLiteral("Lieferant1Einkaufspreis"), 1.1},
                       {QStringLiteral("Lieferant2Einkaufspreis"), 2.2}, {QStringLiteral("Lagerbestand"), a.bestand},
                       {QStringLiteral("Mindestbestand"), a.minimum}, {QStringLiteral("Lagerfuehrung"), a.lagerfuehrung}});
    }
    // One string per row, article number and price. The price is read through data(), that is as
    // the text the grid displays.
    QStringList Zeilen(Tfrm_artikelzulieferant& f) {
        TSqlWindowModel* m = f.qry_artikeln_lieferant;
        QStringList out;
        for (int r = 0; r < m->RowCount(); ++r)
            out << m->Value(r, QStringLiteral("Artikel")).toString() + QLatin1Char(' ') +
                       m->data(m->index(r, Tfrm_artikelzulieferant::kPreisSpalte)).toString();
        return out;
    }
};

TEST_P(FrmArtikelzulieferantTest, ArticlesOfTheSupplierWithItsPrice) {
    RV_REQUIRE_DB(*tdb);
    Tfrm_artikelzulieferant f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Artikel von Lieferant"));
    // The number shown before a caller has set a supplier.
    EXPECT_EQ(f.ed_lieferant->text(), QStringLiteral("-1"));
    EXPECT_TRUE(f.btn_help->isHidden());
    f.ed_lieferant->setText(QStringLiteral("5"));
    f.show();
    // Formatted with the default locale, since this fixture sets none; the test then holds with a
    // decimal point as well as a comma.
    const QString p1 = QLocale().toString(1.1, 'f', 2), p2 = QLocale().toString(2.2, 'f', 2);
    // By name; slot 2 wins when both slots name the supplier; a group outside 0..32767 is not listed.
    EXPECT_EQ(Zeilen(f), (QStringList{QStringLiteral("A ") + p2, QStringLiteral("B ") + p1, QStringLiteral("C ") + p2}));
    TSqlWindowModel* m = f.qry_artikeln_lieferant;
    // Below its minimum only a stock-kept article's stock is yellow.
    EXPECT_EQ(m->data(m->index(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(m->data(m->index(0, 3), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->data(m->index(2, 3), Qt::BackgroundRole).isValid());
    // The price column does not sort; the others do.
    Q_EMIT f.gr_artikel->horizontalHeader()->sectionClicked(Tfrm_artikelzulieferant::kPreisSpalte);
    // The click on the price column leaves the initial order by name untouched.
    EXPECT_EQ(m->Sort(), QStringLiteral("Name_AR"));
    Q_EMIT f.gr_artikel->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(m->Sort(), QStringLiteral("Artikel  ASC"));
}

TEST_P(FrmArtikelzulieferantTest, SupplierWithoutArticlesShowsAnEmptyList) {
    RV_REQUIRE_DB(*tdb);
    Tfrm_artikelzulieferant f;
    // No seeded article names supplier 4 in either slot.
    f.ed_lieferant->setText(QStringLiteral("4"));
    f.show();
    EXPECT_EQ(f.qry_artikeln_lieferant->RowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, FrmArtikelzulieferantTest, AllDialects(), DialectParamName);
