#pragma once

#include "core/report/report.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/rechnungdruckabfrage.h"
#include "documents/output/rp_mahnung.h"
#include "documents/output/rp_rechnung.h"
#include "documents/output/rp_zahlschein.h"

#include <QObject>
#include <QPointer>

// The data module of invoices: the local entry table of the invoice page, the number, statistics and
// collective-run statements, the selections of the invoicing run, the print, overview, cancellation,
// payment-slip and export statements, and three reports: the invoice `rp_rechnung`, the bank payment slip
// `rp_zahlschein` and the dunning letter `rp_mahnung`.
//
// A stored invoice is the set of `Artikelpositionen` rows of one firm, period (`Periode_re`) and number
// (`Rechnung_nr`) with `Status` 50 (invoice), 52 (cancellation) or 55 (collective run); positions that came
// from delivery notes or orders keep their numbers, so one invoice lists several delivery notes. Its
// totals are stored in its rows by SpeichereRechnungssummen (documents/rules/rechnungssummen.h) when it is
// created; printing reads them and writes nothing.
//
// Every statement is a child named as below, so callers that may not include this module find it by name.
class Tdm_rechnungen : public QObject {
    Q_OBJECT
public:
    Tdm_rechnungen();
    ~Tdm_rechnungen() override;

    // Numbering, statistics and collective runs (the shared rules of numbering and statistics).
    TBelegAbfrage* qry_letzte_RE_Nummer_holen;          // pfirma, pperiode: Letzte_RE_Nummer
    TBelegAbfrage* qry_re_nummer_speichern;             // pfirma, pPeriode: the RechnungsNummern row
    TBelegAbfrage* qry_letzte_RE_Nummer_Intern_holen;   // pfirma, pperiode: Letzte_RE_Nummer_Int
    TBelegAbfrage* qry_re_nummer_intern_speichern;      // pfirma, pPeriode
    TBelegAbfrage* qry_re_perioden;                     // pfirma, pvonperiode, pbisperiode: newest first
    TBelegAbfrage* qry_artikelstatistik_aktualisieren;  // pFirma, pArtikel, pJahr, pMonat
    TBelegAbfrage* qry_kundenstatistik_aktualisieren;   // pFirma, pKunde, pJahr, pMonat
    TBelegAbfrage* qry_letzte_sammelfakturanummer;      // Letzte_Sammelfaktura, over all firms
    TBelegAbfrage* qry_neue_sammelfaktura;              // empty, takes a Sammelfakturen row
    TBelegAbfrage* qry_sammelfakturen;                  // pfirma, pperiode: newest first
    TBelegAbfrage* ds_sammelfakturen;

    // Local: the entry table of the invoice page with its statements (Leeren: qry_rechnungerfassen_loeschen,
    // GesamtnettoSumme: qry_GesamtnettoSumme_RE, PositionenVorhanden: qry_positionen_vorhanden).
    TErfassungsTabelle* tbl_rechnungerfassen;
    TErfassungsTabelle* ds_positionen;
    TBelegAbfrage* qry_re_positionen;  // empty, takes the stored invoice rows (defaults below)

    // Invoicing run.
    TBelegAbfrage* qry_rechnungs_positionen;  // the delivery-note rows a run invoices, see the statement
    TBelegAbfrage* qry_alle_rechnungen;       // pfirma, pperiode_re, pvonrechnung, pbisrechnung, pvonstatus, pbisstatus

    // Printing one invoice: the rows with master data and the calculated fields; the pipeline `pl_rechnung`.
    TRechnungDruckAbfrage* qry_rechnung;      // pfirma, pperiode_re, prechnung_nr
    TRechnungDruckAbfrage* ds_rechnung;

    // Overview, cancellation, payment.
    TBelegAbfrage* qry_rechnungen_uebersicht;          // pfirma, pjahr, pvonmonat, pbismonat: one line per invoice
    TBelegAbfrage* ds_rechnungen_uebersicht;
    TBelegAbfrage* qry_rechnungen_uebersicht_details;  // pfirma, pperiode, prechnung
    TBelegAbfrage* ds_rechnungen_uebersicht_details;
    TBelegAbfrage* qry_rechnungsdaten;                 // pfirma, pperiode, prechnung: the rows to cancel
    TBelegAbfrage* qry_storno_erzeugen;                // empty, takes the cancellation rows
    TBelegAbfrage* qry_rechnung_update;                // pfirma, pperiode, prechnung: payment and dunning state

    // Payment slips: pfirma, pperiode_re, pvonrechnung, pbisrechnung; the slip printing sets one of the two
    // texts before it opens the query.
    TRechnungDruckAbfrage* qry_zahlscheine;
    QString sql_einzelrechnung_Zahlschein;
    QString sql_sammelrechnung_Zahlschein;  // only recipients whose customer record asks for slips

    // Exports.
    TBelegAbfrage* qry_rechnungen_uebersicht_detailsPA;  // pfirma, pperiode, prechnung: FatturaPA
    TBelegAbfrage* qry_rechnungen_rzl;                   // pfirma, pjahr, pvonmonat, pbismonat: RZL

    TReport rb_drucker{QStringLiteral("rb_drucker")};
    Trp_rechnung report;
    TReport& rp_rechnung;
    Trp_zahlschein zahlschein;
    TReport& rp_zahlschein;
    Trp_mahnung mahnung;
    TReport& rp_mahnung;

    // Prints the stored invoice (firm, period, number) through "Reports/Rechnung.rtm" in the document
    // language `BelegSprache`, always in two passes. False when the invoice has no rows (nothing is output).
    // The print query is closed afterwards, also when the output fails; errors reach the caller.
    bool Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe);

    // Prints the payment slips of the invoices `von`..`bis` of one period through "Reports/Zahlschein.rtm"
    // (`sammelrechnung`: only recipients whose customer record asks for slips), print-job name
    // "Zahlschein_RechnungNr_" + von, or + von + "_" + bis for a range; the template's pass setting is kept.
    // An invoice with nothing to pay (a credit note, a cancellation, a zero total) gets no slip; the others
    // still print and the user is told which were left out. The number of slips printed; 0 and no message
    // for an empty selection. The query is closed afterwards; errors reach the caller.
    int ZahlscheineDrucken(int firma, int periode, int von, int bis, bool sammelrechnung, const TBelegAusgabe& ausgabe);

    // Prints the dunning letter of the stored invoice through "Reports/Mahnung.rtm" in the document language
    // `BelegSprache`, with the dialog's dunning level, fees, interest and amount paid so far. False when the
    // invoice has no rows (nothing is output). The print query is closed afterwards; errors reach the caller.
    bool MahnungDrucken(int firma, int periode, int nummer, const Trp_mahnung::TMahnungDaten& daten,
                        const TBelegAusgabe& ausgabe);

    // Published handlers.
    TDruckBetrag qry_rechnungCalcFields(const TBelegDruckAbfrage& DataSet);
    TDruckBetrag qry_zahlscheineCalcFields(const TBelegDruckAbfrage& DataSet);
    void tbl_rechnungerfassenNewRecord(TDataSet& DataSet);
    void tbl_rechnungerfassenBeforePost(TDataSet& DataSet);
    void tbl_rechnungerfassenAfterPost(TDataSet& DataSet);
    void tbl_rechnungerfassenAfterDelete(TDataSet& DataSet);
    void tbl_rechnungerfassenAfterScroll(TDataSet& DataSet);
    void qry_re_positionenNewRecord(TDataSet& DataSet);
    void ds_sammelfakturenDataChange(TDataSet& DataSet);

    // The print statement of invoices over a position table (`Artikelpositionen`, or
    // `ArtikelpositionenVorschau` with `mitSession` for the rows of one program run), for one invoice
    // (pfirma, pperiode_re, prechnung_nr) or, with `bereich`, a number range (pvonrechnung, pbisrechnung).
    static QString DruckSql(const QString& tabelle, bool mitSession, bool bereich = false,
                            const QString& bedingung = QString());
    // Its select list and joins, without condition and order (the pro-forma run selects delivery notes).
    static QString DruckSelect(const QString& tabelle);
};

extern QPointer<Tdm_rechnungen> dm_rechnungen;
