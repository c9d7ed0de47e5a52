/*
 * Lays items out left to right and wraps them into a further row where the width ends. Ordne does
 * both the measuring and the placing: heightForWidth runs it without moving anything, setGeometry
 * runs it again to place the items, so the promised height and the real rows come from the same
 * arithmetic. Items that report themselves empty count in no size and take no gap.
 */
#include "core/ui/fliesslayout.h"

#include <QWidget>
#include <algorithm>

TFliessLayout::TFliessLayout(QWidget* parent, int abstand) : QLayout(parent), m_abstand(abstand) {
    setContentsMargins(0, 0, 0, 0);
}

TFliessLayout::~TFliessLayout() {
    // The layout owns its items; takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFliessLayout::addItem(QLayoutItem* item) { m_items.append(item); }

int TFliessLayout::count() const { return int(m_items.size()); }

QLayoutItem* TFliessLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* TFliessLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TFliessLayout::expandingDirections() const { return {}; }

bool TFliessLayout::hasHeightForWidth() const { return true; }

int TFliessLayout::heightForWidth(int breite) const { return Ordne(QRect(0, 0, breite, 0), false); }

QSize TFliessLayout::minimumSize() const {
    // the widest single control: every other one may move to a row of its own
    QSize groesse;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            groesse = groesse.expandedTo(item->sizeHint().expandedTo(item->minimumSize()));
    const QMargins m = contentsMargins();
    return groesse + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFliessLayout::sizeHint() const {
    // all in one row
    int breite = 0, hoehe = 0, sichtbar = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        breite += s.width();
        hoehe = std::max(hoehe, s.height());
        ++sichtbar;
    }
    const QMargins m = contentsMargins();
    // Gaps lie only between visible items: three of width 50 with a gap of 4 need 158. The max
    // keeps an empty row from a negative gap.
    return QSize(breite + std::max(0, sichtbar - 1) * m_abstand + m.left() + m.right(), hoehe + m.top() + m.bottom());
}

void TFliessLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Ordne(rect, true);
}

int TFliessLayout::Ordne(const QRect& rect, bool setzen) const {
    const QRect innen = rect.marginsRemoved(contentsMargins());
    int x = innen.x(), y = innen.y(), zeilenhoehe = 0;
    bool erste = true;
    // items of one row share its height: a lower one is centred on the row
    QList<QPair<QLayoutItem*, QRect>> zeile;
    // A row's height is known only when the row is complete, so its rectangles wait here. In a row
    // 30 high, an item 20 high moves down 5.
    auto setzeZeile = [&] {
        if (setzen)
            for (auto& [item, r] : zeile)
                item->setGeometry(QRect(QPoint(r.x(), r.y() + (zeilenhoehe - r.height()) / 2), r.size()));
        zeile.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint().expandedTo(item->minimumSize());
        // QRect::right() is the last pixel inside, hence the + 1: at x 52 in a width of 100, an
        // item 48 wide still fits and one of 49 wraps. An over-wide first item stays put, as
        // wrapping would leave an empty row above it.
        if (!erste && x + s.width() > innen.right() + 1) {
            setzeZeile();
            x = innen.x();
            y += zeilenhoehe + m_abstand;
            zeilenhoehe = 0;
        }
        zeile.append({item, QRect(QPoint(x, y), s)});
        x += s.width() + m_abstand;
        zeilenhoehe = std::max(zeilenhoehe, s.height());
        erste = false;
    }
    // No further item follows to close the last row.
    setzeZeile();
    const QMargins m = contentsMargins();
    // y already includes the top margin, so without visible items the result is just both margins.
    return y + zeilenhoehe - rect.y() + m.bottom();
}
