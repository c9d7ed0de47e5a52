#pragma once

#include "tills/retail/bildershow.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QPainter;
class QComboBox;
class QTimer;
class QVariantAnimation;

// A picture with an animated change to the next one, drawn by Qt's animation framework on the main thread:
// the slide show of the customer monitor and the preview of its settings. SetPicture loads the picture the
// next transition shows; Execute runs the transition in the style `Style` (1-based in StyleNames()).
class TPicShow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Step READ Step WRITE SetStep)
    Q_PROPERTY(int Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(bool ExactTiming MEMBER ExactTiming)
    Q_PROPERTY(bool Threaded MEMBER Threaded)
    Q_PROPERTY(bool OverDraw MEMBER OverDraw)
    Q_PROPERTY(bool Center MEMBER Center)
    Q_PROPERTY(bool Stretch MEMBER Stretch)
    Q_PROPERTY(bool Proportional MEMBER Proportional)
    Q_PROPERTY(int BackgroundMode MEMBER BackgroundMode)
    Q_PROPERTY(QString BackgroundPicture READ BackgroundPicture WRITE SetBackgroundPicture)
    Q_PROPERTY(QColor FrameColor MEMBER FrameColor)
    Q_PROPERTY(int FrameWidth MEMBER FrameWidth)
public:
    enum THintergrund { bmNone = 0, bmTile = 1, bmStretch = 2, bmCenter = 3 };

    explicit TPicShow(QWidget* parent = nullptr);

    static QStringList StyleNames();
    int Style() const { return m_style; }
    void SetStyle(int style);
    int Step() const { return m_step; }
    void SetStep(int step);
    int Delay() const { return m_delay; }
    void SetDelay(int delay);
    QString BackgroundPicture() const { return m_hintergrundPfad; }
    void SetBackgroundPicture(const QString& pfad);

    // The kept transition settings. Exact timing keeps the duration by skipping steps, which the animation
    // does anyway; the transition always runs on the main thread whatever `Threaded` says.
    bool ExactTiming = false;
    bool Threaded = true;
    bool OverDraw = false;
    bool Center = true;
    bool Stretch = false;
    bool Proportional = true;
    int BackgroundMode = bmNone;
    QColor FrameColor = Qt::gray;
    int FrameWidth = 0;

    // Loads the picture of the next transition; false (and nothing changes) when the file cannot be read.
    bool LoadPicture(const QString& pfad);
    const QImage& Picture() const { return m_neu; }
    // The picture on screen, or arriving in the running transition.
    const QImage& Shown() const { return m_ziel; }
    // Runs the transition from what is on screen to Picture().
    void Execute();
    // Ends a running transition where it stands; OnStop follows.
    void Stop();
    bool Busy() const;
    // The share of the running transition done, 0 .. 100.
    int Progress() const { return m_fortschritt; }
    // The duration of one transition: 100 / Step steps of Delay milliseconds.
    int Dauer() const;
    // Ends a running transition at once, as its last step does.
    void Beenden();

Q_SIGNALS:
    void OnStart();
    void OnStop();
    void OnProgress(int prozent);
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect Bildrahmen(const QImage& bild) const;
    void Zeichne(QPainter& p, const QImage& bild, qreal anteil, bool neu) const;

    QVariantAnimation* m_anim = nullptr;
    QImage m_alt;   // leaving the screen in the running transition
    QImage m_ziel;  // on screen, or arriving
    QImage m_neu;   // loaded for the next transition
    QImage m_hintergrund;
    QString m_hintergrundPfad;
    int m_style = 1;
    int m_step = 4;
    int m_delay = 40;
    int m_fortschritt = 100;
};

// The slide show around a TPicShow: the picture list of a folder, the picture timer and the choice of the
// next transition, shared by the customer monitor and the slide-show settings. The timer runs exactly while
// no transition runs, the list holds pictures, "nur erstes Bild anzeigen" is off and the show is on screen;
// each transition's start loads the picture after it.
class TBildershow : public QObject {
    Q_OBJECT
public:
    TBildershow(TPicShow* show, QTimer* timer, QComboBox* cbStyle, QCheckBox* cb_nurerstesbild, QObject* parent);

    TBilderliste Bilder;
    TStilfolge Folge = TStilfolge::Reihenfolge;
    // Whether the show is on screen; a hidden show keeps its timer stopped.
    std::function<bool()> Sichtbar;

    // Reads the folder; a folder without pictures is told (with a Cancel button) and the list stays.
    bool OrdnerLaden(const QString& ordner);
    // Loads the next picture into the show; a picture that cannot be read is logged and leaves the list.
    void NaechstesLaden();
    // Recomputes whether the picture timer runs.
    void Armieren();
    // The picture timer's tick: the next transition.
    void TimerTimer();
    // Stops what runs and starts a transition to the loaded picture.
    void Starten();
    // Fills the style list with the show's transitions.
    void StileFuellen();

Q_SIGNALS:
    // "Nächstes: <file>", "Gezeigt: <file>".
    void Status(const QString& text);

private:
    TPicShow* m_show;
    QTimer* m_timer;
    QComboBox* m_cbStyle;
    QCheckBox* m_nurErstes;
};
