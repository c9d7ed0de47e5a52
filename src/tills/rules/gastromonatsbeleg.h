#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrogeraete.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The restaurant's month receipt of the floor plan's clock: a zero receipt of the article "MONATSBELEG" booked
// on its own table, settled without the till on screen and kept as a PDF. Nothing here shows anything and
// nothing raises but a missing folder; what goes wrong is logged.

struct TGastroMonatsbelegAuftrag {
    int Firma = 0;
    int Kassa = 0;
    QString Tisch = QStringLiteral("999");  // ed_tisch_rksv
    TDruckerSlot Bon;                       // the receipt role's printer: page and bin shape the PDF
    int Lagerort = 0;
    int Sortierung = 0;                     // rg_positionssortierung
    QString KassenID;                       // of the TSE or RKSV page
    bool RksvMobil = false;                 // the waiter phones with RKSV: their code columns are filled
    bool Kleinunternehmer = false;          // the new article's class
};

inline const QString kMonatsbelegKeinArtikel = QStringLiteral("Artikel für Monatsbeleg nicht gefunden!");
inline const QString kMonatsbelegKeineDaten = QStringLiteral("keine Daten für automatischen Monatsbeleg!");
inline const QString kMonatsbelegWartenGescheitert = QStringLiteral("Rechnungsdruck TagesabrechnungMonatErstellen gescheitert");

// The month receipt of `tag`'s month into "<ordner>/Monatsbeleg_<Monat>.pdf": ensures the article, claims the
// month's receipt for the firm and till (a claim found makes nothing: a restart, a second workstation), then,
// once no checkout runs (at once, or from the event loop; a checkout still running after ten seconds logs
// kMonatsbelegWartenGescheitert and nothing is booked), books its line (quantity 1, price 0) on the table,
// settles the table headlessly and prints the receipt. A table holding other open lines is refused and logged;
// a settlement that stored nothing takes its line off the table again and logs kMonatsbelegKeineDaten. A
// folder that does not exist raises before anything is claimed or booked.
void GastroAutoMonatsbeleg(const TGastroMonatsbelegAuftrag& a, const QString& ordner, const QDate& tag, const QSqlDatabase& db = MainDb());
