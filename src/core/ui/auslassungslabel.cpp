#include "core/ui/auslassungslabel.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

TAuslassungsLabel::TAuslassungsLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void TAuslassungsLabel::SetVollText(const QString& text) {
    m_voll = text;
    setToolTip(text);
    Kuerzen();
    updateGeometry();
}

QSize TAuslassungsLabel::sizeHint() const {
    const QSize h = QLabel::sizeHint();
    const int breite = fontMetrics().horizontalAdvance(m_voll) + 2 * margin() + (width() - contentsRect().width()) + 1;
    return QSize(std::max(h.width(), breite), h.height());
}

void TAuslassungsLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Kuerzen();
}

void TAuslassungsLabel::Kuerzen() {
    const int platz = contentsRect().width() - 2 * margin();
    setText(fontMetrics().elidedText(m_voll, Qt::ElideMiddle, std::max(0, platz)));
}
