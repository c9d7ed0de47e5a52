#pragma once

#include "core/report/report.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/erfassungstabelle.h"
#include "purchasing/bestelldruckabfrage.h"
#include "purchasing/rp_bestellung.h"

#include <QObject>
#include <QPointer>

// The data module of purchase orders: the local entry table of the purchase-order page, the numbering
// statements of `BestellNummern`, the dispatch and payment kinds, the overview of stored orders and the
// positions of one, the statements that store, delete and mark stored orders, and the report
// `rp_bestellung`. A stored order is the set of `Bestellungen` rows of one firm, period (`Periode_be`) and
// number (`Bestell_nr`), the header repeated in every row, ordered by `Position_X`; `Status` 0 open, 50
// received into stock.
//
// Every statement is a child named as below, so callers that may not include this module find it by name;
// statements take the connection they are made for when they run (`TBelegAbfrage::Oeffnen`/`Ausfuehren`).
class Tdm_bestellungen : public QObject {
    Q_OBJECT
public:
    Tdm_bestellungen();
    ~Tdm_bestellungen() override;

    // Local: the entry table (its grid's model, `ds_positionen`) and its statements.
    TErfassungsTabelle* tbl_bestellungerfassen;
    TErfassungsTabelle* ds_positionen;
    TBelegAbfrage* qry_GesamtnettoSumme_BE;          // GesamtnettoSumme
    TBelegAbfrage* qry_positionen_vorhanden;         // the rows with an article
    TBelegAbfrage* qry_bestellungerfassen_loeschen;  // every row: a new order starts empty

    // Main database.
    TBelegAbfrage* qry_be_perioden;                  // pfirma, pvonperiode, pbisperiode
    TBelegAbfrage* qry_letzte_BE_Nummer_holen;       // pfirma, pperiode
    TBelegAbfrage* qry_neue_BE_Nummer_ermitteln;     // pfirma, pPeriode, pnummer
    TBelegAbfrage* qry_be_freienummern;              // pfirma, pPeriode: FreieNummer
    TBelegAbfrage* qry_be_nummer_speichern;          // pfirma, pPeriode
    TBelegAbfrage* ds_be_perioden;
    TBelegAbfrage* qry_versandarten;                 // -17 "keine Versandart", then the kinds by key
    TBelegAbfrage* ds_versandarten;
    TBelegAbfrage* qry_zahlungsarten;                // -17 "keine Zahlungsart", then the kinds by key
    TBelegAbfrage* ds_zahlungsarten;
    TBelegAbfrage* qry_bestellungen_uebersicht;      // pfirma, pdatum: one line per order, newest first
    TBelegAbfrage* ds_bestellungen_uebersicht;
    TBelegAbfrage* qry_bestell_positionen;           // empty, takes new stored rows (defaults below)
    TBelegAbfrage* qry_bestellung_loeschen;          // pfirma, pperiode, pbestellung
    TBelegAbfrage* qry_bestellungen_uebersicht_details;  // pfirma, pperiode, pbestellung; writes back to its rows
    TBelegAbfrage* ds_auftraege_uebersicht_details;
    TBelegAbfrage* qry_bestellung_auswahlmenge_nullsetzen;   // BE_TeilMenge 0
    TBelegAbfrage* qry_bestellung_einkaufspreis_nullsetzen;  // NeuerEinkaufspreis 0
    TBelegAbfrage* qry_bestellung_markieren;                 // Status 50
    TBestellDruckAbfrage* qry_bestellung;            // pfirma, pPeriode, pnummer: the print rows
    TBestellDruckAbfrage* ds_bestellung;

    // The printers' lists of the editor's printer choosers; it prints nothing.
    TReport rb_drucker{QStringLiteral("rb_drucker")};
    Trp_bestellung report;
    TReport& rp_bestellung;

    // Prints the stored order (firm, period, number) through "Reports/Bestellung.rtm" in the document
    // language `BelegSprache`. False when the order has no rows (nothing is output). The print query is closed
    // afterwards and the five-cent rounding of the session is what it was before, also when the output fails;
    // errors reach the caller.
    bool Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe);

    // Published handlers.
    void tbl_bestellungerfassenNewRecord(TDataSet& DataSet);
    void tbl_bestellungerfassenBeforePost(TDataSet& DataSet);
    void tbl_bestellungerfassenAfterPost(TDataSet& DataSet);
    void tbl_bestellungerfassenAfterDelete(TDataSet& DataSet);
    void tbl_bestellungerfassenAfterScroll(TDataSet& DataSet);
    void qry_bestell_positionenNewRecord(TDataSet& DataSet);
};

extern QPointer<Tdm_bestellungen> dm_bestellungen;

// Sets the defaults of a new stored row (BestellzeileStandardwerte) on the insert query of either module.
void SetzeStandardwerteBestellzeile(TDataSet& zeile);
// Prints through a module's report with the session's five-cent rounding kept: printing an order to a
// supplier in a five-cent country leaves later sums of other documents as they were.
bool DruckeBestellung(Trp_bestellung& report, TBestellDruckAbfrage& abfrage, const TBelegAusgabe& ausgabe);
