/*
 * Keeps one print routine for the whole program in a function-local static and sends each preview
 * request through it. ZeigeBelegVorschau checks that a routine is set, calls it, and turns a false
 * result into a message, except for invoices.
 */
#include "masterdata/belegvorschau.h"

#include "core/prompts.h"
#include "core/session.h"
#include "masterdata/stammdaten.h"

namespace {
// The static is built on the first call, so a registration from another file's static initialiser
// already finds it constructed.
TBelegVorschauFunktion& Routine() {
    static TBelegVorschauFunktion routine;
    return routine;
}
} // namespace

TBelegVorschauFunktion RegisterBelegVorschau(TBelegVorschauFunktion funktion) {
    TBelegVorschauFunktion vorher = Routine();
    Routine() = std::move(funktion);
    return vorher;
}

bool HasBelegVorschau() { return static_cast<bool>(Routine()); }

QString KeineBelegDatenMeldung(TBelegVorschauArt art) {
    switch (art) {
    case TBelegVorschauArt::Lieferschein: return QStringLiteral("keine Daten für Lieferschein gefunden");
    case TBelegVorschauArt::Auftrag: return QStringLiteral("keine Daten für Auftrag gefunden");
    case TBelegVorschauArt::Angebot: return QStringLiteral("keine Daten für Angebot gefunden");
    case TBelegVorschauArt::Bestellung: return QStringLiteral("keine Daten für Bestellung gefunden");
    case TBelegVorschauArt::Rechnung: break;
    }
    return {};
}

void ZeigeBelegVorschau(const TBelegVorschau& beleg) {
    if (!HasBelegVorschau())
        return ShowMessage(kNichtVerfuegbar);
    if (beleg.Art == TBelegVorschauArt::Rechnung) {
        // The invoice output reads the caller code: a collective run's output, not a conversion.
        Session().AufrufKontext = akSammelfaktura;
        try {
            Routine()(beleg);
        } catch (...) {
            // Both exits set akKeiner, not the value found on entry, so a caller with its own
            // AufrufKontext has to set it again afterwards.
            Session().AufrufKontext = akKeiner;
            throw;
        }
        Session().AufrufKontext = akKeiner;
        return;
    }
    if (!Routine()(beleg))
        ShowMessage(KeineBelegDatenMeldung(beleg.Art));
}
