#pragma once

// The till button layout editor's openers and hand-over targets: the editor "Tfrm_kassaartikel" (modal with
// the page "modal", for the tills; modeless otherwise, for the main menu) and the deposit article that the
// article master hands to the article dialog.
void RegisterLayoutInstances();
