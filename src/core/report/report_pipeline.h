#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TDataSet;
class TQuery;

// The rows a report prints: field names and values by row. The engine only reads through this, so any
// query, table or list can feed a report.
class TReportPipeline {
public:
    virtual ~TReportPipeline() = default;
    virtual QStringList FieldNames() const = 0;
    virtual int RowCount() const = 0;
    virtual QVariant Value(int row, int field) const = 0;

    // Field index by name, case-insensitive as the databases treat column names; -1 when absent.
    int IndexOf(const QString& name) const;
};

// Rows held in memory.
class TMemoryPipeline : public TReportPipeline {
public:
    explicit TMemoryPipeline(const QStringList& fields) : m_fields(fields) {}
    void AddRow(const QVariantList& values);  // in field order; missing values are null
    QStringList FieldNames() const override { return m_fields; }
    int RowCount() const override { return int(m_rows.size()); }
    QVariant Value(int row, int field) const override;

private:
    QStringList m_fields;
    QVector<QVariantList> m_rows;
};

// Reads the remaining rows of an open query (from its current row on) into memory.
std::shared_ptr<TMemoryPipeline> PipelineFromQuery(TQuery& query);
std::shared_ptr<TMemoryPipeline> PipelineFromQuery(QSqlQuery& query);
// Copies every row of an open data set, calculated fields included (computed once per row here).
std::shared_ptr<TMemoryPipeline> PipelineFromDataSet(const TDataSet& dataSet);
