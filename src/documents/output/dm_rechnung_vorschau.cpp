/*
 * Prints an unsaved invoice from preview rows with the stored invoice's statement and template.
 * The caller inserts the positions through `qry_re_positionen`, prints them by number and session
 * id, and deletes them by that id afterwards. Amounts take their own path: for each row the query
 * calls back into this module, which returns the amount the invoice query has worked out.
 */
#include "documents/output/dm_rechnung_vorschau.h"

#include "core/startup.h"
#include "documents/rules/belegzeile.h"
#include "documents/output/dm_rechnungen.h"

RV_INSTANZ(Tdm_rechnung_vorschau, dm_rechnung_vorschau);

Tdm_rechnung_vorschau::Tdm_rechnung_vorschau() : rp_rechnung(report.rp_rechnung) {
    setObjectName(QStringLiteral("dm_rechnung_vorschau"));
    const QString tabelle = QStringLiteral("ArtikelpositionenVorschau");
    // The impossible condition 1=2 yields the table's columns and no data, so the statement is
    // only a target for inserts.
    qry_re_positionen = new TBelegAbfrage(QStringLiteral("qry_re_positionen"), TBelegAbfrage::Haupt,
                                          QStringLiteral("select * from ArtikelpositionenVorschau where 1=2"), this);
    qry_re_positionen->SetUpdateTable(tabelle, {QStringLiteral("ID_Artikelpositionen")});
    qry_re_positionen->OnNewRecord = [this](TDataSet& d) { qry_re_positionenNewRecord(d); };

    // Status -1 and the session id select the rows, not the invoice number; one call therefore
    // ends all invoice previews of the run.
    qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen =
        new TBelegAbfrage(QStringLiteral("qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen"), TBelegAbfrage::Haupt,
                          QStringLiteral("delete from ArtikelpositionenVorschau where Status = -1 and "
                                         "BenutzerSession = :pbenutzersession"),
                          this);

    qry_rechnung = new TRechnungDruckAbfrage(QStringLiteral("qry_rechnung"), Tdm_rechnungen::DruckSql(tabelle, true), this);
    // Preview rows carry status -1: the sign of the total alone makes a credit note.
    qry_rechnung->Optionen.GutschriftNachVorzeichen = true;
    qry_rechnung->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_rechnungCalcFields(d); };
    ds_rechnung = qry_rechnung;
    // The general and the invoice-specific pointer are set to the same query; changing one of them
    // alone would make the report mix two sources.
    report.Abfrage = qry_rechnung;
    report.Rechnungen = qry_rechnung;
    report.Vorschau = true;
}

Tdm_rechnung_vorschau::~Tdm_rechnung_vorschau() = default;

bool Tdm_rechnung_vorschau::Drucken(int firma, int periode, int nummer, const QString& session, const TBelegAusgabe& ausgabe) {
    // The invoice statement names its parameters `pperiode_re` and `prechnung_nr`, unlike the
    // `pPeriode` and `pnummer` of order and delivery note, so this block cannot be copied between
    // the modules.
    qry_rechnung->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode_re"), periode)
        .Param(QStringLiteral("prechnung_nr"), nummer)
        .Param(QStringLiteral("psession"), session);
    // As a stored invoice: the captions that depend on the total are decided before the first page.
    TBelegAusgabe a = ausgabe;
    // Set on a local copy because the caller's settings are const. It overrides their value: a
    // caller asking for one pass still gets two.
    a.ZweiDurchlaeufe = true;
    return DruckeBeleg(report, *qry_rechnung, Trp_rechnung::kPipeline, Trp_rechnung::kTemplateFile, a);
}

// The stored invoice's defaults without `Info` and the size quantities, which the preview copies as keyed.
void Tdm_rechnung_vorschau::qry_re_positionenNewRecord(TDataSet& d) { SetzeStandardwerteBelegzeile(d, false); }

// Reads the member instead of the argument, as `Rechnungszeile` belongs to the invoice query's
// type.
TDruckBetrag Tdm_rechnung_vorschau::qry_rechnungCalcFields(const TBelegDruckAbfrage&) { return qry_rechnung->Rechnungszeile().Betrag; }
