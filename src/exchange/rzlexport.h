#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "documents/rules/rechnungsexporte.h"
#include "exchange/exporteinstellungen.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

class TQuery;

// The booking file for the accounting program RZL: the stored invoices of a year (and month) as
// semicolon-separated lines of 32 fields, each field followed by ";", two lines (booking and counter-booking)
// per invoice, or two per VAT class with a net for domestic invoices. Windows-1252, CR LF.
//
// The amounts come as the invoice stores them, in euro (documents/rules/rechnungssummen.h); the amounts in
// a recipient's own currency are those times its country's factor (`Umrechnung`), rounded to cents. Amounts
// are written "0.00;-0.00" with the decimal separator of the regional settings, dates "ddmmyyyy". Field 17
// of a domestic line is the class's VAT rate on the invoice's date.

// One invoice of the source statement `qry_rechnungen_rzl`.
struct TRzlRechnung {
    int Kunde = 0;  // the customer, not the recipient
    int Rechnung_nr = 0;
    QDate Rechnungsdatum;
    int Status = 50;
    double Rechnungsbetrag = 0;
    std::array<double, 4> Netto{};  // MWSTANetto .. MWSTDNetto
    std::array<double, 4> Mwst{};   // the invoice's VAT per class
    // of the recipient and its country
    int MWST = 1, InnerGemLieferung = 0, Mahnung = 0;
    QString UIDNummer;
    QString Waehrung;
    double Umrechnung = 1;
};

enum class TRzlFall { Inland, Export, EULieferung, Bauleistung };
// Tested in this order, a later match replacing an earlier one: construction service (Mahnung 1, MWST 0),
// intra-EU delivery (InnerGemLieferung 1, MWST 0), export (MWST 0, neither flag); every other is domestic.
TRzlFall RzlFall(const TRzlRechnung& r);

struct TRzlKonten {
    QString Inland, Drittland, EULieferung, Bauleistung;
};
TRzlKonten RzlKonten(const TRechnungsexportEinstellungen& e);

// The lines of one invoice joined by CR LF (no CR LF after the last); `saetze` are the rates of the invoice's
// date. A domestic invoice without a net in any class gives an empty text.
QString BuildRzlBuchungen(const TRzlRechnung& rechnung, const TRzlKonten& konten, const TMwstSaetze& saetze);

// An invoice as the source statement gives its current row.
TRzlRechnung RzlRechnung(const TQuery& zeile);

// "<folder>/<year>_<month text>_RZL_Export.csv"
QString RzlDatei(const QString& ordner, const QString& jahrText, const QString& monatText);

// Writes the booking file of the period into the folder `ed_pfadrzl` (an existing file of that name is
// deleted first). A year that is not a number, or a folder that does not exist, is refused before anything
// is written (ETestException / EDatencheck). An error while the lines are written is shown by the exporter
// and the result is empty; otherwise the file written.
std::optional<QString> RzlExportieren(const TRzlAuftrag& auftrag,
                                      const TRechnungsexportEinstellungen& einstellungen = LeseRechnungsexportEinstellungen(),
                                      const QSqlDatabase& db = MainDb());
