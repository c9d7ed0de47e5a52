#pragma once

#include "core/ui/matchcodeliste.h"

class QTableView;

// "Artikel/Geräteliste": several articles match the search word.
class Tfrm_artikelmatchcodeliste : public TMatchcodeListe {
    Q_OBJECT
public:
    explicit Tfrm_artikelmatchcodeliste(QWidget* parent = nullptr);
    QTableView* gr_artikeln = nullptr;
};

extern QPointer<Tfrm_artikelmatchcodeliste> frm_artikelmatchcodeliste;
