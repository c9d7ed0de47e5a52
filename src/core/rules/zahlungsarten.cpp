/*
 * Looks up a payment kind's label by number.
 */
#include "core/rules/zahlungsarten.h"

QString ArtZahlungText(int zahlungsart) {
    static const char* const texte[] = {"BARZAHLUNG", "EC-CARD", "KREDITKARTE", "SCHECK",
                                        "RECHNUNG",   "GUTSCHRIFT", "CHIP-ZAHLUNG"};
    // 6 is the last index of texte; extend both together.
    return zahlungsart >= 0 && zahlungsart <= 6 ? QString::fromLatin1(texte[zahlungsart]) : QString();
}
