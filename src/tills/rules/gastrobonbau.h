#pragma once

#include "core/data/database.h"
#include "tills/rules/kassendruck.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>

// The kitchen, bar and pastry tickets of one order round of a table: which lines each ticket shows (the
// ticket statements of the restaurant till's data module). Their print on the templates is the form library's
// (gastrobons.h); it registers itself here, so the close of a round prints through GastroTicketAusgeben
// without the report engine.

// One ticket for the round, one per line, one per kitchen group (kitchen only).
enum class TBonModus { bmSammelbon = 0, bmEinzelbon = 1, bmGruppenbon = 2 };
// The ticket kinds, numbered as the print jobs of the mobile tills number them.
enum class TBonArt { Kueche = 2, Schank = 3, Gebaeck = 4 };

// The statements of the ticket queries: by article (sort 0 and any other value) or in keying order (sort 1).
// Parameters :ptischnummer and :pzeitstempel (the round's ZeitStempelString).
QString sql_kuechenbon(int sortierung);
QString sql_kuechenbon_einzeldruck(int sortierung);
QString sql_kuechenbon_gruppendruck();
QString sql_schankbon(int sortierung);
QString sql_schankbon_einzeldruck();
QString sql_gebaeckbon(int sortierung);
QString sql_gebaeckbon_einzeldruck();

// One ticket with the lines it shows (Menge, Artikel, ArtikelName, Einheit, KuechenInfo, Bilddatei,
// Bildnummer, Position_X, Sonstiges5), in the order of the ticket.
struct TGastroBon {
    TBonArt Art = TBonArt::Kueche;
    int Tischnummer = 0;
    QString Runde;
    QString Titel;
    QString Gruppe;      // the kitchen group of a group ticket
    int Position_X = 0;  // the line of a ticket per line
    QList<QVariantMap> Zeilen;
};

// The fields a ticket's lines carry, in the order of the ticket's data.
const QStringList& GastroBonFelder();

// The tickets of a kind for the round as the mode cuts them; none when the round has no line of the kind.
// Lines in `ohne` (Position_X) are left off: their ticket was printed already. The bar and pastry tickets
// know no group mode: none then.
QList<TGastroBon> BaueGastroBons(TBonArt art, int tischnummer, const QString& runde, TBonModus modus, int sortierung,
                                 const QSet<int>& ohne = {}, const QSqlDatabase& db = MainDb());

// The print of one ticket to a target: false when it has no lines; template, printer and file errors thrown.
using TGastroTicketAusgabe = std::function<bool(const TGastroBon& bon, const TKassenDruck& druck)>;
// The form library registers its print (DruckeGastroBon) while the program loads.
void RegisterGastroTicketAusgabe(TGastroTicketAusgabe ausgabe);
// The ticket through the registered print; ETestException when none is registered.
bool GastroTicketAusgeben(const TGastroBon& bon, const TKassenDruck& druck);

// The template file of a kind ("EpsonKuechenBon.rtm", …) and the name of the ticket in messages
// ("Küchenbon", "Schankbon", "Gebäckbon").
QString GastroBonVorlage(TBonArt art);
QString GastroBonName(TBonArt art);
