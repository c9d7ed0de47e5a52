#pragma once

#include "core/report/report.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/belegdruckabfrage.h"
#include "documents/output/rp_auftrag.h"

#include <QObject>
#include <QPointer>

// The data module of customer orders: the local entry table of the order page, the statements on stored
// orders (insert, numbering, overview, details, mark done, delete, the fulfilment's selection), what was
// delivered, invoiced or sold at the till from an order and which documents were made from it, and the
// report `rp_auftrag`. A stored order is the set of `Artikelpositionen` rows of one firm, period
// (`Periode_au`) and number (`Auftrag_nr`), ordered by `Position_X`; `Status` 0 open, 1 done. Documents
// made from an order carry its period and number in `Periode_au_merken` / `Auftrag_nr_merken`.
//
// Every statement is a child named as below, so callers that may not include this module find it by name;
// statements take the connection they are made for when they run (`TBelegAbfrage::Oeffnen`/`Ausfuehren`).
class Tdm_auftraege : public QObject {
    Q_OBJECT
public:
    Tdm_auftraege();
    ~Tdm_auftraege() override;

    // Local: the entry table (its grid's model, `ds_positionen`), with the statements
    // qry_auftragerfassen_loeschen (Leeren), qry_GesamtnettoSumme_AU (GesamtnettoSumme) and
    // qry_positionen_vorhanden (PositionenVorhanden).
    TErfassungsTabelle* tbl_auftragerfassen;
    TErfassungsTabelle* ds_positionen;

    // Main database.
    TBelegAbfrage* qry_au_positionen;              // empty, takes new stored rows (defaults below)
    TBelegAbfrage* qry_auftrag_loeschen;           // pfirma, pperiode, pauftrag
    TBelegAbfrage* qry_au_perioden;                // pfirma, pvonperiode, pbisperiode
    TBelegAbfrage* qry_letzte_AU_Nummer_holen;     // pfirma, pperiode
    TBelegAbfrage* qry_neue_AU_Nummer_ermitteln;   // pfirma, pPeriode, pnummer
    TBelegAbfrage* qry_au_freienummern;            // pfirma, pPeriode: FreieNummer
    TBelegAbfrage* qry_au_nummer_speichern;        // pfirma, pPeriode
    TBelegAbfrage* qry_auftraege_uebersicht;       // pfirma, pdatum: one line per order, newest first
    TBelegAbfrage* qry_auftraege_uebersicht_details;  // pfirma, pperiode, pauftrag; writes back to its rows
    TBelegAbfrage* qry_auftrag_markieren;          // pfirma, pperiode, pauftrag: Status 1
    TBelegAbfrage* qry_auftraeg_auswahlmenge_nullsetzen;  // pfirma, pperiode, pauftrag: LS_RE_TeilMenge 0
    TBelegAbfrage* qry_ls_zu_auftrag;              // pfirma, pperiode, pauftrag: delivery notes, newest first
    TBelegAbfrage* qry_re_zu_auftrag;              // pfirma, pperiode, pauftrag: invoices, newest first
    TBelegAbfrage* qry_MengeAuftragBereitsGeliefert;   // pfirma, pperiode, pauftrag, partikel
    TBelegAbfrage* qry_MengeAuftragBereitsVerrechnet;  // the same
    TBelegAbfrage* qry_MengeAuftragBereitsBarverkauf;  // the same, over the till's rows
    TBelegDruckAbfrage* qry_auftrag;               // pfirma, pPeriode, pnummer: the print rows

    // The printers' lists of the editor's printer choosers; it prints nothing.
    TReport rb_drucker{QStringLiteral("rb_drucker")};
    Trp_auftrag report;
    TReport& rp_auftrag;

    // Prints the stored order (firm, period, number) through "Reports/Auftrag.rtm" in the document language
    // `BelegSprache`. False when the order has no rows (nothing is output). The print query is closed
    // afterwards, also when the output fails; errors reach the caller.
    bool Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe);

    // Published handlers.
    void tbl_auftragerfassenNewRecord(TDataSet& DataSet);
    void tbl_auftragerfassenBeforePost(TDataSet& DataSet);
    void tbl_auftragerfassenAfterPost(TDataSet& DataSet);
    void tbl_auftragerfassenAfterDelete(TDataSet& DataSet);
    void tbl_auftragerfassenAfterScroll(TDataSet& DataSet);
    void qry_au_positionenNewRecord(TDataSet& DataSet);
    TDruckBetrag qry_auftragCalcFields(const TBelegDruckAbfrage& DataSet);
    // "Auftrag ändern" follows the overview's current line: not for an order marked as done.
    void ds_auftraege_uebersichtDataChange(TDataSet& DataSet);

    // The print statement over stored orders or, with a session, over the preview rows of one program run.
    static QString DruckSql(const QString& tabelle, bool mitSession);
};

extern QPointer<Tdm_auftraege> dm_auftraege;
