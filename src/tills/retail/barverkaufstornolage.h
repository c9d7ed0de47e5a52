#pragma once

#include "tills/rules/barverkaufstorno.h"

class Tfrm_barverkauf;

// The retail till's state as a storno (or a receipt replacing one) takes it: its settings, the signature card
// and the certificates as its controls show them, its TSE and whether the TSE's start went through.
TStornoLage StornoLageVon(const Tfrm_barverkauf& kasse);

// The storno of a receipt (the day-closing page's selected one) with the till's state. True when the storno
// was stored.
bool StorniereAnKasse(Tfrm_barverkauf& kasse, const TStornoQuelle& quelle);
