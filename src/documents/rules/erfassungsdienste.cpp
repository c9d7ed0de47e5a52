/*
 * Holds one optional callback per service in a single static record and looks it up at the moment
 * of use. Registering replaces the earlier callback, and registering an empty one switches the
 * service off. Each run works on a local copy of the function, so a callback that registers
 * another or clears the record does not destroy itself while running. The size dialog and the
 * serial-number choice also raise a flag for as long as they run.
 */
#include "documents/rules/erfassungsdienste.h"

namespace {
struct TDienste {
    TGroessenauswahl Groessen;
    bool GroessenZeigt = false;
    TArtikelliste Liste;
    TSeriennummernwahl Seriennummern;
    bool SeriennummernZeigt = false;
    TFakturaLauf Faktura;
    TMailAnhaengeLoeschen Anhaenge;
};
TDienste& Dienste() {
    static TDienste d;
    return d;
}

// Marks a dialog as showing while it runs, also when it throws.
class TZeigt {
public:
    // The earlier value is kept, so when a nested call ends the flag stays true for the outer one
    // still running.
    explicit TZeigt(bool& flag) : m_flag(flag), m_vorher(flag) { m_flag = true; }
    ~TZeigt() { m_flag = m_vorher; }

private:
    bool& m_flag;
    bool m_vorher;
};
} // namespace

void RegisterGroessenauswahl(TGroessenauswahl dialog) { Dienste().Groessen = std::move(dialog); }
bool HasGroessenauswahl() { return static_cast<bool>(Dienste().Groessen); }
bool GroessenauswahlZeigt() { return Dienste().GroessenZeigt; }
void ZeigeGroessenauswahl(const TGroessenAufruf& aufruf) {
    const TGroessenauswahl f = Dienste().Groessen;
    if (!f)
        return;
    TZeigt zeigt(Dienste().GroessenZeigt);
    f(aufruf);
}

void RegisterArtikelliste(TArtikelliste liste) { Dienste().Liste = std::move(liste); }
bool ZeigeArtikelliste(TAufrufKontext code) {
    const TArtikelliste f = Dienste().Liste;
    if (!f)
        return false;
    f(code);
    return true;
}

void RegisterSeriennummernwahl(TSeriennummernwahl wahl) { Dienste().Seriennummern = std::move(wahl); }
bool HasSeriennummernwahl() { return static_cast<bool>(Dienste().Seriennummern); }
bool SeriennummernwahlZeigt() { return Dienste().SeriennummernZeigt; }
QString WaehleSeriennummer(const QString& artikel, const QString& artikelname) {
    const TSeriennummernwahl f = Dienste().Seriennummern;
    if (!f)
        return QString();
    TZeigt zeigt(Dienste().SeriennummernZeigt);
    return f(artikel, artikelname);
}

void RegisterLieferscheinFaktura(TFakturaLauf lauf) { Dienste().Faktura = std::move(lauf); }
bool HasLieferscheinFaktura() { return static_cast<bool>(Dienste().Faktura); }
void RunLieferscheinFaktura(const TLieferscheinFaktura& auftrag, const QSqlDatabase& db) {
    const TFakturaLauf f = Dienste().Faktura;
    if (f)
        f(auftrag, db);
}

void RegisterMailAnhaengeLoeschen(TMailAnhaengeLoeschen loeschen) { Dienste().Anhaenge = std::move(loeschen); }
void LoescheMailAnhaenge(TBelegArt kind) {
    const TMailAnhaengeLoeschen f = Dienste().Anhaenge;
    if (f)
        f(kind);
}

// Assigns into the same static record, so the showing flags drop to false and the reference inside
// a running TZeigt stays valid.
void ClearErfassungsdienste() { Dienste() = TDienste(); }
