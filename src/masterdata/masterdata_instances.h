#pragma once

// Registers the form openers and picker openers of the master forms ("Tfrm_artikelstammdaten",
// "Tfrm_kundenstammdaten", "Tfrm_seriennummern") and the article master's hand-over to the label form
// (caller code 23) and the serial numbers (26); called once at start-up by the program block.
void RegisterMasterdataInstances();
