#include "core/ui/tastenreihe.h"

#include <QEvent>
#include <QGridLayout>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {
// Watches the keys' showing and hiding and lays the visible ones out again, slot after slot.
class TLueckenloseTasten : public QObject {
public:
    TLueckenloseTasten(QGridLayout* raster, const QList<QWidget*>& tasten, int spalten)
        : QObject(raster), m_raster(raster), m_spalten(std::max(1, spalten)) {
        for (QWidget* t : tasten) {
            m_tasten << t;
            t->installEventFilter(this);
        }
        Ordnen();
    }
    void Ordnen() {
        int slot = 0;
        for (const QPointer<QWidget>& t : m_tasten) {
            if (!t)
                continue;
            m_raster->removeWidget(t);
            if (!t->isHidden()) {
                m_raster->addWidget(t, slot / m_spalten, slot % m_spalten);
                ++slot;
            }
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            Ordnen();
        return QObject::eventFilter(o, e);
    }

private:
    QGridLayout* m_raster;
    int m_spalten;
    QList<QPointer<QWidget>> m_tasten;
};
}  // namespace

void TastenLueckenlos(QGridLayout* raster, const QList<QWidget*>& tasten, int spalten) {
    new TLueckenloseTasten(raster, tasten, spalten);
}
