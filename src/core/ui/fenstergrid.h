#pragma once

#include <QTableView>
#include <QVariantList>
#include <QWidget>
#include <functional>

class QPushButton;
class TDataSet;
class TSqlWindowModel;

// The read-only grid over a TSqlWindowModel: whole rows selected, one at a time; rows of one height, so
// the view never measures the rows it does not show. A click on a column title sorts by that column (the
// grid rule of TSqlWindowModel::TitleClick) and keeps the current record.
class TFensterGrid : public QTableView {
    Q_OBJECT
public:
    explicit TFensterGrid(QWidget* parent = nullptr);

    void SetFenster(TSqlWindowModel* model);
    TSqlWindowModel* Fenster() const { return m_model; }

    int CurrentRow() const;
    // Makes the row current and shows it; -1 clears the current row.
    void SelectRow(int row);
    // The key of the current row (empty when none).
    QVariantList CurrentKey() const;
    // Reads the rows anew and stands on the record with this key, else on row `ersatz` (-1: the row of the
    // same number as before), clamped to the rows there are; on none when there are no rows.
    void Aktualisieren(const QVariantList& key, int ersatz = -1);

    // Asked before a title click sorts; false leaves the sort (a column that cannot be sorted).
    std::function<bool(int column)> SortierenErlaubt;

Q_SIGNALS:
    // The current row changed (by the user or the program); -1 for none.
    void ZeileGewechselt(int row);

private:
    void TitleClicked(int column);

    TSqlWindowModel* m_model = nullptr;
    int m_lastRow = -2;
};

// A grid over an in-memory data set (the small tables: groups, components, schemes): the named fields in
// their order under their titles, the view's current row and the data set's current row kept as one, and a
// title click sorting the data set (TDataSet::TitleClick).
class TDatenGrid : public QTableView {
    Q_OBJECT
public:
    struct TSpalte {
        QString Feld;
        QString Titel;  // empty: the field name
    };
    explicit TDatenGrid(QWidget* parent = nullptr);
    void SetDaten(TDataSet* ds, const QList<TSpalte>& spalten);
    TDataSet* Daten() const { return m_ds; }

    // Asked before a title click sorts; false leaves the sort.
    std::function<bool(int column)> SortierenErlaubt;

private:
    void ZeigeDatensatz(int row);

    TDataSet* m_ds = nullptr;
    bool m_folgt = false;
};

// The data navigator of the master forms: first, prior, next, last, insert, delete, edit, post, cancel,
// refresh and copy the record. The form decides what each button does on its current page.
class TDatenNavigator : public QWidget {
    Q_OBJECT
public:
    enum TKnopf { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh, nbKopieren };

    explicit TDatenNavigator(QWidget* parent = nullptr);
    QPushButton* Knopf(TKnopf k) const;

Q_SIGNALS:
    void Geklickt(int knopf);

private:
    QList<QPushButton*> m_knoepfe;
};
