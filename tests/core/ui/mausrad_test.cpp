// A settings page that scrolls: the wheel over a spin box or a drop-down list scrolls the page and changes no
// value unless the field has the focus.

#include "core/ui/mausrad.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

void Rad(QWidget* w, int winkel = 120) {
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, winkel), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(Mausrad, FieldsKeepTheirValueUnderTheWheelUnlessFocused) {
    QScrollArea bereich;
    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);
    auto* text = new QLineEdit;  // the field the user types in: it has the focus, the others do not
    l->addWidget(text);
    auto* zahl = new QSpinBox;
    zahl->setRange(0, 100);
    zahl->setValue(10);
    auto* liste = new QComboBox;
    liste->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")});
    l->addWidget(zahl);
    l->addWidget(liste);
    bereich.setWidget(seite);
    MausradNurMitFokus(&bereich);
    // a field the page gains later is covered too
    auto* spaeter = new QSpinBox;
    spaeter->setValue(5);
    l->addWidget(spaeter);
    bereich.show();
    text->setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(zahl->hasFocus());

    for (QWidget* w : {static_cast<QWidget*>(zahl), static_cast<QWidget*>(liste), static_cast<QWidget*>(spaeter)})
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus) << "the wheel would give the field the focus";
    Rad(zahl);
    Rad(liste);
    Rad(spaeter);
    EXPECT_EQ(zahl->value(), 10);
    EXPECT_EQ(liste->currentIndex(), 0);
    EXPECT_EQ(spaeter->value(), 5);

    // with the focus the wheel is the field's
    bereich.activateWindow();
    if (!QTest::qWaitForWindowActive(&bereich))
        GTEST_SKIP() << "the platform activates no window";
    zahl->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(zahl->hasFocus());
    Rad(zahl);
    EXPECT_EQ(zahl->value(), 11);
}

// The scroll bar of a page below the area is no value field: the wheel over it, and over the page, scrolls.
TEST(Mausrad, TheWheelOverTheScrollBarScrollsThePage) {
    QWidget fenster;
    auto* v = new QVBoxLayout(&fenster);
    auto* bereich = new QScrollArea;
    bereich->setWidgetResizable(true);
    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);
    for (int i = 0; i < 40; ++i)
        l->addWidget(new QLineEdit);
    bereich->setWidget(seite);
    v->addWidget(bereich);
    MausradNurMitFokus(&fenster);
    fenster.resize(300, 200);
    fenster.show();
    QCoreApplication::processEvents();
    QScrollBar* balken = bereich->verticalScrollBar();
    ASSERT_GT(balken->maximum(), 0);
    EXPECT_NE(balken->focusPolicy(), Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(balken), bereich->viewport()}) {
        balken->setValue(balken->maximum() / 2);
        const int vorher = balken->value();
        Rad(w, -120);
        EXPECT_GT(balken->value(), vorher) << w->metaObject()->className();
    }
}
