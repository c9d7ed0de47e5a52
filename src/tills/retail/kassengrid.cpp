#include "tills/retail/kassengrid.h"

#include "core/data/sqlwindowmodel.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>

TKassenGrid::TKassenGrid(QWidget* parent) : TFensterGrid(parent) {
    // The titles have a font of their own when a touch till scales every control's.
    horizontalHeader()->installEventFilter(this);
}

void TKassenGrid::SetSpaltenMuster(const QStringList& muster) {
    m_muster = muster;
    if (model())
        // A reset of the rows gives the header its default widths again.
        connect(model(), &QAbstractItemModel::modelReset, this, &TKassenGrid::SpaltenMessen, Qt::UniqueConnection);
    SpaltenMessen();
}

void TKassenGrid::SpaltenMessen() {
    // Rows follow the font as well: a larger font in rows of the old height would cut every line.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    if (m_muster.isEmpty() || !model())
        return;
    const QFontMetrics fm(font());
    // the cell's margins and the focus frame the style draws around its text, and a little air
    const int rand = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
    QHeaderView* kopf = horizontalHeader();
    m_breiten.clear();
    for (int spalte = 0; spalte < model()->columnCount(); ++spalte) {
        const QString muster = spalte < m_muster.size() ? m_muster.at(spalte) : QString();
        const int breite = std::max(kopf->sectionSizeHint(spalte), muster.isEmpty() ? 0 : fm.horizontalAdvance(muster) + rand);
        m_breiten << breite;
        kopf->resizeSection(spalte, breite);
    }
    updateGeometry();
}

int TKassenGrid::Inhaltsbreite() const {
    // the widths measured, not the sections' own: the last one stretches over what the grid is given
    int breite = 0;
    for (int spalte = 0; spalte < m_breiten.size(); ++spalte)
        if (!isColumnHidden(spalte))
            breite += m_breiten.at(spalte);
    return breite + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QSize TKassenGrid::minimumSizeHint() const {
    const QSize s = TFensterGrid::minimumSizeHint();
    return m_muster.isEmpty() ? s : QSize(std::max(s.width(), Inhaltsbreite()), s.height());
}

void TKassenGrid::changeEvent(QEvent* event) {
    TFensterGrid::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        SpaltenMessen();
}

bool TKassenGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader() && event->type() == QEvent::FontChange)
        SpaltenMessen();
    return TFensterGrid::eventFilter(watched, event);
}
