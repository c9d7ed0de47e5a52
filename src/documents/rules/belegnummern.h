#pragma once

#include "core/rules/numbering.h"

#include <QString>

class QObject;
class TBelegAbfrage;

// The numbering statements a document module hosts for its kind (numbering itself is the core rule:
// NextBelegNummer, StoreLetzteBelegNummer, FindFreieNummer). `kuerzel` names them: "LS" gives
// qry_ls_perioden, qry_letzte_LS_Nummer_holen, qry_neue_LS_Nummer_ermitteln, qry_ls_freienummern and
// qry_ls_nummer_speichern.
struct TNummernAbfragen {
    TBelegAbfrage* Perioden;   // pfirma, pvonperiode, pbisperiode: the number table's rows, newest first
    TBelegAbfrage* Letzte;     // pfirma, pperiode: the last number
    TBelegAbfrage* Neue;       // pfirma, pPeriode, pnummer: the stored numbers above pnummer, ascending
    TBelegAbfrage* Freie;      // pfirma, pPeriode: FreieNummer
    TBelegAbfrage* Speichern;  // pfirma, pPeriode: the number row, written back
};
// Offers leave their preview rows (status -1) out of the stored numbers.
TNummernAbfragen NeueNummernAbfragen(TBelegArt kind, const QString& kuerzel, QObject* parent);
