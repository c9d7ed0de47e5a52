#include "core/session.h"
#include "core/ui/ttisch.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QPalette>

class TischTest : public RvTest {};

TEST_F(TischTest, TileSitsOnThePageOfItsRoomWithItsFixedControls) {
    QWidget plan;
    for (int i = 1; i <= 9; ++i) {
        auto* page = new QWidget(&plan);
        page->setObjectName(QStringLiteral("p%1").arg(i));
    }
    SetTischSeitenFinderPlan([&](int room) { return plan.findChild<QWidget*>(QStringLiteral("p%1").arg(room)); });

    ttisch* tile = ttisch::CreateForPlan(&plan, 3);
    EXPECT_EQ(tile->parentWidget(), plan.findChild<QWidget*>(QStringLiteral("p3")));
    EXPECT_EQ(tile->geometry(), QRect(7, 78, 75, 87));
    EXPECT_EQ(tile->palette().color(QPalette::Window), QColor(253, 220, 153));
    EXPECT_EQ(tile->imagetisch->geometry(), QRect(5, 18, 65, 53));
    EXPECT_FALSE(tile->imagetisch->isEnabled());
    EXPECT_EQ(tile->lbl_tischconst->text(), QStringLiteral("Tischtyp"));
    EXPECT_EQ(tile->lbl_tischnummer->pos(), QPoint(46, 2));
    EXPECT_TRUE(tile->lbl_tischnummer->font().bold());
    ASSERT_NE(tile->lbl_guthaben, nullptr);
    EXPECT_TRUE(tile->lbl_guthaben->isHidden());
    EXPECT_TRUE(tile->pnl_mittag->isHidden());
    EXPECT_EQ(tile->pnl_mittag->geometry(), QRect(5, 73, 10, 11));
    EXPECT_EQ(tile->pnl_abend->geometry(), QRect(16, 73, 10, 11));
    EXPECT_EQ(tile->pnl_abend->palette().color(QPalette::Window), QColor(47, 187, 255));
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("lbl_info2")), tile->lbl_info2);

    ttisch* lost = ttisch::CreateForPlan(&plan, 10);
    EXPECT_EQ(lost->parentWidget(), nullptr);
    SetTischSeitenFinderPlan({});

    // Without a registered finder the owner's own page panels are used; the transfer tile has no balance.
    ttisch* transfer = ttisch::CreateForTransfer(&plan, 9);
    EXPECT_EQ(transfer->parentWidget(), plan.findChild<QWidget*>(QStringLiteral("p9")));
    EXPECT_EQ(transfer->lbl_guthaben, nullptr);
    EXPECT_EQ(transfer->findChild<QLabel*>(QStringLiteral("lbl_guthaben")), nullptr);
}

TEST_F(TischTest, AmountShowsTheEuroSignOrTheCurrencyCode) {
    const struct {
        const char* code;
        const char* shown;
    } cases[] = {{"euro", "€0,00"}, {"EUR", "€0,00"}, {"", "€0,00"}, {"CHF", "CHF0,00"}, {"chf", "chf0,00"}};
    for (const auto& c : cases) {
        Session().CurrentWaehrungskuerzel = QString::fromUtf8(c.code);
        std::unique_ptr<ttisch> tile(ttisch::CreateForTransfer(nullptr, 1));
        EXPECT_EQ(tile->lbl_info2->text(), QString::fromUtf8(c.shown)) << c.code;
    }
}
