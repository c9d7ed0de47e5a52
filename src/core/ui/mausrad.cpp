#include "core/ui/mausrad.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace {

bool HatWert(const QWidget* w) {
    // A scroll bar is the page's own way to scroll: it never takes the focus, so held back it would ignore the
    // wheel for good.
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

class TMausradFilter final : public QObject {
public:
    explicit TMausradFilter(QWidget* bereich) : QObject(bereich), m_bereich(bereich) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::Wheel && t != QEvent::Polish && t != QEvent::Show)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !m_bereich || !HatWert(w) || !m_bereich->isAncestorOf(w))
            return false;
        if (t != QEvent::Wheel) {
            // the wheel must not give the focus either: a pass of the wheel over the field would then change it
            if (w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (w->hasFocus())
            return false;
        // ignored, so the wheel goes on to the page that scrolls
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_bereich;
};

} // namespace

void MausradNurMitFokus(QWidget* bereich) {
    if (!bereich)
        return;
    for (QWidget* w : bereich->findChildren<QWidget*>())
        if (HatWert(w) && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    qApp->installEventFilter(new TMausradFilter(bereich));
}
