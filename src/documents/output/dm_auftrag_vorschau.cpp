/*
 * Prints an order from rows that exist only in the preview table. A caller first inserts the keyed
 * positions through `qry_au_positionen`, then calls `Drucken` with the session id those rows
 * carry, and runs the delete statement for that id last, because printing reads the rows back from
 * the database. The report has no data of its own: it points at `qry_auftrag`, which is built once
 * in the constructor and gets new parameters for each print.
 */
#include "documents/output/dm_auftrag_vorschau.h"

#include "core/startup.h"
#include "documents/rules/belegzeile.h"
#include "documents/output/dm_auftraege.h"

RV_INSTANZ(Tdm_auftrag_vorschau, dm_auftrag_vorschau);

Tdm_auftrag_vorschau::Tdm_auftrag_vorschau() : rp_auftrag(report.rp_auftrag) {
    setObjectName(QStringLiteral("dm_auftrag_vorschau"));
    // The condition 1=2 matches no row, so opening gives the columns of the table without data,
    // ready for inserts.
    qry_au_positionen = new TBelegAbfrage(QStringLiteral("qry_au_positionen"), TBelegAbfrage::Haupt,
                                          QStringLiteral("select * from ArtikelpositionenVorschau where 1=2"), this);
    qry_au_positionen->SetUpdateTable(QStringLiteral("ArtikelpositionenVorschau"), {QStringLiteral("ID_Artikelpositionen")});
    qry_au_positionen->OnNewRecord = [this](TDataSet& d) { qry_au_positionenNewRecord(d); };

    // This removes the rows of the whole run, whatever their number: if orders 5 and 6 were both
    // previewed in one session, both are gone after one call.
    qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen =
        new TBelegAbfrage(QStringLiteral("qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen"), TBelegAbfrage::Haupt,
                          QStringLiteral("delete from ArtikelpositionenVorschau where Status = -1 and "
                                         "BenutzerSession = :pbenutzersession"),
                          this);

    // Taking the statement from the order module keeps preview and stored print on the same
    // columns; only the table and the session filter differ.
    qry_auftrag = new TBelegDruckAbfrage(QStringLiteral("qry_auftrag"),
                                         Tdm_auftraege::DruckSql(QStringLiteral("ArtikelpositionenVorschau"), true),
                                         QStringLiteral("Auftragsdatum"), this);
    qry_auftrag->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_auftragCalcFields(d); };
    report.Abfrage = qry_auftrag;
}

Tdm_auftrag_vorschau::~Tdm_auftrag_vorschau() = default;

bool Tdm_auftrag_vorschau::Drucken(int firma, int periode, int nummer, const QString& session, const TBelegAusgabe& ausgabe) {
    qry_auftrag->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pPeriode"), periode)
        .Param(QStringLiteral("pnummer"), nummer)
        .Param(QStringLiteral("psession"), session);
    return DruckeBeleg(report, *qry_auftrag, Trp_auftrag::kPipeline, Trp_auftrag::kTemplateFile, ausgabe);
}

// Both switches are off here, while the delivery-note and invoice previews pass just the first and
// leave the second at its default.
void Tdm_auftrag_vorschau::qry_au_positionenNewRecord(TDataSet& d) { SetzeStandardwerteBelegzeile(d, false, false); }
TDruckBetrag Tdm_auftrag_vorschau::qry_auftragCalcFields(const TBelegDruckAbfrage& d) { return d.StandardBetrag(); }
