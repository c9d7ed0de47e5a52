/*
 * Moves values between the input widgets of a page and the current row of a dataset, and prepares
 * the same dataset for display in a grid. Widgets are registered with a column and a kind, and the
 * kind decides how text is parsed and shown. User input runs through Schreibe into the row, while
 * dataset signals run through Lesen back into the widgets; m_schreibt keeps the second path quiet
 * during the first. The grid part is independent of the registered fields and shares just the
 * number format with them.
 */
#include "documents/entry/positionsfelder.h"

#include "core/data/dataset.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/rules/report_format.h"
#include "core/ui/spaltenbreiten.h"
#include "documents/rules/erfassungstabelle.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>

namespace {
const QString kZahlformat = QStringLiteral("0.00;-0.00");

// Empty text counts as 0, not as an error. The user's locale is tried before the C form, which
// matters for ambiguous input: under a German locale "3,9" gives 3.9 and "1.234" gives 1234,
// because the point is read as a group separator. False means neither form fits.
bool LiesZahl(const QString& text, double& wert) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        wert = 0;
        return true;
    }
    bool ok = false;
    wert = QLocale().toDouble(t, &ok);
    if (!ok)
        wert = QLocale::c().toDouble(t, &ok);
    return ok;
}
} // namespace

QString TPositionsFelder::Format(double wert) { return FormatFloat(kZahlformat, wert); }

TPositionsFelder::TPositionsFelder(QObject* parent) : QObject(parent) {}

// Null detaches the fields. The old table's connections are cut first, otherwise its signals would
// go on refreshing fields that now belong to another table.
void TPositionsFelder::SetDataSet(TDataSet* ds) {
    if (m_ds == ds)
        return;
    for (const auto& c : m_verbindungen)
        disconnect(c);
    m_verbindungen.clear();
    m_ds = ds;
    if (ds) {
        // Skips the refresh while Schreibe is at work, whose own changes raise these same signals.
        auto neu = [this] {
            if (!m_schreibt)
                Lesen();
        };
        m_verbindungen << connect(ds, &TDataSet::currentRowChanged, this, neu)
                       << connect(ds, &TDataSet::stateChanged, this, neu)
                       << connect(ds, &QAbstractItemModel::modelReset, this, neu)
                       << connect(ds, &QAbstractItemModel::dataChanged, this, neu);
    }
    // Also runs without a table, which blanks the fields.
    Lesen();
}

// The pointer leads into m_eintraege and is good only until the next field is registered. That is
// why the signal handlers capture the widget and look the entry up again each time.
const TPositionsFelder::TEintrag* TPositionsFelder::Eintrag(QWidget* w) const {
    for (const TEintrag& e : m_eintraege)
        if (e.widget == w)
            return &e;
    return nullptr;
}

void TPositionsFelder::Text(QLineEdit* edit, const QString& feld) {
    m_eintraege.append({edit, feld, Textfeld});
    // textEdited reports typing but not setText, so filling the field from the row does not write
    // back.
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
        if (const TEintrag* e = Eintrag(edit))
            Schreibe(*e, text);
    });
}

void TPositionsFelder::Zahl(QLineEdit* edit, const QString& feld) {
    m_eintraege.append({edit, feld, Zahlfeld});
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
        if (const TEintrag* e = Eintrag(edit))
            Schreibe(*e, text);
    });
}

void TPositionsFelder::Preis(QComboBox* box, const QString& feld) {
    m_eintraege.append({box, feld, Preisfeld});
    // Only an editable combo box has a line edit; choosing from the list is handled separately
    // below.
    if (box->lineEdit())
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box](const QString& text) {
            if (const TEintrag* e = Eintrag(box))
                Schreibe(*e, text);
        });
    // activated fires on a user's choice, not on changes made by code. The item's text is parsed
    // like typed text, so list entries have to be plain numbers.
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        if (const TEintrag* e = Eintrag(box))
            Schreibe(*e, box->itemText(index));
    });
}

// No signals are connected for labels, so they never write. This kind shows the value's own text,
// the next one the amount format: 9.75 appears as "9.75" here and as "9,75" there under a comma
// locale.
void TPositionsFelder::Anzeige(QLabel* label, const QString& feld) { m_eintraege.append({label, feld, Anzeigefeld}); }
void TPositionsFelder::Betrag(QLabel* label, const QString& feld) { m_eintraege.append({label, feld, Betragsfeld}); }

// Returns true when the row can be written. The state is read again at the end instead of assuming
// that Append or Edit succeeded.
bool TPositionsFelder::BeginEdit() {
    if (!m_ds || !m_ds->Active())
        return false;
    if (m_ds->State() == dsEdit || m_ds->State() == dsInsert)
        return true;
    if (m_ds->IsEmpty())
        m_ds->Append();
    else
        m_ds->Edit();
    return m_ds->State() == dsEdit || m_ds->State() == dsInsert;
}

void TPositionsFelder::Schreibe(const TEintrag& e, const QString& text) {
    if (!m_ds)
        return;
    // Without the flag, typing "3" would store 3, the table's signal would reload the field, and
    // "3,00" would replace the text under the user's cursor.
    m_schreibt = true;
    RunGuarded([&] {
        if (!BeginEdit())
            return;
        if (e.art == Textfeld) {
            m_ds->SetValue(e.feld, text);
        } else {
            double wert = 0;
            // the row is being changed even while the text is not a number yet
            if (!LiesZahl(text, wert))
                return;
            m_ds->SetValue(e.feld, wert);
        }
    });
    // Cleared before the callback, so columns the callback changes, such as a recalculated total,
    // do reach the fields.
    m_schreibt = false;
    if (Geaendert)
        Geaendert(e.feld);
}

// Does nothing unless the row is already being edited, so merely leaving a field never opens an
// edit. Text is written if it differs from the row; numbers and prices are written without
// comparing.
void TPositionsFelder::Uebernehmen(QWidget* feld) {
    const TEintrag* e = Eintrag(feld);
    if (!e || !m_ds || !m_ds->Active() || (m_ds->State() != dsEdit && m_ds->State() != dsInsert))
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(feld)) {
        if (e->art == Textfeld ? m_ds->AsString(e->feld) != edit->text() : true)
            Schreibe(*e, edit->text());
    } else if (auto* box = qobject_cast<QComboBox*>(feld)) {
        Schreibe(*e, box->currentText());
    }
}

void TPositionsFelder::LeseEintrag(const TEintrag& e) {
    if (!e.widget)
        return;
    // Without an open table, a current row or the column, the text stays empty. A null number in
    // an existing row is different: it converts to 0 and is shown as a formatted zero.
    const bool zeile = m_ds && m_ds->Active() && m_ds->RecNo() >= 0 && m_ds->HasField(e.feld);
    const QVariant v = zeile ? m_ds->Value(e.feld) : QVariant();
    QString text;
    if (zeile)
        text = e.art == Textfeld || e.art == Anzeigefeld ? v.toString() : Format(v.toDouble());
    // The static casts rely on registration: Text and Zahl accept only a QLineEdit, Preis only a
    // QComboBox, the two display kinds only a QLabel.
    switch (e.art) {
    case Textfeld:
    case Zahlfeld: {
        auto* edit = static_cast<QLineEdit*>(e.widget.data());
        // Setting identical text would still move the cursor and drop the undo history.
        if (edit->text() != text)
            edit->setText(text);
        break;
    }
    case Preisfeld: {
        auto* box = static_cast<QComboBox*>(e.widget.data());
        if (box->currentText() != text)
            box->setEditText(text);
        break;
    }
    case Anzeigefeld:
    case Betragsfeld:
        static_cast<QLabel*>(e.widget.data())->setText(text);
        break;
    }
}

void TPositionsFelder::Lesen() {
    for (const TEintrag& e : m_eintraege)
        LeseEintrag(e);
}

// ---- Grid ----------------------------------------------------------------------------------------------

TErfassungsAnsicht::TErfassungsAnsicht(TDataSet* ds, QObject* parent) : TDataSetAnsicht(ds, parent), m_ds(ds) {
    // Fields with an empty format are left out and fall back to the rules in data(). Keys are
    // lower case, so the lookup there must lower the name too.
    for (const TErfassungsTabelle::TFeld& f : TErfassungsTabelle::Felder())
        if (*f.format)
            m_formate.insert(QString::fromLatin1(f.name).toLower(), QString::fromLatin1(f.format));
}

// Changes the display role alone; editing, alignment and other roles get the base class's answer,
// and null stays null.
QVariant TErfassungsAnsicht::data(const QModelIndex& index, int role) const {
    const QVariant wert = TDataSetAnsicht::data(index, role);
    if (role != Qt::DisplayRole || wert.isNull())
        return wert;
    // A quantity or amount column shows its format whatever the value came as: a new row's zero is an
    // integer, and a value may come back from the database as text ("3.9").
    if (m_ds) {
        // Takes the model's column number as the index into the dataset's field names. Text that
        // is no number fails the conversion and is passed on unformatted.
        const auto format = m_formate.constFind(m_ds->FieldNames().value(index.column()).toLower());
        bool zahl = false;
        const double d = wert.toDouble(&zahl);
        if (format != m_formate.constEnd() && zahl)
            return FormatFloat(*format, d);
    }
    // For columns without a format of their own: 2.5 gets the two-decimal form, while an integer 7
    // stays "7".
    switch (wert.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return TPositionsFelder::Format(wert.toDouble());
    default:
        return wert;
    }
}

// The view model is a child of the grid and lives as long as it does. A null title leaves the
// heading as it is.
void ZeigeErfassungstabelle(QTableView* grid, TDataSet* ds, const QList<TGridSpalte>& spalten) {
    auto* ansicht = new TErfassungsAnsicht(ds, grid);
    QStringList sichtbar;
    for (const TGridSpalte& s : spalten) {
        sichtbar << QString::fromLatin1(s.feld);
        if (s.titel)
            ansicht->Titel(QString::fromLatin1(s.feld), QString::fromUtf8(s.titel));
    }
    VerbindeTabelle(grid, ansicht, ds, sichtbar);
    // The page's order of the columns, whatever order the table has.
    auto ordnen = [grid, ansicht, sichtbar] {
        QHeaderView* kopf = grid->horizontalHeader();
        // Works from left to right, so places already filled are not disturbed. With the table
        // order C, A, B and the wanted order A, B, C, moving A to 0 gives A, C, B, and moving B to
        // 1 gives A, B, C.
        for (int ziel = 0; ziel < sichtbar.size(); ++ziel) {
            const int logisch = ansicht->Spalte(sichtbar[ziel]);
            if (logisch < 0)
                continue;
            const int jetzt = kopf->visualIndex(logisch);
            if (jetzt != ziel)
                kopf->moveSection(jetzt, ziel);
        }
    };
    // Repeats the ordering whenever the table is reset; with the grid as context the connection
    // ends with it.
    QObject::connect(ds, &QAbstractItemModel::modelReset, grid, ordnen);
    // Covers a table that is already open, for which no reset may follow.
    ordnen();
    // quantities and amounts as wide as they show, the article's name the rest: with even columns a 1024 px
    // screen cut the name to a few letters and put the total behind a scroll bar
    SpaltenNachInhalt(grid, QStringLiteral("Bezeichnung"));
}
