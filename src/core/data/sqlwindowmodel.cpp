#include "core/data/sqlwindowmodel.h"

#include "core/data/dataset.h"

#include <QSqlRecord>
#include <algorithm>

TSqlWindowModel::TSqlWindowModel(const QSqlDatabase& db, QObject* parent) : QAbstractTableModel(parent), m_db(db) {}

TSqlWindowModel::~TSqlWindowModel() = default;

void TSqlWindowModel::SetDatabase(const QSqlDatabase& db) {
    m_db = db;
    Refresh();
}

void TSqlWindowModel::SetTable(const QString& table, const QStringList& keyFields) {
    m_table = table;
    m_gruppen = TGruppenTabelle{};
    m_keys = keyFields;
}

void TSqlWindowModel::SetTable(const TGruppenTabelle& table, const QStringList& keyFields) {
    SetTable(table.Tabelle, keyFields);
    if (!table.Zeilen.isEmpty() && table.Seite && !keyFields.isEmpty())
        m_gruppen = table;
}

bool TSqlWindowModel::UeberSchluessel() const {
    if (!m_gruppen.Seite)
        return false;
    const QString filter = m_where.trimmed();
    if (!filter.isEmpty() && filter != m_gruppen.Filter.trimmed())
        return false;
    for (const TOrder& t : OrderTerms())
        if (!m_keys.contains(t.field, Qt::CaseInsensitive))
            return false;
    return true;
}

QString TSqlWindowModel::Schluesselliste(int zeilen, int offset, bool umgekehrt) const {
    QStringList spalten, gruppe;
    for (const QString& k : m_keys)
        spalten << QStringLiteral("P.") + k;
    const QString von = QStringLiteral("select ") + spalten.join(QStringLiteral(", ")) + QStringLiteral(" from ") + m_gruppen.Zeilen +
                        QStringLiteral(" group by ");
    if (zeilen < 0)
        return von + spalten.join(QStringLiteral(", "));
    // Grouped in the order they are read: MariaDB then walks the key index in that order instead of
    // collecting every key in a temporary table, and SQLite sorts nothing either.
    for (const TOrder& t : OrderTerms())
        gruppe << QStringLiteral("P.") + t.field;
    return von + gruppe.join(QStringLiteral(", ")) + OrderClause(umgekehrt) + QStringLiteral(" limit %1 offset %2").arg(zeilen).arg(offset);
}

void TSqlWindowModel::SetSpalten(const QList<TSpalte>& spalten) {
    beginResetModel();
    m_spalten = spalten;
    Invalidate();
    endResetModel();
}

void TSqlWindowModel::SetZusatzfelder(const QStringList& felder) { m_zusatz = felder; }

void TSqlWindowModel::SetFilter(const QString& where, const QVariantMap& params) {
    m_where = where;
    m_params = params;
}

void TSqlWindowModel::SetPageSize(int rows) {
    m_pageSize = std::max(1, rows);
    Invalidate();
}

QStringList TSqlWindowModel::SelectedFields() const {
    QStringList out;
    auto add = [&](const QString& f) {
        for (const QString& o : out)
            if (o.compare(f, Qt::CaseInsensitive) == 0)
                return;
        out << f;
    };
    for (const TSpalte& s : m_spalten)
        add(s.Feld);
    for (const QString& f : m_zusatz)
        add(f);
    for (const QString& f : m_keys)
        add(f);
    return out;
}

int TSqlWindowModel::FieldIndex(const QString& field) const {
    const QStringList fields = SelectedFields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TSqlWindowModel::KnownField(const QString& field) const {
    const int i = FieldIndex(field.trimmed());
    if (i < 0)
        throw EDatenbankFehler(QStringLiteral("Sortierfeld '%1' nicht gefunden").arg(field.trimmed()));
    return SelectedFields().at(i);
}

std::vector<TSqlWindowModel::TOrder> TSqlWindowModel::OrderTerms() const {
    std::vector<TOrder> terms;
    for (const TDataSet::TSortTerm& t : TDataSet::ParseSortText(m_sort))
        terms.push_back({KnownField(t.field), t.desc});
    const bool lastDesc = !terms.empty() && terms.back().desc;
    for (const QString& k : m_keys) {
        const bool present = std::any_of(terms.begin(), terms.end(), [&](const TOrder& t) {
            return t.field.compare(k, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            terms.push_back({k, lastDesc});
    }
    return terms;
}

QString TSqlWindowModel::OrderClause(bool reversed) const {
    QStringList parts;
    for (const TOrder& t : OrderTerms())
        parts << t.field + ((t.desc != reversed) ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    return parts.isEmpty() ? QString() : QStringLiteral(" order by ") + parts.join(QStringLiteral(", "));
}

QString TSqlWindowModel::WhereClause(const QString& extra) const {
    QStringList parts;
    if (!m_where.trimmed().isEmpty())
        parts << QLatin1Char('(') + m_where + QLatin1Char(')');
    if (!extra.isEmpty())
        parts << QLatin1Char('(') + extra + QLatin1Char(')');
    return parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

void TSqlWindowModel::BindFilter(TQuery& q, const QString& sql) const {
    // A grouped table's key list holds only some of the filter's values.
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        const QString name = QLatin1Char(':') + it.key();
        for (qsizetype at = sql.indexOf(name); at >= 0; at = sql.indexOf(name, at + 1)) {
            const qsizetype ende = at + name.size();
            if (ende >= sql.size() || !(sql.at(ende).isLetterOrNumber() || sql.at(ende) == QLatin1Char('_'))) {
                q.Param(it.key(), it.value());
                break;
            }
        }
    }
}

void TSqlWindowModel::Invalidate() {
    m_pages.clear();
    m_recent.clear();
    m_pagesRead = 0;
}

void TSqlWindowModel::Refresh() {
    beginResetModel();
    Invalidate();
    m_count = 0;
    try {
        if (!m_table.isEmpty() && m_db.isOpen()) {
            if (!UeberSchluessel() && m_table.startsWith(QLatin1Char('('))) {
                ErsteSeiteMitAnzahl();
            } else {
                // A grouped table counts its keys on the rows' index; the first page is read when it is shown.
                const QString sql = CountStatement();
                TQuery q(m_db, sql);
                BindFilter(q, sql);
                q.Open();
                m_count = q.IsEmpty() ? 0 : q.AsInteger(QStringLiteral("Anzahl"));
            }
        }
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

QString TSqlWindowModel::CountStatement() const {
    if (UeberSchluessel())
        return QStringLiteral("select count(*) as Anzahl from (") + Schluesselliste() + QStringLiteral(") S");
    // A derived table (an overview grouping the rows of its documents) is built anew by every statement: the
    // count comes with the first page, in one pass, where a count of its own would group every row twice.
    // The first page is always read from the start.
    if (m_table.startsWith(QLatin1Char('(')))
        return QStringLiteral("select ") + SelectedFields().join(QStringLiteral(", ")) +
               QStringLiteral(", count(*) over () as Fenster_Anzahl from ") + m_table + WhereClause(QString()) + OrderClause(false) +
               QStringLiteral(" limit %1").arg(m_pageSize);
    return QStringLiteral("select count(*) as Anzahl from ") + m_table + WhereClause(QString());
}

void TSqlWindowModel::ErsteSeiteMitAnzahl() {
    const QStringList fields = SelectedFields();
    const QString sql = CountStatement();
    TQuery q(m_db, sql);
    BindFilter(q, sql);
    q.Open();
    std::vector<QVariantList> rows;
    for (; !q.Eof(); q.Next()) {
        QVariantList values;
        values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            values << q.Raw().value(i);
        rows.push_back(std::move(values));
        m_count = q.Raw().value(fields.size()).toInt();
    }
    ++m_pagesRead;
    m_recent << 0;
    m_pages.insert(0, std::move(rows));
}

void TSqlWindowModel::SetSort(const QString& sortText) {
    const QString previous = m_sort;
    m_sort = sortText;
    try {
        OrderTerms();  // an unknown field throws before anything changes
    } catch (...) {
        m_sort = previous;
        throw;
    }
    beginResetModel();
    Invalidate();
    endResetModel();
}

void TSqlWindowModel::TitleClick(int column) {
    if (column < 0 || column >= m_spalten.size())
        return;
    const QString& field = m_spalten.at(column).Feld;
    SetSort(m_sort == field + QStringLiteral("  ASC") ? field + QStringLiteral(" DESC") : field + QStringLiteral("  ASC"));
}

TSqlWindowModel::TSeite TSqlWindowModel::Seite(int page) const {
    TSeite s;
    const int first = page * m_pageSize;
    s.rows = std::max(0, std::min(m_pageSize, m_count - first));
    // The second half is read from the end: an offset counts the rows it skips.
    s.fromEnd = first + s.rows / 2 > m_count / 2;
    s.offset = s.fromEnd ? m_count - (first + s.rows) : first;
    return s;
}

QString TSqlWindowModel::PageStatement(int page) const {
    const TSeite s = Seite(page);
    if (UeberSchluessel()) {
        // The page's keys through the index of the rows, then only their rows grouped; the lines come in
        // the model's order whichever end the keys were read from.
        const QString schluessel = Schluesselliste(s.rows, s.offset, s.fromEnd);
        return QStringLiteral("select ") + SelectedFields().join(QStringLiteral(", ")) + QStringLiteral(" from ") +
               m_gruppen.Seite(schluessel) + WhereClause(QString()) + OrderClause(false);
    }
    return QStringLiteral("select ") + SelectedFields().join(QStringLiteral(", ")) + QStringLiteral(" from ") + m_table +
           WhereClause(QString()) + OrderClause(s.fromEnd) + QStringLiteral(" limit %1 offset %2").arg(s.rows).arg(s.offset);
}

const std::vector<QVariantList>& TSqlWindowModel::Page(int page) const {
    auto it = m_pages.find(page);
    if (it != m_pages.end()) {
        m_recent.removeOne(page);
        m_recent << page;
        return it.value();
    }
    const TSeite s = Seite(page);
    const int n = s.rows;
    const bool fromEnd = s.fromEnd && !UeberSchluessel();
    const QStringList fields = SelectedFields();
    std::vector<QVariantList> rows;
    if (n > 0) {
        const QString sql = PageStatement(page);
        TQuery q(m_db, sql);
        BindFilter(q, sql);
        q.Open();
        rows.reserve(n);
        for (; !q.Eof(); q.Next()) {
            QVariantList values;
            values.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                values << q.Raw().value(i);
            rows.push_back(std::move(values));
        }
        if (fromEnd)
            std::reverse(rows.begin(), rows.end());
        ++m_pagesRead;
    }
    while (m_recent.size() >= kMaxPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent << page;
    return m_pages.insert(page, std::move(rows)).value();
}

QVariant TSqlWindowModel::Value(int row, const QString& field) const {
    if (row < 0 || row >= m_count)
        return {};
    const int i = FieldIndex(field);
    if (i < 0)
        throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(field));
    const std::vector<QVariantList>& rows = Page(row / m_pageSize);
    const size_t r = static_cast<size_t>(row % m_pageSize);
    return r < rows.size() ? rows[r].at(i) : QVariant();
}

QVariantList TSqlWindowModel::KeyAt(int row) const {
    QVariantList key;
    for (const QString& k : m_keys)
        key << Value(row, k);
    return key;
}

int TSqlWindowModel::RowOfValue(const QString& field, const QVariant& value) { return RowOfMatch({field}, {value}); }

int TSqlWindowModel::RowOfKey(const QVariantList& key) {
    if (m_keys.isEmpty() || key.size() != m_keys.size())
        return -1;
    return RowOfMatch(m_keys, key);
}

int TSqlWindowModel::RowOfMatch(const QStringList& fields, const QVariantList& values) {
    if (m_count == 0 || m_table.isEmpty())
        return -1;
    QStringList known;
    QList<int> idx;
    for (const QString& f : fields) {
        known << KnownField(f);
        idx << FieldIndex(known.last());
    }
    for (const QVariant& v : values)
        if (v.isNull())
            return -1;
    // A row already read answers without a statement.
    QList<int> pages = m_pages.keys();
    std::sort(pages.begin(), pages.end());
    for (int p : pages) {
        const std::vector<QVariantList>& rows = m_pages.value(p);
        for (size_t r = 0; r < rows.size(); ++r) {
            bool same = true;
            for (int i = 0; i < idx.size() && same; ++i)
                same = rows[r].at(idx[i]) == values[i];
            if (same)
                return p * m_pageSize + static_cast<int>(r);
        }
    }
    // The order values of the first matching row, then the number of rows before it. A grouped table whose
    // order is its keys counts on its key list, which holds the filter already.
    bool schluesselliste = UeberSchluessel();
    for (const QString& f : known)
        schluesselliste = schluesselliste && m_keys.contains(f, Qt::CaseInsensitive);
    const QString quelle = schluesselliste ? QStringLiteral("(") + Schluesselliste() + QStringLiteral(") S") : m_table;
    const auto wo = [&](const QString& bedingung) {
        return schluesselliste ? QStringLiteral(" where ") + bedingung : WhereClause(bedingung);
    };
    const std::vector<TOrder> terms = OrderTerms();
    QStringList orderFields;
    for (const TOrder& t : terms)
        orderFields << t.field;
    QStringList match;
    for (int i = 0; i < known.size(); ++i)
        match << known[i] + QStringLiteral(" = :wsuche%1").arg(i);
    // A whole key names one row: without an order the database looks it up by its key instead of walking the
    // order's index for it.
    bool ganzerSchluessel = !m_keys.isEmpty() && known.size() == m_keys.size();
    for (const QString& k : m_keys)
        ganzerSchluessel = ganzerSchluessel && known.contains(k, Qt::CaseInsensitive);
    const QString firstSql = QStringLiteral("select ") + orderFields.join(QStringLiteral(", ")) + QStringLiteral(" from ") + quelle +
                             wo(match.join(QStringLiteral(" and "))) +
                             (ganzerSchluessel ? QString() : OrderClause(false) + QStringLiteral(" limit 1"));
    TQuery first(m_db, firstSql);
    BindFilter(first, firstSql);
    for (int i = 0; i < values.size(); ++i)
        first.Param(QStringLiteral("wsuche%1").arg(i), values[i]);
    first.Open();
    if (first.IsEmpty())
        return -1;
    QVariantList v;
    for (int i = 0; i < orderFields.size(); ++i)
        v << first.Raw().value(i);

    // Rows before v: equal on the first i order fields and before v on field i, for some i. NULL sorts
    // below every value on SQLite and MySQL, above every value on PostgreSQL. The parts do not overlap, so
    // they are counted one by one: each is equalities and one range, which an index of the order serves,
    // where the whole condition joined by "or" would have the database read every row.
    const bool nullsLow = DialectOf(m_db) != TSqlDialect::PostgreSQL;
    int row = 0;
    for (size_t i = 0; i < terms.size(); ++i) {
        QStringList gleich;
        QVariantMap params;
        for (size_t j = 0; j < i; ++j) {
            const QString p = QStringLiteral("wv%1").arg(j);
            if (v[j].isNull()) {
                gleich << terms[j].field + QStringLiteral(" is null");
            } else {
                gleich << terms[j].field + QStringLiteral(" = :") + p;
                params.insert(p, v[j]);
            }
        }
        const TOrder& t = terms[i];
        const bool nullsFirst = nullsLow == !t.desc;
        const QString p = QStringLiteral("wv%1").arg(i);
        QStringList davor;  // the ways field i comes before v[i]
        if (v[i].isNull()) {
            if (!nullsFirst)
                davor << t.field + QStringLiteral(" is not null");
        } else {
            davor << t.field + (t.desc ? QStringLiteral(" > :") : QStringLiteral(" < :")) + p;
            if (nullsFirst)
                davor << t.field + QStringLiteral(" is null");
        }
        for (const QString& d : davor) {
            const QString countSql = QStringLiteral("select count(*) as Anzahl from ") + quelle +
                                     wo(QStringList(gleich + QStringList{d}).join(QStringLiteral(" and ")));
            TQuery count(m_db, countSql);
            BindFilter(count, countSql);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                count.Param(it.key(), it.value());
            if (d.contains(QLatin1Char(':') + p))
                count.Param(p, v[i]);
            count.Open();
            row += count.AsInteger(QStringLiteral("Anzahl"));
        }
    }
    return row < m_count ? row : -1;
}

int TSqlWindowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

int TSqlWindowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_spalten.size());
}

QVariant TSqlWindowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count || index.column() >= m_spalten.size())
        return {};
    try {
        if (Rollen) {
            const QVariant v = Rollen(*this, index.row(), index.column(), role);
            if (v.isValid())
                return v;
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return Value(index.row(), m_spalten.at(index.column()).Feld);
    } catch (...) {
        // A grid paints; a row that cannot be read stays empty rather than ending the paint.
        return {};
    }
}

QVariant TSqlWindowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_spalten.size())
        return {};
    const TSpalte& s = m_spalten.at(section);
    return s.Titel.isEmpty() ? s.Feld : s.Titel;
}
