#include "tills/retail/rksvsonderbelege.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "tills/retail/bonzeilen.h"

bool AendertKassenzustand(TSonderbelegArt art) { return art == sbStart || art == sbSchluss || art == sbNeu; }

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
