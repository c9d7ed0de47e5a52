#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// A table's reservations of one day, without widgets: two slots (midday and evening), each stored as the
// positions in the dialog's hour and quarter lists, and the one row per table and day that holds them.

inline const QString kKeineReservierung = QStringLiteral("keine Reservierung");
inline const QString kReservierungOhneTisch = QStringLiteral("Gastroobjekt wurde nicht gefunden!");

// The hour list: 0 "keine Reservierung", 1..16 "09".."24", 17..24 "01".."08" (the night after the day).
QStringList ReservierungsStunden();
// The quarter list: 0 "exakt", 1 "1/4 nach", 2 "1/2 vor", 3 "1/4 vor".
QStringList ReservierungsViertel();
// The text of an hour index; empty outside 0..24.
QString ReservierungsStunde(int index);
// The index of an hour text ("21" -> 13, "keine Reservierung" -> 0); -1 for a text the list does not hold.
int ReservierungsStundenIndex(const QString& stunde);

struct TReservierungsSlot {
    int Stunde = 0;  // 0: no reservation
    int Viertelstunde = 0;
    QString Name;
    bool operator==(const TReservierungsSlot&) const = default;
};

struct TReservierung {
    int Tisch = 0;
    QDate Tag;
    TReservierungsSlot Mittag;  // reservation #1
    TReservierungsSlot Abend;   // reservation #2
};

// The table's reservations of the day; both slots empty when the day has no row.
TReservierung LeseReservierung(int tisch, const QDate& tag, const QSqlDatabase& db = MainDb());

// "OK": writes both slots into the table's row of the day, appending it the first time. The table's floor
// object is locked first, so two workstations saving the same table and day queue up: the later one finds
// the row the first appended and overwrites it, and there is never a second row. A table that no longer
// exists throws ETestException with kReservierungOhneTisch. `nachDemLesen` runs between the read of the
// row and its write (tests meet there).
void SpeichereReservierung(const TReservierung& r, const QSqlDatabase& db = MainDb(), const std::function<void()>& nachDemLesen = {});
