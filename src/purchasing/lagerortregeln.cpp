#include "purchasing/lagerortregeln.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/checks.h"
#include "core/session.h"

namespace {

void PruefeLagerRecht() {
    if (!Session().UserRights[brArtikeldaten])
        throw ETestException(QStringLiteral("Sie haben nicht die Berechtigung um Lagerdaten zu ändern!"));
}

QString ForUpdate(const QSqlDatabase& db) {
    return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update");
}

QString GroessenSpalten() {
    QStringList s;
    for (int i = 1; i <= 30; ++i)
        s << QStringLiteral("Lager%1").arg(i);
    return s.join(QStringLiteral(", "));
}

bool HatGroessenschema(const QString& artikel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select ID_GS from Artikelstamm where Artikel = :partikel"));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    return !q.IsEmpty() && !q.IsNull(QStringLiteral("ID_GS")) && q.AsInteger(QStringLiteral("ID_GS")) >= 0;
}

} // namespace

void SpeichereLagerort(const std::optional<int>& alteId, const TLagerort& lagerort, const QSqlDatabase& db) {
    PruefeLagerRecht();
    TTransaktion t(db);
    if (alteId) {
        TQuery u(db, QStringLiteral("update Lagerorte set LagerortID = :pneu, Name_LG = :pname, benutzer = :pbenutzer, benutzerdatum = :pjetzt"
                                    " where LagerortID = :palt"));
        u.Param(QStringLiteral("pneu"), lagerort.LagerortID)
            .Param(QStringLiteral("pname"), lagerort.Name_LG)
            .Param(QStringLiteral("pbenutzer"), Session().CurrentUser.left(50))
            .Param(QStringLiteral("pjetzt"), Now())
            .Param(QStringLiteral("palt"), *alteId);
        if (u.ExecSQL() != 1)
            throw ETestException(QStringLiteral("Der Lagerort %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht.").arg(*alteId));
        if (*alteId != lagerort.LagerortID) {
            // The store's stock rows follow its new number.
            TQuery s(db, QStringLiteral("update Lagerstamm set LagerortID = :pneu where LagerortID = :palt"));
            s.Param(QStringLiteral("pneu"), lagerort.LagerortID).Param(QStringLiteral("palt"), *alteId).ExecSQL();
        }
    } else {
        TQuery i(db, QStringLiteral("insert into Lagerorte (LagerortID, Name_LG, benutzer, benutzerdatum) values (:pid, :pname, :pbenutzer, :pjetzt)"));
        i.Param(QStringLiteral("pid"), lagerort.LagerortID)
            .Param(QStringLiteral("pname"), lagerort.Name_LG)
            .Param(QStringLiteral("pbenutzer"), Session().CurrentUser.left(50))
            .Param(QStringLiteral("pjetzt"), Now());
        try {
            i.ExecSQL();
        } catch (const EDoppelterSchluessel&) {
            throw ETestException(QStringLiteral("Die Lagerort Nr. %1 ist bereits vergeben!").arg(lagerort.LagerortID));
        }
    }
    CleanupLagerstamm(db);
    t.Commit();
}

int FreieLagerortNummer(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select max(LagerortID) as Hoechste from Lagerorte"));
    q.Open();
    return q.IsEmpty() || q.IsNull(QStringLiteral("Hoechste")) ? 0 : q.AsInteger(QStringLiteral("Hoechste")) + 1;
}

bool LagerortVorhanden(int lagerortId, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select LagerortID from Lagerorte where LagerortID = :pid"));
    q.Param(QStringLiteral("pid"), lagerortId).Open();
    return !q.IsEmpty();
}

void LoescheLagerort(int lagerortId, const QSqlDatabase& db) {
    PruefeLagerRecht();
    TTransaktion t(db);
    TQuery o(db, QStringLiteral("select Name_LG from Lagerorte where LagerortID = :pid") + ForUpdate(db));
    o.Param(QStringLiteral("pid"), lagerortId).Open();
    if (o.IsEmpty())
        throw ETestException(QStringLiteral("Der Lagerort %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht.").arg(lagerortId));
    const QString name = o.AsString(QStringLiteral("Name_LG"));

    // Goods on the shelf of a store would vanish from every total with it: the store must be emptied first.
    QStringList bestand{QStringLiteral("coalesce(Lagerbestand, 0) <> 0")};
    for (int i = 1; i <= 30; ++i)
        bestand << QStringLiteral("coalesce(Lager%1, 0) <> 0").arg(i);
    TQuery b(db, QStringLiteral("select count(*) as Anzahl from Lagerstamm where LagerortID = :pid and (") + bestand.join(QStringLiteral(" or ")) +
                     QStringLiteral(")"));
    b.Param(QStringLiteral("pid"), lagerortId).Open();
    if (b.AsInteger(QStringLiteral("Anzahl")) > 0)
        throw ETestException(QStringLiteral("Der Lagerort \"%1\" hat noch Lagerbestand und kann nicht gelöscht werden!\r\r"
                                            "Buchen Sie den Bestand zuerst auf einen anderen Lagerort um.")
                                 .arg(name));

    TQuery s(db, QStringLiteral("delete from Lagerstamm where LagerortID = :pid"));
    s.Param(QStringLiteral("pid"), lagerortId).ExecSQL();
    TQuery d(db, QStringLiteral("delete from Lagerorte where LagerortID = :pid"));
    if (d.Param(QStringLiteral("pid"), lagerortId).ExecSQL() != 1)
        throw ETestException(QStringLiteral("Der Lagerort %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht.").arg(lagerortId));
    WriteProtokoll(ProtokollText(QStringLiteral("Lagerort: ") + name + QStringLiteral(" wurde gelöscht")));
    t.Commit();
}

TLagerstammWerte SpeichereLagerstamm(int lagerortId, const QString& artikel, const TLagerstammWerte& vorher, TLagerstammWerte neu,
                                     const QSqlDatabase& db) {
    TTransaktion t(db);
    // The article first, as every booking locks it: a sale of another workstation waits for this save, or
    // this save for the sale, never both for each other.
    TQuery a(db, QStringLiteral("select Artikel from Artikelstamm where Artikel = :partikel") + ForUpdate(db));
    a.Param(QStringLiteral("partikel"), artikel).Open();
    TQuery q(db, QStringLiteral("select Lagerbestand, Mindestbestand, ") + GroessenSpalten() +
                     QStringLiteral(" from Lagerstamm where LagerortID = :pid and Artikel = :partikel") + ForUpdate(db));
    q.Param(QStringLiteral("pid"), lagerortId).Param(QStringLiteral("partikel"), artikel).Open();
    if (q.IsEmpty())
        throw ETestException(QStringLiteral("Der Lagerbestand von Artikel %1 an diesem Lagerort wurde inzwischen gelöscht.").arg(artikel));
    TLagerstammWerte jetzt;
    jetzt.Lagerbestand = q.AsFloat(QStringLiteral("Lagerbestand"));
    jetzt.Mindestbestand = q.AsFloat(QStringLiteral("Mindestbestand"));
    for (int i = 0; i < 30; ++i)
        jetzt.Groessen[i] = q.AsFloat(QStringLiteral("Lager%1").arg(i + 1));
    if (!(jetzt == vorher))
        throw ETestException(QStringLiteral("Der Lagerbestand von Artikel %1 wurde inzwischen an einem anderen Arbeitsplatz geändert!\r\r"
                                            "Bitte die Liste neu laden und den Wert erneut eingeben.")
                                 .arg(artikel));
    if (Session().GroessenLagerSynchron && HatGroessenschema(artikel, db)) {
        double summe = 0.0;
        for (double g : neu.Groessen)
            summe += g;
        neu.Lagerbestand = summe;
    }
    QStringList sets{QStringLiteral("Lagerbestand = :pbestand"), QStringLiteral("Mindestbestand = :pmindest"), QStringLiteral("Benutzer = :pbenutzer"),
                     QStringLiteral("Benutzerdatum = :pjetzt")};
    for (int i = 1; i <= 30; ++i)
        sets << QStringLiteral("Lager%1 = :pl%1").arg(i);
    TQuery u(db, QStringLiteral("update Lagerstamm set ") + sets.join(QStringLiteral(", ")) +
                     QStringLiteral(" where LagerortID = :pid and Artikel = :partikel"));
    u.Param(QStringLiteral("pbestand"), neu.Lagerbestand)
        .Param(QStringLiteral("pmindest"), neu.Mindestbestand)
        .Param(QStringLiteral("pbenutzer"), Session().CurrentUser.left(50))
        .Param(QStringLiteral("pjetzt"), Now())
        .Param(QStringLiteral("pid"), lagerortId)
        .Param(QStringLiteral("partikel"), artikel);
    for (int i = 0; i < 30; ++i)
        u.Param(QStringLiteral("pl%1").arg(i + 1), neu.Groessen[i]);
    u.ExecSQL();

    // The article's total and size slots are the sums of its store rows: they move by what the row moved, so
    // a sale before the next rebuild finds them in agreement and does not take the typed stock back.
    QStringList summen{QStringLiteral("Lagerbestand = coalesce(Lagerbestand, 0) + :pbestand")};
    for (int i = 1; i <= 30; ++i)
        summen << QStringLiteral("Lager%1 = coalesce(Lager%1, 0) + :pl%1").arg(i);
    TQuery s(db, QStringLiteral("update Artikelstamm set ") + summen.join(QStringLiteral(", ")) + QStringLiteral(" where Artikel = :partikel"));
    s.Param(QStringLiteral("pbestand"), neu.Lagerbestand - jetzt.Lagerbestand).Param(QStringLiteral("partikel"), artikel);
    for (int i = 0; i < 30; ++i)
        s.Param(QStringLiteral("pl%1").arg(i + 1), neu.Groessen[i] - jetzt.Groessen[i]);
    s.ExecSQL();
    t.Commit();
    return neu;
}

QString UnterschreitungSql(int anzahl) {
    QStringList platz;
    for (int i = 0; i < anzahl; ++i)
        platz << QStringLiteral(":pa%1").arg(i);
    return QStringLiteral("select distinct Artikel from Lagerstamm where Mindestbestand <> 0 and Lagerbestand < Mindestbestand and Artikel in (") +
           platz.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QSet<QString> ArtikelMitUnterschreitung(const QStringList& artikel, const QSqlDatabase& db) {
    QSet<QString> kurz;
    if (artikel.isEmpty())
        return kurz;
    TQuery q(db, UnterschreitungSql(artikel.size()));
    for (int i = 0; i < artikel.size(); ++i)
        q.Param(QStringLiteral("pa%1").arg(i), artikel[i]);
    q.Open();
    for (; !q.Eof(); q.Next())
        kurz.insert(q.AsString(QStringLiteral("Artikel")));
    return kurz;
}

bool LagerzeileUnterschritten(double mindestbestand, double lagerbestand) { return mindestbestand > 0.0 && mindestbestand > lagerbestand; }

void LagerbestandSynchronisieren(const QSqlDatabase& db) {
    if (!Session().LagerorteAktiv)
        return;
    RunInTransaction(db, QStringLiteral("Lagerbestand synchronisieren"), [&] { RebuildLagerbestand(db); });
}

QString LagerArtikelFilter(int gruppe, const QString& nummer, const QString& name, QVariantMap& params) {
    QString filter = QStringLiteral("Lagerfuehrung > 0");
    if (gruppe != kAlleLagerGruppen) {
        filter += QStringLiteral(" and Artikelgruppe = :pgruppe");
        params.insert(QStringLiteral("pgruppe"), gruppe);
    }
    if (!nummer.trimmed().isEmpty())
        filter += QStringLiteral(" and ") + CodePrefixCondition(QStringLiteral("Artikel"), QStringLiteral("partikelmuster"), nummer.trimmed(), params);
    else if (!name.trimmed().isEmpty()) {
        filter += QStringLiteral(" and Name_AR like :pnamemuster escape '!'");
        params.insert(QStringLiteral("pnamemuster"), QString(EscapeLike(name.trimmed()) + QLatin1Char('%')));
    }
    return filter;
}
