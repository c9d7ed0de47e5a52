#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

class QLabel;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class TFormStorage;

// The pick list of the match-code search: the filtered rows in a read-only grid. "Übernehmen [Leertaste]",
// a double click or the space key writes the number of the current row into the kind's result and closes;
// "&Schließen" closes without a choice. It frees itself when closed.
class TMatchcodeListe : public QDialog {
    Q_OBJECT
public:
    struct Spalte {
        QString Feld;
        QString Titel;  // empty: the field name
    };

    QTableView* Grid() const { return m_grid; }
    QPushButton* btn_close = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QLabel* lbl_status = nullptr;
    TFormStorage* FormStorage1 = nullptr;

    // The sort text of the grid's rows: "<field>  ASC" or "<field> DESC"; empty before the first title click.
    QString SortText() const { return m_sort; }
    // Loads the rows of `sql` (which has no order clause) with its bound values, ordered by `order`.
    void Load(const QString& sql, const QVariantMap& params, const QString& order);

public Q_SLOTS:
    void btn_uebernehmenClick();
    void btn_closeClick();
    void TitleClick(int column);

protected:
    TMatchcodeListe(const QString& objectName, const QString& caption, const QString& gridName,
                    const QList<Spalte>& spalten, const QString& statusText, QString* ziel, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Requery(const QString& order);

    QTableView* m_grid = nullptr;
    QSqlQueryModel* m_model = nullptr;
    QList<Spalte> m_spalten;
    QString* m_ziel = nullptr;
    QString m_sql;
    QVariantMap m_params;
    QString m_sort;
};
