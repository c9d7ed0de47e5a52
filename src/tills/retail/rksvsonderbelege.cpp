#include "tills/retail/rksvsonderbelege.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"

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
        TQuery q(db, QStringLiteral(
                         "insert into Artikelstamm (Artikel, Name_AR, Suchbegriff, Artikelgruppe, MWST, Einheit, Preis1, Preis2, Preis3, "
                         "Preis4, Preis5, Preis6, Einkaufspreis, Lagerbestand, Skontofaehig, Rabattfaehig, Lagerfuehrung, Aktiv, "
                         "PreisAenderbar, NichtSteuerpflichtig, IstKassaArtikel, IstFavorit, Seriennummer, ID_GS, Favoritenreihenfolge, "
                         "ReihenfolgeInGruppe, ButtonFarbe, Anlagedatum) values (:partikel, :pname, :psuchbegriff, :pgruppe, :pmwst, '', "
                         "0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, '0', -1, -1, -1, 12632256, :pjetzt)"));
        q.Param(QStringLiteral("partikel"), b.Artikel)
            .Param(QStringLiteral("pname"), b.Name_AR)
            .Param(QStringLiteral("psuchbegriff"), b.Suchbegriff)
            .Param(QStringLiteral("pgruppe"), g.IsNull(QStringLiteral("G")) ? QVariant(0) : g.Field(QStringLiteral("G")))
            .Param(QStringLiteral("pmwst"), kleinunternehmer ? 4 : 1)
            .Param(QStringLiteral("pjetzt"), Now())
            .ExecSQL();
    });
    return Vorhanden(b.Artikel, db);
}
