#include "tills/retail/glasknopf.h"

#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextOption>

namespace {
// The room around the caption inside the button's frame.
constexpr int kRand = 3;

QTextOption Umbruch() {
    QTextOption o(Qt::AlignCenter);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}
} // namespace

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

void TGlasKnopf::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString text = QString(opt.text).replace(QStringLiteral("&&"), QStringLiteral("&"));  // "&&" is a plain "&"
    const QIcon bild = opt.icon;
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);
    QRect feld = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).adjusted(kRand, 0, -kRand, 0);
    if (isDown() || isChecked())
        feld.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
    // a picture stands left of the caption, or alone in the middle
    if (!bild.isNull()) {
        const QSize g = iconSize().boundedTo(feld.size());
        QRect platz(QPoint(0, 0), g);
        platz.moveCenter(feld.center());
        if (!text.isEmpty())
            platz.moveLeft(feld.left());
        bild.paint(&p, platz, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        if (!text.isEmpty())
            feld.setLeft(platz.right() + kRand);
    }
    if (text.isEmpty())
        return;
    p.setClipRect(feld);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(QRectF(feld), text, Umbruch());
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
