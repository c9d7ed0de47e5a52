#include "tills/restaurant/gastroscanner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TGastroScannerWatch::TGastroScannerWatch(QObject* parent) : QObject(parent) {}

TGastroScannerWatch::~TGastroScannerWatch() { Stop(); }

void TGastroScannerWatch::Start() {
    if (m_aktiv || !qApp)
        return;
    qApp->installEventFilter(this);
    m_aktiv = true;
}

void TGastroScannerWatch::Stop() {
    if (!m_aktiv)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    m_aktiv = false;
}

QString ScannerTastenname(int key, const QString& text) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    return text;
}

bool TGastroScannerWatch::eventFilter(QObject* ziel, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !ziel->isWidgetType())
        return false;
    // a key not taken is offered to the parents in turn: report it once, where it was typed
    QWidget* fokus = QApplication::focusWidget();
    auto* w = static_cast<QWidget*>(ziel);
    if (fokus ? w != fokus : !w->isWindow())
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->isAutoRepeat() || !KeyNative)
        return false;
    // the key goes on to its window as well: the watch only listens
    KeyNative(ScannerTastenname(k->key(), k->text()));
    return false;
}
