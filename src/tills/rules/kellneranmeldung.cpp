#include "tills/rules/kellneranmeldung.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/angestelltenpin.h"
#include "core/rules/lookups.h"
#include "tills/fiscal/kassenbuch.h"

#include <QRegularExpression>

QString PinEingabeFehler(const QString& pin) {
    const QString p = pin.trimmed();
    if (p.isEmpty())
        return kPinLeer;
    // nine digits always fit the whole number the PIN is compared as; the PINs stored are never longer
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]{1,9}$"));
    return ziffern.match(p).hasMatch() ? QString() : kPinKeineGanzzahl;
}

int AnzahlAngestellte(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select count(*) as Anzahl from Angestellte"));
    q.Open();
    return q.AsInteger(QStringLiteral("Anzahl"));
}

bool CheckAnmeldung(const QString& benutzerLogin, const QString& pin, TAngestellteDaten& daten, const QSqlDatabase& db) {
    daten = TAngestellteDaten();
    const int id = PruefeAngestelltenPin(benutzerLogin, pin.trimmed(), db);
    if (id >= 0)
        ReadAngestellteDaten(id, daten, db);
    return daten.Gefunden;
}

std::array<bool, BenutzerRechtCount> KellnerRechte(const TAngestellteDaten& a) {
    const bool eingeschraenkt = a.KassaEingeschraenkt || a.KassaEingeschraenktPlus;
    std::array<bool, BenutzerRechtCount> r{};
    r.fill(!eingeschraenkt);
    r[brKundendaten] = !eingeschraenkt || a.RechtKunden;
    r[brArtikeldaten] = !eingeschraenkt || a.RechtArtikel;
    r[brBV_Erfassung] = true;
    r[brKassenTagesabrechnungen] = !eingeschraenkt || a.KassaEingeschraenktPlus;
    return r;
}

TAnmeldeSperre& AnmeldeSperre() { return PinSperre(); }

TAnmeldeErgebnis MeldeKellnerAn(const QString& benutzerLogin, const QString& pin, TSession& session, const QSqlDatabase& db) {
    TAnmeldeErgebnis e;
    e.Meldung = PinEingabeFehler(pin);
    if (!e.Meldung.isEmpty()) {
        e.PinLeeren = e.Meldung == kPinKeineGanzzahl;
        return e;
    }
    const QDateTime jetzt = Now();
    TAngestellteDaten daten;
    const QString wer = PinSperreLogin(benutzerLogin);
    if (PinSperre().Gesperrt(wer, jetzt, db)) {
        e.Meldung = kAnmeldungGesperrt;
    } else if (CheckAnmeldung(benutzerLogin, pin, daten, db)) {
        PinSperre().Erfolg(wer, db);
        session.CurrentAngestellter = daten;
        session.EmployeeLoggedIn = true;
        session.UserRights = KellnerRechte(daten);
        e.Angemeldet = true;
        return e;
    } else {
        PinSperre().Fehlschlag(wer, jetzt, QStringLiteral("Anmeldung an der Kasse, Benutzer ") + benutzerLogin.left(50), db);
        e.Meldung = kAnmeldungFehler;
    }
    session.CurrentAngestellter = TAngestellteDaten();
    session.EmployeeLoggedIn = false;
    session.UserRights.fill(false);
    e.PinLeeren = true;
    // a try refused during a wait is not logged again: the wait's start was
    if (e.Meldung != kAnmeldungGesperrt)
        WriteProtokoll(ProtokollText(QStringLiteral("Anmeldung an der Kasse fehlgeschlagen: Benutzer ") + benutzerLogin.left(50)));
    return e;
}

int BucheAnfangsbestand(double betrag, bool kassenbuchShop, bool kassenbuchGastro, int firma, const QSqlDatabase& db, int kassaShop,
                        int kassaGastro) {
    if (betrag == 0 || (!kassenbuchShop && !kassenbuchGastro))
        return 0;
    TKassenbuchBuchung b;
    b.Firma = firma;
    b.Periode = 0;
    b.Belegnummer = 0;
    b.Zahlungsart = 0;
    b.Datum = Now();
    b.Vorgang = kEinlage;
    // the amount as the net amount of class D, which has no VAT: one income row with gross = the amount
    b.Summen.NettoD = betrag;
    b.Summen.Gesamtbetrag = betrag;
    int gebucht = 0;
    TTransaktion tr(db);
    if (kassenbuchShop) {
        b.Kassa = kassaShop;
        PostKassenbuchShopEinnahme(b, db);
        ++gebucht;
    }
    if (kassenbuchGastro) {
        b.Kassa = kassaGastro;
        PostKassenbuchGastroEinnahme(b, db);
        ++gebucht;
    }
    tr.Commit();
    return gebucht;
}
