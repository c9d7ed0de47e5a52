#include "core/ui/formresizer.h"

#include <QEvent>
#include <QLayout>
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

// A few rounds of taking the scale back cover text that grows a little faster than its font.
constexpr int kVersuche = 4;

} // namespace

TFormResizer::TFormResizer(QWidget* form, double kleinste, double groesste)
    : QObject(form), m_form(form), m_kleinste(kleinste), m_groesste(groesste) {
    setObjectName(QStringLiteral("fr_kasse"));
    form->installEventFilter(this);
    if (form->isVisible())
        Aufzeichnen();
}

double TFormResizer::Schriftgroesse(double entwurf, double faktor, double kleinste, double groesste) {
    return std::clamp(entwurf * faktor, kleinste, groesste);
}

void TFormResizer::Aufzeichnen() {
    if (!m_form)
        return;
    m_entwurf = m_form->size();
    // The window's minimum stays the design's: a layout would otherwise raise it with every bigger font, and
    // a window that grew could never be made small again.
    const QSize inhalt = m_form->minimumSizeHint();
    m_ueberhang = std::max({1.0, double(inhalt.width()) / std::max(1, m_entwurf.width()),
                            double(inhalt.height()) / std::max(1, m_entwurf.height())});
    m_minimum = inhalt.expandedTo(m_form->minimumSize()).boundedTo(m_entwurf);
    if (QLayout* l = m_form->layout(); l && !m_haeltMinimum) {
        m_beschraenkung = l->sizeConstraint();
        m_haeltMinimum = true;
    }
    MinimumHalten();
    m_schriften.clear();
    m_faktor = 1;
    QList<QWidget*> alle;
    Sammle(m_form, alle);
    for (const QWidget* w : alle)
        if (w == m_form || w->testAttribute(Qt::WA_SetFont)) {
            const double g = Groesse(w->font());
            m_schriften.insert(w, {g, g});
        }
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
    m_faktor = faktor;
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
