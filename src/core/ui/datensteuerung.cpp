/*
 * Connects forms to a TDataSet through a button bar, bound entry fields, a proxy model for grids
 * and a function that keeps a grid's current row equal to the data set's. The data set holds the
 * state: user actions call its methods inside RunGuarded(), and its signals make the widgets
 * refresh. Because each direction can set off the other, the fields use the flags m_anzeigen and
 * m_schreiben, while the grid compares row numbers to stop the echo. TDataSetAnsicht and
 * VerbindeTabelle() rely on column numbers being positions in FieldNames().
 */
#include "core/ui/datensteuerung.h"

#include "core/errors.h"
#include "core/prompts.h"
#include "core/ui/richtextlesen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

// ---- Navigator ------------------------------------------------------------------------------------------

TDBNavigator::TDBNavigator(TDataSet* ds, int knoepfe, QWidget* parent) : QWidget(parent), m_ds(ds) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    struct TDef {
        TKnopf knopf;
        const char* name;
        const char* text;
        const char* hinweis;
    };
    // The order of this table is the order of the buttons on screen, whatever the numeric values
    // of the flags.
    const TDef defs[] = {
        {nbFirst, "btn_first", "|<", "Erster Datensatz"},     {nbPrior, "btn_prior", "<", "Vorheriger Datensatz"},
        {nbNext, "btn_next", ">", "Nächster Datensatz"},       {nbLast, "btn_last", ">|", "Letzter Datensatz"},
        {nbInsert, "btn_insert", "+", "Datensatz einfügen"},   {nbDelete, "btn_delete", "-", "Datensatz löschen"},
        {nbPost, "btn_post", "\u2713", "Daten übernehmen"},    {nbCancel, "btn_cancel", "\u2717", "Bearbeitung abbrechen"},
    };
    for (const TDef& d : defs) {
        // Each flag is one bit, so a mask of 3 creates just nbFirst (1) and nbPrior (2).
        if (!(knoepfe & d.knopf))
            continue;
        auto* b = new QPushButton(QString::fromUtf8(d.text), this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setToolTip(QString::fromUtf8(d.hinweis));
        // In a dialog an auto-default button could be pressed by the Return key while the user is
        // typing in a field.
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        const TKnopf knopf = d.knopf;
        connect(b, &QPushButton::clicked, this, [this, knopf] { Klick(knopf); });
        row->addWidget(b);
        m_knoepfe.append({d.knopf, b});
    }
    row->addStretch(1);
    // A null data set is accepted: nothing is connected, and Aktualisieren() then disables the
    // buttons.
    if (ds) {
        connect(ds, &TDataSet::stateChanged, this, &TDBNavigator::Aktualisieren);
        connect(ds, &TDataSet::currentRowChanged, this, &TDBNavigator::Aktualisieren);
        connect(ds, &QAbstractItemModel::modelReset, this, &TDBNavigator::Aktualisieren);
    }
    Aktualisieren();
}

// Gives nullptr for a button that was left out of the mask, so callers have to check.
QPushButton* TDBNavigator::Knopf(TKnopf knopf) const {
    for (const auto& [k, b] : m_knoepfe)
        if (k == knopf)
            return b;
    return nullptr;
}

// `aktiv` comes first in each condition, so m_ds is not touched when it is null or closed. With
// three rows and RecNo() 2, next and last are off, since 2 < 2 fails; during an edit they are on
// at the ends of the data as well.
void TDBNavigator::Aktualisieren() {
    const bool aktiv = m_ds && m_ds->Active();
    const bool zeilen = aktiv && !m_ds->IsEmpty();
    const bool bearbeitung = aktiv && (m_ds->State() == dsEdit || m_ds->State() == dsInsert);
    for (const auto& [k, b] : m_knoepfe) {
        switch (k) {
        case nbFirst: case nbPrior: b->setEnabled(zeilen && (bearbeitung || m_ds->RecNo() > 0)); break;
        case nbNext: case nbLast: b->setEnabled(zeilen && (bearbeitung || m_ds->RecNo() < m_ds->RecordCount() - 1)); break;
        case nbInsert: b->setEnabled(aktiv); break;
        case nbDelete: b->setEnabled(zeilen); break;
        case nbPost: case nbCancel: b->setEnabled(bearbeitung); break;
        }
    }
}

void TDBNavigator::Klick(TKnopf knopf) {
    if (!m_ds || !m_ds->Active())
        return;
    RunGuarded([&] {
        switch (knopf) {
        case nbFirst: m_ds->First(); break;
        case nbPrior: m_ds->Prior(); break;
        case nbNext: m_ds->Next(); break;
        case nbLast: m_ds->Last(); break;
        // The insert button calls Append().
        case nbInsert: m_ds->Append(); break;
        case nbDelete:
            if (LoeschFrage.isEmpty() || AskYesNo(LoeschFrage))
                m_ds->Delete();
            break;
        case nbPost: m_ds->Post(); break;
        case nbCancel: m_ds->Cancel(); break;
        }
    });
    // Refreshes once more after the action, so that the buttons fit the state it left behind, also
    // when it was refused.
    Aktualisieren();
}

// ---- Bound fields ---------------------------------------------------------------------------------------

TDatenFelder::TDatenFelder(TDataSet* ds, QObject* parent) : QObject(parent), m_ds(ds) {
    // Edit() and SetValue() can emit the signals connected below. During a write from a field
    // these must not refill the fields, or the text under the cursor could be replaced.
    auto neu = [this] {
        if (!m_schreiben)
            Anzeigen();
    };
    connect(ds, &TDataSet::currentRowChanged, this, neu);
    connect(ds, &TDataSet::stateChanged, this, neu);
    connect(ds, &QAbstractItemModel::modelReset, this, neu);
    connect(ds, &QAbstractItemModel::dataChanged, this, neu);
}

void TDatenFelder::Text(QLineEdit* edit, const QString& feld) {
    m_felder.append({edit, feld, Zeile, {}});
    // textEdited fires for user input only, so setText() in Anzeigen() does not end up here.
    connect(edit, &QLineEdit::textEdited, this, [this, feld](const QString& text) { Schreiben(feld, text); });
}

void TDatenFelder::Zahl(QLineEdit* edit, const QString& feld) {
    // The edit is the validator's parent and deletes it with itself.
    edit->setValidator(new QIntValidator(edit));
    m_felder.append({edit, feld, Ganzzahl, {}});
    connect(edit, &QLineEdit::textEdited, this, [this, feld](const QString& text) {
        // An empty field writes null here, whereas TFeldBindung::Ganzzahl() stores 0 for it.
        Schreiben(feld, text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed().toInt()));
    });
}

void TDatenFelder::Text(QPlainTextEdit* edit, const QString& feld) {
    m_felder.append({edit, feld, Mehrzeilig, {}});
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, feld] {
        // textChanged also fires when Anzeigen() sets the text, so without this test showing a row
        // would count as typing.
        if (!m_anzeigen)
            Schreiben(feld, edit->toPlainText());
    });
}

void TDatenFelder::RichText(QTextEdit* edit, const QString& feld) {
    SichererRichTextFeld(edit);
    m_felder.append({edit, feld, Formatiert, {}});
    // Formatting changes the document too, so a bold word is as much an edit as a typed one.
    connect(edit, &QTextEdit::textChanged, this, [this, edit, feld] {
        if (!m_anzeigen)
            Schreiben(feld, edit->toHtml());
    });
}

void TDatenFelder::Auswahl(QComboBox* box, const QString& feld) {
    m_felder.append({box, feld, Liste, {}});
    connect(box, &QComboBox::activated, this, [this, box, feld](int index) { Schreiben(feld, box->itemData(index)); });
}

// The two functions go separate ways: `zeigen` is kept in the field's entry for Anzeigen(), which
// calls it for non-null values only, while `lesen` lives in the signal handler. A valid but null
// result from `lesen` is written; only an invalid one is dropped.
void TDatenFelder::Format(QLineEdit* edit, const QString& feld, std::function<QString(const QVariant&)> zeigen,
                          std::function<QVariant(const QString&)> lesen) {
    m_felder.append({edit, feld, Eigenformat, std::move(zeigen)});
    connect(edit, &QLineEdit::textEdited, this, [this, feld, lesen = std::move(lesen)](const QString& text) {
        const QVariant wert = lesen(text);
        if (wert.isValid())
            Schreiben(feld, wert);
    });
}

void TDatenFelder::Anzeigen() {
    if (!m_ds)
        return;
    // Set for the whole loop, as filling one widget can fire its change signal at once;
    // Schreiben() returns early while it is on.
    m_anzeigen = true;
    const bool zeile = m_ds->Active() && m_ds->RecNo() >= 0;
    for (const TFeld& f : m_felder) {
        // A destroyed widget leaves an empty QPointer behind, and its entry is passed over.
        if (!f.widget)
            continue;
        QVariant wert;
        if (zeile && m_ds->HasField(f.feld))
            wert = m_ds->Value(f.feld);
        const QString text = wert.isNull() ? QString() : wert.toString();
        switch (f.art) {
        case Zeile:
        case Ganzzahl:
        case Eigenformat: {
            auto* e = static_cast<QLineEdit*>(f.widget.data());
            const QString gezeigt = f.art == Eigenformat && !wert.isNull() ? f.zeigen(wert) : text;
            // Setting an equal text again would move the cursor to the end.
            if (e->text() != gezeigt)
                e->setText(gezeigt);
            break;
        }
        case Mehrzeilig: {
            auto* e = static_cast<QPlainTextEdit*>(f.widget.data());
            if (e->toPlainText() != text)
                e->setPlainText(text);
            break;
        }
        case Formatiert: {
            ZeigeRichText(static_cast<QTextEdit*>(f.widget.data()), text);
            break;
        }
        case Liste: {
            auto* c = static_cast<QComboBox*>(f.widget.data());
            // The key is looked up as an int, so a stored "7" finds the item whose data is 7.
            // findData() gives -1 for an unknown key, the same as null: nothing chosen.
            c->setCurrentIndex(wert.isNull() ? -1 : c->findData(wert.toInt()));
            break;
        }
        }
    }
    m_anzeigen = false;
}

// Writes one column of the current row. m_schreiben covers both the start of the edit and the
// setting of the value, and is cleared only after RunGuarded() has returned.
void TDatenFelder::Schreiben(const QString& feld, const QVariant& wert) {
    if (!m_ds || !m_ds->Active() || m_anzeigen)
        return;
    m_schreiben = true;
    RunGuarded([&] {
        if (m_ds->State() == dsBrowse)
            m_ds->Edit();
        // Checked again because Edit() may not have led to an edit; setting a value needs a row in
        // edit or insert state.
        if (m_ds->State() == dsEdit || m_ds->State() == dsInsert)
            m_ds->SetValue(feld, wert);
    });
    m_schreiben = false;
}

// ---- Grid view ------------------------------------------------------------------------------------------

TDataSetAnsicht::TDataSetAnsicht(TDataSet* ds, QObject* parent) : QIdentityProxyModel(parent), m_ds(ds) {
    setSourceModel(ds);
}

// Names are stored in lower case here and in the setters below, and Feld() returns lower case too,
// so lookups work however the caller spells a field.
void TDataSetAnsicht::Titel(const QString& feld, const QString& titel) { m_titel.insert(feld.toLower(), titel); }
void TDataSetAnsicht::Datum(const QString& feld) { m_datum.insert(feld.toLower()); }
void TDataSetAnsicht::Anzeige(const QString& feld, std::function<QString(const QVariant&)> zeigen) {
    m_anzeige.insert(feld.toLower(), std::move(zeigen));
}
void TDataSetAnsicht::Editierbar(const QString& feld) { m_editierbar.insert(feld.toLower()); }

// The position in FieldNames() serves as the column number, which holds because an identity proxy
// keeps the columns of its source.
int TDataSetAnsicht::Spalte(const QString& feld) const {
    if (!m_ds)
        return -1;
    const QStringList namen = m_ds->FieldNames();
    for (int i = 0; i < namen.size(); ++i)
        if (namen[i].compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Gives an empty name for a column out of range or when the data set is gone; the lookups then
// find no entry and the base behaviour applies.
QString TDataSetAnsicht::Feld(int spalte) const {
    if (!m_ds)
        return {};
    const QStringList namen = m_ds->FieldNames();
    return spalte >= 0 && spalte < namen.size() ? namen[spalte].toLower() : QString();
}

QVariant TDataSetAnsicht::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const auto it = m_titel.constFind(Feld(section));
        if (it != m_titel.constEnd())
            return *it;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QVariant TDataSetAnsicht::data(const QModelIndex& index, int role) const {
    const QVariant wert = QIdentityProxyModel::data(index, role);
    // Both roles return a QDate, so the grid shows a date without a time and its editor is a date
    // editor. This test precedes `m_anzeige`, so a column registered for both is shown as a date.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && m_datum.contains(Feld(index.column())) && !wert.isNull())
        return DateTimeFromVariant(wert).date();
    // Only the display role is converted; an editor gets the stored value through the edit role.
    if (role == Qt::DisplayRole && !wert.isNull()) {
        const auto it = m_anzeige.constFind(Feld(index.column()));
        if (it != m_anzeige.constEnd())
            return (*it)(wert);
    }
    return wert;
}

Qt::ItemFlags TDataSetAnsicht::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    // Editing is only added here: a column that the source already makes editable stays so without
    // being registered, though setData() refuses it.
    if (m_editierbar.contains(Feld(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetAnsicht::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_ds || !m_editierbar.contains(Feld(index.column())))
        return false;
    const QString feld = m_ds->FieldNames().value(index.column());
    QVariant wert = value;
    // The date editor hands back a QDate; it is stored as midnight of that day, the counterpart to
    // the cut made in data().
    if (m_datum.contains(feld.toLower()) && value.typeId() == QMetaType::QDate)
        wert = QDateTime(value.toDate(), QTime(0, 0));
    // The order matters: Edit() and SetValue() act on the current row, so the data set must first
    // be on the cell's row. If an edit is pending in row 5 and a cell in row 2 is changed,
    // MoveTo(2) posts row 5 first; if that throws, nothing is written and the grid learns that the
    // value was not taken.
    return RunGuarded([&] {
        if (m_ds->RecNo() != index.row())
            m_ds->MoveTo(index.row());
        if (m_ds->State() == dsBrowse)
            m_ds->Edit();
        m_ds->SetValue(feld, wert);
    });
}

// ---- Grid and current row -------------------------------------------------------------------------------

void VerbindeTabelle(QTableView* grid, QAbstractItemModel* model, TDataSet* ds, const QStringList& sichtbar) {
    // Must come before the connections below, because setModel() gives the grid a new selection
    // model. A later setModel() on the grid would leave the row handler attached to the old one.
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    // Pairs model column c with field name c, so `model` has to keep the data set's column order.
    auto spalten = [grid, model, ds, sichtbar] {
        const QStringList namen = ds->FieldNames();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString name = namen.value(c);
            const bool zeigen = sichtbar.isEmpty() ||
                                std::any_of(sichtbar.begin(), sichtbar.end(),
                                            [&](const QString& s) { return s.compare(name, Qt::CaseInsensitive) == 0; });
            grid->setColumnHidden(c, !zeigen);
        }
    };
    auto zeile = [grid, model, ds] {
        const int row = ds->RecNo();
        QItemSelectionModel* auswahl = grid->selectionModel();
        // No current row, or one the model does not have: the selection is cleared instead of
        // building an invalid index.
        if (row < 0 || row >= model->rowCount()) {
            auswahl->clearSelection();
            return;
        }
        // Ends the echo when the grid itself caused the move, and keeps the column the user is in.
        if (auswahl->currentIndex().row() == row)
            return;
        // Picks the first visible column for the current cell: with columns 0 and 1 hidden, c
        // becomes 2. The loop stops at the last column even if that is hidden too.
        int c = 0;
        while (c < model->columnCount() - 1 && grid->isColumnHidden(c))
            ++c;
        auswahl->setCurrentIndex(model->index(row, c), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    // A reset can bring other fields, so the columns are hidden anew first; `zeile` looks at which
    // ones are visible.
    QObject::connect(ds, &QAbstractItemModel::modelReset, grid, [spalten, zeile] {
        spalten();
        zeile();
    });
    QObject::connect(ds, &TDataSet::currentRowChanged, grid, zeile);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [ds, zeile](const QModelIndex& current) {
                         // Equal row numbers mean that the data set moved first and `zeile` only
                         // followed, so there is nothing to pass back.
                         if (!current.isValid() || !ds->Active() || current.row() == ds->RecNo())
                             return;
                         // Leaving an edited row posts it; when that is refused the grid returns to the row.
                         if (!RunGuarded([&] { ds->MoveTo(current.row()); }))
                             zeile();
                     });
    // Brings the grid in line with a data set that is already open, for which no signal would
    // come.
    spalten();
    zeile();
}
