#include "core/ui/spaltenbreiten.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <functional>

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
    // the modes may stand as they were: the header measures the rows in view now
    QMetaObject::invokeMethod(kopf, "resizeSections");
}

// Measures the columns anew when the grid shows: rows read while it was hidden (on another tab) had no room
// in view, so only the titles counted.
class TBeimZeigen final : public QObject {
public:
    TBeimZeigen(QTableView* grid, std::function<void()> anwenden) : QObject(grid), m_anwenden(std::move(anwenden)) {
        grid->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            m_anwenden();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_anwenden;
};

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
    auto* halter = new TBeimZeigen(grid, anwenden);
    halter->setObjectName(kennung);
    QObject::connect(m, &QAbstractItemModel::modelReset, halter, anwenden);
    QObject::connect(m, &QAbstractItemModel::columnsInserted, halter, anwenden);
    QObject::connect(m, &QAbstractItemModel::headerDataChanged, halter, anwenden);
    anwenden();
}
