#include "core/ui/anfangsgroesse.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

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

void ImArbeitsbereich(QWidget* fenster, bool zentrieren) {
    const QScreen* schirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
    if (!schirm)
        return;
    const QRect frei = schirm->availableGeometry();
    // the frame (title bar and borders) is known once the window manager framed the window; before that the
    // window's own size is all there is
    const QSize rand = fenster->isVisible() ? fenster->frameGeometry().size() - fenster->size() : QSize(0, 0);
    const QSize passend = fenster->size().boundedTo(frei.size() - rand).expandedTo(fenster->minimumSize());
    if (passend != fenster->size())
        fenster->resize(passend);
    QRect r(fenster->isVisible() ? fenster->frameGeometry().topLeft() : fenster->pos(), passend + rand);
    if (zentrieren)
        r.moveCenter(frei.center());
    // inside the work area, and where it cannot be whole inside, its title bar at the top
    r.moveLeft(std::max(frei.left(), std::min(r.left(), frei.right() + 1 - r.width())));
    r.moveTop(std::max(frei.top(), std::min(r.top(), frei.bottom() + 1 - r.height())));
    fenster->move(r.topLeft());
}
