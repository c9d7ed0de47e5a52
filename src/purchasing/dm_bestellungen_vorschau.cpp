/*
 * Prints unsaved purchase orders from a preview table with the same report and the same row
 * defaults as stored orders. The constructor creates an insert query, a delete statement and the
 * print query; rows have to be in the table before Drucken runs, and Drucken does not delete them
 * itself.
 */
#include "purchasing/dm_bestellungen_vorschau.h"

#include "core/startup.h"
#include "purchasing/dm_bestellungen.h"

RV_INSTANZ(Tdm_bestellungen_vorschau, dm_bestellungen_vorschau);

Tdm_bestellungen_vorschau::Tdm_bestellungen_vorschau() : rp_bestellung(report.rp_bestellung) {
    setObjectName(QStringLiteral("dm_bestellungen_vorschau"));
    qry_bestell_positionen = new TBelegAbfrage(QStringLiteral("qry_bestell_positionen"), TBelegAbfrage::Haupt,
                                               QStringLiteral("select * from BestellungenVorschau where 1=2"), this);
    qry_bestell_positionen->SetUpdateTable(QStringLiteral("BestellungenVorschau"), {QStringLiteral("ID_Bestellpositionen")});
    qry_bestell_positionen->OnNewRecord = [this](TDataSet& d) { qry_bestell_positionenNewRecord(d); };

    // Both conditions must hold, so rows of other program runs stay.
    qry_BestellungenVorschau_BenutzerSession_Loeschen =
        new TBelegAbfrage(QStringLiteral("qry_BestellungenVorschau_BenutzerSession_Loeschen"), TBelegAbfrage::Haupt,
                          QStringLiteral("delete from BestellungenVorschau where Status = -1 and BenutzerSession = :pbenutzersession"),
                          this);

    qry_bestellung = new TBestellDruckAbfrage(QStringLiteral("qry_bestellung"), true, this);
    report.Abfrage = qry_bestellung;
}

Tdm_bestellungen_vorschau::~Tdm_bestellungen_vorschau() = default;

bool Tdm_bestellungen_vorschau::Drucken(int firma, int periode, int nummer, const QString& session, const TBelegAusgabe& ausgabe) {
    // The session belongs to the key here: firm, period and number alone could match rows of
    // another workstation.
    qry_bestellung->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pPeriode"), periode)
        .Param(QStringLiteral("pnummer"), nummer)
        .Param(QStringLiteral("psession"), session);
    // The shared function also restores the session's rounding after a preview.
    return DruckeBestellung(report, *qry_bestellung, ausgabe);
}

void Tdm_bestellungen_vorschau::qry_bestell_positionenNewRecord(TDataSet& d) { SetzeStandardwerteBestellzeile(d); }
