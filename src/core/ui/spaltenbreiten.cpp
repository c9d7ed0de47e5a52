#include "core/ui/spaltenbreiten.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace {

void Anwenden(QTableView* grid, const QString& dehnbar) {
    QAbstractItemModel* m = grid->model();
    QHeaderView* kopf = grid->horizontalHeader();
    if (!m || kopf->count() == 0)
        return;
    int dehnen = -1;
    for (int c = 0; c < kopf->count(); ++c)
        if (!dehnbar.isEmpty() && m->headerData(c, Qt::Horizontal).toString() == dehnbar)
            dehnen = c;
    kopf->setStretchLastSection(false);
    for (int c = 0; c < kopf->count(); ++c)
        kopf->setSectionResizeMode(c, c == dehnen ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

} // namespace

void SpaltenNachInhalt(QTableView* grid, const QString& dehnbar) {
    // a grid over a window of 100,000 rows measures the rows it shows, never the whole table
    grid->horizontalHeader()->setResizeContentsPrecision(0);
    grid->verticalHeader()->setResizeContentsPrecision(0);
    auto anwenden = [grid, dehnbar] { Anwenden(grid, dehnbar); };
    QAbstractItemModel* m = grid->model();
    if (!m)
        return;
    QObject::connect(m, &QAbstractItemModel::modelReset, grid, anwenden);
    QObject::connect(m, &QAbstractItemModel::columnsInserted, grid, anwenden);
    QObject::connect(m, &QAbstractItemModel::headerDataChanged, grid, anwenden);
    anwenden();
}
