#pragma once

// The previews of stored documents that the customer history and the supplier's order history show: the
// master data's preview registry (masterdata/belegvorschau.h) runs the document output's print routines on
// the screen, in German, with the document editor's stored printer, paper, bin and copies of the kind
// ("Tfrm_artikelpositionen": `cb_drucker_ls`, `cb_papier_ls`, `cb_zufuhr_ls`, `ed_anzahl_ls`, and the `_au`,
// `_an`, `_be` sets). A kind whose routine is not registered says the function is not available.
void RegisterHistorienVorschau();
