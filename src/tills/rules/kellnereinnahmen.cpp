#include "tills/rules/kellnereinnahmen.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "tills/rules/gastroberichtsdaten.h"
#include "tills/rules/kellneranmeldung.h"

namespace {

TKellnerEinnahmen Einnahmen(const TAngestellteDaten& a, int firma, int kassa, const QSqlDatabase& db) {
    TKellnerEinnahmen e;
    e.ID_Ang = a.ID_Ang;
    e.BenutzerLogin = a.BenutzerLogin;
    e.Einnahmen = KellnerEinnahmen(firma, kassa, a.ID_Ang, db);
    try {
        WriteProtokoll(ProtokollText(QStringLiteral("Login Benutzer: ") + a.BenutzerLogin + QStringLiteral(" für Einnahmen")));
    } catch (const std::exception&) {
        // the takings are shown all the same
    }
    return e;
}

} // namespace

TSchlossAuswertung WerteKellnerschlossAus(const QString& text, const QStringList& schlossnummern) {
    TSchlossAuswertung a;
    if (text.toUpper() == QLatin1String("OUT") || text.size() > 19) {
        a.Leeren = true;
        return a;
    }
    if (!text.toUpper().endsWith(QLatin1String("OUT")))
        return a;
    a.Geprueft = true;
    for (int n = 1; n <= 20 && n <= schlossnummern.size(); ++n) {
        const QString nummer = schlossnummern[n - 1].trimmed();
        if (nummer.size() >= 19 && text.contains(nummer, Qt::CaseInsensitive))
            a.Schloss = n;
    }
    return a;
}

std::optional<int> KellnerVonKnopf(int knopf, const QStringList& knopfAngestellte, const QSqlDatabase& db) {
    const QString id = knopf >= 1 && knopf <= 20 && knopf <= knopfAngestellte.size() ? knopfAngestellte[knopf - 1].trimmed() : QStringLiteral("-1");
    bool ok = false;
    const int nr = id.toInt(&ok);
    if (!ok)
        throw ETestException(kKellnerAngestellteFalsch);
    if (nr == -1)
        return std::nullopt;
    TAngestellteDaten a;
    ReadAngestellteDaten(nr, a, db);
    if (!a.Gefunden)
        throw ETestException(kKellnerAngestellteFehlt);
    return nr;
}

TKellnerEinnahmen KellnerEinnahmenMitPin(const QString& benutzerLogin, const QString& pin, int firma, int kassa, const QSqlDatabase& db) {
    const QString fehler = PinEingabeFehler(pin);
    if (!fehler.isEmpty())
        throw ETestException(fehler);
    // the same count as the PIN pad and the waiter login: a PIN tried out here would work there
    const QString wer = PinSperreLogin(benutzerLogin);
    const QDateTime jetzt = Now();
    if (PinSperre().Gesperrt(wer, jetzt, db))
        throw ETestException(kAnmeldungGesperrt);
    TAngestellteDaten a;
    if (!CheckAnmeldung(benutzerLogin, pin, a, db)) {
        WriteProtokoll(ProtokollText(QStringLiteral("Login für Einnahmen fehlgeschlagen: Benutzer ") + benutzerLogin.left(50)));
        PinSperre().Fehlschlag(wer, jetzt, QStringLiteral("Einnahmen, Benutzer ") + benutzerLogin.left(50), db);
        throw ETestException(kKellnerLoginFehlgeschlagen);
    }
    PinSperre().Erfolg(wer, db);
    return Einnahmen(a, firma, kassa, db);
}

TKellnerEinnahmen KellnerEinnahmenMitSchluessel(int idAng, int firma, int kassa, const QSqlDatabase& db) {
    TAngestellteDaten a;
    ReadAngestellteDaten(idAng, a, db);
    if (!a.Gefunden)
        throw ETestException(kKellnerAngestellteFehlt);
    return Einnahmen(a, firma, kassa, db);
}
