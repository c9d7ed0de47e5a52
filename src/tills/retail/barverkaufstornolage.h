#pragma once

#include "tills/rules/barverkaufstorno.h"

class Tfrm_barverkauf;

// The retail till's state as a storno (or a receipt replacing one) takes it: its settings, the signature card
// and the certificates as its controls show them, and its TSE (whose own state says whether it is ready).
TStornoLage StornoLageVon(const Tfrm_barverkauf& kasse);

// The storno of a receipt (the day-closing page's selected one) with the till's state; the status label shows
// afterwards what the TSE answered the storno. True when the storno was stored.
bool StorniereAnKasse(Tfrm_barverkauf& kasse, const TStornoQuelle& quelle);
