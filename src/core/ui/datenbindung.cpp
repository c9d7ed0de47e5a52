/*
 * Ties single widgets to fields of a TDataSet and carries values both ways. A binding method
 * records a widget, a field and a kind, and connects the widget's change signal; that signal runs
 * through Schreibe(), which gets the row into edit state with BeginEdit() and then sets the field.
 * In the other direction Lesen() and LeseEintrag() bring the row's values into the widgets. Two
 * flags keep the directions apart: m_liest blocks writing while widgets are being filled,
 * m_schreibt blocks Lesen() while an edit is being started. No data set signal is connected here,
 * so the owner has to call Lesen() when the row changes.
 */
#include "core/ui/datenbindung.h"

#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/ui/richtextlesen.h"
#include "core/ui/zellenformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// Only a different text is set: setting it anew would move the cursor of a field being typed in.
void SetzeText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text)
        edit->setText(text);
}

// Uses the default locale, so with a German one "3,9" gives 3.9; a text that does not parse sets
// ok to false, and ZahlFeld() then ignores the returned value.
QVariant LiesKommazahl(const QString& text, bool& ok) { return QLocale().toDouble(text, &ok); }

// A number as typed: the locale's comma, only the places the value has.
QString EingabeText(double wert) { return QLocale().toString(wert, 'f', QLocale::FloatingPointShortest); }
} // namespace

QVariant FlagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

TFeldBindung::TFeldBindung(TDataSet* ds, QObject* parent) : QObject(parent), m_ds(ds) {}

void TFeldBindung::Add(QWidget* w, const QString& field, TArt art, const QVariant& an, const QVariant& aus) {
    m_eintraege.append({w, field, art, an, aus});
}

// The result points into m_eintraege and holds only until the list changes. Signal handlers look
// the entry up anew on each signal instead of capturing the field name, which is what lets
// Umbinden() take effect on connections already made.
const TFeldBindung::TEintrag* TFeldBindung::Eintrag(QWidget* w) const {
    for (const TEintrag& e : m_eintraege)
        if (e.widget == w)
            return &e;
    return nullptr;
}

// Field names are compared without regard to case. The result is also nullptr when the bound
// widget has been destroyed, as the entry stays in the list with an empty QPointer.
QWidget* TFeldBindung::Control(const QString& field) const {
    for (const TEintrag& e : m_eintraege)
        if (e.field.compare(field, Qt::CaseInsensitive) == 0)
            return e.widget;
    return nullptr;
}

bool TFeldBindung::BeginEdit() {
    if (!m_ds || !m_ds->Active())
        return false;
    if (m_ds->State() == dsEdit || m_ds->State() == dsInsert)
        return true;
    // Without NeueZeileWennLeer an empty data set refuses here, before Edit() is tried.
    if (m_ds->IsEmpty() && !NeueZeileWennLeer)
        return false;
    try {
        m_ds->Edit();
    } catch (const EAbort&) {
        // EAbort means the edit was refused, and the caller only learns that there is no edit.
        return false;
    }
    // Edit() may return without an edit having begun, so the state decides and not the mere
    // return.
    return m_ds->State() == dsEdit || m_ds->State() == dsInsert;
}

// The m_liest test matters for widgets whose signal also fires on changes made by code: without
// it, showing a row in a memo would put that row into edit state.
void TFeldBindung::Schreibe(const TEintrag& e, const QVariant& value) {
    if (m_liest)
        return;
    // Starting the edit tells the controls to show the row again; they show it already, and the control
    // being typed in must keep what was typed.
    m_schreibt = true;
    const bool ok = BeginEdit();
    m_schreibt = false;
    if (!ok) {
        // The edit was refused, so the typed text is replaced by the stored value.
        LeseEintrag(e);
        return;
    }
    m_ds->SetValue(e.field, value);
    if (Geaendert)
        Geaendert(e.field);
}

void TFeldBindung::Text(QLineEdit* edit, const QString& field) {
    Add(edit, field, Textfeld);
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
        if (const TEintrag* e = Eintrag(edit))
            Schreibe(*e, text);
    });
}

void TFeldBindung::Zahl(QLineEdit* edit, const QString& field) {
    ZahlFeld(edit, field, Zahlfeld, LiesKommazahl);
}

void TFeldBindung::Betrag(QLineEdit* edit, const QString& field) {
    ZahlFeld(edit, field, Betragfeld, LiesKommazahl);
    // The filter catches the moment of entering, where the display changes from, say, "3,90" to
    // "3,9" under a German locale; the way back runs through editingFinished in ZahlFeld().
    edit->installEventFilter(this);
}

bool TFeldBindung::eventFilter(QObject* watched, QEvent* event) {
    // Entering an amount's field shows the value as it is typed; the line edit's own handling (selecting all
    // when tabbed into) comes after.
    if (event->type() == QEvent::FocusIn)
        if (const TEintrag* e = Eintrag(qobject_cast<QWidget*>(watched)); e && e->art == Betragfeld)
            LeseEintrag(*e);
    return QObject::eventFilter(watched, event);
}

void TFeldBindung::Ganzzahl(QLineEdit* edit, const QString& field) {
    ZahlFeld(edit, field, Ganzzahlfeld, [](const QString& text, bool& ok) { return QVariant(QLocale().toLongLong(text, &ok)); });
}

// Common path of the number, amount, integer and date fields: the trimmed text goes through
// `lies`, and only a parsed value or an empty field reaches Schreibe(). `lies` is a plain function
// pointer, so a lambda passed here cannot capture anything.
void TFeldBindung::ZahlFeld(QLineEdit* edit, const QString& field, TArt art,
                            QVariant (*lies)(const QString& text, bool& ok)) {
    Add(edit, field, art);
    connect(edit, &QLineEdit::textEdited, this, [this, edit, lies](const QString& text) {
        const TEintrag* e = Eintrag(edit);
        if (!e)
            return;
        bool ok = true;
        // An emptied date field stores a null date-time, the numeric kinds store 0.
        const QVariant leer = e->art == Tagfeld ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(0);
        const QVariant v = text.trimmed().isEmpty() ? leer : lies(text.trimmed(), ok);
        if (!ok) {
            // the row is being changed, even while the text is not a number yet
            m_schreibt = true;
            BeginEdit();
            m_schreibt = false;
            return;
        }
        Schreibe(*e, v);
    });
    // Shows what was really stored. Typing "12x" into an integer field writes 1, then 12, then
    // nothing more, so the field goes back to "12" here. Return fires this signal too; an amount
    // field still has the focus then and keeps its unpadded form.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (const TEintrag* e = Eintrag(edit))
            LeseEintrag(*e);
    });
}

void TFeldBindung::Flag(QCheckBox* box, const QString& field, const QVariant& an, const QVariant& aus) {
    Add(box, field, Flagfeld, an, aus);
    // clicked, unlike toggled, does not fire on setChecked(), so showing a row does not come back
    // as an edit.
    connect(box, &QCheckBox::clicked, this, [this, box](bool checked) {
        if (const TEintrag* e = Eintrag(box))
            Schreibe(*e, checked ? e->an : e->aus);
    });
}

void TFeldBindung::Memo(QPlainTextEdit* edit, const QString& field) {
    Add(edit, field, Memofeld);
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
        if (const TEintrag* e = Eintrag(edit))
            Schreibe(*e, edit->toPlainText());
    });
}

void TFeldBindung::RichText(QTextEdit* edit, const QString& field) {
    SichererRichTextFeld(edit);
    Add(edit, field, Richfeld);
    connect(edit, &QTextEdit::textChanged, this, [this, edit] {
        // toHtml() gives a whole HTML skeleton even for an empty document; storing an empty string
        // instead keeps the field recognisable as empty in LeseEintrag().
        if (const TEintrag* e = Eintrag(edit))
            Schreibe(*e, edit->document()->isEmpty() ? QString() : edit->toHtml());
    });
}

void TFeldBindung::Auswahl(QComboBox* box, const QString& field) {
    Add(box, field, Auswahlfeld);
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        if (const TEintrag* e = Eintrag(box))
            Schreibe(*e, box->itemData(index));
    });
}

void TFeldBindung::FreierText(QComboBox* box, const QString& field) {
    Add(box, field, Freifeld);
    // Fires for typing, for choosing an item and for setEditText() in LeseEintrag() alike; the
    // last is held back by m_liest.
    connect(box, &QComboBox::editTextChanged, this, [this, box](const QString& text) {
        if (const TEintrag* e = Eintrag(box))
            Schreibe(*e, text);
    });
}

void TFeldBindung::DatumZeit(QLineEdit* edit, const QString& field) {
    Add(edit, field, Datumfeld);
    edit->setReadOnly(true);
}

void TFeldBindung::Datum(QLineEdit* edit, const QString& field) {
    ZahlFeld(edit, field, Tagfeld, [](const QString& text, bool& ok) {
        QDate tag;
        // The strict form is tried first, the short one only if that fails: "01.02.2024" passes
        // the first, "1.2.2024" the second. A half-typed "1.2." passes neither and is not stored.
        for (const char* form : {"dd.MM.yyyy", "d.M.yyyy"})
            if (!tag.isValid())
                tag = QDate::fromString(text, QLatin1String(form));
        ok = tag.isValid();
        return ok ? QVariant(QDateTime(tag, QTime(0, 0))) : QVariant();
    });
}

void TFeldBindung::LeseEintrag(const TEintrag& e) {
    if (!e.widget)
        return;
    // The former value is restored at the end rather than false, so a nested call does not lift
    // the guard of the outer one.
    const bool saved = m_liest;
    m_liest = true;
    QVariant v;
    // A data set that is opening has its rows but no current row yet.
    const bool hatZeile = m_ds && m_ds->Active() && m_ds->RecNo() >= 0 && m_ds->HasField(e.field);
    if (hatZeile)
        v = m_ds->Value(e.field);
    // The kind alone decides the cast, so each kind must be registered with the widget class named
    // in its case. Without a row `v` is invalid, counts as null and leaves the widget blank or
    // unchecked.
    switch (e.art) {
    case Textfeld:
        SetzeText(static_cast<QLineEdit*>(e.widget.data()), v.toString());
        break;
    case Zahlfeld:
        SetzeText(static_cast<QLineEdit*>(e.widget.data()),
                  v.isNull() ? QString() : EingabeText(v.toDouble()));
        break;
    case Betragfeld: {
        auto* edit = static_cast<QLineEdit*>(e.widget.data());
        if (v.isNull())
            SetzeText(edit, QString());
        else
            SetzeText(edit, edit->hasFocus() ? EingabeText(v.toDouble())
                                             : ZahlText(v.toDouble(), QLocale()));
        break;
    }
    case Ganzzahlfeld:
        SetzeText(static_cast<QLineEdit*>(e.widget.data()), v.isNull() ? QString() : QString::number(v.toLongLong()));
        break;
    case Flagfeld:
        // Compared as text, so a stored "1" matches an `an` of 1; null and values other than `an`
        // show as unchecked.
        static_cast<QCheckBox*>(e.widget.data())->setChecked(!v.isNull() && v.toString() == e.an.toString());
        break;
    case Memofeld: {
        auto* m = static_cast<QPlainTextEdit*>(e.widget.data());
        if (m->toPlainText() != v.toString())
            m->setPlainText(v.toString());
        break;
    }
    case Richfeld: {
        auto* r = static_cast<QTextEdit*>(e.widget.data());
        const QString text = v.toString();
        // Parsing a document is dear: an empty field stays empty without it.
        if (text.isEmpty()) {
            if (!r->document()->isEmpty())
                r->clear();
        } else {
            ZeigeRichText(r, text);
        }
        break;
    }
    case Auswahlfeld: {
        auto* c = static_cast<QComboBox*>(e.widget.data());
        // Stays -1, nothing chosen, for null or a value that no item carries; among items with the
        // same data the first wins.
        int found = -1;
        for (int i = 0; i < c->count() && found < 0 && !v.isNull(); ++i)
            if (c->itemData(i).toString() == v.toString())
                found = i;
        c->setCurrentIndex(found);
        break;
    }
    case Freifeld:
        static_cast<QComboBox*>(e.widget.data())->setEditText(v.toString());
        break;
    case Datumfeld: {
        const QDateTime t = DateTimeFromVariant(v);
        static_cast<QLineEdit*>(e.widget.data())->setText(t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm"))
                                                                      : QString());
        break;
    }
    case Tagfeld: {
        const QDateTime t = DateTimeFromVariant(v);
        SetzeText(static_cast<QLineEdit*>(e.widget.data()), t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        break;
    }
    }
    m_liest = saved;
}

// Only the field name changes, the kind and the signal connections stay. The new field's value is
// shown at once, and nothing is written to the old field.
void TFeldBindung::Umbinden(QWidget* w, const QString& field) {
    for (TEintrag& e : m_eintraege)
        if (e.widget == w) {
            e.field = field;
            LeseEintrag(e);
        }
}

void TFeldBindung::Lesen() {
    if (m_schreibt)
        return;
    for (const TEintrag& e : m_eintraege)
        LeseEintrag(e);
}
