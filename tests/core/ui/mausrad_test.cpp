// A settings page that scrolls: the wheel over a spin box or a drop-down list scrolls the page and changes no
// value unless the field has the focus.

#include "core/ui/mausrad.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

void Rad(QWidget* w) {
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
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
