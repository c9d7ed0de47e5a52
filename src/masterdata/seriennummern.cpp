/*
 * Builds the search over the serial numbers, guards their saving and deleting, and keeps the
 * article master's HatSeriennummern flag in step. A duplicate is caught twice:
 * SeriennummerVorDemSpeichern looks for it before the save, and SpeichereSeriennummer translates
 * the key violation if another row got in between. Refusals that have already shown their message
 * end in EAbort, while duplicates travel as ETestException carrying the text.
 */
#include "masterdata/seriennummern.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "masterdata/artikelstamm.h"

#include <QStringList>

namespace {
const QString kArtikel = QStringLiteral("Artikel");
const QString kSeriennummer = QStringLiteral("Seriennummer");

// The outer percent signs are added after escaping, so they stay wildcards while those in the
// user's text do not: "ab1" becomes "%AB1%". Upper case matches the upper() in the statements.
QString Enthaelt(const QString& text) { return QLatin1Char('%') + EscapeLike(text.toUpper()) + QLatin1Char('%'); }
} // namespace

QString SeriennummernSql(const QString& artikel, const QString& seriennummer, const QString& bezeichnung,
                         QVariantMap& params) {
    // Values of an earlier search must not stay behind, as the new statement may lack their
    // placeholders.
    params.clear();
    QStringList where;
    if (!artikel.isEmpty()) {
        where << QStringLiteral("upper(Artikel) like :partikel escape '!'");
        params.insert(QStringLiteral("partikel"), Enthaelt(artikel));
    }
    if (!seriennummer.isEmpty()) {
        where << QStringLiteral("upper(Seriennummer) like :pseriennummer escape '!'");
        params.insert(QStringLiteral("pseriennummer"), Enthaelt(seriennummer));
    }
    // The name is kept only in the article master, hence the subquery. Rows whose article is
    // missing there are not found by name.
    if (!bezeichnung.isEmpty()) {
        where << QStringLiteral("Artikel in (select A.Artikel from Artikelstamm A where upper(A.Name_AR) like :pbezeichnung "
                                "escape '!')");
        params.insert(QStringLiteral("pbezeichnung"), Enthaelt(bezeichnung));
    }
    QString sql = QStringLiteral("select * from Seriennummern");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    return sql;
}

void SeriennummerNeuerDatensatz(TDataSet& row, const QDateTime& jetzt) {
    row.SetValue(kArtikel, QString());
    row.SetValue(kSeriennummer, QString());
    row.SetValue(QStringLiteral("Datum"), jetzt);
}

// The right is checked first, then the article number, then the duplicate, and the stamp comes
// last, so a refused row is not stamped. A stored row with an empty article can still be edited as
// long as its article stays unchanged.
void SeriennummerVorDemSpeichern(TDataSet& row, bool recht, const QString& benutzer, const QDateTime& jetzt) {
    if (!recht) {
        ShowMessage(kMeldungKeinRechtArtikel);
        throw EAbort();
    }
    const QString artikel = row.AsString(kArtikel);
    const QString nummer = row.AsString(kSeriennummer);
    // True for an insert or when either part of the key changed. An edit of the date alone must
    // skip the duplicate query, which would find the row's own stored copy and refuse the save.
    const bool neu = row.State() == dsInsert || row.OldValue(kArtikel).toString() != artikel ||
                     row.OldValue(kSeriennummer).toString() != nummer;
    // A number for an article the master does not have (yet) is kept: the grid shows it without a name, and
    // it is offered once the article exists. Without any article number it would belong to nothing.
    if ((row.State() == dsInsert || row.OldValue(kArtikel).toString() != artikel) && artikel.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Bitte eine Artikelnummer eingeben!"));
        throw EAbort();
    }
    if (neu) {
        TQuery q(row.Database(),
                 QStringLiteral("select Artikel from Seriennummern where Artikel = :partikel and Seriennummer = :pnummer"));
        q.Param(QStringLiteral("partikel"), artikel).Param(QStringLiteral("pnummer"), nummer).Open();
        if (!q.IsEmpty())
            throw ETestException(SeriennummerDoppeltMeldung(artikel, nummer));
    }
    try {
        StampBenutzer(row, benutzer, jetzt);
    } catch (const std::exception&) {
        // the stamp is a courtesy; the save goes on without it
    }
}

QString SeriennummerDoppeltMeldung(const QString& artikel, const QString& nummer) {
    return QStringLiteral("Die Seriennummer %1 ist für den Artikel %2 schon erfasst!").arg(nummer, artikel);
}

// Only the key violation is translated; anything else, such as the EAbort of a refused check, goes
// on to the caller.
void SpeichereSeriennummer(TDataSet& tabelle) {
    try {
        tabelle.Post();
    } catch (const EDoppelterSchluessel&) {
        throw ETestException(SeriennummerDoppeltMeldung(tabelle.AsString(kArtikel), tabelle.AsString(kSeriennummer)));
    }
}

void SeriennummerVorDemLoeschen(TDataSet& row, bool recht) {
    if (!recht) {
        ShowMessage(kMeldungKeinRechtArtikel);
        throw EAbort();
    }
    // Logged before the row goes, while its number can still be read.
    WriteProtokoll(ProtokollText(QStringLiteral("Seriennummer: ") + row.AsString(kSeriennummer) + QStringLiteral(" wurde gelöscht")));
}

// Both updates touch only articles whose flag differs: a flag of 0 with a serial number becomes 1,
// a flag of 1 without one becomes 0. A null flag counts as 0, so it stays null while the article
// has no numbers. Both changes become visible together at the commit.
void AktualisiereHatSeriennummern(const QSqlDatabase& db) {
    const QString mit = QStringLiteral("exists (select S.Artikel from Seriennummern S where S.Artikel = Artikelstamm.Artikel)");
    TTransaktion t(db);
    TQuery(db, QStringLiteral("update Artikelstamm set HatSeriennummern = 1 where coalesce(HatSeriennummern, 0) <> 1 and ") + mit)
        .ExecSQL();
    TQuery(db, QStringLiteral("update Artikelstamm set HatSeriennummern = 0 where coalesce(HatSeriennummern, 0) <> 0 and not ") + mit)
        .ExecSQL();
    t.Commit();
}
