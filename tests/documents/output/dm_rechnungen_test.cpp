/*
 * Opens the statements of the invoice data module on each database dialect and compares their
 * rows, calculated fields and order with positions written beforehand. The print and payment slip
 * queries calculate amounts, rates and discount bases per row, while the overview and export
 * queries read amounts that Speichern stored for an invoice. A query takes its parameters first,
 * is then opened and read or edited, and is closed before it is opened again with other values.
 * Further statements cover the selection for a run, the number counter, collective runs and new
 * rows.
 */
#include "core/rules/belege.h"
#include "rechnung_druck.h"

namespace {

// ---- statements on all three databases ------------------------------------------------------------------------

using RechnungModulTest = RechnungDruckTest;

QDateTime Tag(int jahr, int monat, int tag) { return QDateTime(QDate(jahr, monat, tag), QTime(0, 0)); }

// Leaves the query behind its last row, so a caller has to go to First or Locate a row before
// reading fields.
QList<int> Nummern(TBelegAbfrage& q) {
    QList<int> n;
    for (q.First(); !q.Eof(); q.Next())
        n << q.AsInteger(QStringLiteral("Rechnung_nr"));
    return n;
}

TEST_P(RechnungModulTest, CalculatedFieldsOfThePrintedPositions) {
    RV_REQUIRE_DB(*tdb);
    // Each case pins one rule. 3 x 10,00 = 30,00 less 15 % is 25,50. A gross 12,00 is reduced to
    // 12,00 / 1,20 = 10,00 for the VAT-free customer 30 and stays 12,00 for customer 12. Customer
    // 20 is rounded to five cents, so 10,02 falls to 10,00 and 10,03 rises to 10,05. Customer 40
    // has a factor of 2, which makes 2 x 5 = 10 into 20,00.
    struct Fall {
        const char* name;
        int kunde, preisart;
        const char* artikel;
        double menge, preis, rabatt;
        QDate valuta;
        double betrag;
        int klasse;  // 0..3: the class field that holds the amount
        double satzA;
        double skontoBasis;
    } faelle[] = {
        {"net, class B 15 %, 3 x 10,00 less 15 %", 12, 0, "B1", 3, 10, 15, QDate(2024, 3, 5), 25.50, 1, 20, 25.50},
        {"gross, class A, VAT-free recipient", 30, 1, "A1", 1, 12, 0, QDate(2024, 3, 5), 10.00, 0, 20, 10.00},
        {"gross, class A, liable recipient", 12, 1, "A1", 1, 12, 0, QDate(2024, 3, 5), 12.00, 0, 20, 12.00},
        {"five cents on every amount: 10,02", 20, 0, "A1", 1, 10.02, 0, QDate(2024, 3, 5), 10.00, 0, 20, 10.00},
        {"five cents on every amount: 10,03", 20, 0, "A1", 1, 10.03, 0, QDate(2024, 3, 5), 10.05, 0, 20, 10.05},
        {"the rates of the value date", 12, 0, "A1", 1, 10, 0, QDate(2024, 7, 1), 10.00, 0, 19, 10.00},
        {"an article without cash discount", 12, 0, "N1", 1, 10, 0, QDate(2024, 3, 5), 10.00, 0, 20, 0},
        {"the recipient's currency", 40, 0, "C1", 2, 5, 0, QDate(2024, 3, 5), 20.00, 2, 20, 20.00},
    };
    Tdm_rechnungen dm;
    int nummer = 0;
    for (const Fall& f : faelle) {
        ++nummer;
        // The price type comes from the session and not from the row, so it has to be set before
        // the query opens and calculates.
        Session().CurrentPreisart = f.preisart;
        Position(nummer, 1, f.kunde, f.artikel, f.menge, f.preis, {{"Rabatt", f.rabatt}, {"Valutadatum", QDateTime(f.valuta, QTime(0, 0))}});
        TRechnungDruckAbfrage& q = *dm.qry_rechnung;
        q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode_re"), kPeriode).Param(QStringLiteral("prechnung_nr"), nummer);
        q.Oeffnen();
        ASSERT_EQ(q.RecordCount(), 1) << f.name;
        // Compared without tolerance: the amount must already be rounded to cents, not merely
        // close.
        EXPECT_EQ(q.AsFloat(QStringLiteral("Betrag")), f.betrag) << f.name;
        const char* felder[] = {"Betrag_A", "Betrag_B", "Betrag_C", "Betrag_D"};
        // The amount stands in the field of its class and the other three hold 0, so each class
        // can be summed over its own field.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(q.AsFloat(QLatin1String(felder[k])), k == f.klasse ? f.betrag : 0.0) << f.name << " " << felder[k];
        EXPECT_EQ(q.AsFloat(QStringLiteral("MWST_A")), f.satzA) << f.name;
        EXPECT_EQ(q.AsFloat(QStringLiteral("Skonto_Basis")), f.skontoBasis) << f.name;
        q.Close();
    }
}

TEST_P(RechnungModulTest, OverviewListsEachInvoiceOnceByYearAndMonthNewestFirst) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, 10, "A1", 1, 100);
    // The hint is on the second position only, and the overview still has to show it in the
    // invoice's single row.
    Position(1, 2, 10, "B1", 1, 10, {{"Hinweis", "zweite Zeile"}});
    // The blanks around the name show the difference between Kundenname, which keeps them, and
    // KANU, which trims them before the fixed suffix.
    Position(2, 1, 0, "A1", 1, 10, {{"Name_EKU", " Laufkunde "}, {"Rechnungsdatum", Tag(2024, 4, 10)}});
    Position(3, 1, 99, "A1", 1, 10, {{"Rechnungsdatum", Tag(2024, 3, 20)}});  // customer since deleted
    Position(4, 1, 10, "A1", 1, 10, {{"Periode_re", 20230101}, {"Rechnungsdatum", Tag(2023, 3, 5)}});
    Position(0, 1, 10, "A1", 1, 10, {{"Status", 40}, {"Periode_re", 0}});  // a delivery note of March 2024
    Speichern(1);
    Tdm_rechnungen dm;
    TBelegAbfrage& q = *dm.qry_rechnungen_uebersicht;
    const auto oeffnen = [&q](int jahr, int von, int bis) {
        q.Close();
        q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pjahr"), jahr).Param(QStringLiteral("pvonmonat"), von).Param(QStringLiteral("pbismonat"), bis);
        q.Oeffnen();
    };
    oeffnen(2024, 3, 3);
    // Invoice 2 is dated April, 4 belongs to 2023 and the delivery note has no number, so March
    // leaves 3 and 1.
    EXPECT_EQ(Nummern(q), QList<int>({3, 1}));
    oeffnen(2024, 1, 12);
    // Newest first goes by number here, not by date: invoice 3 of 20.03. stands before invoice 2
    // of 10.04.
    EXPECT_EQ(Nummern(q), QList<int>({3, 2, 1}));
    oeffnen(2023, 1, 12);
    EXPECT_EQ(Nummern(q), QList<int>({4}));

    oeffnen(2024, 1, 12);
    ASSERT_TRUE(q.Locate(QStringLiteral("Rechnung_nr"), 1));
    EXPECT_EQ(q.AsString(QStringLiteral("Kundenname")), QStringLiteral("Huber GmbH"));
    // 100 + 10 net, plus 20 % of 100 and 15 % of 10: 110 + 20 + 1,50 = 131,50.
    EXPECT_EQ(q.AsFloat(QStringLiteral("Rechnungsbetrag")), 131.50);
    EXPECT_EQ(q.AsFloat(QStringLiteral("MWSTABetrag_O")), 20.00);
    EXPECT_EQ(q.AsFloat(QStringLiteral("MWSTBBetrag_O")), 1.50);
    EXPECT_EQ(q.AsDateTime(QStringLiteral("ZahlungBis")).date(), QDate(2024, 4, 4));
    EXPECT_EQ(q.AsString(QStringLiteral("Hinweis")), QStringLiteral("zweite Zeile"));
    // the aggregated invoice VAT is not named like the VAT paid
    EXPECT_FALSE(q.FieldNames().contains(QStringLiteral("MWSTABetrag"), Qt::CaseInsensitive));
    ASSERT_TRUE(q.Locate(QStringLiteral("Rechnung_nr"), 2));
    EXPECT_EQ(q.AsString(QStringLiteral("Kundenname")), QStringLiteral(" Laufkunde "));
    EXPECT_EQ(q.AsString(QStringLiteral("KANU")), QStringLiteral("LaufkundeEinmalkunden Erfassung"));
    ASSERT_TRUE(q.Locate(QStringLiteral("Rechnung_nr"), 3));
    // Customer 99 has no master row. The invoice must stay in the list with an empty name, where
    // an inner join would drop it.
    EXPECT_EQ(q.AsString(QStringLiteral("Kundenname")), QString());

    TBelegAbfrage& d = *dm.qry_rechnungen_uebersicht_details;
    d.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), kPeriode).Param(QStringLiteral("prechnung"), 1);
    d.Oeffnen();
    ASSERT_EQ(d.RecordCount(), 2);
    EXPECT_EQ(d.AsString(QStringLiteral("Kundenname")), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(d.AsString(QStringLiteral("Name_Rechnungsempfaenger")), QStringLiteral("Huber GmbH"));
}

TEST_P(RechnungModulTest, ExportSourcesReadTheStoredAmountsAsTheyStand) {
    RV_REQUIRE_DB(*tdb);
    // Class A nets 50 + 2 x 5 = 60 with 12,00 VAT, class B 10 with 1,50, which makes 83,50 stored.
    // The factor 2 of customer 40 is not in these amounts; the export hands it over beside them in
    // Umrechnung.
    Position(1, 1, 40, "B1", 1, 10);  // factor 2: printed 20,00 + 3,00 VAT
    Position(1, 2, 40, "A1", 1, 50);
    Position(1, 3, 40, "A1", 2, 5);
    Position(2, 1, 31, "A1", 1, 100, {{"Rechnungsdatum", Tag(2024, 3, 6)}});
    TQuery(Db(), QStringLiteral("update Kundenstamm set UIDNummer = 'ATU99999999' where Kunde = 31")).ExecSQL();
    Speichern(1);
    Speichern(2);
    Tdm_rechnungen dm;

    TBelegAbfrage& rzl = *dm.qry_rechnungen_rzl;
    rzl.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pjahr"), 2024).Param(QStringLiteral("pvonmonat"), 1).Param(QStringLiteral("pbismonat"), 12);
    rzl.Oeffnen();
    EXPECT_EQ(Nummern(rzl), QList<int>({1, 2}));
    rzl.First();
    EXPECT_EQ(rzl.AsFloat(QStringLiteral("Rechnungsbetrag")), 83.50);  // 167,00 printed
    EXPECT_EQ(rzl.AsFloat(QStringLiteral("MWSTANetto")), 60.00);
    EXPECT_EQ(rzl.AsFloat(QStringLiteral("MWSTABetrag_O")), 12.00);
    EXPECT_EQ(rzl.AsFloat(QStringLiteral("MWSTBNetto")), 10.00);
    EXPECT_EQ(rzl.AsFloat(QStringLiteral("MWSTBBetrag_O")), 1.50);
    EXPECT_EQ(rzl.AsFloat(QStringLiteral("Umrechnung")), 2.0);
    EXPECT_EQ(rzl.AsString(QStringLiteral("Waehrung")), QStringLiteral("FW"));
    EXPECT_EQ(rzl.AsInteger(QStringLiteral("MWST")), 1);
    rzl.Next();
    EXPECT_EQ(rzl.AsInteger(QStringLiteral("InnerGemLieferung")), 1);
    EXPECT_EQ(rzl.AsInteger(QStringLiteral("MWST")), 0);
    EXPECT_EQ(rzl.AsString(QStringLiteral("UIDNummer")), QStringLiteral("ATU99999999"));
    EXPECT_EQ(rzl.AsString(QStringLiteral("Kundenname")), QStringLiteral("EU Handel GmbH"));

    TBelegAbfrage& pa = *dm.qry_rechnungen_uebersicht_detailsPA;
    pa.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), kPeriode).Param(QStringLiteral("prechnung"), 1);
    pa.Oeffnen();
    // Article and first digit of the quantity identify a row, which leaves out any decimals in the
    // text. The class decides first: B1 is position 1 but comes after the two A1 rows.
    QStringList folge;
    for (pa.First(); !pa.Eof(); pa.Next())
        folge << pa.AsString(QStringLiteral("Artikel")) + QLatin1Char('/') + pa.AsString(QStringLiteral("Menge")).left(1);
    EXPECT_EQ(folge, QStringList({QStringLiteral("A1/1"), QStringLiteral("A1/2"), QStringLiteral("B1/1")}));  // class, then position
    for (const char* feld : {"EmailFirma", "TelefonFirma", "UIDNummerKunde", "Kennung", "Bankinstitut", "MWSTCNetto", "MWSTDBetrag_O"})
        EXPECT_TRUE(pa.HasField(QLatin1String(feld))) << feld;
    EXPECT_EQ(pa.AsFloat(QStringLiteral("Rechnungsbetrag")), 83.50);
}

TEST_P(RechnungModulTest, RunSelectionsTakeOpenDeliveryNotesAndTheInvoicesOfARange) {
    RV_REQUIRE_DB(*tdb);
    const QVariantMap lieferschein{{"Rechnung_nr", 0}, {"Periode_re", 0}, {"Periode_ls", kPeriode}};
    QVariantMap offen = lieferschein;
    // Two notes share number 7 but differ in customer and status; 40 and 45 both lie in the range
    // 40 to 49 queried below.
    offen.insert(QStringLiteral("Status"), 40);
    offen.insert(QStringLiteral("Lieferschein_nr"), 7);
    Position(0, 1, 12, "A1", 1, 1, offen);
    offen.insert(QStringLiteral("Status"), 45);
    Position(0, 1, 10, "A1", 1, 1, offen);
    Position(5, 1, 10, "A1", 1, 1);
    Position(5, 2, 10, "B1", 1, 1);
    Position(6, 1, 10, "A1", 1, 1, {{"Status", 52}});
    Position(8, 1, 10, "A1", 1, 1, {{"Status", 55}});
    Tdm_rechnungen dm;

    TBelegAbfrage& p = *dm.qry_rechnungs_positionen;
    p.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pvonstatus"), 40).Param(QStringLiteral("pbisstatus"), 49);
    // Builds the names pvonkunde, pbiskunde and so on. The range from 0 to 2147483647, the largest
    // signed 32-bit integer, leaves these criteria open, so the status does the selecting.
    for (const char* bereich : {"periode_ls", "lieferschein", "periode_au", "auftrag", "kunde"})
        p.Param(QStringLiteral("pvon%1").arg(QLatin1String(bereich)), 0).Param(QStringLiteral("pbis%1").arg(QLatin1String(bereich)), 2147483647);
    p.Param(QStringLiteral("pvondatum"), Tag(1900, 1, 1)).Param(QStringLiteral("pbisdatum"), Tag(3000, 1, 1));
    p.Oeffnen();
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.AsInteger(QStringLiteral("Kunde")), 10);  // ordered by customer
    // the run edits the rows in place
    p.Edit();
    p.SetValue(QStringLiteral("Status"), 55);
    p.Post();
    // One is the edited row, the other is invoice 8, which was written with status 55.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Status = 55")), 2);

    TBelegAbfrage& alle = *dm.qry_alle_rechnungen;
    alle.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode_re"), kPeriode).Param(QStringLiteral("pvonrechnung"), 1)
        .Param(QStringLiteral("pbisrechnung"), 7).Param(QStringLiteral("pvonstatus"), 50).Param(QStringLiteral("pbisstatus"), 100);
    alle.Oeffnen();
    // Invoice 5 has two positions but appears once. Invoice 8 would pass the status range 50 to
    // 100 and is kept out by the number range 1 to 7.
    EXPECT_EQ(Nummern(alle), QList<int>({5, 6}));
}

TEST_P(RechnungModulTest, NumberCollectiveRunAndNewRowStatements) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 41}});
    Tdm_rechnungen dm;
    TBelegAbfrage& letzte = *dm.qry_letzte_RE_Nummer_holen;
    letzte.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), kPeriode);
    letzte.Oeffnen();
    EXPECT_EQ(letzte.AsInteger(QStringLiteral("Letzte_RE_Nummer")), 41);
    TBelegAbfrage& speichern = *dm.qry_re_nummer_speichern;
    speichern.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), kPeriode);
    speichern.Oeffnen();
    speichern.Edit();
    speichern.SetValue(QStringLiteral("Letzte_RE_Nummer"), 42);
    speichern.Post();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("RechnungsNummern"), QStringLiteral("Letzte_RE_Nummer = 42")), 1);

    // the collective runs of a period, newest first; choosing one fills the repeat fields
    WriteSammelfaktura(1, kPeriode, 1, 4, Db());
    WriteSammelfaktura(1, kPeriode, 5, 9, Db());
    WriteSammelfaktura(2, kPeriode, 1, 2, Db());
    QStringList wiederholen;
    TErfassungsAnzeige anzeige;
    anzeige.FakturaWiederholen = [&](const QString& von, const QString& bis, const QString& periode) {
        wiederholen << von + QLatin1Char('-') + bis + QLatin1Char('/') + periode;
    };
    // Set before the query opens, because opening already puts it on the first run and reports
    // 5-9; Next then reports 1-4.
    SetErfassungsAnzeige(anzeige);
    TBelegAbfrage& laeufe = *dm.qry_sammelfakturen;
    laeufe.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), kPeriode);
    laeufe.Oeffnen();
    ASSERT_EQ(laeufe.RecordCount(), 2);
    laeufe.Next();
    // The callback writes to the local list, so it is removed before that list goes out of scope.
    SetErfassungsAnzeige({});
    EXPECT_EQ(wiederholen.value(0), QStringLiteral("5-9/20240101"));
    EXPECT_EQ(wiederholen.value(1), QStringLiteral("1-4/20240101"));

    // a new stored invoice row starts with the defaults, the size quantities at 0
    TBelegAbfrage& neu = *dm.qry_re_positionen;
    neu.Oeffnen();
    neu.Append();
    for (const char* feld : {"Menge", "Preis", "Rabatt", "Rechnungsbetrag", "Menge1", "Menge30"})
        EXPECT_EQ(neu.Value(QLatin1String(feld)), QVariant(0.0)) << feld;
    EXPECT_EQ(neu.AsDateTime(QStringLiteral("Valutadatum")).date(), QDate(1899, 12, 30));
    neu.SetValue(QStringLiteral("ID_Artikelpositionen"), 900);
    neu.SetValue(QStringLiteral("Firma"), 1);
    neu.Post();
    // Menge17 was not set here. The row is found only if 0 was stored, since NULL = 0 is not true
    // in SQL.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("ID_Artikelpositionen = 900 and Menge17 = 0")), 1);
}

TEST_P(RechnungModulTest, PaymentSlipsReadEachInvoiceWithItsOwnRatesAndTheCollectiveChoice) {
    RV_REQUIRE_DB(*tdb);
    // The collective statement selects by this mark, while the statement for single invoices takes
    // the whole number range regardless of it.
    TQuery(Db(), QStringLiteral("update Kundenstamm set Zahlschein = 1 where Kunde = 12")).ExecSQL();
    Position(1, 1, 10, "A1", 1, 100);
    Position(1, 2, 10, "N1", 1, 50);  // no cash discount
    Position(2, 1, 12, "A1", 1, 100, {{"Valutadatum", Tag(2024, 8, 1)}});
    Tdm_rechnungen dm;
    TRechnungDruckAbfrage& q = *dm.qry_zahlscheine;
    const auto oeffnen = [&](const QString& sql) {
        q.Close();
        q.SetSQL(sql);
        q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode_re"), kPeriode).Param(QStringLiteral("pvonrechnung"), 1)
            .Param(QStringLiteral("pbisrechnung"), 2);
        q.Oeffnen();
    };
    oeffnen(dm.sql_einzelrechnung_Zahlschein);
    ASSERT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.AsFloat(QStringLiteral("MWST_A")), 20);
    EXPECT_EQ(q.AsFloat(QStringLiteral("Skonto_Basis_A")), 100);
    q.Next();
    EXPECT_EQ(q.AsFloat(QStringLiteral("Betrag_A")), 50);
    EXPECT_EQ(q.AsFloat(QStringLiteral("Skonto_Basis")), 0);
    q.Next();
    EXPECT_EQ(q.AsFloat(QStringLiteral("MWST_A")), 19);  // its own value date
    // The three rows are gathered into two invoices: 150 + 20 % = 180,00 and 100 + 19 % = 119,00,
    // each with the rate of its own value date.
    ASSERT_EQ(q.Rechnungen().size(), 2u);
    EXPECT_EQ(q.Rechnungen()[0].Betraege.Gesamt(), 180.00);
    EXPECT_EQ(q.Rechnungen()[1].Betraege.Gesamt(), 119.00);

    oeffnen(dm.sql_sammelrechnung_Zahlschein);
    ASSERT_EQ(q.RecordCount(), 1);
    // Customer 12 carries the mark, so its invoice 2 remains and invoice 1 is left out.
    EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnung_nr")), 2);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RechnungModulTest, AllDialects(), DialectParamName);

}  // namespace
