#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The takings of the restaurant till per employee and payment kind: of the receipts no closing has taken
// yet (qry_angestellteheute) and of one closing (qry_angestelltetagesabrechnung). A receipt is stored as one
// row per position, each with the receipt's amount, so every receipt counts once.
struct TAngestelltenUmsatz {
    int Firma = 0;
    int Kassa = 0;
    int AngNr = 0;
    QString Angestellte;
    int Zahlungsart = 0;
    QString ArtZahlung;  // the restaurant's payment text
    double Umsatz = 0;
    // Of a closing only.
    QDateTime Tagesabrechnung;
    int TagesabrechnungNummer = 0;
};

// 0 "BARZAHLUNG", 1 "EC-CARD", 2 "KREDITKARTE", 3 "SCHECK", 4 "RECHNUNG", 5 "SONSTIGES"; empty otherwise.
QString GastroArtZahlungText(int zahlungsart);

// The open receipts (Status 0) of the till, ordered by firm, till, employee number, employee, payment kind.
QList<TAngestelltenUmsatz> AngestellteHeute(int firma, int kassa, const QSqlDatabase& db = MainDb());
// The receipts of one closing, ordered by firm, till, closing date, employee number, employee, payment kind.
QList<TAngestelltenUmsatz> AngestellteTagesabrechnung(int firma, int kassa, int tagesabrechnungNummer, const QSqlDatabase& db = MainDb());
