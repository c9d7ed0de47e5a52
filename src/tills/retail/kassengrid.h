#pragma once

#include "core/ui/fenstergrid.h"

#include <QList>
#include <QStringList>

// The lists of the tills' pages that must read whole on a small screen (the receipts of the day-closing page,
// the closings, the cash book): a window grid whose columns are as wide as their title and a sample of their
// widest value ("-99.999,99" for an amount, "00.00.0000 00:00" for a time; empty: the title alone), measured
// in the grid's font again whenever it changes (the touch tills scale every font) and after the rows are read
// anew. No row is read for it. The grid asks its layout for room for all of its shown columns, so none of them
// hides behind a scroll bar; its rows follow the font's height.
class TKassenGrid : public TFensterGrid {
    Q_OBJECT
public:
    explicit TKassenGrid(QWidget* parent = nullptr);

    void SetSpaltenMuster(const QStringList& muster);
    // The width the shown columns take with the frame and the vertical scroll bar.
    int Inhaltsbreite() const;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SpaltenMessen();

    QStringList m_muster;
    QList<int> m_breiten;  // the widths last measured
};
