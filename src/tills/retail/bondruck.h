#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "core/report/report_pipeline.h"
#include "tills/rules/bonsummen.h"
#include "tills/rules/kassendruck.h"
#include "tills/rules/kasseneinstellungen.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class TQuery;
class TReport;

// Printing at the tills: the printing helper every till report goes through (receipts, tickets and, later,
// the restaurant's slips), and the receipt and ticket prints of the retail till (PrintBarverkaufBon,
// PrintTickets) with the handlers of their layouts "Reports/EpsonBon.rtm", "Reports/EpsonBonA4.rtm" and
// "Reports/Ticket.rtm", which are loaded from disk before each print.

// Applies the output settings and outputs the loaded report. False when a handler cancelled; errors of the
// template, the printer or the file are thrown.
bool KassenberichtAusgeben(TReport& report, const TKassenDruck& druck);
// What a till says once a report went to files (its own file target or the "PDF-Datei" printer): "PDF wurde
// in " (with `rtf` "RTF wurde in "), each file's full path on a line of its own, "erstellt".
QString DateiErstelltText(const QStringList& dateien, bool rtf = false);
// A print that returned without an error and left no file is no success.
inline const QString kDateiNichtErstellt = QStringLiteral("Die Datei %1 wurde nicht erstellt!");

// What the receipt layout's handlers read of the till besides the receipt's rows.
struct TBonDruckOptionen {
    TKassenEinstellungen E;
    bool KartenleserBereit = false;  // lbl_kartenleseratrust.Tag = 1: the RKSV signature card is ready
    QString TseSeriennummer;         // the TSE's serial number (ed_seriennummer)
};

// The statement of the receipt rows (qry_barverkauf; parameters pfirma, pPeriode, pnummer): every row of the
// receipt with its article, customer, firm and country columns. Rows whose article, customer or country is
// missing are printed all the same.
QString BarverkaufDruckSql();

// Prints a stored receipt with "Reports/EpsonBonA4.rtm" for the format "A4" and "Reports/EpsonBon.rtm" for any
// other; `kopien` copies. The VAT rows print the VAT split stored with the receipt, with the rates in force
// on the receipt's day. False when the receipt has no rows (nothing is printed).
bool PrintBarverkaufBon(TReport& report, int firma, int periode, int nummer, const TKassenDruck& druck, const QString& format,
                        const TBonDruckOptionen& optionen, const QSqlDatabase& db = MainDb());
// Prints a receipt that is not stored (the test receipt): its rows as the save would store them
// (BarverkaufZeilen), completed with the article, customer, firm and country columns.
bool PrintBarverkaufBonZeilen(TReport& report, const QList<QVariantMap>& zeilen, const TKassenDruck& druck, const QString& format,
                              const TBonDruckOptionen& optionen, const QSqlDatabase& db = MainDb());

// Prints the tickets of a stored receipt with "Reports/Ticket.rtm": for each line, AnzahlTickets tickets, one
// per run. True when every ticket was printed; false when one was cancelled. Errors are thrown.
bool PrintTickets(TReport& report, int firma, int periode, int nummer, const TKassenDruck& druck, const QSqlDatabase& db = MainDb());
// The same for the rows of a receipt that is not stored.
bool PrintTicketsZeilen(TReport& report, const QList<QVariantMap>& zeilen, const TKassenDruck& druck, const QSqlDatabase& db = MainDb());

// Texts of the receipt layout's handlers.
// "Re-Nr.: " with the number (the period's year and "-" in front with PrintPeriodeBeforeNumber); nothing for
// a test receipt (a negative number).
QString BonNummerText(int nummer, int periode, bool periodeVorNummer);
// The payment line: "BARZAHLUNG", "EC-CARD " / "KREDITKARTE " with the card reference "ID:" + the first 14
// characters of Zusatztext2 (when it has more than 13), "SCHECK", "RECHNUNG", for a credit note the till's
// credit-note text ("Gutschrift" when it is empty) with the cash it is paid out in, "Gutschrift BAR",
// "CHIP-ZAHLUNG".
QString ZahlungsartText(int zahlungsart, const QString& zusatztext2, const QString& gutschrifttext);
// The total's EAN-13, all 13 digits: prefix 1 + prefix 2 followed by the cents, in 6 digits after a 6-digit
// prefix and in 5 after a 7-digit one, then the check digit; so every cent is in the code. Empty for any other
// prefix length, and for an amount the digits cannot hold (from 10 000,00 and 1 000,00) or below zero. The
// symbol carries the first 12 digits and draws the check digit itself.
QString GesamtbetragEan(const QString& prefix1, const QString& prefix2, double betrag);

// ---- Building blocks of the till receipts (the restaurant's receipt uses them too) ----------------------

// The customer, firm and country columns the receipt layouts read ("Spalte" or "Spalte as Name"), and the
// select list "Tabelle.Spalte, ..." of such columns.
const QStringList& BonKundenSpalten();
const QStringList& BonFirmenSpalten();
const QStringList& BonLaenderSpalten();
QString BonSpaltenListe(const QString& tabelle, const QStringList& spalten);
// The rows of the statement (opened here), every name in lower case: the servers fold names, the pipeline
// finds them without case.
QList<QVariantMap> BonDruckZeilen(TQuery& q);
// The rows with the calculated fields of the receipt layouts: BarBetragGesamt, PreisU, Betrag, Betrag_A ..
// Betrag_D (the split of a stored line), MWST_A .. MWST_D (the rates of `k`), BarBetragGesamtZW (the second
// currency), and the fields `dazu` that `ergaenzen` sets on each row first.
std::shared_ptr<TMemoryPipeline> BonDruckPipeline(const QList<QVariantMap>& zeilen, const TBonKontext& k, bool zweitwaehrung, double kurs,
                                                  const QStringList& dazu, const std::function<void(QVariantMap&)>& ergaenzen);
// The line under a weighed line: its weight with three places and the unit, times the price per unit,
// "0,512 kg x 12,90 €/kg" (an article without a unit is sold by the kilogram).
QString GewichtsZeile(double menge, const QString& einheit, double preis, const QString& symbol);
// The display format of an amount after a currency symbol: "€ ,0.00;-€ ,0.00".
QString BonWaehrungsformat(const QString& symbol);
// The VAT class letter of an article's VAT key: "1" .. "4" -> "A" .. "D", other values unchanged.
QString MwstKlassenBuchstabe(const QString& schluessel);
// The VAT rows of a receipt's summary: each label MwstLabel + the class's rate + its symbol, each row
// `reg_mwst_a` .. `reg_mwst_d` visible when the receipt's stored net of the class is not 0; true when one is.
bool SetzeMwstZeilen(TReport& r, const TMwstSaetze& saetze);
// The net column of the VAT rows (`sum_betrag_a` .. `sum_betrag_d`) prints the split stored with the receipt:
// its net amounts, beside the VAT they were taxed with, not a sum made anew.
void BindeMwstNetto(TReport& r);
// The TSE block of a receipt from its QR text ("V0;..."): transaction (field 5), signature counter (6),
// start (7), finish (8), signature algorithm (9), time format (10), check value (11) and the TSE's serial
// number; missing labels are left out.
void SetzeTseFelder(TReport& r, const QString& qrText, const QString& seriennummer);
