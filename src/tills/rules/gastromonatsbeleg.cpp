#include "tills/rules/gastromonatsbeleg.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/checks.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "tills/rules/automatisation.h"
#include "tills/rules/gastroautomatik.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrobondaten.h"
#include "tills/rules/gastrorechnung.h"
#include "tills/rules/rksvsonderbelege.h"

#include <QDir>
#include <QFileInfo>

namespace {

void Protokoll(const QString& text) {
    try {
        WriteProtokoll(ProtokollText(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    } catch (const std::exception&) {
    }
}

struct TMonatsartikel {
    QString Artikel, Name, Einheit;
};

// The line on the table; a table that holds guests' lines (a waiter came while a running checkout was waited
// for) is refused. The line's number, or 0.
int Buchen(int tisch, const TMonatsartikel& artikel, const QSqlDatabase& db) {
    const int position = BucheAufLeeremTisch(tisch, artikel.Artikel, artikel.Name, artikel.Einheit, Now(), db);
    // logged after the rollback, which would take the row along
    if (position == 0)
        Protokoll(kMonatsbelegTischBelegt.arg(tisch));
    return position;
}

void Abrechnen(const TGastroMonatsbelegAuftrag& a, int tisch, const TMonatsartikel& artikel, const QString& datei, const QSqlDatabase& db) {
    const int position = Buchen(tisch, artikel, db);
    if (position == 0)
        return;
    TResult r;
    SaveGastroRechnung(-1, 0, a.Firma, tisch, a.Kassa, a.Kassa, 0, QStringLiteral("Monatsbeleg"), QStringLiteral("Automatisation"), true, 0,
                       a.Bon.Drucker, a.Bon.Papier, a.Bon.Zufuhr, false, false, a.Lagerort, true, a.Sortierung, false, QString(), a.KassenID,
                       a.RksvMobil, r, db);
    if (!r.Fehlertext.isEmpty()) {
        Protokoll(QStringLiteral("Monatsbeleg: ") + r.Fehlertext);
        EntferneTischZeile(tisch, position, artikel.Artikel, db);
        Protokoll(kMonatsbelegKeineDaten);
        return;
    }
    bool gedruckt = false;
    PdfAusgeben(datei, [&](const QString& scratch) {
        TKassenDruck d;
        d.Drucker = a.Bon.Drucker;
        d.Papier = a.Bon.Papier;
        d.Zufuhr = a.Bon.Zufuhr;
        d.Kopien = 1;
        d.Ziel = TKassenDruck::TZiel::Pdf;
        d.PdfDatei = scratch;
        gedruckt = GastroBonAusgeben(r.Firma, r.Periode, r.Nummer, d, a.Sortierung, QString(), db);
        return gedruckt;
    });
    Protokoll(gedruckt ? QStringLiteral("Automatisation: ") + QFileInfo(datei).fileName() + QStringLiteral(" wurde erstellt.") : kMonatsbelegKeineDaten);
}

} // namespace

void GastroAutoMonatsbeleg(const TGastroMonatsbelegAuftrag& a, const QString& ordner, const QDate& tag, const QSqlDatabase& db) {
    const QString datei = MonatsbelegDatei(ordner, tag);
    // Before anything is booked: a receipt without its file would be made again by no one.
    if (StripQuotes(ordner.trimmed()).isEmpty() || !QFileInfo(datei).absoluteDir().exists())
        throw ETestException(QStringLiteral("Ablageort existiert nicht: ") + QDir::toNativeSeparators(StripQuotes(ordner.trimmed())));
    int tisch = 0;
    if (!ToInteger(a.Tisch.trimmed(), tisch) || tisch <= 0) {
        Protokoll(QStringLiteral("Monatsbeleg: Tischnummer \"%1\" ist keine gültige Tischnummer").arg(a.Tisch.trimmed()));
        return;
    }
    const TSonderbeleg& beleg = *Sonderbeleg(sbMonat);
    TArtikelDaten d;
    if (SonderartikelAnlegen(beleg, a.Kleinunternehmer, db))
        ReadArtikelDaten(beleg.Artikel, d, db);
    if (!d.Gefunden) {
        Protokoll(kMonatsbelegKeinArtikel);
        return;
    }
    const TMonatsartikel artikel{beleg.Artikel, d.Name_AR, d.Einheit};
    // The month's receipt is claimed before anything is booked, so a restart, a second opening or a second
    // workstation never makes a second one; one that fails after the claim is logged, not made again.
    {
        TTransaktion t(db);
        if (!BeanspruecheAutomatikSchritt(a.Firma, a.Kassa, kSchrittMonatsbeleg, tag, db)) {
            Protokoll(QStringLiteral("Automatisation: Monatsbeleg vom %1 bereits erstellt").arg(tag.toString(QStringLiteral("dd.MM.yyyy"))));
            return;
        }
        t.Commit();
    }
    // A checkout running now (a waiter's phone, an online order) is waited for from the event loop.
    // The waiting work names the connection instead of holding it open.
    NachGastroRechnung(kMonatsbelegWartenGescheitert, [a, tisch, artikel, datei, verbindung = db.connectionName()] {
        try {
            Abrechnen(a, tisch, artikel, datei, QSqlDatabase::database(verbindung, false));
        } catch (const std::exception& ex) {
            Protokoll(kAutomatikFehler + ExceptionMessage(ex));
        }
    });
}
