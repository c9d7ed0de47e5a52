/*
 * Checks what a printed purchase order shows: amounts and VAT, addresses, captions by language,
 * hidden elements and their positions. A test stores an order, which gets number 42 and the next
 * one 43, and then either lays the report out without output and looks at the elements drawn on
 * the first page, or prints a PDF and searches its text. Session settings such as price kind,
 * language and offset steer the result, so they are set before the layout, and a document made
 * earlier does not follow them. The preview test writes its rows under a run key and reads them
 * through a second query and report.
 */
#include "bestell_testdaten.h"
#include "core/report/report_test_util.h"
#include "core/rules/mail.h"
#include "purchasing/bestelldruck.h"
#include "purchasing/dm_bestellungen.h"
#include "purchasing/dm_bestellungen_vorschau.h"

#include <QMultiMap>

namespace {

// The report's rules are the same on every database; they run on the embedded one.
class BestellReportTest : public BestellDbTest {
protected:
    void SetUp() override {
        BestellDbTest::SetUp();
        if (!tdb->Available())
            return;
        // Supplier 7 stands in both supplier places of this article with different numbers, so a
        // test can see which of them is printed: "N-2", the second.
        Artikel("NAGEL", "Nagel", 1, {{"Lieferant1", 7}, {"Lieferant2", 7}, {"FremdartikelnummerLieferant1", "N-1"},
                                      {"FremdartikelnummerLieferant2", "N-2"}});
    }

    // Lays the stored order out as its print would, without output.
    static std::optional<TReportDocument> Layout(TBestellDruckAbfrage& q, Trp_bestellung& report, int nummer,
                                                 const QString& session = QString()) {
        // The parameters must be set before the query opens. The run key is passed only for the
        // preview; the query for stored orders is used without it.
        q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), kPeriode).Param(QStringLiteral("pnummer"), nummer);
        if (!session.isEmpty())
            q.Param(QStringLiteral("psession"), session);
        q.Oeffnen();
        BelegReportLaden(report, q, Trp_bestellung::kPipeline, Trp_bestellung::kTemplateFile);
        // The layout is made while the query is still open. The tests go on using the finished
        // document after Close.
        auto doc = report.Report().Prepare();
        q.Close();
        return doc;
    }
    std::optional<TReportDocument> Layout(int nummer) { return Layout(*dm.qry_bestellung, dm.report, nummer); }

    // The texts the named element drew on the first page, in drawing order.
    static QStringList Alle(const TReportDocument& doc, const QString& element) {
        // Texts(0) holds only texts, while the page's items also include other kinds. The counter
        // therefore advances for each text item, matching or not, and skips the rest: for text,
        // line, text the last item belongs to entry 1, not 2.
        QStringList out;
        const QStringList texts = doc.Texts(0);
        int i = 0;
        for (const TDrawItem& it : doc.pages[0].items)
            if (it.kind == TDrawItem::Text || it.kind == TDrawItem::RichText) {
                if (it.element == element)
                    out << texts.value(i);
                ++i;
            }
        return out;
    }
    // Gives an empty string both when the element drew an empty text and when it was not drawn.
    // Where the difference matters, the tests ask Item for nullptr.
    static QString Text(const TReportDocument& doc, const QString& element) { return Alle(doc, element).value(0); }
    // Returns the first item of that name. The pointer leads into the document, so it must not be
    // kept across a new assignment of doc.
    static const TDrawItem* Item(const TReportDocument& doc, const QString& element) {
        for (const TDrawItem& it : doc.pages[0].items)
            if (it.element == element)
                return &it;
        return nullptr;
    }

    // Prints the stored order to a PDF and reads it back.
    QString PdfVon(int nummer) {
        // The file name depends only on the order number, so printing the same order again writes
        // to the same path. Reading it back needs pdftotext, which the callers require first.
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = home->file(QStringLiteral("Bestellung_%1.pdf").arg(nummer));
        EXPECT_TRUE(dm.Drucken(1, kPeriode, nummer, a));
        return PdfText(a.PdfDatei);
    }
    // Turns each run of spaces and line breaks into one space, so that a caption and its amounts
    // can be searched as one phrase whatever gaps the PDF text has between columns.
    static QString Ohne(QString text) { return text.simplified(); }

    Tdm_bestellungen dm;
};

TEST_P(BestellReportTest, VatBlockAndTotalByPriceKindAsThePdfShowsThem) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    struct Fall {
        int preisart;
        const char* netto;
        const char* mwst;
        const char* gesamt;
    } faelle[] = {
        {0, "100,00", "20,00", "120,00"},  // net prices: VAT on top
        {1, "83,33", "16,67", "100,00"},   // gross prices: VAT inside
    };
    // 50 x 1.20 = 60 and 8 x 5 = 40 make 100. As net prices that gives 20 VAT on top; as gross
    // prices it is 100 / 1.2 = 83.33 net with 16.67 VAT inside.
    ASSERT_EQ(Speichern(Bestellung({Zeile("SCHR-12", 50, 1.2), Zeile("NAGEL", 8, 5)})), 42);
    for (const Fall& f : faelle) {
        // The same stored order is printed twice and only the session differs, so the price kind
        // applies at the time of printing.
        Session().CurrentPreisart = f.preisart;
        const QString text = Ohne(PdfVon(42));
        EXPECT_TRUE(text.contains(QStringLiteral("Netto %1 MwSt. 20,00% %2").arg(QLatin1String(f.netto), QLatin1String(f.mwst))))
            << f.preisart << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Gesamtbetrag EUR %1").arg(QLatin1String(f.gesamt)))) << text.toStdString();
        // the supplier's own article numbers: supplier 7 is first supplier of SCHR-12 and both of NAGEL
        EXPECT_TRUE(text.contains(QStringLiteral("H-SCHR12 Schraube 12")));
        // Of the two numbers stored for supplier 7, the one from the second supplier place is
        // expected.
        EXPECT_TRUE(text.contains(QStringLiteral("N-2 Nagel")));
        EXPECT_TRUE(text.contains(QStringLiteral("Bestellung Nr. 42")));
    }
}

TEST_P(BestellReportTest, ClassesInUsePackFromTheRightAndTheOffsetBelongsToTheSlot) {
    RV_REQUIRE_DB(*tdb);
    // Two VAT classes in one order: 2 x 5 = 10 with 1.00 VAT in class B, and 1 x 3 = 3 at 0 % in
    // class D. The total is 10 + 1 + 3 = 14.
    ASSERT_EQ(Speichern(Bestellung({Zeile("MUT-8", 2, 5), Zeile("PFAND", 1, 3)})), 42);
    auto doc = Layout(42);
    ASSERT_TRUE(doc);
    // B in slot 0 (rightmost), D in slot 1; A and C hidden.
    ASSERT_NE(Item(*doc, QStringLiteral("sum_betrag_b")), nullptr);
    ASSERT_NE(Item(*doc, QStringLiteral("sum_betrag_d")), nullptr);
    EXPECT_EQ(Item(*doc, QStringLiteral("sum_betrag_a")), nullptr);
    EXPECT_EQ(Item(*doc, QStringLiteral("sum_betrag_c")), nullptr);
    EXPECT_NEAR(Item(*doc, QStringLiteral("sum_betrag_b"))->rect.left(), 173.038, 0.01);
    EXPECT_NEAR(Item(*doc, QStringLiteral("lbl_mwst_b"))->rect.left(), 157.427, 0.01);
    EXPECT_NEAR(Item(*doc, QStringLiteral("var_mwst_d"))->rect.left(), 132.557, 0.01);
    EXPECT_EQ(Text(*doc, QStringLiteral("var_mwst_b")), QStringLiteral("1,00"));
    EXPECT_EQ(Text(*doc, QStringLiteral("lbl_mwst_d")), QStringLiteral("MwSt. 0,00%"));
    EXPECT_EQ(Text(*doc, QStringLiteral("var_gesamtbetrag")), QStringLiteral("14,00"));

    Session().MwstBlockOffsetA = 5;  // whatever lands in slot 0 moves 5 mm left
    // The offset is applied during layout, so a new document is needed. The amount of B moves from
    // 173.038 to 168.038, although the setting's name ends in A and class A is not printed at all.
    doc = Layout(42);
    ASSERT_TRUE(doc);
    EXPECT_NEAR(Item(*doc, QStringLiteral("sum_betrag_b"))->rect.left(), 168.038, 0.01);
    EXPECT_NEAR(Item(*doc, QStringLiteral("sum_betrag_d"))->rect.left(), 127.529, 0.01);
}

TEST_P(BestellReportTest, AFiveCentCountryRoundsEveryAmountAndLeavesTheSessionsRoundingAsItWas) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    TBestellBeleg b = Bestellung({Zeile("SCHR-12", 3, 1.23)});
    b.Lieferant = 8;  // Switzerland: five-cent rounding of every amount
    ASSERT_EQ(Speichern(b), 42);
    // Session rounding is off, so the five-cent amounts can come only from the supplier's country.
    Session().CurrentRappenRundung = 0;
    const QString text = Ohne(PdfVon(42));
    // 3 x 1,23 = 3,69 -> 3,70; VAT 20 % of 3,70 = 0,74 -> 0,75; total 4,45
    EXPECT_TRUE(text.contains(QStringLiteral("Netto 3,70 MwSt. 20,00% 0,75"))) << text.toStdString();
    // The total alone would not show that each amount is rounded: 3.69 + 0.738 = 4.428 also rounds
    // to 4.45. The net and VAT amounts checked around it tell the two ways apart.
    EXPECT_TRUE(text.contains(QStringLiteral("Gesamtbetrag CHF 4,45"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3,000 Stk 1,23 3,70"))) << text.toStdString();  // the second supplier's own number is empty
    // The print changes rounding for its own run at most. A value left behind would round the next
    // order of a country without five-cent amounts.
    EXPECT_EQ(Session().CurrentRappenRundung, 0);
}

TEST_P(BestellReportTest, WithoutPricesNeitherPricesNorAmountsButPaymentDispatchAndClosingText) {
    RV_REQUIRE_DB(*tdb);
    TBestellBeleg b = Bestellung({Zeile("SCHR-12", 2, 1.2)});
    // The first order hides its prices and has a payment text but no dispatch; the second is the
    // reverse, with prices, dispatch and a payment text that counts as none.
    b.OhnePreise = true;
    b.Versandart = QString();
    b.Zahlungsart = QStringLiteral("Vorkasse");
    ASSERT_EQ(Speichern(b), 42);
    b.OhnePreise = false;
    b.Zahlungsart = QStringLiteral("KEINE Zahlungsart");
    b.Versandart = QStringLiteral("Abholung");
    ASSERT_EQ(Speichern(b), 43);

    auto doc = Layout(42);
    ASSERT_TRUE(doc);
    // Captions, line values and the total must all be absent, not merely empty, hence the check
    // for nullptr.
    for (const char* e : {"lbl_preis", "lbl_betrag", "tx_preis", "tx_betrag", "var_gesamtbetrag", "lbl_gesamtbetrag"})
        EXPECT_EQ(Item(*doc, QLatin1String(e)), nullptr) << e;
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_zahlungsart")), QStringLiteral("Vorkasse"));
    EXPECT_EQ(Item(*doc, QStringLiteral("tx_versandart")), nullptr);  // empty: no line
    EXPECT_EQ(Text(*doc, QStringLiteral("me_fusstext")), QStringLiteral("Lieferung bis Freitag\r\nzweite Zeile"));

    doc = Layout(43);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_preis")), QStringLiteral("1,20"));
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_betrag")), QStringLiteral("2,40"));
    EXPECT_EQ(Item(*doc, QStringLiteral("tx_zahlungsart")), nullptr);  // "keine" in any letter case
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_versandart")), QStringLiteral("Abholung"));
    EXPECT_EQ(Text(*doc, QStringLiteral("lbl_zahlungsart")), QString());
}

TEST_P(BestellReportTest, AddressesNamesAndLanguages) {
    RV_REQUIRE_DB(*tdb);
    Artikel("PUNKT", ".", 1);
    // Only this article gets an English name, so the others show what is printed when no
    // translation exists.
    TQuery(Db(), QStringLiteral("update Artikelstamm set Name_AR_e = 'Screw 12' where Artikel = 'SCHR-12'")).ExecSQL();
    TBestellBeleg b = Bestellung({Zeile("SCHR-12", 1, 1), Zeile("MUT-8", 1, 1), Zeile("PUNKT", 1, 0, "nur Text")});
    // A name typed into the order line itself. It differs from the article's name and must win in
    // German and in English.
    b.Zeilen[1].ArtikelName = QStringLiteral("Mutter rot");
    ASSERT_EQ(Speichern(b), 42);  // to the own firm
    b.Lieferadresse = QStringLiteral("99");
    b.Lieferant = 8;
    ASSERT_EQ(Speichern(b), 43);  // a customer that does not exist, a supplier without additional name

    // Puts the period before the number, here "2024-42". The setting stays on for the layouts that
    // follow in this test.
    Session().PrintPeriodeBeforeNumber = true;
    auto doc = Layout(42);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_bestellnummer")), QStringLiteral("2024-42"));
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_name")), QStringLiteral("Eisenwaren Huber"));
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_zusatzname")), QStringLiteral("Großhandel"));
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_ort")), QStringLiteral("4020 Linz"));
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_kundenummer")), QStringLiteral("K-4711"));
    // For the own firm the first name line stays empty and the name stands in the second.
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_kundename1")), QString());
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_kundename2")), QStringLiteral("Velmar KG"));
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_kundeort")), QStringLiteral("8010 Graz"));
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_kundeland")), QStringLiteral("Österreich"));
    EXPECT_EQ(Text(*doc, QStringLiteral("ed_firma_kurz")), QStringLiteral("Velmar KG,Ringstraße 1,8010 Graz"));
    EXPECT_EQ(Text(*doc, QStringLiteral("lbl_bestelldatum")), QStringLiteral("Bestelldatum:"));
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_bestelldatum")), QStringLiteral("05.03.2024"));
    // An article named "." prints only its text.
    EXPECT_EQ(Alle(*doc, QStringLiteral("tx_artikel")), (QStringList{"H-SCHR12", "MUT-8"}));
    EXPECT_EQ(Alle(*doc, QStringLiteral("fe_name_ar")), (QStringList{"Schraube 12", "Mutter rot"}));
    EXPECT_EQ(Alle(*doc, QStringLiteral("tx_text")), (QStringList{"nur Text"}));

    // English: the translated name where there is one, the typed name always, the captions of the language.
    Session().BelegSprache = 1;
    doc = Layout(42);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Alle(*doc, QStringLiteral("fe_name_ar")), (QStringList{"Screw 12", "Mutter rot"}));
    EXPECT_EQ(Text(*doc, QStringLiteral("lbl_bestellnummer")), QStringLiteral("Order Nr."));
    EXPECT_EQ(Text(*doc, QStringLiteral("lbl_lieferadresse")), QStringLiteral("Ship to address:"));
    EXPECT_EQ(Text(*doc, QStringLiteral("lbl_gesamtbetrag")), QStringLiteral("Total amount EUR"));
    // A stored caption replaces the built-in "Order Nr." for language 1, but only from the next
    // layout on.
    TBelegTexte::Speichern(QStringLiteral("ed_bestellnummerreport_be"), 1, QStringLiteral("Purchase order No."));
    doc = Layout(42);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Text(*doc, QStringLiteral("lbl_bestellnummer")), QStringLiteral("Purchase order No."));
    Session().BelegSprache = 2;  // French without a French name: German
    doc = Layout(42);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Alle(*doc, QStringLiteral("fe_name_ar")).value(0), QStringLiteral("Schraube 12"));
    // Back to German before the second order is laid out, so that its expectations do not depend
    // on the language steps above.
    Session().BelegSprache = 0;

    doc = Layout(43);
    ASSERT_TRUE(doc);
    // A supplier with only one name leaves the first line out and prints that name in the line
    // otherwise used for the additional name, unlike supplier 7 above.
    EXPECT_EQ(Item(*doc, QStringLiteral("tx_name")), nullptr);
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_zusatzname")), QStringLiteral("Berner Werkzeug"));
    // An address number without a customer does not stop the print; this text takes the place of
    // the name.
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_kundename1")), QStringLiteral("Nicht vorhanden!"));
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_kundename2")), QString());
    EXPECT_EQ(Alle(*doc, QStringLiteral("tx_artikel")).value(0), QStringLiteral("SCHR-12"));  // supplier 8 has no own number
}

TEST_P(BestellReportTest, GrossPricesForASupplierWithoutVatPrintNetAndOnlyTheNetLine) {
    RV_REQUIRE_DB(*tdb);
    Session().CurrentPreisart = 1;
    Session().HideZeroAmounts = true;
    // The second line costs 0 and, with zero amounts hidden, must draw empty texts. They still
    // count as drawn, so both lists below have two entries.
    TBestellBeleg b = Bestellung({Zeile("SCHR-12", 2, 12), Zeile("MUT-8", 1, 0)});
    b.Lieferant = 9;
    ASSERT_EQ(Speichern(b), 42);
    auto doc = Layout(42);
    ASSERT_TRUE(doc);
    // 12 gross at 20 % is 12 / 1.2 = 10 net, and two pieces make 20. No VAT is added for this
    // supplier, so net amount and total are equal.
    EXPECT_EQ(Alle(*doc, QStringLiteral("tx_preis")), (QStringList{"10,00", ""}));  // 12 gross at 20 %; 0 empty
    EXPECT_EQ(Alle(*doc, QStringLiteral("tx_betrag")), (QStringList{"20,00", ""}));
    EXPECT_EQ(Text(*doc, QStringLiteral("sum_netto_betrag")), QStringLiteral("20,00"));
    EXPECT_EQ(Text(*doc, QStringLiteral("var_gesamtbetrag")), QStringLiteral("20,00"));
    EXPECT_EQ(Item(*doc, QStringLiteral("lbl_mwst_a")), nullptr);
}

TEST_P(BestellReportTest, ThePreviewPrintsTheRunsRowsWithTheDeliveryCustomersNumber) {
    RV_REQUIRE_DB(*tdb);
    TBestellBeleg b = Bestellung({Zeile("SCHR-12", 2, 1.2)});
    b.Lieferadresse = QStringLiteral("10");
    ASSERT_EQ(SchreibeBestellungVorschau(b, QStringLiteral("RUN-A"), {}, Db(), 1), 42);
    b.Lieferadresse = QStringLiteral("0");
    b.Nummer = 43;
    ASSERT_EQ(SchreibeBestellungVorschau(b, QStringLiteral("RUN-A"), {}, Db(), 1), 43);
    // The same number and article again under another run key. If the query ignored the key, the
    // layout below would show two lines instead of one.
    ASSERT_EQ(SchreibeBestellungVorschau(b, QStringLiteral("RUN-B"), {}, Db(), 1), 43);
    Tdm_bestellungen_vorschau vorschau;
    TBestellDruckAbfrage& q = *vorschau.qry_bestellung;
    q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), kPeriode).Param(QStringLiteral("pnummer"), 42);
    q.Param(QStringLiteral("psession"), QStringLiteral("RUN-A"));
    q.Oeffnen();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.AsString(QStringLiteral("Kundennummer")), QStringLiteral("BN-77"));
    EXPECT_EQ(q.AsString(QStringLiteral("Kundename1")), QStringLiteral("Baustelle Nord"));
    EXPECT_EQ(q.AsString(QStringLiteral("Kunde_Land")), QStringLiteral("Österreich"));
    // Closed before Layout sets new parameters on the same query and opens it again.
    q.Close();
    auto doc = Layout(q, vorschau.report, 43, QStringLiteral("RUN-A"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(Text(*doc, QStringLiteral("tx_kundenummer")), QString());  // the own address has no number
    EXPECT_EQ(Alle(*doc, QStringLiteral("tx_artikel")).size(), 1);       // only this run's rows
}

TEST_P(BestellReportTest, TheRoutinesSetTheLanguageAndWriteThePdfIntoTheMailFolder) {
    RV_REQUIRE_DB(*tdb);
    ASSERT_EQ(Speichern(Bestellung({Zeile("SCHR-12", 2, 1.2)})), 42);
    // The last argument is the language, which the routine leaves in the session. The true before
    // it asks for the PDF, whose name carries the order number.
    EXPECT_TRUE(PrintBestellung(1, kPeriode, 42, QString(), QString(), QString(), 1, false, false, true, 1));
    EXPECT_EQ(Session().BelegSprache, 1);
    EXPECT_TRUE(QFile::exists(QDir(MailOrdner()).filePath(QStringLiteral("BestellungNr_42.pdf"))));
    // Only 42 was stored in this test, so 43 finds no order and the routine reports false.
    EXPECT_FALSE(PrintBestellung(1, kPeriode, 43, QString(), QString(), QString(), 1, false, false, false, 0));
    EXPECT_TRUE(PrintBestellung(1, kPeriode, 42, QString(), QString(), QString(), 1, false, false, false, 0));
}

// The fixture is parameterised by dialect, so even a single database has to be passed as a value
// here.
INSTANTIATE_TEST_SUITE_P(Eingebettet, BestellReportTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
