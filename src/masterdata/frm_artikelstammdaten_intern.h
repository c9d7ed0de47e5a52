#pragma once

// Small helpers the source files of the article master share; not for other forms.

#include "core/data/dataset.h"
#include "core/exceptions.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QString>
#include <QTabWidget>
#include <QWidget>

namespace artikelstamm_intern {

inline QString T(const char* text) { return QString::fromUtf8(text); }

inline QWidget* Seite(QTabWidget* pc, const char* name, const char* caption) {
    auto* w = new QWidget(pc);
    w->setObjectName(QString::fromLatin1(name));
    pc->addTab(w, T(caption));
    return w;
}

// A label and its control in a form layout.
template <class W>
W* Zeile(QFormLayout* f, W* w, const char* caption) {
    f->addRow(T(caption), w);
    return w;
}

inline QLineEdit* Edit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

inline QString N(const char* stamm, int n) { return QString::fromLatin1(stamm) + QString::number(n); }

inline bool Bearbeitet(const TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

// Posts a pending edit; false when it was refused silently.
inline bool Poste(TDataSet* ds) {
    if (!ds->Active() || !Bearbeitet(ds))
        return true;
    try {
        ds->Post();
    } catch (const EAbort&) {
        return false;
    }
    return true;
}

// Closing posts what is pending and drops it when it cannot be stored.
inline void PosteOderVerwirf(TDataSet* ds) {
    if (!ds->Active() || !Bearbeitet(ds))
        return;
    try {
        ds->Post();
    } catch (...) {
        ds->Cancel();
    }
}

} // namespace artikelstamm_intern
