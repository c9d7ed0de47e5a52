#pragma once

#include <QString>
#include <functional>

// The screen previews of stored documents that the customer history and the supplier's order history
// show. The print routines belong to the document output, which comes after the master data: it registers
// one routine here at start-up. Until then the preview buttons say that the function is not available.

enum class TBelegVorschauArt { Rechnung, Lieferschein, Auftrag, Angebot, Bestellung };

// One stored document, to the screen, in German, with the editor's printer settings of its kind.
struct TBelegVorschau {
    TBelegVorschauArt Art = TBelegVorschauArt::Lieferschein;
    int Firma = 0;
    int Periode = 0;
    int Nummer = 0;
    bool OhneEndpreis = false;  // offers: "Endpreis nicht drucken"
};

// True when the document had rows and was shown; false when it has none. Errors are thrown.
using TBelegVorschauFunktion = std::function<bool(const TBelegVorschau& beleg)>;
// Registers (an empty function removes) the routine; returns the previous one.
TBelegVorschauFunktion RegisterBelegVorschau(TBelegVorschauFunktion funktion);
bool HasBelegVorschau();

// What a preview button does: nothing registered shows kNichtVerfuegbar; a document without rows shows
// "keine Daten für <Lieferschein|Auftrag|Angebot|Bestellung> gefunden". The invoice preview runs with
// AufrufKontext akSammelfaktura and sets it back to akKeiner afterwards, also when it fails.
void ZeigeBelegVorschau(const TBelegVorschau& beleg);
// "keine Daten für Lieferschein gefunden" and its kin; empty for invoices, which say nothing.
QString KeineBelegDatenMeldung(TBelegVorschauArt art);
