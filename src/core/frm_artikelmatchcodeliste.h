#pragma once

#include "core/matchcodeliste.h"

class QTableView;

// "Artikel/Geräteliste": several articles match the search word.
class Tfrm_artikelmatchcodeliste : public TMatchcodeListe {
    Q_OBJECT
public:
    explicit Tfrm_artikelmatchcodeliste(QWidget* parent = nullptr);
    QTableView* gr_artikeln = nullptr;
};

extern Tfrm_artikelmatchcodeliste* frm_artikelmatchcodeliste;
