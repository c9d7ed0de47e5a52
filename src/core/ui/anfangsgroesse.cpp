#include "core/ui/anfangsgroesse.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// As the form first shows, its layout is built: a screen smaller than the layout needs still gets the form
// whole (if not all at once), never squeezed below its least size.
class TNichtKleiner final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* form = static_cast<QWidget*>(watched);
            const QSize mindestens = form->minimumSizeHint();
            if (mindestens.isValid() && (form->width() < mindestens.width() || form->height() < mindestens.height()))
                form->resize(form->size().expandedTo(mindestens));
            deleteLater();
        }
        return false;
    }
};

} // namespace

void Anfangsgroesse(QWidget* form, int breite, int hoehe) {
    QSize groesse(breite, hoehe);
    if (const QScreen* schirm = form->screen() ? form->screen() : QGuiApplication::primaryScreen())
        groesse = groesse.boundedTo(schirm->availableSize());
    form->resize(groesse);
    if (groesse != QSize(breite, hoehe))
        form->installEventFilter(new TNichtKleiner(form));
}
