/*
 * Connects forms that need a record or another form with the code that supplies it, through
 * registries filled at run time. Article, customer and supplier targets are keyed by caller code
 * and checked against a fixed code list per kind; the openers for pickers, invoices and orders are
 * keyed by form class name without such a check. A call looks up its entry, copies the function
 * and runs it, and reports a missing entry through its return value. Registration therefore has to
 * come before the call that relies on it.
 */
#include "core/uebergabe.h"

#include <QHash>
#include <stdexcept>

namespace {
// One registry per record kind, with the function type as parameter. The list of permitted codes
// is passed in on each call rather than stored.
template <class Ziel>
struct TZiele {
    QHash<int, Ziel> ziele;

    void Register(const QList<TAufrufKontext>& erlaubt, TAufrufKontext code, Ziel ziel, const char* art) {
        // Checked before the empty-function case, so even removing a target throws for a code
        // outside the list.
        if (!erlaubt.contains(code))
            throw std::invalid_argument(std::string("Aufrufkontext ") + std::to_string(int(code)) +
                                        " nimmt keine Übergabe von " + art + " an");
        if (ziel)
            ziele.insert(int(code), std::move(ziel));
        else
            ziele.remove(int(code));
    }

    template <class Satz>
    TUebergabeErgebnis Uebergebe(const QList<TAufrufKontext>& erlaubt, TAufrufKontext code, const Satz& satz) const {
        // Unlike Register, an unknown code is no error here: the caller gets the same KeinZiel as
        // for a permitted code with nothing registered.
        if (!erlaubt.contains(code))
            return TUebergabeErgebnis::KeinZiel;
        const auto it = ziele.constFind(int(code));
        if (it == ziele.cend())
            return TUebergabeErgebnis::KeinZiel;
        // A copy: the target may close the form that registered it, or register anew.
        const Ziel ziel = it.value();
        // The target's bool decides the result, and an exception from the target passes through to
        // the caller.
        return ziel(satz) ? TUebergabeErgebnis::Uebernommen : TUebergabeErgebnis::Abgelehnt;
    }
};

// Built on the first call, so a registration made during static initialisation in another source
// file already finds a constructed map.
TZiele<TArtikelZiel>& Artikelziele() {
    static TZiele<TArtikelZiel> z;
    return z;
}
TZiele<TKundeZiel>& Kundenziele() {
    static TZiele<TKundeZiel> z;
    return z;
}
TZiele<TLieferantZiel>& Lieferantenziele() {
    static TZiele<TLieferantZiel> z;
    return z;
}
QHash<QString, TAuswahlOpener>& AuswahlOpener() {
    static QHash<QString, TAuswahlOpener> o;
    return o;
}
} // namespace

const QList<TAufrufKontext>& ArtikelZielCodes() {
    // This list governs both registration and hand-over, so a new caller code must be added here
    // before a target for it can be registered.
    static const QList<TAufrufKontext> codes = {
        akLieferschein,       akRechnung,          akAuftrag,           akAngebot,          akBestellung,
        akArtikelimport,      akSonderkondition,   akArtikelEtiketten,  akSeriennummern,    akBarcodeShop,
        akAbschlagsartikel1,  akAbschlagsartikel2, akAuswertungArtikel, akAuswertungArtikel2, akPfandartikel};
    return codes;
}

const QList<TAufrufKontext>& KundeZielCodes() {
    static const QList<TAufrufKontext> codes = {
        akLieferschein, akLieferscheinEmpfaenger, akRechnung,   akSammelfaktura,   akRechnungEmpfaenger,
        akAuftrag,      akAuftragEmpfaenger,      akAngebot,    akAngebotEmpfaenger, akBarverkauf,
        akBestellung,   akKundenbrief,            akAuswertungKunde, akBarverkaufGastroKunde};
    return codes;
}

const QList<TAufrufKontext>& LieferantZielCodes() {
    // akBestellung stands in all three lists, so one code can have an article, a customer and a
    // supplier target side by side, each in its own map.
    static const QList<TAufrufKontext> codes = {akBestellung, akLieferant1, akLieferant2};
    return codes;
}

// The last argument is only wording for the exception text, completing "nimmt keine Übergabe von
// ... an".
void RegisterArtikelZiel(TAufrufKontext code, TArtikelZiel ziel) {
    Artikelziele().Register(ArtikelZielCodes(), code, std::move(ziel), "Artikeln");
}
void RegisterKundeZiel(TAufrufKontext code, TKundeZiel ziel) {
    Kundenziele().Register(KundeZielCodes(), code, std::move(ziel), "Kunden");
}
void RegisterLieferantZiel(TAufrufKontext code, TLieferantZiel ziel) {
    Lieferantenziele().Register(LieferantZielCodes(), code, std::move(ziel), "Lieferanten");
}

TUebergabeErgebnis UebergebeArtikel(TAufrufKontext code, const TArtikelUebergabe& artikel) {
    return Artikelziele().Uebergebe(ArtikelZielCodes(), code, artikel);
}
TUebergabeErgebnis UebergebeKunde(TAufrufKontext code, const TKundeUebergabe& kunde) {
    return Kundenziele().Uebergebe(KundeZielCodes(), code, kunde);
}
TUebergabeErgebnis UebergebeLieferant(TAufrufKontext code, const TLieferantUebergabe& lieferant) {
    return Lieferantenziele().Uebergebe(LieferantZielCodes(), code, lieferant);
}

// A second registration under the same class name replaces the first, and an empty function
// removes the entry.
void RegisterAuswahlOpener(const QString& formClass, TAuswahlOpener opener) {
    if (opener)
        AuswahlOpener().insert(formClass, std::move(opener));
    else
        AuswahlOpener().remove(formClass);
}

bool OpenAuswahl(const QString& formClass, TAufrufKontext code, const QString& nummer) {
    const auto it = AuswahlOpener().constFind(formClass);
    if (it == AuswahlOpener().cend())
        return false;
    // The copy keeps the function alive if the opener replaces or removes its own entry while it
    // runs.
    const TAuswahlOpener opener = it.value();
    opener(code, nummer);
    return true;
}

namespace {
QHash<QString, TRechnungOpener>& RechnungOpener() {
    static QHash<QString, TRechnungOpener> opener;
    return opener;
}
}  // namespace

void RegisterRechnungOpener(const QString& formClass, TRechnungOpener opener) {
    if (opener)
        RechnungOpener().insert(formClass, std::move(opener));
    else
        RechnungOpener().remove(formClass);
}

// True means only that an opener was found and has returned; the opener itself gives no result.
bool OpenRechnungsform(const QString& formClass, const TRechnungAufruf& aufruf) {
    const auto it = RechnungOpener().constFind(formClass);
    if (it == RechnungOpener().cend())
        return false;
    const TRechnungOpener opener = it.value();
    opener(aufruf);
    return true;
}

namespace {
QHash<QString, TAuftragOpener>& AuftragOpener() {
    static QHash<QString, TAuftragOpener> opener;
    return opener;
}
}  // namespace

void RegisterAuftragOpener(const QString& formClass, TAuftragOpener opener) {
    if (opener)
        AuftragOpener().insert(formClass, std::move(opener));
    else
        AuftragOpener().remove(formClass);
}

bool OpenAuftragsform(const QString& formClass, const TAuftragAufruf& aufruf) {
    const auto it = AuftragOpener().constFind(formClass);
    if (it == AuftragOpener().cend())
        return false;
    // Copied for the same reason as in OpenAuswahl: the map may change during the call.
    const TAuftragOpener opener = it.value();
    opener(aufruf);
    return true;
}

// Invoice and order openers are not touched and stay registered after this call.
void ClearUebergabeZiele() {
    Artikelziele().ziele.clear();
    Kundenziele().ziele.clear();
    Lieferantenziele().ziele.clear();
    AuswahlOpener().clear();
}
