// A row of controls that carries on below where the room ends: each control keeps its size, rows start at the
// left edge, and what lies under the row moves down with it. The format bar over a text field fits a narrow page.

#include "core/ui/fliesslayout.h"
#include "core/ui/richtext.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFontComboBox>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QWidget* Kasten(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setFixedSize(100, 20);
    return w;
}

} // namespace

TEST(FliessLayout, ControlsCarryOnInRowsWhereTheRoomEnds) {
    const struct {
        int breite;
        int zeilen;  // rows the three controls take
    } faelle[] = {{400, 1}, {304, 1}, {303, 2}, {202, 2}, {201, 3}, {100, 3}};
    for (const auto& f : faelle) {
        QWidget seite;
        auto* v = new QVBoxLayout(&seite);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto* reihe = new TFliessLayout(nullptr, 2);
        QList<QWidget*> kaesten;
        for (int i = 0; i < 3; ++i) {
            kaesten << Kasten(&seite);
            reihe->addWidget(kaesten.last());
        }
        v->addLayout(reihe);
        auto* darunter = new QLabel(QStringLiteral("darunter"), &seite);
        v->addWidget(darunter);
        v->addStretch();
        EXPECT_EQ(seite.minimumSizeHint().width(), 100) << f.breite;
        seite.resize(f.breite, 300);
        seite.show();
        QApplication::processEvents();
        QList<int> zeilen;
        for (int i = 0; i < 3; ++i) {
            const QRect r = kaesten[i]->geometry();
            EXPECT_EQ(r.size(), QSize(100, 20)) << f.breite;
            EXPECT_LE(r.right(), f.breite - 1) << f.breite << " control " << i << " outside";
            if (zeilen.isEmpty() || zeilen.last() != r.top()) {
                EXPECT_EQ(r.left(), 0) << f.breite << " a row starts at the left edge";
                zeilen << r.top();
            } else {
                EXPECT_EQ(r.left(), kaesten[i - 1]->geometry().right() + 1 + 2) << f.breite;
            }
        }
        EXPECT_EQ(zeilen.size(), f.zeilen) << f.breite;
        EXPECT_EQ(zeilen.last(), (f.zeilen - 1) * 22) << f.breite;
        EXPECT_GE(darunter->geometry().top(), kaesten[2]->geometry().bottom() + 1) << f.breite << " the label under the row overlaps it";
    }
}

TEST(FormatLeiste, FitsANarrowPage) {
    QWidget seite;
    auto* v = new QVBoxLayout(&seite);
    auto* text = new QTextEdit(&seite);
    auto* leiste = new TFormatLeiste(text, &seite);
    v->addWidget(leiste);
    v->addWidget(text);
    // no wider than its buttons in a row, the font box no wider than a usual font's name
    EXPECT_LT(leiste->minimumSizeHint().width(), 320);
    seite.resize(leiste->minimumSizeHint().width() + 20, 300);
    seite.show();
    QApplication::processEvents();
    EXPECT_GT(leiste->btn_fett->geometry().top(), leiste->cb_schriftart->geometry().bottom()) << "the buttons lie under the font";
    EXPECT_GE(text->geometry().top(), leiste->geometry().bottom()) << "the text field lies under the bar";
    for (QWidget* k : leiste->findChildren<QWidget*>()) {
        if (k->isVisible() && k->parentWidget() == leiste) {
            EXPECT_TRUE(QRect(QPoint(0, 0), leiste->size()).contains(k->geometry())) << k->objectName().toStdString();
        }
    }
}
