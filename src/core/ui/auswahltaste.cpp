#include "core/ui/auswahltaste.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
class TF5OeffnetListe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_F5 && k->modifiers() == Qt::NoModifier) {
                static_cast<QComboBox*>(parent())->showPopup();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void F5OeffnetListe(QComboBox* box) {
    auto* filter = new TF5OeffnetListe(box);
    box->installEventFilter(filter);
    // an editable box has the focus in its line edit
    if (box->lineEdit())
        box->lineEdit()->installEventFilter(filter);
}
