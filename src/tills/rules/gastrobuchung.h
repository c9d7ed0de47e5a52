#pragma once

#include "core/data/database.h"
#include "core/rules/kassenartikel.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "tills/rules/gastrotisch.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The booking rule of the restaurant's order lines: every writer of GastroPositionen (the till's article
// buttons, the PLU pad, the tip, online and app orders) appends its lines through here, so a line number is
// drawn and its row inserted in one write transaction, and a number another writer (a waiter's phone)
// took meanwhile is drawn again instead of doubling or losing a line.

// One order line as it is inserted; Position_X is drawn by the insert.
struct TGastroZeile {
    int Tischnummer = 0;
    int Position_X = 0;
    QString Artikel, ArtikelName, Einheit, Info, KuechenInfo, Markierung, Angestellter;
    double Menge = 0, MengeAbrechnen = 0, Preis = 0, PreisOriginal = 0, Einkaufspreis = 0;
    double Rabatt = 0, RabattFuerAnzeige = 0, Gesamt = 0, BonBetrag = 0;
    int IstKuechenArtikel = 0, IstSchankArtikel = 0, IstGebaeckArtikel = 0;
    int MWSTSatz = 0, Lagerfuehrung = 0, Abrechnen = 0, Erledigt = 0;
    QDateTime ZeitStempel;
    QString ZeitStempelString;
};

// The order round's stamp as the lines carry it: 17 digits "YYYYMMDDHHMMSSZZZ".
QString RundenZeitStempelText(const QDateTime& wann);

// MAX(Position_X) + 1 of the table's lines, 1 for a table without lines. Decides a write only inside the
// transaction of InsertGastroZeilen, which locks the drawing first.
int NextPositionsNummer(int tischnummer, const QSqlDatabase& db = MainDb());

// The bounds of the documents for one order line: quantity, price, discount and purchase price finite and
// within 999 999 999, the line's amount within 999 999 999,99 (betragsgrenzen.h). The German message naming
// the line ("Position 3: Der Preis … liegt außerhalb …"), empty when it may be stored. A price of NaN or
// infinity would otherwise be summed into the table, signed by the TSE and posted to the cash book.
QString GastroZeilenFehler(int position, double menge, double preis, double rabatt, double einkaufspreis = 0);
// The first such message among the table's lines (only those of the order round `runde` when one is given,
// both the quantity and the part to bill of each); empty when every line fits. What other devices (the waiter
// phones) wrote is checked with it before it is signed or settled.
QString GastroTischBetraegeFehler(int tischnummer, const QString& runde = QString(), const QSqlDatabase& db = MainDb());

// Appends the lines in one write transaction: each draws its Position_X (written back into the list) and
// is inserted; `Text` is the first 50 characters of the kitchen note. A number taken meanwhile by a writer
// outside this program rolls the whole batch back and draws again (a few times); no line is ever half
// written. A line beyond the bounds of GastroZeilenFehler throws ETestException with its message and the batch
// writes nothing. `nachZeile` (for tests) runs after each inserted row, before the commit.
void InsertGastroZeilen(QList<TGastroZeile>& zeilen, const QSqlDatabase& db = MainDb(),
                        const std::function<void(int zeile)>& nachZeile = {});

// The restaurant's price lookup: the list prices, the purchase price and the break percentages from the
// button's snapshot, or from the article master when there is no button (an unknown article leaves the
// record cleared); the first quantity break whose threshold (above 0) the quantity reaches reduces all six
// prices by its percentage, unrounded. No customer prices.
void DetermineArtikelPreise(const TArtikelDatenX* knopf, const QString& artikel, double menge, TPreisDaten& daten,
                            const QSqlDatabase& db = MainDb());

// The quantity keys of one tap.
enum class TMengenTaste { M1, M2, M3, M4, MMinus };
inline constexpr int kMaxTippAnzahl = 99;
inline const QString kTippAnzahlMeldung = QStringLiteral("Bitte eine Menge von 1 bis %1 eingeben!");

// One tap on an article button: the table, the button's article, the waiter's name, the quantity key (the
// count typed for M4), the price level 1..3, the order round and the table discount of the sale header.
struct TGastroTipp {
    int Tischnummer = 0;
    TArtikelDatenX Knopf;
    QString Angestellter;
    TMengenTaste Taste = TMengenTaste::M1;
    int Anzahl = 0;  // M4 only
    int Preisstufe = 1;
    QDateTime Runde;
    double TischRabatt = 0;
    // The PLU pad books its count (M4) as lines of -1 while MMinus is down.
    bool Minus = false;
    // Gesamt of the lines: five cents with 2 (CurrentRappenRundung), else cents.
    int RappenRundung = 0;
};

struct TGastroTippErgebnis {
    QList<TGastroZeile> Zeilen;  // as inserted, with their numbers
    int Anzahl = 0;              // units keyed (0: nothing)
    int Vorzeichen = 1;          // -1 with MMinus
};

// Books one tap: n lines of one unit each (1, 5, 10, the typed count, or one line of -1) at the level's price
// after the quantity break, all in one transaction together with the kitchen, bar and pastry change stamps
// of the article and, when the sale carries a table discount, that discount on the table. A count of 0 or
// less (a cancelled count dialog) books nothing; a count above kMaxTippAnzahl throws ETestException.
TGastroTippErgebnis BucheArtikelTipp(const TGastroTipp& tipp, const QSqlDatabase& db = MainDb(),
                                     const std::function<void(int zeile)>& nachZeile = {});

// The table discount: RabattFuerAnzeige on every line of the table, Rabatt on the lines of discountable
// articles, and Gesamt of every changed line recomputed. Nothing for a table without lines.
void ApplyTischRabatt(int tischnummer, double rabatt, const QSqlDatabase& db = MainDb());
// The discount stored with the table (RabattFuerAnzeige of its first line), 0 without lines.
double GespeicherterTischRabatt(int tischnummer, const QSqlDatabase& db = MainDb());

// The tip line: "Trinkgeld 10,00 %" at Basisbetrag x Prozent / 100, VAT class of the article "TRINKGELD"
// (created with class D when missing). Returns false, with the log line "Artikel für TRINKGELD nicht
// gefunden!", when the article cannot be had.
bool AddTrinkgeldPosition(int tischnummer, double basisbetrag, double prozent, const QDateTime& runde,
                          const QSqlDatabase& db = MainDb());

// True for a waiter whose rights are restricted (either restriction flag of the employee).
bool IstEingeschraenkterKellner(const TAngestellteDaten& kellner);

// What a deleted line was, for the dispenser's correction.
struct TGeloeschteZeile {
    bool Geloescht = false;
    QString Artikel;
    int PLU = 0;
};

// Deletes one line of the table. A restricted waiter may delete only lines of this opening ("N") when
// `nurNeueLoeschbar` is set: ETestException "Sie dürfen nur neue Bonierungen löschen!" and nothing changes.
// Stamps the article's monitors and logs "Artikel Gastrokasse <Artikel> gelöscht.Angestellter <name>/Tisch
// <n>". A line another writer removed meanwhile deletes nothing.
TGeloeschteZeile LoescheGastroZeile(int tischnummer, int position, const TAngestellteDaten& kellner, bool nurNeueLoeschbar,
                                    const QSqlDatabase& db = MainDb());
inline const QString kNurNeueLoeschbar = QStringLiteral("Sie dürfen nur neue Bonierungen löschen!");

// What a table's tile on the floor plan shows after a change: all lines ticked for billing again
// (MengeAbrechnen := Menge), the open amount with the currency symbol in front ("€12,50") and red while the
// table has lines, the tiles' own colour without. The fast total serves gross prices for a customer with
// VAT, the full sums every other case.
struct TTischKachelStand {
    double Gesamt = 0;
    bool HatPositionen = false;
    QString Text;
    int Farbe = 0;  // TColor, red in the low byte
};
inline constexpr int kKachelFarbeFrei = 10083581;  // $0099DCFD
inline constexpr int kKachelFarbeBelegt = 0x0000FF;
TTischKachelStand RefreshTischKachelStand(int tischnummer, const TTischSummenArt& art, const QString& waehrung,
                                          const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
// The same without ticking the lines again (the floor plan's build): the amount of every line at its whole
// quantity, whatever a split bill left unticked.
TTischKachelStand ReadTischKachelStand(int tischnummer, const TTischSummenArt& art, const QString& waehrung,
                                       const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
