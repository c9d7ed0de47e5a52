#pragma once

#include "core/ui/matchcodeliste.h"

class QTableView;

// "Lieferantenliste": several suppliers match the search word.
class Tfrm_lieferantmatchcodeliste : public TMatchcodeListe {
    Q_OBJECT
public:
    explicit Tfrm_lieferantmatchcodeliste(QWidget* parent = nullptr);
    QTableView* gr_lieferanten = nullptr;
};

extern QPointer<Tfrm_lieferantmatchcodeliste> frm_lieferantmatchcodeliste;
