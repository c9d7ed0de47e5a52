#include "tills/rules/rksvsonderbelege.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvdateien.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/rules/bonzeilen.h"
#include "tills/rules/kassenzugang.h"


bool AendertKassenzustand(TSonderbelegArt art) { return art == sbStart || art == sbSchluss || art == sbNeu; }

bool SonderbelegFreigegeben(const TSonderbeleg& beleg, bool immerFragen) {
    if (!AendertKassenzustand(beleg.Art))
        return true;
    const TFreigabe f = KassenFreigabe(beleg.Name, immerFragen);
    if (!f.Erteilt && !f.Meldung.isEmpty())
        ShowMessage(kSonderbelegOhneRecht.arg(beleg.Name) + QStringLiteral("\r\r") + f.Meldung);
    return f.Erteilt;
}

bool KassenIdSperren(const QString& kassenId, bool frei, const std::function<void(bool frei)>& setzeFrei,
                     const std::function<void()>& speichern) {
    const QString fehler = PruefeKassenID(kassenId);
    if (!fehler.isEmpty()) {
        setzeFrei(true);
        ShowMessage(fehler);
        return false;
    }
    if (frei) {
        setzeFrei(false);
        try {
            speichern();
        } catch (const std::exception& e) {
            WriteProtokoll(ProtokollText(QStringLiteral("Einstellungen nicht gespeichert: ") + ExceptionMessage(e)));
        }
    }
    return true;
}

const TSonderbeleg* Sonderbeleg(int art) {
    static const TSonderbeleg belege[] = {
        {sbStart, QStringLiteral("Startbeleg"), QStringLiteral("STARTBELEG"), QStringLiteral("für Kassenstart"), QStringLiteral("Startbeleg")},
        {sbMonat, QStringLiteral("Monatsbeleg"), QStringLiteral("MONATSBELEG"), QStringLiteral("für Monatsumsatz"), QStringLiteral("MONATSBELEG")},
        {sbJahr, QStringLiteral("Jahresbeleg"), QStringLiteral("JAHRESBELEG"), QStringLiteral("für Jahresumsatz"), QStringLiteral("JAHRESBELEG")},
        {sbSchluss, QStringLiteral("Schlussbeleg"), QStringLiteral("SCHLUSSBELEG"), QStringLiteral("für Schlussumsatz"),
         QStringLiteral("SCHLUSSBELEG")},
        {sbNeu, QStringLiteral("Neubeleg"), QStringLiteral("NEUBELEG"), QStringLiteral("für Wiederinbetriebnahme"), QStringLiteral("NEUBELEG")},
    };
    return art >= 1 && art <= 5 ? &belege[art - 1] : nullptr;
}

namespace {
bool Vorhanden(const QString& artikel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Artikel from Artikelstamm where Artikel = :partikel"));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    return !q.IsEmpty();
}
} // namespace

bool SonderartikelAnlegen(const TSonderbeleg& b, bool kleinunternehmer, const QSqlDatabase& db) {
    if (Vorhanden(b.Artikel, db))
        return true;
    RunInTransaction(db, QStringLiteral("Sonderartikel anlegen"), [&] {
        // Two tills creating it at once: the second finds the first one's under the write lock.
        if (Vorhanden(b.Artikel, db))
            return;
        InsertKassenArtikel({{QStringLiteral("Artikel"), b.Artikel}, {QStringLiteral("Name_AR"), b.Name_AR},
                             {QStringLiteral("Suchbegriff"), b.Suchbegriff}},
                            kleinunternehmer, Now(), db);
    });
    return Vorhanden(b.Artikel, db);
}

QString SonderartikelFehlt(const TSonderbeleg& beleg) {
    return QStringLiteral("Artikel für ") + beleg.Name + QStringLiteral(" nicht gefunden!");
}

QString GespeicherterJws(TBonTabelle tabelle, int firma, int periode, int nummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select JWSSignatur from ") + Tabellenname(tabelle) +
                     QStringLiteral(" where Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pnummer"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pnummer"), nummer).Open();
    return q.AsString(QStringLiteral("JWSSignatur"));
}

bool StartbelegAktiv = false;
bool JahresbelegAktiv = false;

TSonderbelegAktiv::TSonderbelegAktiv(TSonderbelegArt art) {
    StartbelegAktiv = art == sbStart;
    JahresbelegAktiv = art == sbJahr;
}

TSonderbelegAktiv::~TSonderbelegAktiv() {
    StartbelegAktiv = false;
    JahresbelegAktiv = false;
}
