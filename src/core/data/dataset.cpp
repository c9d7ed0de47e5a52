/*
 * Reads the whole result of a statement into memory, offers it as a table model with one current
 * row, and writes changes back row by row. Opening leads to the browse state; Edit and Append copy
 * a row into m_buffer, Post writes it and copies it back to m_rows, and Cancel drops it. Until
 * Post succeeds, m_rows keeps the saved values, which serve to find the changed columns and the
 * row in the table. Moving to another row posts a pending edit first, so navigation can write to
 * the database and can throw.
 */
#include "core/data/dataset.h"

#include "core/data/transaction.h"

#include <QCollator>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

TDataSet::TDataSet(const QSqlDatabase& db, QObject* parent) : QAbstractTableModel(parent), m_db(db) {}

TDataSet::TDataSet(const QSqlDatabase& db, const QString& sql, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_sql(sql) {}

TDataSet::~TDataSet() = default;

void TDataSet::SetDatabase(const QSqlDatabase& db) {
    Close();
    m_db = db;
}

// Closing drops the rows of the old statement, but the parameters stay, and Open binds all of them
// to the new statement as well.
void TDataSet::SetSQL(const QString& sql) {
    Close();
    m_sql = sql;
}

TDataSet& TDataSet::Param(const QString& name, const QVariant& value) {
    // ":firma" and "firma" name the same parameter, and setting it again replaces the value.
    m_params.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
    return *this;
}

// Without a table Post and Delete throw. Without key fields the row is searched for by all its
// columns.
void TDataSet::SetUpdateTable(const QString& table, const QStringList& keyFields) {
    m_table = table;
    m_keys = keyFields;
}

// In the model these fields follow the table columns in the order they were added. No model signal
// is sent here, so add them before a view shows the data set.
void TDataSet::AddCalculatedField(const QString& name, TCalc calc) { m_calc.emplace_back(name, std::move(calc)); }

void TDataSet::SetState(TDataSetState s) {
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

void TDataSet::Open() {
    Close();
    TQuery q(m_db, m_sql);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        q.Param(it.key(), it.value());
    // The query runs before the model reset begins: if it throws, the data set is simply closed
    // and no view is left in a half-finished reset.
    q.Open();
    beginResetModel();
    const QSqlRecord rec = q.Raw().record();
    m_fields.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_fields << rec.fieldName(i);
    m_rows.clear();
    m_nextSeq = 0;
    while (!q.Eof()) {
        TRow r;
        r.values.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            r.values << q.Raw().value(i);
        // Numbers the rows in the order they were read. Sorting uses the number to break ties, to
        // go back to the read order and to recognise a record again.
        r.seq = m_nextSeq++;
        m_rows.push_back(std::move(r));
        q.Next();
    }
    AfterRowsRead();
}

// Fills the data set without a statement. Each row needs as many values as there are field names,
// because later access goes by column index without a check.
void TDataSet::OpenRows(const QStringList& felder, std::vector<QVariantList> zeilen) {
    Close();
    beginResetModel();
    m_fields = felder;
    m_rows.clear();
    m_rows.reserve(zeilen.size());
    m_nextSeq = 0;
    for (QVariantList& z : zeilen)
        m_rows.push_back({std::move(z), m_nextSeq++});
    AfterRowsRead();
}

// The common end of Open and OpenRows. The caller has begun the model reset; it is ended here,
// also when sorting fails.
void TDataSet::AfterRowsRead() {
    // Set without a signal for now: sorting by a calculated field reads values through Value,
    // which refuses a closed data set, while the views must not hear of the state before the reset
    // is over.
    m_state = dsBrowse;
    if (!m_sort.isEmpty()) {
        try {
            ApplySort();
        } catch (...) {
            // the new statement lacks the sort field: the data set stays closed, and the view is told so
            m_rows.clear();
            m_fields.clear();
            m_state = dsInactive;
            endResetModel();
            throw;
        }
    }
    endResetModel();
    Q_EMIT stateChanged(m_state);
    m_current = m_rows.empty() ? -1 : 0;
    // An empty result is at its beginning and its end at once, so a loop that runs until the end
    // does not enter its body.
    m_bof = true;
    m_eof = m_rows.empty();
    if (AfterOpen)
        AfterOpen(*this);
    Q_EMIT currentRowChanged(m_current);
    if (AfterScroll)
        AfterScroll(*this);
}

// Drops a pending edit without writing it. The sort text, the parameters and the calculated fields
// survive, so the next Open applies them again.
void TDataSet::Close() {
    if (m_state == dsInactive)
        return;
    beginResetModel();
    m_rows.clear();
    m_fields.clear();
    m_buffer.clear();
    m_insertRow = -1;
    m_current = -1;
    m_eof = m_bof = true;
    m_state = dsInactive;
    endResetModel();
    Q_EMIT stateChanged(m_state);
}

void TDataSet::Refresh() {
    // A pending edit is written first, as when leaving the row: reading the rows anew would drop it unsaved.
    if (m_state == dsEdit || m_state == dsInsert)
        Post();
    // Taken after the Post, so it holds the key as saved, and before Open, which throws the old
    // rows away.
    const TPosition p = Position();
    Open();
    RestorePosition(p);
}

// Despite its name this demands only an open data set; the edit and insert states pass too.
void TDataSet::RequireBrowse(const char* what) const {
    if (m_state == dsInactive)
        throw EDatenbankFehler(QStringLiteral("Datenmenge ist geschlossen (%1)").arg(QLatin1String(what)));
}

// The single way to change rows during navigation. Setting the same row again neither ends an edit
// nor fires a scroll event.
void TDataSet::SetCurrent(int row, bool notify) {
    if (m_state == dsEdit || m_state == dsInsert) {
        if (row == m_current)
            return;
        // If this throws, m_current has not changed yet and the user stays on the row with the
        // unsaved input.
        Post();  // leaving a row posts it, as the grid does
    }
    if (row == m_current)
        return;
    m_current = row;
    if (notify) {
        Q_EMIT currentRowChanged(m_current);
        if (AfterScroll)
            AfterScroll(*this);
    }
}

void TDataSet::First() {
    RequireBrowse("First");
    SetCurrent(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void TDataSet::Last() {
    RequireBrowse("Last");
    SetCurrent(static_cast<int>(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

// On the last row the position stays and only the end flag is set. With 3 rows, two calls lead
// from row 0 to row 2 and the third sets the flag, so a loop until the end sees every row once.
void TDataSet::Next() {
    RequireBrowse("Next");
    if (m_current + 1 < RecordCount()) {
        SetCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        if (m_state != dsBrowse)
            Post();
        m_eof = true;
    }
}

// Mirrors Next: on the first row the position stays, a pending edit is posted and the begin flag
// is set.
void TDataSet::Prior() {
    RequireBrowse("Prior");
    if (m_current > 0) {
        SetCurrent(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        if (m_state != dsBrowse)
            Post();
        m_bof = true;
    }
}

void TDataSet::MoveTo(int row) {
    RequireBrowse("MoveTo");
    if (m_rows.empty())
        return;
    // An index out of range goes to the nearest row: with 5 rows, 99 becomes 4 and -3 becomes 0.
    row = std::clamp(row, 0, RecordCount() - 1);
    SetCurrent(row);
    m_bof = row == 0;
    m_eof = false;
}

bool TDataSet::Locate(const QString& field, const QVariant& value) {
    RequireBrowse("Locate");
    // Table columns first, then calculated fields (they follow the columns in the model).
    int c = FieldIndex(field);
    for (size_t i = 0; c < 0 && i < m_calc.size(); ++i)
        if (m_calc[i].first.compare(field, Qt::CaseInsensitive) == 0)
            c = static_cast<int>(m_fields.size() + i);
    if (c < 0)
        throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(field));
    for (int r = 0; r < RecordCount(); ++r) {
        // Table columns are compared by their saved values, so input not yet posted in the current
        // row is not found.
        const QVariant v = c < m_fields.size() ? m_rows[r].values[c] : ValueAt(r, c);
        // The text comparison lets the number 7 match the text "7". Nulls are kept out of it,
        // because as text they would equal an empty string.
        if (v == value || (!v.isNull() && !value.isNull() && v.toString() == value.toString())) {
            MoveTo(r);
            return true;
        }
    }
    return false;
}

// Ignores letter case, and the first column wins when a statement returns the same name twice.
int TDataSet::FieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TDataSet::FieldNames() const {
    QStringList out = m_fields;
    for (const auto& c : m_calc)
        out << c.first;
    return out;
}

bool TDataSet::HasField(const QString& name) const {
    if (FieldIndex(name) >= 0)
        return true;
    return std::any_of(m_calc.begin(), m_calc.end(),
                       [&](const auto& c) { return c.first.compare(name, Qt::CaseInsensitive) == 0; });
}

const QVariantList& TDataSet::CurrentValues() const {
    // The row test matters while ValueAt computes a calculated field: it moves m_current for a
    // moment, and other rows must then supply their own saved values, not the buffer of the row
    // being edited.
    if ((m_state == dsEdit || m_state == dsInsert) && m_current == m_insertRow)
        return m_buffer;
    if (m_current < 0)
        throw EDatenbankFehler(QStringLiteral("Kein aktueller Datensatz"));
    return m_rows[m_current].values;
}

// A table column takes precedence over a calculated field of the same name. Without a current row
// a column throws, while a calculated field gives an empty value.
QVariant TDataSet::Value(const QString& name) const {
    RequireBrowse("Value");
    const int i = FieldIndex(name);
    if (i >= 0)
        return CurrentValues()[i];
    for (const auto& c : m_calc)
        if (c.first.compare(name, Qt::CaseInsensitive) == 0)
            return m_current < 0 ? QVariant() : c.second(*this);
    throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
}

QVariant TDataSet::ValueAt(int row, int column) const {
    if (column < m_fields.size())
        return (row == m_insertRow && (m_state == dsEdit || m_state == dsInsert)) ? m_buffer[column]
                                                                                 : m_rows[row].values[column];
    // Calculated fields read the row through the data set, so they are computed as the current row.
    TDataSet* self = const_cast<TDataSet*>(this);
    const int saved = m_current;
    self->m_current = row;
    QVariant v;
    // An exception from the calculation leaves the cell empty, so it does not escape into a
    // painting view, and the line after the block still puts the current row back.
    try {
        v = m_calc[column - m_fields.size()].second(*this);
    } catch (...) {
    }
    self->m_current = saved;
    return v;
}

QVariant TDataSet::OldValue(const QString& name) const {
    RequireBrowse("OldValue");
    const int i = FieldIndex(name);
    if (i < 0)
        throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    // A new row has no saved values. During an edit m_rows still holds what was read or last
    // posted.
    if (m_state == dsInsert || m_current < 0)
        return {};
    return m_rows[m_current].values[i];
}

// Changes the buffer only; the database sees the value at Post. Calculated fields are refused,
// since just the table columns are searched.
void TDataSet::SetValue(const QString& name, const QVariant& value) {
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatenbankFehler(QStringLiteral("Datenmenge ist nicht im Bearbeitungsmodus (Feld '%1')").arg(name));
    const int i = FieldIndex(name);
    if (i < 0)
        throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    m_buffer[i] = value;
    // Signals the whole row, not the one cell, because calculated columns may depend on the
    // changed value.
    if (m_current >= 0)
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
}

void TDataSet::Append() {
    RequireBrowse("Append");
    if (m_state != dsBrowse)
        Post();
    try {
        // EAbort here calls the insert off without a message, before any row exists; other
        // exceptions go on to the caller.
        if (BeforeInsert)
            BeforeInsert(*this);
    } catch (const EAbort&) {
        return;
    }
    const int row = RecordCount();
    beginInsertRows(QModelIndex(), row, row);
    // An empty row goes into the list at once so that views show it. The input collects in the
    // buffer, and Cancel takes the row out again.
    TRow r;
    for (int i = 0; i < m_fields.size(); ++i)
        r.values << QVariant();
    r.seq = m_nextSeq++;
    m_rows.push_back(r);
    endInsertRows();
    m_buffer = r.values;
    m_insertRow = row;
    m_current = row;
    m_eof = m_bof = false;
    SetState(dsInsert);
    Q_EMIT currentRowChanged(m_current);
    // Runs in the insert state, so the handler can preset fields with SetValue.
    if (OnNewRecord)
        OnNewRecord(*this);
}

void TDataSet::Edit() {
    RequireBrowse("Edit");
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    if (m_current < 0) {
        // An edit on an empty data set turns into an append, as the grid does.
        Append();
        return;
    }
    // Runs before anything changes, so a handler that throws prevents the edit and the data set
    // stays in the browse state.
    if (BeforeEdit)
        BeforeEdit(*this);
    m_buffer = m_rows[m_current].values;
    // m_insertRow marks the row whose values come from the buffer, for an edit as well as for an
    // insert.
    m_insertRow = m_current;
    SetState(dsEdit);
}

// A key field missing from the result gives an empty value here, whereas WhereByKey throws for it.
QVariantList TDataSet::KeyOf(const QVariantList& values) const {
    QVariantList key;
    for (const QString& k : m_keys) {
        const int i = FieldIndex(k);
        key << (i >= 0 ? values[i] : QVariant());
    }
    return key;
}

// Expects the saved values, not the buffer, so a row is found even when its key was edited. A null
// needs "is null", since "= null" matches nothing in SQL: a key of Firma 1 and an empty Artikel
// gives "Firma = :wk0 and Artikel is null". The prefix wk keeps these parameters apart from the
// new values, which use wv.
void TDataSet::WhereByKey(const QVariantList& original, QString& where, QVariantMap& params) const {
    QStringList parts;
    const QStringList cols = m_keys.isEmpty() ? m_fields : m_keys;
    for (int n = 0; n < cols.size(); ++n) {
        const int i = FieldIndex(cols[n]);
        if (i < 0)
            throw EDatenbankFehler(QStringLiteral("Schlüsselfeld '%1' nicht gefunden").arg(cols[n]));
        if (original[i].isNull()) {
            parts << m_fields[i] + QStringLiteral(" is null");
        } else {
            const QString p = QStringLiteral("wk%1").arg(n);
            parts << m_fields[i] + QStringLiteral(" = :") + p;
            params.insert(p, original[i]);
        }
    }
    where = parts.join(QStringLiteral(" and "));
}

// Any exception before the values are copied into m_rows leaves the state and the buffer as they
// are, so the user can correct the input and post again or cancel.
void TDataSet::Post() {
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    if (BeforePost)
        BeforePost(*this);  // EAbort leaves the row in its edit state
    if (m_table.isEmpty())
        throw EDatenbankFehler(QStringLiteral("Datenmenge ohne Zieltabelle kann nicht gespeichert werden"));
    // Opened only when a BeforeWrite handler exists, so that what the handler writes and the row
    // itself are committed together. The handler may still change the buffer, because the
    // statement is built after it.
    std::optional<TTransaktion> schreiben;
    if (BeforeWrite) {
        schreiben.emplace(WriteDb());
        BeforeWrite(*this);
    }
    QVariantMap params;
    QString sql;
    if (m_state == dsInsert) {
        QStringList cols, marks;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_buffer[i].isNull())
                continue;  // the column takes its table default
            const QString p = QStringLiteral("wv%1").arg(i);
            cols << m_fields[i];
            marks << QLatin1Char(':') + p;
            params.insert(p, m_buffer[i]);
        }
        sql = cols.isEmpty() ? QStringLiteral("insert into %1 default values").arg(m_table)
                             : QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // MySQL does not know "default values" and takes empty lists instead.
        if (cols.isEmpty() && DialectOf(WriteDb()) == TSqlDialect::MySQL)
            sql = QStringLiteral("insert into %1 () values ()").arg(m_table);
    } else {
        const QVariantList& original = m_rows[m_current].values;
        QStringList sets;
        for (int i = 0; i < m_fields.size(); ++i) {
            // Only changed columns go into the update. Nulls are compared separately, because a
            // null and an empty text can count as equal values.
            if (m_buffer[i] == original[i] && m_buffer[i].isNull() == original[i].isNull())
                continue;
            const QString p = QStringLiteral("wv%1").arg(i);
            sets << m_fields[i] + QStringLiteral(" = :") + p;
            params.insert(p, m_buffer[i]);
        }
        // An edit without changes needs no statement; the row then just returns to the browse
        // state.
        if (!sets.isEmpty()) {
            QString where;
            WhereByKey(original, where, params);
            sql = QStringLiteral("update %1 set %2 where %3").arg(m_table, sets.join(QStringLiteral(", ")), where);
        }
    }
    if (!sql.isEmpty()) {
        const QSqlDatabase db = WriteDb();
        TQuery q(db, sql);
        // A null is bound together with its type, so the driver still knows what kind of value the
        // column gets.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.Param(it.key(), it.value().isNull() ? QVariant(it.value().metaType()) : it.value());
        const int n = q.ExecSQL();
        // MySQL counts only rows whose values changed unless the connection asks for found rows.
        const bool countsFound = DialectOf(db) != TSqlDialect::MySQL ||
                                 db.connectOptions().contains(QLatin1String("CLIENT_FOUND_ROWS"));
        // No row hit means that another user changed the key or deleted the row. Where the count
        // leaves out unchanged rows, 0 proves nothing, so the test is skipped there.
        if (m_state == dsEdit && n == 0 && countsFound)
            throw EDatenbankFehler(
                QStringLiteral("Der Datensatz wurde nicht gefunden; er wurde inzwischen geändert oder gelöscht."));
        // Fetches the number the database assigned, so that the row can be edited or deleted later
        // without reading it again. This works for a single key field that was left empty.
        if (m_state == dsInsert && m_keys.size() == 1) {
            const int k = FieldIndex(m_keys.first());
            if (k >= 0 && m_buffer[k].isNull()) {
                const QVariant id = q.LastInsertId();
                if (id.isValid())
                    m_buffer[k] = id;
            }
        }
    }
    if (schreiben)
        schreiben->Commit();
    // Memory follows only after the write and the commit have gone through.
    m_rows[m_current].values = m_buffer;
    m_buffer.clear();
    m_insertRow = -1;
    SetState(dsBrowse);
    Q_EMIT dataChanged(index(m_current, 0), index(m_current, std::max(0, columnCount() - 1)));
    if (AfterPost)
        AfterPost(*this);
}

void TDataSet::Cancel() {
    if (m_state == dsInsert) {
        const int row = m_insertRow;
        // The row is dropped before the views hear of it: a grid that moves its current row away from the
        // row being removed must not post what the user cancelled.
        m_buffer.clear();
        m_insertRow = -1;
        m_state = dsBrowse;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
        // The current row is set before anyone hears of the state: a listener reading the fields would
        // otherwise read past the row just removed.
        m_current = -2;  // force the scroll notification
        // Goes to the record that moved up into the gap, or to the new last one if the removed row
        // was at the end.
        SetCurrent(m_rows.empty() ? -1 : std::min(row, RecordCount() - 1));
        m_eof = m_rows.empty();
        Q_EMIT stateChanged(dsBrowse);
        return;
    }
    if (m_state == dsEdit) {
        // The saved values in m_rows were not touched by the edit, so dropping the buffer is
        // enough to restore the row.
        m_buffer.clear();
        m_insertRow = -1;
        SetState(dsBrowse);
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, std::max(0, columnCount() - 1)));
    }
}

void TDataSet::Delete() {
    RequireBrowse("Delete");
    // A row that was not posted yet exists only in memory, so deleting it is the same as
    // cancelling it and runs no statement.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_state == dsEdit)
        Cancel();
    if (m_current < 0)
        throw EDatenbankFehler(QStringLiteral("Kein aktueller Datensatz zum Löschen"));
    // An exception from the handler stops the deletion before the table or the list is touched.
    if (BeforeDelete)
        BeforeDelete(*this);
    if (m_table.isEmpty())
        throw EDatenbankFehler(QStringLiteral("Datenmenge ohne Zieltabelle kann nicht löschen"));
    QString where;
    QVariantMap params;
    WhereByKey(m_rows[m_current].values, where, params);
    TQuery q(WriteDb(), QStringLiteral("delete from %1 where %2").arg(m_table, where));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.Param(it.key(), it.value());
    q.ExecSQL();
    const int row = m_current;
    // The row leaves the list only after the statement ran without an exception.
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    // A value no row has, so SetCurrent announces the change even when the index stays the same.
    // With 5 rows, deleting row 2 keeps index 2, which is now the next record, and deleting row 4
    // leads to row 3.
    m_current = -2;
    SetCurrent(m_rows.empty() ? -1 : std::min(row, RecordCount() - 1));
    m_eof = m_rows.empty();
    if (AfterDelete)
        AfterDelete(*this);
}

TDataSet::TPosition TDataSet::Position() const {
    TPosition p;
    p.row = m_current;
    if (m_current >= 0 && !m_keys.isEmpty())
        p.key = KeyOf(m_rows[m_current].values);
    return p;
}

// Looks for the key first, as the record may have moved, then falls back to the old row number. If
// the record is gone and it was row 7 of what are now 5 rows, MoveTo ends at row 4.
void TDataSet::RestorePosition(const TPosition& p) {
    if (m_state == dsInactive || m_rows.empty())
        return;
    if (!p.key.isEmpty()) {
        for (int r = 0; r < RecordCount(); ++r) {
            if (KeyOf(m_rows[r].values) == p.key) {
                MoveTo(r);
                return;
            }
        }
    }
    MoveTo(p.row < 0 ? 0 : p.row);
}

// Switches one field back and forth: "Ort  ASC" gives "Ort DESC", anything else gives "Ort  ASC".
// The comparison is exact, so the two spaces before ASC have to stay the same in both places.
QString TDataSet::NextSortText(const QString& currentSort, const QString& field) {
    if (currentSort == field + QStringLiteral("  ASC"))
        return field + QStringLiteral(" DESC");
    return field + QStringLiteral("  ASC");
}

void TDataSet::SetSort(const QString& sortText) {
    if (m_state == dsEdit || m_state == dsInsert)
        Post();
    const QString previous = m_sort;
    m_sort = sortText;
    // On a closed data set the text is only stored; AfterRowsRead applies it at the next opening,
    // and an unknown field is reported then.
    if (m_state == dsInactive)
        return;
    // Row indexes change when sorting, so the current record is remembered by its sequence number
    // and looked up again below.
    const int seq = m_current >= 0 ? m_rows[m_current].seq : -1;
    beginResetModel();
    try {
        ApplySort();
    } catch (...) {
        // An unknown field leaves the rows as they were (the sort fails before it moves any); the old order
        // stays, and the view learns that the reset is over instead of waiting for it for good.
        m_sort = previous;
        endResetModel();
        throw;
    }
    endResetModel();
    int row = -1;
    for (int r = 0; r < RecordCount(); ++r)
        if (m_rows[r].seq == seq)
            row = r;
    m_current = row;  // the same record stays current; no scroll event, it did not change
    Q_EMIT currentRowChanged(m_current);
}

// Example: "Ort  ASC,Name DESC" gives Ort ascending and Name descending. With more than one word
// the last is taken as the direction and removed, so a field name with a space needs its direction
// written out. A single word sorts ascending.
QList<TDataSet::TSortTerm> TDataSet::ParseSortText(const QString& sortText) {
    QList<TSortTerm> terms;
    for (const QString& part : sortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool desc = false;
        if (words.size() > 1) {
            desc = words.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            words.removeLast();
        }
        terms.append({words.join(QLatin1Char(' ')), desc});
    }
    return terms;
}

void TDataSet::ApplySort() {
    struct TKey {
        int column;
        bool desc;
    };
    // All fields are resolved before a row moves, so an unknown name throws while the order is
    // still intact.
    std::vector<TKey> keys;
    for (const TSortTerm& term : ParseSortText(m_sort)) {
        const QString& name = term.field;
        const bool desc = term.desc;
        int c = FieldIndex(name);
        if (c < 0)
            for (size_t i = 0; i < m_calc.size(); ++i)
                if (m_calc[i].first.compare(name, Qt::CaseInsensitive) == 0)
                    c = m_fields.size() + static_cast<int>(i);
        if (c < 0)
            throw EDatenbankFehler(QStringLiteral("Sortierfeld '%1' nicht gefunden").arg(name));
        keys.push_back({c, desc});
    }
    // An empty sort text brings back the order in which the rows were read.
    if (keys.empty()) {
        std::sort(m_rows.begin(), m_rows.end(), [](const TRow& a, const TRow& b) { return a.seq < b.seq; });
        return;
    }
    // Calculated values are computed once per row before sorting.
    std::vector<std::pair<QVariantList, TRow>> work;
    // Works on copies, because ValueAt needs m_rows unchanged while calculated fields are read row
    // by row.
    for (int r = 0; r < RecordCount(); ++r) {
        QVariantList k;
        for (const TKey& key : keys)
            k << ValueAt(r, key.column);
        work.emplace_back(k, m_rows[r]);
    }
    // Compares texts by the rules of the locale and without regard to case. Digits are plain
    // characters, so "10" comes before "9".
    QCollator coll;
    coll.setNumericMode(false);
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    auto cmp = [&](const QVariant& a, const QVariant& b) -> int {
        // Empty values come before all others when ascending and after them when descending; two
        // empty ones are equal.
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
        // One text is enough to compare both as text. Other values that cannot be ordered against
        // each other count as equal and fall through to the next key.
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return coll.compare(a.toString(), b.toString());
        const QPartialOrdering o = QVariant::compare(a, b);
        if (o == QPartialOrdering::Less)
            return -1;
        if (o == QPartialOrdering::Greater)
            return 1;
        return 0;
    };
    std::stable_sort(work.begin(), work.end(), [&](const auto& a, const auto& b) {
        for (size_t i = 0; i < keys.size(); ++i) {
            int c = cmp(a.first[i], b.first[i]);
            if (keys[i].desc)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        // Rows equal in all keys stay in read order, for descending keys too, since this
        // comparison is not reversed.
        return a.second.seq < b.second.seq;
    });
    for (int r = 0; r < RecordCount(); ++r)
        m_rows[r] = std::move(work[r].second);
}

// A table has no child rows, so any valid parent gives 0, as Qt's models require.
int TDataSet::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RecordCount(); }

int TDataSet::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size() + m_calc.size());
}

QVariant TDataSet::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= RecordCount())
        return {};
    // ValueAt takes the row being edited from the buffer, so views show input before it is posted.
    return ValueAt(index.row(), index.column());
}

QVariant TDataSet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count from 1, while the row indexes in the code start at 0.
    if (orientation == Qt::Vertical)
        return section + 1;
    const QStringList names = FieldNames();
    return section >= 0 && section < names.size() ? QVariant(names[section]) : QVariant();
}
