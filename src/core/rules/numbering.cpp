/*
 * Hands out document numbers per document kind, firm and period. NummernTabelle maps a kind to the
 * table with its last number and to the table and columns of its stored documents; the other
 * functions build their SQL from these names and bind the values. NextBelegNummer reads and
 * StoreLetzteBelegNummer writes, so a drawn number is reserved only when both run in one
 * transaction. DrawBelegNummer opens that transaction itself, while ZieheBelegNummer expects it
 * from its caller. The lower functions report failure as -1 or false, the two Pruefe and Ziehe
 * functions as an ETestException.
 */
#include "core/rules/numbering.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

// Each entry gives, in this order, the number table, its last-number column, the document table,
// and that table's period and number columns. The names are spliced into SQL text unquoted, so
// they have to stay fixed literals.
TNummernTabelle NummernTabelle(TBelegArt kind) {
    switch (kind) {
    case baLieferschein:
        // Delivery notes, orders and both invoice series share Artikelpositionen; the period and
        // number columns tell them apart there.
        return {QStringLiteral("LieferscheinNummern"), QStringLiteral("Letzte_LS_Nummer"), QStringLiteral("Artikelpositionen"),
                QStringLiteral("Periode_ls"), QStringLiteral("Lieferschein_nr")};
    case baRechnung:
        return {QStringLiteral("RechnungsNummern"), QStringLiteral("Letzte_RE_Nummer"), QStringLiteral("Artikelpositionen"),
                QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr")};
    case baBarverkauf:
        return {QStringLiteral("BarverkaufNummern"), QStringLiteral("Letzte_BV_Nummer"), QStringLiteral("Barverkaeufe"),
                QStringLiteral("Periode_bv"), QStringLiteral("Barverkauf_nr")};
    case baAngebot:
        return {QStringLiteral("Angebotsnummern"), QStringLiteral("Letzte_AN_Nummer"), QStringLiteral("Angebotspositionen"),
                QStringLiteral("Periode_an"), QStringLiteral("Angebot_nr")};
    case baAuftrag:
        return {QStringLiteral("AuftragsNummern"), QStringLiteral("Letzte_AT_Nummer"), QStringLiteral("Artikelpositionen"),
                QStringLiteral("Periode_au"), QStringLiteral("Auftrag_nr")};
    case baRechnungIntern:
        // The internal series is stored like invoices: same rows, same columns.
        return {QStringLiteral("RechnungsNummernIntern"), QStringLiteral("Letzte_RE_Nummer_Int"),
                QStringLiteral("Artikelpositionen"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr")};
    case baBestellung:
        return {QStringLiteral("BestellNummern"), QStringLiteral("Letzte_BE_Nummer"), QStringLiteral("Bestellungen"),
                QStringLiteral("Periode_be"), QStringLiteral("Bestell_nr")};
    case baBarverkaufGastro:
        return {QStringLiteral("BarverkaufNummernGastro"), QStringLiteral("Letzte_BV_Nummer"), QStringLiteral("BarverkaeufeGastro"),
                QStringLiteral("Periode_bv"), QStringLiteral("Barverkauf_nr")};
    default:
        // An unknown kind yields empty names; NextBelegNummer and StoreLetzteBelegNummer test
        // Tabelle for this before they build any SQL.
        return {};
    }
}

// Packs the day into one number that sorts like the date: 5 March 2024 gives 20240000 + 300 + 5 =
// 20240305. An invalid date gives 0, because QDate then returns 0 for all three parts.
int PeriodeAusDatum(const QDate& day) { return day.year() * 10000 + day.month() * 100 + day.day(); }

namespace {
// Lists the same kinds as NummernTabelle. A kind added here but not there would make PeriodenSql
// build a statement without a table name.
bool HatPeriodenAbfrage(TBelegArt kind) {
    switch (kind) {
    case baLieferschein: case baRechnung: case baBarverkauf: case baAngebot: case baAuftrag:
    case baRechnungIntern: case baBestellung: case baBarverkaufGastro:
        return true;
    default:
        return false;
    }
}

// The rows of the number table of one firm with a period in [von, bis], newest first.
QString PeriodenSql(const TNummernTabelle& t) {
    // Both bounds are inclusive. The descending order matters to GetAktuellePeriode, which reads
    // just the first row.
    return QStringLiteral("select * from ") + t.Tabelle +
           QStringLiteral(" where Firma = :pfirma and Periode between :pvonperiode and :pbisperiode order by Firma, Periode desc");
}

// Kinds whose next number walks over the numbers stored documents already use right after the last one.
// Invoices skip as well: an invoice number that exists must never be handed out a second time.
bool SkipsUsedNumbers(TBelegArt kind) {
    switch (kind) {
    case baLieferschein: case baAngebot: case baAuftrag: case baBestellung: case baRechnung: case baRechnungIntern:
        return true;
    // The two cash sale kinds end up here: their next number is the last one plus 1, without a
    // look at the stored documents.
    default:
        return false;
    }
}

// Stored documents that count as using a number: offer previews (status -1) do not block the next number,
// but they do count when a typed number is checked.
QString UsedNumbersSql(TBelegArt kind, const TNummernTabelle& t) {
    // A number can stand on several rows, and "distinct" reduces it to one. Without it a second 6
    // would look like a gap to the loop in NextBelegNummer and end the walk too early. That loop
    // also depends on the ascending order.
    QString sql = QStringLiteral("select distinct ") + t.NummerSpalte + QStringLiteral(" as Nummer from ") + t.Belege +
                  QStringLiteral(" where Firma = :pfirma and ") + t.PeriodeSpalte + QStringLiteral(" = :pPeriode and ") +
                  t.NummerSpalte + QStringLiteral(" > :pnummer");
    if (kind == baAngebot)
        sql += QStringLiteral(" and Status <> -1");
    return sql + QStringLiteral(" order by ") + t.NummerSpalte;
}

// Gates the typed-number check and the search for a free number. Both invoice series and the cash
// sales are left out, and the functions that ask here give them a fixed answer without a query.
bool HatBelegPruefung(TBelegArt kind) {
    return kind == baLieferschein || kind == baAngebot || kind == baAuftrag || kind == baBestellung;
}

QString ProtokollTextNichtGespeichert(TBelegArt kind) {
    switch (kind) {
    case baLieferschein: return QStringLiteral("Lieferscheinnummer konnte nicht gespeichert werden");
    case baRechnung: return QStringLiteral("Rechnungsnummer konnte nicht gespeichert werden");
    case baBarverkauf: return QStringLiteral("Barverkaufnummer konnte nicht gespeichert werden");
    case baAngebot: return QStringLiteral("Angebotsnummer konnte nicht gespeichert werden");
    case baAuftrag: return QStringLiteral("Auftragsnummer konnte nicht gespeichert werden");
    case baRechnungIntern: return QStringLiteral("Rechnungsnummerintern  konnte nicht gespeichert werden");
    case baBestellung: return QStringLiteral("Bestellnummer konnte nicht gespeichert werden");
    case baBarverkaufGastro: return QStringLiteral("Gastrobonnummer konnte nicht abgespeichert werden!");
    default: return {};
    }
}
} // namespace

// Returns the newest period of the firm, or -1 both for a kind without periods and for a firm
// without rows.
int GetAktuellePeriode(TBelegArt kind, int firma, const QSqlDatabase& db) {
    if (!HatPeriodenAbfrage(kind))
        return -1;
    TQuery q(db, PeriodenSql(NummernTabelle(kind)));
    // The bounds run from 0 to the largest 32-bit integer, so no period a date can normally give
    // is filtered out.
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pvonperiode"), 0).Param(QStringLiteral("pbisperiode"), 2147483647);
    q.Open();
    return q.IsEmpty() ? -1 : q.AsInteger(QStringLiteral("Periode"));
}

bool PeriodeExists(TBelegArt kind, int firma, int periode, const QSqlDatabase& db) {
    // The internal invoice series has its own period rows, so it answers like every other numbered kind.
    if (!HatPeriodenAbfrage(kind))
        return false;
    TQuery q(db, PeriodenSql(NummernTabelle(kind)));
    // The same value as lower and upper bound turns the range query into an exact match.
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pvonperiode"), periode).Param(QStringLiteral("pbisperiode"), periode);
    q.Open();
    return !q.IsEmpty();
}

void OpenNummernPerioden(TBelegArt kind, int firma, QSqlQueryModel& model, const QSqlDatabase& db) {
    // For any other kind the model is left as it was, including rows from an earlier call.
    if (kind != baLieferschein && kind != baRechnung && kind != baAngebot && kind != baAuftrag && kind != baBestellung)
        return;
    QSqlQuery q(db);
    q.prepare(PeriodenSql(NummernTabelle(kind)));
    q.bindValue(QStringLiteral(":pfirma"), firma);
    q.bindValue(QStringLiteral(":pvonperiode"), 0);
    q.bindValue(QStringLiteral(":pbisperiode"), 2147483647);
    // The driver's own message is preferred; the general error text steps in when the driver gives
    // none.
    if (!q.exec())
        throw EDatenbankFehler(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    // The model takes over the executed query, so the query is moved and must not be used here
    // afterwards.
    model.setQuery(std::move(q));
}

// Works out the next number without storing it: two calls with no store between them can return
// the same number. The result is -1 for an unknown kind or when the firm has no row for this
// period.
int NextBelegNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db) {
    const TNummernTabelle t = NummernTabelle(kind);
    if (t.Tabelle.isEmpty())
        return -1;
    // On a server the row lock keeps a second workstation waiting until this save commits its number; it
    // then reads the number stored here. SQLite's write transaction already holds the whole database.
    QString sql = QStringLiteral("select ") + t.LetzteSpalte + QStringLiteral(" from ") + t.Tabelle +
                  QStringLiteral(" where Firma = :pfirma and Periode = :pperiode");
    // SQLite has no "for update" clause and would reject the statement.
    if (DialectOf(db) != TSqlDialect::SQLite)
        sql += QStringLiteral(" for update");
    int last = 0;
    {
        TQuery q(db, sql);
        q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Open();
        if (q.IsEmpty())
            return -1;
        last = q.AsInteger(t.LetzteSpalte);
    }
    if (!SkipsUsedNumbers(kind))
        return last + 1;
    // With last = 5 and stored numbers 6, 7 and 9, the loop moves last to 6 and then 7, stops at 9
    // because 8 was expected, and 8 is returned. Without stored numbers above 5 the result is 6.
    TQuery q(db, UsedNumbersSql(kind, t));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode).Param(QStringLiteral("pnummer"), last);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int used = q.AsInteger(QStringLiteral("Nummer"));
        if (used != last + 1)
            break;  // a gap: the first unused number after the last one is free
        last = used;
    }
    return last + 1;
}

// Updates an existing row and does not create one: a period has to be set up before numbers can be
// stored for it. The number is written as given, without comparing it to the stored one, so the
// caller answers for its order.
bool StoreLetzteBelegNummer(TBelegArt kind, int firma, int periode, int nummer, const QSqlDatabase& db) {
    const TNummernTabelle t = NummernTabelle(kind);
    if (t.Tabelle.isEmpty())
        return false;
    // The row is looked up first so that a missing period is logged and reported, where an update
    // alone would simply match nothing.
    bool exists = false;
    {
        TQuery q(db, QStringLiteral("select Firma from ") + t.Tabelle + QStringLiteral(" where Firma = :pfirma and Periode = :pPeriode"));
        q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode).Open();
        exists = !q.IsEmpty();
    }
    if (!exists) {
        WriteProtokoll(ProtokollText(ProtokollTextNichtGespeichert(kind)));
        return false;
    }
    TQuery u(db, QStringLiteral("update ") + t.Tabelle + QStringLiteral(" set ") + t.LetzteSpalte +
                     QStringLiteral(" = :pnummer where Firma = :pfirma and Periode = :pPeriode"));
    u.Param(QStringLiteral("pnummer"), nummer).Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode);
    u.ExecSQL();
    return true;
}

int DrawBelegNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db) {
    // The transaction spans reading and storing, so the row lock taken by NextBelegNummer lasts
    // until the new number is committed.
    TTransaktion t(db);
    const int nummer = NextBelegNummer(kind, firma, periode, db);
    if (nummer < 0)
        return -1;  // an owned transaction rolls back on leaving
    if (!StoreLetzteBelegNummer(kind, firma, periode, nummer, db)) {
        // Inside a transaction someone else opened, nothing is rolled back here; the caller gets
        // -1 and decides what happens to the rest of its work.
        if (t.Owner()) {
            // The log row went into the transaction that is now taken back; write it again after it.
            t.Rollback();
            WriteProtokoll(ProtokollText(ProtokollTextNichtGespeichert(kind)));
        }
        return -1;
    }
    t.Commit();
    return nummer;
}

bool BelegNummerExists(TBelegArt kind, int firma, int periode, int nummer, const QSqlDatabase& db) {
    // Kinds without this check count every number as taken, so true does not prove that such a
    // document is stored.
    if (!HatBelegPruefung(kind))
        return true;
    const TNummernTabelle t = NummernTabelle(kind);
    TQuery q(db, QStringLiteral("select ") + t.NummerSpalte + QStringLiteral(" from ") + t.Belege + QStringLiteral(" where Firma = :pfirma and ") +
                     t.PeriodeSpalte + QStringLiteral(" = :pperiode and ") + t.NummerSpalte + QStringLiteral(" = :pnummer"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pnummer"), nummer).Open();
    return !q.IsEmpty();
}

// With 1, 2 and 4 stored, 2 and 4 have no successor, which offers 3 and 5, and the minimum is 3.
// Gaps below the smallest stored number are not found: 3 and 4 stored give 5, not 1.
QString FreieNummerSql(TBelegArt kind) {
    if (!HatBelegPruefung(kind))
        return QString();
    const TNummernTabelle t = NummernTabelle(kind);
    const QString& nr = t.NummerSpalte;
    const QString& per = t.PeriodeSpalte;
    // The smallest stored number whose successor is unused, plus one (all statuses count).
    return QStringLiteral("select min(a.") + nr + QStringLiteral(" + 1) as FreieNummer from ") + t.Belege +
           QStringLiteral(" a where a.Firma = :pfirma and a.") + per + QStringLiteral(" = :pPeriode and not exists (select 1 from ") +
           t.Belege + QStringLiteral(" b where b.Firma = a.Firma and b.") + per + QStringLiteral(" = a.") + per +
           QStringLiteral(" and b.") + nr + QStringLiteral(" = a.") + nr + QStringLiteral(" + 1)");
}

// The number comes back as text, and "1" covers both a kind without the search and a period
// without documents.
QString FindFreieNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db) {
    if (!HatBelegPruefung(kind))
        return QStringLiteral("1");
    TQuery q(db, FreieNummerSql(kind));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode).Open();
    // min() over no rows still returns one row holding null, so the null test is what recognises a
    // period without documents.
    if (q.IsEmpty() || q.IsNull(QStringLiteral("FreieNummer")))
        return QStringLiteral("1");
    const QString frei = q.AsString(QStringLiteral("FreieNummer")).trimmed();
    return frei.isEmpty() ? QStringLiteral("1") : frei;
}

namespace {
// The word the save messages name a document kind by ("Lieferscheinnummer ...").
QString NummernWort(TBelegArt kind) {
    switch (kind) {
    case baLieferschein: return QStringLiteral("Lieferscheinnummer");
    // Both invoice series share one word, so a message does not show which of them failed.
    case baRechnung:
    case baRechnungIntern: return QStringLiteral("Rechnungsnummer");
    case baAngebot: return QStringLiteral("Angebotsnummer");
    case baAuftrag: return QStringLiteral("Auftragsnummer");
    case baBestellung: return QStringLiteral("Bestellnummer");
    default: return QStringLiteral("Belegnummer");
    }
}
} // namespace

// Turns the -1 of NextBelegNummer into an exception with a readable text. Nothing is stored, so
// the number is a preview until ZieheBelegNummer or another store follows.
int PruefeNaechsteBelegNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db) {
    const int n = NextBelegNummer(kind, firma, periode, db);
    if (n == -1)
        throw ETestException(NummernWort(kind) + QStringLiteral(" ermitteln gescheitert!"));
    return n;
}

// Opens no transaction of its own, unlike DrawBelegNummer. Call it inside the transaction that
// saves the document, so that number and document are committed or undone together.
int ZieheBelegNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db) {
    const int n = PruefeNaechsteBelegNummer(kind, firma, periode, db);
    // Throwing here keeps the caller from going on to save a document under a number that was not
    // recorded.
    if (!StoreLetzteBelegNummer(kind, firma, periode, n, db))
        throw ETestException(QStringLiteral("Neue ") + NummernWort(kind) + QStringLiteral(" konnte nicht abgespeichert werden!"));
    return n;
}
