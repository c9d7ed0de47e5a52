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

QList<TAngestellteDaten> BerechtigteMitPin(const QSqlDatabase& db) {
    QList<int> ids;
    {
        TQuery q(db, QStringLiteral("select ID_Ang, PIN, BenutzerLogin from Angestellte order by BenutzerLogin, ID_Ang"));
        for (q.Open(); !q.Eof(); q.Next())
            if (!q.AsString(QStringLiteral("PIN")).isEmpty() && !q.AsString(QStringLiteral("BenutzerLogin")).trimmed().isEmpty())
                ids << q.AsInteger(QStringLiteral("ID_Ang"));
    }
    QList<TAngestellteDaten> berechtigte;
    for (const int id : ids) {
        TAngestellteDaten a;
        ReadAngestellteDaten(id, a, db);
        if (HaeltKassenrecht(a))
            berechtigte << a;
    }
    return berechtigte;
}

std::optional<TAngestellteDaten> BerechtigterZurPin(const QString& benutzerLogin, const QString& pin, const QSqlDatabase& db) {
    if (pin.trimmed().isEmpty())
        return std::nullopt;
    const int id = PruefeAngestelltenPin(benutzerLogin, pin.trimmed(), db);
    if (id < 0)
        return std::nullopt;
    TAngestellteDaten a;
    ReadAngestellteDaten(id, a, db);
    if (!HaeltKassenrecht(a))
        return std::nullopt;
    return a;
}

TFreigabe KassenFreigabe(const QString& anlass, bool immerFragen, const QSqlDatabase& db) {
    const TSession& s = Session();
    auto erteilt = [&](const QString& von) {
        WriteProtokoll(ProtokollText(QStringLiteral("Kasse Freigabe %1: %2").arg(anlass, von)));
        return TFreigabe{true, von, QString()};
    };
    auto verweigert = [&](const QString& meldung, const QString& login) {
        WriteProtokoll(ProtokollText(QStringLiteral("Kasse Freigabe %1 verweigert").arg(anlass) +
                                     (login.isEmpty() ? QString() : QStringLiteral(", Benutzer ") + login.left(50))));
        return TFreigabe{false, QString(), meldung};
    };
    if (!immerFragen && BedienerHatKassenrecht())
        return erteilt(s.EmployeeLoggedIn ? s.CurrentAngestellter.Name : s.CurrentUser);
    const QList<TAngestellteDaten> berechtigte = BerechtigteMitPin(db);
    // A shop that has given no entitled employee a PIN yet is not locked out of its own till.
    if (berechtigte.isEmpty())
        return s.UserRights[brBarverkauf_Einstellungen] ? erteilt(s.CurrentUser) : verweigert(kFreigabeKeinePin, QString());
    // The employee approving is named first, so a wrong PIN counts against him alone.
    QString login = berechtigte.first().BenutzerLogin;
    if (berechtigte.size() > 1) {
        QStringList logins;
        for (const TAngestellteDaten& a : berechtigte)
            logins << a.BenutzerLogin;
        if (!InputChoice(QStringLiteral("Freigabe: ") + anlass, kFreigabeWer, logins, login))
            return {};
    }
    const QString wer = PinSperreLogin(login);
    if (PinSperre().Gesperrt(wer, Now(), db))
        return verweigert(kAnmeldungGesperrt, login);
    QString pin;
    if (!InputQuery(QStringLiteral("Freigabe: ") + anlass, kFreigabePin + QStringLiteral(" ") + login + QStringLiteral(":"), pin, true))
        return {};
    const std::optional<TAngestellteDaten> a = BerechtigterZurPin(login, pin, db);
    if (!a) {
        PinSperre().Fehlschlag(wer, Now(), QStringLiteral("Kasse Freigabe %1, Benutzer %2").arg(anlass, login.left(50)), db);
        return verweigert(kFreigabeFalsch, login);
    }
    PinSperre().Erfolg(wer, db);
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
