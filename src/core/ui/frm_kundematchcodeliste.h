#pragma once

#include "core/ui/matchcodeliste.h"

class QTableView;

// "Kundenliste": several customers match the search word.
class Tfrm_kundematchcodeliste : public TMatchcodeListe {
    Q_OBJECT
public:
    explicit Tfrm_kundematchcodeliste(QWidget* parent = nullptr);
    QTableView* gr_kunden = nullptr;
};

extern QPointer<Tfrm_kundematchcodeliste> frm_kundematchcodeliste;
