/*
 * Holds one process-wide set of purchasing services, created on first access; each registration
 * replaces the whole set.
 */
#include "documents/rules/bestelldienste.h"

namespace {
TBestellDienste& Dienste() {
    static TBestellDienste dienste;
    return dienste;
}
} // namespace

void RegisterBestellDienste(TBestellDienste dienste) { Dienste() = std::move(dienste); }

const TBestellDienste& BestellDienste() { return Dienste(); }
