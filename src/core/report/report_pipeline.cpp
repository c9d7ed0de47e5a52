/*
 * Copies the rows of queries and data sets into memory for reports and finds columns by name. The
 * PipelineFrom functions fill a TMemoryPipeline through AddRow, which pads short rows with nulls,
 * so Value need only check row and column against their counts. An inactive source gives a
 * pipeline without rows, not an error.
 */
#include "core/report/report_pipeline.h"

#include "core/data/dataset.h"
#include "core/data/query.h"

#include <QSqlRecord>

// The full name is tried first, so a column really called "a.b" wins. "Kunde.Name" is then
// searched as "Name"; each step shortens the name, which ends the recursion.
int TReportPipeline::IndexOf(const QString& name) const {
    const QStringList f = FieldNames();
    for (int i = 0; i < f.size(); ++i)
        if (f[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // "Tabelle.Feld" as written in SQL reaches the plain column name.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        return IndexOf(name.mid(dot + 1));
    return -1;
}

void TMemoryPipeline::AddRow(const QVariantList& values) {
    QVariantList row = values;
    while (row.size() < m_fields.size())
        row.append(QVariant());
    m_rows.append(row);
}

QVariant TMemoryPipeline::Value(int row, int field) const {
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_rows[row][field];
}

std::shared_ptr<TMemoryPipeline> PipelineFromQuery(TQuery& query) {
    return PipelineFromQuery(query.Raw());
}

std::shared_ptr<TMemoryPipeline> PipelineFromQuery(QSqlQuery& q) {
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    auto p = std::make_shared<TMemoryPipeline>(names);
    if (!q.isActive() || !q.isSelect())
        return p;
    // TQuery stands on its first row after opening; a plain QSqlQuery stands before it.
    if (q.at() < 0 && !q.next())
        return p;
    if (q.at() < 0)
        return p;
    // The query already stands on a row, so that row is read before next() moves on; otherwise the
    // first would be lost.
    do {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        p->AddRow(row);
    } while (q.next());
    return p;
}

std::shared_ptr<TMemoryPipeline> PipelineFromDataSet(const TDataSet& ds) {
    auto p = std::make_shared<TMemoryPipeline>(ds.FieldNames());
    if (!ds.Active())
        return p;
    const int columns = ds.columnCount();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << ds.data(ds.index(r, c));
        p->AddRow(row);
    }
    return p;
}
