#pragma once

#include "documents/rules/belegabfrage.h"
#include "documents/rules/belegdruckabfrage.h"
#include "documents/output/rp_auftrag.h"

#include <QObject>
#include <QPointer>

// Prints an order that is keyed but not saved: the order page's preview copies the keyed positions into
// `ArtikelpositionenVorschau`, tagged with status -1 and the id of the program run (`Benutzersession`), and
// this module prints them with the order report; afterwards the rows of the run are deleted. Every
// statement filters on the run's id, so workstations previewing the same number never see each other's rows.
class Tdm_auftrag_vorschau : public QObject {
    Q_OBJECT
public:
    Tdm_auftrag_vorschau();
    ~Tdm_auftrag_vorschau() override;

    TBelegAbfrage* qry_au_positionen;  // empty, takes the copied rows
    TBelegAbfrage* qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen;  // pbenutzersession
    TBelegDruckAbfrage* qry_auftrag;   // pfirma, pPeriode, pnummer, psession
    Trp_auftrag report;
    TReport& rp_auftrag;

    // Prints the preview rows of the program run `session` (firm, period, number) through
    // "Reports/Auftrag.rtm". False when there are none. The print query is closed afterwards.
    bool Drucken(int firma, int periode, int nummer, const QString& session, const TBelegAusgabe& ausgabe);

    void qry_au_positionenNewRecord(TDataSet& DataSet);
    TDruckBetrag qry_auftragCalcFields(const TBelegDruckAbfrage& DataSet);
};

extern QPointer<Tdm_auftrag_vorschau> dm_auftrag_vorschau;
