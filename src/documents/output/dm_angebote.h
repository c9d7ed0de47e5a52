#pragma once

#include "core/report/report.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/belegdruckabfrage.h"
#include "documents/output/rp_angebot.h"

#include <QObject>
#include <QPointer>

// The data module of offers: the local entry table of the offer page (with the markup `UeEKPR` of each
// row), the statements on stored offers (insert, numbering, overview, details, delete, clean-up of preview
// rows), the text blocks (`Textbausteine`) and offer templates (`AngeboteVorlagen`), and the report
// `rp_angebot`. A stored offer is the set of `Angebotspositionen` rows of one firm, period (`Periode_an`) and
// number (`Angebot_nr`), ordered by `Position_X`, with `Status` 10; an offer preview writes its rows there
// too, with `Status` -1 and the program run's id in `BenutzerSession`. Offers have no preview module.
//
// Every statement is a child named as below, so callers that may not include this module find it by name.
class Tdm_angebote : public QObject {
    Q_OBJECT
public:
    Tdm_angebote();
    ~Tdm_angebote() override;

    // The article codes of the pseudo positions: a text block, a subtotal line, a page break.
    static const QStringList kPseudoArtikel;  // "TEXTBAUSTEIN", "TEILSUMME", "NEUESEITE"

    // Local: the entry table (its grid's model, `ds_positionen`), with the statements
    // qry_angeboterfassen_loeschen (Leeren), qry_GesamtnettoSumme_AN (GesamtnettoSumme), qry_Gewinnspanne_AN
    // (Gewinnspanne) and qry_positionen_vorhanden (PositionenVorhanden). The pseudo codes pass its post
    // check in any case.
    TErfassungsTabelle* tbl_angeboterfassen;
    TErfassungsTabelle* ds_positionen;

    // Main database.
    TBelegAbfrage* qry_an_positionen;              // empty, takes new stored and preview rows (defaults below)
    TBelegAbfrage* qry_angebot_loeschen;           // pfirma, pperiode, pangebot
    TBelegAbfrage* qry_textbausteine;              // the text blocks by name, written back
    TBelegAbfrage* qry_textbaustein_druck;         // pbaustein
    TBelegAbfrage* qry_baustein_in_vorlage;        // pbaustein: templates that use the block
    TBelegAbfrage* qry_baustein_in_angebot;        // pbaustein: offers that use the block
    TBelegAbfrage* qry_vorlagen;                   // the template titles
    TBelegAbfrage* qry_vorlage_vorhanden;          // pvorlagentitel
    TBelegAbfrage* qry_vorlage_vorhanden_loeschen; // pvorlagentitel
    TBelegAbfrage* qry_als_vorlage_speichern;      // empty, takes new template rows (defaults below)
    TBelegAbfrage* qry_vorlage_Loeschen;           // pvorlage
    TBelegAbfrage* qry_an_perioden;                // pfirma, pvonperiode, pbisperiode
    TBelegAbfrage* qry_letzte_AN_Nummer_holen;     // pfirma, pperiode
    TBelegAbfrage* qry_neue_AN_Nummer_ermitteln;   // pfirma, pPeriode, pnummer; previews left out
    TBelegAbfrage* qry_an_freienummern;            // pfirma, pPeriode: FreieNummer
    TBelegAbfrage* qry_an_nummer_speichern;        // pfirma, pPeriode
    TBelegAbfrage* qry_angebote_uebersicht;        // pfirma, pdatum: one line per stored offer, newest first
    TBelegAbfrage* qry_angebote_uebersicht_details;  // pfirma, pperiode, pangebot: pseudo positions included
    TBelegAbfrage* qry_Artikelpositionen_BenutzerSession_Loeschen;  // pbenutzersession: one run's preview rows
    TBelegAbfrage* qry_Artikelpositionen_Temporaer_Loeschen;        // pdatum: preview rows older than it
    TBelegDruckAbfrage* qry_angebot;               // pfirma, pPeriode, pnummer: the print rows, previews left out
    TBelegDruckAbfrage* qry_angebot_vorschau;      // the same with psession: one program run's preview rows

    TReport rb_drucker{QStringLiteral("rb_drucker")};
    Trp_angebot report;
    TReport& rp_angebot;

    // Prints the offer (firm, period, number) through "Reports/Angebot.rtm" in the document language
    // `BelegSprache`; `ohneEndpreis` leaves out the net, VAT and total lines. False when the offer has no rows
    // (nothing is output). The print query is closed afterwards, also when the output fails. With a `session`
    // it prints that program run's preview rows of the number instead of the stored offer.
    bool Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe, bool ohneEndpreis = false,
                 const QString& session = QString());

    // Published handlers.
    void tbl_angeboterfassenNewRecord(TDataSet& DataSet);
    void tbl_angeboterfassenBeforePost(TDataSet& DataSet);
    void tbl_angeboterfassenAfterPost(TDataSet& DataSet);
    void tbl_angeboterfassenAfterDelete(TDataSet& DataSet);
    void tbl_angeboterfassenAfterScroll(TDataSet& DataSet);
    // UeEKPR: the markup of the discounted price over the purchase price in percent.
    QVariant tbl_angeboterfassenCalcFields(const TDataSet& DataSet);
    void qry_an_positionenNewRecord(TDataSet& DataSet);
    void qry_als_vorlage_speichernNewRecord(TDataSet& DataSet);
    TDruckBetrag qry_angebotCalcFields(const TBelegDruckAbfrage& DataSet);
};

extern QPointer<Tdm_angebote> dm_angebote;
