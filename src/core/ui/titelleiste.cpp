#include "core/ui/titelleiste.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {
// The window's icon, the three buttons of the title bar and the bar's margins, as the common window managers
// draw them.
constexpr int kTitelleistenRand = 170;

void Anpassen(QWidget* w) {
    const int breite = std::max(w->minimumSizeHint().width(), TitelleistenBreite(w->windowTitle()));
    if (w->minimumWidth() != breite)
        w->setMinimumWidth(breite);
    if (w->width() < breite)
        w->resize(breite, w->height());
}

class TTitelBreite : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest)
            Anpassen(static_cast<QWidget*>(o));
        return false;
    }
};
} // namespace

int TitelleistenBreite(const QString& titel) {
    if (titel.isEmpty())
        return 0;
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(titel) + kTitelleistenRand;
}

void TitelGanz(QWidget* fenster) {
    fenster->installEventFilter(new TTitelBreite(fenster));
    Anpassen(fenster);
}
