#include "tills/rules/kassenzugang.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/prompts.h"
#include "core/rules/angestelltenpin.h"
#include "core/rules/lookups.h"
#include "core/rules/pinsperre.h"

TAnsichtWerte AnsichtWerte(TKassenAnsicht ansicht) {
    TAnsichtWerte w;
    switch (ansicht) {
    case TKassenAnsicht::Voll:
        w = {true, true, true, true, true, true, true, true, true, true, true};
        break;
    case TKassenAnsicht::EingeschraenktPlus:
        w.btn_kassa_abrechnen = w.btn_tagesabrechnung = w.lbl_bonsheute = w.ts_kassenjournal = true;
        break;
    case TKassenAnsicht::Eingeschraenkt:
    case TKassenAnsicht::Gesperrt:
        break;
    }
    return w;
}

bool HaeltKassenrecht(const TAngestellteDaten& a) { return a.Gefunden && !a.KassaEingeschraenkt && !a.KassaEingeschraenktPlus; }

bool BedienerHatKassenrecht() {
    const TSession& s = Session();
    if (s.EmployeeLoggedIn)
        return HaeltKassenrecht(s.CurrentAngestellter);
    return s.UserRights[brBarverkauf_Einstellungen];
}

namespace {
// The employees with a PIN; only those can approve.
QList<int> AngestellteMitPin(const QSqlDatabase& db) {
    QList<int> ids;
    TQuery q(db, QStringLiteral("select ID_Ang, PIN from Angestellte order by ID_Ang"));
    for (q.Open(); !q.Eof(); q.Next())
        if (!q.AsString(QStringLiteral("PIN")).isEmpty())
            ids << q.AsInteger(QStringLiteral("ID_Ang"));
    return ids;
}
} // namespace

std::optional<TAngestellteDaten> BerechtigterZurPin(const QString& pin, const QSqlDatabase& db) {
    if (pin.trimmed().isEmpty())
        return std::nullopt;
    for (const int id : AngestellteMitPin(db)) {
        TAngestellteDaten a;
        ReadAngestellteDaten(id, a, db);
        if (HaeltKassenrecht(a) && AngestelltenPinPasst(pin.trimmed(), a.PIN))
            return a;
    }
    return std::nullopt;
}

TFreigabe KassenFreigabe(const QString& anlass, bool immerFragen, const QSqlDatabase& db) {
    const TSession& s = Session();
    auto erteilt = [&](const QString& von) {
        WriteProtokoll(ProtokollText(QStringLiteral("Kasse Freigabe %1: %2").arg(anlass, von)));
        return TFreigabe{true, von, QString()};
    };
    auto verweigert = [&](const QString& meldung) {
        WriteProtokoll(ProtokollText(QStringLiteral("Kasse Freigabe %1 verweigert").arg(anlass)));
        return TFreigabe{false, QString(), meldung};
    };
    if (!immerFragen && BedienerHatKassenrecht())
        return erteilt(s.EmployeeLoggedIn ? s.CurrentAngestellter.Name : s.CurrentUser);
    bool pinDa = false;
    for (const int id : AngestellteMitPin(db)) {
        TAngestellteDaten a;
        ReadAngestellteDaten(id, a, db);
        pinDa = pinDa || HaeltKassenrecht(a);
    }
    // A shop that has given no entitled employee a PIN yet is not locked out of its own till.
    if (!pinDa)
        return s.UserRights[brBarverkauf_Einstellungen] ? erteilt(s.CurrentUser) : verweigert(kFreigabeKeinePin);
    // The PIN names its employee only once it matches: the approvals of this workstation share one count.
    if (PinSperre().Gesperrt(kPinSperreFreigabe, Now(), db))
        return verweigert(kAnmeldungGesperrt);
    QString pin;
    if (!InputQuery(QStringLiteral("Freigabe: ") + anlass, kFreigabePin, pin, true))
        return {};
    const std::optional<TAngestellteDaten> a = BerechtigterZurPin(pin, db);
    if (!a) {
        PinSperre().Fehlschlag(kPinSperreFreigabe, Now(), QStringLiteral("Kasse Freigabe ") + anlass, db);
        return verweigert(kFreigabeFalsch);
    }
    PinSperre().Erfolg(kPinSperreFreigabe, db);
    return erteilt(a->Name);
}

TVerkaeufer SchnellAnmeldung(const QString& nummer, const QSqlDatabase& db) {
    TVerkaeufer v;
    int id = 0;
    if (!ToInteger(nummer, id)) {
        v.Meldung = kSchnellanmeldungPruefen;
        return v;
    }
    if (id == -1)
        return v;
    TAngestellteDaten a;
    ReadAngestellteDaten(id, a, db);
    if (!a.Gefunden) {
        v.Meldung = kAngestellteNichtGefunden;
        return v;
    }
    v.Id = QString::number(a.ID_Ang);
    v.Name = a.Name;
    return v;
}

bool BerechtigterMitPinDa(const QSqlDatabase& db) {
    for (const int id : AngestellteMitPin(db)) {
        TAngestellteDaten a;
        ReadAngestellteDaten(id, a, db);
        if (HaeltKassenrecht(a))
            return true;
    }
    return false;
}
