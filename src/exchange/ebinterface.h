#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "documents/rules/rechnungsexporte.h"
#include "exchange/exporteinstellungen.h"

#include <QDate>
#include <QString>

class QIODevice;
class TDataSet;
struct TEbInterfaceWriter;

// The Austrian e-invoice: one stored invoice as an ebInterface 6.0 document (ISO-8859-1, CR LF), the form
// public bodies take. The invoicing run writes it in its output-only mode while `AufrufKontext` is
// akEbInterface (documents/output/faktura.h): it opens the file "<folder>/<period>_RechnungNr_<n>.xml" and
// calls the seven block writers below on the invoice's print rows (`qry_rechnung`), the line writer once per
// position. The file is written under a temporary name and renamed when complete.
//
// What the document holds beyond the plain rows:
//   - the amounts of the lines are nets also with gross article prices, in the unit the invoice stores
//     (euro): each line's net is rounded to cents, and the class's last line takes what its class's stored
//     net leaves over, so every class's `TaxableAmount` is the stored net and the sum of its lines;
//   - each line's VAT is its net at its class's rate rounded to cents, the class's last line taking what the
//     class's stored VAT leaves over, so the lines of a class add up to its tax item;
//   - quantity times the unit price as written, less the line's reduction, is the line's amount: a line
//     with a discount declares the difference as `ReductionListLineItem`, with the discount's percentage
//     where it gives that amount; a line whose net made from a gross price differs from that product by a
//     rounding cent declares the cent as a reduction or a surcharge;
//   - the tax block has one item per class whose stored VAT or net is not 0 (a class of rate 0 too, so
//     the items add up to the total); an invoice without VAT (its four stored VAT amounts 0) has one item of
//     category "E" over the nets, and its lines carry "E" at 0 % as well;
//   - `TotalGrossAmount` and `PayableAmount` are the stored total, `PrepaidAmount` and `RoundingAmount` 0;
//   - `Delivery` only when the invoice names a delivery note or a service period of 21 characters: the
//     period when it is a valid "DD.MM.YYYY-DD.MM.YYYY", else the delivery date, and none without one;
//   - the countries by name with their ISO code where the program knows it;
//   - the bank block from Session().XmlBankdaten, an empty BIC left out; a cash discount only with its
//     last day.

// The seven block writers; each appends its part to the open file from the invoice's rows and throws what
// writing throws (EDatencheck). The line writer writes the data set's current row as line `nummer`.
void WriteEbInterfaceHeader(QIODevice& datei, TDataSet& rechnung);
void WriteEbInterfaceParties(QIODevice& datei, TDataSet& rechnung);
void WriteEbInterfaceDetailsHead(QIODevice& datei, TDataSet& rechnung);
void WriteEbInterfaceLineItem(QIODevice& datei, TDataSet& rechnung, int nummer);
void WriteEbInterfaceDetailsFoot(QIODevice& datei, TDataSet& rechnung);
void WriteEbInterfaceTax(QIODevice& datei, TDataSet& rechnung);
void WriteEbInterfacePayment(QIODevice& datei, TDataSet& rechnung);

// The writers as the invoicing run takes them.
TEbInterfaceWriter EbInterfaceWriter();

inline const QString kEbInterfaceNamespace = QStringLiteral("http://www.ebinterface.at/schema/6p0/");
inline const QString kEbInterfaceSteuersaetzeMeldung =
    QStringLiteral("MwSt Reihenfolge (muß 20%,10%,13%,0 sein) stimmt nicht für EBInterface!\r"
                   "Bitte wenden Sie sich per E-Mail an unseren Support.");

// The checks before anything is written, in this order: the firm's VAT rates of `heute` are exactly A 20,
// B 10, C 13, D 0; not in small-business mode (`KleinunternehmerMode`); the recipient exists and is charged
// VAT; bank name, account owner and IBAN are given, and fit the format (IBAN at most 34 characters, a BIC of
// 8 or 11 letters and digits when given, owner at most 70 characters). The message of the first that fails,
// or an empty text.
QString PruefeEbInterface(const TEbInterfaceAuftrag& auftrag, const QDate& heute, const QSqlDatabase& db = MainDb());

// Checks (ETestException with the message above), then writes the invoice's file through the invoicing run
// in output-only mode with `AufrufKontext` akEbInterface (reset afterwards, also on failure). A folder that
// does not exist is refused before the run. The file written.
QString EbInterfaceSchreiben(const TEbInterfaceAuftrag& auftrag, const QSqlDatabase& db = MainDb());

// The file the run writes for an invoice.
QString EbInterfaceDatei(const QString& ordner, int periode, int nummer);

// The service period of an invoice ("DD.MM.YYYY-DD.MM.YYYY", blanks around ignored) when it is one: both
// dates valid. False otherwise.
bool LeistungszeitraumLesen(const QString& text, QDate& von, QDate& bis);
