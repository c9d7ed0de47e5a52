#pragma once

#include "core/data/database.h"
#include "tills/retail/bondruck.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The kitchen, bar and pastry tickets of one order round of a table: which lines each ticket shows (the
// ticket statements of the restaurant till's data module) and their print on the templates
// "Reports/EpsonKuechenBon.rtm", "EpsonSchankBon.rtm" and "EpsonGebaeckBon.rtm".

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

// The tickets of a kind for the round as the mode cuts them; none when the round has no line of the kind.
// Lines in `ohne` (Position_X) are left off: their ticket was printed already. The bar and pastry tickets
// know no group mode: none then.
QList<TGastroBon> BaueGastroBons(TBonArt art, int tischnummer, const QString& runde, TBonModus modus, int sortierung,
                                 const QSet<int>& ohne = {}, const QSqlDatabase& db = MainDb());

// Prints one ticket on its template; false when it has no lines. Template, printer and file errors are
// thrown (EReportFehler).
bool DruckeGastroBon(const TGastroBon& bon, const TKassenDruck& druck);

// The ticket printers of the till, the print-job server and the online orders: the round's tickets of the kind
// to the named printer (or the screen); true when one was printed, and with `nurMonitor` (a kitchen or bar
// monitor shows them instead) true without printing. The busy flag of the kind is set while it runs.
bool PrintKuechenBon(int tischnummer, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr,
                     int kopien, bool vorschau, TBonModus modus, int sortierung, bool nurMonitor);
bool PrintSchankBon(int tischnummer, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr,
                    int kopien, bool vorschau, TBonModus modus, int sortierung, bool nurMonitor);
bool PrintGebaeckBon(int tischnummer, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr,
                     int kopien, bool vorschau, TBonModus modus, int sortierung);

extern bool KuechenBonBusy;
extern bool SchankBonBusy;
extern bool GebaeckBonBusy;

// The template file of a kind ("EpsonKuechenBon.rtm", …) and the name of the ticket in messages
// ("Küchenbon", "Schankbon", "Gebäckbon").
QString GastroBonVorlage(TBonArt art);
QString GastroBonName(TBonArt art);
