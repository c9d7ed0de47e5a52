#include "core/ui/zellenformat.h"
#include "support/testsupport.h"

#include <QStandardItemModel>
#include <QTableView>

namespace {
class ZellenformatTest : public RvTest {};

TEST_F(ZellenformatTest, CellsShowDatesAsDayMonthYearAndNumbersWithTheDecimalComma) {
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct {
        QVariant wert;
        const char* text;
    } faelle[] = {
        {QDate(2024, 3, 5), "05.03.2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05.03.2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(9, 30, 12)), "05.03.2024 09:30"},
        {QStringLiteral("2024-03-05T09:30:00.000"), "05.03.2024 09:30"},
        {QStringLiteral("2024-03-05 00:00:00"), "05.03.2024"},
        {QStringLiteral("2024-03-05"), "05.03.2024"},
        {QStringLiteral("2024-03-05 ist ein Dienstag"), "2024-03-05 ist ein Dienstag"},
        // Amounts show their cents; a weight or rate with more places keeps them.
        {12.5, "12,50"},
        {8.3, "8,30"},
        {1234567.25, "1.234.567,25"},
        {0.1, "0,10"},
        {-3.0, "-3,00"},
        {0.125, "0,125"},
        {-1234.5678, "-1.234,5678"},
        {QStringLiteral("Lagerzugang"), "Lagerzugang"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ZellenText(f.wert, de), QString::fromUtf8(f.text)) << f.text;
}

// A grid that keeps Qt's own cell look gets the program's when it is shown; one with a look of its own
// keeps it.
TEST_F(ZellenformatTest, EveryGridOfTheProgramTakesTheCellLookWhenShown) {
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QDate(2024, 3, 5));
    QTableView grid;
    grid.setModel(&model);
    QTableView eigen;
    struct TEigen : QStyledItemDelegate {
        using QStyledItemDelegate::QStyledItemDelegate;
    };
    auto* anders = new TEigen(&eigen);
    eigen.setItemDelegate(anders);
    grid.show();
    eigen.show();
    auto* format = qobject_cast<TZellenFormat*>(grid.itemDelegate());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->displayText(model.index(0, 0).data(), QLocale(QLocale::German)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(eigen.itemDelegate(), anders);
}
// A cell of a value of a hundred million characters shows its first thousand: the column's sizing and the
// painting lay out no more (the grid of such a value stays up and small), the value stays whole in the model.
TEST_F(ZellenformatTest, ACellShowsAtMostAThousandCharactersOfAHugeValue) {
    QStandardItemModel model(1, 2);
    const QString riesig(100000000, QLatin1Char('x'));
    model.setData(model.index(0, 0), riesig);
    model.setData(model.index(0, 1), QStringLiteral("kurz"));
    QTableView grid;
    grid.setModel(&model);
    grid.resize(800, 200);
    grid.show();
    auto* format = qobject_cast<TZellenFormat*>(grid.itemDelegate());
    ASSERT_NE(format, nullptr);
    const QString text = format->displayText(model.index(0, 0).data(), QLocale(QLocale::German));
    EXPECT_EQ(text, QString(kZellenZeichen, QLatin1Char('x')) + QStringLiteral("…"));
    EXPECT_EQ(format->displayText(QStringLiteral("kurz"), QLocale(QLocale::German)), QStringLiteral("kurz"));
    // the column as wide as the thousand characters it shows, measured and drawn without laying out the rest
    grid.resizeColumnsToContents();
    EXPECT_GT(grid.columnWidth(0), grid.columnWidth(1));
    EXPECT_LT(grid.columnWidth(0), 100 * kZellenZeichen);
    EXPECT_FALSE(grid.grab().isNull());
    EXPECT_EQ(model.index(0, 0).data().toString().size(), riesig.size());
}
} // namespace
