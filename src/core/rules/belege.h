#pragma once

#include "core/data/database.h"

#include "core/rules/stock.h"

#include <QString>

// Quantities of an order line per size slot: the total and Menge1 .. Menge30 (Groessen[0] .. [29]).
struct TGroessenMengen {
    double Menge = 0.0;
    TGroessenArray Groessen{};

    void Reset() { *this = TGroessenMengen(); }
    // Slot 1..30.
    double& MengeN(int slot) { return Groessen[slot - 1]; }
    double MengeN(int slot) const { return Groessen[slot - 1]; }
};

// What of an order line (firm, order period, order number, article) was already delivered (delivery-note
// rows), invoiced (invoice rows) or sold at the retail till: sums over the rows that carry the order in
// Periode_au_merken / Auftrag_nr_merken; 0 where there are none.
TGroessenMengen ReadAuftragGeliefert(int firma, int periode, int auftrag, const QString& artikel, const QSqlDatabase& db = MainDb());
TGroessenMengen ReadAuftragVerrechnet(int firma, int periode, int auftrag, const QString& artikel, const QSqlDatabase& db = MainDb());
TGroessenMengen ReadAuftragBarverkauft(int firma, int periode, int auftrag, const QString& artikel, const QSqlDatabase& db = MainDb());

// The statements behind them (parameters pfirma, pperiode, pauftrag, partikel): one row with the total
// "Menge" + suffix and the thirty size sums "Groessen" + suffix + slot, the suffix being
// "AuftragBereitsGeliefert" for delivered and "AuftragBereitsVerrechnet" for invoiced and sold quantities.
// The order module hosts them as qry_MengeAuftragBereitsGeliefert, ..Verrechnet and ..Barverkauf.
enum class TAuftragsmenge { Geliefert, Verrechnet, Barverkauft };
QString AuftragsmengenSql(TAuftragsmenge art);

// Creates the one-time customer 0 "Einmalkunden Erfassung" of the firm unless it exists. Its customer group
// is the lowest of Kundengruppen, its country the lowest of Laender (0 for an empty table). A failure to read
// either shows "Kundengruppe für Nullkunde nicht gefunden!" or "Land für Nullkunde nicht gefunden!" and is
// thrown on.
void EnsureEinmalkunde(int firma, const QSqlDatabase& db = MainDb());

// Logs one collective invoicing run in Sammelfakturen under the next run number (shared by all firms).
// Runs inside the caller's invoicing transaction. Returns the run number.
int WriteSammelfaktura(int firma, int periode, int vonRechnung, int bisRechnung, const QSqlDatabase& db = MainDb());
