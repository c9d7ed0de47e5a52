#pragma once

// Every text a form shows (window titles, labels, buttons, group titles, tab names, list items, grid headers),
// each with the object name of its widget, and the ones among them that speak English: the program speaks
// German to the user.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

inline QStringList AlleBeschriftungen(QWidget* wurzel) {
    QStringList texte;
    auto merke = [&texte](const QObject* o, const QString& text) {
        if (!text.trimmed().isEmpty())
            texte << o->objectName() + QStringLiteral(": ") + text;
    };
    QList<QWidget*> widgets = wurzel->findChildren<QWidget*>();
    widgets.prepend(wurzel);
    for (QWidget* w : widgets) {
        if (w->isWindow())
            merke(w, w->windowTitle());
        if (const auto* l = qobject_cast<QLabel*>(w))
            merke(w, l->text());
        else if (const auto* b = qobject_cast<QAbstractButton*>(w))
            merke(w, b->text());
        else if (const auto* g = qobject_cast<QGroupBox*>(w))
            merke(w, g->title());
        else if (const auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                merke(w, t->tabText(i));
        else if (const auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                merke(w, c->itemText(i));
        else if (const auto* v = qobject_cast<QTableView*>(w); v && v->model())
            for (int i = 0; i < v->model()->columnCount(); ++i)
                if (!v->isColumnHidden(i))
                    merke(w, v->model()->headerData(i, Qt::Horizontal).toString());
    }
    return texte;
}

// The English words the forms once showed (the toolkit's own buttons, the dispenser's serial settings, the
// journal's VAT column), as whole words.
inline QStringList EnglischeBeschriftungen(QWidget* wurzel) {
    static const QRegularExpression englisch(
        QStringLiteral("\\b(Cancel|Close|Save|Delete|Yes|No|Apply|VAT|Baud Rate|Stop Bits|Data Bits|Parity|None|Odd|Even|"
                       "Flow Control|Communication)\\b"));
    QStringList treffer;
    for (const QString& t : AlleBeschriftungen(wurzel))
        if (englisch.match(t.section(QStringLiteral(": "), 1)).hasMatch())
            treffer << t;
    return treffer;
}
