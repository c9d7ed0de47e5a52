#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "documents/rules/belegbetraege.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

// The totals of an invoice: the VAT block, the total, the cash-discount base and amount, the credit-note
// decision and the due dates, in the four cases gross or net prices and recipient liable to VAT or not.
//
// One computation serves printing and storing. The invoice creation (the invoice page's save, the
// invoicing run, invoices from orders) calls SpeichereRechnungssummen inside its transaction, and from then
// on the invoice's rows hold its totals; printing computes the printed figures with the same functions from
// the same rows and writes nothing. Amounts printed are in the recipient's currency (prices times the
// country's `Umrechnung`); amounts stored are divided back by that factor, every one of them alike
// (`Rechnungsbetrag`, `MWSTABetrag_O`..`MWSTDBetrag_O`, `MWSTANetto`..`MWSTDNetto`, `Skontobasis`,
// `Skontobetrag`), so exports read them as they stand and never convert again.

// One position of an invoice as printed: its amount (TDruckBetrag) and the part of it that allows a cash
// discount, in total and in its VAT class (`Skonto_Basis`, `Skonto_Basis_A`..`_D`), for an article with
// `Skontofaehig` 1. A position without a VAT class 1..4 is in no class column; it counts in the total
// (which the discount of a VAT-free recipient takes) with net prices, and not with gross prices.
struct TRechnungsZeile {
    TDruckBetrag Betrag;
    double SkontoBasis = 0;
    std::array<double, kMwstKlassen> SkontoBasisKlasse{};
};
TRechnungsZeile RechnungsZeile(const TBelegKontext& kontext, double preisU, double menge, double rabatt, int klasse,
                               bool mwstFaehig, bool skontofaehig);

// The sums of one invoice's positions, as the report's group footer sums them.
struct TRechnungsSummen {
    std::array<double, kMwstKlassen> Klasse{};              // sums of Betrag_A .. Betrag_D
    double Betrag = 0;                                      // sum of Betrag
    double SkontoBasis = 0;                                 // sum of Skonto_Basis
    std::array<double, kMwstKlassen> SkontoBasisKlasse{};   // sums of Skonto_Basis_A .. _D
    void Addiere(const TRechnungsZeile& zeile);
};

// What an invoice's totals depend on besides its positions.
struct TRechnungsKopf {
    TBelegKontext Kontext;       // rates on the value date, price kind, rounding of the recipient's country
    bool MwstFaehig = false;     // the recipient's `MWST` is 1
    int Status = 50;             // 52: a cancellation invoice is never a credit note
    double Skontoprozent = 0;    // the invoice's cash-discount percentage, in cents of a percent
};

// The figures of one invoice in the recipient's currency.
struct TRechnungsbetraege {
    TMwstBlock Block;                                   // VAT per class, classes in use, places, total
    std::array<double, kMwstKlassen> Klassensumme{};    // S_A .. S_D in cents: net with net prices, else gross
    std::array<double, kMwstKlassen> Netto{};           // taxable net per class (S made net with gross prices)
    double Skontobasis = 0;                             // discountable amount with its VAT where VAT applies
    double Skontobetrag = 0;                            // the cash discount
    bool IstGutschrift = false;                         // total below 0 (in cents) and not a cancellation
    double Gesamt() const { return Block.Gesamt; }
};
TRechnungsbetraege BerechneRechnung(const TRechnungsSummen& summen, const TRechnungsKopf& kopf);

// The payment terms of an invoice: cash-discount days and percentage, net days.
struct TZahlungsbedingungen {
    int Skontotage = 0;
    double Skontoprozent = 0;
    int Nettotage = 0;
};
// The terms an invoice was created with, read back from what it stores: the percentage `SkontoprozentA`,
// the days from the value date to `SkontoGueltigBis` and to `ZahlungBis` (0 where a date is not set).
TZahlungsbedingungen GespeicherteBedingungen(const QDate& valutadatum, double skontoprozentA,
                                             const QDate& skontoGueltigBis, const QDate& zahlungBis);
// A stored date counts as not set when it is null or the empty date of older databases (before 1900).
bool DatumGesetzt(const QDate& datum);

// The values an invoice stores in each of its rows.
struct TRechnungsSpeicherwerte {
    double Rechnungsbetrag = 0;
    std::array<double, kMwstKlassen> MwstBetrag{};  // MWSTABetrag_O .. MWSTDBetrag_O
    std::array<double, kMwstKlassen> MwstNetto{};   // MWSTANetto .. MWSTDNetto
    double Skontobasis = 0;
    double Skontobetrag = 0;
    double SkontoprozentA = 0;
    QDate SkontoGueltigBis;  // null: not set (no discount days)
    QDate ZahlungBis;        // null: not set (no net days)
};
// The stored values: every amount divided by the conversion factor of the recipient's country and rounded
// to cents; the due dates counted from the value date. The factor must not be 0.
TRechnungsSpeicherwerte Speicherwerte(const TRechnungsbetraege& betraege, double umrechnung,
                                      const TZahlungsbedingungen& bedingungen, const QDate& valutadatum);

// One stored invoice as its totals need it: the header of its first row and its positions, read with the
// joins of the invoice print (position, article, recipient, recipient's country; outer joins, so a position
// whose article or recipient was deleted still counts). The recipient's VAT liability and country are those
// the invoice stores once it stores them, else the recipient's current ones.
struct TRechnungsdaten {
    int Firma = 0, Periode = 0, Nummer = 0;
    int Status = 50;
    QDate Valutadatum;
    bool MwstFaehig = false;
    TZahlungsbedingungen KundenBedingungen;  // the recipient's terms as they are now
    double Umrechnung = 1;                   // of the recipient's country; 1 when the country is missing
    int RappenRundung = 0;
    int Land = 0;                            // the recipient's country
    bool LandGefunden = false;
    // The recipient as the invoice keeps it (`Empfaenger_MWST`, `Empfaenger_Land`, null until stored): what
    // MwstFaehig and Land were taken from, null where neither the invoice nor the recipient tells.
    QVariant EmpfaengerMwst, EmpfaengerLand;
    TMwstSaetze Saetze;                      // of the firm on the value date
    // What the invoice stores already (any of its rows): the terms it was made with.
    bool SkontoprozentGespeichert = false;
    double GespeichertesSkontoprozent = 0;
    QDate GespeichertSkontoGueltigBis, GespeichertZahlungBis;
    struct TPosition {
        double Preis = 0, Menge = 0, Rabatt = 0;
        int Klasse = 0;
        bool Skontofaehig = false;
    };
    std::vector<TPosition> Positionen;
};
// Empty positions when the invoice has no rows.
TRechnungsdaten LeseRechnungsdaten(int periode, int rechnung, const QSqlDatabase& db = MainDb(),
                                   int firma = Session().CurrentFirma);

// The conversion factor of the invoice's recipient; refuses 0 or an empty factor of an existing country
// with a message naming the country (ETestException) instead of dividing by zero.
double PruefeUmrechnung(const TRechnungsdaten& daten);

// Computes the figures of a read invoice with the cash-discount percentage and the price kind
// (CurrentPreisart). Refuses an invoice whose firm has no VAT rates on its value date (ETestException).
TRechnungsbetraege BerechneRechnung(const TRechnungsdaten& daten, double skontoprozent, int preisart);

// Computes the totals, VAT amounts, nets, cash-discount values and due dates of the stored invoice (firm,
// period, number) and writes them into every row of it, with the recipient's VAT liability and country
// (`Empfaenger_MWST`, `Empfaenger_Land`), so a later print never follows a change of the master data. The invoice creation calls it inside its
// transaction, after the rows are written and before anything is printed; without an open transaction it
// opens its own. The terms are the recipient's as they are now, those the invoice stores once it stores
// some: its percentage and due dates never move afterwards, also not into rows added later. Refuses (ETestException) an invoice without rows, a
// recipient's country whose conversion factor is 0 or empty, and a firm without VAT rates on the value date.
void SpeichereRechnungssummen(int periode, int rechnung, const QSqlDatabase& db = MainDb(),
                              int firma = Session().CurrentFirma);

// Stored invoices of an older database that lack these values (rows whose `MWSTABetrag_O`, `MWSTANetto`,
// `Skontobasis`, `Skontobetrag` or `SkontoprozentA` is empty) get them once, in one transaction: only the
// empty columns are written, `Rechnungsbetrag` only where the VAT amounts were never written, so nothing an
// invoice already stores changes. An invoice that cannot be computed (conversion factor 0, no VAT rates) is
// left as it is and named in the activity log. Returns the number of invoices completed. Runs after every
// connect of the main database; once every invoice is complete it marks that in the settings row
// (`RechnungssummenErgaenzt`) and from then on reads nothing but the mark.
int ErgaenzeRechnungssummen(const QSqlDatabase& db = MainDb());
