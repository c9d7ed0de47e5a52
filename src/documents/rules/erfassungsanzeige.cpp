/*
 * Keeps one process-wide set of display callbacks; registering swaps the whole set, and readers
 * share a reference.
 */
#include "documents/rules/erfassungsanzeige.h"

namespace {
TErfassungsAnzeige& Anzeige() {
    static TErfassungsAnzeige anzeige;
    return anzeige;
}
}  // namespace

void SetErfassungsAnzeige(TErfassungsAnzeige anzeige) { Anzeige() = std::move(anzeige); }
const TErfassungsAnzeige& ErfassungsAnzeige() { return Anzeige(); }
