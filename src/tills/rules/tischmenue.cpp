#include "tills/rules/tischmenue.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "tills/rules/tischplan.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <QLocale>

namespace {

QString ZumAendern(const QSqlDatabase& db) { return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update"); }

struct TTischZeile {
    bool Gefunden = false;
    bool Gesperrt = false;
    QString GesperrtVon;
};

TTischZeile LeseTischZeile(int tischnummer, const QSqlDatabase& db, bool sperren) {
    TQuery q(db, QStringLiteral("select Gesperrt, GesperrtVon from GastroObjekte where Tischnummer = :ptischnummer") +
                     (sperren ? ZumAendern(db) : QString()));
    q.Param(QStringLiteral("ptischnummer"), tischnummer).Open();
    TTischZeile z;
    if (q.IsEmpty())
        return z;
    z.Gefunden = true;
    z.Gesperrt = q.AsInteger(QStringLiteral("Gesperrt")) == 1;
    z.GesperrtVon = q.AsString(QStringLiteral("GesperrtVon"));
    return z;
}

int ZaehlePositionen(int tischnummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select count(*) as Anzahl from GastroPositionen where Tischnummer = :ptischnummer"));
    q.Param(QStringLiteral("ptischnummer"), tischnummer).Open();
    return q.AsInteger(QStringLiteral("Anzahl"));
}

}  // namespace

QString TischmenueMeldung(TTischmenueErgebnis e) {
    switch (e) {
    case TTischmenueErgebnis::NichtGefunden:
        return kGastroobjektNichtGefunden;
    case TTischmenueErgebnis::Aktiv:
        return kTischNochAktiv;
    case TTischmenueErgebnis::Gesperrt:
        return kTischGesperrt;
    case TTischmenueErgebnis::BestellungenGeaendert:
        return kBestellungenGeaendert;
    case TTischmenueErgebnis::TitelGeaendert:
        return kBezeichnungGeaendert;
    case TTischmenueErgebnis::Erledigt:
    case TTischmenueErgebnis::Unveraendert:
        break;
    }
    return QString();
}

bool IstFremdGesperrt(bool gesperrt, const QString& gesperrtVon, const QString& arbeitsplatz) {
    // a lock without a holder is a phone's
    return gesperrt && gesperrtVon != arbeitsplatz.left(100);
}

TTischmenueErgebnis PruefeTischLoeschen(int tischnummer, const QSqlDatabase& db, const QString& arbeitsplatz) {
    const TTischZeile z = LeseTischZeile(tischnummer, db, false);
    if (ZaehlePositionen(tischnummer, db) > 0)
        return TTischmenueErgebnis::Aktiv;
    if (!z.Gefunden)
        return TTischmenueErgebnis::NichtGefunden;
    if (IstFremdGesperrt(z.Gesperrt, z.GesperrtVon, arbeitsplatz))
        return TTischmenueErgebnis::Gesperrt;
    return TTischmenueErgebnis::Erledigt;
}

TTischmenueErgebnis LoescheTisch(int tischnummer, const QSqlDatabase& db, const QString& arbeitsplatz,
                                 const std::function<void()>& nachDemSperren, const std::function<void()>& vorDemCommit) {
    TTransaktion t(db);
    const TTischZeile z = LeseTischZeile(tischnummer, db, true);
    if (!z.Gefunden)
        return TTischmenueErgebnis::NichtGefunden;
    if (nachDemSperren)
        nachDemSperren();
    if (IstFremdGesperrt(z.Gesperrt, z.GesperrtVon, arbeitsplatz))
        return TTischmenueErgebnis::Gesperrt;
    // lines a phone stored after our look are seen here: the delete of a table with lines is refused
    if (ZaehlePositionen(tischnummer, db) > 0)
        return TTischmenueErgebnis::Aktiv;
    TQuery(db, QStringLiteral("delete from Reservierungen where Tisch = :ptisch")).Param(QStringLiteral("ptisch"), tischnummer).ExecSQL();
    TQuery weg(db, QStringLiteral("delete from GastroObjekte where Tischnummer = :ptischnummer and "
                                  "(Gesperrt = 0 or Gesperrt is null or GesperrtVon = :pvon)"));
    weg.Param(QStringLiteral("ptischnummer"), tischnummer).Param(QStringLiteral("pvon"), arbeitsplatz.left(100));
    if (weg.ExecSQL() != 1)
        return TTischmenueErgebnis::Gesperrt;
    WriteProtokoll(ProtokollText(QStringLiteral("Gastroobjekt: %1 wurde gelöscht").arg(tischnummer)));
    if (vorDemCommit)
        vorDemCommit();
    t.Commit();
    return TTischmenueErgebnis::Erledigt;
}

TTischmenueErgebnis LoescheBestellungen(int tischnummer, const QDateTime& jetzt, const QSqlDatabase& db, const QString& arbeitsplatz,
                                        const std::function<void()>& nachDemLesen, const TKassenTseLage& tse) {
    // orders the TSE may hold are cancelled only with it: a TSE that is not running refuses before anything
    if (tse.KassenSichV && !(tse.Tse && tse.TseOk)) {
        TQuery offen(db, QStringLiteral("select count(*) as Anzahl from GastroPositionen where Tischnummer = :ptisch and Menge > 0"));
        offen.Param(QStringLiteral("ptisch"), tischnummer).Open();
        if (offen.AsInteger(QStringLiteral("Anzahl")) > 0)
            PruefeTseBereit(tse, kBestellungenOhneTse);
    }
    TTransaktion t(db);
    const TTischZeile z = LeseTischZeile(tischnummer, db, true);
    if (z.Gefunden && IstFremdGesperrt(z.Gesperrt, z.GesperrtVon, arbeitsplatz))
        return TTischmenueErgebnis::Gesperrt;
    QStringList zeilen;
    QList<TTseBestellzeile> storno;  // the orders as the rounds recorded them (Menge above 0), negated
    {
        TQuery q(db, QStringLiteral("select Position_X, Menge, Artikel, ArtikelName, Preis, Gesamt from GastroPositionen "
                                    "where Tischnummer = :ptischnummer order by Position_X"));
        const QLocale de(QLocale::German, QLocale::Germany);
        for (q.Param(QStringLiteral("ptischnummer"), tischnummer).Open(); !q.Eof(); q.Next()) {
            const double menge = q.AsFloat(QStringLiteral("Menge"));
            zeilen << QStringLiteral("Bestellung Tisch %1 gelöscht: Pos. %2, %3 x %4 %5, %6")
                          .arg(tischnummer)
                          .arg(q.AsInteger(QStringLiteral("Position_X")))
                          .arg(de.toString(menge, 'f', 2), q.AsString(QStringLiteral("Artikel")),
                               q.AsString(QStringLiteral("ArtikelName")), de.toString(q.AsFloat(QStringLiteral("Gesamt")), 'f', 2));
            if (menge > 0)
                storno.append({-menge, q.AsString(QStringLiteral("ArtikelName")), q.AsFloat(QStringLiteral("Preis"))});
        }
    }
    if (nachDemLesen)
        nachDemLesen();
    TQuery del(db, QStringLiteral("delete from GastroPositionen where Tischnummer = :ptischnummer"));
    // every line deleted is one the log names: a line stored meanwhile would go unlogged
    if (del.Param(QStringLiteral("ptischnummer"), tischnummer).ExecSQL() != zeilen.size())
        return TTischmenueErgebnis::BestellungenGeaendert;
    SetZeitStempelKueche(jetzt, db);
    SetZeitStempelSchank(jetzt, db);
    SetZeitStempelGebaeck(jetzt, db);
    for (const QString& zeile : zeilen)
        WriteProtokoll(ProtokollText(zeile));
    WriteProtokoll(ProtokollText(QStringLiteral("Bestellungen %1 wurden gelöscht").arg(tischnummer)));
    // The cancelled orders go to the TSE as an order of negative quantities, last before the commit: a TSE that
    // refuses leaves the lines on the table.
    qint64 tseNummer = -1;
    if (tse.KassenSichV && !storno.isEmpty()) {
        if (!tse.Tse || !tse.TseOk)
            throw ETestException(kBestellungenOhneTse);
        const QString typ = TseProzesstyp(ptBestellung);
        const QString text = TseBestellProzessdaten(storno);
        const TTseAufzeichnung a = ZeichneTseAuf(*tse.Tse, tse.ClientID.trimmed(), typ, typ, text);
        tseNummer = a.Start.TransactionNumber;
        SpeichereTseBestellung(TseBestellungAus(a, *tse.Tse, tse.ClientID, text, tischnummer), db);
    }
    try {
        t.Commit();
    } catch (const std::exception&) {
        if (tseNummer >= 0)
            WriteProtokoll(ProtokollText(QStringLiteral("TSE-Transaktion %1 abgeschlossen, aber nicht gespeichert: Bestellungen löschen").arg(tseNummer)));
        throw;
    }
    return TTischmenueErgebnis::Erledigt;
}

QString LeererTischBetrag(const QString& waehrungskuerzel) {
    return (waehrungskuerzel.isEmpty() ? QStringLiteral("€") : waehrungskuerzel) + QStringLiteral("0,00");
}

std::optional<QString> LeseTischTitel(int tischnummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Titel from GastroObjekte where Tischnummer = :ptischnummer"));
    q.Param(QStringLiteral("ptischnummer"), tischnummer).Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.AsString(QStringLiteral("Titel"));
}

TTischmenueErgebnis AendereTischTitel(int tischnummer, const QString& alt, const QString& neu, const QSqlDatabase& db) {
    if (neu == alt)
        return TTischmenueErgebnis::Unveraendert;
    TTransaktion t(db);
    // the label the user changed must still be the stored one
    TQuery q(db, QStringLiteral("update GastroObjekte set Titel = :pneu where Tischnummer = :ptischnummer and "
                                "(Titel = :palt or (Titel is null and :pleer = 1))"));
    q.Param(QStringLiteral("pneu"), neu)
        .Param(QStringLiteral("ptischnummer"), tischnummer)
        .Param(QStringLiteral("palt"), alt)
        .Param(QStringLiteral("pleer"), alt.isEmpty() ? 1 : 0);
    if (q.ExecSQL() == 1) {
        t.Commit();
        return TTischmenueErgebnis::Erledigt;
    }
    return LeseTischTitel(tischnummer, db) ? TTischmenueErgebnis::TitelGeaendert : TTischmenueErgebnis::NichtGefunden;
}
