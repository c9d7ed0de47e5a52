#pragma once

#include "core/data/database.h"
#include "core/rules/stock.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The stock side of the article master: the manual booking of the stock history page and its calculator.

inline const QString kMeldungKeineGueltigeMenge = QStringLiteral("keine gültige Menge!");
inline const QString kMeldungKeineLagerfuehrung = QStringLiteral("Artikel hat keine Lagerführung.Siehe Artikelstamm!");
inline const QString kAnmerkungLagerzugang = QStringLiteral("Lagerzugang Artikelstamm");
// A new article's opening stock with the stock history on is booked through the history, which needs stock
// keeping.
inline const QString kMeldungAnfangsbestandOhneLagerfuehrung = QStringLiteral(
    "Der Anfangsbestand wird über die Lagerchronologie gebucht und braucht die Lagerführung.\r"
    "Setzen Sie bitte die Lagerführung oder den Lagerbestand auf 0.");

// The quantity typed into ed_bar_l in the locale's form ("2,5"); none when the text is no number.
std::optional<double> LagerMengeAusText(const QString& text, const QLocale& locale = QLocale());

// One manual booking: "+" takes `zugang` > 0 into stock, "-" passes it negative.
struct TLagerZubuchung {
    QString Artikel;
    double Zugang = 0.0;
    QString Benutzer;  // employee of the history row
    QDateTime Zeit;
    int Firma = 0;
};
// Books the stock (store 0, no size slots) and writes the history row "Lagerzugang Artikelstamm" from what
// was booked, both in one transaction: without NegativerLagerbestandErlaubt a removal is cut to the stock
// there is, and the history tells that figure. On an error nothing is booked; RunInTransaction shows and
// logs it ("Fehler Lagerbuchung: ...") and the result says Gebucht false.
TLagerBuchung ArtikelLagerZubuchen(const TLagerZubuchung& buchung, const QSqlDatabase& db = MainDb());

// The calculator of the stock field: a sum of numbers in the locale's form with + - * / and parentheses
// ("12+3*2", "(10-2,5)/3"); none when the text is not such a sum or divides by zero.
std::optional<double> RechnerErgebnis(const QString& text, const QLocale& locale = QLocale());
// Whether the calculator's result replaces the stock: not 0 and not the stock already there.
bool RechnerUebernehmen(double ergebnis, double bestand);
