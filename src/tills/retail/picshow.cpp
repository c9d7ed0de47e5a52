/*
 * Shows pictures one after another with animated transitions. TPicShow holds three images:
 * LoadPicture fills the waiting one, and Execute makes the shown one the old one, the waiting one
 * the new one, and starts the animation that drives paintEvent. TBildershow supplies the files and
 * the timing: OnStart makes it load the following picture during the transition, OnStop arms the
 * timer, and the timeout calls Execute again. A picture must therefore be loaded before Execute,
 * and the list moved on before it too.
 */
#include "tills/retail/picshow.h"

#include "core/data/protokoll.h"
#include "core/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>

namespace {
// The values are the style numbers and follow the order of StyleNames, one above the list index. A
// new style needs its place in both; 0 is left free for drawing without effect.
enum TStil { Ueberblenden = 1, LinksSchieben, RechtsSchieben, ObenSchieben, UntenSchieben, LinksAufdecken, MitteAufziehen, Zoom };
} // namespace

TPicShow::TPicShow(QWidget* parent) : QWidget(parent), m_anim(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("PicShow"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    m_anim->setStartValue(0);
    m_anim->setEndValue(100);
    // The animation value is the progress in percent, and each new value asks for a repaint.
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& wert) {
        m_fortschritt = wert.toInt();
        Q_EMIT OnProgress(m_fortschritt);
        update();
    });
    // Qt sends finished only when the animation reaches its end, not when stop() breaks it off;
    // Beenden covers that case.
    connect(m_anim, &QVariantAnimation::finished, this, [this] {
        m_fortschritt = 100;
        update();
        Q_EMIT OnStop();
    });
}

QStringList TPicShow::StyleNames() {
    return {QStringLiteral("Überblenden"),         QStringLiteral("Von links schieben"), QStringLiteral("Von rechts schieben"),
            QStringLiteral("Von oben schieben"),   QStringLiteral("Von unten schieben"), QStringLiteral("Von links aufdecken"),
            QStringLiteral("Von der Mitte aufziehen"), QStringLiteral("Zoom")};
}

// Out-of-range styles are pulled to the nearest valid one: 0 becomes 1 and 9 becomes 8.
void TPicShow::SetStyle(int style) { m_style = std::clamp(style, 1, int(StyleNames().size())); }

// The lower bound of 1 matters, because Dauer divides by the step.
void TPicShow::SetStep(int step) { m_step = std::clamp(step, 1, 25); }

void TPicShow::SetDelay(int delay) { m_delay = std::clamp(delay, 5, 1000); }

// An empty path removes the background. An unreadable file does so too, since read() then returns
// a null image, which paintEvent skips.
void TPicShow::SetBackgroundPicture(const QString& pfad) {
    m_hintergrundPfad = pfad;
    m_hintergrund = pfad.isEmpty() ? QImage() : QImageReader(pfad).read();
    update();
}

// Milliseconds for a whole transition, with the number of steps rounded up: step 3 and delay 40
// give 102 / 3 = 34 steps, so 1360 ms.
int TPicShow::Dauer() const { return (100 + m_step - 1) / m_step * m_delay; }

// Changes only the waiting picture, so the screen stays as it is until Execute. On failure it
// returns false and the picture loaded before keeps waiting.
bool TPicShow::LoadPicture(const QString& pfad) {
    QImageReader leser(pfad);
    leser.setAutoTransform(true);
    QImage bild = leser.read();
    if (bild.isNull())
        return false;
    m_neu = std::move(bild);
    return true;
}

// A running transition is completed first, so its OnStop goes out before the next OnStart. With no
// picture loaded nothing starts.
void TPicShow::Execute() {
    if (Busy())
        Stop();
    if (m_neu.isNull())
        return;
    // The transition shows the picture loaded now; OnStart may already load the one after it.
    m_alt = m_ziel;
    m_ziel = m_neu;
    m_fortschritt = 0;
    m_anim->setDuration(std::max(1, Dauer()));
    m_anim->start();
    // Sent after start(), so Busy() is already true for the receivers; Armieren relies on that to
    // keep the timer off during the transition.
    Q_EMIT OnStart();
}

void TPicShow::Stop() {
    if (!Busy())
        return;
    m_anim->stop();
    Beenden();
}

// Brings the transition to its final picture. Once the animation has been stopped at, say, 40,
// progress jumps to 100 and OnStop is sent by hand; the test for less than 100 prevents a second
// OnStop for a transition already complete.
void TPicShow::Beenden() {
    if (m_anim->state() == QAbstractAnimation::Running)
        m_anim->setCurrentTime(m_anim->duration());  // the last step ends it and sends OnStop
    else if (m_fortschritt < 100) {
        m_fortschritt = 100;
        update();
        Q_EMIT OnStop();
    }
}

bool TPicShow::Busy() const { return m_anim->state() == QAbstractAnimation::Running; }

// Pictures too large are always fitted into the area inside the frame; smaller ones grow only with
// Stretch. In an 800 x 600 widget without frame, a 1600 x 900 picture with Proportional becomes
// 800 x 450 and, with Center, starts at y = 75.
QRect TPicShow::Bildrahmen(const QImage& bild) const {
    const QRect innen = rect().adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    QSize groesse = bild.size();
    if (Stretch || groesse.width() > innen.width() || groesse.height() > innen.height())
        groesse.scale(innen.size(), Proportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    QRect r(QPoint(0, 0), groesse);
    if (Center)
        r.moveCenter(innen.center());
    else
        r.moveTopLeft(innen.topLeft());
    return r;
}

void TPicShow::Zeichne(QPainter& p, const QImage& bild, qreal anteil, bool neu) const {
    if (bild.isNull())
        return;
    QRect ziel = Bildrahmen(bild);
    const int w = width(), h = height();
    const qreal rest = 1.0 - anteil;
    p.save();
    // The old picture takes case 0 and so gets no effect here. For the new one, `anteil` runs from
    // 0 to 1: at 0.25 in a width of 800, LinksSchieben puts it 600 to the left, while the old one
    // has moved 200 to the right.
    switch (neu ? m_style : 0) {
    case Ueberblenden:
        p.setOpacity(anteil);
        break;
    case LinksSchieben:
        ziel.translate(-int(rest * w), 0);
        break;
    case RechtsSchieben:
        ziel.translate(int(rest * w), 0);
        break;
    case ObenSchieben:
        ziel.translate(0, -int(rest * h));
        break;
    case UntenSchieben:
        ziel.translate(0, int(rest * h));
        break;
    case LinksAufdecken:
        p.setClipRect(QRect(0, 0, int(anteil * w), h));
        break;
    // The visible part grows from the middle: at 0.5 in 800 x 600 it is the central 400 x 300.
    case MitteAufziehen: {
        QRect c(0, 0, int(anteil * w), int(anteil * h));
        c.moveCenter(rect().center());
        p.setClipRect(c);
        break;
    }
    case Zoom: {
        const QPoint mitte = ziel.center();
        // The floor of 1 percent keeps the size from being multiplied by zero at the start.
        // setSize holds the top left corner, so the centre has to be restored afterwards.
        ziel.setSize(ziel.size() * std::max<qreal>(anteil, 0.01));
        ziel.moveCenter(mitte);
        break;
    }
    default:
        break;
    }
    if (!neu && !OverDraw) {
        // The leaving picture moves out the way the new one comes in.
        if (m_style == LinksSchieben)
            ziel.translate(int(anteil * w), 0);
        else if (m_style == RechtsSchieben)
            ziel.translate(-int(anteil * w), 0);
        else if (m_style == ObenSchieben)
            ziel.translate(0, int(anteil * h));
        else if (m_style == UntenSchieben)
            ziel.translate(0, -int(anteil * h));
    }
    p.drawImage(ziel, bild);
    // The frame ignores the opacity and clipping of the style. A pen paints half its width to each
    // side of the line, so the rectangle is widened by half: with width 4 the line lies 2 outside
    // the picture, in the margin Bildrahmen left free.
    if (FrameWidth > 0) {
        p.setOpacity(1);
        p.setClipping(false);
        p.setPen(QPen(FrameColor, FrameWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(ziel.adjusted(-FrameWidth / 2, -FrameWidth / 2, FrameWidth / 2, FrameWidth / 2));
    }
    p.restore();
}

void TPicShow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_hintergrund.isNull()) {
        switch (BackgroundMode) {
        case bmTile:
            p.drawTiledPixmap(rect(), QPixmap::fromImage(m_hintergrund));
            break;
        case bmStretch:
            p.drawImage(rect(), m_hintergrund);
            break;
        case bmCenter: {
            QRect r(QPoint(0, 0), m_hintergrund.size());
            r.moveCenter(rect().center());
            p.drawImage(r, m_hintergrund);
            break;
        }
        default:
            break;
        }
    }
    const qreal anteil = m_fortschritt / 100.0;
    // The new picture is painted over the old one, so the order matters; at 100 percent the old
    // one is left out.
    if (anteil < 1.0)
        Zeichne(p, m_alt, anteil, false);
    Zeichne(p, m_ziel, anteil, true);
}

void TPicShow::mouseDoubleClickEvent(QMouseEvent* event) {
    Q_EMIT OnDblClick();
    event->accept();
}

// ---------------------------------------------------------------------------------------------------

TBildershow::TBildershow(TPicShow* show, QTimer* timer, QComboBox* cbStyle, QCheckBox* cb_nurerstesbild, QObject* parent)
    : QObject(parent), m_show(show), m_timer(timer), m_cbStyle(cbStyle), m_nurErstes(cb_nurerstesbild) {
    // Armieren finds the show busy and stops the timer. The next file can be read meanwhile,
    // because the transition paints from its own copy and not from the waiting picture.
    connect(m_show, &TPicShow::OnStart, this, [this] {
        Armieren();
        NaechstesLaden();
    });
    connect(m_show, &TPicShow::OnStop, this, &TBildershow::Armieren);
    connect(m_timer, &QTimer::timeout, this, &TBildershow::TimerTimer);
    connect(m_nurErstes, &QCheckBox::toggled, this, &TBildershow::Armieren);
}

// Loads the first usable picture but does not show it; that takes Starten or the timer.
bool TBildershow::OrdnerLaden(const QString& ordner) {
    if (Bilder.OrdnerLaden(ordner)) {
        NaechstesLaden();
        return true;
    }
    MessageDlg(KeineBilderText(ordner), mtWarning, mbCancel);
    return false;
}

// Tries files until one loads or the list is empty. The loop relies on Verwerfen dropping the
// failed file, which is why its name is logged beforehand.
void TBildershow::NaechstesLaden() {
    while (!Bilder.Leer()) {
        const QString pfad = Bilder.Naechstes();
        if (!pfad.isEmpty() && m_show->LoadPicture(pfad)) {
            Q_EMIT Status(QStringLiteral("Nächstes: ") + Bilder.NaechsteDatei());
            return;
        }
        WriteProtokoll(ProtokollText(QStringLiteral("Bild der Bildershow übersprungen: ") + Bilder.NaechsteDatei()));
        Bilder.Verwerfen();
    }
}

// The timer runs only while the show is idle, has pictures, is not limited to the first one and is
// visible; an unset `Sichtbar` counts as visible. A timer already running is not started again, as
// that would restart its interval.
void TBildershow::Armieren() {
    const bool an = !m_show->Busy() && !Bilder.Leer() && !m_nurErstes->isChecked() && (!Sichtbar || Sichtbar());
    if (!an)
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

void TBildershow::TimerTimer() {
    m_timer->stop();
    if (Bilder.Leer())
        return;
    if (m_show->Busy())
        m_show->Stop();
    const int stil = NaechsterStil(Folge, m_cbStyle->currentIndex(), m_cbStyle->count(), StandardZufall());
    // List indexes start at 0 and styles at 1, so index 2 is style 3. A negative result keeps the
    // present style.
    if (stil >= 0 && stil != m_cbStyle->currentIndex())
        m_cbStyle->setCurrentIndex(stil);
    // Sets the style here unless the change of the box has already brought it about.
    if (stil >= 0 && m_show->Style() != stil + 1)
        m_show->SetStyle(stil + 1);
    // Must come before Execute, whose OnStart at once loads the file that follows the one marked
    // as shown.
    Bilder.Gezeigt();
    Q_EMIT Status(QStringLiteral("Gezeigt: ") + Bilder.GezeigteDatei());
    m_show->Execute();
}

void TBildershow::StileFuellen() {
    m_cbStyle->clear();
    m_cbStyle->addItems(TPicShow::StyleNames());
    // Selects the show's present style again after the refill, one below its number.
    m_cbStyle->setCurrentIndex(m_show->Style() - 1);
}

// Shows the loaded picture without waiting for the timer and keeps the style. A running transition
// is ended even when the list is empty.
void TBildershow::Starten() {
    m_show->Stop();
    if (Bilder.Leer())
        return;
    Bilder.Gezeigt();
    Q_EMIT Status(QStringLiteral("Gezeigt: ") + Bilder.GezeigteDatei());
    m_show->Execute();
}
