// The caption of a touch button of the tills and the layout editor: it wraps between words or shrinks, never
// breaks inside a word; and the geometry walker finds a caption that does break inside a word.

#include "support/fenstergeometrie.h"
#include "tills/retail/glasknopf.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QStringList Woerter(const QString& text) { return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts); }

QFont Schrift(double punkte) {
    QFont f = QApplication::font();
    f.setPointSizeF(punkte);
    return f;
}

// Every line is made of whole words of the caption in their order, and no line is wider than the field.
void PruefeGanzeWoerter(const QString& text, const TKnopfBeschriftung& b, const QSize& feld, const char* fall) {
    const QFontMetricsF fm(b.Schrift);
    QStringList gezeigt;
    for (const QString& z : b.Zeilen) {
        EXPECT_LE(fm.horizontalAdvance(z), feld.width()) << fall << ": \"" << z.toStdString() << "\"";
        gezeigt << Woerter(z);
    }
    const QStringList alle = Woerter(text);
    for (int i = 0; i < gezeigt.size(); ++i) {
        QString wort = gezeigt[i];
        if (i == gezeigt.size() - 1 && wort.endsWith(QChar(0x2026)))
            continue;  // the last line of a caption left off ends in "…"
        ASSERT_LT(i, alle.size()) << fall;
        EXPECT_EQ(wort, alle[i]) << fall << ": word " << i;
    }
}

TEST(KnopfBeschriftung, WrapsBetweenWordsAndShrinksBeforeAWordWouldBreak) {
    const QFont basis = Schrift(12);
    const QFontMetricsF fm(basis);
    const int zeile = int(std::ceil(fm.height()));
    const int mineralwasser = int(std::ceil(fm.horizontalAdvance(QStringLiteral("Mineralwasser"))));
    const struct Fall {
        const char* name;
        QString text;
        QSize feld;
        int zeilen;  // lines shown; 0: any
        bool kleiner; // drawn smaller than the button's font
        bool unterKleinster; // smaller than the smallest font, for a word that fits no other way
    } faelle[] = {
        {"short caption on one line", QStringLiteral("Speisen"), QSize(200, 3 * zeile), 1, false, false},
        {"two words on two lines", QStringLiteral("Mineralwasser prickelnd"), QSize(mineralwasser + 4, 3 * zeile), 2, false, false},
        {"one word a little too wide shrinks", QStringLiteral("Mineralwasser"), QSize(mineralwasser * 4 / 5, 3 * zeile), 1, true, false},
        {"shop's long word shrinks", QStringLiteral("Geschenkpapier rot"), QSize(mineralwasser * 4 / 5, 3 * zeile), 0, true, false},
        {"too many lines shrink", QStringLiteral("Wiener Schnitzel vom Kalb mit Erdäpfelsalat"), QSize(mineralwasser, 2 * zeile), 0, true, false},
        {"a word too wide at the smallest font", QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän"), QSize(60, 3 * zeile), 1, true, true},
        {"explicit line break stays", QStringLiteral("Zipfer\nMärzen"), QSize(200, 3 * zeile), 2, false, false},
    };
    for (const Fall& f : faelle) {
        const TKnopfBeschriftung b = PasseBeschriftungEin(f.text, basis, f.feld);
        PruefeGanzeWoerter(f.text, b, f.feld, f.name);
        if (f.zeilen > 0) {
            EXPECT_EQ(b.Zeilen.size(), f.zeilen) << f.name << ": " << b.Zeilen.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_LE(b.Zeilen.size() * QFontMetricsF(b.Schrift).height(), f.feld.height() + 0.01) << f.name;
        EXPECT_EQ(b.Schrift.pointSizeF() < basis.pointSizeF(), f.kleiner) << f.name << ": " << b.Schrift.pointSizeF();
        EXPECT_EQ(b.Schrift.pointSizeF() < kKleinsteBeschriftung, f.unterKleinster) << f.name << ": " << b.Schrift.pointSizeF();
    }
}

// Far too many words for the field at the smallest font: the lines that fit show whole words and the last
// one ends in "…"; a font already below the smallest is left as it is when the caption fits.
TEST(KnopfBeschriftung, ACaptionLongerThanTheButtonHoldsEndsInAnEllipsis) {
    const QString text = QStringLiteral("eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf dreizehn vierzehn");
    const QSize feld(50, 30);
    const TKnopfBeschriftung b = PasseBeschriftungEin(text, Schrift(12), feld);
    PruefeGanzeWoerter(text, b, feld, "ellipsis");
    ASSERT_FALSE(b.Zeilen.isEmpty());
    EXPECT_TRUE(b.Zeilen.last().endsWith(QChar(0x2026))) << b.Zeilen.join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(b.Schrift.pointSizeF(), kKleinsteBeschriftung);

    const TKnopfBeschriftung klein = PasseBeschriftungEin(QStringLiteral("Tee"), Schrift(6), QSize(100, 40));
    EXPECT_DOUBLE_EQ(klein.Schrift.pointSizeF(), 6.0);
}

// The walker's check on a small window: a wrapping button that breaks "Mineralwasser" is found; the tills'
// button of the same size shrinks its caption and passes, as does its caption's height.
TEST(KnopfBeschriftung, TheGeometryWalkerFindsACaptionBrokenInsideAWord) {
    QWidget fenster;
    fenster.resize(300, 100);
    QFont f = fenster.font();
    f.setPointSizeF(12);
    const int breite = int(QFontMetricsF(f).horizontalAdvance(QStringLiteral("Mineralwasser")) * 0.7) + 10;

    auto* bricht = new QPushButton(QStringLiteral("Mineralwasser"), &fenster);
    bricht->setObjectName(QStringLiteral("bricht"));
    bricht->setProperty("Zeilenumbruch", true);  // wraps where the room ends, as a plain wrapping caption does
    bricht->setFont(f);
    bricht->setGeometry(0, 0, breite, 60);

    auto* glas = new TGlasKnopf(&fenster, "glas");
    glas->setText(QStringLiteral("Mineralwasser"));
    glas->setFont(f);
    glas->setGeometry(150, 0, breite, 60);
    fenster.show();
    QApplication::processEvents();

    const QStringList fehler = fenstergeometrie::WortBrueche(&fenster);
    ASSERT_EQ(fehler.size(), 1) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fehler.first().contains(QStringLiteral("bricht"))) << fehler.first().toStdString();
    EXPECT_TRUE(fehler.first().contains(QStringLiteral("\"Mineralwasser\""))) << fehler.first().toStdString();
    EXPECT_TRUE(fenstergeometrie::WortGebrochen(glas).isEmpty());
    EXPECT_TRUE(fenstergeometrie::Abgeschnitten(glas).isEmpty()) << fenstergeometrie::Abgeschnitten(glas).toStdString();
    EXPECT_LT(fenstergeometrie::Beschriftungsschrift(glas).pointSizeF(), 12.0);
}

} // namespace
