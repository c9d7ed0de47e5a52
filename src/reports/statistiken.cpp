/*
 * Reads the monthly article and customer statistics and turns them into ranking list, month
 * values, totals, chart curves and report rows. Namen supplies the table, column and parameter
 * names of either kind, so one set of statements serves both. Page input goes through
 * MonatsbereichAus and GruppenbereichAus first, which throw a message on bad input. Months are
 * handled as one running key, Jahr*12+Monat, which makes a range across the turn of the year a
 * plain interval of numbers. Statement builders and Setze functions belong together: a placeholder
 * added to a text needs its binding before the query opens.
 */
#include "reports/statistiken.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/rules/report_format.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>

namespace {

// The names that differ between the twin pages.
struct TNamen {
    // All of these are identifiers that are pasted into the statements. VonGruppe and BisGruppe
    // are the names of the group parameters, not their values.
    QString Statistik, Schluessel, Stamm, Name, GruppeTabelle, GruppeName, Gruppe, VonGruppe, BisGruppe;
    // the join of the statistics row (alias S) with its master row
    QString Verbindung;
};

const TNamen& Namen(TStatistikArt art) {
    // Filled by position in the order TNamen declares its members. As all of them are strings, a
    // member inserted in the middle would shift the rest without a compile error.
    static const TNamen artikel{QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), QStringLiteral("Artikelstamm"),
                                QStringLiteral("Name_AR"), QStringLiteral("Artikelgruppen"), QStringLiteral("Name_AG"),
                                QStringLiteral("Artikelgruppe"), QStringLiteral("pvonargruppe"), QStringLiteral("pbisargruppe"),
                                QStringLiteral("Artikelstamm.Artikel = S.Artikel")};
    // Customers are joined by firm and number, articles by number alone. Without the firm, a
    // customer number used in two firms would match two master rows and count its amounts twice.
    static const TNamen kunde{QStringLiteral("Kundenstatistik"), QStringLiteral("Kunde"), QStringLiteral("Kundenstamm"),
                              QStringLiteral("Name_KU"), QStringLiteral("Kundengruppen"), QStringLiteral("Name_KG"),
                              QStringLiteral("Kundengruppe"), QStringLiteral("pvonkugruppe"), QStringLiteral("pbiskugruppe"),
                              QStringLiteral("Kundenstamm.Firma = S.Firma and Kundenstamm.Kunde = S.Kunde")};
    return art == TStatistikArt::Artikel ? artikel : kunde;
}

// The month range as the statements test it: the years first, so an index on (Firma, Jahr, Monat) finds
// the rows, then the key Jahr*12+Monat, which gives the exact months.
const QString kMonate = QStringLiteral(
    "S.Jahr between :pvonjahr and :pbisjahr and S.Jahr*12+S.Monat between :pvondatum and :pbisdatum");

// Binds the four values of kMonate. For March 2025 to February 2026 the keys are 24303 and 24314
// and the years 2025 and 2026; the year test alone would still admit January 2025, key 24301,
// which the key test then drops.
void SetzeMonate(TQuery& q, const TMonatsbereich& m) {
    q.Param(QStringLiteral("pvonjahr"), m.VonJahr()).Param(QStringLiteral("pbisjahr"), m.BisJahr());
    q.Param(QStringLiteral("pvondatum"), m.Von).Param(QStringLiteral("pbisdatum"), m.Bis);
}

void SetzeGruppen(TQuery& q, TStatistikArt art, const TGruppenbereich& g) {
    const TNamen& n = Namen(art);
    q.Param(n.VonGruppe, g.Von).Param(n.BisGruppe, g.Bis);
}

// Article numbers are bound as text exactly as given, customer numbers as integers after trimming.
QVariant NummerParameter(TStatistikArt art, const QString& nummer) {
    if (art == TStatistikArt::Artikel)
        return nummer;
    bool ok = false;
    const int kunde = nummer.trimmed().toInt(&ok);
    return ok ? kunde : -1;  // no customer has an unreadable number
}

// Reads the three amounts of the current row. The prefix serves statements that return sums: with
// "S" the columns are SNettoerloes, SVariableKosten and SMenge, as kSummen names them.
TStatistikWerte Werte(const TQuery& q, const QString& praefix = QString()) {
    TStatistikWerte w;
    w.Nettoerloes = q.AsFloat(praefix + QStringLiteral("Nettoerloes"));
    w.VariableKosten = q.AsFloat(praefix + QStringLiteral("VariableKosten"));
    w.Menge = q.AsFloat(praefix + QStringLiteral("Menge"));
    return w;
}

QString Jahre(const TMonatsbereich& m) { return QString::number(m.VonJahr()) + QLatin1Char('-') + QString::number(m.BisJahr()); }

// The points of a range from the month values read (key Jahr*12+Monat), each against the year before.
QList<TChartPunkt> Punkte(const TMonatsbereich& monate, const QHash<int, TStatistikWerte>& werte, TStatistikWert art) {
    QList<TChartPunkt> punkte;
    // One point for each month, with or without a row: value() gives a default-constructed entry
    // for a missing key, so the curve has no gaps. The year before is found 12 keys lower, which
    // is why the callers read the range widened by MitVorjahr.
    for (int k = monate.Von; k <= monate.Bis; ++k) {
        TChartPunkt p;
        p.Monat = MonatAusSchluessel(k);
        p.Jahr = JahrAusSchluessel(k);
        p.Label = MonatsLabel(p.Monat);
        p.Wert = werte.value(k).Wert(art);
        p.Vorjahr = werte.value(k - 12).Wert(art);
        punkte << p;
    }
    return punkte;
}


// Orders customers by the value of their number, so 9 comes before 10, and articles as text, where
// "10" comes before "9".
int Vergleiche(TStatistikArt art, const TStatistikZeile& a, const TStatistikZeile& b) {
    if (art == TStatistikArt::Kunde)
        return a.Nummer.toInt() < b.Nummer.toInt() ? -1 : (a.Nummer.toInt() > b.Nummer.toInt() ? 1 : 0);
    return a.Nummer.compare(b.Nummer);
}

}  // namespace

// Moves only the start, so one interval covers the range and its year before. January to February
// 2026, keys 24313 to 24314, becomes 24301 to 24314; the months in between are read as well, but
// Punkte does not use them.
TMonatsbereich MitVorjahr(const TMonatsbereich& m) { return {m.Von - 12, m.Bis}; }

int TMonatsbereich::VonJahr() const { return JahrAusSchluessel(Von); }
int TMonatsbereich::BisJahr() const { return JahrAusSchluessel(Bis); }

int MonatsSchluessel(const QDate& datum) { return datum.year() * 12 + datum.month(); }
// Months count from 1, so the key is lowered by one before the remainder and raised again after
// it. December 2025 is 2025*12+12 = 24312; a plain remainder would give 0, this gives 12. Adding
// 12 and taking the remainder again keeps the result within 1 to 12 for negative keys too.
int MonatAusSchluessel(int schluessel) { return ((schluessel - 1) % 12 + 12) % 12 + 1; }
// The month has to come off before the division: 24312/12 would be 2026, while (24312-12)/12 gives
// 2025.
int JahrAusSchluessel(int schluessel) { return (schluessel - MonatAusSchluessel(schluessel)) / 12; }

// Without the special choice the group text is not even looked at and the default range of
// TGruppenbereich applies. Otherwise the text must be a whole number, blanks around it allowed,
// and that one group becomes both ends of the range.
TGruppenbereich GruppenbereichAus(TStatistikArt art, bool spezial, const QString& gruppe) {
    if (!spezial)
        return {};
    bool ok = false;
    const int nummer = gruppe.trimmed().toInt(&ok);
    if (!ok)
        throw ETestException(art == TStatistikArt::Artikel ? QStringLiteral("Artikelgruppe muß Zahl sein!")
                                                           : QStringLiteral("Kundengruppe muß Zahl sein!"));
    return {nummer, nummer};
}

// Takes the German form such as 1.3.25 or 01.03.2025 and otherwise tries the ISO form. It does not
// throw: unreadable text and impossible days such as 31.02.2025 give an invalid date, which the
// caller has to test.
QDate StatistikDatum(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression deutsch(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = deutsch.match(t);
    if (m.hasMatch()) {
        int jahr = m.captured(3).toInt();
        // Two-digit years below 50 fall into this century, the others into the last: 49 becomes
        // 2049, 50 becomes 1950.
        if (m.captured(3).size() == 2)
            jahr += jahr < 50 ? 2000 : 1900;
        return QDate(jahr, m.captured(2).toInt(), m.captured(1).toInt());
    }
    return QDate::fromString(t, Qt::ISODate);
}

// Checks the start date first, so if both are wrong the message names the start.
TMonatsbereich MonatsbereichAus(const QString& vonText, const QString& bisText) {
    const QDate von = StatistikDatum(vonText);
    if (!von.isValid())
        throw ETestException(QStringLiteral("kein gültiges von Datum!"));
    const QDate bis = StatistikDatum(bisText);
    if (!bis.isValid())
        throw ETestException(QStringLiteral("kein gültiges bis Datum!"));
    // The day is dropped here. 20.03.2025 to 05.03.2025 gives 24303 for both ends, a range of one
    // month, so the order is checked by months and not by days.
    const TMonatsbereich m{MonatsSchluessel(von), MonatsSchluessel(bis)};
    if (m.Leer())
        throw ETestException(QStringLiteral("von Datum darf nicht größer als das bis Datum sein!"));
    return m;
}

// The margin is derived here and not stored: turnover 100 and variable costs 60 give 40. The
// quantity is returned after the switch, so every path returns a value.
double TStatistikWerte::Wert(TStatistikWert art) const {
    switch (art) {
    case swDeckungsbeitrag:
        return Nettoerloes - VariableKosten;
    case swUmsatz:
        return Nettoerloes;
    case swMenge:
        break;
    }
    return Menge;
}

// Builds the ranking statement, one row per article or customer. The inner join leaves out
// statistics rows that have no master row, and the group limit is tested on the master row.
QString StatistikListeSql(TStatistikArt art, TStatistikReihung reihung) {
    const TNamen& n = Namen(art);
    QString wert;
    switch (reihung) {
    case srUmsatz:
        // The ranking value is negated so that an ascending sort puts the largest first: turnovers
        // of 500 and 200 become -500 and -200. The columns Nettoerloes, Menge and Gewinn beside it
        // keep their sign for display.
        wert = QStringLiteral("SUM(-S.Nettoerloes)");
        break;
    case srMenge:
        wert = QStringLiteral("SUM(-S.Menge)");
        break;
    // Ranking by name needs no value of its own; Wert then carries the negated margin, which the
    // sort in StatistikListe does not consult.
    case srName:
    case srDeckungsbeitrag:
        wert = QStringLiteral("SUM(-(S.Nettoerloes-S.VariableKosten))");
        break;
    }
    return QStringLiteral("select S.Firma, S.") + n.Schluessel + QStringLiteral(" as Nummer, ") + n.Stamm + QLatin1Char('.') + n.Name +
           QStringLiteral(" as Name, ") + wert +
           QStringLiteral(" as Wert, SUM(S.Nettoerloes) as Nettoerloes, SUM(S.VariableKosten) as VariableKosten, SUM(S.Menge) as Menge, "
                          "SUM(S.Nettoerloes-S.VariableKosten) as Gewinn from ") +
           n.Statistik + QStringLiteral(" S inner join ") + n.Stamm + QStringLiteral(" on ") + n.Verbindung +
           QStringLiteral(" where S.Firma = :pfirma and ") + kMonate + QStringLiteral(" and ") + n.Stamm + QLatin1Char('.') + n.Gruppe +
           QStringLiteral(" between :") + n.VonGruppe + QStringLiteral(" and :") + n.BisGruppe + QStringLiteral(" group by S.Firma, S.") +
           n.Schluessel + QStringLiteral(", ") + n.Stamm + QLatin1Char('.') + n.Name;
}

// Binds all parameters shared by the ranking list, the totals, the total chart and the report
// rows. The month range is taken as given; whoever needs the year before widens it first.
void SetzeListenParameter(TQuery& q, TStatistikArt art, int firma, const TMonatsbereich& monate, const TGruppenbereich& gruppen) {
    q.Param(QStringLiteral("pfirma"), firma);
    SetzeMonate(q, monate);
    SetzeGruppen(q, art, gruppen);
}

QList<TStatistikZeile> StatistikListe(TStatistikArt art, int firma, const TMonatsbereich& monate, const TGruppenbereich& gruppen,
                                      TStatistikReihung reihung, const QSqlDatabase& db) {
    TQuery q(db, StatistikListeSql(art, reihung));
    SetzeListenParameter(q, art, firma, monate, gruppen);
    QList<TStatistikZeile> liste;
    for (q.Open(); !q.Eof(); q.Next()) {
        TStatistikZeile z;
        z.Firma = q.AsInteger(QStringLiteral("Firma"));
        z.Nummer = q.AsString(QStringLiteral("Nummer"));
        z.Name = q.AsString(QStringLiteral("Name"));
        z.Wert = q.AsFloat(QStringLiteral("Wert"));
        z.Nettoerloes = q.AsFloat(QStringLiteral("Nettoerloes"));
        z.VariableKosten = q.AsFloat(QStringLiteral("VariableKosten"));
        z.Menge = q.AsFloat(QStringLiteral("Menge"));
        z.Gewinn = q.AsFloat(QStringLiteral("Gewinn"));
        liste << z;
    }
    // Sorted here rather than by the database, so every database gives the same order; equal names or values
    // keep the order of their numbers.
    std::sort(liste.begin(), liste.end(), [art, reihung](const TStatistikZeile& a, const TStatistikZeile& b) {
        // Names are compared by the rules of the user's language. The fall back to the number also
        // gives std::sort a definite order for rows that tie, since it does not keep their earlier
        // sequence.
        if (reihung == srName) {
            const int c = QString::localeAwareCompare(a.Name, b.Name);
            if (c != 0)
                return c < 0;
        } else if (a.Wert != b.Wert) {
            return a.Wert < b.Wert;
        }
        return Vergleiche(art, a, b) < 0;
    });
    return liste;
}

// Reads one month of one article or customer straight from the statistics table, without the
// master row. If there is no row the result is a default-constructed value, not an error.
TStatistikWerte ReadMonatswert(TStatistikArt art, int firma, const QString& nummer, int monat, int jahr, const QSqlDatabase& db) {
    const TNamen& n = Namen(art);
    TQuery q(db, QStringLiteral("select Nettoerloes, VariableKosten, Menge from ") + n.Statistik + QStringLiteral(" where Firma = :pfirma and ") +
                     n.Schluessel + QStringLiteral(" = :pnummer and Jahr = :pjahr and Monat = :pmonat"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pnummer"), NummerParameter(art, nummer));
    q.Param(QStringLiteral("pjahr"), jahr).Param(QStringLiteral("pmonat"), monat);
    q.Open();
    return q.Eof() ? TStatistikWerte{} : Werte(q);
}

namespace {
const QString kSummen =
    QStringLiteral("SUM(S.Nettoerloes) as SNettoerloes, SUM(S.VariableKosten) as SVariableKosten, SUM(S.Menge) as SMenge");

// Shared by the totals and the total chart. spalten has to end with a comma and gruppierung to
// begin with a blank, as both are pasted in directly; with both empty the statement gives one row
// for the whole range.
QString GesamtSql(TStatistikArt art, const QString& spalten, const QString& gruppierung) {
    const TNamen& n = Namen(art);
    return QStringLiteral("select ") + spalten + kSummen + QStringLiteral(" from ") + n.Statistik + QStringLiteral(" S inner join ") + n.Stamm +
           QStringLiteral(" on ") + n.Verbindung + QStringLiteral(" where S.Firma = :pfirma and ") + kMonate + QStringLiteral(" and ") + n.Stamm +
           QLatin1Char('.') + n.Gruppe + QStringLiteral(" between :") + n.VonGruppe + QStringLiteral(" and :") + n.BisGruppe + gruppierung;
}

// An empty range returns before the database is asked.
TStatistikWerte Summen(TStatistikArt art, int firma, const TMonatsbereich& monate, const TGruppenbereich& gruppen, const QSqlDatabase& db) {
    if (monate.Leer())
        return {};
    TQuery q(db, GesamtSql(art, QString(), QString()));
    SetzeListenParameter(q, art, firma, monate, gruppen);
    q.Open();
    return q.Eof() ? TStatistikWerte{} : Werte(q, QStringLiteral("S"));  // sums of no rows are null: 0
}
}  // namespace

TStatistikWerte ReadMonatswertGesamt(TStatistikArt art, int firma, int jahr, int monat, const TGruppenbereich& gruppen, const QSqlDatabase& db) {
    // One month as a range with equal ends: March 2025 becomes 24303 to 24303.
    const int k = jahr * 12 + monat;
    return Summen(art, firma, {k, k}, gruppen, db);
}

TStatistikWerte ReadGesamtBetraege(TStatistikArt art, int firma, const TMonatsbereich& monate, const TGruppenbereich& gruppen,
                                   const QSqlDatabase& db) {
    return Summen(art, firma, monate, gruppen, db);
}

// Reads without master row or group limit, so the curve of a single number does not depend on the
// group chosen on the page.
QString ChartEinzelnSql(TStatistikArt art) {
    const TNamen& n = Namen(art);
    return QStringLiteral("select S.Jahr, S.Monat, S.Nettoerloes, S.VariableKosten, S.Menge from ") + n.Statistik +
           QStringLiteral(" S where S.Firma = :pfirma and S.") + n.Schluessel + QStringLiteral(" = :pnummer and ") + kMonate;
}

// Widens the range by the year before itself, so callers pass the plain range; passing a widened
// one would reach back two years.
void SetzeChartEinzelnParameter(TQuery& q, TStatistikArt art, int firma, const QString& nummer, const TMonatsbereich& monate) {
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pnummer"), NummerParameter(art, nummer));
    SetzeMonate(q, MitVorjahr(monate));
}

QString ChartGesamtSql(TStatistikArt art) { return GesamtSql(art, QStringLiteral("S.Jahr, S.Monat, "), QStringLiteral(" group by S.Jahr, S.Monat")); }

QString MonatsLabel(int monat) {
    // June and July share their first two letters, so July is "Jl" to keep the axis readable. A
    // number outside 1 to 12 comes back as digits instead of reading past the table.
    static const char* const labels[] = {"Jä", "Fe", "Mä", "Ap", "Ma", "Ju", "Jl", "Au", "Se", "Ok", "No", "De"};
    return monat >= 1 && monat <= 12 ? QString::fromUtf8(labels[monat - 1]) : QString::number(monat);
}

QString MonatsName(int monat) {
    static const char* const namen[] = {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    return monat >= 1 && monat <= 12 ? QString::fromUtf8(namen[monat - 1]) : QString::number(monat);
}

QString SerienName(TStatistikWert art) {
    switch (art) {
    case swDeckungsbeitrag:
        return QStringLiteral("Deck.Beitr.");
    case swUmsatz:
        return QStringLiteral("Umsatz");
    case swMenge:
        break;
    }
    return QStringLiteral("Menge");
}

// Title and series names are set before the range is tested, so an empty range still gives a
// titled chart, only without points.
TChartDaten ChartEinzeln(TStatistikArt art, int firma, const QString& nummer, TStatistikWert wert, const TMonatsbereich& monate,
                         const QSqlDatabase& db) {
    // Indexed by the value of TStatistikWert, so the order has to stay margin, turnover, quantity,
    // here and in the two tables of ChartGesamt.
    static const char* const titel[] = {"Deck.Beitr.verlauf ", "Umsatzverlauf ", "Mengeverlauf "};
    TChartDaten c;
    c.Serie = SerienName(wert);
    c.SerieVorjahr = c.Serie + QStringLiteral(" Vorjahr");
    // "Umsatzverlauf Artikel\4711  2025-2026": the article (customer) after a backslash, two blanks, the years.
    c.Titel = QString::fromLatin1(titel[wert]) + (art == TStatistikArt::Artikel ? QStringLiteral("Artikel") : QStringLiteral("Kunde")) +
              QLatin1Char('\\') + nummer + QStringLiteral("  ") + Jahre(monate);
    if (monate.Leer())
        return c;
    // The months of the curve and of the year before in one read along the key of the statistics rows.
    TQuery q(db, ChartEinzelnSql(art));
    SetzeChartEinzelnParameter(q, art, firma, nummer, monate);
    QHash<int, TStatistikWerte> werte;
    for (q.Open(); !q.Eof(); q.Next())
        werte.insert(q.AsInteger(QStringLiteral("Jahr")) * 12 + q.AsInteger(QStringLiteral("Monat")), Werte(q));
    c.Punkte = Punkte(monate, werte, wert);
    return c;
}

// Reads the months of all articles or customers of the group range once and uses them twice, for
// the points and for the total in the second line of the title.
TChartDaten ChartGesamt(TStatistikArt art, int firma, TStatistikWert wert, const TMonatsbereich& monate, const TGruppenbereich& gruppen,
                        const QString& waehrung, const QSqlDatabase& db) {
    static const char* const zeile1[] = {"Deck.Beitr.verlauf Gesamt", "Umsatzverlauf Gesamt", "Mengeverlauf Gesamt"};
    static const char* const zeile2[] = {"Deck.Beitr. = ", "Umsatz = ", "Menge = "};
    TChartDaten c;
    c.Serie = SerienName(wert);
    c.SerieVorjahr = c.Serie + QStringLiteral(" Vorjahr");
    QHash<int, TStatistikWerte> werte;
    if (!monate.Leer()) {
        TQuery q(db, ChartGesamtSql(art));
        SetzeListenParameter(q, art, firma, MitVorjahr(monate), gruppen);
        for (q.Open(); !q.Eof(); q.Next())
            werte.insert(q.AsInteger(QStringLiteral("Jahr")) * 12 + q.AsInteger(QStringLiteral("Monat")), Werte(q, QStringLiteral("S")));
        c.Punkte = Punkte(monate, werte, wert);
    }
    // The period total is the sum of the range's months, as ReadGesamtBetraege gives it.
    TStatistikWerte summe;
    // Runs over the range only, since the hash also holds months of the year before, which would
    // inflate the total. With an empty range the hash is empty too.
    for (int k = monate.Von; k <= monate.Bis; ++k) {
        const TStatistikWerte w = werte.value(k);
        summe.Nettoerloes += w.Nettoerloes;
        summe.VariableKosten += w.VariableKosten;
        summe.Menge += w.Menge;
    }
    const QString w = waehrung.trimmed();
    // Only money amounts carry the currency; a quantity is printed as a bare number.
    const QString betrag = wert == swMenge ? FormatFloat(QStringLiteral(",0.00;-,0.00"), summe.Menge)
                                           : FormatFloat(QStringLiteral(",0.00;-,0.00"), summe.Wert(wert)) + w;
    c.Titel = QString::fromLatin1(zeile1[wert]) + QLatin1Char(' ') + Jahre(monate) + QLatin1Char('\n') + QString::fromLatin1(zeile2[wert]) + betrag;
    return c;
}

TStatistikBerichtZeilen StatistikBerichtZeilen(TStatistikArt art, int firma, const TMonatsbereich& monate, const TGruppenbereich& gruppen,
                                               const QSqlDatabase& db) {
    const TNamen& n = Namen(art);
    const QString g = n.GruppeTabelle;
    // The sort by group, number, year and month is needed by the report, whose groups break when a
    // field changes; unsorted rows would open the same group several times. The inner joins drop
    // rows whose group or firm has no entry.
    TQuery q(db, QStringLiteral("select S.Firma, S.") + n.Schluessel + QStringLiteral(", S.Jahr, S.Monat, S.Menge, S.Nettoerloes, S.VariableKosten, "
                                                                                     "S.Nettoerloes-S.VariableKosten as Gewinn, ") +
                     n.Stamm + QLatin1Char('.') + n.Name + QStringLiteral(", ") + g + QLatin1Char('.') + n.Gruppe + QStringLiteral(", ") + g +
                     QLatin1Char('.') + n.GruppeName + QStringLiteral(", Firmenstamm.Name_FI from ") + n.Statistik +
                     QStringLiteral(" S inner join ") + n.Stamm + QStringLiteral(" on ") + n.Verbindung + QStringLiteral(" inner join ") + g +
                     QStringLiteral(" on ") + g + QLatin1Char('.') + n.Gruppe + QStringLiteral(" = ") + n.Stamm + QLatin1Char('.') + n.Gruppe +
                     QStringLiteral(" inner join Firmenstamm on Firmenstamm.Firma = S.Firma where S.Firma = :pfirma and ") + kMonate +
                     QStringLiteral(" and ") + n.Stamm + QLatin1Char('.') + n.Gruppe + QStringLiteral(" between :") + n.VonGruppe +
                     QStringLiteral(" and :") + n.BisGruppe + QStringLiteral(" order by ") + n.Stamm + QLatin1Char('.') + n.Gruppe +
                     QStringLiteral(", S.") + n.Schluessel + QStringLiteral(", S.Jahr, S.Monat"));
    SetzeListenParameter(q, art, firma, monate, gruppen);
    q.Open();
    TStatistikBerichtZeilen z;
    // The names are matched to the select list by position, so both have to change together. They
    // are also the field names the report layout refers to, for example Artikel and Name_AR.
    z.Felder = QStringList{QStringLiteral("Firma"), n.Schluessel, QStringLiteral("Jahr"), QStringLiteral("Monat"), QStringLiteral("Menge"),
                           QStringLiteral("Nettoerloes"), QStringLiteral("VariableKosten"), QStringLiteral("Gewinn"), n.Name, n.Gruppe,
                           n.GruppeName, QStringLiteral("Name_FI")};
    for (; !q.Eof(); q.Next()) {
        QVariantList werte;
        for (int i = 0; i < z.Felder.size(); ++i)
            werte << q.Raw().value(i);
        // the amounts as numbers whatever type the database gives back
        for (int i = 4; i <= 7; ++i)
            werte[i] = werte[i].toDouble();
        // Positions 2 and 3 are year and month. As integers they print without decimals, and
        // MonatGetText can look up the month name.
        for (int i : {2, 3})
            werte[i] = werte[i].toInt();
        z.Zeilen << werte;
    }
    return z;
}
