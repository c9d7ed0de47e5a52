/*
 * Writes rows of the entry table directly, for a scanned barcode or a freight charge.
 * SucheArtikelZuBarcode resolves the code to an article and perhaps a size, and
 * ErfasseBarcodePosition takes that result together with the article's data, prices one piece and
 * posts the row. ErfasseFrachtPosition instead appends a row whose price depends on the rows
 * already there.
 */
#include "documents/rules/seitenbefehle.h"

#include "core/data/dataset.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/positionspreis.h"

namespace {
bool InBearbeitung(const TErfassungsTabelle& t) { return t.State() == dsEdit || t.State() == dsInsert; }
} // namespace

std::optional<TBarcodeTreffer> SucheArtikelZuBarcode(const QString& barcode, const QSqlDatabase& db) {
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    // The article's own barcode is tried first and wins over a size barcode with the same code.
    if (std::optional<QString> artikel = FindArtikelByEan(code, db))
        return TBarcodeTreffer{*artikel, -17};
    // Sized articles carry one barcode per size; the scanned one names the size as well.
    TArtikelPlusGroesse groesse;
    ReadArtikelByGroessenEan(code, groesse, db);
    // A slot outside 1..30 means that no size barcode matched.
    if (groesse.Groesse < 1 || groesse.Groesse > 30)
        return std::nullopt;
    return TBarcodeTreffer{groesse.Artikel, groesse.Groesse};
}

void ErfasseBarcodePosition(TErfassungsTabelle& t, const TBarcodeTreffer& treffer, const TArtikelDaten& artikel,
                            TBelegSprache sprache, int preisKunde, const QDate& datum, int firma, const QSqlDatabase& db) {
    if (!t.Active())
        return;
    // An empty table has no row to edit, so one is appended; a row already in edit or insert is
    // taken over as it stands.
    if (!InBearbeitung(t))
        t.IsEmpty() ? t.Append() : t.Edit();
    t.SetValue(QStringLiteral("Artikel"), treffer.Artikel);
    t.SetValue(QStringLiteral("Groesse"), treffer.Groesse);
    t.SetValue(QStringLiteral("Menge"), 1.0);
    // All thirty slots are written, which clears sizes left from the row's former content. Slot 4
    // gives Menge4 = 1 and 0 elsewhere; with -17 all slots are 0 while Menge stays 1.
    for (int i = 1; i <= 30; ++i)
        t.SetValue(QStringLiteral("Menge%1").arg(i), i == treffer.Groesse ? 1.0 : 0.0);
    // The size line the size dialog writes for one piece.
    t.SetValue(QStringLiteral("Zusatztext1"),
               treffer.Groesse > 0 ? QStringLiteral("1 x ") + ReadGroessenBezeichnung(artikel.ID_GS, treffer.Groesse, db) +
                                         QLatin1Char('\r')
                                   : QString());
    t.SetValue(QStringLiteral("ArtikelName"), ArtikelNameInSprache(artikel, sprache));
    t.SetValue(QStringLiteral("Einheit"), artikel.Einheit);
    t.SetValue(QStringLiteral("Seriennummer"), QString());
    const TPositionsPreis preis =
        PreisePosition(treffer.Artikel, 1.0, QDateTime(datum, QTime(0, 0)), preisKunde, TPositionsPreis{}, firma, db);
    t.SetValue(QStringLiteral("Preis"), preis.Preis);
    t.SetValue(QStringLiteral("Rabatt"), preis.Rabatt);
    t.SetValue(QStringLiteral("Info"), preis.Info);
    t.SetValue(QStringLiteral("Einkaufspreis"), preis.Einkaufspreis);
    t.SetValue(QStringLiteral("Gesamt"), PositionBetrag(t.Art(), 1.0, preis.Preis, preis.Rabatt));
    t.Post();
}

double FrachtPreis(double prozent, double basis) {
    // Multiplies in long double and rounds once at the end: 5 % of 49.90 is 2.495 before
    // RoundToCents.
    return RoundToCents(static_cast<double>(static_cast<long double>(prozent) * basis / 100.0L));
}

double ErfasseFrachtPosition(TErfassungsTabelle& t, const TArtikelDaten& fracht, double prozent) {
    // Posts pending changes first so that the row being edited counts in the sum.
    if (InBearbeitung(t))
        t.Post();
    // The sum is taken before Append, so the new line is not part of its own basis. At 5 % of
    // 200.00 the line is 10.00; a second call works on 210.00 and gives 10.50.
    const double preis = FrachtPreis(prozent, t.GesamtnettoSumme());
    t.Append();
    t.SetValue(QStringLiteral("Artikel"), fracht.Artikel);
    t.SetValue(QStringLiteral("ArtikelName"), fracht.Name_AR);
    t.SetValue(QStringLiteral("Einheit"), fracht.Einheit);
    t.SetValue(QStringLiteral("Menge"), 1.0);
    t.SetValue(QStringLiteral("Preis"), preis);
    t.SetValue(QStringLiteral("Gesamt"), preis);
    t.Post();
    return preis;
}
