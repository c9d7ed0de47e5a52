#pragma once

#include "core/report/report.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/belegdruckabfrage.h"
#include "documents/output/rp_lieferschein.h"

#include <QObject>
#include <QPointer>

// The data module of delivery notes: the local entry table of the delivery-note page, the statements on
// stored delivery notes (insert, overview, details, walk-through, delete, numbering, stock) and the report
// `rp_lieferschein`. A stored delivery note is the set of `Artikelpositionen` rows of one firm, period
// (`Periode_ls`) and number (`Lieferschein_nr`), ordered by `Position_X`.
//
// Every statement is a child named as below, so callers that may not include this module find it by name.
// Statements take the connection they are made for when they run (`TBelegAbfrage::Oeffnen`/`Ausfuehren`).
class Tdm_lieferscheine : public QObject {
    Q_OBJECT
public:
    Tdm_lieferscheine();
    ~Tdm_lieferscheine() override;

    // Local: the entry table (its grid's model, `ds_positionen`), with the statements
    // qry_lieferscheinerfassen_loeschen (Leeren), qry_GesamtnettoSumme_LS (GesamtnettoSumme),
    // qry_Gewinnspanne_LS (Gewinnspanne) and qry_positionen_vorhanden (PositionenVorhanden).
    TErfassungsTabelle* tbl_lieferscheinerfassen;
    TErfassungsTabelle* ds_positionen;

    // Main database.
    TBelegAbfrage* qry_lieferschein_positionen;  // empty, takes new stored rows (defaults below)
    TBelegAbfrage* qry_ls_perioden;              // pfirma, pvonperiode, pbisperiode
    TBelegAbfrage* qry_letzte_LS_Nummer_holen;   // pfirma, pperiode
    TBelegAbfrage* qry_neue_LS_Nummer_ermitteln; // pfirma, pPeriode, pnummer
    TBelegAbfrage* qry_ls_nummer_speichern;      // pfirma, pPeriode
    TBelegAbfrage* qry_ls_freienummern;          // pfirma, pPeriode: FreieNummer
    TBelegDruckAbfrage* qry_lieferschein;        // pfirma, pPeriode, pnummer: the print rows
    TBelegAbfrage* qry_lieferscheine_uebersicht;          // pfirma, pdatum: one line per note, newest first
    TBelegAbfrage* qry_lieferscheine_uebersicht_details;  // pfirma, pperiode, plieferschein
    TBelegAbfrage* qry_lieferschein_loeschen;             // pfirma, pperiode, plieferschein
    TBelegAbfrage* qry_lieferscheinpositiondurchlauf;     // pfirma, pperiode, plieferschein
    TBelegAbfrage* qry_lagerbestand_aktualisieren;        // pArtikel
    TBelegAbfrage* qry_lagerbestand_gebinde;              // pArtikel
    TBelegAbfrage* qry_lagerbestand_lagerstamm_aktualisieren;  // pLagerort, pArtikel
    TBelegAbfrage* qry_lagerbestand_lagerstammgebinde;         // pLagerort, pArtikel

    // The printers' lists of the editor's printer choosers; it prints nothing.
    TReport rb_drucker{QStringLiteral("rb_drucker")};
    Trp_lieferschein report;
    TReport& rp_lieferschein;

    // Prints the stored delivery note (firm, period, number) through "Reports/Lieferschein.rtm" in the
    // document language `BelegSprache`. False when the note has no rows (nothing is output). The print
    // query is closed afterwards, also when the output fails; errors reach the caller.
    bool Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe);

    // Published handlers.
    void tbl_lieferscheinerfassenNewRecord(TDataSet& DataSet);
    void tbl_lieferscheinerfassenBeforePost(TDataSet& DataSet);
    void tbl_lieferscheinerfassenAfterPost(TDataSet& DataSet);
    void tbl_lieferscheinerfassenAfterDelete(TDataSet& DataSet);
    void tbl_lieferscheinerfassenAfterScroll(TDataSet& DataSet);
    void qry_lieferschein_positionenNewRecord(TDataSet& DataSet);
    TDruckBetrag qry_lieferscheinCalcFields(const TBelegDruckAbfrage& DataSet);
    void ds_lieferscheine_uebersichtDataChange(TDataSet& DataSet);

    static QString DruckSql(const QString& tabelle, bool mitSession);
};

extern QPointer<Tdm_lieferscheine> dm_lieferscheine;
