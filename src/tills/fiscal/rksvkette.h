#pragma once

#include "core/data/database.h"
#include "tills/fiscal/belegfiskal.h"

#include <QSqlDatabase>
#include <QString>
#include <limits>

// The RKSV chain of a cash box. A cash box is a firm and a cash register id (the KassenID of its receipt rows):
// each cash box signs its receipts into one chain of its own, in the order they are signed (the order of
// their row keys, drawn under the save's lock). Two tills or two firms keep two chains; two workstations of one
// cash box take the chain's lock before they read its end, so they cannot sign after the same receipt.

QString Tabellenname(TBonTabelle tabelle);

// The signed text of an RKSV receipt begins "_R1-"; anything else (the default "A", empty, a TSE code) is no
// RKSV signature.
bool IstRksvSigniert(const QString& jwsString);
// The same as an SQL condition on a column.
QString RksvSigniertBedingung(const QString& spalte = QStringLiteral("JWSString"));

// Takes the lock of the firm's chains for the caller's write transaction (a server: the firm's row, held
// until the commit; SQLite's write transaction holds the database already). Every writer of a chain takes it
// before it reads the chain's end and before it draws a receipt number.
void SperreRksvKette(int firma, const QSqlDatabase& db = MainDb());

// The newest row of the cash box before the row `vorId` (all rows when omitted), or its newest row signed for
// RKSV (`nurSigniert`): found flag, JWSSignatur, JWSString, Umsatzzaehler. Read through the index of the cash
// box, never by scanning the table.
TVorherigerBeleg LeseVorherigenBeleg(TBonTabelle tabelle, int firma, const QString& kassenId, bool nurSigniert,
                                     const QSqlDatabase& db = MainDb(), qint64 vorId = std::numeric_limits<int>::max());
// The newest row of each till (the save: an ordinary receipt needs it signed).
TVorherigerBeleg ReadVorherigerBelegShop(int firma, const QString& kassenId, const QSqlDatabase& db = MainDb());
TVorherigerBeleg ReadVorherigerBelegGastro(int firma, const QString& kassenId, const QSqlDatabase& db = MainDb());

// Whether the cash box has a receipt signed for RKSV.
bool HatSignierteBelege(int firma, const QString& kassenId, TBonTabelle tabelle = TBonTabelle::Barverkaeufe,
                        const QSqlDatabase& db = MainDb());

// The greatest counter the table's Umsatzzaehler column keeps: 2^63 - 1, or 2^31 - 1 on a server whose
// column an upgrade has not widened yet.
qint64 GroessterUmsatzzaehler(TBonTabelle tabelle, const QSqlDatabase& db = MainDb());

inline const QString kStartbelegVorhanden = QStringLiteral("Es wurde bereits ein Startbeleg angelegt!");
inline const QString kUmsatzzaehlerVoll =
    QStringLiteral("Der Umsatzzähler der Kasse kann diesen Betrag nicht aufnehmen! Der Beleg wurde nicht gespeichert.");
