#pragma once

#include "tills/retail/seite_kassenbuch.h"

class Tfrm_barverkauf_g;
struct TGastroKassenbuchListen;

// "Kassenbuch" of the restaurant till: the retail till's cash-book page over KassenbuchGastro (list, sums,
// hand deposits and withdrawals, export, the preset lists of "Vortrag"). A hand entry needs the right to the
// cash book, names no rate until the user chooses one and is recorded in the TSE as the shop's is; the switch
// `sw_kassenbuchg` stays among the till's options ("Einstellungen 2"). The floor plan's start-up fills the
// lists.
class TGastroSeiteKassenbuch : public TSeiteKassenbuch {
    Q_OBJECT
public:
    TGastroSeiteKassenbuch(Tfrm_barverkauf_g& kasse, QWidget* parent);

    // The lists as the start-up read them; no rate is chosen, the texts stay editable.
    void UebernimmListen(const TGastroKassenbuchListen& l);
};
