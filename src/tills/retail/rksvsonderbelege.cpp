#include "tills/retail/rksvsonderbelege.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "tills/retail/bonzeilen.h"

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
        TQuery g(db, QStringLiteral("select min(Artikelgruppe) as G from Artikelgruppen"));
        g.Open();
        QVariantMap werte = KassenArtikelNeuWerte(g.IsNull(QStringLiteral("G")) ? 0 : g.AsInteger(QStringLiteral("G")),
                                                  kleinunternehmer, Now());
        werte.insert(QStringLiteral("Artikel"), b.Artikel);
        werte.insert(QStringLiteral("Name_AR"), b.Name_AR);
        werte.insert(QStringLiteral("Suchbegriff"), b.Suchbegriff);
        // The column names are our own; only the values are bound.
        QStringList spalten, parameter;
        for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
            spalten << it.key();
            parameter << QString(QLatin1Char(':') + it.key());
        }
        TQuery q(db, QStringLiteral("insert into Artikelstamm (%1) values (%2)").arg(spalten.join(QLatin1Char(',')),
                                                                                    parameter.join(QLatin1Char(','))));
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            q.Param(it.key(), it.value());
        q.ExecSQL();
    });
    return Vorhanden(b.Artikel, db);
}
