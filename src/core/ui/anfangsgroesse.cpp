#include "core/ui/anfangsgroesse.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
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

// A window placed before it was shown has no frame yet: the window manager adds its title bar and borders some
// time after the window is shown (without a window manager it never does). Once the frame is there, or clearly
// will not come, the window is placed once more, frame and all, if it then reaches past the work area.
class TNachDemRahmen final : public QObject {
public:
    explicit TNachDemRahmen(QWidget* fenster) : QObject(fenster) {
        setObjectName(QStringLiteral("rv_nach_dem_rahmen"));
        fenster->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Show && !event->spontaneous()) {
            m_versuche = 0;
            m_gezeigt = static_cast<QWidget*>(watched)->geometry();
            QTimer::singleShot(kTakt, this, [this] { Pruefen(); });
        }
        return false;
    }

private:
    static constexpr int kTakt = 20;          // ms between two looks at the frame
    static constexpr int kHoechstens = 25;    // half a second: a window manager frames a window well before
    void Pruefen() {
        auto* fenster = static_cast<QWidget*>(parent());
        if (!fenster->isVisible())
            return;
        if (fenster->frameGeometry() == fenster->geometry() && ++m_versuche < kHoechstens) {
            QTimer::singleShot(kTakt, this, [this] { Pruefen(); });
            return;
        }
        // A window placed or sized since it was shown (by the user, the program, the window manager) stays
        // where it was put.
        const QScreen* schirm = fenster->screen();
        if (schirm && fenster->geometry() == m_gezeigt && !fenster->isMaximized() && !fenster->isFullScreen() &&
            !schirm->availableGeometry().contains(fenster->frameGeometry()))
            ImArbeitsbereich(fenster, false);
        fenster->removeEventFilter(this);
        deleteLater();
    }
    int m_versuche = 0;
    QRect m_gezeigt;  // where the window showed
};

} // namespace

void ImArbeitsbereichNachDemZeigen(QWidget* fenster) {
    if (fenster && !fenster->findChild<QObject*>(QStringLiteral("rv_nach_dem_rahmen"), Qt::FindDirectChildrenOnly))
        new TNachDemRahmen(fenster);
}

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
    if (fenster->isVisible()) {
        // the frame's place, as frameGeometry gave it
        fenster->move(r.topLeft());
        return;
    }
    // Before it is shown a window knows no frame: its place is the place of what it shows (as a restored
    // placement gives it), never taken for the frame's, or the window manager would put the frame there and
    // the window one title bar lower at every start. The frame is looked at once it is there.
    // A window no one gave a size yet takes the size of its layout when it is shown; it keeps that.
    const bool groesseGesetzt = fenster->testAttribute(Qt::WA_Resized);
    fenster->setGeometry(QRect(r.topLeft(), passend));
    if (!groesseGesetzt)
        fenster->setAttribute(Qt::WA_Resized, false);
    ImArbeitsbereichNachDemZeigen(fenster);
}
