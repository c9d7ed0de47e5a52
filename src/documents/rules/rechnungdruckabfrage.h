#pragma once

#include "documents/rules/rechnungssummen.h"
#include "documents/rules/belegdruckabfrage.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The print query of invoices (`qry_rechnung`, `qry_zahlscheine` and their preview twins): the print
// query of the pattern with the invoice's own calculated fields and, for each invoice among its rows, the
// invoice's figures.
//
// Calculated fields besides those of the pattern: `Skonto_Basis`, `Skonto_Basis_A`..`Skonto_Basis_D` (the
// line amount of an article that allows a cash discount, in total and in its VAT class). The rates are
// those of each invoice's value date, the rounding that of its recipient's country, so a range of
// invoices prints each with its own.
//
// Opening the query computes the figures of every invoice with the functions of rechnungssummen.h, from
// the rows as they are read: the same computation that stored the invoice's totals, so the printed
// invoice and its stored values agree, and printing writes nothing. The payment terms are those the
// invoice stores (its percentage and due dates); an invoice that stores none yet (a preview, a pro-forma
// run) takes the recipient's current terms.
//
// Beyond the columns of the pattern the SQL must deliver `Periode_re`, `Rechnung_nr`, `Status`, `Preis`,
// `Skontofaehig`, `Skontotage`, `Skontoprozent`, `Nettotage`, `Umrechnung`, `RappenRundung` and
// `Laender_Land` (the country row's key, null when the recipient's country is missing); `SkontoprozentA`,
// `SkontoGueltigBis` and `ZahlungBis` where the table has them.
class TRechnungDruckAbfrage : public TBelegDruckAbfrage {
    Q_OBJECT
public:
    TRechnungDruckAbfrage(const QString& name, const QString& sql, QObject* parent = nullptr);

    // How the rows fall into invoices and which dates and terms their figures take. The defaults are those
    // of stored invoices; the pro-forma run and the preview set their own before opening.
    struct TOptionen {
        // A change of any of these columns (rows in this order) starts the next invoice.
        QStringList Rechnungsfelder{QStringLiteral("Firma"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr")};
        // Set: the VAT rates and due dates of every invoice count from this date, not from the rows'
        // `Valutadatum` (the rows of a pro-forma run are delivery notes without one).
        QDate Valutadatum;
        // The recipients' current terms, whatever the rows store (rows that are no invoice yet).
        bool Kundenbedingungen = false;
        // A negative total is a credit note whatever the rows' status (the preview's rows have none).
        bool GutschriftNachVorzeichen = false;
    };
    TOptionen Optionen;

    struct TRechnung {
        QStringList Schluessel;  // the values of Optionen.Rechnungsfelder
        TRechnungsdaten Daten;
        TBelegKontext Kontext;
        TZahlungsbedingungen Bedingungen;  // the stored terms, else the recipient's current ones
        TRechnungsbetraege Betraege;       // zero while the firm has no VAT rates on the value date
        QDate SkontoGueltigBis, ZahlungBis;  // the due dates printed: stored, else counted from the terms
    };
    const std::vector<TRechnung>& Rechnungen() const { return m_rechnungen; }
    // The invoice of the current row, or of a key; nullptr when there is none.
    const TRechnung* RechnungDerZeile() const;
    const TRechnung* Rechnung(int firma, int periode, int nummer) const;
    // The invoice whose key columns (Optionen.Rechnungsfelder) have these values, as text.
    const TRechnung* Rechnung(const std::function<QString(const QString& feld)>& wert) const;

    // The current row as printed, with its cash-discount parts; the module's published CalcFields handler
    // calls it.
    const TRechnungsZeile& Rechnungszeile() const;

    const TBelegKontext& KontextDerZeile() const override;

    // A country whose conversion factor is 0 or empty, or a firm without VAT rates on an invoice's value
    // date: refused with a message (ETestException) before anything prints.
    void PruefeRechnungen() const;

protected:
    void Geoeffnet() override;

private:
    int RechnungsIndex() const;

    std::vector<TRechnung> m_rechnungen;
    std::vector<int> m_zeileZuRechnung;
    mutable std::vector<std::optional<TRechnungsZeile>> m_zeilen;
};
