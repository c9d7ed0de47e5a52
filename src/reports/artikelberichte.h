#pragma once

#include "core/data/database.h"
#include "core/report/report.h"
#include "core/report/report_pipeline.h"
#include "core/rules/prices.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <memory>

class TQuery;

// The printed article lists: the price list ("Artikel-Preisliste", Reports/Artikelliste.rtm) and the stock
// list ("Artikel-Lagerbestand", Reports/Artikellagerbestand.rtm). Widget-free, so the forms stay thin.

inline const QString kMeldungKeineArtikelFuerDruck = QStringLiteral("keine Daten für Druck!");

// Sort orders of both lists ("Sortierreihenfolge").
enum TArtikellistenSortierung { alsSuchbegriff = 0, alsArtikelnummer = 1 };

// Price kinds of the price list ("Preisart").
enum TArtikellistenPreisart { apNetto = 0, apBrutto = 1 };

// qry_artikelliste of the price list, ordered by group and then search term or number. Inactive articles
// are listed too; a negative group lies outside 0..32767 and so never appears under "Alle Gruppen".
QString ArtikellisteSql(int sortierung);
// qry_artikelliste of the stock list: stock-managed articles only, optionally those with stock > 0, with
// their size scheme, purchase and sales values.
QString ArtikellagerSql(int sortierung, bool nurMitBestand);

// The rate of an article's VAT key 1..4 (classes A..D); 0 for any other key.
double ArtikelMwstSatz(const TMwstSaetze& saetze, int mwstSchluessel);

// Preis<i>Netto and Preis<i>Brutto of one stored price by the firm's price kind (0 net, 1 gross): the other
// side at the rate, nothing rounded; both null for any other price kind.
struct TArtikelNettoBrutto {
    QVariant Netto, Brutto;
};
TArtikelNettoBrutto ArtikelNettoBrutto(double preis, double satz, int preisartDerFirma);

// The field the price column shows for "Nettopreis"/"Bruttopreis" and "Preis 1".."Preis 6".
QString ArtikellistePreisfeld(int preisart, int preisNummer);

// Rows of a list query read as the report asks for them: only a window of recent rows is held in memory;
// a step back before the window reads the statement again from the start. The row count comes from a
// count statement over the same conditions. Extra fields are computed per row by `berechnen`.
class TArtikelPipeline : public TReportPipeline {
public:
    using TBerechnung = std::function<void(const TArtikelPipeline&, QVariantList& row)>;
    TArtikelPipeline(const QSqlDatabase& db, const QString& sql, const QString& countSql, const QVariantMap& params,
                     const QStringList& zusatzfelder = {}, TBerechnung berechnen = {});
    ~TArtikelPipeline() override;

    QStringList FieldNames() const override { return m_felder; }
    int RowCount() const override { return m_anzahl; }
    QVariant Value(int row, int field) const override;

    // How often the statement was run (tests: the report reads forward).
    int Durchlaeufe() const { return m_durchlaeufe; }

private:
    void Starten() const;
    void Lesen(int row) const;

    QSqlDatabase m_db;
    QString m_sql;
    QVariantMap m_params;
    QStringList m_felder;
    int m_spalten = 0;  // fields of the statement; the computed ones follow
    int m_anzahl = 0;
    TBerechnung m_berechnen;
    mutable std::unique_ptr<TQuery> m_query;
    mutable int m_naechste = 0;  // the row the query stands on
    mutable std::deque<QVariantList> m_fenster;
    mutable int m_basis = 0;  // row of m_fenster.front()
    mutable int m_durchlaeufe = 0;
};

// Choices of both forms.
struct TArtikellistenWahl {
    int Gruppe = -17;  // -17 "Alle Gruppen": 0..32767
    int Sortierung = alsSuchbegriff;
    bool MitBilder = false;
    bool MitBeschreibung = false;
    // price list
    int Preisart = apNetto;
    int PreisNummer = 1;  // 1..6
    QString Abschlusstext;
    // stock list
    bool MitGroessenschema = false;
    bool NurMitBestand = false;
};

// What both lists share: rp_artikelliste over pl_artikelliste, open only during a print.
class TArtikelBericht {
public:
    virtual ~TArtikelBericht() = default;
    // Loads the template and binds its handlers; throws EReportFehler.
    virtual void LoadTemplate() = 0;
    // Lets go of the rows, so the list statement is not kept open between prints.
    void Schliessen();

    TReport rp_artikelliste{QStringLiteral("rp_artikelliste")};
    std::shared_ptr<TArtikelPipeline> Zeilen;

protected:
    void Oeffnen(std::shared_ptr<TArtikelPipeline> zeilen);
    TArtikellistenWahl m_wahl;
};

// The price list.
class TArtikelliste : public TArtikelBericht {
public:
    static const QString kTemplateFile;  // "Artikelliste.rtm"

    // Reads the rates of the firm on the day and opens the list. False when there are no rows.
    bool Oeffnen(const TArtikellistenWahl& wahl, int firma, int preisartDerFirma, const QDateTime& heute,
                 const QSqlDatabase& db = MainDb());
    void LoadTemplate() override;
};

// The stock list.
class TArtikellagerliste : public TArtikelBericht {
public:
    static const QString kTemplateFile;  // "Artikellagerbestand.rtm"

    bool Oeffnen(const TArtikellistenWahl& wahl, const QSqlDatabase& db = MainDb());
    void LoadTemplate() override;
};
