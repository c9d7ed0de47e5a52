#pragma once

#include "core/data/query.h"
#include "core/exceptions.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A data set in the program's sense: the rows of one statement held in memory, one current row, and an edit
// buffer that is written back to one table by its key. It is a table model, so a QTableView shows it
// directly; the view's current row and the data set's current row are the same thing.
//
// Writing back: SetUpdateTable names the table and its key columns. Post of an edited row updates that
// row by the key values it was read with; Post of an appended row inserts it; Delete deletes by key. A table
// without key columns is written back by all the row's original values.
class TDataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    using THandler = std::function<void(TDataSet&)>;
    using TCalc = std::function<QVariant(const TDataSet&)>;

    explicit TDataSet(const QSqlDatabase& db, QObject* parent = nullptr);
    TDataSet(const QSqlDatabase& db, const QString& sql, QObject* parent = nullptr);
    ~TDataSet() override;

    void SetDatabase(const QSqlDatabase& db);
    QSqlDatabase Database() const { return m_db; }
    // Rows are written (Post, Delete) on `db` instead of the connection that reads them: a data set read
    // on a read-only connection whose edits go to the working one. An invalid `db` writes where it reads.
    void SetUpdateDatabase(const QSqlDatabase& db) { m_updateDb = db; }
    void SetSQL(const QString& sql);  // closes the data set
    const QString& SQL() const { return m_sql; }
    TDataSet& Param(const QString& name, const QVariant& value);
    void ClearParams() { m_params.clear(); }
    const QVariantMap& Params() const { return m_params; }
    void SetUpdateTable(const QString& table, const QStringList& keyFields = {});
    const QString& UpdateTable() const { return m_table; }

    // Fields computed from the row each time they are read; they are not written back.
    void AddCalculatedField(const QString& name, TCalc calc);

    void Open();
    // Opens the data set on rows read elsewhere (the SQL console reads them itself, up to its limit): the
    // columns `felder`, and each row's values in their order. Sorting, the current row and the handlers are
    // as after Open; the statement stays as it was set.
    void OpenRows(const QStringList& felder, std::vector<QVariantList> zeilen);
    void Close();
    bool Active() const { return m_state != dsInactive; }
    TDataSetState State() const { return m_state; }
    // Posts a pending edit or append, runs the statement again and stands on the same row (by key, else by
    // position).
    void Refresh();

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    int RecNo() const { return m_current; }  // 0-based; -1 when empty
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int row);
    bool Locate(const QString& field, const QVariant& value);

    // The current row's position, restorable after a refresh or a change of sort.
    struct TPosition {
        QVariantList key;
        int row = -1;
    };
    TPosition Position() const;
    void RestorePosition(const TPosition& p);

    QStringList FieldNames() const;  // table columns, then calculated fields
    bool HasField(const QString& name) const;
    QVariant Value(const QString& name) const;
    void SetValue(const QString& name, const QVariant& value);  // only in edit or insert state
    // The value the current row was read with, before the pending edit; null for a row being inserted.
    QVariant OldValue(const QString& name) const;
    bool IsNull(const QString& name) const { return Value(name).isNull(); }
    QString AsString(const QString& name) const { return Value(name).toString(); }
    int AsInteger(const QString& name) const { return static_cast<int>(Value(name).toLongLong()); }
    double AsFloat(const QString& name) const { return Value(name).toDouble(); }
    QDateTime AsDateTime(const QString& name) const { return DateTimeFromVariant(Value(name)); }

    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // Sort in memory by a sort text of the form "<field>  ASC" or "<field> DESC" (several joined by ",");
    // an empty text restores the order of the statement.
    void SetSort(const QString& sortText);
    const QString& Sort() const { return m_sort; }
    // The parts of a sort text: each field and whether it sorts descending.
    struct TSortTerm {
        QString field;
        bool desc = false;
    };
    static QList<TSortTerm> ParseSortText(const QString& sortText);
    // The grid title-click rule: already ascending by this field gives "<field> DESC", else "<field>  ASC".
    static QString NextSortText(const QString& currentSort, const QString& field);
    void TitleClick(const QString& field) { SetSort(NextSortText(m_sort, field)); }

    // Events
    THandler OnNewRecord, BeforeInsert, BeforeEdit, BeforePost, AfterPost, BeforeDelete, AfterDelete, AfterScroll,
        AfterOpen;
    // Runs after BeforePost inside a transaction on the writing connection that also holds the write, for what
    // must be read under a lock to decide it (another row's value that must stay unique): a second workstation
    // saving at the same time waits for this commit. It asks nobody; messages belong to BeforePost.
    THandler BeforeWrite;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void currentRowChanged(int row);
    void stateChanged(int state);

private:
    int FieldIndex(const QString& name) const;  // -1 when not a table column
    const QVariantList& CurrentValues() const;
    QVariantList KeyOf(const QVariantList& values) const;
    void WhereByKey(const QVariantList& original, QString& where, QVariantMap& params) const;
    void SetCurrent(int row, bool notify = true);
    void SetState(TDataSetState s);
    void RequireBrowse(const char* what) const;
    void AfterRowsRead();  // Open's and OpenRows' common end, inside the model's reset
    void ApplySort();
    QVariant ValueAt(int row, int column) const;

    QSqlDatabase m_db;
    QSqlDatabase m_updateDb;
    QSqlDatabase WriteDb() const { return m_updateDb.isValid() ? m_updateDb : m_db; }
    QString m_sql;
    QVariantMap m_params;
    QString m_table;
    QStringList m_keys;
    QStringList m_fields;
    std::vector<std::pair<QString, TCalc>> m_calc;
    struct TRow {
        QVariantList values;
        int seq = 0;  // order of the statement, for an empty sort
    };
    std::vector<TRow> m_rows;
    int m_nextSeq = 0;
    QString m_sort;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    TDataSetState m_state = dsInactive;
    QVariantList m_buffer;  // edit or insert buffer
    int m_insertRow = -1;   // row of the record in edit or insert state
};
