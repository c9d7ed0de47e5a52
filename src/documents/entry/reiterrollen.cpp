// A tab whose settings are taller than a small screen scrolls within itself: its content moves into a frameless
// scroll area that fills the tab, so the notebook, the window and the commands outside the tab keep their place.
#include "documents/entry/frm_artikelpositionen_seite.h"

#include "core/ui/controls.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QScrollArea>
#include <QWidget>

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
