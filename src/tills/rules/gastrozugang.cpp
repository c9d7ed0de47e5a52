#include "tills/rules/gastrozugang.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/rules/angestelltenpin.h"
#include "core/rules/lookups.h"
#include "core/exceptions.h"
#include "tills/rules/kellnereinnahmen.h"

#include <QHash>
#include <array>

namespace {
using A = TZugangsArt;
// name, kind, then the state at Voll, Gesperrt, Eingeschraenkt, EingeschraenktPlus
constexpr std::array<TZugangsSteuerung, 16> kTabelle{{
    {"pnl_rechtsaussen", A::Sichtbar, true, false, false, false},
    {"pnl_mitte", A::Sichtbar, true, false, false, false},
    {"bvl_kassa_abrechnen", A::Sichtbar, true, false, false, true},
    {"btn_kassa_abrechnen", A::Sichtbar, true, false, false, true},
    {"lbl_gesamt3", A::Sichtbar, true, false, false, false},
    {"ed_gesamt_heute", A::Sichtbar, true, false, false, false},
    {"btn_tagesabrechnung", A::Sichtbar, true, false, false, true},
    {"lbl_xbons", A::Sichtbar, true, false, false, true},
    {"btn_umsatzangestellte", A::Sichtbar, true, false, false, false},
    {"ts_journal", A::Aktiv, true, false, false, false},
    {"ts_einstellungen", A::Aktiv, true, false, false, false},
    {"ts_kassenjournal", A::Aktiv, true, false, false, true},
    {"btn_preismanuell", A::Aktiv, true, false, true, true},
    {"ed_rabatt", A::Schreibbar, true, false, false, true},
    {"P2", A::Aktiv, true, false, false, true},
    {"P3", A::Aktiv, true, false, false, true},
}};

// The control whose state an action follows; actions without a control of their own are decided below.
const char* SteuerungDerAktion(TGastroAktion aktion) {
    switch (aktion) {
    case TGastroAktion::Tagesabschluss:
    case TGastroAktion::Zahlungsart:
        return "btn_kassa_abrechnen";
    case TGastroAktion::Zwischenbericht:
        return "btn_tagesabrechnung";
    case TGastroAktion::Einstellungen:
        return "ts_einstellungen";
    case TGastroAktion::Journal:
        return "ts_journal";
    case TGastroAktion::Kassenbuch:
        return "ts_kassenjournal";
    case TGastroAktion::Rabatt:
        return "ed_rabatt";
    case TGastroAktion::PreisManuell:
        return "btn_preismanuell";
    case TGastroAktion::Preisstufe:
        return "P2";
    case TGastroAktion::UmsatzAngestellte:
        return "btn_umsatzangestellte";
    // the right-hand panel is the sign of full access
    case TGastroAktion::Guthaben:
    case TGastroAktion::Tischmenue:
    case TGastroAktion::Abrechnungsbelege:
        return "pnl_rechtsaussen";
    case TGastroAktion::Storno:
    case TGastroAktion::Servicefunktionen:
    case TGastroAktion::PositionenVerschieben:
        return nullptr;
    }
    return nullptr;
}

const char* kTage[] = {"m", "d", "mi", "do", "fr", "sa", "so"};

} // namespace

bool TZugangsSteuerung::Wert(TGastroZugang zugang) const {
    switch (zugang) {
    case TGastroZugang::Voll:
        return Voll;
    case TGastroZugang::Gesperrt:
        return Gesperrt;
    case TGastroZugang::Eingeschraenkt:
        return Eingeschraenkt;
    case TGastroZugang::EingeschraenktPlus:
        return EingeschraenktPlus;
    }
    return false;
}

std::span<const TZugangsSteuerung> GastroZugangTabelle() {
    return kTabelle;
}

const TZugangsSteuerung* GastroZugangZeile(const QString& name) {
    for (const TZugangsSteuerung& z : kTabelle)
        if (name == QLatin1String(z.Name))
            return &z;
    return nullptr;
}

TGastroZugang GastroZugangFuer(const TAngestellteDaten& a) {
    TGastroZugang z = TGastroZugang::Voll;
    if (a.KassaEingeschraenkt)
        z = TGastroZugang::Eingeschraenkt;
    if (a.KassaEingeschraenktPlus)
        z = TGastroZugang::EingeschraenktPlus;
    return z;
}

bool IstVollzugriff(const TAngestellteDaten& a) {
    return a.Gefunden && !a.KassaEingeschraenkt && !a.KassaEingeschraenktPlus;
}

bool GastroDarf(TGastroZugang zugang, TGastroAktion aktion) {
    // the service keys give full access back to a locked till: their guard is the PIN, not the level
    if (aktion == TGastroAktion::Storno || aktion == TGastroAktion::Servicefunktionen)
        return true;
    if (aktion == TGastroAktion::PositionenVerschieben)
        return zugang != TGastroZugang::Gesperrt;
    const TZugangsSteuerung* z = GastroZugangZeile(QLatin1String(SteuerungDerAktion(aktion)));
    return z && z->Wert(zugang);
}

TGastroZugang SchluesselZugang(int knopf, const QStringList& knopfAngestellte, TGastroZugang ohneKnopf, const QSqlDatabase& db) {
    if (knopf == 0)
        return ohneKnopf;
    try {
        const std::optional<int> id = KellnerVonKnopf(knopf, knopfAngestellte, db);
        if (!id)
            return TGastroZugang::Gesperrt;
        TAngestellteDaten a;
        ReadAngestellteDaten(*id, a, db);
        return a.Gefunden ? GastroZugangFuer(a) : TGastroZugang::Gesperrt;
    } catch (const ETestException&) {
        return TGastroZugang::Gesperrt;  // the button's setting names nobody on file
    }
}

QString GastroAktionName(TGastroAktion aktion) {
    switch (aktion) {
    case TGastroAktion::Storno:
        return QStringLiteral("Storno");
    case TGastroAktion::Tagesabschluss:
        return QStringLiteral("Kasse abrechnen");
    case TGastroAktion::Zwischenbericht:
        return QStringLiteral("X-Bon");
    case TGastroAktion::Einstellungen:
        return QStringLiteral("Einstellungen");
    case TGastroAktion::Journal:
        return QStringLiteral("Artikeljournal");
    case TGastroAktion::Kassenbuch:
        return QStringLiteral("Kassenbuch");
    case TGastroAktion::Rabatt:
        return QStringLiteral("Rabatt");
    case TGastroAktion::PreisManuell:
        return QStringLiteral("Preis manuell");
    case TGastroAktion::Preisstufe:
        return QStringLiteral("Preisstufe");
    case TGastroAktion::UmsatzAngestellte:
        return QStringLiteral("Einnahmen Angestellte");
    case TGastroAktion::Guthaben:
        return QStringLiteral("Guthaben");
    case TGastroAktion::PositionenVerschieben:
        return QStringLiteral("Artikel Transfer");
    case TGastroAktion::Tischmenue:
        return QStringLiteral("Tischmenü");
    case TGastroAktion::Servicefunktionen:
        return QStringLiteral("Servicefunktionen");
    case TGastroAktion::Zahlungsart:
        return QStringLiteral("Zahlungsart ändern");
    case TGastroAktion::Abrechnungsbelege:
        return QStringLiteral("Belege der Tagesabrechnungen");
    }
    return QString();
}

QString HappyHourBox(const QDateTime& zeit) {
    const int h = zeit.time().hour();
    if (h >= 5 && h <= 7)
        return QString();
    const int nummer = h == 0 ? 24 : h;
    return QStringLiteral("cb_%1%2").arg(QLatin1String(kTage[zeit.date().dayOfWeek() - 1])).arg(nummer);
}

bool IstHappyHour(const QSet<QString>& angehakt, const QDateTime& zeit) {
    const QString box = HappyHourBox(zeit);
    return !box.isEmpty() && angehakt.contains(box);
}

QStringList HappyHourBoxen() {
    QStringList boxen;
    for (const char* tag : kTage)
        for (const int stunde :
             {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 1, 2, 3, 4})
            boxen << QStringLiteral("cb_%1%2").arg(QLatin1String(tag)).arg(stunde);
    return boxen;
}

QString PinMeldung(TPinErgebnis ergebnis) {
    switch (ergebnis) {
    case TPinErgebnis::Leer:
        return kPinLeer;
    case TPinErgebnis::KeineZahl:
        return kPinKeineGanzzahl;
    case TPinErgebnis::Gesperrt:
        return kAnmeldungGesperrt;
    case TPinErgebnis::Falsch:
        return kAnmeldungFehler;
    case TPinErgebnis::Angemeldet:
        break;
    }
    return QString();
}

TPinErgebnis PruefePinEingabe(const QString& benutzerLogin, const QString& eingabe, TAngestellteDaten& daten,
                              const QSqlDatabase& db) {
    daten = TAngestellteDaten();
    const QString fehler = PinEingabeFehler(eingabe);
    if (fehler == kPinLeer)
        return TPinErgebnis::Leer;
    if (!fehler.isEmpty())
        return TPinErgebnis::KeineZahl;
    const QDateTime jetzt = Now();
    const QString wer = PinSperreLogin(benutzerLogin);
    if (PinSperre().Gesperrt(wer, jetzt, db))
        return TPinErgebnis::Gesperrt;  // the wait's start was logged
    if (CheckAnmeldung(benutzerLogin, eingabe, daten, db)) {
        PinSperre().Erfolg(wer, db);
        return TPinErgebnis::Angemeldet;
    }
    WriteProtokoll(ProtokollText(QStringLiteral("PIN Eingabe fehlgeschlagen: ") + benutzerLogin));
    PinSperre().Fehlschlag(wer, jetzt, QStringLiteral("PIN Eingabe ") + benutzerLogin, db);
    return TPinErgebnis::Falsch;
}

bool KnopfAngestellterAngemeldet(const TAngestellteDaten& knopf, TSession& session) {
    if (session.EmployeeLoggedIn && session.CurrentAngestellter.Gefunden && session.CurrentAngestellter.ID_Ang == knopf.ID_Ang)
        return true;
    if (session.EmployeeLoggedIn) {
        WriteProtokoll(ProtokollText(QStringLiteral("PIN Eingabe fehlgeschlagen: PIN eines anderen Angestellten auf der Taste von ") +
                                     knopf.BenutzerLogin));
        PinSperre().Fehlschlag(PinSperreLogin(knopf.BenutzerLogin), Now(), QStringLiteral("PIN Eingabe ") + knopf.BenutzerLogin);
    }
    session.EmployeeLoggedIn = false;
    session.CurrentAngestellter = TAngestellteDaten();
    return false;
}

void VergissPinFehlversuche() {
    AnmeldeSperre().Leeren();
}
