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
        TQuery q(db, QStringLiteral("select ID_Ang, PIN from Angestellte order by BenutzerLogin, ID_Ang"));
        for (q.Open(); !q.Eof(); q.Next())
            if (!q.AsString(QStringLiteral("PIN")).isEmpty())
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

QString FreigabeName(const TAngestellteDaten& a) {
    return a.BenutzerLogin.trimmed().isEmpty() ? QStringLiteral("%1 (Nr. %2)").arg(a.Name.trimmed()).arg(a.ID_Ang) : a.BenutzerLogin;
}

bool BerechtigterPinPasst(const TAngestellteDaten& a, const QString& pin, const QSqlDatabase& db) {
    return HaeltKassenrecht(a) && !pin.trimmed().isEmpty() && PruefeAngestelltenPinVon(a.ID_Ang, pin.trimmed(), db);
}

std::optional<TAngestellteDaten> BerechtigterNach(const QList<TAngestellteDaten>& berechtigte, const QString& eingabe) {
    const QString e = eingabe.trimmed();
    bool zahl = false;
    const int id = e.toInt(&zahl);
    for (const TAngestellteDaten& a : berechtigte)
        if ((zahl && a.ID_Ang == id) || (!e.isEmpty() && a.BenutzerLogin.trimmed().compare(e, Qt::CaseInsensitive) == 0))
            return a;
    return std::nullopt;
}

namespace {
// The count of wrong PINs an approval tries for `a`: his PIN login's at this workstation.
QString FreigabeZaehler(const TAngestellteDaten& a) {
    return a.BenutzerLogin.trimmed().isEmpty() ? QStringLiteral("Angestellter:%1").arg(a.ID_Ang) : PinSperreLogin(a.BenutzerLogin);
}
} // namespace

TFreigabe KassenFreigabe(const QString& anlass, bool immerFragen, const QSqlDatabase& db) {
    const TSession& s = Session();
    auto erteilt = [&](const QString& von) {
        WriteProtokoll(ProtokollText(QStringLiteral("Kasse Freigabe %1: %2").arg(anlass, von)));
        return TFreigabe{true, von, QString()};
    };
    auto verweigert = [&](const QString& meldung, const QString& wer) {
        WriteProtokoll(ProtokollText(QStringLiteral("Kasse Freigabe %1 verweigert").arg(anlass) +
                                     (wer.isEmpty() ? QString() : QStringLiteral(", Benutzer ") + wer.left(50))));
        return TFreigabe{false, QString(), meldung};
    };
    if (!immerFragen && BedienerHatKassenrecht())
        return erteilt(s.EmployeeLoggedIn ? s.CurrentAngestellter.Name : s.CurrentUser);
    const QList<TAngestellteDaten> berechtigte = BerechtigteMitPin(db);
    // A shop that has given no entitled employee a PIN yet is not locked out of its own till.
    if (berechtigte.isEmpty())
        return s.UserRights[brBarverkauf_Einstellungen] ? erteilt(s.CurrentUser) : verweigert(kFreigabeKeinePin, QString());
    // The employee approving is named first, so a wrong PIN counts against him alone.
    TAngestellteDaten a = berechtigte.first();
    if (berechtigte.size() > 1) {
        QStringList namen;
        for (const TAngestellteDaten& b : berechtigte)
            namen << QStringLiteral("%1 %2").arg(b.ID_Ang).arg(b.BenutzerLogin.trimmed().isEmpty() ? b.Name.trimmed() : b.BenutzerLogin);
        QString gewaehlt;
        if (!InputQuery(QStringLiteral("Freigabe: ") + anlass, kFreigabeWer + QStringLiteral("\r") + namen.join(QStringLiteral("\r")), gewaehlt))
            return {};
        const std::optional<TAngestellteDaten> b = BerechtigterNach(berechtigte, gewaehlt);
        if (!b)
            return verweigert(kFreigabeWerUnbekannt, QString());
        a = *b;
    }
    const QString name = FreigabeName(a);
    const QString wer = FreigabeZaehler(a);
    if (PinSperre().Gesperrt(wer, Now(), db))
        return verweigert(kAnmeldungGesperrt, name);
    QString pin;
    if (!InputQuery(QStringLiteral("Freigabe: ") + anlass, kFreigabePin + QStringLiteral(" ") + name + QStringLiteral(":"), pin, true))
        return {};
    if (!BerechtigterPinPasst(a, pin, db)) {
        PinSperre().Fehlschlag(wer, Now(), QStringLiteral("Kasse Freigabe %1, Benutzer %2").arg(anlass, name.left(50)), db);
        return verweigert(kFreigabeFalsch, name);
    }
    PinSperre().Erfolg(wer, db);
    return erteilt(a.Name);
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

bool BerechtigterMitPinDa(const QSqlDatabase& db) { return !BerechtigteMitPin(db).isEmpty(); }
