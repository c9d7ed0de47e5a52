#pragma once

#include "tills/rules/dm_tischeverwaltung.h"
#include "tills/rules/gastrotisch.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

// The floor plan's rules without widgets: where a tile stands, how far a drag may take it, which table a
// click or a new object names, and the table's lock around the till.

inline const QString kTischGesperrt = QStringLiteral("Tisch durch anderen Benutzer (z.B. mobile Kellnerkasse) gesperrt!");
inline const QString kTischtypFehlt = QStringLiteral("Tischtyp wurde nicht gefunden!");
inline const QString kKeineGueltigeNeueTischnummer =
    QStringLiteral("Keine gültige Tischnummer eingegeben!\n\nNummer zwischen 1..1000 eingeben.");
inline const QString kTischtypWaehlen = QStringLiteral("Bitte Tischtyp auswählen!");
inline const QString kObjektNichtAngelegt = QStringLiteral("Gastroobjekt konnte nicht angelegt werden!");
inline const QString kOrtWaehlen = QStringLiteral("wählen sie zuerst einen gültigen Ort (Raum oder Etage)\nfür das Objekt (Tisch,Zimmer) aus!");

inline constexpr int kHoechsteTischnummer = 1000;

// Set by the till's settlement, cleared by the floor plan each time it opens a table: with the plan's
// "open the till again at once" the plan reopens the table only after a bill was settled.
inline bool AbrechnungGestartet = false;

// A stored position counts when it lies strictly between 0 and 3000; anything else puts the tile at 0.
int PlanPosition(int gespeichert);

// A tile dragged by `delta` from `pos` on a form of size `form`: at least 2 from the top, never left of 0,
// never closer than 133 to the form's right edge nor 155 to its bottom.
QPoint ZiehKachel(const QPoint& pos, const QPoint& delta, const QSize& form);
// A background picture dragged likewise: only the top (2) and left (0) limits.
QPoint ZiehBild(const QPoint& pos, const QPoint& delta);

// A tile's size and the place a new one is first put at.
inline constexpr QSize kKachelGroesse{75, 87};
inline constexpr QPoint kKachelStart{7, 78};
// Where a new tile goes in a room of size `raum` whose tiles stand at `belegt`: the first place, in rows from
// kKachelStart a tile and a small gap apart, that touches no other tile and lies inside the room; kKachelStart
// when the room has no such place left.
QPoint FreieKachelPosition(const QList<QRect>& belegt, const QSize& raum);

// The number of a table as the plan's current-table field holds it: `Meldung` empty and `Nummer` set when
// it is an integer from 1 to 1000, otherwise the message for the user.
struct TTischnummerPruefung {
    int Nummer = 0;
    QString Meldung;
    bool Ok() const { return Meldung.isEmpty(); }
};
TTischnummerPruefung PruefeTischnummer(const QString& text);

// The inputs of the creation dialog, checked in its order: number, type, range. `FokusNummer` tells which
// control gets the focus back.
struct TNeuesObjektPruefung {
    int Nummer = 0;
    QString Meldung;
    bool FokusNummer = true;
    bool Ok() const { return Meldung.isEmpty(); }
};
TNeuesObjektPruefung PruefeNeuesObjekt(const QString& nummerText, bool typGewaehlt);

// The table's lock for the till, taken in the one conditional statement of LockTisch, so of two
// workstations and a phone going for the same table only one gets it; `Gesperrt` names a table someone else
// holds (also when the record read a moment earlier still showed it free).
enum class TTischSperre { Geholt, Gesperrt };
// `nachDemLesen` runs between the read and the lock (tests hold workstations there to meet in the gap).
TTischSperre HoleTischFuerKasse(int tischnummer, const QSqlDatabase& db = MainDb(), const QString& arbeitsplatz = GastroArbeitsplatz(),
                                const std::function<void()>& nachDemLesen = {});
