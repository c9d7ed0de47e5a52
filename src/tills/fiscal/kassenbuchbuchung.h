#pragma once

#include "core/data/database.h"
#include "tills/fiscal/belegsummen.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The cash book's income posting of the retail till (PostKassenbuchShopEinnahme): the receipt save and its
// storno post through here, inside their write transaction, so the cash book is committed or rolled back
// with the receipt. It books into the cash book (kassenbuch.h) unless a test registered a posting of its own.

inline const QString kKassenverkauf = QStringLiteral("Kassenverkauf");

// One posting: the firm, the receipt's period and number, the payment kind, the time, the receipt's split,
// the text of the entry ("Kassenverkauf") and the till that made it (its number; 0 for none known).
struct TKassenbuchEinnahme {
    int Firma = 0;
    int Periode = 0;
    int Belegnummer = 0;
    int Zahlungsart = 0;
    QDateTime Datum;
    TBelegSummen Summen;
    QString Vorgang;
    int Kassa = 0;
};
using TKassenbuchShopBuchung = std::function<void(const TKassenbuchEinnahme& einnahme, const QSqlDatabase& db)>;
// Registers a posting in place of the cash book's (an empty function returns to the cash book).
void RegisterKassenbuchShopEinnahme(TKassenbuchShopBuchung buchung);
// Posts through the registered posting, else into the cash book; errors are thrown to the save, which rolls
// back.
void PostKassenbuchShopEinnahme(const TKassenbuchEinnahme& einnahme, const QSqlDatabase& db = MainDb());
