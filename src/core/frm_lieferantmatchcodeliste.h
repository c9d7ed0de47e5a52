#pragma once

#include "core/matchcodeliste.h"

class QTableView;

// "Lieferantenliste": several suppliers match the search word.
class Tfrm_lieferantmatchcodeliste : public TMatchcodeListe {
    Q_OBJECT
public:
    explicit Tfrm_lieferantmatchcodeliste(QWidget* parent = nullptr);
    QTableView* gr_lieferanten = nullptr;
};

extern Tfrm_lieferantmatchcodeliste* frm_lieferantmatchcodeliste;
