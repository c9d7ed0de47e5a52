#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>

class TQuery;

// The lists of the evaluations: widget-free reads of stored documents, till receipts and stock history.
// They only read and run without a transaction, so another workstation's bookings show at the next read.

// A list as the grids and exports show it: field names and rows.
struct TAuswertungsListe {
    QStringList Felder;
    QVector<QVariantList> Zeilen;

    int Spalte(const QString& feld) const;  // case-blind; -1 when absent
    QVariant Wert(int zeile, const QString& feld) const;
};

// Whole days from Von to Bis: pvondatum = Von, pbisdatum = pbisdatum2 = Bis + 1 day; a column counts when it
// lies between the first two and differs from the third, so all of day Bis counts and midnight after it not.
struct TTagesbereich {
    QDate Von, Bis;
    void Setze(TQuery& q, const QString& suffix = QString()) const;
    void Setze(QVariantMap& parameter, const QString& suffix = QString()) const;
};

// A list's statement and the values it binds by name (without the colon); the rule runs exactly this, so a
// benchmark can run it bare beside the rule.
struct TAuswertungsAbfrage {
    QString Sql;
    QVariantMap Parameter;
};

// Articles a customer bought: invoice positions (Rechnung_nr <> 0) and till positions of the firm in the days,
// one row per position; with `summieren` one row per article with Gesamtmenge over both sources.
TAuswertungsListe KundenArtikel(int firma, int kunde, const TTagesbereich& tage, bool summieren, const QSqlDatabase& db = MainDb());
TAuswertungsAbfrage KundenArtikelAbfrage(int firma, int kunde, const TTagesbereich& tage, bool summieren);

// Customers of an article by invoice of every firm; with `summieren` one row per customer.
TAuswertungsListe KundenZuArtikel(const QString& artikel, const TTagesbereich& tage, bool summieren, const QSqlDatabase& db = MainDb());
TAuswertungsAbfrage KundenZuArtikelAbfrage(const QString& artikel, const TTagesbereich& tage, bool summieren);

// Stock history of all articles (empty `artikel`) or one, newest first; NeuerBestand = AlterBestand + Menge,
// 0 where that is below 0.
TAuswertungsListe Lagerchronologie(const QString& artikel, const TTagesbereich& tage, const QSqlDatabase& db = MainDb());

inline const QString kMeldungEinnahmenAngestellte =
    QStringLiteral("Einnahmen der Angestellten darf nur jemand mit Administratorrechte einsehen!");

// Takings of each till employee of the firm in the days (receipts of every status): Angestellte, AngNr,
// Eingenommen, each receipt counted once by its key. Only for a user with the right to the till's day
// closings, and never for a till employee with a restricted till: else ETestException
// (kMeldungEinnahmenAngestellte) and nothing is read.
TAuswertungsListe EinnahmenAngestellte(int firma, const TTagesbereich& tage, const QSqlDatabase& db = MainDb());

// Day closings of the retail till in the days, newest first: Kassa, Tagesabrechnung, TagesabrechnungNummer,
// TagesabrechnungGesamtbetrag (settled receipts of payment kinds 0..6, each once, RoundToCents),
// ErsterBeleg and LetzterBeleg (times of the first and last receipt).
TAuswertungsListe Tagesabrechnungen(int firma, const TTagesbereich& tage, const QSqlDatabase& db = MainDb());

// Yearly till turnover of every active customer with till receipts, the ten years from `erstesJahr`:
// the customer columns, Jahr1..Jahr10 and Gesamt.
TAuswertungsListe KundenJahresumsaetze(int erstesJahr, const QSqlDatabase& db = MainDb());

// The columns of the day-closing grid as the exports write them ("Kasse", "Tagesabrechnung", "Umsatz",
// "Erster Beleg", "Letzter Beleg"); the amount as a number.
QList<struct TExportSpalte> TagesabrechnungsSpalten();
// The rows of a list for the export writers.
struct TExportQuelle AuswertungsQuelle(const TAuswertungsListe& liste);
// The day closings into an Excel workbook ("Tagesumsaetze.xlsx" as the save dialog proposes), with a title
// row; returns the file written. Throws EDatencheck with a German message.
// `fortschritt` hears the rows as they are written (position, maximum) and once more at the end.
using TExportFortschritt = std::function<void(int position, int maximum)>;
QString ExportiereTagesabrechnungen(const TAuswertungsListe& liste, const QString& datei, const TExportFortschritt& fortschritt = {});
// The progress dialog's text: "Exporting (<percent>% finished)", the percent rounded; empty without a maximum.
QString ExportFortschrittText(int position, int maximum);
