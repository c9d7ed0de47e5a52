#pragma once

#include "core/data/query.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

// A derived table of one line per group of rows of another table (a document over its position rows), as
// the document overviews give it to a window model. `Tabelle` alone lists every line. The other parts let
// the model read a page without grouping every row: the lines' keys come from the rows' own table
// ("select P.<key> … from <Zeilen> group by …"), in the order of its index, a page of them at a time, and
// only the rows of those keys are grouped (`Seite`). That way serves orders made of key fields alone and
// the model filters the key list applies already (empty, or `Filter`); any other order or filter groups
// every line, as `Tabelle` does.
struct TGruppenTabelle {
    QString Tabelle;  // "(select …) alias"
    QString Zeilen;   // "Artikelpositionen P where …": the rows, as alias P, whose groups are the lines
    QString Filter;   // a model filter that the condition of `Zeilen` holds already
    // The lines of the keys that the statement `schluessel` lists (columns named as the keys), as a derived
    // table with the columns of `Tabelle`.
    std::function<QString(const QString& schluessel)> Seite;
    operator QString() const { return Tabelle; }
};

// A read-only table model over one table that never holds the whole table: it counts the rows of its
// filter and reads the rows a view asks for in pages ("select … order by … limit … offset …"), keeping a
// few pages. Filter and sort run in the database, so a grid over 100,000 articles opens and scrolls as
// fast as the indexes of its sort and filter columns allow. Pages in the second half of the rows are read
// in the reverse order from the end, so a jump to the last row costs as little as the first page.
//
// The order is made total by the key columns, which follow the sort fields in the direction of the last
// sort field (so an index on "sort field, key" serves both directions). Filter texts are the program's own
// statement parts with bound values; field and table names are the program's fixed names, and a sort on a
// field the model does not know throws.
class TSqlWindowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct TSpalte {
        QString Feld;
        QString Titel;  // empty: the field name
    };
    // Answers further roles of a cell (colours, decorations); an invalid value leaves the default.
    using TRollen = std::function<QVariant(const TSqlWindowModel& model, int row, int column, int role)>;

    explicit TSqlWindowModel(const QSqlDatabase& db, QObject* parent = nullptr);
    ~TSqlWindowModel() override;

    void SetDatabase(const QSqlDatabase& db);
    QSqlDatabase Database() const { return m_db; }
    void SetTable(const QString& table, const QStringList& keyFields);
    // A grouped table whose keys are `keyFields`: pages in the order of the keys come from its key list.
    void SetTable(const TGruppenTabelle& table, const QStringList& keyFields);
    void SetSpalten(const QList<TSpalte>& spalten);
    // Fields read with every row but not shown.
    void SetZusatzfelder(const QStringList& felder);
    // The condition of the rows ("Artikelgruppe = :pgruppe"), with its values; empty: all rows. Takes effect
    // with the next Refresh.
    void SetFilter(const QString& where, const QVariantMap& params = {});
    const QString& Filter() const { return m_where; }
    // "<field>  ASC" / "<field> DESC", several joined by ","; reads the rows anew.
    void SetSort(const QString& sortText);
    const QString& Sort() const { return m_sort; }
    // The grid rule: ascending by this column's field gives "<field> DESC", anything else "<field>  ASC".
    void TitleClick(int column);

    // Counts the rows anew and forgets every page read. A derived table ("(select …) alias") is counted with
    // its first page in one statement; a grouped table in the order of its keys counts its key list.
    void Refresh();

    int RowCount() const { return m_count; }
    QVariant Value(int row, const QString& field) const;
    QVariantList KeyAt(int row) const;
    // The row of the record with these key values among the filtered rows, or -1.
    int RowOfKey(const QVariantList& key);
    // The first row whose field equals the value (rows in the model's order), or -1.
    int RowOfValue(const QString& field, const QVariant& value);

    void SetPageSize(int rows);
    int PageSize() const { return m_pageSize; }
    // Statements run for pages since the last Refresh (tests and benchmarks).
    int PagesRead() const { return m_pagesRead; }
    // The statement that reads a page of the rows counted last, and the values its filter binds (a look at
    // how the database reads them).
    QString PageStatement(int page) const;
    // The statement that counts the rows (for a derived table read in another order: with the first page).
    QString CountStatement() const;
    const QVariantMap& FilterParams() const { return m_params; }

    TRollen Rollen;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct TOrder {
        QString field;
        bool desc = false;
    };
    QStringList SelectedFields() const;
    int FieldIndex(const QString& field) const;  // in SelectedFields, -1 when unknown
    QString KnownField(const QString& field) const;  // the field's spelling as declared; throws when unknown
    std::vector<TOrder> OrderTerms() const;
    QString OrderClause(bool reversed) const;
    QString WhereClause(const QString& extra) const;
    void BindFilter(TQuery& q, const QString& sql) const;  // the values `sql` names
    struct TSeite {
        int rows = 0, offset = 0;
        bool fromEnd = false;
    };
    TSeite Seite(int page) const;
    // The grouped table's key list serves the current order and filter.
    bool UeberSchluessel() const;
    // "select P.<key>, … from <Zeilen> group by …": every key, or with `zeilen` those of a page in the model's
    // order (from the end when `umgekehrt`).
    QString Schluesselliste(int zeilen = -1, int offset = 0, bool umgekehrt = false) const;
    const std::vector<QVariantList>& Page(int page) const;
    void ErsteSeiteMitAnzahl();
    void Invalidate();
    int RowOfMatch(const QStringList& fields, const QVariantList& values);

    QSqlDatabase m_db;
    QString m_table;
    TGruppenTabelle m_gruppen;  // Seite empty: not a grouped table
    QStringList m_keys;
    QList<TSpalte> m_spalten;
    QStringList m_zusatz;
    QString m_where;
    QVariantMap m_params;
    QString m_sort;
    int m_count = 0;
    int m_pageSize = 100;
    static constexpr int kMaxPages = 12;
    mutable QHash<int, std::vector<QVariantList>> m_pages;
    mutable QList<int> m_recent;  // pages by last use, newest last
    mutable int m_pagesRead = 0;
};
