#pragma once

#include "documents/rules/belegabfrage.h"
#include "documents/rules/belegbetraege.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The print query of a document module (`qry_lieferschein`, `qry_auftrag`, `qry_rechnung` ...): the rows of
// one document on the main connection with the calculated fields every document report prints:
//   Betrag, Betrag_A .. Betrag_D   the amount of the position and the amount again in its VAT class
//   MWST_A .. MWST_D               the four rates of the document's firm on its date
// The SQL must deliver `Firma`, the rate date column named at construction (`Lieferdatum`, `Auftragsdatum`,
// `Valutadatum` ...), `PreisU`, `Menge`, `Rabatt`, `MWST` (the article's class), `MWST_Faehig` and
// `Kunden_Land`.
//
// Opening the query fixes the document's figures from its first row: the VAT rates valid on the document's
// date and the five-cent rounding of the customer's country, which also becomes `CurrentRappenRundung`.
// So every position and the summary use the rates of the document's date, and nothing of the previously
// printed document carries over.
class TBelegDruckAbfrage : public TBelegAbfrage {
    Q_OBJECT
public:
    TBelegDruckAbfrage(const QString& name, const QString& sql, const QString& datumFeld, QObject* parent = nullptr);

    const TBelegKontext& Kontext() const { return m_kontext; }
    // Firm and rate date of the document (its first row).
    int Firma() const { return m_firma; }
    const QDateTime& Belegdatum() const { return m_datum; }
    // A VAT row exists for the document's firm and date (false while closed or empty).
    bool MwstSaetzeGefunden() const { return m_kontext.Saetze.Gefunden; }

    // The amounts of the current row; the module's published CalcFields handler. The default is the
    // rule every document shares (DruckBetrag); a module whose positions print differently sets its own.
    std::function<TDruckBetrag(const TBelegDruckAbfrage&)> CalcFields;
    TDruckBetrag StandardBetrag() const;
    // The amounts of the current row, computed once per row.
    const TDruckBetrag& Zeilenbetrag() const { return BetragDerZeile(); }

    // The figures of the current row's document. One document per query by default; a query over several
    // documents (a range of invoices) gives each its own.
    virtual const TBelegKontext& KontextDerZeile() const { return m_kontext; }

protected:
    // After the document's figures are read on opening; the rows are there, the first one is current.
    virtual void Geoeffnet() {}

private:
    void KontextLesen();
    const TDruckBetrag& BetragDerZeile() const;

    QString m_datumFeld;
    TBelegKontext m_kontext;
    int m_firma = 0;
    QDateTime m_datum;
    mutable std::vector<std::optional<TDruckBetrag>> m_cache;  // per row, computed once
};

// What differs between the print statements of the documents. Every one selects the position columns
// (without the position's `Einheit`: the unit comes from the article master), `PreisU` (the unit price
// converted by the customer's country) and the article, customer, firm and country columns the reports
// print. Article, customer, country and firm are joined outer: a position whose master rows were deleted
// still prints with empty master texts, and a one-time customer joins the customer row 0 of the firm.
struct TBelegDruckSql {
    QString Tabelle;          // "Artikelpositionen", "ArtikelpositionenVorschau", "Angebotspositionen"
    QString PeriodeSpalte;    // "Periode_ls": parameter pPeriode
    QString NummerSpalte;     // "Lieferschein_nr": parameter pnummer
    QString BildFlag;         // the article's picture flag of the kind: "BildAufLieferschein"
    bool MitSession = false;  // preview rows of one program run: parameter psession
    QString Bedingung = QString();  // a further condition on the rows, or empty
};
// Parameters pfirma, pPeriode, pnummer (and psession); ordered by Position_X.
QString BelegDruckSql(const TBelegDruckSql& art);
