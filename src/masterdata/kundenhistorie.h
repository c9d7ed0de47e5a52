#pragma once

#include "core/data/query.h"
#include "core/rules/zahlungsarten.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// What a customer has received, shown on the page "Rechnungen" of the customer master: invoices, delivery
// notes, orders, offers and retail-till receipts of the customer's firm. The statements take :pfirma and
// :pkunde; nothing here changes data.

// One line per invoice (its rows grouped), newest period and number first.
QString RechnungenUebersichtSql();
// One line per delivery note.
QString LieferscheineUebersichtSql();
// One line per order, with the customer's name.
QString AuftraegeUebersichtSql();
// One line per offer, with the customer's name and KANU, the typed name followed by the customer's name,
// joined in the dialect's way.
QString AngeboteUebersichtSql(TSqlDialect dialekt);
// One line per retail-till receipt (restaurant receipts are not listed), by payment kind, newest first.
QString ShopkasseSql();

// The mark of an invoice line, from its payment state (ZahlungsStatus):
// overdue when it is "Keine Zahlung" or a dunning state and `heute` is more than 7 days after ZahlungBis;
// "Uneinbringbar", "Bezahlt", and "Teil bezahlt" followed by the amount.
enum class TRechnungsMarke { Keine, Ueberfaellig, Uneinbringbar, Bezahlt, TeilBezahlt };
TRechnungsMarke RechnungsMarke(const QString& zahlungsStatus, const QDateTime& zahlungBis, const QDate& heute);
// A delivery note that was invoiced (status 50 to 59, a collective invoice 55 too).
bool LieferscheinVerrechnet(int status);
