#pragma once

// Registers the form openers and picker openers of the master forms ("Tfrm_artikelstammdaten",
// "Tfrm_kundenstammdaten", "Tfrm_lieferanten", "Tfrm_kundenliste") and the hand-over targets the master
// forms own (code 11 the special condition's article, 14 and 15 the article's suppliers); called once at
// start-up by the program block.
void RegisterMasterdataInstances();
