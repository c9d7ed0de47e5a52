// A tab whose settings are taller than a small screen scrolls within itself: its content moves into a frameless
// scroll area that fills the tab, so the notebook, the window and the commands outside the tab keep their place.
#include "documents/entry/frm_artikelpositionen_seite.h"

#include "core/ui/controls.h"
#include "core/ui/feldbreite.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace {

// The items of `alt` in their places in a layout of the same kind on `inhalt`; `alt` is left empty.
QLayout* UmziehenLayout(QLayout* alt, QWidget* inhalt) {
    QLayout* neu = nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(alt)) {
        auto* n = new QBoxLayout(box->direction(), inhalt);
        for (int i = 0; box->count() > 0; ++i) {
            const int dehnung = box->stretch(0);
            QLayoutItem* item = box->takeAt(0);
            if (QLayout* l = item->layout()) {
                l->setParent(nullptr);
                n->addLayout(l, dehnung);
            } else {
                n->addItem(item);
                n->setStretch(i, dehnung);
            }
        }
        neu = n;
    } else if (auto* gitter = qobject_cast<QGridLayout*>(alt)) {
        auto* n = new QGridLayout(inhalt);
        for (int r = 0; r < gitter->rowCount(); ++r)
            n->setRowStretch(r, gitter->rowStretch(r));
        for (int c = 0; c < gitter->columnCount(); ++c)
            n->setColumnStretch(c, gitter->columnStretch(c));
        while (gitter->count() > 0) {
            int zeile = 0, spalte = 0, hoch = 1, breit = 1;
            gitter->getItemPosition(0, &zeile, &spalte, &hoch, &breit);
            QLayoutItem* item = gitter->takeAt(0);
            if (QLayout* l = item->layout()) {
                l->setParent(nullptr);
                n->addLayout(l, zeile, spalte, hoch, breit, item->alignment());
            } else {
                n->addItem(item, zeile, spalte, hoch, breit, item->alignment());
            }
        }
        neu = n;
    } else if (auto* form = qobject_cast<QFormLayout*>(alt)) {
        auto* n = new QFormLayout(inhalt);
        while (form->count() > 0) {
            int zeile = 0;
            QFormLayout::ItemRole rolle = QFormLayout::FieldRole;
            form->getItemPosition(0, &zeile, &rolle);
            QLayoutItem* item = form->takeAt(0);
            if (QLayout* l = item->layout()) {
                l->setParent(nullptr);
                n->setLayout(zeile, rolle, l);
            } else {
                n->setItem(zeile, rolle, item);
            }
        }
        neu = n;
    }
    if (neu) {
        neu->setContentsMargins(alt->contentsMargins());
        neu->setSpacing(alt->spacing());
    }
    return neu;
}

} // namespace

QScrollArea* InhaltRollt(QWidget* seite) {
    auto* inhalt = new QWidget;
    inhalt->setObjectName(seite->objectName() + QStringLiteral("_inhalt"));
    // The layout first (a widget leaving `seite` would take its place in the old layout with it), then the
    // widgets: each keeps its place and whether it is hidden.
    if (QLayout* alt = seite->layout()) {
        UmziehenLayout(alt, inhalt);
        delete alt;
    }
    const QObjectList kinder = seite->children();
    for (QObject* o : kinder)
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            w->setParent(inhalt);
    auto* rahmen = new QVBoxLayout(seite);
    rahmen->setContentsMargins(0, 0, 0, 0);
    QScrollArea* rollbar = Rollbar(inhalt, seite);
    rollbar->setObjectName(seite->objectName() + QStringLiteral("_rollbar"));
    rahmen->addWidget(rollbar);
    return rollbar;
}

void ZweiSpaltig(QWidget* panel) {
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    if (!form)
        return;
    struct TZeile {
        QWidget* beschriftung;
        QWidget* feld;
    };
    QList<TZeile> paare, hohe;
    QList<QWidget*> knoepfe;
    for (int zeile = 0; zeile < form->rowCount(); ++zeile) {
        const QLayoutItem* l = form->itemAt(zeile, QFormLayout::LabelRole);
        const QLayoutItem* f = form->itemAt(zeile, QFormLayout::FieldRole);
        if (const QLayoutItem* ganz = form->itemAt(zeile, QFormLayout::SpanningRole); ganz && ganz->widget())
            knoepfe << ganz->widget();
        else if (f && f->widget())
            (qobject_cast<QAbstractScrollArea*>(f->widget()) ? hohe : paare) << TZeile{l ? l->widget() : nullptr, f->widget()};
    }
    const QMargins rand = form->contentsMargins();
    // takeAt answers null for a slot of the form left empty: count down, never stop early.
    while (form->count() > 0)
        delete form->takeAt(form->count() - 1);
    delete form;
    auto* gitter = new QGridLayout(panel);
    gitter->setContentsMargins(rand.left(), 2, rand.right(), 2);
    int zeile = 0;
    for (int i = 0; i < paare.size(); ++i) {
        const int spalte = (i % 2) * 2;
        if (paare[i].beschriftung)
            gitter->addWidget(paare[i].beschriftung, zeile, spalte);
        gitter->addWidget(paare[i].feld, zeile, spalte + 1);
        if (auto* e = qobject_cast<QLineEdit*>(paare[i].feld))
            ZeigtGanz(e, QString(8, QLatin1Char('0')));
        if (i % 2 == 1 || i + 1 == paare.size())
            ++zeile;
    }
    // The buttons below the short fields, a memo in a third column beside them under its caption: the last one
    // reaches down to the buttons' row, so the panel grows no higher and hardly wider than its short fields.
    const int unten = knoepfe.isEmpty() ? std::max(zeile - 1, 0) : zeile;
    // The buttons in one row across both pairs: in a pair's column a long caption ("Kopfdaten OK - Lieferschein
    // erfassen") would widen the first pair and squeeze the second pair's fields to a few pixels.
    if (!knoepfe.isEmpty()) {
        auto* reihe = new QHBoxLayout;
        reihe->setContentsMargins(0, 0, 0, 0);
        for (QWidget* k : knoepfe)
            reihe->addWidget(k);
        reihe->addStretch(1);
        gitter->addLayout(reihe, zeile, 0, 1, 4);
    }
    for (int k = 0, oben = 0; k < hohe.size(); ++k) {
        if (hohe[k].beschriftung)
            gitter->addWidget(hohe[k].beschriftung, oben++, 4);
        const int hoehe = k + 1 == hohe.size() ? std::max(unten - oben + 1, 1) : 1;
        gitter->addWidget(hohe[k].feld, oben, 4, hoehe, 1);
        oben += hoehe;
    }
    gitter->setColumnStretch(1, 1);
    gitter->setColumnStretch(3, 1);
    if (!hohe.isEmpty())
        gitter->setColumnStretch(4, 1);
    // rows close together: the panel stands in the place of the regular customer's rows
    gitter->setVerticalSpacing(2);
}
