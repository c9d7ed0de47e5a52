/*
 * Seeds order, delivery note, invoice and cash sale rows and checks what the queries and print
 * functions of the order modules make of them. Each test fills the tables first and then creates
 * its data module; queries get their parameters before they are opened and are read through the
 * cursor. Where a rule exists both as a query and as a free function, such as the next free number
 * or the delivered quantities, both are run on the same rows and must agree. Two tests go further,
 * to a printed PDF and to the laid-out preview pages.
 */
#include "../../core/report/report_test_util.h"
#include "auftrag_angebot_testdaten.h"
#include "core/rules/belege.h"

namespace {

// ---- statements on all three databases ------------------------------------------------------------------------

using AuftragModulTest = AuftragAngebotDbTest;

// Takes the named field from the first row and closes the query, so the caller can set new
// parameters and open it again. Parameters must be set before the call. An empty result gives an
// invalid QVariant, whose toInt() is 0, so a query that finds nothing fails the comparisons with
// 10, 7 or 20240101 below.
QVariant Erster(TBelegAbfrage& q, const char* feld) {
    q.Oeffnen();
    const QVariant v = q.IsEmpty() ? QVariant() : q.Value(QLatin1String(feld));
    q.Close();
    return v;
}

// The stored last number is 7 and orders 8, 9 and 11 exist, so the search passes 8 and 9 and stops
// at 10. Once 10 is stored as the last number, it starts at 11, finds that taken and returns 12.
TEST_P(AuftragModulTest, NumberingSkipsTheStoredRunAndTakesTheFirstGap) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", 20240101}, {"Letzte_AT_Nummer", 7}});
    // A second period with a much higher number: a query that ignored the period could return 40
    // instead of 7, and the period list has two entries whose order can be checked.
    InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", 20230101}, {"Letzte_AT_Nummer", 40}});
    for (int n : {8, 9, 11})
        AuftragsPosition(n, 1, "A1", 1, 1);
    // A second position of order 11, which must not make the number appear twice in the list of
    // taken numbers.
    AuftragsPosition(11, 2, "A2", 1, 1);
    Position(12, 1, "A1", 1, 1);  // a delivery note in the same table belongs to no order period
    Tdm_auftraege dm;

    TBelegAbfrage& neue = *dm.qry_neue_AU_Nummer_ermitteln;
    neue.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101).Param(QStringLiteral("pnummer"), 7);
    neue.Oeffnen();
    QList<int> belegt;
    for (; !neue.Eof(); neue.Next())
        belegt << neue.AsInteger(QStringLiteral("Auftrag_nr"));
    neue.Close();
    EXPECT_EQ(belegt, QList<int>({8, 9, 11}));
    // The free function must reach the gap that the list above leaves open.
    EXPECT_EQ(NextBelegNummer(baAuftrag, 1, 20240101, Db()), 10);

    dm.qry_au_freienummern->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101);
    EXPECT_EQ(Erster(*dm.qry_au_freienummern, "FreieNummer").toInt(), 10);
    EXPECT_EQ(FindFreieNummer(baAuftrag, 1, 20240101, Db()), QStringLiteral("10"));

    dm.qry_letzte_AU_Nummer_holen->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240101);
    EXPECT_EQ(Erster(*dm.qry_letzte_AU_Nummer_holen, "Letzte_AT_Nummer").toInt(), 7);
    // The range from 0 to the largest 32-bit integer admits both seeded periods, so the sort order
    // alone decides which comes first.
    dm.qry_au_perioden->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pvonperiode"), 0).Param(QStringLiteral("pbisperiode"), 2147483647);
    EXPECT_EQ(Erster(*dm.qry_au_perioden, "Periode").toInt(), 20240101);  // newest first

    TBelegAbfrage& speichern = *dm.qry_au_nummer_speichern;
    speichern.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101);
    // The row is changed through the open query: Edit starts the change, SetValue fills the field
    // and Post writes it. The count below reads the table itself, so it proves that the value left
    // the query's buffer.
    speichern.Oeffnen();
    speichern.Edit();
    speichern.SetValue(QStringLiteral("Letzte_AT_Nummer"), 10);
    speichern.Post();
    speichern.Close();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("AuftragsNummern"), QStringLiteral("Letzte_AT_Nummer = 10")), 1);
    EXPECT_EQ(NextBelegNummer(baAuftrag, 1, 20240101, Db()), 12);
}

// Follows one set of orders through the overview, its detail query and the statements that reset,
// mark and delete an order. The later counts depend on the six rows seeded here and on the order
// of the steps.
TEST_P(AuftragModulTest, OverviewListsEachOrderOnceAndTheChangeButtonFollowsItsStatus) {
    RV_REQUIRE_DB(*tdb);
    AuftragsPosition(15, 1, "A1", 1, 1, {{"Benutzer", "mkern"}});
    // Differs from the first position in user and date. The order must still fill a single
    // overview line, and that line shows the later date, 6 March.
    AuftragsPosition(15, 2, "A3", 1, 1, {{"Benutzer", "lang"}, {"Auftragsdatum", QDateTime(QDate(2024, 3, 6), QTime(9, 0))}});
    AuftragsPosition(16, 1, "A1", 1, 1, {{"Kunde", 0}, {"Name_EKU", " Laufkunde Maier"}});
    AuftragsPosition(17, 1, "A1", 1, 1, {{"Status", 1}});
    AuftragsPosition(18, 1, "A1", 1, 1, {{"Kunde", 99}, {"Rechnungsempfaenger", 99}});
    // Dated before the pdatum filter of 1 January 2024, so order 9 is missing from the expected
    // list.
    AuftragsPosition(9, 1, "A1", 1, 1, {{"Auftragsdatum", QDateTime(QDate(2023, 1, 2), QTime(0, 0))}});
    Tdm_auftraege dm;
    QList<bool> aendern;
    TErfassungsAnzeige anzeige;
    // Records each state reported for the change button. Moving the cursor triggers a report, so
    // after a Locate the last entry belongs to the row just found.
    anzeige.AuftragUebersicht = [&](bool a) { aendern << a; };
    SetErfassungsAnzeige(anzeige);

    TBelegAbfrage& q = *dm.qry_auftraege_uebersicht;
    q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pdatum"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    q.Oeffnen();
    QList<int> nummern;
    for (q.First(); !q.Eof(); q.Next())
        nummern << q.AsInteger(QStringLiteral("Auftrag_nr"));
    EXPECT_EQ(nummern, QList<int>({18, 17, 16, 15}));  // an order of a deleted customer is listed too
    ASSERT_TRUE(q.Locate(QStringLiteral("Auftrag_nr"), 17));
    EXPECT_FALSE(aendern.last());  // marked as done: cannot be changed
    ASSERT_TRUE(q.Locate(QStringLiteral("Auftrag_nr"), 16));
    EXPECT_TRUE(aendern.last());
    EXPECT_EQ(q.AsString(QStringLiteral("Kundenname")), QStringLiteral(" Laufkunde Maier"));
    // The search key drops the leading blank that Kundenname keeps, and the name of the customer
    // row with number 0 follows without a separator.
    EXPECT_EQ(q.AsString(QStringLiteral("KANU")), QStringLiteral("Laufkunde MaierEinmalkunden Erfassung"));
    ASSERT_TRUE(q.Locate(QStringLiteral("Auftrag_nr"), 15));
    EXPECT_EQ(q.AsString(QStringLiteral("Kundenname")), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(q.AsDateTime(QStringLiteral("Auftragsdatum")).date(), QDate(2024, 3, 6));
    // Only the company changes; the date stays set from the first opening. Company 2 has no
    // orders, and opening the empty result must still report a state, or last() would return that
    // of order 15.
    q.Param(QStringLiteral("pfirma"), 2);
    q.Oeffnen();
    EXPECT_FALSE(aendern.last());  // nothing to change in an empty overview
    // Removes the callback while the list it refers to still exists; later cursor moves no longer
    // reach it.
    SetErfassungsAnzeige({});

    // the positions of order 15 with article, customer and recipient; the fulfilment writes its choice back
    TBelegAbfrage& d = *dm.qry_auftraege_uebersicht_details;
    d.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240101).Param(QStringLiteral("pauftrag"), 15);
    d.Oeffnen();
    ASSERT_EQ(d.RecordCount(), 2);
    EXPECT_EQ(d.AsString(QStringLiteral("Name_AR")), QStringLiteral("Schraube M8"));
    EXPECT_EQ(d.AsString(QStringLiteral("Name_Rechnungsempfaenger")), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(d.AsString(QStringLiteral("Kundenname")), QStringLiteral("Huber GmbH"));
    // Moves to the second position, article A3. The edit below therefore changes this row alone,
    // which the count of 1 confirms.
    d.Last();
    EXPECT_EQ(d.AsString(QStringLiteral("Einheit")), QStringLiteral("Stk"));
    d.Edit();
    d.SetValue(QStringLiteral("LS_RE_TeilMenge"), 0.5);
    d.Post();
    d.Close();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("LS_RE_TeilMenge = 0.5")), 1);

    // Runs a statement for one order of company 1 and returns the number of rows it reports as
    // affected.
    const auto eineOrder = [&](TBelegAbfrage& a, int auftrag) {
        a.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240101).Param(QStringLiteral("pauftrag"), auftrag);
        return a.Ausfuehren();
    };
    // The returned count differs between the databases and is not compared; the table is checked
    // for leftover quantities instead.
    eineOrder(*dm.qry_auftraeg_auswahlmenge_nullsetzen, 15);  // MySQL counts only the row it changed
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("LS_RE_TeilMenge <> 0")), 0);
    EXPECT_EQ(eineOrder(*dm.qry_auftrag_markieren, 15), 2);
    // Two positions of order 15 have just been marked, and order 17 was seeded with status 1,
    // which makes three.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Status = 1")), 3);
    EXPECT_EQ(eineOrder(*dm.qry_auftrag_loeschen, 15), 2);
    // Six rows were seeded and the two of order 15 are gone, so four remain. A delete that missed
    // the order filter would show here.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 4);
}

// Order 15 is partly delivered, partly invoiced directly and partly sold for cash. Each quantity
// query must count its own kind of document and leave out other articles and other orders.
TEST_P(AuftragModulTest, DeliveredInvoicedAndSoldQuantitiesAndTheDocumentsOfAnOrder) {
    RV_REQUIRE_DB(*tdb);
    AuftragsPosition(15, 1, "A1", 10, 1);
    const QVariantMap vonAuftrag15{{"Periode_au_merken", 20240101}, {"Auftrag_nr_merken", 15}};
    // A copy, so that the size quantity belongs to note 1 alone. Delivered are 3 + 2 = 5 pieces,
    // but only 1 in size 1, because note 2 records no sizes.
    QVariantMap m = vonAuftrag15;
    m.insert(QStringLiteral("Menge1"), 1.0);
    Position(1, 1, "A1", 3, 1, m);
    Position(2, 1, "A1", 2, 1, vonAuftrag15);
    Position(2, 2, "A2", 7, 1, vonAuftrag15);  // another article
    Position(3, 1, "A1", 9, 1, {{"Periode_au_merken", 20240101}, {"Auftrag_nr_merken", 16}});  // another order
    QVariantMap rechnung = vonAuftrag15;
    rechnung.insert(QStringLiteral("Periode_re"), 20240101);
    rechnung.insert(QStringLiteral("Rechnung_nr"), 5);
    rechnung.insert(QStringLiteral("Rechnungsdatum"), QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    rechnung.insert(QStringLiteral("Menge2"), 4.0);
    // Number 0 stands for no delivery note. The 4 pieces count as invoiced, not as delivered, and
    // the row must not appear among the notes of the order.
    Position(0, 1, "A1", 4, 1, rechnung);  // invoiced directly, without delivery note
    InsertRow(Db(), QStringLiteral("Barverkaeufe"),
              {{"ID_Barverkaufspositionen", 1}, {"Firma", 1}, {"Periode_bv", 20240101}, {"Barverkauf_nr", 3}, {"Artikel", "A1"},
               {"Menge", 1.5}, {"Menge1", 1.5}, {"Periode_au_merken", 20240101}, {"Auftrag_nr_merken", 15}});
    Tdm_auftraege dm;

    // Each case pairs a query with the function that computes the same quantities, so a change to
    // one without the other fails here.
    struct Fall {
        TBelegAbfrage* abfrage;
        // Completes the field names, for example Menge or Groessen plus suffix plus size number.
        // The cash sale query uses the same suffix as the invoice query, so its case repeats it.
        const char* suffix;
        double menge, groesse1, groesse2;
        TGroessenMengen (*kern)(int, int, int, const QString&, const QSqlDatabase&);
    } faelle[] = {
        {dm.qry_MengeAuftragBereitsGeliefert, "AuftragBereitsGeliefert", 5, 1, 0, &ReadAuftragGeliefert},
        {dm.qry_MengeAuftragBereitsVerrechnet, "AuftragBereitsVerrechnet", 4, 0, 4, &ReadAuftragVerrechnet},
        {dm.qry_MengeAuftragBereitsBarverkauf, "AuftragBereitsVerrechnet", 1.5, 1.5, 0, &ReadAuftragBarverkauft},
    };
    for (const Fall& f : faelle) {
        TBelegAbfrage& q = *f.abfrage;
        q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240101).Param(QStringLiteral("pauftrag"), 15)
            .Param(QStringLiteral("partikel"), QStringLiteral("A1"));
        q.Oeffnen();
        const QString s = QLatin1String(f.suffix);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge") + s), f.menge) << q.objectName().toStdString();
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Groessen") + s + QStringLiteral("1")), f.groesse1) << q.objectName().toStdString();
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Groessen") + s + QStringLiteral("2")), f.groesse2) << q.objectName().toStdString();
        // The size columns must reach 30 even though only sizes 1 and 2 hold values here.
        EXPECT_TRUE(q.HasField(QStringLiteral("Groessen") + s + QStringLiteral("30")));
        q.Close();
        const TGroessenMengen kern = f.kern(1, 20240101, 15, QStringLiteral("A1"), Db());
        EXPECT_DOUBLE_EQ(kern.Menge, f.menge);
        EXPECT_DOUBLE_EQ(kern.MengeN(1), f.groesse1);
    }

    TBelegAbfrage& ls = *dm.qry_ls_zu_auftrag;
    ls.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240101).Param(QStringLiteral("pauftrag"), 15);
    ls.Oeffnen();
    QList<int> scheine;
    for (; !ls.Eof(); ls.Next())
        scheine << ls.AsInteger(QStringLiteral("Lieferschein_nr"));
    // Note 2 has two positions linked to the order and is still listed once. Note 3 belongs to
    // order 16 and is left out.
    EXPECT_EQ(scheine, QList<int>({2, 1}));  // each note once, newest first
    TBelegAbfrage& re = *dm.qry_re_zu_auftrag;
    re.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240101).Param(QStringLiteral("pauftrag"), 15);
    re.Oeffnen();
    // Notes 1 and 2 belong to the order but carry no invoice number, so only invoice 5 may be
    // listed.
    ASSERT_EQ(re.RecordCount(), 1);
    EXPECT_EQ(re.AsInteger(QStringLiteral("Rechnung_nr")), 5);
    EXPECT_EQ(re.AsDateTime(QStringLiteral("Rechnungsdatum")).date(), QDate(2024, 3, 9));
}

TEST_P(AuftragModulTest, AnOrderWhoseRecipientOrArticleWasDeletedStillPrintsInFull) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    // Puts the year of the period in front of the number, which is why the text must contain
    // 2024-15.
    Session().PrintPeriodeBeforeNumber = true;
    AuftragsPosition(15, 1, "A1", 3, 10, {{"Rechnungsempfaenger", 77}});
    AuftragsPosition(15, 2, "A3", 1, 20, {{"Rechnungsempfaenger", 77}, {"Rabatt", 10.0}});
    // Deleted only after the position was stored, so the printout has to manage with the
    // position's own data: 20,00 less 10 % gives 18,00.
    TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel = 'A3'")).ExecSQL();
    Tdm_auftraege dm;
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = home->file(QStringLiteral("AuftragNr_15.pdf"));
    ASSERT_TRUE(dm.Drucken(1, 20240101, 15, a));
    // Drucken opens the query itself and must leave it closed.
    EXPECT_FALSE(dm.qry_auftrag->Active());
    const QString text = PdfText(a.PdfDatei);
    // 30,00 in class A with 6,00 VAT, and the 18,00 of the deleted article in no class: 54,00
    for (const char* s : {"Huber GmbH", "Auftrag Nr.", "2024-15", "Auftragsdatum:", "05.03.2024", "Schraube M8", "30,00", "18,00",
                          "MwSt. 20,00%", "6,00", "Gesamtbetrag EUR", "54,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(dm.Drucken(1, 20240101, 99, a));  // no such order: nothing output
}

// Two preview runs share company, period and order number and differ in Benutzersession. Each
// layout may show only its own row, and clearing one session must leave the other alone.
TEST_P(AuftragModulTest, PreviewPrintsOnlyItsRunsRowsAndLeavesNoneBehind) {
    RV_REQUIRE_DB(*tdb);
    const QString vorschau = QStringLiteral("ArtikelpositionenVorschau");
    Tdm_auftrag_vorschau dm;
    // the preview appends its rows through the module: the defaults leave Info and the order link alone
    TBelegAbfrage& neu = *dm.qry_au_positionen;
    neu.Oeffnen();
    neu.Append();
    EXPECT_TRUE(neu.IsNull(QStringLiteral("Info")));
    EXPECT_TRUE(neu.IsNull(QStringLiteral("Auftrag_nr_merken")));
    EXPECT_EQ(neu.AsInteger(QStringLiteral("Auftrag_nr")), 0);
    // The default date is a placeholder, replaced by Tag() in the loop below.
    EXPECT_EQ(neu.AsDateTime(QStringLiteral("Auftragsdatum")).date(), QDate(1899, 12, 30));
    const QVariantMap eku{{"Kunde", 0}, {"Name_EKU", "Laufkunde Maier"}, {"Strasse_Hnr_EKU", "Weg 3"}, {"PLZ_EKU", "8020"},
                          {"Ort_EKU", "Graz"}, {"Status", -1}, {"Benutzersession", "111"}, {"Firma", 1}, {"Periode_au", 20240101},
                          {"Auftrag_nr", 15}, {"ID_Artikelpositionen", 1}, {"Artikel", "A1"}, {"Menge", 2.0}, {"Preis", 10.0},
                          {"Auftragsdatum", Tag()}};
    // QVariantMap iterates sorted by key, so the fields are set in alphabetical order and not in
    // the order written above.
    for (auto it = eku.cbegin(); it != eku.cend(); ++it)
        neu.SetValue(it.key(), it.value());
    neu.Post();
    neu.Close();
    // The competing run: same order number, but session 222, article A2 and customer 20. Without
    // the session filter, both articles would appear in each layout.
    AuftragsPosition(15, 1, "A2", 1, 5, {{"Status", -1}, {"Benutzersession", "222"}, {"Kunde", 20}}, vorschau);

    const auto eins = Layout(*dm.qry_auftrag, dm.report, Trp_auftrag::kPipeline, Trp_auftrag::kTemplateFile, 15, QStringLiteral("111"));
    ASSERT_TRUE(eins);
    auto t = Texte(*eins);
    EXPECT_EQ(Alle(*eins, {QStringLiteral("fe_name_ar")}), QStringList({QStringLiteral("Schraube M8")}));
    EXPECT_EQ(t.value(QStringLiteral("ppName_EKU")), QStringLiteral("Laufkunde Maier"));
    // Postcode and town of the typed address are joined in one field.
    EXPECT_EQ(t.value(QStringLiteral("ppDBText34")), QStringLiteral("8020 Graz"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBText18")), QString());  // a one-time customer has no number
    const auto zwei = Layout(*dm.qry_auftrag, dm.report, Trp_auftrag::kPipeline, Trp_auftrag::kTemplateFile, 15, QStringLiteral("222"));
    ASSERT_TRUE(zwei);
    EXPECT_EQ(Alle(*zwei, {QStringLiteral("fe_name_ar")}), QStringList({QStringLiteral("Mutter M8")}));
    EXPECT_EQ(Texte(*zwei).value(QStringLiteral("ppDBText25")), QStringLiteral("3000 Bern"));

    dm.qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen->Param(QStringLiteral("pbenutzersession"), QStringLiteral("111"));
    // One row of session 111 is removed; the row still counted below is the one of session 222.
    EXPECT_EQ(dm.qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen->Ausfuehren(), 1);
    EXPECT_EQ(CountRows(Db(), vorschau, QStringLiteral("Benutzersession = '111'")), 0);
    EXPECT_EQ(CountRows(Db(), vorschau), 1);
}

// The TEST_P bodies run only through this line, once for each dialect that AllDialects() supplies.
INSTANTIATE_TEST_SUITE_P(Dialekte, AuftragModulTest, AllDialects(), DialectParamName);

}  // namespace
