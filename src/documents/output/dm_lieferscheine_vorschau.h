#pragma once

#include "core/report/report.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/belegdruckabfrage.h"
#include "documents/output/rp_lieferschein.h"

#include <QObject>
#include <QPointer>

// Prints a delivery note that is keyed but not saved: the editor's preview copies the keyed positions into
// `ArtikelpositionenVorschau`, tagged with status -1 and the id of the program run (`Benutzersession`), and
// this module prints them with the delivery-note report; afterwards the rows of the run are deleted. Every
// statement filters on the run's id, so workstations previewing the same number never see each other's rows.
class Tdm_lieferscheine_vorschau : public QObject {
    Q_OBJECT
public:
    Tdm_lieferscheine_vorschau();
    ~Tdm_lieferscheine_vorschau() override;

    TBelegDruckAbfrage* qry_lieferschein;          // pfirma, pPeriode, pnummer, psession
    TBelegAbfrage* qry_lieferschein_positionen;    // empty, takes the copied rows
    TBelegAbfrage* qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen;  // pbenutzersession
    TReport rb_drucker{QStringLiteral("rb_drucker")};
    Trp_lieferschein report{true};
    TReport& rp_lieferschein;

    // Prints the preview rows of the program run `session` (firm, period, number) through
    // "Reports/Lieferschein.rtm". False when there are none. The print query is closed afterwards.
    bool Drucken(int firma, int periode, int nummer, const QString& session, const TBelegAusgabe& ausgabe);

    void qry_lieferschein_positionenNewRecord(TDataSet& DataSet);
    TDruckBetrag qry_lieferscheinCalcFields(const TBelegDruckAbfrage& DataSet);
};

extern QPointer<Tdm_lieferscheine_vorschau> dm_lieferscheine_vorschau;
