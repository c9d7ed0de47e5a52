/*
 * Prints an unsaved delivery note with the statement of the stored one, pointed at the preview
 * table. Rows enter through `qry_lieferschein_positionen`, `Drucken` selects them by firm, period,
 * number and session, and the delete statement clears them. The three steps must run in that order
 * and with one session id, since the table in the database is all that connects them.
 */
#include "documents/output/dm_lieferscheine_vorschau.h"

#include "core/startup.h"
#include "documents/rules/belegzeile.h"
#include "documents/output/dm_lieferscheine.h"

RV_INSTANZ(Tdm_lieferscheine_vorschau, dm_lieferscheine_vorschau);

Tdm_lieferscheine_vorschau::Tdm_lieferscheine_vorschau() : rp_lieferschein(report.rp_lieferschein) {
    setObjectName(QStringLiteral("dm_lieferscheine_vorschau"));
    // The statement is built in `Tdm_lieferscheine`, so a column added to the stored print reaches
    // the preview too and must exist in both tables.
    qry_lieferschein = new TBelegDruckAbfrage(QStringLiteral("qry_lieferschein"),
                                              Tdm_lieferscheine::DruckSql(QStringLiteral("ArtikelpositionenVorschau"), true),
                                              QStringLiteral("Lieferdatum"), this);
    qry_lieferschein->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_lieferscheinCalcFields(d); };
    // The report keeps a plain pointer to this query, so the same object must receive the
    // parameters in `Drucken`.
    report.Abfrage = qry_lieferschein;

    // Opens without rows because 1=2 is never true; it serves to take new rows, not to read those
    // already in the table.
    qry_lieferschein_positionen = new TBelegAbfrage(QStringLiteral("qry_lieferschein_positionen"), TBelegAbfrage::Haupt,
                                                    QStringLiteral("select * from ArtikelpositionenVorschau where 1=2"), this);
    qry_lieferschein_positionen->SetUpdateTable(QStringLiteral("ArtikelpositionenVorschau"), {QStringLiteral("ID_Artikelpositionen")});
    qry_lieferschein_positionen->OnNewRecord = [this](TDataSet& d) { qry_lieferschein_positionenNewRecord(d); };

    // The number is not part of the condition: one call clears each preview note of the session,
    // not just the one printed last.
    qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen =
        new TBelegAbfrage(QStringLiteral("qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen"), TBelegAbfrage::Haupt,
                          QStringLiteral("delete from ArtikelpositionenVorschau where Status = -1  and "
                                         "BenutzerSession = :pbenutzersession"),
                          this);
}

Tdm_lieferscheine_vorschau::~Tdm_lieferscheine_vorschau() = default;

bool Tdm_lieferscheine_vorschau::Drucken(int firma, int periode, int nummer, const QString& session,
                                         const TBelegAusgabe& ausgabe) {
    // The session id is the fourth key here. Two runs previewing number 7 of the same firm and
    // period differ in nothing else.
    qry_lieferschein->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pPeriode"), periode)
        .Param(QStringLiteral("pnummer"), nummer)
        .Param(QStringLiteral("psession"), session);
    return DruckeBeleg(report, *qry_lieferschein, Trp_lieferschein::kPipeline, Trp_lieferschein::kTemplateFile, ausgabe);
}

void Tdm_lieferscheine_vorschau::qry_lieferschein_positionenNewRecord(TDataSet& d) { SetzeStandardwerteBelegzeile(d, false); }
TDruckBetrag Tdm_lieferscheine_vorschau::qry_lieferscheinCalcFields(const TBelegDruckAbfrage& d) { return d.StandardBetrag(); }
