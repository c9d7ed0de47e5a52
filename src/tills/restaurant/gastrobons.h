#pragma once

#include "tills/rules/gastrobonbau.h"
#include "tills/retail/bondruck.h"

#include <QString>

// The print of the kitchen, bar and pastry tickets of an order round (gastrobonbau.h cuts them) on the
// templates "Reports/EpsonKuechenBon.rtm", "EpsonSchankBon.rtm" and "EpsonGebaeckBon.rtm". This file registers
// DruckeGastroBon as the rules' ticket print while the program loads.

// Prints one ticket on its template; false when it has no lines. Template, printer and file errors are
// thrown (EReportFehler).
bool DruckeGastroBon(const TGastroBon& bon, const TKassenDruck& druck);

// The ticket printers of the till, the print-job server and the online orders: the round's tickets of the kind
// to the named printer (or the screen); true when one was printed, and with `nurMonitor` (a kitchen or bar
// monitor shows them instead) true without printing. The busy flag of the kind is set while it runs.
bool PrintKuechenBon(int tischnummer, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr,
                     int kopien, bool vorschau, TBonModus modus, int sortierung, bool nurMonitor);
bool PrintSchankBon(int tischnummer, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr,
                    int kopien, bool vorschau, TBonModus modus, int sortierung, bool nurMonitor);
bool PrintGebaeckBon(int tischnummer, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr,
                     int kopien, bool vorschau, TBonModus modus, int sortierung);

extern bool KuechenBonBusy;
extern bool SchankBonBusy;
extern bool GebaeckBonBusy;
