#pragma once

#include "documents/rules/belegausgabe.h"
#include "documents/output/belegreport.h"
#include "documents/rules/rechnungdruckabfrage.h"
#include "documents/output/rp_probefaktura.h"

#include <QObject>
#include <QPointer>

// The pro-forma run ("Probefaktura") of the collective-invoicing tab: every open delivery note that a
// collective invoicing run would invoice, grouped into the invoices the run would make, printed with a
// simplified invoice report of its own layout. Nothing is numbered, stored, booked or counted.
//
// The rows are the run's selection (delivery notes of the firm in the status, period, number, order,
// date and customer ranges) with the master data of the invoice print. A change of customer, invoice
// recipient, one-time name or one-time street starts the next pro-forma. Every pro-forma takes the VAT
// rates and counts its due dates from the run's value date, and the terms its recipient has now.
class Tdm_probefaktura : public QObject {
    Q_OBJECT
public:
    Tdm_probefaktura();
    ~Tdm_probefaktura() override;

    // pfirma, pvonstatus, pbisstatus, pvonperiode_ls, pbisperiode_ls, pvonlieferschein, pbislieferschein,
    // pvonperiode_au, pbisperiode_au, pvonauftrag, pbisauftrag, pvondatum, pbisdatum, pvonkunde, pbiskunde
    TRechnungDruckAbfrage* qry_rechnung;
    TRechnungDruckAbfrage* ds_rechnung;
    Trp_probefaktura report;
    TReport& rp_rechnung;

    // Prints the pro-forma invoices of the run (the preview window: device Screen) in two passes. False
    // when no delivery note matches; nothing is output then. The query is closed afterwards, also when the
    // output fails. The credit-note flag of the session is left as it was before the run.
    bool Drucken(const TProbefakturaAuftrag& auftrag, const TBelegAusgabe& ausgabe);

    TDruckBetrag qry_rechnungCalcFields(const TBelegDruckAbfrage& DataSet);
};

extern QPointer<Tdm_probefaktura> dm_probefaktura;
