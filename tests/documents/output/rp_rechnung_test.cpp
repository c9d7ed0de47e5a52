/*
 * Stores invoices in a test database, prints or prepares them through the invoice module and
 * compares the result with the expected figures, captions and dates. Rows are added with Position,
 * totals and terms are fixed by Speichern, and the output is then read either from a prepared
 * document, element by element, or from the text of a PDF. Customer and firm records are changed
 * between these steps to show which values come from the invoice and which are read at print time.
 * Price kind, language and numbering style are session state and must be set before the step that
 * uses them.
 */
#include "core/exceptions.h"
#include "core/startup.h"
#include "rechnung_druck.h"


namespace {

// The report's rules are the same on every database; they run on the embedded one.
using RechnungReportTest = RechnungDruckTest;

// Each corpus case becomes an invoice of its own, numbered from 1 in list order, and names both
// the texts that must appear and those that must not. All cases go through one module, so state
// left over from one invoice would show up in a later one.
TEST_P(RechnungReportTest, EveryInvoiceOfTheCorpusPrintsItsFiguresAndTexts) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    TBelegTexte::Speichern(QStringLiteral("me_drittland"), 0, QStringLiteral("Ausfuhrlieferung steuerfrei"));
    Tdm_rechnungen dm;
    const auto& korpus = RechnungsKorpus();
    for (size_t i = 0; i < korpus.size(); ++i) {
        const TKorpusFall& f = korpus[i];
        const int nummer = static_cast<int>(i) + 1;
        SCOPED_TRACE(f.name);
        Anlegen(nummer, f);
        // The price kind belongs to the case and is set before Speichern, so that storing and
        // printing both work with the same one.
        Session().CurrentPreisart = f.preisart;
        Speichern(nummer);
        const QString text = PdfDerRechnung(dm, nummer);
        for (const QString& s : f.gedruckt)
            EXPECT_TRUE(Zeigt(text, s)) << "missing: " << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : f.nichtGedruckt)
            EXPECT_FALSE(Zeigt(text, s)) << "printed: " << s.toStdString() << "\n" << text.toStdString();
    }
}

// Invoice 1 has stored totals and invoice 2 has none. Both are prepared and printed, and the whole
// position table must then equal the copy taken before.
TEST_P(RechnungReportTest, PrintingAndPreviewNeverWriteIntoTheInvoice) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, 10, "A1", 1, 100);
    Position(1, 2, 10, "B1", 2, 30);
    Speichern(1);
    // a position added without its totals being stored again: the print shows what the rows say, the
    // stored values stay as they are
    Position(2, 1, 12, "A1", 1, 50);
    // The copy is taken after the last Position call; taken earlier, the new row itself would
    // count as a difference.
    const QStringList vorher = TabellenInhalt(Db(), QStringLiteral("Artikelpositionen"));
    Tdm_rechnungen dm;
    for (int nummer : {1, 2}) {
        ASSERT_TRUE(Vorbereiten(dm, nummer));
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = home->file(QStringLiteral("wieder.pdf"));
        EXPECT_TRUE(dm.Drucken(1, kPeriode, nummer, a));
    }
    EXPECT_EQ(TabellenInhalt(Db(), QStringLiteral("Artikelpositionen")), vorher);
}

// Sixty rows of -1 give a negative total, which makes the invoice a credit note, and fill at least
// three pages. The caption stands on the first page already, so it cannot wait until the rows have
// been printed and summed, least of all in a single pass.
TEST_P(RechnungReportTest, ACreditNotePrintsItsCaptionOnEveryPageInOnePassToo) {
    RV_REQUIRE_DB(*tdb);
    for (int pos = 1; pos <= 60; ++pos)
        Position(1, pos, 10, "A1", 1, -1, {{"Text", QStringLiteral("Rückgabe %1").arg(pos)}});
    Speichern(1);
    Tdm_rechnungen dm;
    for (bool zwei : {true, false}) {
        const auto doc = Vorbereiten(dm, 1, zwei);
        ASSERT_TRUE(doc);
        ASSERT_GT(doc->pages.size(), 2u);
        for (int p = 0; p < static_cast<int>(doc->pages.size()); ++p)
            EXPECT_EQ(Texte(*doc, p).value(QStringLiteral("lbl_rechnungsnummer")), QStringLiteral("Gutschrift Nr.")) << "page " << p + 1;
        // The credit note remark is expected on the last page, where an invoice would show its
        // payment terms. A credit note has no discount line there.
        const auto letzte = Texte(*doc, static_cast<int>(doc->pages.size()) - 1);
        EXPECT_TRUE(letzte.contains(QStringLiteral("lbl_gutschrift_anmerkung")));
        EXPECT_EQ(Item(*doc, QStringLiteral("lbl_skontotext"), static_cast<int>(doc->pages.size()) - 1), nullptr);
    }
    // Preparing the document leaves the credit note flag set in the session.
    EXPECT_TRUE(Session().IstGutschrift);
    // the invoice output sets two passes whatever the template says
    TReportTemplate t = LoadReportTemplate(ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
    t.twoPass = false;
    SaveReportTemplate(t, ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = home->file(QStringLiteral("gutschrift.pdf"));
    // The template on disk now asks for one pass, yet TwoPass must be true after Drucken. The
    // setting in the file does not decide this for the invoice output.
    ASSERT_TRUE(dm.Drucken(1, kPeriode, 1, a));
    EXPECT_TRUE(dm.rp_rechnung.TwoPass);
}

// Speichern fixes the discount of 10 days and 3 % with the invoice, so the later 5 days, 1 % and
// 60 net days in the customer record must not appear. The due date is different: it is read from
// the rows as it stands when printing.
TEST_P(RechnungReportTest, PrintedDueDatesAndTermsAreThoseTheInvoiceStores) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, 10, "A1", 1, 100);
    Speichern(1);
    // the customer's terms change afterwards, and the dunning moves the due date
    TQuery(Db(), QStringLiteral("update Kundenstamm set Skontotage = 5, Skontoprozent = 1, Nettotage = 60 where Kunde = 10")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Artikelpositionen set ZahlungBis = :d")).Param(QStringLiteral("d"), QDateTime(QDate(2024, 5, 2), QTime(0, 0))).ExecSQL();
    Tdm_rechnungen dm;
    const auto doc = Vorbereiten(dm, 1);
    ASSERT_TRUE(doc);
    const auto t = Texte(*doc);
    // 100 net plus 20 % VAT is 120.00; 3 % of that is 3.60, which leaves 116.40 to pay within the
    // discount period. The two blanks after "mit" and after "Skonto" are part of the compared
    // text.
    EXPECT_EQ(t.value(QStringLiteral("lbl_skontotext")), QStringLiteral("10 Tage mit  3 % Skonto  3,60 EUR"));
    // Ten days after the value date of 05.03.2024.
    EXPECT_EQ(t.value(QStringLiteral("lbl_skontodatum")), QStringLiteral("15.03.2024"));
    // The net days are counted back from the stored due date: from 05.03.2024 to 02.05.2024 is 26
    // + 30 + 2 = 58 days.
    EXPECT_EQ(t.value(QStringLiteral("lbl_nettotage")), QStringLiteral("58 Tage netto "));
    EXPECT_EQ(t.value(QStringLiteral("lbl_nettodatum")), QStringLiteral("02.05.2024"));
    EXPECT_EQ(t.value(QStringLiteral("lbl_skontobetrag")), QStringLiteral("116,40"));
    EXPECT_EQ(t.value(QStringLiteral("lbl_nettobetrag")), QStringLiteral("120,00"));
    // The table of terms and the single payment line exclude each other.
    EXPECT_EQ(Item(*doc, QStringLiteral("lbl_zahlungbis")), nullptr);
}

// The recipient pays VAT in Austria when the invoice is made; later his record says VAT-free and "Fremdland"
// (factor 2). The invoice prints and stores as it was made: VAT row, euro, the same total.
TEST_P(RechnungReportTest, AReprintKeepsTheRecipientsTaxCaseAndCountryOfTheInvoice) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Position(1, 1, 12, "A1", 1, 100);
    Speichern(1);
    // The stored total is read before the customer record changes, to compare with the one stored
    // again at the end.
    const TGespeichert vorher = Gespeichert(1);
    // From here on the record would give no VAT and a factor of 2. Figures taken from it would be
    // 200.00 or 240.00 instead of 100 + 20 = 120.00.
    TQuery(Db(), QStringLiteral("update Kundenstamm set MWST = 0, Land = 4 where Kunde = 12")).ExecSQL();
    Tdm_rechnungen dm;
    const QString text = PdfDerRechnung(dm, 1);
    for (const char* s : {"MwSt. 20,00%", "20,00", "120,00", "Gesamtbetrag EUR"})
        EXPECT_TRUE(Zeigt(text, QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // The foreign currency caption, the doubled amounts and the export remark would each betray
    // that the print had looked at the changed record.
    for (const char* s : {"Gesamtbetrag FW", "200,00", "240,00", "Ausfuhrlieferung steuerfrei"})
        EXPECT_FALSE(Zeigt(text, QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // storing the totals once more (a row added later) keeps them too
    Speichern(1);
    EXPECT_EQ(Gespeichert(1).rechnungsbetrag.toDouble(), vorher.rechnungsbetrag.toDouble());
    // 20 % of 100 in the first VAT slot: the second Speichern still takes the tax case of the
    // invoice and not the VAT-free record.
    EXPECT_EQ(Gespeichert(1).mwstBetrag[0].toDouble(), 20.0);
}

// The table of terms needs discount days, a percentage above zero and a discountable amount. If
// one of these is missing, net days give the single line, and without any days nothing is printed.
// With a value date of 05.03.2024, 14 net days end on 19.03.2024.
TEST_P(RechnungReportTest, TermsTakeTheirFormFromDaysPercentageAndBase) {
    RV_REQUIRE_DB(*tdb);
    struct Fall {
        const char* name;
        int skontotage;
        double prozent;
        int nettotage;
        const char* artikel;
        bool tabelle;
        const char* zeile;  // the single line, or nullptr
        const char* nettozeile;
    } faelle[] = {
        {"discount and net days: the table", 10, 3, 30, "A1", true, nullptr, "30 Tage netto "},
        {"discount days without net days: the net row with 0 days on the value date", 10, 3, 0, "A1", true, nullptr,
         "0 Tage netto "},
        {"no discount percentage: the single line", 10, 0, 14, "A1", false, "Zahlung bis: 19.03.2024 Zahlbar ohne Abzug!", nullptr},
        {"nothing discountable: the single line", 10, 3, 14, "N1", false, "Zahlung bis: 19.03.2024 Zahlbar ohne Abzug!", nullptr},
        {"no terms at all: nothing", 0, 0, 0, "A1", false, nullptr, nullptr},
    };
    Tdm_rechnungen dm;
    int nummer = 0;
    for (const Fall& f : faelle) {
        ++nummer;
        // The terms are set before the invoice is stored, as Speichern copies them from the
        // customer. Each case has a new invoice number, so the rows of earlier cases do not mix
        // in.
        TQuery(Db(), QStringLiteral("update Kundenstamm set Skontotage = :t, Skontoprozent = :p, Nettotage = :n where Kunde = 10"))
            .Param(QStringLiteral("t"), f.skontotage)
            .Param(QStringLiteral("p"), f.prozent)
            .Param(QStringLiteral("n"), f.nettotage)
            .ExecSQL();
        Position(nummer, 1, 10, f.artikel, 1, 100);
        Speichern(nummer);
        const auto doc = Vorbereiten(dm, nummer);
        ASSERT_TRUE(doc);
        const auto t = Texte(*doc);
        EXPECT_EQ(Item(*doc, QStringLiteral("sh_skonto")) != nullptr, f.tabelle) << f.name;
        EXPECT_EQ(t.contains(QStringLiteral("lbl_skontotext")), f.tabelle) << f.name;
        if (f.nettozeile) {
            EXPECT_EQ(t.value(QStringLiteral("lbl_nettotage")), QString::fromUtf8(f.nettozeile)) << f.name;
        }
        // Applies to the second case only: with 0 net days the net row falls due on the value date
        // itself.
        if (f.tabelle && f.nettotage == 0) {
            EXPECT_EQ(t.value(QStringLiteral("lbl_nettodatum")), QStringLiteral("05.03.2024")) << f.name;
        }
        // value() gives an empty string for an element that was not printed, and Qt treats null
        // and empty strings as equal, so QString() stands for "no such line".
        EXPECT_EQ(t.value(QStringLiteral("lbl_zahlungbis")), f.zeile ? QString::fromUtf8(f.zeile) : QString()) << f.name;
    }
}

TEST_P(RechnungReportTest, CaptionsNumberAndTermsInTheDocumentLanguage) {
    RV_REQUIRE_DB(*tdb);
    // The order is remembered in the two "merken" columns. Period 20231201 and number 3 are
    // printed as "2023-3", the year before the number.
    Position(7, 1, 10, "A1", 1, 100, {{"Periode_au_merken", 20231201}, {"Auftrag_nr_merken", 3}});
    Speichern(7);
    Tdm_rechnungen dm;
    Session().PrintPeriodeBeforeNumber = true;
    // The language is chosen after storing: captions and terms are worded when the document is
    // prepared, not when the invoice is saved.
    Session().BelegSprache = 1;
    auto doc = Vorbereiten(dm, 7);
    ASSERT_TRUE(doc);
    auto t = Texte(*doc);
    EXPECT_EQ(t.value(QStringLiteral("lbl_rechnungsnummer")), QStringLiteral("Invoice Nr."));
    EXPECT_EQ(t.value(QStringLiteral("ppDBText19")), QStringLiteral("2024-7  to order nr. 2023-3"));
    EXPECT_EQ(t.value(QStringLiteral("lbl_skontotext")), QStringLiteral("10 days with 3 % discount  3,60 EUR"));
    EXPECT_EQ(t.value(QStringLiteral("lbl_nettotage")), QStringLiteral("30 days net "));
    // The caption is translated but the number keeps its decimal comma. The text is looked for
    // among all texts of the first page, without naming its element.
    EXPECT_TRUE(doc->Texts(0).contains(QStringLiteral("VAT 20,00%")));
    EXPECT_EQ(t.value(QStringLiteral("ppDBMemo1")), QStringLiteral("Bank account Styria"));

    // The second half uses the same module with both settings turned back, so the year must vanish
    // from the number and the wording must be German again.
    Session().PrintPeriodeBeforeNumber = false;
    Session().BelegSprache = 0;
    // The stored text replaces only the words before the date; the date and "Zahlbar ohne Abzug!"
    // are still added by the program.
    TBelegTexte::Speichern(QStringLiteral("ed_zahlungbisreport"), 0, QStringLiteral("Fällig am:"));
    // Without discount days the invoice gets the single line instead of the table, and this is
    // where the stored text appears.
    TQuery(Db(), QStringLiteral("update Kundenstamm set Skontotage = 0 where Kunde = 11")).ExecSQL();
    Position(8, 1, 11, "A1", 1, 100);
    Speichern(8);
    doc = Vorbereiten(dm, 8);
    ASSERT_TRUE(doc);
    t = Texte(*doc);
    EXPECT_EQ(t.value(QStringLiteral("ppDBText19")), QStringLiteral("8"));
    EXPECT_EQ(t.value(QStringLiteral("lbl_zahlungbis")), QStringLiteral("Fällig am: 19.03.2024 Zahlbar ohne Abzug!"));
}

// Position numbers repeat across delivery notes and orders, so three rows here have number 1 and
// are told apart by the document they came from.
TEST_P(RechnungReportTest, PositionsGroupByDeliveryNoteAndOrder) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, 10, "A1", 1, 10, {{"Periode_ls", 20240101}, {"Lieferschein_nr", 4}});
    Position(1, 2, 10, "B1", 1, 10, {{"Periode_ls", 20240101}, {"Lieferschein_nr", 4}});
    Position(1, 1, 10, "C1", 1, 10, {{"Periode_ls", 20240101}, {"Lieferschein_nr", 5}, {"Periode_au", 20240101}, {"Auftrag_nr", 2}});
    Position(1, 1, 10, "D1", 1, 10, {{"Periode_au", 20240101}, {"Auftrag_nr", 9}});
    // The article named "." marks a pure text row: its text is printed, its name is not.
    Artikel("TX", ".", 1);
    Position(1, 2, 10, "TX", 1, 0, {{"Periode_au", 20240101}, {"Auftrag_nr", 9}, {"Text", "Montage laut Angebot"}});
    Speichern(1);
    Tdm_rechnungen dm;
    const auto doc = Vorbereiten(dm, 1);
    ASSERT_TRUE(doc);
    const auto t = Texte(*doc);
    // invoiced straight from order 9 (no delivery note) first, then the two delivery notes; delivery note
    // 5 came from order 2 but shows its delivery-note header only
    EXPECT_EQ(t.values(QStringLiteral("ppLieferschein_nr")), QStringList({QStringLiteral("5"), QStringLiteral("4")}));
    EXPECT_EQ(t.values(QStringLiteral("ppAuftrag_nr")), QStringList({QStringLiteral("9")}));
    EXPECT_EQ(t.values(QStringLiteral("ppArtikel")).size(), 4);  // the "." article prints its text only
    EXPECT_TRUE(t.values(QStringLiteral("ppText")).contains(QStringLiteral("Montage laut Angebot")));
}

// Each customer stands for one tax case and must get its own remark and no other; customer 12 gets
// none. The customer number also serves as the invoice number, which keeps the four invoices
// apart.
TEST_P(RechnungReportTest, RemarksByTheRecipientsTaxCase) {
    RV_REQUIRE_DB(*tdb);
    TBelegTexte::Speichern(QStringLiteral("me_drittland"), 0, QStringLiteral("Ausfuhr"));
    struct Fall {
        int kunde;
        bool innergem, bau, drittland;
    } faelle[] = {{12, false, false, false}, {30, false, false, true}, {31, true, false, false}, {32, false, true, false}};
    Tdm_rechnungen dm;
    for (const Fall& f : faelle) {
        Position(f.kunde, 1, f.kunde, "A1", 1, 10);
        Speichern(f.kunde);
        const auto doc = Vorbereiten(dm, f.kunde);
        ASSERT_TRUE(doc);
        EXPECT_EQ(Item(*doc, QStringLiteral("lbl_innergemLieferung")) != nullptr, f.innergem) << f.kunde;
        EXPECT_EQ(Item(*doc, QStringLiteral("lbl_bauleistung")) != nullptr, f.bau) << f.kunde;
        EXPECT_EQ(Item(*doc, QStringLiteral("lbl_drittland")) != nullptr, f.drittland) << f.kunde;
        // The amounts are positive, so the credit note remark must be absent in every tax case.
        EXPECT_EQ(Item(*doc, QStringLiteral("lbl_gutschrift_anmerkung")), nullptr) << f.kunde;
    }
}

// Letterhead, footer text and rule are left out for the printer, where the paper carries them, and
// kept in the PDF, which has no such paper.
TEST_P(RechnungReportTest, LetterheadPaperDropsPrintedLetterheadButPdfKeepsIt) {
    RV_REQUIRE_DB(*tdb);
    Session().SpecialFeaturesVisible = true;
    Session().ShowMwstSymbol = true;
    Position(1, 1, 10, "B1", 1, 10);
    Speichern(1);
    Tdm_rechnungen dm;
    for (const auto geraet : {TReportDevice::Printer, TReportDevice::PdfFile}) {
        // The device has to be set before the document is prepared, because it decides which
        // elements are laid out.
        dm.rp_rechnung.DeviceType = geraet;
        const auto doc = Vorbereiten(dm, 1);
        ASSERT_TRUE(doc);
        const bool papier = geraet == TReportDevice::Printer;
        EXPECT_EQ(Item(*doc, QStringLiteral("me_firmenkopf")) == nullptr, papier);
        EXPECT_EQ(Item(*doc, QStringLiteral("ppDBMemo1")) == nullptr, papier);
        EXPECT_EQ(Item(*doc, QStringLiteral("ppLine2")) == nullptr, papier);
        EXPECT_EQ(Texte(*doc).value(QStringLiteral("lbl_mwst2")), QStringLiteral("B"));  // the VAT class as a letter
    }
}

// The issuer's VAT id stands on every invoice and credit note of a firm that has one, read back from the PDF:
// from the shipped template, from one an owner adapted before the template carried it (the program adds the
// line), once only where the firm's footer names it already, under the name the firm's country and the
// document's language give it, and not at all without an id.
TEST_P(RechnungReportTest, TheIssuersVatIdIsOnEveryInvoiceAndCreditNote) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    // The label before the id depends on the country code of the firm's country, so both the code
    // and the country are set explicitly.
    TQuery(Db(), QStringLiteral("update Laender set Kennung = 'AT' where Land = 1")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Firmenstamm set FirmaUID = 'ATU12345678', Land = 1 where Firma = 1")).ExecSQL();
    Position(1, 1, 10, "A1", 2, 50);
    Position(2, 1, 10, "A1", 1, -30);  // a credit note
    Speichern(1);
    Speichern(2);
    Tdm_rechnungen dm;
    const QString uid = QStringLiteral("UID-Nr.: ATU12345678");
    for (int nummer : {1, 2}) {
        const QString text = PdfDerRechnung(dm, nummer);
        EXPECT_TRUE(Zeigt(text, uid)) << nummer << "\n" << text.toStdString();
        // The caption appears for invoice 2 only, which shows that both kinds of document were
        // really covered.
        EXPECT_EQ(Zeigt(text, QStringLiteral("Gutschrift Nr.")), nummer == 2);
    }
    // A template an owner adapted before: its footer lacks the line, the print adds it below its content.
    TReportTemplate alt = LoadReportTemplate(ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
    // The line is searched for in each main band and not just in the footer, so it is gone
    // wherever the template keeps it.
    for (TBandDef& b : alt.main.bands)
        b.elements.removeIf([](const TElementDef& e) { return e.name == kFirmenUidElement; });
    // Without this check the next print could pass simply because the template still had the line.
    ASSERT_FALSE(ElementNames(alt).contains(kFirmenUidElement));
    SaveReportTemplate(alt, ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
    EXPECT_TRUE(Zeigt(PdfDerRechnung(dm, 2), uid));
    // A footer block that names the id already (blanks and case aside) gets no second line.
    TQuery(Db(), QStringLiteral("update Firmenstamm set Fusstext3 = 'Firmenbuch FN 1234a, UID atu 123 456 78' where Firma = 1")).ExecSQL();
    const QString mitFuss = PdfDerRechnung(dm, 1);
    // The footer text must be there first; otherwise the missing "UID-Nr." could just mean that no
    // footer was printed. Its "atu 123 456 78" matches ATU12345678 once blanks and case are
    // ignored.
    EXPECT_TRUE(mitFuss.contains(QStringLiteral("Firmenbuch"))) << mitFuss.toStdString();
    EXPECT_FALSE(mitFuss.contains(QStringLiteral("UID-Nr.")));
    // The footer text is emptied again, or the prints below would be judged with it in place.
    TQuery(Db(), QStringLiteral("update Firmenstamm set Fusstext3 = '' where Firma = 1")).ExecSQL();
    // A firm in Germany names it its way; an English invoice in English.
    TQuery(Db(), QStringLiteral("update Laender set Kennung = 'DE' where Land = 1")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Firmenstamm set FirmaUID = 'DE123456789' where Firma = 1")).ExecSQL();
    // A new module for each variant keeps anything read under the previous country code or
    // language out of this print.
    Tdm_rechnungen deutsch;
    EXPECT_TRUE(Zeigt(PdfDerRechnung(deutsch, 1), QStringLiteral("USt-IdNr.: DE123456789")));
    Session().BelegSprache = 1;
    Tdm_rechnungen englisch;
    EXPECT_TRUE(Zeigt(PdfDerRechnung(englisch, 1), QStringLiteral("VAT ID: DE123456789")));
    Session().BelegSprache = 0;
    // Without an id there is no line.
    TQuery(Db(), QStringLiteral("update Firmenstamm set FirmaUID = '' where Firma = 1")).ExecSQL();
    // The country code is still DE at this point, so both labels are checked: neither may stand
    // there without an id behind it.
    const QString ohne = PdfDerRechnung(dm, 1);
    EXPECT_FALSE(ohne.contains(QStringLiteral("USt-IdNr")) || ohne.contains(QStringLiteral("UID-Nr"))) << ohne.toStdString();
}

// A template whose page footer is laid out otherwise, or that has none, gets the line below what the footer
// holds; the shipped one and a footer that shows the firm's `FirmaUID` in a field of its own keep theirs.
TEST(FirmenUid, ALayoutWithoutTheLineGetsItBelowItsFooter) {
    TReportTemplate t;
    t.page.width = 210;
    t.page.marginLeft = t.page.marginRight = 10;
    TBandDef fuss;
    fuss.kind = TBandKind::PageFooter;
    fuss.name = QStringLiteral("ppFooterBand1");
    fuss.height = 12;
    TElementDef memo;
    memo.kind = TElementKind::Memo;
    memo.name = QStringLiteral("ppDBMemo1");
    memo.left = 15;
    memo.top = 1;
    memo.width = 120;
    memo.height = 10;
    fuss.elements << memo;
    t.main.bands << fuss;
    // Copied before the line is inserted, so the variant without a footer starts from the same
    // page settings and stays untouched by the call on t.
    TReportTemplate ohneFuss = t;
    ohneFuss.main.bands.clear();
    FirmenUidEinfuegen(t);
    // This reference points into the element list of t and must not be used once the bands may
    // have changed again.
    const TElementDef& e = t.main.bands[0].elements.last();
    EXPECT_EQ(e.name, kFirmenUidElement);
    EXPECT_EQ(e.field, QStringLiteral("FirmaUID"));
    EXPECT_EQ(e.onGetText, QStringLiteral("ed_firmenuidGetText"));
    EXPECT_DOUBLE_EQ(e.left, 15);
    // The memo starts at 1 and is 10 high, so its lower edge is at 11 and the new line may not
    // begin above it. It takes over the memo's left edge of 15.
    EXPECT_GE(e.top, 11);
    // The band was 12 high; it has to grow where the new line would reach beyond that.
    EXPECT_GE(t.main.bands[0].height, e.top + e.height);
    FirmenUidEinfuegen(t);  // a second time adds nothing
    // The memo and the one added line. The call is therefore safe to repeat on a template that
    // went through it before.
    EXPECT_EQ(t.main.bands[0].elements.size(), 2);
    FirmenUidEinfuegen(ohneFuss);
    // With no footer to extend, a page footer band is created to hold the line.
    ASSERT_EQ(ohneFuss.main.bands.size(), 1);
    EXPECT_EQ(ohneFuss.main.bands[0].kind, TBandKind::PageFooter);
    EXPECT_TRUE(ElementNames(ohneFuss).contains(kFirmenUidElement));
    // the owner's own field of the id
    TReportTemplate eigen;
    TBandDef f2 = fuss;
    // The element keeps the name ppDBMemo1, so it can only be recognised by its field and not by
    // its name.
    f2.elements[0].field = QStringLiteral("FirmaUID");
    eigen.main.bands << f2;
    FirmenUidEinfuegen(eigen);
    EXPECT_FALSE(ElementNames(eigen).contains(kFirmenUidElement));
    // the shipped templates carry it
    for (const char* ordner : {"Reports", "Reports_Original"})
        EXPECT_TRUE(ElementNames(LoadReportTemplate(QStringLiteral(RV_SOURCE_DIR "/") + QLatin1String(ordner) + QStringLiteral("/Rechnung.rtm")))
                        .contains(kFirmenUidElement))
            << ordner;
}

// Speichern is not called, so the failure has to come from Drucken itself, which computes the
// totals from the rows. Nothing may be left behind: no file and no open query.
TEST_P(RechnungReportTest, AnInvoiceThatCannotBeComputedIsNotPrinted) {
    RV_REQUIRE_DB(*tdb);
    Position(1, 1, 41, "A1", 1, 10);  // conversion factor 0
    // Customer 12 with article A1 prints normally in other tests; here the value date in 2019 is
    // what makes the computation fail.
    Position(2, 1, 12, "A1", 1, 10, {{"Valutadatum", QDateTime(QDate(2019, 1, 1), QTime(0, 0))}});
    Tdm_rechnungen dm;
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = home->file(QStringLiteral("nie.pdf"));
    EXPECT_THROW(dm.Drucken(1, kPeriode, 1, a), ETestException);
    EXPECT_THROW(dm.Drucken(1, kPeriode, 2, a), ETestException);
    EXPECT_FALSE(QFile::exists(a.PdfDatei));
    // The query must be closed even when printing ends in an exception, so that the same module
    // can be used for the next invoice.
    EXPECT_FALSE(dm.qry_rechnung->Active());
    // A missing invoice is reported by the return value, in contrast to the exceptions above.
    EXPECT_FALSE(dm.Drucken(1, kPeriode, 99, a));  // no such invoice: nothing output
}

// The payment slip and the dunning letter share the module's field texts; a small layout of the fields
// shows them.
TReportTemplate Felder(const QString& name, const QString& dataset, const QStringList& felder, const QString& fuss = QString()) {
    TReportTemplate t;
    t.name = name;
    t.main.dataset = dataset;
    TBandDef detail;
    detail.kind = TBandKind::Detail;
    detail.name = QStringLiteral("ppDetailBand1");
    detail.height = 60;
    double top = 0;
    for (const QString& f : felder) {
        const QStringList teile = f.split(QLatin1Char(':'));  // element:field
        TElementDef e;
        e.kind = TElementKind::Field;
        e.name = teile[0];
        e.field = teile[1];
        // The handler name is made from the element name, so ppDBText51 calls ppDBText51GetText.
        // The element names passed in must therefore be those the report knows.
        e.onGetText = teile[0] + QStringLiteral("GetText");
        e.left = 10;
        e.top = top;
        e.width = 150;
        e.height = 5;
        top += 5;
        detail.elements.push_back(e);
    }
    t.main.bands.push_back(detail);
    if (!fuss.isEmpty()) {
        TBandDef footer;
        footer.kind = TBandKind::PageFooter;
        footer.name = QStringLiteral("ppFooterBand2");
        footer.height = 10;
        footer.beforePrint = fuss;
        // The four memos keep the default position and lie on top of each other, which does not
        // matter because only their texts are read. All are bound to Fusstext1, so a different
        // text must come from the handler.
        for (const char* memo : {"ppDBMemo8", "ppDBMemo5", "ppDBMemo6", "ppDBMemo7"}) {
            TElementDef e;
            e.kind = TElementKind::Memo;
            e.name = QLatin1String(memo);
            e.field = QStringLiteral("Fusstext1");
            e.width = 40;
            e.height = 5;
            footer.elements.push_back(e);
        }
        t.main.bands.push_back(footer);
    }
    return t;
}

// Invoice 1 belongs to customer 10, whose address comes from the customer record. Invoices 2 and 3
// have customer 0, and their payer is read from the EKU columns of the row.
TEST_P(RechnungReportTest, PayerFieldsOfTheSlipAndDunningFields) {
    RV_REQUIRE_DB(*tdb);
    // The blanks around the postcode are deliberate: the slip must show "1010 Wien" with a single
    // blank.
    TQuery(Db(), QStringLiteral("update Kundenstamm set Zusatzname_KU = 'Filiale Nord', PLZ = ' 1010 ', Strasse_Hnr = 'Hauptstraße 5' where Kunde = 10")).ExecSQL();
    Position(1, 1, 10, "A1", 1, 10);
    Position(2, 1, 0, "A1", 1, 10, {{"Name_EKU", "Laufkunde Maier"}, {"Strasse_Hnr_EKU", "Weg 3"}, {"PLZ_EKU", "8020"}, {"Ort_EKU", "Graz"}});
    Position(3, 1, 0, "A1", 1, 10, {{"Name_EKU", "Ohne PLZ"}, {"Ort_EKU", "Irgendwo"}});
    Tdm_rechnungen dm;
    const QStringList zahlerfelder{QStringLiteral("ppDBText51:Name_KU"), QStringLiteral("ppDBText47:Name_KU"),
                                   QStringLiteral("ppDBText54:Zusatzname_KU"), QStringLiteral("ppDBText52:Kunden_Strasse"),
                                   QStringLiteral("ppDBText49:Kunden_Strasse"), QStringLiteral("ppDBText53:Kunden_Ort"),
                                   QStringLiteral("ppDBText50:Kunden_Ort")};
    dm.qry_zahlscheine->Param(QStringLiteral("pfirma"), 1)
        .Param(QStringLiteral("pperiode_re"), kPeriode)
        .Param(QStringLiteral("pvonrechnung"), 1)
        .Param(QStringLiteral("pbisrechnung"), 3);
    // The pipeline reads from the open query while the report is prepared, so the query is opened
    // before Prepare and closed after it.
    dm.qry_zahlscheine->Oeffnen();
    dm.rp_zahlschein.SetTemplate(Felder(QStringLiteral("rp_zahlschein"), Trp_zahlschein::kPipeline, zahlerfelder));
    dm.rp_zahlschein.SetDataPipeline(Trp_zahlschein::kPipeline, PipelineFromDataSet(*dm.qry_zahlscheine));
    const auto slip = dm.rp_zahlschein.Prepare();
    dm.qry_zahlscheine->Close();
    ASSERT_TRUE(slip);
    // Three slips of seven texts each, in record order. Fields without a value give empty strings
    // and keep their place. The third payer has no postcode, so the town stands alone without a
    // leading blank.
    EXPECT_EQ(slip->Texts(0), QStringList({QStringLiteral("Huber GmbH"), QStringLiteral("Huber GmbH"), QStringLiteral("Filiale Nord"),
                                           QStringLiteral("Hauptstraße 5"), QStringLiteral("Hauptstraße 5"), QStringLiteral("1010 Wien"),
                                           QStringLiteral("1010 Wien"), QStringLiteral("Laufkunde Maier"), QStringLiteral("Laufkunde Maier"),
                                           QString(), QStringLiteral("Weg 3"), QStringLiteral("Weg 3"), QStringLiteral("8020 Graz"),
                                           QStringLiteral("8020 Graz"), QStringLiteral("Ohne PLZ"), QStringLiteral("Ohne PLZ"),
                                           QString(), QString(), QString(), QStringLiteral("Irgendwo"), QStringLiteral("Irgendwo")}));

    // Both settings are changed only after the slip is prepared; they affect the dunning fields,
    // which now show "2024-1" and the English footer.
    Session().PrintPeriodeBeforeNumber = true;
    Session().BelegSprache = 1;
    dm.qry_rechnung->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode_re"), kPeriode).Param(QStringLiteral("prechnung_nr"), 1);
    dm.qry_rechnung->Oeffnen();
    dm.rp_mahnung.SetTemplate(Felder(QStringLiteral("rp_mahnung"), Trp_mahnung::kPipeline,
                                     {QStringLiteral("ppDBText42:Name_FI"), QStringLiteral("ppDBText6:Rechnung_nr"),
                                      QStringLiteral("ppDBText10:Kunden_Ort"), QStringLiteral("ppDBText36:Ort_EKU")},
                                     QStringLiteral("ppFooterBand2BeforePrint")));
    dm.rp_mahnung.SetDataPipeline(Trp_mahnung::kPipeline, PipelineFromDataSet(*dm.qry_rechnung));
    const auto mahnung = dm.rp_mahnung.Prepare();
    dm.qry_rechnung->Close();
    ASSERT_TRUE(mahnung);
    const auto t = Texte(*mahnung);
    // One field gives the whole sender line: name, street, and postcode with town, joined by
    // commas without blanks.
    EXPECT_EQ(t.value(QStringLiteral("ppDBText42")), QStringLiteral("Velmar KG,Ringstraße 1,8010 Graz"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBText6")), QStringLiteral("2024-1"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBText10")), QStringLiteral("1010 Wien"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBMemo8")), QStringLiteral("Bank account Styria"));  // the footer in the document language
}

// Creating the instance by its registered name also sets the global dm_rechnungen. The statements
// are looked up as child objects by name, so renaming one breaks the lookup although the code
// still compiles.
TEST_P(RechnungReportTest, TheProgramsInvoiceModuleAndItsStatementsAreFoundByName) {
    RV_REQUIRE_DB(*tdb);
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_rechnungen")));
    ASSERT_TRUE(dm_rechnungen);
    QObject* modul = Instance(QStringLiteral("dm_rechnungen"));
    for (const char* name : {"tbl_rechnungerfassen", "qry_re_positionen", "qry_re_perioden", "qry_letzte_RE_Nummer_holen",
                             "qry_re_nummer_speichern", "qry_letzte_RE_Nummer_Intern_holen", "qry_re_nummer_intern_speichern",
                             "qry_artikelstatistik_aktualisieren", "qry_kundenstatistik_aktualisieren",
                             "qry_letzte_sammelfakturanummer", "qry_neue_sammelfaktura", "qry_sammelfakturen",
                             "qry_rechnungs_positionen", "qry_alle_rechnungen", "qry_rechnung", "qry_rechnungen_uebersicht",
                             "qry_rechnungen_uebersicht_details", "qry_rechnungsdaten", "qry_storno_erzeugen",
                             "qry_rechnung_update", "qry_zahlscheine", "qry_rechnungen_uebersicht_detailsPA",
                             "qry_rechnungen_rzl"})
        EXPECT_TRUE(modul->findChild<TBelegAbfrage*>(QLatin1String(name))) << name;
    // The lookup by document kind must return the very table object of this module, not another
    // one of the same sort.
    EXPECT_EQ(FindErfassungsTabelle(baRechnung), dm_rechnungen->tbl_rechnungerfassen);
    // The instance is global, so it is removed here and does not outlive the test's database.
    DestroyInstances();
}

// The parameterised tests run only through this line, which must use the same suite name as they
// do.
INSTANTIATE_TEST_SUITE_P(Eingebettet, RechnungReportTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
