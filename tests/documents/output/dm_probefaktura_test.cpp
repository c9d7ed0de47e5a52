/*
 * Runs pro-forma invoices over open delivery notes and checks what they print and that they leave
 * the invoicing tables unchanged. Each test writes delivery note rows, builds an order with a
 * value date and hands it to the module, then reads the result from the preview window, from a PDF
 * or through the registered entry point. The preview path relies on a timer set before the print
 * call, which keeps the document and closes the window. Session settings are set before printing
 * because the run takes them from there.
 */
#include "core/report/frm_vorschau.h"
#include "core/startup.h"
#include "documents/rules/belegausgabe.h"
#include "documents/output/dm_probefaktura.h"
#include "documents/output/belegdruck.h"
#include "rechnung_druck.h"

#include <QTimer>

namespace {

// Every row of the tables a real invoicing run writes, as text.
QStringList Pruefsumme(const QSqlDatabase& db) {
    QStringList zeilen;
    for (const char* tabelle : {"Artikelpositionen", "RechnungsNummern", "Artikelstatistik"})
        zeilen << TabellenInhalt(db, QLatin1String(tabelle));
    return zeilen;
}

// Fixture that writes open delivery notes, builds the order and fetches the previewed pages.
class ProbefakturaTest : public RechnungDruckTest {
protected:
    // A position of an open delivery note (status 40), not invoiced: no invoice number, no value date.
    void Lieferschein(int nummer, int pos, int kunde, const char* artikel, double menge, double preis, QVariantMap extra = {}) {
        // 30.12.1899 serves as the empty date, so a row made here has neither an invoice date nor
        // a value date.
        const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
        QVariantMap zeile{{"Periode_re", 0},       {"Rechnung_nr", 0},        {"Status", 40},
                          {"Periode_ls", kPeriode}, {"Lieferschein_nr", nummer}, {"Periode_au", 0},
                          {"Auftrag_nr", 0},        {"Rechnungsdatum", leer},   {"Valutadatum", leer}};
        // Entries in extra replace the defaults of the same key, so {"Status", 50} turns an open
        // note into an invoiced one.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            zeile.insert(it.key(), it.value());
        Position(0, pos, kunde, artikel, menge, preis, zeile);
    }
    // The default value date is the last day before the rate of class A drops from 20 % to 19 %,
    // so tests without a date of their own calculate with 20 %.
    static TProbefakturaAuftrag Auftrag(const QDate& valuta = QDate(2024, 6, 30)) {
        TProbefakturaAuftrag a;
        a.Firma = 1;
        a.Valutadatum = valuta;
        a.Rechnungsdatum = valuta.toString(QStringLiteral("dd.MM.yyyy"));
        a.Periode = QStringLiteral("20240101");
        return a;
    }
    // The pages the run shows in the preview window.
    std::optional<TReportDocument> Zeigen(Tdm_probefaktura& dm, const TProbefakturaAuftrag& a) {
        std::optional<TReportDocument> doc;
        // The timer has to be set before Drucken, which holds the preview open until the window is
        // closed. The callback fires during that wait, keeps the document and closes the window.
        // It writes to locals by reference, so it must run before Zeigen returns. If no window
        // exists, doc stays empty and the caller's ASSERT_TRUE reports it.
        QTimer::singleShot(0, [&] {
            if (!frm_vorschau)
                return;
            doc = frm_vorschau->vw_vorschau->Document();
            frm_vorschau->close();
        });
        TBelegAusgabe ausgabe;
        ausgabe.Geraet = TReportDevice::Screen;
        EXPECT_TRUE(dm.Drucken(a, ausgabe));
        return doc;
    }
};

// The run's selection and grouping are SQL: on every database.
using ProbefakturaDbTest = ProbefakturaTest;

TEST_P(ProbefakturaDbTest, EachStreetOfAOneTimeCustomerIsAProFormaOfItsOwnNumberedXX) {
    RV_REQUIRE_DB(*tdb);
    // The last number used is 16. A real run would count it up, so the final comparison also shows
    // that the pro-forma took no number.
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 16}});
    Lieferschein(1, 1, 0, "A1", 1, 10, {{"Name_EKU", "Maier"}, {"Strasse_Hnr_EKU", "Weg 1"}});
    Lieferschein(2, 1, 0, "A1", 2, 10, {{"Name_EKU", "Maier"}, {"Strasse_Hnr_EKU", "Weg 2"}});
    Lieferschein(3, 1, 10, "B1", 1, 10);
    Lieferschein(3, 2, 10, "C1", 1, 10);
    Lieferschein(4, 1, 10, "A1", 1, 10, {{"Status", 50}});  // invoiced already: not in the run
    const QStringList vorher = Pruefsumme(Db());
    Tdm_probefaktura dm;
    for (const bool periode : {false, true}) {
        Session().PrintPeriodeBeforeNumber = periode;
        const auto doc = Zeigen(dm, Auftrag());
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->pages.size(), 3u);
        // Customer 0 gets a page per street, while both positions of customer 10 share the third
        // page, which has no one-time street.
        const QStringList strassen{QStringLiteral("Weg 1"), QStringLiteral("Weg 2"), QString()};
        // Net 10 and 20 at 20 % give 12,00 and 24,00. The third page adds B1 at 15 % and C1 at 7
        // %: 11,50 + 10,70 = 22,20.
        const QStringList summen{QStringLiteral("12,00"), QStringLiteral("24,00"), QStringLiteral("22,20")};
        for (int p = 0; p < 3; ++p) {
            const auto t = Texte(*doc, p);
            EXPECT_EQ(t.value(QStringLiteral("ppDBText19")), periode ? QStringLiteral("2024-XX") : QStringLiteral("XX")) << p;
            EXPECT_EQ(t.value(QStringLiteral("ppDBText22")), QStringLiteral("30.06.2024")) << p;
            EXPECT_EQ(t.value(QStringLiteral("ppStrasse_Hnr_EKU")), strassen[p]) << p;
            EXPECT_EQ(t.value(QStringLiteral("var_gesamtbetrag")), summen[p]) << p;
        }
        EXPECT_EQ(Texte(*doc, 2).values(QStringLiteral("ppArtikel")).size(), 2);
    }
    EXPECT_EQ(Pruefsumme(Db()), vorher);
    EXPECT_FALSE(dm.qry_rechnung->Active());
}

TEST_P(ProbefakturaTest, RatesAndDueDatesCountFromTheRunsValueDate) {
    RV_REQUIRE_DB(*tdb);
    // delivered before and after the rate of class A changes on 01.07.2024
    Lieferschein(1, 1, 10, "A1", 1, 100, {{"Lieferdatum", QDateTime(QDate(2024, 6, 20), QTime(0, 0))}});
    Lieferschein(2, 1, 10, "A1", 1, 100, {{"Lieferdatum", QDateTime(QDate(2024, 8, 10), QTime(0, 0))}});
    // Both notes go to customer 10 and share one invoice of 200 net, which gives 240,00 at 20 % or
    // 238,00 at 19 %; the delivery dates play no part. The due dates lie 10 and 30 days after the
    // value date: 15.07.2024 leads to 25.07. and 14.08.2024.
    struct Fall {
        QDate valuta;
        const char *satz, *gesamt, *skontodatum, *nettodatum;
    } faelle[] = {{QDate(2024, 6, 30), "MwSt. 20,00%", "240,00", "10.07.2024", "30.07.2024"},
                  {QDate(2024, 7, 15), "MwSt. 19,00%", "238,00", "25.07.2024", "14.08.2024"}};
    Tdm_probefaktura dm;
    for (const Fall& f : faelle) {
        const auto doc = Zeigen(dm, Auftrag(f.valuta));
        ASSERT_TRUE(doc);
        const auto t = Texte(*doc);
        EXPECT_EQ(t.value(QStringLiteral("lbl_mwst_a")), QLatin1String(f.satz));
        EXPECT_EQ(t.value(QStringLiteral("var_gesamtbetrag")), QLatin1String(f.gesamt));
        EXPECT_EQ(t.value(QStringLiteral("lbl_skontodatum")), QLatin1String(f.skontodatum));
        EXPECT_EQ(t.value(QStringLiteral("lbl_nettodatum")), QLatin1String(f.nettodatum));
        // the layout's own place of class A, whatever the settings' shifts
        const TDrawItem* mwst = Item(*doc, QStringLiteral("lbl_mwst_a"));
        ASSERT_NE(mwst, nullptr);
        EXPECT_NEAR(mwst->rect.left(), 6.35 + 150.019, 0.01);
    }
}

TEST_P(ProbefakturaTest, GermanOnlyAndNeverACreditNoteThatLeaksIntoTheNextPrint) {
    RV_REQUIRE_DB(*tdb);
    TQuery(Db(), QStringLiteral("update Artikelstamm set Name_AR_e = 'Screw' where Artikel = 'A1'")).ExecSQL();
    // Language 1 gives English titles on other documents, and A1 has an English name too, so the
    // German texts below show that the run ignores the setting.
    Session().BelegSprache = 1;
    Session().MwstBlockOffsetA = 30;
    Lieferschein(1, 1, 10, "A1", 1, -100);  // a return: negative total
    Lieferschein(2, 1, 13, "A1", 1, 100);   // 10 days 2 %, 30 days
    Session().IstGutschrift = false;
    Tdm_probefaktura dm;
    const auto doc = Zeigen(dm, Auftrag());
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 2u);
    // The return totals -120,00 but keeps the title of an invoice and the normal VAT line, and
    // shows neither the credit note remark nor cash discount terms.
    const auto rueckgabe = Texte(*doc, 0);
    EXPECT_EQ(rueckgabe.value(QStringLiteral("lbl_rechnungsnummer")), QStringLiteral("Rechnung Nr."));
    EXPECT_EQ(rueckgabe.value(QStringLiteral("fe_name_ar")), QStringLiteral("Schraube M8"));
    EXPECT_EQ(rueckgabe.value(QStringLiteral("lbl_mwst_a")), QStringLiteral("MwSt. 20,00%"));
    EXPECT_FALSE(rueckgabe.contains(QStringLiteral("lbl_gutschrift_anmerkung")));
    EXPECT_FALSE(rueckgabe.contains(QStringLiteral("lbl_skontotext")));
    const auto skonto = Texte(*doc, 1);
    // 2 % of the gross 120,00 is 2,40.
    EXPECT_EQ(skonto.value(QStringLiteral("lbl_skontotext")), QStringLiteral("10 Tage mit  2 % Skonto  2,40 EUR"));
    EXPECT_EQ(skonto.value(QStringLiteral("lbl_gesamtbetrag")), QStringLiteral("Gesamtbetrag EUR"));
    EXPECT_EQ(skonto.value(QStringLiteral("ed_firma_kurz")), QStringLiteral("Abs.: Velmar KG,Ringstraße 1,8010 Graz"));
    EXPECT_EQ(Item(*doc, QStringLiteral("sh_skonto"), 1), nullptr);
    // what the pro-forma decided about credit notes stays with it, also when it ends with one
    Lieferschein(3, 1, 20, "A1", 1, -10);
    // Customer 20 follows 10 and 13, so this run ends on the negative page. A flag set for that
    // page and not restored would reach the next document.
    Zeigen(dm, Auftrag());
    EXPECT_FALSE(Session().IstGutschrift);
}

// A pro-forma names its issuer's VAT id as the invoice will, in German, read back from the PDF.
TEST_P(ProbefakturaTest, TheIssuersVatIdIsOnEveryProForma) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    TQuery(Db(), QStringLiteral("update Laender set Kennung = 'AT' where Land = 1")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Firmenstamm set FirmaUID = 'ATU12345678', Land = 1 where Firma = 1")).ExecSQL();
    Session().BelegSprache = 1;
    Lieferschein(1, 1, 10, "A1", 1, 100);
    Lieferschein(2, 1, 13, "A1", 1, -20);
    Tdm_probefaktura dm;
    TBelegAusgabe ausgabe;
    ausgabe.Geraet = TReportDevice::PdfFile;
    ausgabe.PdfDatei = home->file(QStringLiteral("probefaktura.pdf"));
    ASSERT_TRUE(dm.Drucken(Auftrag(), ausgabe));
    ASSERT_EQ(PdfPageCount(ausgabe.PdfDatei), 2);
    // PdfText counts pages from 1, while Texte counts from 0. Page 2 is the return, which must
    // carry the id as well.
    for (int seite : {1, 2})
        EXPECT_TRUE(Zeigt(PdfText(ausgabe.PdfDatei, seite), QStringLiteral("UID-Nr.: ATU12345678"))) << seite;
}

TEST_P(ProbefakturaTest, ClosingRemarksByTheRecipientsTaxCase) {
    RV_REQUIRE_DB(*tdb);
    TBelegTexte::Speichern(QStringLiteral("me_drittland"), 0, QStringLiteral("Ausfuhrlieferung steuerfrei"));
    struct Fall {
        int kunde;
        const char* bemerkung;  // the region printed, or nullptr
    } faelle[] = {{12, nullptr}, {30, "lbl_drittland"}, {31, "lbl_innergemLieferung"}, {32, "lbl_bauleistung"}};
    int nummer = 0;
    // Each customer gets a note with its own number, in ascending customer order, so page p
    // belongs to faelle[p].
    for (const Fall& f : faelle)
        Lieferschein(++nummer, 1, f.kunde, "A1", 1, 10);
    Tdm_probefaktura dm;
    const auto doc = Zeigen(dm, Auftrag());
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 4u);
    for (int p = 0; p < 4; ++p) {
        const auto t = Texte(*doc, p);
        // All three remarks are looked up on each page, so a wrong extra remark fails just like a
        // missing one.
        for (const char* bemerkung : {"lbl_drittland", "lbl_innergemLieferung", "lbl_bauleistung"})
            EXPECT_EQ(t.contains(QLatin1String(bemerkung)), faelle[p].bemerkung && qstrcmp(bemerkung, faelle[p].bemerkung) == 0)
                << faelle[p].kunde << " " << bemerkung;
    }
    EXPECT_EQ(Texte(*doc, 1).value(QStringLiteral("lbl_drittland")), QStringLiteral("Ausfuhrlieferung steuerfrei"));
}

TEST_P(ProbefakturaTest, TheCollectiveTabReachesTheRunThroughTheRegistry) {
    RV_REQUIRE_DB(*tdb);
    Lieferschein(1, 1, 10, "A1", 1, 10, {{"Lieferdatum", QDateTime(QDate(2024, 3, 1), QTime(0, 0))}});
    Lieferschein(2, 1, 11, "A1", 1, 10, {{"Lieferdatum", QDateTime(QDate(2024, 5, 1), QTime(0, 0))}});
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_probefaktura")));
    RegisterBelegDruck();
    int seiten = 0;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(frm_vorschau);
        seiten = frm_vorschau->vw_vorschau->PageCount();
        frm_vorschau->close();
    });
    TProbefakturaAuftrag a = Auftrag();
    a.VonDatum = QDateTime(QDate(2024, 4, 1), QTime(0, 0));  // the date filter of the tab
    EXPECT_TRUE(ProbefakturaZeigen(a));
    EXPECT_EQ(seiten, 1);
    // An empty selection returns false. The timer has already fired, so nothing would close a
    // window opened here.
    a.VonKunde = a.BisKunde = 99;  // a customer without delivery notes
    EXPECT_FALSE(ProbefakturaZeigen(a));
    // These hooks are not tied to the test object, so they are cleared before the instances behind
    // them are destroyed and no later test can reach them.
    RegisterAusgabe(TAusgabeRoutine::PreviewRechnung, nullptr);
    RegisterZahlschein(nullptr);
    RegisterProbefaktura(nullptr);
    DestroyInstances();
}

// The alias gives the fixture a second suite name: tests under it run on all dialects, the others
// on SQLite alone.
INSTANTIATE_TEST_SUITE_P(Dialekte, ProbefakturaDbTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Eingebettet, ProbefakturaTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
