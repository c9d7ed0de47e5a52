/*
 * Fills new document, offer and template rows with neutral values, and builds the SQL and the
 * button states of the document overviews. The default setters write field by field into the
 * dataset they are given and leave posting to the caller. The overview side knows one customer
 * rule, the master name for a non-zero `Kunde` and the typed name otherwise; it stands once in C++
 * for calculated fields and once as SQL in `MitKunde`, so both have to change together.
 * `UebersichtsTabelle` only assembles text from the caller's pieces.
 */
#include "documents/rules/belegzeile.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/schema.h"
#include "documents/rules/belegabfrage.h"

// Has to run before the caller sets its own values, because it overwrites each listed field
// without looking at what it holds. A false flag skips its fields instead of blanking them.
void SetzeStandardwerteBelegzeile(TDataSet& z, bool mitInfo, bool mitAuftragsbezug) {
    for (const char* f : {"ID_Artikelpositionen", "Firma", "Periode_ls", "Periode_re", "Periode_au", "Periode_bv",
                          "Lieferschein_nr", "Auftrag_nr", "Barverkauf_nr", "Rechnung_nr", "Position_X", "Kunde",
                          "Rechnungsempfaenger", "Status"})
        z.SetValue(QLatin1String(f), 0);
    if (mitAuftragsbezug) {
        z.SetValue(QStringLiteral("Periode_au_merken"), 0);
        z.SetValue(QStringLiteral("Auftrag_nr_merken"), 0);
    }
    // Midnight of 30.12.1899 is day zero of the Delphi and OLE date count, so "no date" is stored
    // as a real value and not as NULL.
    const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
    for (const char* f : {"Rechnungsdatum", "Valutadatum", "Auftragsdatum"})
        z.SetValue(QLatin1String(f), leer);
    // Midnight keeps a time of day out of the delivery date, while the two stamps below carry the
    // full moment.
    z.SetValue(QStringLiteral("Lieferdatum"), QDateTime(Date(), QTime(0, 0)));
    z.SetValue(QStringLiteral("Benutzerdatum"), Now());
    z.SetValue(QStringLiteral("Erfassungzeit"), Now());
    for (const char* f : {"Artikel", "Text", "Name_EKU", "Strasse_Hnr_EKU", "PLZ_EKU", "Ort_EKU", "Lieferadresse_EKU",
                          "Benutzer", "Aktionen", "Identifikation", "Hinweis", "Leistungszeitraum", "Benutzersession"})
        z.SetValue(QLatin1String(f), QString());
    if (mitInfo)
        z.SetValue(QStringLiteral("Info"), QString());
    for (const char* f : {"Menge", "Preis", "Rabatt", "Einkaufspreis", "Rechnungsbetrag", "BereitsGeliefert",
                          "BereitsVerrechnet", "LS_RE_TeilMenge"})
        z.SetValue(QLatin1String(f), 0.0);
}

void SetzeStandardwerteAngebotszeile(TDataSet& z) {
    for (const char* f : {"ID_Artikelpositionen", "Firma", "Periode_an", "Angebot_nr", "Position_X", "Kunde",
                          "Rechnungsempfaenger", "Status", "TeilsummenIndikator", "NeueseiteIndikator", "FormelDrucken"})
        z.SetValue(QLatin1String(f), 0);
    z.SetValue(QStringLiteral("Angebotsdatum"), QDateTime(Date(), QTime(0, 0)));
    z.SetValue(QStringLiteral("Benutzerdatum"), Now());
    z.SetValue(QStringLiteral("Erfassungzeit"), Now());
    for (const char* f : {"Menge", "Preis", "Rabatt", "Einkaufspreis"})
        z.SetValue(QLatin1String(f), 0.0);
    for (const char* f : {"Artikel", "Text", "Name_EKU", "Strasse_Hnr_EKU", "PLZ_EKU", "Ort_EKU", "Lieferadresse_EKU",
                          "Benutzer", "Aktionen", "Identifikation", "Hinweis", "Baustein", "Formel", "Info", "AngebotGueltigBis"})
        z.SetValue(QLatin1String(f), QString());
    // A marker text here, where `SetzeStandardwerteBelegzeile` leaves the session empty; code
    // comparing sessions has to know both forms.
    z.SetValue(QStringLiteral("BenutzerSession"), QStringLiteral("NOSESSION"));
}

// The key is spelled `ID_Artikelposition` here, without the plural ending of the other two row
// kinds. Firm, dates and user are not set.
void SetzeStandardwerteVorlagenzeile(TDataSet& z) {
    z.SetValue(QStringLiteral("ID_Artikelposition"), 0);
    z.SetValue(QStringLiteral("FormelDrucken"), 0);
    for (const char* f : {"Menge", "Preis", "Rabatt", "Gesamt", "Einkaufspreis"})
        z.SetValue(QLatin1String(f), 0.0);
    for (const char* f : {"Artikel", "Artikelname", "Text", "Einheit", "Baustein", "AngebotsTitel", "VorlagenTitel", "Formel"})
        z.SetValue(QLatin1String(f), QString());
}

// The key alone decides: a non-zero `kunde` with an empty master name gives an empty text, not the
// typed name.
QString Kundenname(int kunde, const QString& nameKU, const QString& nameEKU, int breite) {
    return (kunde != 0 ? nameKU : nameEKU).left(breite);
}

void AddKundenname(TDataSet& uebersicht, int breite) {
    // `breite` is captured by value because the lambda is evaluated after this function has
    // returned.
    uebersicht.AddCalculatedField(QStringLiteral("Kundenname"), [breite](const TDataSet& d) {
        return QVariant(Kundenname(d.AsInteger(QStringLiteral("Kunde")), d.AsString(QStringLiteral("Name_KU")),
                                   d.AsString(QStringLiteral("Name_EKU")), breite));
    });
}

// `sql` is called twice, once per dialect, so it should only build text and have no side effects.
TBelegAbfrage* NeueUebersicht(const QString& name, const QString& tabelle,
                              const std::function<QString(const QString& kanu)>& sql, QObject* parent) {
    // COALESCE is needed because joining with NULL gives NULL: a typed name of NULL and a customer
    // 'Nord ' still yield the key 'Nord'. The aggregates allow the expression in a grouped
    // statement.
    const QString eku = QStringLiteral("RTRIM(LTRIM(COALESCE(max(") + tabelle + QStringLiteral(".Name_EKU), '')))");
    const QString kunde = QStringLiteral("RTRIM(LTRIM(COALESCE(max(Kundenstamm.Name_KU), '')))");
    auto* q = new TBelegAbfrage(name, TBelegAbfrage::Haupt, sql(eku + QStringLiteral(" || ") + kunde), parent);
    // MySQL by default reads `||` as a logical OR, hence CONCAT.
    q->SetDialektSql(TSqlDialect::MySQL, sql(QStringLiteral("CONCAT(") + eku + QStringLiteral(", ") + kunde + QLatin1Char(')')));
    return q;
}

namespace {
// The grouped lines `gruppiert` with their customer, as the derived table `alias`.
QString MitKunde(TSqlDialect dialekt, const QString& gruppiert, int breite, const QString& alias, const QString& zusatz,
                 const QString& joins) {
    const QString eku = QStringLiteral("RTRIM(LTRIM(COALESCE(U.Name_EKU, '')))");
    const QString kunde = QStringLiteral("RTRIM(LTRIM(COALESCE(K.Name_KU, '')))");
    const QString kanu = dialekt == TSqlDialect::MySQL ? QStringLiteral("CONCAT(%1, %2)").arg(eku, kunde) : eku + QStringLiteral(" || ") + kunde;
    // The last four texts go in through a single `arg` call, so a percent sign inside the caller's
    // SQL is not taken for a placeholder. The left join keeps lines whose customer has no master
    // record.
    return QStringLiteral("(select U.*, K.Name_KU, %1 as KANU, substr(case when U.Kunde <> 0 then COALESCE(K.Name_KU, '') else "
                          "COALESCE(U.Name_EKU, '') end, 1, %2) as Kundenname%3 from (%4) U left join Kundenstamm K on "
                          "K.Firma = U.Firma and K.Kunde = U.Kunde%5) %6")
        .arg(kanu)
        .arg(breite)
        .arg(zusatz.isEmpty() ? QString() : QStringLiteral(", ") + zusatz, gruppiert, joins.isEmpty() ? QString() : QLatin1Char(' ') + joins,
             alias);
}
}  // namespace

// `Schluessel` must not be empty, since it forms the GROUP BY and the page join. `Bedingung` and
// `Auswahl` are inserted without brackets, so a top-level OR in them needs its own.
TGruppenTabelle UebersichtsTabelle(TSqlDialect dialekt, const TUebersichtsGruppe& g, int breite, const QString& alias,
                                   const QString& zusatz, const QString& joins) {
    QStringList gruppe, gleich;
    for (const QString& k : g.Schluessel) {
        gruppe << QStringLiteral("P.") + k;
        // One `arg` fills both places: the key `Firma` gives "P.Firma = S.Firma". The page's key
        // select must therefore deliver its columns under these same names.
        gleich << QStringLiteral("P.%1 = S.%1").arg(k);
    }
    const QString gruppiert = QStringLiteral(" group by ") + gruppe.join(QStringLiteral(", "));
    TGruppenTabelle t;
    t.Tabelle = MitKunde(dialekt,
                         QStringLiteral("select ") + g.Spalten + QStringLiteral(" from ") + g.Positionen + QStringLiteral(" P where ") +
                             g.Bedingung + gruppiert,
                         breite, alias, zusatz, joins);
    // Ungrouped rows, narrowed by `Auswahl` too. `Tabelle` leaves `Auswahl` out, so its lines
    // still aggregate all rows meeting `Bedingung`.
    t.Zeilen = g.Positionen + QStringLiteral(" P where ") + g.Bedingung +
               (g.Auswahl.isEmpty() ? QString() : QStringLiteral(" and ") + g.Auswahl);
    t.Filter = g.Filter;
    // The page's keys lead ("cross join" keeps them first on SQLite), each finds its rows by the key index.
    t.Seite = [=](const QString& schluessel) {
        // Same columns, condition and grouping as `Tabelle`, so a line reads the same by either
        // way. The captures are copies because the function outlives the reference parameters.
        return MitKunde(dialekt,
                        QStringLiteral("select ") + g.Spalten + QStringLiteral(" from (") + schluessel + QStringLiteral(") S cross join ") +
                            g.Positionen + QStringLiteral(" P where ") + gleich.join(QStringLiteral(" and ")) + QStringLiteral(" and ") +
                            g.Bedingung + gruppiert,
                        breite, alias, zusatz, joins);
    };
    return t;
}

QString Positionsspalten(const QString& tabelle, const QStringList& ohne) {
    QStringList spalten;
    // Schema order is kept and `ohne` is matched regardless of case; if it names every column, the
    // result is empty.
    for (const QString& s : SchemaColumns(tabelle))
        if (!ohne.contains(s, Qt::CaseInsensitive))
            spalten << tabelle + QLatin1Char('.') + s;
    return spalten.join(QStringLiteral(", "));
}

TLieferscheinUebersichtAktionen LieferscheinUebersichtAktionen(int status, int rechnungNr, int kunde) {
    TLieferscheinUebersichtAktionen a{true, true, true, true};
    // Status 50 without an invoice number blocks changing and invoicing but leaves deleting
    // allowed; only an invoice number blocks all three.
    if (status > 49 || rechnungNr != 0) {
        a.Aendern = false;
        a.RechnungErstellen = false;
    }
    if (rechnungNr != 0)
        a.Loeschen = false;
    if (kunde == 0)
        a.Adressetikette = false;
    return a;
}
