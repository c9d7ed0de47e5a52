#pragma once

#include <QHash>
#include <QLayout>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// The proportional form resizer of the touch tills: it records the form's design layout when the form is
// first shown (its size and the font sizes its controls were given) and on every resize sets every font to
// its design size times the window's scale, min(width / design width, height / design height), held between
// the smallest and the largest size (8 and 48 points). Layouts place the controls; the fonts follow.
//
// A font never makes the form's minimum larger than the window: the window would grow by itself and scale
// again, and could not be made small again. The minimum stays the one of the design while the resizer is on,
// and when the scaled fonts need more room than the window has, the scale is taken back until they fit.
// A font set by the form's own code after recording (a button font option, a bold line) counts as that
// control's design size from then on.
//
// The sizes the design gave controls (a key's least height, a footer's fixed height) scale with the fonts, so
// a smaller window keeps every control in its place at a smaller size and a larger one makes keys larger; a
// size the form's code sets after recording is that control's design size from then on, as with fonts.
// A push button is as wide as its caption needs at the scaled font: the style's least button width (80 pixels
// in Fusion) is no design size, and a row of short captions must fit a small window. A least width the form
// gives a button itself stays the button's.
class TFormResizer : public QObject {
    Q_OBJECT
public:
    explicit TFormResizer(QWidget* form, double kleinste = 8, double groesste = 48);
    // A form designed at a size of its own: the scale is taken against it whatever size the window is shown at.
    TFormResizer(QWidget* form, const QSize& entwurf);

    // Off: every font goes back to its design size and resizes leave them alone.
    bool Aktiv() const { return m_aktiv; }
    void SetAktiv(bool an);
    // The scale of the fonts now; 1 before the design is recorded and while off.
    double Faktor() const { return m_faktor; }
    QSize Entwurfsgroesse() const { return m_entwurf; }
    // Records the design layout now (otherwise at the first showing).
    void Aufzeichnen();
    // The fonts for the form's present size.
    void Anwenden();

    // A design font size at a scale, held to the range.
    static double Schriftgroesse(double entwurf, double faktor, double kleinste, double groesste);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TSchrift {
        double Entwurf = 0;
        double Gesetzt = 0;
    };
    struct TMass {
        QSize EntwurfMin, EntwurfMax;
        QSize GesetztMin, GesetztMax;
    };
    void MasseSkalieren(const QList<QWidget*>& alle, double faktor);
    void KnopfBreiten(const QList<QWidget*>& alle);
    void Skalieren(double faktor);
    double EntwurfDesElternteils(const QWidget* w) const;
    void MinimumHalten();

    QPointer<QWidget> m_form;
    double m_kleinste, m_groesste;
    bool m_aktiv = true;
    bool m_laeuft = false;
    QSize m_entwurf;
    QSize m_minimum;
    double m_ueberhang = 1;  // how much more room the design's content asked for than the design window had
    bool m_haeltMinimum = false;
    QLayout::SizeConstraint m_beschraenkung = QLayout::SetDefaultConstraint;
    double m_faktor = 1;
    QHash<const QWidget*, TSchrift> m_schriften;
    QHash<const QWidget*, TMass> m_masse;
    QHash<const QWidget*, int> m_knoepfe;  // the least width last given to each caption's button
    QSize m_vorgabe;                       // the design size the form named, if any
};
