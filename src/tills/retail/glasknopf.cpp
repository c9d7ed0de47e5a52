#include "tills/retail/glasknopf.h"

#include <QFontMetricsF>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace {
// The room around the caption inside the button's frame.
constexpr int kRand = 3;
// Below this the caption is no longer read from arm's length; a font given in pixels stops at its like.
constexpr double kKleinstePixel = 9.0;
constexpr double kSchritt = 0.5;

double Groesse(const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : double(f.pixelSize()); }

QFont MitGroesse(QFont f, double g) {
    if (f.pointSizeF() > 0)
        f.setPointSizeF(g);
    else
        f.setPixelSize(std::max(1, int(std::lround(g))));
    return f;
}

// The caption's lines, filled word by word; an explicit line break stays one. `zuBreit` tells whether a word
// alone is wider than the line.
QStringList Zeilen(const QString& text, const QFontMetricsF& fm, qreal breite, bool& zuBreit) {
    QStringList zeilen;
    zuBreit = false;
    for (const QString& absatz : text.split(QLatin1Char('\n'))) {
        QString zeile;
        for (const QString& wort : absatz.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (fm.horizontalAdvance(wort) > breite)
                zuBreit = true;
            const QString laenger = zeile.isEmpty() ? wort : zeile + QLatin1Char(' ') + wort;
            if (zeile.isEmpty() || fm.horizontalAdvance(laenger) <= breite) {
                zeile = laenger;
            } else {
                zeilen << zeile;
                zeile = wort;
            }
        }
        zeilen << zeile;
    }
    return zeilen;
}
} // namespace

TKnopfBeschriftung PasseBeschriftungEin(const QString& text, const QFont& schrift, const QSize& feld) {
    const double start = Groesse(schrift);
    const double kleinste = std::min(start, schrift.pointSizeF() > 0 ? kKleinsteBeschriftung : kKleinstePixel);
    const qreal breite = std::max(1, feld.width());
    TKnopfBeschriftung b;
    bool zuBreit = false;
    for (double g = start;; g -= kSchritt) {
        if (g < kleinste)
            g = kleinste;
        b.Schrift = MitGroesse(schrift, g);
        const QFontMetricsF fm(b.Schrift);
        b.Zeilen = Zeilen(text, fm, breite, zuBreit);
        if (!zuBreit && b.Zeilen.size() * fm.height() <= feld.height())
            return b;
        if (g <= kleinste)
            break;
    }
    // even the smallest caption does not fit: a word too wide shrinks it on until the word fits its line
    for (double g = Groesse(b.Schrift) - kSchritt; zuBreit && g >= 1.0; g -= kSchritt) {
        b.Schrift = MitGroesse(schrift, g);
        b.Zeilen = Zeilen(text, QFontMetricsF(b.Schrift), breite, zuBreit);
    }
    const QFontMetricsF fm(b.Schrift);
    const int platz = std::max(1, int(feld.height() / fm.height()));
    if (b.Zeilen.size() > platz) {
        const QString rest = b.Zeilen.mid(platz - 1).join(QLatin1Char(' '));
        b.Zeilen = b.Zeilen.mid(0, platz - 1);
        b.Zeilen << fm.elidedText(rest, Qt::ElideRight, breite);
    }
    return b;
}

TGlasKnopf::TGlasKnopf(QWidget* parent, const char* name) : QPushButton(parent) {
    setObjectName(QString::fromLatin1(name));
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // read by the geometry checks: the caption wraps instead of widening the button
    setProperty("Zeilenumbruch", true);
    // a touch key: a tap leaves the focus where typing goes (the barcode or PLU field), and Enter never
    // presses the key tapped last
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    SetBackColor(QColor(192, 192, 192));  // silver, as an empty button
}

QSize TGlasKnopf::minimumSizeHint() const {
    const QFontMetrics fm(font());
    return QSize(fm.averageCharWidth() * 4 + 2 * kRand, fm.height() + 2 * kRand);
}

QSize TGlasKnopf::sizeHint() const {
    const QFontMetrics fm(font());
    const int bild = icon().isNull() ? 0 : iconSize().width() + kRand;
    return QSize(fm.averageCharWidth() * 10 + bild + 2 * kRand, 2 * fm.height() + 2 * kRand);
}

namespace {
// "&&" in a caption is a plain "&"
QString Beschriftungstext(const QString& text) { return QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")); }

// The room inside the frame, and the picture's place in it: left of the caption, or alone in the middle.
QRect Innenfeld(const QPushButton& knopf, const QStyleOptionButton& opt) {
    // the frame's own room, and never closer to the edge than the geometry checks allow
    return knopf.style()
        ->subElementRect(QStyle::SE_PushButtonContents, &opt, &knopf)
        .adjusted(kRand, 0, -kRand, 0)
        .intersected(knopf.rect().adjusted(5, 2, -5, -2));
}

QRect Bildplatz(const QPushButton& knopf, const QRect& feld, bool mitText) {
    QRect platz(QPoint(0, 0), knopf.iconSize().boundedTo(feld.size()));
    platz.moveCenter(feld.center());
    if (mitText)
        platz.moveLeft(feld.left());
    return platz;
}
} // namespace

QRect TGlasKnopf::Beschriftungsfeld() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QRect feld = Innenfeld(*this, opt);
    if (!icon().isNull())
        feld.setLeft(Bildplatz(*this, feld, true).right() + kRand + 1);
    return feld;
}

QFont TGlasKnopf::Beschriftungsschrift() const {
    return PasseBeschriftungEin(Beschriftungstext(text()), font(), Beschriftungsfeld().size()).Schrift;
}

void TGlasKnopf::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString text = Beschriftungstext(opt.text);
    const QIcon bild = opt.icon;
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);
    QRect feld = Innenfeld(*this, opt);
    const QPoint versatz = isDown() || isChecked() ? QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                                                            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this))
                                                   : QPoint();
    if (!bild.isNull()) {
        const QRect platz = Bildplatz(*this, feld, !text.isEmpty());
        bild.paint(&p, platz.translated(versatz), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        if (!text.isEmpty())
            feld.setLeft(platz.right() + kRand + 1);
    }
    if (text.isEmpty())
        return;
    const TKnopfBeschriftung b = PasseBeschriftungEin(text, font(), feld.size());
    feld.translate(versatz);
    p.setClipRect(feld);
    p.setFont(b.Schrift);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const qreal zeile = QFontMetricsF(b.Schrift).height();
    qreal y = feld.top() + (feld.height() - zeile * b.Zeilen.size()) / 2;
    for (const QString& z : b.Zeilen) {
        p.drawText(QRectF(feld.left(), y, feld.width(), zeile), Qt::AlignCenter, z);
        y += zeile;
    }
}

bool TGlasKnopf::Leer() const {
    const QString h = Hint.trimmed();
    return h.isEmpty() || h == QLatin1String("-1");
}

void TGlasKnopf::SetBackColor(const QColor& farbe) {
    m_farbe = farbe;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(farbe.name()));
}

void TGlasKnopf::SetPicture(const QString& datei) {
    QPixmap bild;
    if (datei.isEmpty() || !bild.load(datei))
        return;
    setIcon(QIcon(bild));
    setIconSize(QSize(40, 40));
}

void TGlasKnopf::ClearPicture() { setIcon(QIcon()); }

QColor AusTColor(int farbe) { return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF); }
