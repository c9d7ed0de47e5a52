/*
 * Keeps the callbacks that output modules register and that callers run by routine number or by
 * purpose: a hash for print and preview routines, and one slot each for mail, payment slips and
 * pro-forma. The holders are function-local statics, created at first use, so registering works
 * even while other static objects are still being built. Calling an empty slot throws
 * ETestException.
 */
#include "documents/rules/belegausgabe.h"

#include "core/exceptions.h"

#include <QHash>

namespace {
QHash<int, TAusgabeFunktion>& Routinen() {
    static QHash<int, TAusgabeFunktion> r;
    return r;
}
TBelegMailFunktion& Mail() {
    static TBelegMailFunktion m;
    return m;
}
TZahlscheinFunktion& Zahlschein() {
    static TZahlscheinFunktion z;
    return z;
}
TProbefakturaFunktion& Probefaktura() {
    static TProbefakturaFunktion p;
    return p;
}
const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar.");
} // namespace

void RegisterAusgabe(TAusgabeRoutine routine, TAusgabeFunktion funktion) {
    // An empty function removes the entry, so a stored key has a callable target and HasAusgabe
    // needs no more than a key test.
    if (funktion)
        Routinen().insert(int(routine), std::move(funktion));
    else
        Routinen().remove(int(routine));
}

bool HasAusgabe(TAusgabeRoutine routine) { return Routinen().contains(int(routine)); }

bool BelegAusgeben(TAusgabeRoutine routine, const TAusgabeAuftrag& auftrag) {
    const auto it = Routinen().constFind(int(routine));
    if (it == Routinen().cend())
        throw ETestException(kNichtVerfuegbar);
    const TAusgabeFunktion f = *it;  // a routine may register another while it runs
    return f(auftrag);
}

// A later registration replaces the earlier one; an empty function clears the slot again.
void RegisterBelegMail(TBelegMailFunktion funktion) { Mail() = std::move(funktion); }

bool HasBelegMail() { return static_cast<bool>(Mail()); }

bool BelegMailSenden(const TBelegMail& mail) {
    if (!Mail())
        throw ETestException(kNichtVerfuegbar);
    // The copy keeps the running target alive if it registers a new mail function meanwhile.
    const TBelegMailFunktion f = Mail();
    return f(mail);
}

void RegisterZahlschein(TZahlscheinFunktion funktion) { Zahlschein() = std::move(funktion); }

void ZahlscheineDrucken(const TZahlscheinAuftrag& auftrag) {
    if (!Zahlschein())
        throw ETestException(kNichtVerfuegbar);
    const TZahlscheinFunktion f = Zahlschein();
    f(auftrag);
}

void RegisterProbefaktura(TProbefakturaFunktion funktion) { Probefaktura() = std::move(funktion); }

bool ProbefakturaZeigen(const TProbefakturaAuftrag& auftrag) {
    if (!Probefaktura())
        throw ETestException(kNichtVerfuegbar);
    const TProbefakturaFunktion f = Probefaktura();
    return f(auftrag);
}
