#pragma once

#include "documents/rules/belegabfrage.h"
#include "documents/rules/rechnungdruckabfrage.h"
#include "documents/output/rp_rechnung.h"

#include <QObject>
#include <QPointer>

// Prints an invoice that is keyed but not saved: the editor's previews copy the keyed positions into
// `ArtikelpositionenVorschau`, tagged with status -1 and the id of the program run (`Benutzersession`),
// under the number the invoice would get, and this module prints them with the invoice report
// ("Reports/Rechnung.rtm"); afterwards the run's rows are deleted. Every statement filters on the run's id,
// so two workstations previewing the same number never see each other's rows.
//
// The printing half of the invoice module with three differences: a negative total is a credit note
// whatever the rows' status, the letterhead stays on paper too, and the payment code prints without its
// caption. Nothing here writes into stored invoices.
class Tdm_rechnung_vorschau : public QObject {
    Q_OBJECT
public:
    Tdm_rechnung_vorschau();
    ~Tdm_rechnung_vorschau() override;

    TBelegAbfrage* qry_re_positionen;  // empty, takes the copied rows
    TBelegAbfrage* qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen;  // pbenutzersession
    TRechnungDruckAbfrage* qry_rechnung;  // pfirma, pperiode_re, prechnung_nr, psession
    TRechnungDruckAbfrage* ds_rechnung;
    Trp_rechnung report;
    TReport& rp_rechnung;

    // Prints the preview rows of the program run `session` (firm, invoice period, invoice number) through
    // "Reports/Rechnung.rtm" in the document language `BelegSprache`, always in two passes. False when
    // there are none. The print query is closed afterwards, also when the output fails.
    bool Drucken(int firma, int periode, int nummer, const QString& session, const TBelegAusgabe& ausgabe);

    void qry_re_positionenNewRecord(TDataSet& DataSet);
    TDruckBetrag qry_rechnungCalcFields(const TBelegDruckAbfrage& DataSet);
};

extern QPointer<Tdm_rechnung_vorschau> dm_rechnung_vorschau;
