#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TQuery;

// The article and customer statistics without a window: the ranking list, the month values of the charts,
// the period totals and the rows of the statistics report. They only read the monthly statistics that the
// saves of documents and till receipts write, never inside a write transaction, so another workstation's
// booking shows only when the user computes again.

// Which of the twin pages: articles (Artikelstatistik, Artikelstamm, Artikelgruppen) or customers
// (Kundenstatistik, Kundenstamm, Kundengruppen).
enum class TStatistikArt { Artikel, Kunde };

// The value kinds of the charts, in the order of their radio groups.
enum TStatistikWert { swDeckungsbeitrag = 0, swUmsatz = 1, swMenge = 2 };

// The order of the ranking list, in the order of its radio group.
enum TStatistikReihung { srName = 0, srDeckungsbeitrag = 1, srUmsatz = 2, srMenge = 3 };

// A range of whole months as keys Jahr*12+Monat, both included.
struct TMonatsbereich {
    int Von = 0;
    int Bis = 0;
    bool Leer() const { return Bis < Von; }
    int VonJahr() const;
    int BisJahr() const;
};
int MonatsSchluessel(const QDate& datum);
int MonatAusSchluessel(int schluessel);  // 1..12
int JahrAusSchluessel(int schluessel);

// The group bounds: "Alle" 0..32767, "Spez." the number as both.
struct TGruppenbereich {
    int Von = 0;
    int Bis = 32767;
};

// "Spez." needs a whole number: "Artikelgruppe muß Zahl sein!" / "Kundengruppe muß Zahl sein!".
TGruppenbereich GruppenbereichAus(TStatistikArt art, bool spezial, const QString& gruppe);

// The two date texts of a page: each must be a date ("kein gültiges von Datum!", "kein gültiges bis Datum!")
// and the to-month must not lie before the from-month ("von Datum darf nicht größer als das bis Datum
// sein!"); two days of one month pass in either order. Throws ETestException.
TMonatsbereich MonatsbereichAus(const QString& vonText, const QString& bisText);
// A date as the date edits take it: "dd.mm.yyyy" (or two-digit years, or "yyyy-mm-dd"); invalid otherwise.
QDate StatistikDatum(const QString& text);

// The three sums of a statistics row, a month or a period.
struct TStatistikWerte {
    double Nettoerloes = 0.0;
    double VariableKosten = 0.0;
    double Menge = 0.0;
    double Wert(TStatistikWert art) const;
};

// One line of the ranking list. `Nummer` is the article number or the customer number as text.
struct TStatistikZeile {
    int Firma = 0;
    QString Nummer;
    QString Name;
    double Wert = 0.0;  // the ranking value with a negative sign: the ascending order puts the largest first
    double Nettoerloes = 0.0;
    double VariableKosten = 0.0;
    double Menge = 0.0;
    double Gewinn = 0.0;
};

// The ranking of the firm's articles (customers) over the months, within the group range, in the list's
// order: by name, or by `Wert` ascending; rows of equal name or value by number, so the order is stable.
// Articles (customers) without a master row do not appear.
QList<TStatistikZeile> StatistikListe(TStatistikArt art, int firma, const TMonatsbereich& monate, const TGruppenbereich& gruppen,
                                      TStatistikReihung reihung, const QSqlDatabase& db = MainDb());
// The SQL of the ranking per order (the `Wert` line differs); exposed for the index check.
QString StatistikListeSql(TStatistikArt art, TStatistikReihung reihung);
void SetzeListenParameter(TQuery& q, TStatistikArt art, int firma, const TMonatsbereich& monate, const TGruppenbereich& gruppen);

// One statistics row of an article (customer) and month; 0 when there is none.
TStatistikWerte ReadMonatswert(TStatistikArt art, int firma, const QString& nummer, int monat, int jahr,
                               const QSqlDatabase& db = MainDb());
// The sums of one month over the articles (customers) of the group range.
TStatistikWerte ReadMonatswertGesamt(TStatistikArt art, int firma, int jahr, int monat, const TGruppenbereich& gruppen,
                                     const QSqlDatabase& db = MainDb());
// The sums over the whole month range and group range.
TStatistikWerte ReadGesamtBetraege(TStatistikArt art, int firma, const TMonatsbereich& monate, const TGruppenbereich& gruppen,
                                   const QSqlDatabase& db = MainDb());

// What a chart shows: its title (lines separated by "\n"), the names of its two series and, per month of
// the range, the label and the values of that month and of the same month one year before.
struct TChartPunkt {
    int Jahr = 0;
    int Monat = 0;
    QString Label;
    double Wert = 0.0;
    double Vorjahr = 0.0;
};
struct TChartDaten {
    QString Titel;
    QString Serie;
    QString SerieVorjahr;
    QList<TChartPunkt> Punkte;
};

// "Jä", "Fe", "Mä", ... "De" by month number.
QString MonatsLabel(int monat);
// "Jän", "Feb", ... "Dez" by month number; other numbers as they are.
QString MonatsName(int monat);
// The series names of a value kind: "Deck.Beitr." / "Umsatz" / "Menge" and the same + " Vorjahr".
QString SerienName(TStatistikWert art);

// The statements of the two charts: one article's (customer's) months of the range and the year before,
// and the months of all of a group range, grouped (parameters as SetzeListenParameter with the range
// widened by the year before); exposed for the index check and the benchmark.
QString ChartEinzelnSql(TStatistikArt art);
void SetzeChartEinzelnParameter(TQuery& q, TStatistikArt art, int firma, const QString& nummer, const TMonatsbereich& monate);
QString ChartGesamtSql(TStatistikArt art);
TMonatsbereich MitVorjahr(const TMonatsbereich& monate);

// The month curve of one article (customer) against the year before. A reversed range gives no points.
TChartDaten ChartEinzeln(TStatistikArt art, int firma, const QString& nummer, TStatistikWert wert, const TMonatsbereich& monate,
                         const QSqlDatabase& db = MainDb());
// The month curve of all articles (customers) of the group range against the year before; the second title
// line holds the period total, amounts followed by `waehrung` (trimmed).
TChartDaten ChartGesamt(TStatistikArt art, int firma, TStatistikWert wert, const TMonatsbereich& monate, const TGruppenbereich& gruppen,
                        const QString& waehrung, const QSqlDatabase& db = MainDb());

// The rows of the statistics report, ordered by group, number, year and month: the statistics columns,
// `Gewinn`, the name, the group with its name and the firm's name. Articles (customers) whose group has no
// master row do not appear.
struct TStatistikBerichtZeilen {
    QStringList Felder;
    QList<QVariantList> Zeilen;
};
TStatistikBerichtZeilen StatistikBerichtZeilen(TStatistikArt art, int firma, const TMonatsbereich& monate, const TGruppenbereich& gruppen,
                                               const QSqlDatabase& db = MainDb());
