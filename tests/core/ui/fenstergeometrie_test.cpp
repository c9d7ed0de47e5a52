#include "support/fenstergeometrie.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSpinBox>
#include <functional>
#include <memory>

namespace {
class FenstergeometrieTest : public RvTest {};

// The value a field shows is read whole or named as cut: a chosen entry, a typed one, a number with its unit and
// a date with its four-digit year, each in a box too narrow and in one as wide as the box asks to be (or wider).
// Long typed input scrolls as in a line edit and is no fault; a date whose year shows two digits is cut however
// wide its field.
TEST_F(FenstergeometrieTest, ComboBoxesAndSpinBoxesShowTheirValueWhole) {
    auto auswahl = [](bool editierbar, const char* text) {
        return [=]() -> QWidget* {
            auto* c = new QComboBox;
            c->setEditable(editierbar);
            c->addItems({QStringLiteral("Italien"), QStringLiteral("Österreich"), QStringLiteral("Deutschland")});
            if (editierbar)
                c->setEditText(QString::fromUtf8(text));
            else
                c->setCurrentText(QString::fromUtf8(text));
            return c;
        };
    };
    auto datum = [](const char* format) {
        return [=]() -> QWidget* {
            auto* d = new QDateEdit(QDate(2026, 12, 24));
            d->setDisplayFormat(QString::fromLatin1(format));
            d->setCalendarPopup(true);
            return d;
        };
    };
    auto zahl = []() -> QWidget* {
        auto* s = new QDoubleSpinBox;
        s->setRange(0, 100000);
        s->setDecimals(2);
        s->setSuffix(QStringLiteral(" %"));
        s->setValue(12345.67);
        return s;
    };
    auto zeitpunkt = []() -> QWidget* {
        auto* d = new QDateTimeEdit(QDateTime(QDate(2026, 12, 24), QTime(18, 30)));
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
        return d;
    };
    const struct {
        const char* fall;
        std::function<QWidget*()> erzeuge;
        int breite;  // 0: the width the box asks for
        bool abgeschnitten;
    } faelle[] = {
        {"chosen country in a narrow box", auswahl(false, "Österreich"), 60, true},
        {"chosen country at the box's own width", auswahl(false, "Österreich"), 0, false},
        {"chosen country in a wide box", auswahl(false, "Deutschland"), 300, false},
        {"typed country in a narrow box", auswahl(true, "Italien"), 40, true},
        {"typed country at the box's own width", auswahl(true, "Deutschland"), 0, false},
        {"long typed input scrolls", auswahl(true, "Musterstraße 123, Hinterhaus"), 60, false},
        {"date in a narrow field", datum("dd.MM.yyyy"), 60, true},
        {"date at the field's own width", datum("dd.MM.yyyy"), 0, false},
        {"date in a wide field", datum("dd.MM.yyyy"), 200, false},
        {"date with a two-digit year in a wide field", datum("dd.MM.yy"), 200, true},
        {"amount with its unit in a narrow field", zahl, 60, true},
        {"amount with its unit at the field's own width", zahl, 0, false},
        {"date and time in a narrow field", zeitpunkt, 70, true},
        {"date and time at the field's own width", zeitpunkt, 0, false},
    };
    for (const auto& f : faelle) {
        QWidget fenster;
        fenster.resize(400, 100);
        QWidget* w = f.erzeuge();
        w->setParent(&fenster);
        w->setObjectName(QStringLiteral("feld"));
        // as a layout does: the box's own size as it shows
        fenster.show();
        QApplication::processEvents();
        const QSize hinweis = w->sizeHint();
        w->setGeometry(0, 0, f.breite ? f.breite : hinweis.width(), hinweis.height());
        QApplication::processEvents();
        const QString fehler = fenstergeometrie::Abgeschnitten(w);
        EXPECT_EQ(!fehler.isEmpty(), f.abgeschnitten) << f.fall << ": " << fehler.toStdString();
        if (f.abgeschnitten) {
            EXPECT_TRUE(fehler.startsWith(QStringLiteral("feld \""))) << f.fall << ": " << fehler.toStdString();
        }
    }
}

// The walk over a window names the cut box among the faults of the window.
TEST_F(FenstergeometrieTest, TheWalkNamesACutBoxOfTheWindow) {
    QWidget fenster;
    fenster.resize(400, 100);
    auto* land = new QComboBox(&fenster);
    land->setObjectName(QStringLiteral("cb_land"));
    land->addItems({QStringLiteral("Österreich"), QStringLiteral("Deutschland"), QStringLiteral("Italien")});
    land->setGeometry(0, 0, 50, land->sizeHint().height());
    auto* von = new QDateEdit(QDate(2026, 1, 31), &fenster);
    von->setObjectName(QStringLiteral("ed_von"));
    von->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    von->setGeometry(100, 0, von->sizeHint().width(), von->sizeHint().height());
    fenster.show();
    QApplication::processEvents();
    const QStringList fehler = fenstergeometrie::Fehler(&fenster);
    ASSERT_EQ(fehler.size(), 1) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fehler.first().startsWith(QStringLiteral("cb_land \"Österreich\" cut"))) << fehler.first().toStdString();
}

// A caption stands beside its field: the label of a form row whose field is hidden, whose field's layout shows
// nothing, or whose buddy is hidden is named; a row whose field shows (one of several in its layout) and a caption
// spanning its row are not.
TEST_F(FenstergeometrieTest, ACaptionWithoutItsFieldIsNamed) {
    QWidget fenster;
    auto* form = new QFormLayout(&fenster);
    auto feld = [&](const char* name, bool sichtbar) {
        auto* e = new QLineEdit(&fenster);
        e->setObjectName(QLatin1String(name));
        e->setVisible(sichtbar);
        return e;
    };
    form->addRow(QStringLiteral("Betreff"), feld("ed_betreff_e", false));  // another language's field
    form->addRow(QStringLiteral("Betreff"), feld("ed_betreff", true));
    auto* sprachen = new QVBoxLayout;  // five languages in one row, one shown
    sprachen->addWidget(feld("ed_text", true));
    sprachen->addWidget(feld("ed_text_e", false));
    form->addRow(QStringLiteral("Text"), sprachen);
    auto* leer = new QHBoxLayout;
    leer->addWidget(feld("ed_leer", false));
    form->addRow(QStringLiteral("Leer"), leer);
    form->addRow(new QLabel(QStringLiteral("Hinweis über die ganze Zeile"), &fenster));
    auto* name = new QLabel(QStringLiteral("&Name"), &fenster);
    name->setObjectName(QStringLiteral("lbl_name"));
    name->setBuddy(feld("ed_name", false));
    form->addRow(name);
    fenster.show();
    QApplication::processEvents();
    const QStringList fehler = fenstergeometrie::FeldloseBeschriftungen(&fenster);
    EXPECT_EQ(fehler.size(), 3) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fehler.filter(QStringLiteral("\"Betreff\" stands without its field")).size(), 1);
    EXPECT_EQ(fehler.filter(QStringLiteral("\"Leer\" stands without its field")).size(), 1);
    EXPECT_EQ(fehler.filter(QStringLiteral("lbl_name \"Name\" stands without its field ed_name")).size(), 1);
    EXPECT_EQ(fenstergeometrie::Fehler(&fenster).filter(QStringLiteral("without its field")).size(), 3);
}

// A button partly outside its panel is cut: the part outside is neither seen nor clicked.
TEST_F(FenstergeometrieTest, AButtonPartlyOutsideItsPanelIsCut) {
    QWidget fenster;
    fenster.resize(300, 300);
    auto* leiste = new QWidget(&fenster);
    leiste->setObjectName(QStringLiteral("pnl_filter"));
    leiste->setGeometry(0, 0, 40, 100);
    auto* z = new QPushButton(QStringLiteral("Z"), leiste);
    z->setObjectName(QStringLiteral("F26"));
    z->setGeometry(0, 90, 34, 24);
    fenster.show();
    QApplication::processEvents();
    const QStringList fehler = fenstergeometrie::Fehler(&fenster);
    ASSERT_EQ(fehler.size(), 1) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fehler.first().startsWith(QStringLiteral("F26 (0,90 34x24) outside pnl_filter"))) << fehler.first().toStdString();
}
} // namespace
