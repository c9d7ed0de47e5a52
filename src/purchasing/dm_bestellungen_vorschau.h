#pragma once

#include "documents/rules/belegabfrage.h"
#include "purchasing/bestelldruckabfrage.h"
#include "purchasing/rp_bestellung.h"

#include <QObject>
#include <QPointer>

// Prints a purchase order that is keyed but not saved: the page's preview copies the keyed positions into
// `BestellungenVorschau`, tagged with status -1 and the id of the program run (`BenutzerSession`), and this
// module prints them with the purchase-order report; afterwards the rows of the run are deleted. Every
// statement filters on the run's id, so workstations previewing the same number never see each other's rows.
class Tdm_bestellungen_vorschau : public QObject {
    Q_OBJECT
public:
    Tdm_bestellungen_vorschau();
    ~Tdm_bestellungen_vorschau() override;

    TBelegAbfrage* qry_bestell_positionen;  // empty, takes the copied rows (the stored rows' defaults)
    TBelegAbfrage* qry_BestellungenVorschau_BenutzerSession_Loeschen;  // pbenutzersession
    TBestellDruckAbfrage* qry_bestellung;   // pfirma, pPeriode, pnummer, psession
    Trp_bestellung report{true};
    TReport& rp_bestellung;

    // Prints the preview rows of the program run `session` (firm, period, number) through
    // "Reports/Bestellung.rtm". False when there are none. The print query is closed afterwards.
    bool Drucken(int firma, int periode, int nummer, const QString& session, const TBelegAusgabe& ausgabe);

    void qry_bestell_positionenNewRecord(TDataSet& DataSet);
};

extern QPointer<Tdm_bestellungen_vorschau> dm_bestellungen_vorschau;
