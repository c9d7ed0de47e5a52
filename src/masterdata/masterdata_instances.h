#pragma once

// Registers the form openers and picker openers of the master forms ("Tfrm_artikelstammdaten",
// "Tfrm_kundenstammdaten", "Tfrm_lieferanten", "Tfrm_kundenliste", "Tfrm_seriennummern") and the hand-over
// targets the master forms own (code 11 the special condition's article, 23 the label form, 26 the serial
// numbers); called once at start-up by the program block.
void RegisterMasterdataInstances();
