/*
 * Fills a new document row with neutral start values and offers small helpers that pick a customer
 * name, list a table's columns and decide which delivery note actions are open. Nothing is kept
 * between calls: results follow from the arguments, plus the clock for the defaults and the schema
 * for the column list.
 */
#include "documents/output/belegzeile.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/schema.h"

// With a flag false, the columns it governs are left untouched rather than set to 0 or to an empty
// text.
void SetzeStandardwerteBelegzeile(TDataSet& z, bool mitInfo, bool mitAuftragsbezug) {
    for (const char* f : {"ID_Artikelpositionen", "Firma", "Periode_ls", "Periode_re", "Periode_au", "Periode_bv",
                          "Lieferschein_nr", "Auftrag_nr", "Barverkauf_nr", "Rechnung_nr", "Position_X", "Kunde",
                          "Rechnungsempfaenger", "Status"})
        z.SetValue(QLatin1String(f), 0);
    if (mitAuftragsbezug) {
        z.SetValue(QStringLiteral("Periode_au_merken"), 0);
        z.SetValue(QStringLiteral("Auftrag_nr_merken"), 0);
    }
    // 30 December 1899 is day zero of the TDateTime count, so these dates get a real value that
    // reads as empty.
    const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
    for (const char* f : {"Rechnungsdatum", "Valutadatum", "Auftragsdatum"})
        z.SetValue(QLatin1String(f), leer);
    // The delivery date is today at midnight, while the next two fields keep the time of day.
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

QString Kundenname(int kunde, const QString& nameKU, const QString& nameEKU, int breite) {
    return (kunde != 0 ? nameKU : nameEKU).left(breite);
}

// The match against `ohne` ignores case. The table prefix keeps a name such as Firma unambiguous
// when the list goes into a join.
QString Positionsspalten(const QString& tabelle, const QStringList& ohne) {
    QStringList spalten;
    for (const QString& s : SchemaColumns(tabelle))
        if (!ohne.contains(s, Qt::CaseInsensitive))
            spalten << tabelle + QLatin1Char('.') + s;
    return spalten.join(QStringLiteral(", "));
}

// Status 49 with no invoice still permits everything for a known customer. Status 50 with no
// invoice blocks changing and invoicing but not deleting; an invoice number blocks all three at
// any status.
TLieferscheinUebersichtAktionen LieferscheinUebersichtAktionen(int status, int rechnungNr, int kunde) {
    TLieferscheinUebersichtAktionen a{true, true, true, true};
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
