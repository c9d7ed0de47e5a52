#pragma once

// Registers what document entry offers the rest of the program: the editor's form opener (the main window's
// "Lieferscheine", "Rechnungen", ... commands open it on their page), the hand-over targets of the master
// forms' caller codes of the editor's pages and the final-invoice dialog. Called once at start-up by the
// program block.
void RegisterDocumentsInstances();
