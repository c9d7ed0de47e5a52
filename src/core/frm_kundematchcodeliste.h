#pragma once

#include "core/matchcodeliste.h"

class QTableView;

// "Kundenliste": several customers match the search word.
class Tfrm_kundematchcodeliste : public TMatchcodeListe {
    Q_OBJECT
public:
    explicit Tfrm_kundematchcodeliste(QWidget* parent = nullptr);
    QTableView* gr_kunden = nullptr;
};

extern Tfrm_kundematchcodeliste* frm_kundematchcodeliste;
