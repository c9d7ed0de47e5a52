#include "allefenster.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QDir>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <cmath>

namespace {

using namespace allefenster;

class FenstergroessenTest : public TFensterDatenTest {};

// A laptop's screen of 1366 x 768 holds every form: its first size and the smallest size its layout allows
// leave room for the panel and the title bar. Forms taller than that scroll their content.
// With RV_BILDSCHIRMFOTOS naming a folder (and a real screen, e.g. Xvfb at 1366x768), each form is also
// saved there as it appears on the screen.
TEST_P(FenstergroessenTest, EveryFormOutsideTheDocumentEditorFitsALaptopScreen) {
    const QString fotos = qEnvironmentVariable("RV_BILDSCHIRMFOTOS");
    const QSize bildschirm(kBildschirmBreite, kBildschirmHoehe);
    FuerJedesFenster([&](const TFenster& f, QWidget* w) {
        const QSize kleinste = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(kleinste.width(), bildschirm.width()) << f.name;
        EXPECT_LE(kleinste.height(), bildschirm.height()) << f.name;
        if (!f.maximiert) {
            EXPECT_LE(w->width(), bildschirm.width()) << f.name;
            EXPECT_LE(w->height(), bildschirm.height()) << f.name;
        }
        if (!fotos.isEmpty()) {
            QDir().mkpath(fotos);
            w->raise();
            w->activateWindow();
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(fotos).filePath(QString::fromLatin1(f.name) + QStringLiteral(".png")));
        }
    });
}

// What the grids show is German: column titles are words, not the names of columns ("Lieferschein_nr",
// "ZeitStempel", "VAT A"); dates read "dd.mm.yyyy", numbers carry the decimal comma.
TEST_P(FenstergroessenTest, GridsShowGermanTitlesDatesAndNumbers) {
    // A column's name: an underscore, or a word that runs on with a capital ("ZeitStempel"; abbreviations
    // such as "MwSt." or "ArGr." are words).
    static const QRegularExpression spaltenname(QStringLiteral("_|[a-zäöü][A-Z][a-zäöü]{2}|^VAT\\b"));
    static const QRegularExpression datum(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}( \\d{2}:\\d{2})?$"));
    int daten = 0, zahlen = 0;
    static const QRegularExpression punktZahl(QStringLiteral("^-?\\d+\\.\\d{1,4}$"));
    FuerJedesFenster([&](const TFenster& f, QWidget* w) {
        // Fields and labels: a number is never written with a decimal point.
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            EXPECT_FALSE(punktZahl.match(e->text()).hasMatch()) << f.name << " " << e->objectName().toStdString() << ": " << e->text().toStdString();
        for (QLabel* l : w->findChildren<QLabel*>())
            EXPECT_FALSE(punktZahl.match(l->text()).hasMatch()) << f.name << " " << l->objectName().toStdString() << ": " << l->text().toStdString();
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
            QAbstractItemModel* m = v->model();
            if (!m || qobject_cast<QHeaderView*>(v))
                continue;
            const auto* tabelle = qobject_cast<QTableView*>(v);
            for (int c = 0; c < m->columnCount(); ++c) {
                if (tabelle && tabelle->isColumnHidden(c))
                    continue;
                const QString titel = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                EXPECT_FALSE(spaltenname.match(titel).hasMatch()) << f.name << " " << v->objectName().toStdString() << ": " << titel.toStdString();
                for (int r = 0; r < std::min(3, m->rowCount()); ++r) {
                    const QModelIndex i = m->index(r, c);
                    const QVariant wert = i.data(Qt::DisplayRole);
                    auto* zelle = qobject_cast<QStyledItemDelegate*>(v->itemDelegateForIndex(i));
                    if (!zelle)
                        continue;
                    const QString text = zelle->displayText(wert, v->locale());
                    const std::string wo = std::string(f.name) + " " + v->objectName().toStdString() + " " + titel.toStdString() + ": ";
                    if (wert.typeId() == QMetaType::QDate || wert.typeId() == QMetaType::QDateTime ||
                        (wert.typeId() == QMetaType::QString && wert.toString().contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"))))) {
                        ++daten;
                        EXPECT_TRUE(datum.match(text).hasMatch()) << wo << text.toStdString();
                    } else if (wert.typeId() == QMetaType::Double && wert.toDouble() != std::floor(wert.toDouble())) {
                        ++zahlen;
                        EXPECT_TRUE(text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('e'))) << wo << text.toStdString();
                    }
                }
            }
        }
    });
    // The small database gives the grids dates and fractions to show.
    EXPECT_GT(daten, 0);
    EXPECT_GT(zahlen, 0);
}

// Sizes and texts of the forms do not depend on the kind of database.
INSTANTIATE_TEST_SUITE_P(Eingebettet, FenstergroessenTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
} // namespace
