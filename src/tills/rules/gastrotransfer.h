#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrotisch.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <exception>
#include <functional>

// Moving order lines from one table to another: the lines the waiter left ticked for settlement
// (MengeAbrechnen not 0) go to the target table whole, with every column kept but the table and a new line
// number after the target's highest. The move is one write transaction: all ticked lines arrive, or none.

// A line of the source table as the till's grid showed it; the move takes it only in that state.
struct TTransferZeile {
    int Position_X = 0;
    double Menge = 0;
    double MengeAbrechnen = 0;
    bool WirdAbgerechnet() const { return MengeAbrechnen != 0; }
};

struct TTransferErgebnis {
    // false: the target is held by another workstation or a phone, nothing was written
    bool Verschoben = false;
    // (number on the source, number on the target) of every moved line, in the source's order
    QList<QPair<int, int>> Nummern;
};

inline const QString kTransferKeineDaten = QStringLiteral("keine Daten zum Transferieren!");
// lines on the table, but none left ticked: a move would carry nothing over
inline const QString kTransferNichtsAngehakt =
    QStringLiteral("Keine Position zum Transferieren angehakt!\rHaken Sie die Positionen an, die auf den anderen Tisch sollen.");
// "Sie können nicht auf denselben " + object kind + " transferieren!"
QString TransferDenselbenMeldung(const QString& hinweis);
// "Artikeln transferieren nach\r\n" + object kind + " Nr. " + target
QString TransferFrage(const QString& hinweis, int ziel);
// The error of a failed move as the waiter sees it (the transaction was rolled back): a line another till
// changed meanwhile as that reason alone, any other error in the general error box.
QString TransferFehlerMeldung(const std::exception& fehler);
// The object kind a small symbol names: "Tisch", "Barhocker", "Zimmer" for the types 1, 2, 3, else empty.
QString TransferHinweis(int idTypNr);

// Moves the ticked lines of `zeilen` (the source's lines as shown) from `quelle` to `ziel`, numbered after
// the target's highest Position_X in the order of their source numbers, and sets the kitchen, bar and pastry
// change stamps, all in one write transaction. The target's row is read under its lock: a table locked by
// anyone but `arbeitsplatz` refuses the move (Verschoben false). A ticked line that no longer stands as
// shown (quantities changed, settled, moved or deleted by another writer) fails the move. A number a writer
// outside this program took meanwhile draws the whole move again. Any failure rolls everything back, logs
// "Fehler Gastroartikeltransfer <error>" and reaches the caller. `nachZeile` (for tests) runs after each
// moved line, before the commit.
TTransferErgebnis TransferiereGastroPositionen(int quelle, int ziel, const QList<TTransferZeile>& zeilen,
                                               const QSqlDatabase& db = MainDb(),
                                               const QString& arbeitsplatz = GastroArbeitsplatz(),
                                               const std::function<void(int zeile)>& nachZeile = {});
