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

// The sizes the design gave controls follow the window as the fonts do; a control without one is left to its
// layout, and a size the form's code sets later is that control's design size.
TEST(FormResizer, DesignSizesOfControlsFollowTheWindow) {
    QWidget form;
    auto* v = new QVBoxLayout(&form);
    auto* taste = new QPushButton(QStringLiteral("7"), &form);
    taste->setMinimumHeight(56);
    auto* fuss = new QWidget(&form);
    fuss->setFixedHeight(40);
    auto* text = new QLabel(QStringLiteral("Gesamt"), &form);
    v->addWidget(taste);
    v->addWidget(fuss);
    v->addWidget(text);
    form.resize(400, 300);
    form.show();
    QApplication::processEvents();
    TFormResizer resizer(&form);
    resizer.Aufzeichnen();
    struct Fall {
        QSize groesse;
        int taste, fuss;
    } faelle[] = {{{800, 600}, 112, 80}, {{400, 300}, 56, 40}, {{360, 270}, 50, 36}, {{800, 300}, 56, 40}};
    for (const Fall& f : faelle) {
        form.resize(f.groesse);
        QApplication::processEvents();
        EXPECT_EQ(taste->minimumHeight(), f.taste) << f.groesse.width() << "x" << f.groesse.height();
        EXPECT_EQ(fuss->minimumHeight(), f.fuss) << f.groesse.width() << "x" << f.groesse.height();
        EXPECT_EQ(fuss->maximumHeight(), f.fuss) << f.groesse.width() << "x" << f.groesse.height();
        EXPECT_EQ(text->minimumSize(), QSize(0, 0));
    }
    // the window may be smaller than the design: everything shrinks with it
    EXPECT_LT(form.minimumHeight(), 300);
    form.resize(800, 600);
    QApplication::processEvents();
    taste->setMinimumHeight(60);
    form.resize(800, 601);
    QApplication::processEvents();
    EXPECT_EQ(taste->minimumHeight(), 120);
    form.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(taste->minimumHeight(), 60);
    form.resize(800, 600);
    QApplication::processEvents();
    resizer.SetAktiv(false);
    EXPECT_EQ(taste->minimumHeight(), 60);
    EXPECT_EQ(fuss->maximumHeight(), 40);
}

// A short caption's button is as wide as its caption at the scaled font, not the style's least button width, so a
// row of them fits a small window; a width the form gave a button is a design size and scales.
TEST(FormResizer, AButtonIsAsWideAsItsCaptionNeeds) {
    QWidget form;
    auto* h = new QHBoxLayout(&form);
    QList<QPushButton*> kurz;
    for (const char* text : {"P", "H", "Text", "+"}) {
        kurz << new QPushButton(QString::fromUtf8(text), &form);
        h->addWidget(kurz.last());
    }
    auto* breit = new QPushButton(QStringLiteral("OK"), &form);
    breit->setMinimumWidth(120);
    h->addWidget(breit);
    const int vorher = form.minimumSizeHint().width();
    TFormResizer resizer(&form);
    form.resize(400, 60);
    form.show();
    QApplication::processEvents();
    EXPECT_LT(form.minimumSizeHint().width(), vorher) << "the row no longer needs the style's 80 pixels a key";
    for (const QSize groesse : {QSize(400, 60), QSize(800, 120)}) {
        form.resize(groesse);
        QApplication::processEvents();
        for (QPushButton* b : kurz) {
            EXPECT_GE(b->width(), QFontMetrics(b->font()).horizontalAdvance(b->text())) << b->text().toStdString() << " at " << groesse.width();
            EXPECT_LT(b->minimumWidth(), b->sizeHint().width()) << b->text().toStdString() << " at " << groesse.width();
        }
        EXPECT_EQ(breit->minimumWidth(), 120 * groesse.width() / 400);
    }
}

TEST(FormResizer, SizesAreHeldToTheRange) {
    struct Fall {
        double entwurf, faktor, erwartet;
    } faelle[] = {{10, 2, 20}, {30, 2, 48}, {10, 0.5, 8}, {7, 1, 8}, {60, 1, 48}, {12, 1.5, 18}};
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(TFormResizer::Schriftgroesse(f.entwurf, f.faktor, 8, 48), f.erwartet) << f.entwurf << " " << f.faktor;
}

} // namespace
