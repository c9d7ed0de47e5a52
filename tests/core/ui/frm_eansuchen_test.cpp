#include "core/ui/frm_eansuchen.h"

#include "core/session.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class FrmEansuchenTest : public RvTest {};

TEST_F(FrmEansuchenTest, HandsBackTheCodeAsTypedOnlyWhenItIsNotBlank) {
    Session().SelectedCode = QStringLiteral("alt");
    Tfrm_eansuchen d;
    d.show();
    EXPECT_TRUE(d.ed_eancode->text().isEmpty());
    d.ed_eancode->setText(QStringLiteral("   "));
    d.btn_suchen->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Session().SelectedCode, QStringLiteral("alt"));
    QTest::keyClick(&d, Qt::Key_F4);
    EXPECT_TRUE(d.ed_eancode->text().isEmpty());
    d.ed_eancode->setText(QStringLiteral(" 9001234 "));
    d.btn_suchen->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Session().SelectedCode, QStringLiteral(" 9001234 "));

    Session().SelectedCode.clear();
    Tfrm_eansuchen abbruch;
    abbruch.show();
    abbruch.ed_eancode->setText(QStringLiteral("123"));
    abbruch.btn_abbrechen->click();
    EXPECT_TRUE(Session().SelectedCode.isEmpty());
}
