#pragma once

#include "core/data/database.h"

#include <QString>
#include <functional>
#include <optional>

// The cancellation ("Storno") of a stored invoice: a new invoice document with `Status` 52 whose rows are the
// invoice's rows with negated quantities and amounts, numbered in the current invoice period, with the
// goods back in stock and the sales taken out of both statistics.
//
// An invoice is cancelled at most once, and a cancellation is never cancelled itself. The cancellation's
// rows keep every column of the rows they cancel (customer, recipient, delivery dates, prices, texts,
// delivery-note and order references, `Erfassungzeit`), which is also how a cancellation finds the invoice
// it cancels: by its first row's customer, recipient, article, position, delivery-note reference and entry
// time. It starts unpaid ("Keine Zahlung", nothing paid) and has no due dates of its own, so nothing dunns it;
// the cancelled invoice's rows get the payment state "Storniert".
//
// Stock comes back only where the invoice took it: rows of a delivery note always (the note booked them),
// rows keyed on the invoice page when the stock history holds the invoice's booking; without a history the
// invoice page's switch decides. The goods return to the store the history names, else to `Lagerort`.

struct TStornoAuftrag {
    int Firma = 0;
    int Periode = 0;  // Periode_re of the invoice to cancel
    int Nummer = 0;   // Rechnung_nr
    int Lagerort = -17;          // ed_lagerort: the store when the history names none (-17: none)
    bool Lagerabbuchen = false;  // cb_lagerabbuchen: only when no stock history is kept
};

struct TStornoErgebnis {
    int Periode = 0;  // the cancellation's Periode_re: the current invoice period
    int Nummer = 0;   // its Rechnung_nr
    int Zeilen = 0;
};

// The text of the cancellation's `Hinweis`.
QString StornoHinweis(int rechnungNr);

// The payment state the cancelled invoice keeps in `ZahlungsStatus`: its claim is settled by the
// cancellation, so it is neither shown as overdue nor dunned.
inline const QString kZahlungsStatusStorniert = QStringLiteral("Storniert");

// The number of the cancellation of the stored invoice (firm, period, number), -1 when it has none (or does
// not exist).
int StornoDerRechnung(int firma, int periode, int nummer, const QSqlDatabase& db = MainDb());

// Writes the cancellation inside the caller's transaction (its own when none is open). Refusals and
// failures are thrown as ETestException: "Rechnung <n> wurde nicht gefunden!", "Eine Stornorechnung kann
// nicht storniert werden!", "Rechnung <n> wurde bereits storniert (Storno Nr. <m>)!", the numbering's
// "Rechnungsnummer ermitteln gescheitert!"; the caller's rollback leaves nothing behind.
TStornoErgebnis SchreibeStorno(const TStornoAuftrag& auftrag, const QSqlDatabase& db = MainDb());

// "Storno erzeugen" without the question: the cancellation in one transaction of its own. A failure rolls
// back, shows "Ein Fehler ist aufgetreten! ..." and logs "Fehler Rechnungsstorno: <error>"; `status` sees
// the transaction's status texts. Nothing when it was rolled back.
std::optional<TStornoErgebnis> StornoErzeugen(const TStornoAuftrag& auftrag,
                                              const std::function<void(const QString&)>& status = {},
                                              const QSqlDatabase& db = MainDb());
