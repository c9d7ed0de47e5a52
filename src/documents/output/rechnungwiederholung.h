#pragma once

// Registers the output of one stored invoice again (the invoice overview's print, preview, PDF and mail
// commands, documents/entry/rechnungsuebersicht.h) as the invoicing run in output-only mode.
void RegisterRechnungWiederholungAusgabe();
