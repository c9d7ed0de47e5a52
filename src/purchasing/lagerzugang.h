#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QDate>
#include <QList>
#include <QString>

// One stored purchase order: company, period and number.
struct TBestellSchluessel {
    int Firma = 0;
    int Periode = 0;
    int Nummer = 0;
};

// "Alle Mengen ins Lager buchen" books what is still open of every row (Menge - BereitsGeliefert) and closes
// the order; "ausgewählte Menge ins Lager buchen" books the chosen BE_TeilMenge of each row and leaves it open.
enum class TZugangsArt { Alle, Gewaehlt };

// Books the goods of one order into stock, inside the caller's transaction (or one of its own), and throws on
// any error. The rows are read for update, so a second workstation receiving the same order waits and then
// books only what is still open. Stock goes through BookLagerbestandMitChronologie into store `lagerortId`
// (used only with stores active), so a later rebuild keeps it and the history gets its row. A new purchase
// price replaces the article's Einkaufspreis and the price of the matching supplier. A partial booking
// clears the chosen quantities it booked, so pressing again books nothing twice.
void BucheLagerzugang(const TBestellSchluessel& bestellung, TZugangsArt art, int lagerortId, const QSqlDatabase& db = MainDb());

// The whole run as the dialog does it: one transaction, "Ein Fehler ist aufgetreten! …" and the log line
// "Fehler Lagerzubuchen (Alle): …" / "(gewählt): …" on an error; "Mengen wurden ins Lager gebucht" on success.
bool LagerzugangBuchen(const TBestellSchluessel& bestellung, TZugangsArt art, int lagerortId, const QSqlDatabase& db = MainDb());

// Opening the dialog: the chosen quantities and the new prices of the order start at 0.
void LagerzugangArbeitswerteZuruecksetzen(const TBestellSchluessel& bestellung, const QSqlDatabase& db = MainDb());
// "als fertig markieren": every row of the order gets Status 50.
void BestellungAlsFertigMarkieren(const TBestellSchluessel& bestellung, const QSqlDatabase& db = MainDb());
// True when any article of the order has a size scheme: the partial booking cannot split sizes.
bool BestellungHatGroessenschema(const TBestellSchluessel& bestellung, const QSqlDatabase& db = MainDb());

// The first order date the overview lists: MinDatum for "Alle Bestellungen" (0), else today - 180 days.
QDate UebersichtAbDatum(int anzeige, const QDate& heute, const QDate& minDatum);

// The overview's delete: the right brBE_Loeschen ("Sie haben nicht die Berechtigung um Bestellungen zu
// löschen!"), then every row of the order in one transaction with its log line. Returns true when deleted.
// The question before it is the form's.
bool BestellungLoeschen(const TBestellSchluessel& bestellung, const QSqlDatabase& db = MainDb());
// The question before the delete: stronger for an order already received.
QString BestellungLoeschenFrage(int status);

// A row of the goods-receipt grid: the order rows whose article and supplier exist, by position.
struct TLagerzugangZeile {
    int Id = 0;  // ID_Bestellpositionen
    QString Artikel;
    QString Name_AR;
    double Menge = 0.0;
    double BereitsGeliefert = 0.0;
    double TeilMenge = 0.0;
    double NeuerEinkaufspreis = 0.0;
};
QList<TLagerzugangZeile> LeseLagerzugangZeilen(const TBestellSchluessel& bestellung, const QSqlDatabase& db = MainDb());
// What the user chose in the grid for one row: the quantity of a partial booking and a new purchase price.
void SchreibeZugangsauswahl(int id, double teilMenge, double neuerEinkaufspreis, const QSqlDatabase& db = MainDb());
