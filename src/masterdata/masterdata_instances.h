#pragma once

// Registers the form openers and picker openers of the master forms ("Tfrm_artikelstammdaten",
// "Tfrm_kundenstammdaten"); called once at start-up by the program block.
void RegisterMasterdataInstances();
