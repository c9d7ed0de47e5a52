#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "tills/fiscal/tse_dienst.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <array>

// The counting aid of the retail till's day closing: the counted notes and coins, the expected cash from the
// cash book, and the booking of the difference.

// The counts of the seven notes (500 .. 5) and the eight coins (2, 1 euro, 50 .. 1 cent).
struct TZaehlung {
    std::array<int, 7> Scheine{};
    std::array<int, 8> Muenzen{};
};
inline constexpr std::array<int, 7> kScheinwerte = {500, 200, 100, 50, 20, 10, 5};
// The coins in cents.
inline constexpr std::array<int, 8> kMuenzwerteCent = {200, 100, 50, 20, 10, 5, 2, 1};

double ScheinSumme(const TZaehlung& z);
double MuenzenSumme(const TZaehlung& z);
// "KASSEN-IST": notes and coins.
double KassenIst(const TZaehlung& z);

// "KASSEN-SOLL": the retail cash book's level of the till `kassa` (0: the firm's) from every cash row before
// tomorrow (carry-over, archive included, plus today's income minus today's expense).
double KassenSoll(const QDate& heute, int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb(), int kassa = 0);

inline const QString kZaehldifferenzWegenTse = QStringLiteral("Zähldifferenz kann nicht gebucht werden wegen TSE!");

struct TZaehldifferenz {
    bool Gebucht = false;    // the transaction was committed (a difference of 0 writes no row but is recorded)
    bool Geaendert = false;  // the expected cash is no longer the one the cashier saw: nothing was booked
    double Soll = 0;         // the expected cash at the booking
    double Differenz = 0;    // counted minus expected, rounded to cents
};
// Books the difference between the counted cash and the expected cash, the latter read again under the
// cash book's lock: more cash than expected is one income row "Zähldifferenz" in class D, less one expense
// row, none at 0 (period 0, receipt number "0", cash). With KassenSichV the row and its TSE record
// ("SonstigerVorgang", the difference at 0 % and as total) are written in one transaction; without a
// running TSE the booking is refused before anything is stored (ETestException).
// `gezeigtesSoll` is the expected cash the cashier saw: when a posting since then changed it, nothing is
// booked and the result says so (Geaendert) with the new expected cash and difference, to be shown and
// confirmed before the next call books them.
// `kassa`: the till counted; its row names it and its expected cash is its drawer's.
TZaehldifferenz BucheZaehldifferenz(double kassenIst, double gezeigtesSoll, const TKassenTseLage& tse,
                                    int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb(), int kassa = 0);

// The question when the expected cash changed between counting and booking.
QString ZaehldifferenzGeaendertFrage(const TZaehldifferenz& r);
