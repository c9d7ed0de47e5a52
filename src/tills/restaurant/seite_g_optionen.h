#pragma once

#include "tills/rules/gastrooptionen.h"

#include <QStringList>
#include <QWidget>

class QFormLayout;
class QVBoxLayout;

// One option page of the restaurant till's settings: it builds the controls of its options from the option
// list (name, caption, default) into a scrolling form. Each page derives from it and keeps typed members of
// the controls the till reads and the handlers of its controls; the till's form storage still finds the
// controls by name, so their names never change.
class TGastroOptionenSeite : public QWidget {
    Q_OBJECT
public:
    // `eigene`: options the derived page builds itself (or another panel of the till already holds).
    TGastroOptionenSeite(const QString& seite, QWidget* parent, const QStringList& eigene = {});

    // The control of an option by its name (nullptr when the page lacks it).
    template <class W>
    W* Steuerelement(const QString& name) const {
        return findChild<W*>(name);
    }
    // The page's typed member of an option's control, found once when the page is built.
    template <class W>
    void Finde(W*& feld, const char* name) const {
        feld = findChild<W*>(QLatin1String(name));
    }

    // Builds the control of an option with its default, named after it; used by the pages for options they
    // place themselves.
    static QWidget* BaueSteuerelement(const TGastroOption& option, QWidget* parent);
    // Puts a control back to the option's default.
    static void SetzeStandard(const TGastroOption& option, QWidget* steuerelement);

protected:
    QFormLayout* Formular() const { return m_formular; }
    QVBoxLayout* Spalte() const { return m_spalte; }
    // Adds a control with the option's caption (check boxes and radio groups carry their own).
    void Zeile(const TGastroOption& option, QWidget* steuerelement);

private:
    QVBoxLayout* m_spalte = nullptr;
    QFormLayout* m_formular = nullptr;
};
