#include "core/ui/frm_hintergrund.h"
#include "core/ui/frm_wartefenster.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QPointer>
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
