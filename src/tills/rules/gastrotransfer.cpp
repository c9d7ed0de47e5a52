#include "tills/rules/gastrotransfer.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "tills/rules/gastrobuchung.h"

#include <QThread>
#include <algorithm>

QString TransferDenselbenMeldung(const QString& hinweis) {
    return QStringLiteral("Sie können nicht auf denselben ") + hinweis + QStringLiteral(" transferieren!");
}

QString TransferFrage(const QString& hinweis, int ziel) {
    return QStringLiteral("Artikeln transferieren nach\r\n") + hinweis + QStringLiteral(" Nr. ") + QString::number(ziel);
}

QString TransferFehlerMeldung(const std::exception& fehler) { return TransaktionsFehlerText(fehler); }

QString TransferHinweis(int idTypNr) {
    switch (idTypNr) {
    case 1: return QStringLiteral("Tisch");
    case 2: return QStringLiteral("Barhocker");
    case 3: return QStringLiteral("Zimmer");
    default: return QString();
    }
}

namespace {

// How often the move is drawn again after a phone took one of its numbers.
constexpr int kVersuche = 25;

QString ZeilenSperre(const QSqlDatabase& db) {
    return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update");
}

// Inside the caller's transaction: false when the target is held by someone else.
bool ZielFrei(int ziel, const QString& arbeitsplatz, const QSqlDatabase& db) {
    // Read under the row's lock: a phone or till that takes the table after this read waits for the commit,
    // so no line lands on a table someone else has just opened.
    TQuery q(db, QStringLiteral("select Gesperrt, GesperrtVon from GastroObjekte where Tischnummer = :ptischnummer") + ZeilenSperre(db));
    q.Param(QStringLiteral("ptischnummer"), ziel).Open();
    if (q.IsEmpty())
        throw ETestException(QStringLiteral("Tisch %1 wurde nicht gefunden!").arg(ziel));
    return q.AsInteger(QStringLiteral("Gesperrt")) != 1 || q.AsString(QStringLiteral("GesperrtVon")).trimmed() == arbeitsplatz;
}

void Verschiebe(int quelle, int ziel, const QList<TTransferZeile>& markiert, const QSqlDatabase& db,
                const std::function<void(int)>& nachZeile, TTransferErgebnis& e) {
    LockKeyTable(db, QStringLiteral("GastroPositionen"));
    int nummer = NextPositionsNummer(ziel, db) - 1;
    TQuery upd(db, QStringLiteral("update GastroPositionen set Tischnummer = :pziel, Position_X = :pneu where Tischnummer = :pquelle "
                                  "and Position_X = :palt and Menge = :pmenge and MengeAbrechnen = :pabrechnen"));
    for (int i = 0; i < markiert.size(); ++i) {
        const TTransferZeile& z = markiert[i];
        ++nummer;
        upd.Param(QStringLiteral("pziel"), ziel)
            .Param(QStringLiteral("pneu"), nummer)
            .Param(QStringLiteral("pquelle"), quelle)
            .Param(QStringLiteral("palt"), z.Position_X)
            .Param(QStringLiteral("pmenge"), z.Menge)
            .Param(QStringLiteral("pabrechnen"), z.MengeAbrechnen);
        if (upd.ExecSQL() != 1)
            throw EKonflikt(QStringLiteral("Die Position %1 von Tisch %2 wurde inzwischen geändert oder abgerechnet.")
                                     .arg(z.Position_X)
                                     .arg(quelle));
        e.Nummern << qMakePair(z.Position_X, nummer);
        if (nachZeile)
            nachZeile(i + 1);
    }
    const QDateTime jetzt = Now();
    SetZeitStempelKueche(jetzt, db);
    SetZeitStempelSchank(jetzt, db);
    SetZeitStempelGebaeck(jetzt, db);
}

}  // namespace

TTransferErgebnis TransferiereGastroPositionen(int quelle, int ziel, const QList<TTransferZeile>& zeilen, const QSqlDatabase& db,
                                               const QString& arbeitsplatz, const std::function<void(int)>& nachZeile) {
    QList<TTransferZeile> markiert;
    for (const TTransferZeile& z : zeilen)
        if (z.WirdAbgerechnet())
            markiert << z;
    // the grid may be sorted by any column; the target numbers follow the source's own order
    std::stable_sort(markiert.begin(), markiert.end(),
                     [](const TTransferZeile& a, const TTransferZeile& b) { return a.Position_X < b.Position_X; });
    try {
        if (ziel == quelle)
            throw ETestException(TransferDenselbenMeldung(QStringLiteral("Tisch")));
        for (int versuch = 1;; ++versuch) {
            TTransferErgebnis e;
            {
                TTransaktion tr(db);
                try {
                    if (!ZielFrei(ziel, arbeitsplatz, db))
                        return e;
                    Verschiebe(quelle, ziel, markiert, db, nachZeile, e);
                    tr.Commit();
                    e.Verschoben = true;
                    return e;
                } catch (const EDoppelterSchluessel&) {
                    // a writer outside this program took one of the numbers: draw the whole move again
                    if (!tr.Owner() || versuch >= kVersuche)
                        throw;
                }
            }
            // a phone keying several lines in a row takes number after number: each try waits a little longer
            QThread::msleep(1 + RandomBounded(static_cast<quint32>(8 * std::min(versuch, 8))));
        }
    } catch (const std::exception& x) {
        // logged after the rollback, so the entry is not rolled back with the move
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Gastroartikeltransfer ") + ExceptionMessage(x)));
        throw;
    }
}
