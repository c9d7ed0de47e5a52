/*
 * Reads and writes the till's settings through a store that each call gets from Store() and gives
 * up on return, so none stays open in between.
 */
#include "tills/retail/kassenspeicher.h"

TKassenspeicher::TKassenspeicher(QWidget* form) : TFormPlacement(form, QStringLiteral("FormStorage1")) {
    IniSection = kKassenSektion;
    Active = false;
}

TKassenEinstellungen TKassenspeicher::Lesen(QStringList* beschaedigt) const {
    const auto store = Store();
    return LadeKassenEinstellungen(*store, beschaedigt);
}

void TKassenspeicher::Schreiben(const TKassenEinstellungen& e) const {
    const auto store = Store();
    SpeichereKassenEinstellungen(*store, e);
}
