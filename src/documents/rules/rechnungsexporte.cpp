#include "documents/rules/rechnungsexporte.h"

namespace {

TRechnungsexporte& Exporte() {
    static TRechnungsexporte e;
    return e;
}

} // namespace

void RegisterRechnungsexporte(TRechnungsexporte exporte) { Exporte() = std::move(exporte); }
const TRechnungsexporte& Rechnungsexporte() { return Exporte(); }
