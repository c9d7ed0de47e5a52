#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QString>
#include <optional>

// A customer number and an article number as types of their own, so that the two statistics routines, whose
// arguments stand in opposite orders, cannot be called with customer and article swapped.
struct TKundenNr {
    explicit TKundenNr(int nummer) : Nummer(nummer) {}
    int Nummer;
};
struct TArtikelNr {
    explicit TArtikelNr(const QString& nummer) : Nummer(nummer) {}
    QString Nummer;
};

// One booked sale line (or, with the negated quantity, its cancellation) as the document stores it: the
// unit price gross or net by CurrentPreisart, the line's purchase price and discount percent.
struct TStatistikPosten {
    QDate Datum;
    double Menge = 0.0;
    double Preis = 0.0;
    double Einkaufspreis = 0.0;
    double Rabatt = 0.0;
    // The recipient's RappenRundung when the caller already has it (StatistikRappenRundung); read from the
    // recipient's customer and country rows when empty.
    std::optional<int> RappenRundung;
    // With gross prices: the article's VAT rate of the day when the caller already has it (a till receipt
    // carries the day's rates); read from the article and the firm's rates when empty.
    std::optional<double> Steuersatz;
};

// The recipient's RappenRundung as the statistics apply it: 0 when customer or country is missing. A run
// over many rows of one recipient reads it once and hands it on in TStatistikPosten.
int StatistikRappenRundung(int firma, TKundenNr rechnungsempfaenger, const QSqlDatabase& db = MainDb());

// Adds quantity, net revenue after discount (cents; five cents when the recipient's country has
// RappenRundung 2) and cost (quantity x purchase price, cents) to the month row of the customer in
// Kundenstatistik; with StatistikAufRechnungsempfaenger to the invoice recipient's row. Runs inside the
// caller's transaction; database errors are thrown.
void UpdateKundenstatistik(int firma, TKundenNr kunde, TArtikelNr artikel, const TStatistikPosten& posten,
                           TKundenNr rechnungsempfaenger, const QSqlDatabase& db = MainDb());
// The same for the month row of the article in Artikelstatistik; the customer only decides the rounding
// through the recipient's country.
void UpdateArtikelstatistik(int firma, TArtikelNr artikel, TKundenNr kunde, const TStatistikPosten& posten,
                            TKundenNr rechnungsempfaenger, const QSqlDatabase& db = MainDb());
// Both of the above for one line, its amounts computed once (a document's rows, the invoicing run).
void UpdateStatistiken(int firma, TArtikelNr artikel, TKundenNr kunde, const TStatistikPosten& posten, TKundenNr rechnungsempfaenger,
                       const QSqlDatabase& db = MainDb());
