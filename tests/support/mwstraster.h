#pragma once

// The firm data form's VAT grid as the owner fills it: a new row, valid from today, with the rates of
// classes A to D typed into their columns ("MwSt. A" ..), then posted. A server database has no first-run
// set-up, so a country other than the default gets its rates this way.

#include "core/ui/datensteuerung.h"
#include "shell/frm_firmendaten.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>
#include <QLocale>
#include <gtest/gtest.h>

inline void MwStSaetzeEintragen(Tfrm_firmendaten& firma, const double (&saetze)[4]) {
    firma.nav_mwst->Knopf(TDBNavigator::nbInsert)->click();
    QAbstractItemModel* m = firma.gr_mwst->model();
    const int zeile = firma.gr_mwst->currentIndex().isValid() ? firma.gr_mwst->currentIndex().row() : m->rowCount() - 1;
    for (int i = 0; i < 4; ++i) {
        int spalte = -1;
        for (int c = 0; c < m->columnCount() && spalte < 0; ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("MwSt. ") + QLatin1Char('A' + i))
                spalte = c;
        ASSERT_GE(spalte, 0);
        EXPECT_TRUE(m->setData(m->index(zeile, spalte), QLocale().toString(saetze[i]), Qt::EditRole));
    }
    firma.nav_mwst->Knopf(TDBNavigator::nbPost)->click();
}
