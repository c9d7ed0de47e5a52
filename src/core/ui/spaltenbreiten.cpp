#include "core/ui/spaltenbreiten.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPointer>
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
    // a grid that owns its model (a QTableWidget) resets it while it is destroyed, after its header may be gone
    auto anwenden = [grid, dehnbar, kopf = QPointer<QHeaderView>(grid->horizontalHeader())] {
        if (kopf)
            Anwenden(grid, dehnbar);
    };
    QAbstractItemModel* m = grid->model();
    if (!m)
        return;
    // a second call (another stretching column, another model) replaces the first one's connections
    const QString kennung = QStringLiteral("SpaltenNachInhalt");
    delete grid->findChild<QObject*>(kennung, Qt::FindDirectChildrenOnly);
    auto* halter = new QObject(grid);
    halter->setObjectName(kennung);
    QObject::connect(m, &QAbstractItemModel::modelReset, halter, anwenden);
    QObject::connect(m, &QAbstractItemModel::columnsInserted, halter, anwenden);
    QObject::connect(m, &QAbstractItemModel::headerDataChanged, halter, anwenden);
    anwenden();
}
