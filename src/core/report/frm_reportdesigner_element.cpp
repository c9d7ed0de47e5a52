// An element of the template on the designer's page: drawn with its caption, moved and resized on a grid of
// half millimetres, and written back into the template's definition.
#include "core/report/frm_reportdesigner.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// The grid step is also the smallest width or height that resizing can store.
constexpr double kSnap = 0.5;  // millimetres

// Rounds to the nearest grid step, halves away from zero: 12.3 mm is 24.6 steps, rounds to 25 and
// gives 12.5 mm; 12.2 mm is 24.4 steps and gives 12.0 mm.
double Snap(double mm) { return std::round(mm / kSnap) * kSnap; }

// What the element shows on the page: its text, or the field, expression or value it stands for.
QString ItemCaption(const TElementDef& e) {
    switch (e.kind) {
    case TElementKind::Label:
        return e.text;
    case TElementKind::Field:
        return QStringLiteral("[") + e.field + QStringLiteral("]");
    case TElementKind::Memo:
    case TElementKind::RichText:
        // A bound memo shows its field name; an unbound one shows at most the first 60 characters
        // of its text.
        return e.field.isEmpty() ? e.text.left(60) : QStringLiteral("[") + e.field + QStringLiteral("]");
    case TElementKind::Expression:
        return QStringLiteral("= ") + e.text;
    case TElementKind::Sum:
        return QStringLiteral("Σ ") + e.field;
    case TElementKind::Variable:
        return QStringLiteral("(") + e.name + QStringLiteral(")");
    case TElementKind::System:
        return QStringLiteral("<") + SystemValueName(e.system) + QStringLiteral(">");
    case TElementKind::Image:
        return QStringLiteral("Bild ") + (e.field.isEmpty() ? e.text : e.field);
    case TElementKind::QrCode:
        return QStringLiteral("QR ") + e.field;
    case TElementKind::Barcode:
        return (e.barcode == TBarcodeType::Ean13 ? QStringLiteral("EAN-13 ") : QStringLiteral("Code 39 ")) + e.field;
    case TElementKind::Region:
        return e.name;
    case TElementKind::SubReport:
        return QStringLiteral("Sub-Report ") + e.dataset;
    // Lines and boxes end up here; paint draws them without asking for a caption.
    default:
        return QString();
    }
}

}  // namespace

// The item does not own def but writes moves and sizes straight into it, so the definition must
// stay at this address for as long as the item lives. Without ItemSendsGeometryChanges, itemChange
// would not be told of position changes and a drag would be neither snapped nor stored.
TDesignElementItem::TDesignElementItem(Tfrm_reportdesigner* form, TElementDef* def, double scale, QGraphicsItem* parent)
    : QGraphicsRectItem(parent), m_form(form), m_def(def), m_scale(scale) {
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    SyncFromDef();
}

// Definitions count from the band even inside a region, while Qt positions a child from its parent
// item. The direct parent is enough, as its own left and top are band-relative too: a child at 25
// mm in a region at 20 mm sits 5 mm, or 20 pixels at scale 4, from the region's edge.
QPointF TDesignElementItem::Origin() const {
    if (auto* p = dynamic_cast<TDesignElementItem*>(parentItem()))
        return QPointF(p->Def()->left, p->Def()->top);
    return QPointF(0, 0);
}

void TDesignElementItem::SyncFromDef() {
    // setPos below calls itemChange. The flag keeps that call from snapping the position and
    // reporting a move, so an element stored at 10.3 mm is shown there and stays unchanged until
    // it is dragged.
    m_syncing = true;
    const bool line = m_def->kind == TElementKind::Line;
    // A line gets 1 mm across its direction, whatever its definition says, which leaves an area to
    // click on.
    const double w = line && m_def->vertical ? 1.0 : m_def->width;
    const double h = line && !m_def->vertical ? 1.0 : m_def->height;
    setRect(0, 0, qMax(1.0, w * m_scale), qMax(2.0, h * m_scale));
    const QPointF o = Origin();
    setPos((m_def->left - o.x()) * m_scale, (m_def->top - o.y()) * m_scale);
    // Keeps a region behind sibling elements, so that those lying over it can still be clicked.
    setZValue(m_def->kind == TElementKind::Region ? 0 : 1);
    m_syncing = false;
    update();
}

QVariant TDesignElementItem::itemChange(GraphicsItemChange change, const QVariant& value) {
    // Qt proposes a position here and uses the returned one instead. At scale 4 a drag to x = 51
    // is 12.75 mm, which snaps to 13.0 mm and comes back as 52 pixels.
    if (change == ItemPositionChange && !m_syncing) {
        const QPointF p = value.toPointF();
        return QPointF(Snap(p.x() / m_scale) * m_scale, Snap(p.y() / m_scale) * m_scale);
    }
    // The position is now in force; it is converted to band millimetres and stored. This happens
    // during the drag, at each step that changes the definition, not just on release.
    if (change == ItemPositionHasChanged && !m_syncing) {
        const QPointF o = Origin();
        const double left = Snap(o.x() + pos().x() / m_scale), top = Snap(o.y() + pos().y() / m_scale);
        const double dx = left - m_def->left, dy = top - m_def->top;
        if (dx != 0 || dy != 0) {
            m_def->left = left;
            m_def->top = top;
            // what lies in a region moves with it
            std::function<void(QList<TElementDef>&)> shift = [&](QList<TElementDef>& list) {
                // Child definitions are band-relative and need the same offset at each depth,
                // while their items need no move. If a region goes from 20 to 22.5 mm, a child
                // goes from 25 to 27.5 mm and the distance of 5 mm between them is kept.
                for (TElementDef& c : list) {
                    c.left += dx;
                    c.top += dy;
                    shift(c.children);
                }
            };
            shift(m_def->children);
            m_form->ElementMoved(m_def);
        }
    }
    return QGraphicsRectItem::itemChange(change, value);
}

void TDesignElementItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r = rect();
    p->save();
    if (isSelected())
        p->fillRect(r, QColor(200, 220, 255, 120));
    QPen border(m_def->kind == TElementKind::Region ? QColor(0, 120, 0) : QColor(120, 120, 120));
    // A hidden element stays on the page so it can be edited; its border pattern and, further
    // down, its grey caption set it apart.
    border.setStyle(m_def->visible ? Qt::DotLine : Qt::DashDotDotLine);
    p->setPen(border);
    if (m_def->kind == TElementKind::Line) {
        QPen pen(Qt::black);
        pen.setWidthF(qMax(1.0, m_def->penWidth * m_scale));
        p->setPen(pen);
        if (m_def->vertical)
            p->drawLine(r.topLeft(), r.bottomLeft());
        else
            p->drawLine(r.topLeft(), r.topRight());
    } else if (m_def->kind == TElementKind::Box) {
        QPen pen(Qt::black);
        pen.setWidthF(qMax(1.0, m_def->penWidth * m_scale));
        p->setPen(pen);
        if (m_def->fillColor.isValid())
            p->setBrush(m_def->fillColor);
        p->drawRect(r);
    } else {
        p->drawRect(r);
        QFont f(m_def->fontFamily);
        // The size follows the page scale: a fontSize of 10 at scale 4 gives 14.1, cut to 14
        // pixels. Small fonts are held at 6 pixels.
        f.setPixelSize(qMax(6, int(m_def->fontSize * 0.3528 * m_scale)));
        f.setBold(m_def->bold);
        f.setItalic(m_def->italic);
        p->setFont(f);
        p->setPen(m_def->visible ? m_def->color : QColor(150, 150, 150));
        const int align = m_def->kind == TElementKind::Region ? int(Qt::AlignLeft | Qt::AlignBottom)
                                                               : int(m_def->align | Qt::AlignVCenter);
        p->drawText(r.adjusted(1, 0, -1, 0), align | Qt::TextSingleLine, ItemCaption(*m_def));
    }
    if (isSelected())
        p->fillRect(QRectF(r.right() - 5, r.bottom() - 5, 6, 6), Qt::blue);  // resize handle
    p->restore();
}

void TDesignElementItem::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    const QRectF r = rect();
    // Resizing starts only on an item that is already selected, so the first click selects and a
    // later one can grab the corner. The zone of 7 pixels is a little larger than the handle
    // painted. The base class is left out in that case, since it would begin a move.
    m_resizing = isSelected() && e->pos().x() > r.right() - 7 && e->pos().y() > r.bottom() - 7;
    if (m_resizing) {
        e->accept();
        return;
    }
    QGraphicsRectItem::mousePressEvent(e);
}

void TDesignElementItem::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
    if (m_resizing) {
        // While the mouse is down just the rectangle follows it; the definition is written on
        // release.
        setRect(0, 0, qMax(2.0, e->pos().x()), qMax(2.0, e->pos().y()));
        return;
    }
    QGraphicsRectItem::mouseMoveEvent(e);
}

void TDesignElementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    if (m_resizing) {
        m_resizing = false;
        // The final size is snapped: 83 pixels at scale 4 are 20.75 mm and become 21.0 mm.
        m_def->width = qMax(kSnap, Snap(rect().width() / m_scale));
        // The height of a horizontal line's rectangle is the 1 mm substitute from SyncFromDef, so
        // it must not be written back as the element's height.
        if (!(m_def->kind == TElementKind::Line && !m_def->vertical))
            m_def->height = qMax(kSnap, Snap(rect().height() / m_scale));
        // Redraws the rectangle from the snapped values before the form hears of the change.
        SyncFromDef();
        m_form->ElementMoved(m_def);
        return;
    }
    QGraphicsRectItem::mouseReleaseEvent(e);
}
