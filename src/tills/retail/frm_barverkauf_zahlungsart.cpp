// The payment kind of a receipt of the open list on the day-closing page ("ZAÄ").

#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/data/sqlwindowmodel.h"
#include "tills/retail/barverkaufstornolage.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/frm_zahlungsart.h"
#include "tills/retail/seite_tagesabrechnung.h"
#include "tills/rules/zahlungsartaendern.h"

void Tfrm_barverkauf::btn_zahlungsartaendernClick() {
    TSeiteTagesabrechnung& seite = *ts_tagesabrechnung;
    const std::optional<TStornoQuelle> quelle = seite.GewaehlterOffenerBon();
    if (!quelle)
        return;
    const int alt = seite.qry_tagesbons->Value(seite.gr_tagesbons->CurrentRow(), QStringLiteral("Zahlungsart")).toInt();
    const auto wahl = [this](int art) { return Zahlungsartwahl ? Zahlungsartwahl(art) : ZahlungsartWaehlen(this, art, 1); };
    int bon = 0;
    const bool geaendert = ZahlungsartAendern(*quelle, alt, StornoLageVon(*this), wahl, MainDb(), &bon);
    // Changed, refused or cancelled: the list shows what is stored now, and after a change the receipt that
    // stands for the changed one, wherever its payment kind lists it.
    seite.NachAbrechnung();
    if (geaendert)
        seite.WaehleOffenenBon(bon);
}
