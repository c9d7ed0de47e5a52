/*
 * Holds the SQL behind firms, their VAT rows and the number periods, on whichever connection the
 * caller passes. The numbering functions ask NummernTabelle for the table and column names of a
 * series and build their statement from them, while firm and period go in as bound parameters.
 * NeuePeriodeBeginnen writes a counter row that starts at 0; HoechsteVergebeneNummer reads the
 * documents themselves and ignores that counter. Deleting a firm is the one operation here that
 * groups several statements in a transaction.
 */
#include "shell/firmendaten.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"

const QList<TNummernkreis>& Nummernkreise() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The two till series share their caption and their log line; only Art, Kuerzel and Titel tell
    // them apart.
    static const QList<TNummernkreis> kreise = {
        {baLieferschein, QStringLiteral("ls"), QStringLiteral("Lieferschein Nr. neu beginnen"),
         QStringLiteral("letzte Lieferscheinnummer"), QStringLiteral("Lieferschein Periode gelöscht")},
        {baAuftrag, QStringLiteral("au"), QStringLiteral("Auftrags Nr. neu beginnen"), QStringLiteral("letzte Auftragsnummer"),
         QStringLiteral("Aufträge Periode gelöscht")},
        {baRechnung, QStringLiteral("re"), QStringLiteral("Rechnungs Nr. neu beginnen"), QStringLiteral("letzte Rechnungsnummer"),
         QStringLiteral("Rechnungen Periode gelöscht")},
        {baBarverkauf, QStringLiteral("bv"), QStringLiteral("Shop-Kassa Nr. neu beginnen"), QStringLiteral("letzte BON-Nummer"),
         QStringLiteral("Barverkauf Periode gelöscht")},
        {baAngebot, QStringLiteral("an"), QStringLiteral("Angebot Nr. neu beginnen"), QStringLiteral("letzte Angebotsnummer"),
         QStringLiteral("Angebote Periode gelöscht")},
        {baBestellung, QStringLiteral("be"), QStringLiteral("Bestell Nr. neu beginnen"), QStringLiteral("letzte Bestellnummer"),
         QStringLiteral("Bestell Periode gelöscht")},
        {baBarverkaufGastro, QStringLiteral("bvg"), QStringLiteral("Gastro-Kassa Nr. neu beginnen"),
         QStringLiteral("letzte BON-Nummer"), QStringLiteral("Barverkauf Periode gelöscht")},
    };
    return kreise;
}

int AnzahlFirmen(const QSqlDatabase& db) {
    // count(*) yields a row even for an empty table, so N can be read without testing IsEmpty
    // first.
    TQuery q(db, QStringLiteral("select count(*) as N from Firmenstamm"));
    q.Open();
    return q.AsInteger(QStringLiteral("N"));
}

bool FirmaHatMwst(int firma, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select count(*) as N from MWST where Firma = :pfirma"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
    return q.AsInteger(QStringLiteral("N")) > 0;
}

void LoescheFirma(int firma, const QSqlDatabase& db) {
    // Both deletes last only once Commit is reached; an exception from a delete or from the log
    // entry leaves the function before it.
    TTransaktion t(db);
    TQuery(db, QStringLiteral("delete from MWST where Firma = :pfirma")).Param(QStringLiteral("pfirma"), firma).ExecSQL();
    WriteProtokoll(ProtokollText(QStringLiteral("Firma ") + QString::number(firma) + QStringLiteral(" gelöscht")));
    TQuery(db, QStringLiteral("delete from Firmenstamm where Firma = :pfirma")).Param(QStringLiteral("pfirma"), firma).ExecSQL();
    t.Commit();
}

QString MwstLoeschText(int firma, const QDateTime& gueltigAb) {
    // A date with its time only where it has one, as dates are written everywhere in the program.
    QString datum = gueltigAb.date().toString(QStringLiteral("dd.MM.yyyy"));
    // Midnight counts as "no time": firm 2 with 01.07.2020 00:00 gives "MWST - Firma 2 01.07.2020
    // gelöscht", with 14:30 the date part becomes "01.07.2020 14:30:00".
    if (gueltigAb.time() != QTime(0, 0))
        datum += gueltigAb.time().toString(QStringLiteral(" hh:mm:ss"));
    return ProtokollText(QStringLiteral("MWST - Firma ") + QString::number(firma) + QLatin1Char(' ') + datum +
                         QStringLiteral(" gelöscht"));
}

bool NeuePeriodeBeginnen(TBelegArt art, const QDate& tag, const QSqlDatabase& db, int firma) {
    // The day itself is the period number, 5 March 2024 becoming 20240305, so a firm can hold one
    // period per series and day. The existence test has to come before the insert.
    const int periode = PeriodeAusDatum(tag);
    if (PeriodeExists(art, firma, periode, db))
        return false;
    const TNummernTabelle t = NummernTabelle(art);
    TQuery q(db, QStringLiteral("insert into ") + t.Tabelle + QStringLiteral(" (Firma, Periode, ") + t.LetzteSpalte +
                     QStringLiteral(") values (:pfirma, :pperiode, 0)"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).ExecSQL();
    return true;
}

int HoechsteVergebeneNummer(TBelegArt art, int periode, const QSqlDatabase& db, int firma) {
    const TNummernTabelle t = NummernTabelle(art);
    // Takes the maximum, not a count: documents numbered 1, 2 and 5 give 5, whatever is absent in
    // between.
    QString sql = QStringLiteral("select max(") + t.NummerSpalte + QStringLiteral(") as N from ") + t.Belege +
                  QStringLiteral(" where Firma = :pfirma and ") + t.PeriodeSpalte + QStringLiteral(" = :pperiode");
    if (art == baAngebot)
        sql += QStringLiteral(" and Status <> -1");  // previews hold no number
    TQuery q(db, sql);
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Open();
    // max() over no documents still returns one row, with N null. The 0 for an unused period
    // therefore rests on AsInteger reading null as 0, not on the IsEmpty branch.
    return q.IsEmpty() ? 0 : q.AsInteger(QStringLiteral("N"));
}
