#pragma once

#include "tills/rules/bonsummen.h"

#include <QDateTime>
#include <QString>
#include <optional>

class TDataSet;

// The calculated fields of the till's queries on stored receipts, and the values new rows start with.

// The split of a stored receipt line: its amount (a net line when KundeBruttoNetto is not 0) in its
// article's class. `ausserhausRegel` (the receipt query; not the ticket queries): with gross prices a line
// stored with a take-away rate (AusserhausMwSt 0 or above) goes to every class of that rate instead.
TBonZeilenSplit SplitGespeicherteZeile(double preis, double menge, double rabatt, int kundeBruttoNetto,
                                       double ausserhausMwSt, const TArtikelSteuer& artikel, bool ausserhausRegel,
                                       const TBonKontext& k);

// The receipt total in the second currency (cb_zweitwaehrung with the rate ed_umrechnungzw); nothing when the
// second currency is off.
std::optional<double> BarBetragGesamtZW(double barBetragGesamt, bool zweitwaehrung, double kurs);

// The article journal's marker: 0; 1 for a take-away line (AusserhausMwSt 0 or above); 2 for a net line
// (KundeBruttoNetto 1), the later rule winning.
int JournalMarkierung(double ausserhausMwSt, int kundeBruttoNetto);

// New rows: a keyed line (the next local key, empty texts, zeros, no size), a parked line, a stored receipt row.
void NeueBonZeile(TDataSet& zeile);
void NeueParkZeile(TDataSet& zeile);
void NeueBarverkaufZeile(TDataSet& zeile, const QDateTime& jetzt);
