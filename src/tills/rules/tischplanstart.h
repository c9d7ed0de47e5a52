#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrotisch.h"
#include "core/data/einstellungen.h"
#include "tills/fiscal/kassentse.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// The floor plan's start-up and shut-down without widgets: the steps as a list that runs in order, the
// rules the steps apply, and the TSE transactions a killed till left open.

// ---- running the steps -------------------------------------------------------------------------------------

// One named step. `Zuruecknehmen` undoes what the step started (a timer, a device, a server) when a later
// step stops the start-up; `FehlerIgnorieren` lets the start go on past the step's own failure.
struct TAblaufSchritt {
    QString Name;
    std::function<void()> Tun;
    std::function<void()> Zuruecknehmen;
    bool FehlerIgnorieren = false;
};

struct TAblaufErgebnis {
    bool Vollstaendig = true;
    QString Schritt;             // the step that stopped the start-up
    QString Fehler;              // its message
    QStringList Ausgefuehrt;     // the steps that ran through, in order
    QStringList Fehlgeschlagen;  // "<step>: <message>" of every step that failed
    QStringList Zurueckgenommen; // the steps undone after the stop, last first
    QStringList Uebergangen;     // "<step>: <message>" of the steps whose failure is ignored
};

// The start-up: each step in turn (a step that ignores its failure notes it in Uebergangen). A failing step
// without FehlerIgnorieren stops it; then every step that ran
// before is undone, the last first (an undo that fails is noted and the rest still undone).
TAblaufErgebnis FuehreStartAus(const QList<TAblaufSchritt>& schritte);
// The shut-down: every step runs, also after one failed; the failures of the steps that do not ignore them
// are reported together in Fehlgeschlagen.
TAblaufErgebnis FuehreEndeAus(const QList<TAblaufSchritt>& schritte);

// ---- the rules of the steps -------------------------------------------------------------------------------

// The ticket counter starts again at 1 when the plan was not opened for more than 0.17 days (dt_merken: the
// program's date-time number of the last start).
bool TicketzaehlerZuruecksetzen(const QDateTime& jetzt, double dt_merken);
// The interval of the TSE time update: below 1000 ms it is one hour.
int ZeitAktualisierenIntervall(int eingestellt);
// Whether a tile's place goes back to the row at closing: only 1 .. 2999 (a tile dragged to 0 keeps the row's).
bool TischPositionSpeichern(int wert);
// Writes a tile's place at closing: the left into XPosition and the top into YPosition, each only when
// TischPositionSpeichern lets it (otherwise the stored value stays).
void SpeichereTischPosition(int tischnummer, int links, int oben, const QSqlDatabase& db = MainDb());
// The markers' places on the phones' screens (XPositionMobile, YPositionMobile) of one table.
void SpeichereMobilPosition(int tischnummer, int x, int y, const QSqlDatabase& db = MainDb());

// The first IPv4 address of this computer that is not the loopback, for the phones' set-up; empty without one.
QString ComputerIpAdresse();

// "Tische entsperren": every table's lock and every phone block freed, whoever holds them.
void EntsperreAlleTische(const QSqlDatabase& db = MainDb());

// The articles the online orders need: mode 1 (delivery platform) "HINWEIS" and "DELIVERY", mode 2 (in-house
// app) "Trinkgeld" and "Anmerkung". Each missing one is created in the article group of the first group row;
// the articles created.
QStringList ErzeugeHilfsartikel(int modus, const QSqlDatabase& db = MainDb());

// What the phones read at closing: the room colours and the side-dish texts into the settings row.
struct TEinstellungenFuerHandys {
    std::array<int, 9> FarbeLasche{};  // PackThreeBytes of cb_background1 .. 9
    std::array<QString, 12> Texte;      // ed_btext5 .. ed_btext16
    bool BeilageMit = false;   // the side-dish note's "mit" switch
    bool BeilageOhne = false;  // its "ohne" switch
};
void SpeichereEinstellungenFuerHandys(const TEinstellungenFuerHandys& e, const QSqlDatabase& db = MainDb());

// The RKSV part of the start-up before the card check: the VAT order of today and one firm. The message
// that stops the start-up (its first line for the activity log), nothing when the set-up is right.
std::optional<QString> PruefeRksvStart(int firma, const QDateTime& jetzt, const QSqlDatabase& db = MainDb());

// ---- TSE transactions left open -----------------------------------------------------------------------------

// The order rounds of older versions noted their transaction here after the TSE had started it (the rounds of
// this version note theirs in the TSE journal before the start, tse_journal.h); what such a till left is
// settled at the floor plan's start.
//
// Notes a started TSE transaction (in a transaction of its own: a till killed before the finish leaves the
// note); `prozessdaten` is what the finish will send.
void MerkeOffeneTseTransaktion(const QString& clientId, qint64 transaktion, const QString& prozesstyp, const QString& prozessdaten,
                               int tischnummer, const QSqlDatabase& db = MainDb(), const QString& arbeitsplatz = GastroArbeitsplatz());
// Removes the note once the transaction is finished.
void VergissOffeneTseTransaktion(const QString& clientId, qint64 transaktion, const QSqlDatabase& db = MainDb());

struct TOffeneTseErgebnis {
    int Beendet = 0;            // finished now
    int SchonBeendet = 0;       // the TSE knew them finished already (the note outlived the finish)
    int Nachgetragen = 0;       // of those, order rounds whose order was missing, stored now from the TSE's log
    QStringList Fehler;         // the finishes the TSE refused; their notes stay for the next start
    QStringList Protokoll;      // the lines for the activity log (the caller writes them)
};
// Finishes the transactions this workstation left open for the client id, each with the process type and
// data it was started for, and stores an order round's order. One the TSE had finished already (the till died
// between the finish and storing the order) is stored from the TSE's own log when its order is missing; a note
// whose log cannot be read stays. Every note is taken under its row's lock and removed in the same
// transaction, so of two plans starting at once only one sends the finish.
TOffeneTseErgebnis BeendeOffeneTseTransaktionen(TKassenTse& tse, const QString& clientId, const QSqlDatabase& db = MainDb(),
                                                const QString& arbeitsplatz = GastroArbeitsplatz());
