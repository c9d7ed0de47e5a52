#include "core/ui/fenstergrid.h"
#include "core/ui/frm_hintergrund.h"
#include "core/ui/frm_wartefenster.h"
#include "support/testsupport.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class SmallWindowsTest : public RvTest {};

TEST_F(SmallWindowsTest, WaitWindowShowsCaptionTextAndFreesItselfOnClose) {
    QPointer<Tfrm_wartefenster> w = new Tfrm_wartefenster();
    w->ShowAndPaint();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wartefenster"));
    auto* text = w->findChild<QLabel*>(QStringLiteral("lbl_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("bitte warten"));
    EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("cl_1")), nullptr);
    EXPECT_EQ(frm_wartefenster, w.data());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(frm_wartefenster, nullptr);
}

TEST_F(SmallWindowsTest, BackgroundMaximisesAndClosesOnDoubleClick) {
    QPointer<Tfrm_hintergrund> b = new Tfrm_hintergrund();
    b->show();
    EXPECT_TRUE(b->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(b->palette().color(QPalette::Window), QColor(0xD6, 0xDF, 0xF7));
    QTest::mouseDClick(b.data(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
}

// Every button of the record navigator shows something the machine can draw: an icon, or a text whose
// characters some installed font has (a sign no font has shows as an empty box).
TEST_F(SmallWindowsTest, NavigatorButtonsShowNoSignThatNoInstalledFontHas) {
    TDatenNavigator navigator;
    const QStringList familien = QFontDatabase::families();
    ASSERT_FALSE(familien.isEmpty());
    const auto zeichenbar = [&familien](char32_t zeichen) {
        for (const QString& familie : familien)
            if (QFontMetrics(QFont(familie)).inFontUcs4(zeichen))
                return true;
        return false;
    };
    const QList<QPushButton*> knoepfe = navigator.findChildren<QPushButton*>();
    ASSERT_EQ(knoepfe.size(), 11);
    for (const QPushButton* b : knoepfe) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(!b->icon().isNull() || !b->text().isEmpty()) << "the button shows nothing";
        for (const char32_t zeichen : b->text().toUcs4())
            EXPECT_TRUE(zeichenbar(zeichen)) << "U+" << std::hex << static_cast<unsigned>(zeichen);
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
}
