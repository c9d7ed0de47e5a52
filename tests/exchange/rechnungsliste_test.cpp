/*
 * Exports the invoice list of one month from a database filled by the test and compares the
 * written text file with a stored reference. The fixture builds a table model like the one behind
 * the invoice grid, RechnungslisteSpalten supplies the columns, and ExportiereTabelle joins the
 * two under the options from RechnungslisteOptionen. The test runs once per SQL dialect against
 * the same reference, so the dialects have to agree to the byte.
 */
#include "exchange/rechnungsliste.h"

#include "core/data/sqlwindowmodel.h"
#include "core/paths.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "exchange_testdaten.h"

namespace {

class RechnungslisteTest : public ExchangeDbTest {
protected:
    // The invoice overview's rows of March 2024 as its grid reads them.
    std::unique_ptr<TSqlWindowModel> Uebersicht(int monat) {
        auto m = std::make_unique<TSqlWindowModel>(Db());
        m->SetSpalten({{QStringLiteral("Rechnungsdatum"), {}}, {QStringLiteral("Rechnung_nr"), {}}, {QStringLiteral("Kunde"), {}},
                       {QStringLiteral("Kundenname"), {}}, {QStringLiteral("Rechnungsbetrag"), {}}, {QStringLiteral("Periode_re"), {}},
                       {QStringLiteral("MWSTABetrag"), {}}, {QStringLiteral("MWSTBBetrag"), {}}, {QStringLiteral("MWSTCBetrag"), {}},
                       {QStringLiteral("MWSTDBetrag"), {}}});
        // Only the month varies, the year is fixed to 2024. The period bounds of the filter go
        // into the query below as pvon and pbis, next to firm 1.
        const TRechnungsFilter f = RechnungsFilter(QStringLiteral("2024"), monat);
        m->SetTable(RechnungsUebersichtTabelle(DialectOf(Db())), {QStringLiteral("Firma"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr")});
        m->SetFilter(QString(), {{QStringLiteral("pfirma"), 1}, {QStringLiteral("pvon"), f.Von}, {QStringLiteral("pbis"), f.Bis}});
        m->SetSort(QStringLiteral("Periode_re DESC, Rechnung_nr DESC"));
        m->Refresh();
        return m;
    }
};

TEST_P(RechnungslisteTest, TheListOfTheMonthIsWrittenAsTheAccountantGetsIt) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(1, 1, 10, {{"A1", 1, 1234.5}, {"C1", 1, 50}});
    Rechnung(1, 2, 11, {{"A1", 1, 100}});
    Rechnung(1, 3, 10, {{"B1", 1, -30}});
    // Dated 2 April, so the March filter drops it: of the five invoices stored, 1, 2, 3 and 5
    // remain, which makes the 4 rows expected below.
    Rechnung(1, 4, 10, {{"A1", 1, 10}}, {{"Rechnungsdatum", QDateTime(QDate(2024, 4, 2), QTime(0, 0))}});
    // Quotes and a semicolon in the name try the export with characters that a delimited text file
    // may use itself.
    Rechnung(1, 5, 0, {{"D1", 1, 7}}, {{"Name_EKU", "Laufkunde \"Maier\"; Graz"}});
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Einmalkunde"}, {"Land", 1}, {"MWST", 1}});

    const QList<TExportSpalte> spalten = RechnungslisteSpalten(Date(), Db(), 1);
    QStringList titel;
    for (const TExportSpalte& s : spalten)
        titel << s.Titel;
    EXPECT_EQ(titel, (QStringList{"KundenNr", "Name", "Periode", "ReNr", "Datum", "Betrag", "MwSt 20,00%", "MwSt 10,00%", "MwSt 13,00%",
                                  "MwSt 0,00%"}));
    TExportOptionen o = RechnungslisteOptionen(QStringLiteral("2024"), QStringLiteral("März"));
    EXPECT_EQ(o.Datei, ProgramPath(QStringLiteral("Sonstiges/2024_März_Rechnungen.TXT")));
    EXPECT_EQ(o.Format, TExportFormat::Text);
    EXPECT_TRUE(o.Titelzeile);
    const auto m = Uebersicht(3);
    // Four rows at two per page make two pages, so an export that stopped after the first page
    // would fail the row count.
    m->SetPageSize(2);  // the export walks the pages as a grid would
    const TExportErgebnis e = ExportiereTabelle(spalten, ExportQuelle(*m), o);
    EXPECT_EQ(e.Datei, o.Datei);
    EXPECT_EQ(e.Zeilen, 4);
    VergleicheMitGolden(DateiInhalt(e.Datei), QStringLiteral("rechnungsliste_2024_maerz.txt"));
    EXPECT_EQ(RechnungslisteMeldung(e.Datei), QStringLiteral("Die Rechnungen wurden erfolgreich exportiert!\rDateipfad:") + e.Datei);

    // After the change of rate in July the titles name the new one.
    EXPECT_EQ(RechnungslisteSpalten(QDate(2024, 7, 1), Db(), 1).at(6).Titel, QStringLiteral("MwSt 19,00%"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RechnungslisteTest, AllDialects(), DialectParamName);

} // namespace
