/*
 * Provides a grid over a windowed SQL model, a grid over an in-memory data set, and a bar of
 * record buttons. The first grid remembers the row it last reported, so a change is signalled
 * once, and finds its record again by key after a refresh or a sort. The second reads through a
 * proxy model that picks and titles the columns, and keeps its current row and the data set's
 * position in step in both directions, with a flag to stop the echo. The button bar carries out
 * nothing itself and only signals the number of the clicked button.
 */
#include "core/ui/fenstergrid.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"

#include <QAbstractProxyModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

TFensterGrid::TFensterGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    // Fixed heights and widths: measuring rows or contents would read rows that are not shown.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TFensterGrid::TitleClicked);
}

void TFensterGrid::SetFenster(TSqlWindowModel* model) {
    m_model = model;
    setModel(model);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        const int row = current.isValid() ? current.row() : -1;
        if (row == m_lastRow)
            return;
        m_lastRow = row;
        Q_EMIT ZeileGewechselt(row);
    });
    // The value -2 means nothing reported yet, as distinct from -1 for no row, so the next
    // SelectRow signals in either case.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // The view forgets its current index on a reset; the form decides where to stand again.
        m_lastRow = -2;
    });
}

int TFensterGrid::CurrentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TFensterGrid::SelectRow(int row) {
    if (!m_model)
        return;
    // Any number outside the rows counts as none: with 5 rows, 5 clears the current row just as -1
    // does.
    if (row < 0 || row >= m_model->RowCount()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
        // Clearing a valid current index has already signalled -1 through the selection model's
        // handler. This covers the case where the index was gone before, as after a reset.
        if (m_lastRow != -1) {
            m_lastRow = -1;
            Q_EMIT ZeileGewechselt(-1);
        }
        return;
    }
    // Keeps the current column; without a current index the column is -1 and the first one is
    // taken.
    const QModelIndex i = m_model->index(row, std::max(0, currentIndex().column()));
    setCurrentIndex(i);
    scrollTo(i);
    if (m_lastRow != row) {  // a reset left the view on no row: tell it even when the number is the same
        m_lastRow = row;
        Q_EMIT ZeileGewechselt(row);
    }
}

// An empty list stands for no record, and Aktualisieren and TitleClicked read it that way.
QVariantList TFensterGrid::CurrentKey() const {
    const int row = CurrentRow();
    return m_model && row >= 0 ? m_model->KeyAt(row) : QVariantList();
}

void TFensterGrid::Aktualisieren(const QVariantList& key, int ersatz) {
    if (!m_model)
        return;
    // Read before the refresh, because a model reset makes the view forget its current row.
    const int previous = ersatz >= 0 ? ersatz : CurrentRow();
    m_model->Refresh();
    int row = key.isEmpty() ? -1 : m_model->RowOfKey(key);
    // The record is gone or no key was given, so the nearest row is taken. After deleting the last
    // of 10 rows, previous is 9 and 9 rows remain, which gives row 8; a previous of -1 gives row
    // 0.
    if (row < 0 && m_model->RowCount() > 0)
        row = std::clamp(previous, 0, m_model->RowCount() - 1);
    // Forces a signal even when the row number stays the same, since another record or changed
    // values may now stand there.
    m_lastRow = -2;
    SelectRow(row);
}

void TFensterGrid::TitleClicked(int column) {
    if (!m_model || (SortierenErlaubt && !SortierenErlaubt(column)))
        return;
    // Sorting moves the record to another row, so its key is taken first and looked up afterwards.
    // Without a current record the view goes to the first row, if there is one.
    const QVariantList key = CurrentKey();
    m_model->TitleClick(column);
    m_lastRow = -2;
    SelectRow(key.isEmpty() ? (m_model->RowCount() > 0 ? 0 : -1) : m_model->RowOfKey(key));
}

// ---------------------------------------------------------------------------------------------------

namespace {
// The named fields of a data set as the columns of a grid, in the order and under the titles given.
class TSpaltenModell final : public QAbstractProxyModel {
public:
    TSpaltenModell(TDataSet* ds, const QList<TDatenGrid::TSpalte>& spalten, QObject* parent)
        : QAbstractProxyModel(parent), m_ds(ds), m_spalten(spalten) {
        setSourceModel(ds);
        // Rows map one to one, so the source's row numbers are passed on unchanged. Each begin
        // call needs its matching end call, otherwise the attached views lose count of the rows.
        connect(ds, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(ds, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
        connect(ds, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int a, int b) { beginInsertRows({}, a, b); });
        connect(ds, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(ds, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int a, int b) { beginRemoveRows({}, a, b); });
        connect(ds, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        // Reports the full width of the changed rows, because the source's columns may stand
        // elsewhere here or not be shown at all. Without columns there is no valid index to
        // report.
        connect(ds, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
            if (columnCount() > 0)
                Q_EMIT dataChanged(index(a.row(), 0), index(b.row(), columnCount() - 1));
        });
    }
    // Looks the field up by name, ignoring case, at each call, so the columns do not depend on the
    // order of the data set's fields. A name the data set lacks gives -1, and its cells stay
    // empty.
    int SourceColumn(int column) const {
        if (column < 0 || column >= m_spalten.size())
            return -1;
        const QStringList names = m_ds->FieldNames();
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(m_spalten[column].Feld, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QString Feld(int column) const { return m_spalten.value(column).Feld; }
    QModelIndex mapToSource(const QModelIndex& proxy) const override {
        if (!proxy.isValid())
            return {};
        const int c = SourceColumn(proxy.column());
        return c < 0 ? QModelIndex() : m_ds->index(proxy.row(), c);
    }
    QModelIndex mapFromSource(const QModelIndex& source) const override {
        if (!source.isValid())
            return {};
        const QString name = m_ds->FieldNames().value(source.column());
        // If a field is listed twice, the source column maps to its first place only.
        for (int i = 0; i < m_spalten.size(); ++i)
            if (m_spalten[i].Feld.compare(name, Qt::CaseInsensitive) == 0)
                return index(source.row(), i);
        return {};
    }
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        return parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()
                   ? QModelIndex()
                   : createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_ds->rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override {
        // A closed data set has no columns, so index() yields no valid cell until it is opened.
        return parent.isValid() || !m_ds->Active() ? 0 : static_cast<int>(m_spalten.size());
    }
    QVariant data(const QModelIndex& proxy, int role) const override {
        const QModelIndex s = mapToSource(proxy);
        return s.isValid() ? m_ds->data(s, role) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_spalten.size())
            return QAbstractProxyModel::headerData(section, o, role);
        return m_spalten[section].Titel.isEmpty() ? m_spalten[section].Feld : m_spalten[section].Titel;
    }

private:
    TDataSet* m_ds;
    QList<TDatenGrid::TSpalte> m_spalten;
};
} // namespace

TDatenGrid::TDatenGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
}

void TDatenGrid::SetDaten(TDataSet* ds, const QList<TSpalte>& spalten) {
    m_ds = ds;
    auto* modell = new TSpaltenModell(ds, spalten, this);
    setModel(modell);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Leaves the data set alone while ZeigeDatensatz is moving the view, and when the row is
        // already its current one. Without these checks a move made by the data set would come
        // straight back to it as a user's move.
        if (m_folgt || !m_ds->Active() || !current.isValid() || current.row() == m_ds->RecNo())
            return;
        m_ds->MoveTo(current.row());  // posts a pending edit, as leaving a row does
    });
    connect(ds, &TDataSet::currentRowChanged, this, [this](int row) { ZeigeDatensatz(row); });
    // A reset clears the view's current index, so it is set again from the data set's record
    // number. The proxy connected to the same signal earlier, in its constructor, and has
    // therefore finished its own reset by the time this runs.
    connect(ds, &QAbstractItemModel::modelReset, this, [this] { ZeigeDatensatz(m_ds->RecNo()); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this, modell](int column) {
        if (!m_ds->Active() || (SortierenErlaubt && !SortierenErlaubt(column)))
            return;
        // Passes the field's name, since the clicked number counts the grid's columns and not the
        // data set's fields.
        m_ds->TitleClick(modell->Feld(column));
    });
}

// Moves the view to the data set's row. m_folgt is set for the whole move, so the selection
// handler in SetDaten does not call MoveTo in return. A negative row or a grid without columns
// leaves no current row.
void TDatenGrid::ZeigeDatensatz(int row) {
    m_folgt = true;
    if (row >= 0 && model()->columnCount() > 0) {
        const QModelIndex i = model()->index(row, std::max(0, currentIndex().column()));
        setCurrentIndex(i);
        scrollTo(i);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    m_folgt = false;
}

// ---------------------------------------------------------------------------------------------------

namespace {
// Two overlapping sheets, the usual sign of copying.
QIcon KopierSymbol() {
    QPixmap bild(16, 16);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 9, 10);
    // Drawn second, so its white fill covers the corner of the first sheet and puts this one in
    // front.
    p.drawRect(5, 4, 9, 10);
    return QIcon(bild);
}
} // namespace

TDatenNavigator::TDatenNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The order must match TKnopf, because the position in this table is both the number sent with
    // Geklickt and the index used by Knopf. "nav_loeschen" is the sixth entry, so it has number 5,
    // which is nbDelete. A new button needs its place in both.
    const struct {
        const char* name;
        const char* text;
        const char* hint;
    } knoepfe[] = {
        {"nav_erster", "|<", "Erster Datensatz"},   {"nav_voriger", "<", "Voriger Datensatz"},
        {"nav_naechster", ">", "Nächster Datensatz"}, {"nav_letzter", ">|", "Letzter Datensatz"},
        {"nav_einfuegen", "+", "Datensatz einfügen"}, {"nav_loeschen", "-", "Datensatz löschen"},
        {"nav_bearbeiten", "^", "Datensatz bearbeiten"}, {"nav_speichern", "✓", "Datensatz speichern"},
        {"nav_abbrechen", "✗", "Bearbeitung abbrechen"}, {"nav_aktualisieren", "↻", "Daten aktualisieren"},
        {"nav_kopieren", "", "Datensatz kopieren"},  // drawn: no font of the system has a copy sign
    };
    int n = 0;
    for (const auto& k : knoepfe) {
        QPushButton* b = MakeButton(this, k.name, QString::fromUtf8(k.text));
        b->setToolTip(QString::fromUtf8(k.hint));
        // An empty text marks the button that gets the drawn icon instead.
        if (!*k.text)
            b->setIcon(KopierSymbol());
        b->setFixedWidth(30);
        layout->addWidget(b);
        m_knoepfe << b;
        // Each button's handler captures its own copy of the number, as n goes on counting.
        const int knopf = n++;
        connect(b, &QPushButton::clicked, this, [this, knopf] { Q_EMIT Geklickt(knopf); });
    }
    layout->addStretch();
}

// Gives null for a number outside the list.
QPushButton* TDatenNavigator::Knopf(TKnopf k) const { return m_knoepfe.value(int(k)); }
