#pragma once

#include "core/data/database.h"
#include "tills/fiscal/belegfiskal.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// What a till receipt says of the receipt it stands for, so that a storno or a receipt written by a change of
// the payment kind can be told from a sale on paper: a storno names the receipt it cancels, and of the two
// receipts a change of the payment kind writes, the storno names the receipt that replaces the cancelled one and
// the new receipt the one it replaces. The link is the remark (Hinweis) both keep on every row, "Storno von
// Barverkauf Nr. <n>" (kStornoHinweis) and "Ersatz für Barverkauf Nr. <n>" (kErsatzHinweis), in the period of
// the receipt <n>, which is theirs as well.

// The remark of the receipt that replaces a cancelled one with another payment kind, followed by the cancelled
// receipt's number.
inline const QString kErsatzHinweis = QStringLiteral("Ersatz für Barverkauf Nr. ");

struct TBelegBezug {
    enum class TArt { Keiner, Storno, Ersatz };
    TArt Art = TArt::Keiner;
    int Nummer = 0;       // the receipt cancelled or replaced
    QDateTime Erfassung;  // when it was stored; invalid when it is no longer there
    int ErsetztDurch = 0; // a storno written by a change of the payment kind: the receipt that replaces; 0 none
};

// What the receipt of `firma` and `periode` with the remark `hinweis` refers to (the shop's archive is read for a
// receipt no longer in its table).
TBelegBezug LiesBelegBezug(TBonTabelle tabelle, int firma, int periode, const QString& hinweis, const QSqlDatabase& db = MainDb());

// The heading of such a receipt: "STORNO", "ERSATZBELEG"; empty for any other.
QString BelegBezugTitel(const TBelegBezug& bezug);
// The lines under the heading, the receipts named as the till prints their numbers (`nummerText`, "Re-Nr.: 17"):
// "Storno zu Re-Nr.: 17 vom 15.12.2026 09:00", for a change of the payment kind also "Zahlungsart geändert,
// ersetzt durch Re-Nr.: 19"; the new receipt "Ersatz für Re-Nr.: 17 vom 15.12.2026 09:00" and "Zahlungsart
// geändert". One line each.
QString BelegBezugText(const TBelegBezug& bezug, const std::function<QString(int nummer)>& nummerText);
