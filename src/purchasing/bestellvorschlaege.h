#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QDate>
#include <QList>
#include <QString>

// The quantity proposed for an article: 0 when the stock reaches the minimum; the exact shortfall when the
// order multiple is below 1; otherwise the multiple times ceil(R / multiple), R the shortfall rounded to a
// whole number with halves to the even neighbour (R = 0 proposes 0).
double VorschlagsMenge(double mindestbestand, double lagerbestand, int vielfaches);

// The marks of a supplier row: yellow when one of its stock-kept articles is below its minimum, green when
// in addition it is the cheaper supplier of such an article (a tie is cheaper for both). With
// `bestellteBeruecksichtigen` the open ordered quantities count as stock. Inactive articles count too.
struct TLieferantenMarken {
    bool Gelb = false;
    bool Gruen = false;
};
TLieferantenMarken LieferantenMarken(int lieferant, bool bestellteBeruecksichtigen, const QSqlDatabase& db = MainDb());

// One row of the proposal list.
struct TVorschlagZeile {
    bool Auswahl = false;  // chosen: the green rows
    QString Artikel;
    QString Name_AR;
    QString Einheit;
    double Menge = 0.0;  // proposed quantity
    double Lagerbestand = 0.0;
    double Mindestbestand = 0.0;
    double Preis = 0.0;  // this supplier's purchase price
    double Bestellmenge = 0.0;  // open ordered quantity (0 when none)
    int Mindestbestellmenge = 0;  // the order multiple
    bool Gelb = false;
    bool Gruen = false;
};

// "alle Artikel" (0) or "nur Unterschreitungen" (1): the active articles the supplier delivers, by name.
QList<TVorschlagZeile> LeseBestellvorschlaege(int lieferant, int auswahl, bool bestellteBeruecksichtigen, const QSqlDatabase& db = MainDb());

// The statement of the proposal list (:plieferant1, :plieferant2): the supplier's articles through the
// indexes of Lieferant1 and Lieferant2, the open quantity of each through the index of Bestellungen.Artikel.
QString BestellvorschlaegeSql(int auswahl, bool bestellteBeruecksichtigen);

// One row of the sales-based proposal: what was sold of an article of the supplier.
struct TAbverkaufZeile {
    QString Artikel;
    QString Name_AR;
    double Gesamtmenge = 0.0;
};

// Sold from the start of `von` up to, not including, midnight after `bis`: invoiced positions and
// retail-till receipts of the firm whose article the supplier delivers, added per article, by name.
QList<TAbverkaufZeile> LeseAbverkaeufe(int lieferant, const QDate& von, const QDate& bis, const QSqlDatabase& db = MainDb(),
                                      int firma = Session().CurrentFirma);
