#include "tills/floorplan/tastaturwache.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

TTastaturWache::TTastaturWache(TMeldung meldung, QObject* parent) : QObject(parent), m_meldung(std::move(meldung)) {}

TTastaturWache::~TTastaturWache() { Stop(); }

void TTastaturWache::Start() {
    if (m_laeuft || !qApp)
        return;
    qApp->installEventFilter(this);
    m_laeuft = true;
}

void TTastaturWache::Stop() {
    if (!m_laeuft)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    m_laeuft = false;
}

bool TTastaturWache::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type art = event->type();
    if (art != QEvent::KeyPress && art != QEvent::KeyRelease)
        return false;
    // One key passes the window, the focused control and the parents the control leaves it to: it counts
    // once, where it is first meant (the focused control, or the window when none has the focus).
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    QWidget* fokus = QApplication::focusWidget();
    if (fokus ? w != fokus : !w->isWindow())
        return false;
    const auto* taste = static_cast<QKeyEvent*>(event);
    if (taste->isAutoRepeat() && art == QEvent::KeyRelease)
        return false;
    if (m_meldung)
        m_meldung(TastenName(taste->key()), art == QEvent::KeyPress);
    return false;
}

QString TastenName(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return QString(QChar(key));
    switch (key) {
    case Qt::Key_BracketLeft: return QStringLiteral("[");
    case Qt::Key_BracketRight: return QStringLiteral("]");
    case Qt::Key_Plus: return QStringLiteral("+");
    case Qt::Key_Minus: return QStringLiteral("-");
    case Qt::Key_ssharp: return QString(QChar(0x00DF));
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("ENTER");
    case Qt::Key_Shift: return QStringLiteral("SHIFT");
    case Qt::Key_Control: return QStringLiteral("CTRL");
    case Qt::Key_Alt: return QStringLiteral("ALT");
    case Qt::Key_AltGr: return QStringLiteral("ALTGR");
    case Qt::Key_Space: return QStringLiteral("SPACE");
    case Qt::Key_Tab: return QStringLiteral("TAB");
    case Qt::Key_Backspace: return QStringLiteral("BACKSPACE");
    case Qt::Key_Escape: return QStringLiteral("ESCAPE");
    default: break;
    }
    const QString text = QKeySequence(key).toString(QKeySequence::PortableText);
    // punctuation keeps its character; anything without a name stays unnamed and is ignored
    return text.size() == 1 ? text : text.toUpper();
}
