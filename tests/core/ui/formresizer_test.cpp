// The form resizer: fonts in proportion to the window against its design size, held to 8 .. 48 points, fonts
// the form sets itself, the switch, and no window that grows by its own fonts.

#include "core/ui/formresizer.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

class FormResizerTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        form = std::make_unique<QWidget>();
        QFont f = form->font();
        f.setPointSizeF(9);
        form->setFont(f);
        auto* v = new QVBoxLayout(form.get());
        knopf = new QPushButton(QStringLiteral("OK"), form.get());
        QFont k = knopf->font();
        k.setPointSizeF(10);
        knopf->setFont(k);
        text = new QLabel(QStringLiteral("Tisch"), form.get());
        v->addWidget(knopf);
        v->addWidget(text);
        form->resize(400, 300);
        resizer = new TFormResizer(form.get());
        form->show();
        QApplication::processEvents();
    }
    void Groesse(int w, int h) {
        form->resize(w, h);
        QApplication::processEvents();
    }
    std::unique_ptr<QWidget> form;
    QPushButton* knopf = nullptr;
    QLabel* text = nullptr;
    TFormResizer* resizer = nullptr;
};

TEST_F(FormResizerTest, FontsFollowTheWindowWithinEightAndFortyEightPoints) {
    EXPECT_EQ(resizer->Entwurfsgroesse(), QSize(400, 300));
    struct Fall {
        QSize groesse;
        double knopf, text;  // design 10 and 9 points
    } faelle[] = {
        {{800, 600}, 20, 18},
        {{400, 300}, 10, 9},
        {{1200, 900}, 30, 27},
        {{800, 300}, 10, 9},    // the narrower side decides: the text must still fit the height
        {{2400, 1800}, 48, 48}, // held to 48
        {{200, 150}, 8, 8},     // 5 and 4.5 held to 8
        {{300, 225}, 8, 8},     // 7.5 and 6.75
        {{360, 270}, 9, 8.1},
    };
    for (const Fall& f : faelle) {
        Groesse(f.groesse.width(), f.groesse.height());
        EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), f.knopf) << f.groesse.width() << "x" << f.groesse.height();
        EXPECT_NEAR(text->font().pointSizeF(), f.text, 0.01) << f.groesse.width() << "x" << f.groesse.height();
    }
}

TEST_F(FormResizerTest, AFontTheFormSetsLaterIsThatControlsDesignSize) {
    Groesse(800, 600);
    // the form's own option sets the button font while the window is twice its size
    QFont k = knopf->font();
    k.setPointSizeF(12);
    knopf->setFont(k);
    Groesse(800, 601);
    EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), 24.0);
    Groesse(400, 300);
    EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), 12.0);
    // a control given a font of its own later (bold only) keeps following the window from its design size
    Groesse(800, 600);
    QFont fett = text->font();
    fett.setBold(true);
    text->setFont(fett);
    Groesse(400, 300);
    EXPECT_NEAR(text->font().pointSizeF(), 9.0, 0.01);
    EXPECT_TRUE(text->font().bold());
}

TEST_F(FormResizerTest, SwitchedOffTheFontsGoBackAndAResizeChangesNone) {
    Groesse(800, 600);
    resizer->SetAktiv(false);
    EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), 10.0);
    EXPECT_NEAR(text->font().pointSizeF(), 9.0, 0.01);
    Groesse(1200, 900);
    EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), 10.0);
    EXPECT_DOUBLE_EQ(resizer->Faktor(), 1.0);
    resizer->SetAktiv(true);
    EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), 30.0);
}

TEST(FormResizer, FontsNeverGrowTheWindowBeyondItsSize) {
    // A row of long captions as tight as the layout allows: the width is the limit, not the height.
    QWidget form;
    auto* h = new QHBoxLayout(&form);
    for (int i = 0; i < 8; ++i)
        h->addWidget(new QPushButton(QStringLiteral("Tagesabrechnung %1").arg(i), &form));
    form.resize(form.minimumSizeHint());
    form.show();
    QApplication::processEvents();
    TFormResizer resizer(&form);
    resizer.Aufzeichnen();
    const QSize entwurf = form.size();
    for (const QSize groesse : {QSize(entwurf.width() * 3 / 2, entwurf.height() * 4), entwurf * 2, entwurf}) {
        form.resize(groesse);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(form.size(), groesse) << "the window keeps the size it was given " << resizer.Faktor() << " " << entwurf.width() << "x" << entwurf.height() << " min " << form.minimumSize().width() << "x" << form.minimumSize().height() << " size " << form.width() << "x" << form.height();
        EXPECT_LE(form.minimumSizeHint().width(), groesse.width());
        EXPECT_LE(form.minimumSizeHint().height(), groesse.height());
    }
    EXPECT_DOUBLE_EQ(resizer.Faktor(), 1.0);
}

TEST(FormResizer, SizesAreHeldToTheRange) {
    struct Fall {
        double entwurf, faktor, erwartet;
    } faelle[] = {{10, 2, 20}, {30, 2, 48}, {10, 0.5, 8}, {7, 1, 8}, {60, 1, 48}, {12, 1.5, 18}};
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(TFormResizer::Schriftgroesse(f.entwurf, f.faktor, 8, 48), f.erwartet) << f.entwurf << " " << f.faktor;
}

} // namespace
