#include "core/ui/formresizer.h"

#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Point size where the font has one, else its pixel size; both are scaled alike.
double Groesse(const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize(); }

QFont MitGroesse(QFont f, double groesse) {
    if (f.pointSizeF() > 0)
        f.setPointSizeF(groesse);
    else
        f.setPixelSize(std::max(1, int(std::lround(groesse))));
    return f;
}

// The form and every control on it, parents before their children; windows of their own (dialogs the form
// owns) keep their fonts.
void Sammle(QWidget* w, QList<QWidget*>& liste) {
    liste.append(w);
    for (QObject* o : w->children())
        if (auto* kind = qobject_cast<QWidget*>(o); kind && !kind->isWindow())
            Sammle(kind, liste);
}

// A size the design gave the control: a least width or height, or a fixed or greatest one.
bool HatMass(const QWidget* w) {
    return w->minimumWidth() > 0 || w->minimumHeight() > 0 || w->maximumWidth() < QWIDGETSIZE_MAX || w->maximumHeight() < QWIDGETSIZE_MAX;
}

// A design size at a scale; none (0) and open (the widget's greatest) stay as they are.
int Mal(int entwurf, double faktor) {
    if (entwurf <= 0 || entwurf >= QWIDGETSIZE_MAX)
        return entwurf;
    return std::max(1, int(std::lround(entwurf * faktor)));
}

QSize Mal(const QSize& entwurf, double faktor) { return QSize(Mal(entwurf.width(), faktor), Mal(entwurf.height(), faktor)); }

// The smallest window, as a share of the design's, in which the shrunk controls still show whole.
constexpr double kKleinsterFaktor = 0.8;

// A layout, its inner layouts and their items forget the sizes they kept.
void Vergessen(QLayout* l) {
    for (int i = 0; i < l->count(); ++i)
        if (QLayoutItem* item = l->itemAt(i)) {
            if (QLayout* innen = item->layout())
                Vergessen(innen);
            else
                item->invalidate();
        }
    l->invalidate();
}

// The width a push button's caption (and picture) needs inside the button's frame and margins.
int Beschriftungsbreite(const QPushButton* b) {
    const QFontMetrics fm(b->font());
    QString text = b->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QStringLiteral("\x01"), QStringLiteral("&"));
    int breite = 0;
    for (const QString& zeile : text.split(QLatin1Char('\n')))
        breite = std::max(breite, fm.horizontalAdvance(zeile));
    if (!b->icon().isNull())
        breite += b->iconSize().width() + 4;
    const QStyle* s = b->style();
    return breite + 2 * s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 2;
}

// A few rounds of taking the scale back cover text that grows a little faster than its font.
constexpr int kVersuche = 4;

} // namespace

TFormResizer::TFormResizer(QWidget* form, double kleinste, double groesste)
    : QObject(form), m_form(form), m_kleinste(kleinste), m_groesste(groesste) {
    setObjectName(QStringLiteral("fr_kasse"));
    form->installEventFilter(this);
    if (form->isVisible()) {
        Aufzeichnen();
    } else {
        // the buttons' widths before the first showing, so the window opens at the size the form gave it
        QList<QWidget*> alle;
        Sammle(form, alle);
        KnopfBreiten(alle);
        // a control not yet shown tells no layout of its new size: each one forgets the sizes it kept
        for (QWidget* w : alle) {
            w->updateGeometry();
            if (QLayout* l = w->layout())
                Vergessen(l);
        }
    }
}

TFormResizer::TFormResizer(QWidget* form, const QSize& entwurf) : TFormResizer(form) {
    m_vorgabe = entwurf;
    if (!m_entwurf.isEmpty())
        m_entwurf = entwurf;
}

double TFormResizer::Schriftgroesse(double entwurf, double faktor, double kleinste, double groesste) {
    return std::clamp(entwurf * faktor, kleinste, groesste);
}

void TFormResizer::Aufzeichnen() {
    if (!m_form)
        return;
    m_entwurf = m_vorgabe.isEmpty() ? m_form->size() : m_vorgabe;
    // The window's minimum stays the design's: a layout would otherwise raise it with every bigger font, and
    // a window that grew could never be made small again.
    const QSize inhalt = m_form->minimumSizeHint();
    m_ueberhang = std::max({1.0, double(inhalt.width()) / std::max(1, m_entwurf.width()),
                            double(inhalt.height()) / std::max(1, m_entwurf.height())});
    // Smaller than the design, every control and font shrinks with the window, down to the smallest scale.
    m_minimum = inhalt.expandedTo(m_form->minimumSize()).boundedTo(m_entwurf) * kKleinsterFaktor;
    if (QLayout* l = m_form->layout(); l && !m_haeltMinimum) {
        m_beschraenkung = l->sizeConstraint();
        m_haeltMinimum = true;
    }
    MinimumHalten();
    m_schriften.clear();
    m_masse.clear();
    m_faktor = 1;
    QList<QWidget*> alle;
    Sammle(m_form, alle);
    for (const QWidget* w : alle) {
        if (w == m_form || w->testAttribute(Qt::WA_SetFont)) {
            const double g = Groesse(w->font());
            m_schriften.insert(w, {g, g});
        }
        if (w != m_form && HatMass(w) && !m_knoepfe.contains(w))
            m_masse.insert(w, {w->minimumSize(), w->maximumSize(), w->minimumSize(), w->maximumSize()});
        else if (w != m_form && HatMass(w))
            m_masse.insert(w, {QSize(0, w->minimumHeight()), w->maximumSize(), w->minimumSize(), w->maximumSize()});
    }
    KnopfBreiten(alle);
}

double TFormResizer::EntwurfDesElternteils(const QWidget* w) const {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto it = m_schriften.constFind(p); it != m_schriften.constEnd())
            return it->Entwurf;
    return Groesse(w->font());
}

void TFormResizer::Skalieren(double faktor) {
    QList<QWidget*> alle;
    Sammle(m_form, alle);
    // First what each control's design size is, from the fonts as they stand, then the new fonts, so a
    // parent's new font never reads as a child's own.
    QList<QPair<QWidget*, double>> ziel;
    for (QWidget* w : alle) {
        const double jetzt = Groesse(w->font());
        auto it = m_schriften.find(w);
        if (it == m_schriften.end()) {
            if (w != m_form && !w->testAttribute(Qt::WA_SetFont))
                continue;  // it follows its parent
            // Given a font since: the size it shares with its parent is the parent's, any other its own.
            const QWidget* p = w->parentWidget();
            const bool geerbt = p && std::abs(Groesse(p->font()) - jetzt) < 0.01;
            const double entwurf = geerbt ? EntwurfDesElternteils(w) : jetzt;
            it = m_schriften.insert(w, {entwurf, jetzt});
        } else if (std::abs(it->Gesetzt - jetzt) >= 0.01) {
            it->Entwurf = jetzt;  // the form's code set a new size
        }
        ziel.append({w, Schriftgroesse(it->Entwurf, faktor, m_kleinste, m_groesste)});
    }
    for (const auto& [w, groesse] : ziel) {
        if (std::abs(Groesse(w->font()) - groesse) >= 0.01)
            w->setFont(MitGroesse(w->font(), groesse));
        m_schriften[w].Gesetzt = Groesse(w->font());
    }
    MasseSkalieren(alle, faktor);
    KnopfBreiten(alle);
    m_faktor = faktor;
}

void TFormResizer::MasseSkalieren(const QList<QWidget*>& alle, double faktor) {
    for (QWidget* w : alle) {
        auto it = m_masse.find(w);
        if (it == m_masse.end())
            continue;
        // a size the form's code set since is the design's from now on; a least width the design left open
        // is the layout's (or the button's caption's)
        if (it->EntwurfMin.width() > 0 && w->minimumWidth() != it->GesetztMin.width())
            it->EntwurfMin.setWidth(w->minimumWidth());
        if (w->minimumHeight() != it->GesetztMin.height())
            it->EntwurfMin.setHeight(w->minimumHeight());
        if (w->maximumSize() != it->GesetztMax)
            it->EntwurfMax = w->maximumSize();
        QSize min = Mal(it->EntwurfMin, faktor);
        if (it->EntwurfMin.width() <= 0)
            min.setWidth(w->minimumWidth());
        const QSize max = Mal(it->EntwurfMax, faktor).expandedTo(min);
        if (w->minimumSize() != min)
            w->setMinimumSize(min);
        if (w->maximumSize() != max)
            w->setMaximumSize(max);
        it->GesetztMin = w->minimumSize();
        it->GesetztMax = w->maximumSize();
    }
}

void TFormResizer::KnopfBreiten(const QList<QWidget*>& alle) {
    for (QWidget* w : alle) {
        auto* b = qobject_cast<QPushButton*>(w);
        if (!b)
            continue;
        auto it = m_knoepfe.find(b);
        if (it == m_knoepfe.end()) {
            if (b->minimumWidth() > 0)
                continue;  // the form's own width
            it = m_knoepfe.insert(b, 0);
        } else if (b->minimumWidth() != *it) {
            m_knoepfe.erase(it);  // the form's code gave it a width since
            continue;
        }
        const int noetig = b->text().isEmpty() ? 0 : Beschriftungsbreite(b);
        const int breite = noetig > 0 && noetig < b->minimumSizeHint().width() ? noetig : 0;
        if (b->minimumWidth() != breite)
            b->setMinimumWidth(breite);
        *it = b->minimumWidth();
    }
}

void TFormResizer::Anwenden() {
    if (!m_form || m_laeuft || m_entwurf.isEmpty())
        return;
    m_laeuft = true;
    const QSize groesse = m_form->size();
    double faktor = m_aktiv ? std::min(double(groesse.width()) / m_entwurf.width(), double(groesse.height()) / m_entwurf.height()) : 1.0;
    Skalieren(faktor);
    // Fonts that need more room than the window has would cut their texts: the scale is taken back, never
    // below the design's, and the design's own shortfall (a window shown smaller than its content) is allowed.
    for (int i = 0; m_aktiv && faktor > 1 && i < kVersuche; ++i) {
        if (QLayout* l = m_form->layout())
            l->invalidate();
        const QSize kleinste = m_form->minimumSizeHint();
        const double rest = std::min(groesse.width() * m_ueberhang / std::max(1, kleinste.width()),
                                     groesse.height() * m_ueberhang / std::max(1, kleinste.height()));
        if (rest >= 1)
            break;
        faktor = std::max(1.0, faktor * std::min(rest, 0.97));
        Skalieren(faktor);
    }
    m_laeuft = false;
}

void TFormResizer::MinimumHalten() {
    QLayout* l = m_form ? m_form->layout() : nullptr;
    if (!l || !m_haeltMinimum)
        return;
    // On, the minimum is the design's and no layout raises it; off, the layout decides again.
    if (m_aktiv) {
        l->setSizeConstraint(QLayout::SetNoConstraint);
        m_form->setMinimumSize(m_minimum);
    } else {
        m_form->setMinimumSize(0, 0);
        l->setSizeConstraint(m_beschraenkung);
    }
}

void TFormResizer::SetAktiv(bool an) {
    if (m_aktiv == an)
        return;
    m_aktiv = an;
    Anwenden();
    MinimumHalten();
}

bool TFormResizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_form) {
        if (event->type() == QEvent::Show && m_entwurf.isEmpty())
            Aufzeichnen();
        else if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && m_aktiv)
            Anwenden();
    }
    return QObject::eventFilter(watched, event);
}
