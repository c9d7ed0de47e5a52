#pragma once

#include "core/rules/prices.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// What the tills hand to the TSE and print from it: the process types, the process data of a receipt, a
// cash movement and an order round, and the QR text of a receipt.

enum TTseProcessType { ptKassenbeleg, ptBestellung, ptSonstigerVorgang };
// "Kassenbeleg-V1", "Bestellung-V1", "SonstigerVorgang".
QString TseProzesstyp(TTseProcessType typ);

// The five amounts of receipt process data: the general rate, the reduced rate, the average rates 10.7 %
// and 5.5 %, and 0 %.
using TTseBetraege = std::array<double, 5>;
enum TTseSlot { tsAllgemein = 0, tsErmaessigt = 1, tsDurchschnitt107 = 2, tsDurchschnitt55 = 3, tsNull = 4 };

// An amount as the process data write it: two decimals with a point, a minus sign for negative amounts,
// "0.00" for zero (never "-0.00").
QString TseBetrag(double betrag);

// "Beleg^" A "_" B "_" C "_" D "_" E "^" T ":" "Bar" or "Unbar".
QString TseBelegProzessdaten(const TTseBetraege& betraege, double gesamt, bool bar);

// The slot of a VAT class (0..3 for A..D) in the process data: A the general rate, B the reduced rate; C and D
// by their rate (10.7, 5.5 or 0). None for a class C or D of another rate: such an amount has no place.
std::optional<TTseSlot> TseSlotDerKlasse(int klasse, const TMwstSaetze& saetze);

// The refusal of an amount at a rate without a slot: "Ein Betrag zum Steuersatz 16 % kann in der TSE nicht
// aufgezeichnet werden!". Signed process data never leave an amount out.
QString TseOhnePlatz(double satz);
// A rate set a TSE till can sell with: every class has its slot. The refusal of the first class that has
// none (with its letter), nothing when all have one.
std::optional<QString> PruefeTseSaetze(const TMwstSaetze& saetze);

// One line of an order round: quantity, article name, price.
struct TTseBestellzeile {
    double Menge = 0;
    QString Name;
    double Preis = 0;
};
// One line per order line: quantity ";" the name in double quotes (a quote inside it written as three) ";"
// price; lines joined by a carriage return, none after the last.
QString TseBestellProzessdaten(const QList<TTseBestellzeile>& zeilen);

// A TSE time (Unix seconds) as the QR text writes it: UTC, "YYYY-MM-DDTHH:MM:SS.000Z".
QString TseZeitText(qint64 unixZeit);

// The twelve fields of the QR text of a receipt, "V0;…".
struct TTseQrDaten {
    QString ClientID;
    QString Prozessdaten;
    qint64 Transaktion = -1;
    qint64 Signaturzaehler = -1;
    qint64 Startzeit = -1;   // Unix seconds
    qint64 Logzeit = -1;     // Unix seconds of the finish
    QString Algorithmus;     // the TSE's signature algorithm
    QString Signatur;        // Base64
    QString PublicKey;       // Base64
};
// The public key travels as one line: a line break in the stored key is not written.
// `prozesstyp`: the type the transaction was finished with; empty for a receipt's "Kassenbeleg-V1".
QString TseQrText(const TTseQrDaten& d, const QString& prozesstyp = QString());
