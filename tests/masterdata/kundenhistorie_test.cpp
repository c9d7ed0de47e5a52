/*
 * Checks the rules behind a customer's history. Two plain tests give fixed values to the functions
 * that turn a payment state, a status number or a payment kind into a mark, a yes or no, or a
 * text. The database test fills the tables with documents of customer 5 of firm 1 and rows that
 * must stay out, runs the list queries and compares the rows as joined texts. The order of these
 * texts counts, so sorting is tested along with grouping.
 */
#include "masterdata/kundenhistorie.h"

#include "core/data/dataset.h"
#include "support/rulesdb.h"

// An unpaid invoice becomes overdue only after more than 7 days: from 12 May to 20 May are 8 days
// and give Ueberfaellig, from 13 May they are 7 and give Keine. Without a payment date it is not
// overdue either, while a part payment keeps its mark without a date and also with an amount
// behind the words.
TEST(Kundenhistorie, InvoiceMarksFromThePaymentState) {
    const QDate heute(2024, 5, 20);
    const QDateTime bis(QDate(2024, 5, 12), QTime(0, 0));  // 8 days ago
    struct Fall {
        const char* status;
        QDateTime zahlungBis;
        TRechnungsMarke marke;
    } faelle[] = {
        {"Keine Zahlung", bis, TRechnungsMarke::Ueberfaellig},
        {"Keine Zahlung", bis.addDays(1), TRechnungsMarke::Keine},  // exactly 7 days
        {"Keine Zahlung", QDateTime(), TRechnungsMarke::Keine},     // no payment date
        {"Mahnung Nr 1", bis, TRechnungsMarke::Ueberfaellig},
        {"Mahnung Nr 2", bis, TRechnungsMarke::Ueberfaellig},
        {"letzte Mahnung", bis, TRechnungsMarke::Ueberfaellig},
        {"Uneinbringbar", bis, TRechnungsMarke::Uneinbringbar},
        {"Bezahlt", bis, TRechnungsMarke::Bezahlt},
        {"Teil bezahlt 120,50", bis, TRechnungsMarke::TeilBezahlt},
        {"Teil bezahlt", QDateTime(), TRechnungsMarke::TeilBezahlt},
        {"", bis, TRechnungsMarke::Keine},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(RechnungsMarke(QString::fromUtf8(f.status), f.zahlungBis, heute), f.marke)
            << f.status << " " << f.zahlungBis.toString(Qt::ISODate).toStdString();
}

TEST(Kundenhistorie, InvoicedDeliveryNotesAndPaymentTexts) {
    // The invoiced range is 50 to 59, so 49 and 60 lie just outside it. Only the first pair names
    // its type, because the list's element type is deduced from it.
    for (const auto& [status, verrechnet] : {std::pair{40, false}, {49, false}, {50, true}, {55, true}, {59, true}, {60, false}})
        EXPECT_EQ(LieferscheinVerrechnet(status), verrechnet) << status;
    // The place in this list is the payment kind, from 0 for BARZAHLUNG to 6 for CHIP-ZAHLUNG, so
    // the order of the texts is part of the test.
    const QStringList texte{QStringLiteral("BARZAHLUNG"), QStringLiteral("EC-CARD"),    QStringLiteral("KREDITKARTE"),
                            QStringLiteral("SCHECK"),     QStringLiteral("RECHNUNG"),   QStringLiteral("GUTSCHRIFT"),
                            QStringLiteral("CHIP-ZAHLUNG")};
    for (int art = 0; art < texte.size(); ++art)
        EXPECT_EQ(ArtZahlungText(art), texte[art]);
    // 7 is the first number past the list and -1 lies below it; both must give an empty text.
    EXPECT_EQ(ArtZahlungText(7), QString());
    EXPECT_EQ(ArtZahlungText(-1), QString());
}

// The five lists of one customer on each database: other customers and firms are not listed, one line per
// document, newest first.
class KundenhistorieDbTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        // The blanks around the name show which list trims: the order list returns them unchanged,
        // while KANU in the offer list joins " Bau " and this name to BauHuber GmbH, with no blank
        // between the two.
        InsertRow(Db(), QStringLiteral("Kundenstamm"),
                  {{QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5}, {QStringLiteral("Name_KU"), QStringLiteral(" Huber GmbH ")}});
        int id = 0;
        auto position = [&](const QVariantMap& werte) {
            QVariantMap w{{QStringLiteral("ID_Artikelpositionen"), ++id}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5}};
            // Inserting an existing key replaces its value, so a row can override the defaults:
            // with Kunde 6 given, customer 5 is gone from that row.
            for (auto it = werte.cbegin(); it != werte.cend(); ++it)
                w.insert(it.key(), it.value());
            InsertRow(Db(), QStringLiteral("Artikelpositionen"), w);
        };
        // The documents share one day and one period, so newest first can only show in their
        // numbers: the delivery notes go in as 3, 2, 4 and must come out as 4, 3, 2.
        const QDateTime tag(QDate(2024, 4, 2), QTime(0, 0));
        // An invoice of two rows, an older one, and a delivery note still open.
        for (int i = 0; i < 2; ++i)
            position({{QStringLiteral("Periode_re"), 20240101}, {QStringLiteral("Rechnung_nr"), 7}, {QStringLiteral("Status"), 50},
                      {QStringLiteral("Rechnungsdatum"), tag}, {QStringLiteral("ZahlungsStatus"), QStringLiteral("Keine Zahlung")},
                      {QStringLiteral("Rechnungsbetrag"), 120.0}, {QStringLiteral("Periode_ls"), 20240101},
                      {QStringLiteral("Lieferschein_nr"), 3}, {QStringLiteral("Lieferdatum"), tag}});
        position({{QStringLiteral("Periode_re"), 20240101}, {QStringLiteral("Rechnung_nr"), 6}, {QStringLiteral("Status"), 55},
                  {QStringLiteral("Rechnungsdatum"), tag}, {QStringLiteral("ZahlungsStatus"), QStringLiteral("Bezahlt")},
                  {QStringLiteral("Periode_ls"), 20240101}, {QStringLiteral("Lieferschein_nr"), 2}, {QStringLiteral("Lieferdatum"), tag}});
        position({{QStringLiteral("Periode_ls"), 20240101}, {QStringLiteral("Lieferschein_nr"), 4}, {QStringLiteral("Status"), 40},
                  {QStringLiteral("Lieferdatum"), tag}});
        position({{QStringLiteral("Periode_au"), 20240101}, {QStringLiteral("Auftrag_nr"), 9}, {QStringLiteral("Status"), 20},
                  {QStringLiteral("Auftragsdatum"), tag}});
        // Another customer of the firm, and the same number in another firm.
        position({{QStringLiteral("Kunde"), 6}, {QStringLiteral("Periode_ls"), 20240101}, {QStringLiteral("Lieferschein_nr"), 8}});
        // The customer is 5 here as well, through the default, so only a condition on the firm
        // keeps this note out of the list.
        position({{QStringLiteral("Firma"), 2}, {QStringLiteral("Periode_ls"), 20240101}, {QStringLiteral("Lieferschein_nr"), 9}});
        InsertRow(Db(), QStringLiteral("Angebotspositionen"),
                  {{QStringLiteral("ID_Artikelpositionen"), 1}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5},
                   {QStringLiteral("Periode_an"), 20240101}, {QStringLiteral("Angebot_nr"), 11}, {QStringLiteral("Angebotstitel"), QStringLiteral("Umbau")},
                   {QStringLiteral("Name_EKU"), QStringLiteral(" Bau ")}, {QStringLiteral("Angebotsdatum"), tag}});
        // Two till receipts, one of them paid in two parts (two rows each).
        int bv = 0;
        auto bon = [&](int nummer, int zahlungsart, double betrag, int stunde) {
            InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                      {{QStringLiteral("ID_Barverkaufspositionen"), ++bv}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5},
                       {QStringLiteral("Periode_bv"), 20240101}, {QStringLiteral("Barverkauf_nr"), nummer},
                       {QStringLiteral("Zahlungsart"), zahlungsart}, {QStringLiteral("BarBetrag"), betrag},
                       {QStringLiteral("BarBetrag2"), 0.0}, {QStringLiteral("Erfassung"), QDateTime(QDate(2024, 4, 2), QTime(stunde, 0))}});
        };
        // Receipt 1 has two rows of 10.0 and is expected as one line with 10, not 20: the amounts
        // of its rows must not be added up.
        bon(1, 0, 10.0, 9);
        bon(1, 0, 10.0, 9);
        bon(2, 1, 25.5, 11);
        // The latest receipt, of kind 0. The kind sorts ahead of the time, so the expected order
        // is 3, 1, 2, although receipt 2 is later than receipt 1.
        bon(3, 0, 4.0, 12);
    }
    // The lines of a list as "field=value" texts of the named fields.
    QStringList Zeilen(const QString& sql, const QStringList& felder) {
        TDataSet ds(Db(), sql);
        ds.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pkunde"), 5);
        ds.Open();
        QStringList out;
        for (int r = 0; r < ds.RecordCount(); ++r) {
            ds.MoveTo(r);
            QStringList teile;
            for (const QString& f : felder)
                teile << ds.AsString(f);
            // Only the values, parted by slashes in the order of felder, as in 7/Keine
            // Zahlung/120.
            out << teile.join(QLatin1Char('/'));
        }
        return out;
    }
};

TEST_P(KundenhistorieDbTest, ListsOfOneCustomer) {
    RV_REQUIRE_DB(*tdb);
    // Invoice 7 is stored as two rows and must appear once. Invoice 6 was inserted without an
    // amount and is expected to show 0.
    EXPECT_EQ(Zeilen(RechnungenUebersichtSql(), {QStringLiteral("Rechnung_nr"), QStringLiteral("ZahlungsStatus"), QStringLiteral("Rechnungsbetrag")}),
              (QStringList{QStringLiteral("7/Keine Zahlung/120"), QStringLiteral("6/Bezahlt/0")}));
    EXPECT_EQ(Zeilen(LieferscheineUebersichtSql(), {QStringLiteral("Lieferschein_nr"), QStringLiteral("Status")}),
              (QStringList{QStringLiteral("4/40"), QStringLiteral("3/50"), QStringLiteral("2/55")}));
    EXPECT_EQ(Zeilen(AuftraegeUebersichtSql(), {QStringLiteral("Auftrag_nr"), QStringLiteral("Name_KU")}),
              QStringList{QStringLiteral("9/ Huber GmbH ")});
    // KANU: both names trimmed and joined, whichever way the database joins texts.
    EXPECT_EQ(Zeilen(AngeboteUebersichtSql(tdb->Dialect()), {QStringLiteral("Angebot_nr"), QStringLiteral("Angebotstitel"), QStringLiteral("KANU")}),
              QStringList{QStringLiteral("11/Umbau/BauHuber GmbH")});
    // One line per receipt, by payment kind, newest first.
    EXPECT_EQ(Zeilen(ShopkasseSql(), {QStringLiteral("Barverkauf_nr"), QStringLiteral("Zahlungsart"), QStringLiteral("BarBetragGesamt")}),
              (QStringList{QStringLiteral("3/0/4"), QStringLiteral("1/0/10"), QStringLiteral("2/1/25.5")}));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KundenhistorieDbTest, AllDialects(), DialectParamName);
