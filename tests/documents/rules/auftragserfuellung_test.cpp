/*
 * Turns stored orders into delivery notes, invoices, both at once or a till sale, and checks the
 * rows, number counters, stock, statistics, log and output that result. LeseAuftragserfuellung
 * reads an order's positions with the amounts already delivered and invoiced and proposes a
 * TeilMenge; a test adjusts it and passes the positions on through Erfuellung. ErstelleAusAuftrag
 * is the full command with dialogs and returns an empty result when refused, while
 * SchreibeErfuellung is called directly to prepare earlier documents. Printing and mailing go to
 * registered callbacks that only record.
 */
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/numbering.h"
#include "documents/rules/auftragserfuellung.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/rechnungspeichern.h"
#include "editor_testdaten.h"

#include <QSet>

namespace {

// Orders of firm 1 in the fixture's period, stored through the order save. Besides the editor's data:
//   country 2 "Intern" (LandTyp 23) with customer 30, country 3 "Schweiz" (RappenRundung 2) with customer 31,
//   article G1 Hemd (8.35, size scheme 7 "S", "M", "L", "XL", "XXL"), internal invoice numbers in the period.
class AuftragserfuellungTest : public EditorDbTest {
protected:
    // Base data first, then rights, counters and the special customers, then the callbacks. The
    // counters start at 0, so the first document of a series in an empty period gets number 1,
    // which many expectations rely on.
    void SetUp() override {
        EditorDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("tester");
        Session().CurrentFirma = 1;
        InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AT_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("RechnungsNummernIntern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer_Int", 0}});
        InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 2}, {"Name_LA", "Intern"}, {"Umrechnung", 1.0}, {"LandTyp", 23}});
        InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 3}, {"Name_LA", "Schweiz"}, {"Umrechnung", 1.0}, {"RappenRundung", 2}});
        Kunde(30, "Werkstatt intern", "INTERN", 1, 0, 30);
        Kunde(31, "Basler AG", "BASLER", 1, 0, 31);
        // The country decides two things in the tests: customer 30 is invoiced from the internal
        // series, and customer 31 has till totals rounded.
        TQuery(Db(), QStringLiteral("update Kundenstamm set Land = 2 where Kunde = 30")).ExecSQL();
        TQuery(Db(), QStringLiteral("update Kundenstamm set Land = 3 where Kunde = 31")).ExecSQL();
        InsertRow(Db(), QStringLiteral("Groessenschemas"),
                  {{"ID_GS", 7}, {"Name_GS", "Hemden"}, {"Bez1", "S"}, {"Bez2", "M"}, {"Bez3", "L"}, {"Bez4", "XL"}, {"Bez5", "XXL"}});
        // The stock per size adds up to the total of 40. Size 4 has none, so a test that needs
        // stock in every size must add it.
        Artikel("G1", "Hemd", {{"Preis1", 8.35}, {"ID_GS", 7}, {"Lagerbestand", 40.0}, {"Lager1", 10.0}, {"Lager2", 10.0},
                               {"Lager3", 10.0}, {"Lager5", 10.0}});
        // Replaces the printer with a recorder. It also notes whether a transaction is open at
        // that moment, which cannot be seen any more once the command has returned.
        RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, [this](const TAusgabeAuftrag& a) {
            drucke << a;
            imDruckOffen << TTransaktion::InTransaction(Db());
            return true;
        });
        // The call context is copied here because it is only set while the output runs; after the
        // command it is back at akKeiner.
        RegisterRechnungsausgabe([this](const TRechnungsausgabeAuftrag& a, const QSqlDatabase& db) {
            rechnungen << a;
            kontexte << Session().AufrufKontext;
            imDruckOffen << TTransaktion::InTransaction(db);
            return QString();
        });
    }
    // The callbacks capture this fixture or locals of a test. They are unregistered before the
    // base class takes the fixture down, since a later test would otherwise call into destroyed
    // objects.
    void TearDown() override {
        RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, {});
        RegisterRechnungsausgabe({});
        RegisterBelegMail({});
        RegisterBarverkaufAusAuftrag({});
        ClearErfassungsdienste();
        EditorDbTest::TearDown();
    }

    // A stored order of `kunde` on 05.03.2024; the rows' sizes are set afterwards where a case needs them.
    int Auftrag(const QList<TErfassungsZeile>& zeilen, int kunde = 10) {
        TAuftragBeleg b;
        b.Periode = kPeriode;
        b.Auftragsdatum = QDate(2024, 3, 5);
        b.Kunde = kunde;
        // Customer 10 has its invoices sent to customer 20, others pay for themselves. The mail
        // test uses this to tell the recipient of the note from that of the invoice.
        b.Rechnungsempfaenger = kunde == 10 ? 20 : kunde;
        b.Auswahl = 1;  // store only
        b.Zeilen = zeilen;
        return SchreibeAuftrag(b, {}, Db(), 1);
    }
    // Quantity and sizes are passed separately and not checked against each other; the caller
    // makes them add up, as in 5 with 2 and 3.
    static TErfassungsZeile GZeile(double menge, const TGroessenArray& groessen) {
        TErfassungsZeile z = Zeile("G1", menge, 8.35);
        z.Mengen = groessen;
        return z;
    }
    // A document row made from the order outside this module (a note keyed earlier, a later invoice).
    void Belegzeile(int auftrag, const char* artikel, double menge, int lieferschein, int rechnung, int id) {
        // A number of 0 also sets its period to 0, meaning there is no such document. The row is
        // tied to the order by the two _merken columns but names no position, so reading the order
        // has to spread its quantity over the positions by article.
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{"ID_Artikelpositionen", id}, {"Firma", 1}, {"Periode_ls", lieferschein ? kPeriode : 0}, {"Lieferschein_nr", lieferschein},
                   {"Periode_re", rechnung ? kPeriode : 0}, {"Rechnung_nr", rechnung}, {"Periode_au_merken", kPeriode},
                   {"Auftrag_nr_merken", auftrag}, {"Artikel", artikel}, {"Menge", menge}, {"Status", rechnung ? 50 : 40}});
    }
    // Common input for all kinds of document. The date is 20.03.2024 while orders are dated
    // 05.03.2024, so a test can see which of the two a row received. Stock booking for an invoice,
    // mailing and the consent to exceed the order are left at their defaults and set by the test
    // that needs them.
    TErfuellungsAuftrag Erfuellung(TErfuellungsArt art, const QList<TAuftragsposition>& positionen, int auftrag) {
        TErfuellungsAuftrag a;
        a.Art = art;
        a.Periode_au = kPeriode;
        a.Auftrag_nr = auftrag;
        a.Positionen = positionen;
        a.Datum = QDate(2024, 3, 20);
        a.Leistungszeitraum = QStringLiteral("01.03.2024-15.03.2024");
        a.Kopftext = QStringLiteral("Kopf RE");
        a.Fusstext = QStringLiteral("Fuss RE");
        a.Lagerort = -1;
        return a;
    }
    // The rows of a document, by the period and number columns, in position order.
    QList<QVariantMap> Zeilen(const char* bedingung) {
        // The condition goes into the statement as it is, so it may only come from test constants
        // and numbers. The rows are copied into maps and stay usable after the query is gone.
        TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where ") + QLatin1String(bedingung) +
                           QStringLiteral(" order by Position_X"));
        QList<QVariantMap> liste;
        for (q.Open(); !q.Eof(); q.Next()) {
            QVariantMap m;
            for (const char* s : {"Position_X", "Status", "Artikel", "Menge", "Periode_ls", "Lieferschein_nr", "Periode_re", "Rechnung_nr",
                                  "Periode_au", "Auftrag_nr", "Periode_au_merken", "Auftrag_nr_merken", "Identifikation", "Aktionen",
                                  "LS_RE_TeilMenge", "BereitsGeliefert", "BereitsVerrechnet", "Menge1", "Menge2", "Menge1u", "Zusatztext1",
                                  "Zusatztext1u", "Kopftext", "Leistungszeitraum", "ZahlungsStatus", "Kunde", "Preis", "Hinweis"})
                m.insert(QLatin1String(s), q.Field(QLatin1String(s)));
            // Dates are cut to the day here, so that comparing with a QDate does not depend on a
            // time part.
            m.insert(QStringLiteral("Lieferdatum"), q.AsDateTime(QStringLiteral("Lieferdatum")).date());
            m.insert(QStringLiteral("Rechnungsdatum"), q.AsDateTime(QStringLiteral("Rechnungsdatum")).date());
            m.insert(QStringLiteral("Auftragsdatum"), q.AsDateTime(QStringLiteral("Auftragsdatum")).date());
            liste << m;
        }
        return liste;
    }
    // Reads a number counter of firm 1. Tests use it to show that a refused or rolled back command
    // used up no number.
    int Nummer(const char* tabelle, const char* spalte) {
        TQuery q(Db(), QStringLiteral("select %1 from %2 where Firma = 1").arg(QLatin1String(spalte), QLatin1String(tabelle)));
        q.Open();
        return q.AsInteger(QLatin1String(spalte));
    }
    // The stock journal in booking order, one text per entry such as "A1 -2 LS1 RE0 ..." with the
    // signed change, the note, the invoice and the remark.
    QStringList Chronik() {
        QStringList s;
        TQuery q(Db(), QStringLiteral("select Artikel, Menge, Anmerkung, Lieferschein_nr, Rechnung_nr from LagerChronologie order by ID"));
        for (q.Open(); !q.Eof(); q.Next())
            s << QStringLiteral("%1 %2 LS%3 RE%4 %5")
                     .arg(q.AsString(QStringLiteral("Artikel")), QString::number(q.AsFloat(QStringLiteral("Menge"))),
                          QString::number(q.AsInteger(QStringLiteral("Lieferschein_nr"))),
                          QString::number(q.AsInteger(QStringLiteral("Rechnung_nr"))), q.AsString(QStringLiteral("Anmerkung")));
        return s;
    }

    // Delivery note outputs in the order they were asked for.
    QList<TAusgabeAuftrag> drucke;
    // Invoice outputs, kept apart from the notes because they come through another callback.
    QList<TRechnungsausgabeAuftrag> rechnungen;
    // The call context of each invoice output, index for index with rechnungen.
    QList<TAufrufKontext> kontexte;
    // Filled by both callbacks, one entry per output, true if the transaction was still open then.
    QList<bool> imDruckOffen;
};

// ---- Selection and quantities ---------------------------------------------------------------------------------

TEST_P(AuftragserfuellungTest, OpeningSpreadsDeliveredAndInvoicedOverThePositionsAndPrefillsTheRemainderWithoutWriting) {
    RV_REQUIRE_DB(*tdb);
    // A1 on two positions (3 and 2), A2 once (5).
    const int au = Auftrag({Zeile("A1", 3, 10), Zeile("A2", 5, 5), Zeile("A1", 2, 10)});
    // For A1 4 pieces are delivered and 4 invoiced. The first position holds 3 of each and the
    // remaining 1 goes to the second. A2 has 1 delivered, and 4 from the invoice plus 2 from the
    // till make 6 invoiced.
    Belegzeile(au, "A1", 4, 7, 9, 900);  // a note of 4, invoiced later: delivered and invoiced
    Belegzeile(au, "A2", 1, 8, 0, 901);  // a note of 1 not invoiced yet
    Belegzeile(au, "A2", 4, 0, 10, 902); // an invoice of 4 without a note
    InsertRow(Db(), QStringLiteral("Barverkaeufe"), {{"ID_Barverkaufspositionen", 1}, {"Firma", 1}, {"Periode_bv", kPeriode}, {"Barverkauf_nr", 3},
                                                     {"Periode_au_merken", kPeriode}, {"Auftrag_nr_merken", au}, {"Artikel", "A2"}, {"Menge", 2.0}});
    // An earlier choice in the stored rows.
    TQuery(Db(), QStringLiteral("update Artikelpositionen set LS_RE_TeilMenge = 7 where Auftrag_nr = :a")).Param(QStringLiteral("a"), au).ExecSQL();

    // The stored choice of 7 is not read back; TeilMenge is computed anew as ordered less
    // invoiced. That gives 3 - 3 = 0, then 5 - 6 held at 0, then 2 - 1 = 1.
    QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    // Stops the test here if positions are missing, as the code below uses the indexes 0 to 2.
    ASSERT_EQ(p.size(), 3);
    // Verrechnet for A2 is 6 although 5 were ordered: the last position of an article takes
    // whatever is left over, so an excess stays visible and only the proposal is limited.
    struct Erwartet {
        const char* artikel;
        double geliefert, verrechnet, teil;
    } erwartet[] = {
        {"A1", 3, 3, 0},  // the first A1 position takes what was delivered up to its 3
        {"A2", 1, 6, 0},  // invoiced 4 + till 2 beyond the 5 ordered: never below 0
        {"A1", 1, 1, 1},  // the second takes the rest, not the whole 4 again
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p[i].Artikel, QLatin1String(erwartet[i].artikel));
        EXPECT_DOUBLE_EQ(p[i].Geliefert.Menge, erwartet[i].geliefert) << i;
        EXPECT_DOUBLE_EQ(p[i].Verrechnet.Menge, erwartet[i].verrechnet) << i;
        EXPECT_DOUBLE_EQ(p[i].TeilMenge, erwartet[i].teil) << i;
    }
    EXPECT_EQ(p[0].Kundenname, QStringLiteral("Huber GmbH"));
    EXPECT_EQ(p[0].Name_AR, QStringLiteral("Schraube"));

    // Now the base is what was delivered: 3 - 3 = 0, 5 - 1 = 4, 2 - 1 = 1. The invoice without a
    // note and the till sale do not count as delivered.
    FuelleDifferenzZuGeliefert(p);
    EXPECT_EQ((QList<double>{p[0].TeilMenge, p[1].TeilMenge, p[2].TeilMenge}), (QList<double>{0, 4, 1}));
    SetzeAuswahlAufNull(p);
    EXPECT_EQ((QList<double>{p[0].TeilMenge, p[1].TeilMenge, p[2].TeilMenge}), (QList<double>{0, 0, 0}));

    // Opening wrote nothing: the stored choice and amounts are as they were.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"),
                        QStringLiteral("Auftrag_nr = %1 and LS_RE_TeilMenge = 7 and BereitsGeliefert = 0").arg(au)),
              3);

    // An empty or unknown order shows nothing.
    EXPECT_TRUE(LeseAuftragserfuellung(kPeriode, 999, Db(), 1).isEmpty());
}

// One article on two positions at different prices: what is delivered and invoiced of the second position
// counts for that position, so the first is still proposed whole and the second not again, and each invoice
// row keeps the price of its own position.
TEST_P(AuftragserfuellungTest, TwoPositionsOfOneArticleAreFilledAndInvoicedEachOnItsOwn) {
    // Both positions have the same article and quantity; only the prices 5 and 6 tell them apart
    // in the rows that are written.
    RV_REQUIRE_DB(*tdb);
    const int au = Auftrag({Zeile("A1", 10, 5), Zeile("A1", 10, 6)});
    QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    ASSERT_EQ(p.size(), 2);
    // a note of 4 of the second position, then an invoice of the whole second position
    p[0].TeilMenge = 0;
    p[1].TeilMenge = 4;
    // Written directly, without the command's dialogs and output, since only the resulting amounts
    // matter here.
    SchreibeErfuellung(Erfuellung(TErfuellungsArt::Lieferschein, p, au), Db(), 1);
    p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    EXPECT_DOUBLE_EQ(p[0].Geliefert.Menge, 0);
    EXPECT_DOUBLE_EQ(p[1].Geliefert.Menge, 4);
    // Fills 10 - 0 and 10 - 4. Spreading the note by article alone would have given 4 to the first
    // position and proposed 6 and 10.
    FuelleDifferenzZuGeliefert(p);
    EXPECT_EQ((QList<double>{p[0].TeilMenge, p[1].TeilMenge}), (QList<double>{10, 6}));

    p[0].TeilMenge = 0;
    p[1].TeilMenge = 10;
    const TErfuellungsErgebnis re = SchreibeErfuellung(Erfuellung(TErfuellungsArt::Rechnung, p, au), Db(), 1);
    const QList<QVariantMap> zeilen = Zeilen(qPrintable(QStringLiteral("Rechnung_nr = %1").arg(re.ReNummer)));
    ASSERT_EQ(zeilen.size(), 1);
    // A price of 6 proves that the row was taken from the second position and not from the first
    // one with the same article.
    EXPECT_DOUBLE_EQ(zeilen[0].value(QStringLiteral("Preis")).toDouble(), 6);
    p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    EXPECT_DOUBLE_EQ(p[0].Verrechnet.Menge, 0);
    EXPECT_DOUBLE_EQ(p[1].Verrechnet.Menge, 10);
    // the remainder to invoice is the first position, whole; the second is not proposed again
    EXPECT_EQ((QList<double>{p[0].TeilMenge, p[1].TeilMenge}), (QList<double>{10, 0}));

    // a row that names no position (an older document) still fills the positions of its article in order
    Belegzeile(au, "A1", 3, 0, 77, 900);
    // The 3 pieces find room on the first position, which has nothing invoiced yet. The second
    // keeps its 10, because rows that name their position are counted there.
    p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    EXPECT_DOUBLE_EQ(p[0].Verrechnet.Menge, 3);
    EXPECT_DOUBLE_EQ(p[1].Verrechnet.Menge, 10);
}

TEST_P(AuftragserfuellungTest, SizeSlotsAreFilledPerSlotAndNeverBelowZero) {
    RV_REQUIRE_DB(*tdb);
    // Ordered are 2 of the first size and 3 of the second. The array starts zeroed, as every slot
    // that is not ordered must be 0.
    TGroessenArray bestellt{};
    bestellt[0] = 2;
    bestellt[1] = 3;
    const int au = Auftrag({GZeile(5, bestellt)});
    // Inserted by hand because Belegzeile cannot set sizes. The note has 3 of the first size and 1
    // of the second, one more of the first than was ordered.
    TQuery(Db(), QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Periode_ls, Lieferschein_nr, Periode_au_merken, "
                                "Auftrag_nr_merken, Artikel, Menge, Menge1, Menge2, Status) values (900, 1, :p, 4, :p, :a, 'G1', 4, 3, 1, 40)"))
        .Param(QStringLiteral("p"), kPeriode)
        .Param(QStringLiteral("a"), au)
        .ExecSQL();
    QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    ASSERT_EQ(p.size(), 1);
    // Total and slots are worked out separately: 5 - 4 = 1 for the total, 2 - 3 held at 0 and 3 -
    // 1 = 2 for the slots. After an excess in one size the slots can therefore add up to more than
    // the total.
    FuelleDifferenzZuGeliefert(p);
    EXPECT_DOUBLE_EQ(p[0].TeilMenge, 1);
    EXPECT_DOUBLE_EQ(p[0].TeilMengen[0], 0);  // 2 ordered, 3 delivered
    EXPECT_DOUBLE_EQ(p[0].TeilMengen[1], 2);
    // Replaces the earlier choice completely. Nothing has been invoiced, so the full order of 5
    // with 2 and 3 comes back.
    FuelleDifferenzZuVerrechnet(p);
    EXPECT_DOUBLE_EQ(p[0].TeilMenge, 5);
    EXPECT_DOUBLE_EQ(p[0].TeilMengen[0], 2);
    EXPECT_DOUBLE_EQ(p[0].TeilMengen[1], 3);
}

// ---- Creating documents ----------------------------------------------------------------------------------------

TEST_P(AuftragserfuellungTest, DeliveryNoteTakesTheChosenRowsRenumberedWithTheOrderLinkAndBooksStock) {
    RV_REQUIRE_DB(*tdb);
    // A1 appears twice so that a delivery and a return of the same article meet in one note.
    const int au = Auftrag({Zeile("A1", 5, 10), Zeile("A2", 2, 5), Zeile("A3", 4, 2), Zeile("A1", 1, 10)});
    QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    ASSERT_EQ(p.size(), 4);
    p[0].TeilMenge = 2;
    p[1].TeilMenge = 0;  // skipped: the gap closes
    p[2].TeilMenge = 4;
    p[3].TeilMenge = -1;  // a negative quantity takes part and books stock back

    QStringList status;
    const auto e = ErstelleAusAuftrag(Erfuellung(TErfuellungsArt::Lieferschein, p, au), [&](const QString& s) { status << s; }, Db(), 1);
    ASSERT_TRUE(e.has_value());
    // The number drawn and the stored counter have to agree; the invoice number stays 0 because a
    // note alone draws none.
    EXPECT_EQ(e->LsNummer, 1);
    EXPECT_EQ(e->ReNummer, 0);
    EXPECT_EQ(Nummer("LieferscheinNummern", "Letzte_LS_Nummer"), 1);
    EXPECT_EQ(status, QStringList{QStringLiteral("Transaktion erfolgreich")});

    const QList<QVariantMap> ls = Zeilen("Lieferschein_nr = 1");
    ASSERT_EQ(ls.size(), 3);
    // Expected rows in the order of the positions chosen. The skipped A2 leaves no gap, so
    // Position_X runs 1, 2, 3.
    const QList<QPair<const char*, double>> artikel{{"A1", 2}, {"A3", 4}, {"A1", -1}};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap& z = ls[i];
        EXPECT_EQ(z["Position_X"].toInt(), i + 1);
        EXPECT_EQ(z["Artikel"].toString(), QLatin1String(artikel[i].first));
        EXPECT_DOUBLE_EQ(z["Menge"].toDouble(), artikel[i].second);
        EXPECT_EQ(z["Status"].toInt(), 40);
        EXPECT_EQ(z["Periode_ls"].toInt(), kPeriode);
        EXPECT_EQ(z["Rechnung_nr"].toInt(), 0);
        // The order columns are cleared and the link moves to the _merken pair. If they stayed
        // filled, the new rows would be read as rows of the order itself, and the count of four
        // order rows further down would fail.
        EXPECT_EQ(z["Periode_au"].toInt(), 0);
        EXPECT_EQ(z["Auftrag_nr"].toInt(), 0);
        EXPECT_EQ(z["Periode_au_merken"].toInt(), kPeriode);
        EXPECT_EQ(z["Auftrag_nr_merken"].toInt(), au);
        EXPECT_EQ(z["Identifikation"].toString(), QStringLiteral("LIEFERSCHEIN"));
        EXPECT_TRUE(z["Aktionen"].toString().endsWith(QStringLiteral("LSA_"))) << z["Aktionen"].toString().toStdString();
        EXPECT_EQ(z["Aktionen"].toString().size(), 16);
        EXPECT_EQ(z["Lieferdatum"].toDate(), QDate(2024, 3, 20));
        // The order date is not copied from 05.03.2024 but emptied to 30.12.1899, day zero of OLE
        // date values.
        EXPECT_EQ(z["Auftragsdatum"].toDate(), QDate(1899, 12, 30));
        EXPECT_EQ(z["Kopftext"].toString(), QStringLiteral("Kopf RE"));
        EXPECT_EQ(z["ZahlungsStatus"].toString(), QStringLiteral("Keine Zahlung"));
        EXPECT_EQ(z["Kunde"].toInt(), 10);
        // The order's choice stays with the order.
        EXPECT_DOUBLE_EQ(z["LS_RE_TeilMenge"].toDouble(), 0);
        EXPECT_DOUBLE_EQ(z["BereitsVerrechnet"].toDouble(), 0);
    }
    EXPECT_DOUBLE_EQ(ls[0]["Preis"].toDouble(), 10);
    EXPECT_DOUBLE_EQ(Bestand("A1"), 99.0);  // 100 - 2 + 1
    // 20 - 4 for A3, while A2 keeps its 50 because its chosen quantity was 0.
    EXPECT_DOUBLE_EQ(Bestand("A3"), 16.0);
    EXPECT_DOUBLE_EQ(Bestand("A2"), 50.0);
    // The sign is the change in stock: delivering 2 books -2, and the chosen -1 books +1. Each row
    // is booked on its own, so the two A1 rows are not netted.
    EXPECT_EQ(Chronik(), (QStringList{QStringLiteral("A1 -2 LS1 RE0 Lagerabbuchung Lieferschein aus Auftrag erstellen"),
                                      QStringLiteral("A3 -4 LS1 RE0 Lagerabbuchung Lieferschein aus Auftrag erstellen"),
                                      QStringLiteral("A1 1 LS1 RE0 Lagerabbuchung Lieferschein aus Auftrag erstellen")}));
    // No statistics for a note.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstatistik")), 0);
    // Printed inside the transaction.
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_EQ(drucke[0].Nummer, 1);
    EXPECT_TRUE(drucke[0].Drucken);
    EXPECT_FALSE(drucke[0].Pdf);
    // The printout reads rows that are not committed yet, so it has to run on the same connection
    // while the transaction is open.
    EXPECT_EQ(imDruckOffen, QList<bool>{true});
    // The order keeps its rows, with the choice the command used.
    const QList<QVariantMap> auftrag = Zeilen(QStringLiteral("Auftrag_nr = %1").arg(au).toLatin1().constData());
    // Four rows and not seven: the note's rows no longer match the order number.
    ASSERT_EQ(auftrag.size(), 4);
    EXPECT_DOUBLE_EQ(auftrag[0]["LS_RE_TeilMenge"].toDouble(), 2);
    EXPECT_EQ(auftrag[0]["Status"].toInt(), 0);

    // Opened again: what the note delivered counts for the positions its rows name, the return of the
    // fourth position on the fourth.
    const QList<TAuftragsposition> danach = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    EXPECT_DOUBLE_EQ(danach[0].Geliefert.Menge, 2);
    EXPECT_DOUBLE_EQ(danach[2].Geliefert.Menge, 4);
    EXPECT_DOUBLE_EQ(danach[3].Geliefert.Menge, -1);
}

TEST_P(AuftragserfuellungTest, InvoiceTakesTheSeriesOfTheCustomersCountryAndNeverAKeyOfTheOtherSeries) {
    RV_REQUIRE_DB(*tdb);
    // Two orders that differ in the customer's country, which is what selects the number series.
    const int normal = Auftrag({Zeile("A1", 2, 10)});
    const int intern = Auftrag({Zeile("A2", 3, 5)}, 30);

    // Reads the order again for each call, so the proposal covers everything not yet invoiced and
    // the whole order is invoiced.
    auto rechnung = [&](int au, TErfuellungsArt art = TErfuellungsArt::Rechnung) {
        TErfuellungsAuftrag a = Erfuellung(art, LeseAuftragserfuellung(kPeriode, au, Db(), 1), au);
        return ErstelleAusAuftrag(a, {}, Db(), 1);
    };
    const auto e1 = rechnung(normal);
    ASSERT_TRUE(e1.has_value());
    EXPECT_FALSE(e1->Intern);
    EXPECT_EQ(e1->ReNummer, 1);
    const auto e2 = rechnung(intern);
    ASSERT_TRUE(e2.has_value());
    EXPECT_TRUE(e2->Intern);
    EXPECT_EQ(e2->RePeriode, kPeriode);
    // Both series share the period: the internal series steps over the number the normal one used.
    EXPECT_EQ(e2->ReNummer, 2);
    // The internal counter moves to the number really used. It jumps from 0 to 2, so the next
    // internal invoice starts its search after 2 and gets 3.
    EXPECT_EQ(Nummer("RechnungsNummernIntern", "Letzte_RE_Nummer_Int"), 2);
    EXPECT_EQ(Nummer("RechnungsNummern", "Letzte_RE_Nummer"), 1);
    // "LS+Rechn." follows the same rule.
    const int intern2 = Auftrag({Zeile("A3", 1, 2)}, 30);
    const auto e3 = rechnung(intern2, TErfuellungsArt::LieferscheinUndRechnung);
    ASSERT_TRUE(e3.has_value());
    EXPECT_TRUE(e3->Intern);
    EXPECT_EQ(e3->ReNummer, 3);
    // Two internal invoices later the normal counter still stands at 1; an internal invoice does
    // not consume from it.
    EXPECT_EQ(Nummer("RechnungsNummern", "Letzte_RE_Nummer"), 1);

    QSet<QPair<int, int>> schluessel;
    // The customer is part of the distinct rows on purpose. If two customers shared a period and
    // number, the query would give more rows than there are keys; three of each means that every
    // invoice has a key of its own.
    TQuery q(Db(), QStringLiteral("select distinct Periode_re, Rechnung_nr, Kunde from Artikelpositionen where Rechnung_nr <> 0"));
    int anzahl = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++anzahl)
        schluessel.insert({q.AsInteger(QStringLiteral("Periode_re")), q.AsInteger(QStringLiteral("Rechnung_nr"))});
    EXPECT_EQ(anzahl, 3);
    EXPECT_EQ(schluessel.size(), 3);
}

TEST_P(AuftragserfuellungTest, InvoiceAloneWritesStatisticsTotalsAndStockOnlyWhenAsked) {
    RV_REQUIRE_DB(*tdb);
    const int au = Auftrag({Zeile("A1", 4, 10), Zeile("A2", 2, 5)});
    // The same invoice is made twice, without and with stock booking. Each takes 1 of the 4
    // ordered, so both stay within what is left to invoice.
    for (bool lager : {false, true}) {
        SCOPED_TRACE(lager);
        // Read again in each round, because the first invoice has changed what is already
        // invoiced.
        TErfuellungsAuftrag a = Erfuellung(TErfuellungsArt::Rechnung, LeseAuftragserfuellung(kPeriode, au, Db(), 1), au);
        a.Positionen[0].TeilMenge = 1;
        a.Positionen[1].TeilMenge = 0;
        a.Lagerabbuchen = lager;
        const auto e = ErstelleAusAuftrag(a, {}, Db(), 1);
        ASSERT_TRUE(e.has_value());
        const QList<QVariantMap> re = Zeilen(QStringLiteral("Rechnung_nr = %1").arg(e->ReNummer).toLatin1().constData());
        ASSERT_EQ(re.size(), 1);
        EXPECT_EQ(re[0]["Status"].toInt(), 50);
        EXPECT_EQ(re[0]["Identifikation"].toString(), QStringLiteral("RECHNUNG"));
        EXPECT_TRUE(re[0]["Aktionen"].toString().endsWith(QStringLiteral("REA_")));
        EXPECT_EQ(re[0]["Lieferschein_nr"].toInt(), 0);
        EXPECT_EQ(re[0]["Rechnungsdatum"].toDate(), QDate(2024, 3, 20));
        EXPECT_EQ(re[0]["Lieferdatum"].toDate(), QDate(2024, 3, 5));  // the order's
        EXPECT_EQ(re[0]["Leistungszeitraum"].toString(), QStringLiteral("01.03.2024-15.03.2024"));
        EXPECT_EQ(re[0]["Auftrag_nr_merken"].toInt(), au);
    }
    EXPECT_DOUBLE_EQ(Bestand("A1"), 99.0);  // only the second invoice booked
    // One journal entry for two invoices, naming the second. It carries LS0 since no note is
    // involved.
    EXPECT_EQ(Chronik(), QStringList{QStringLiteral("A1 -1 LS0 RE2 Lagerabbuchung Rechnung aus Auftrag erstellen")});
    TQuery s(Db(), QStringLiteral("select sum(Menge) as M from Artikelstatistik where Artikel = 'A1'"));
    s.Open();
    // Statistics are written for every invoice, whether stock is booked or not: 1 + 1 = 2.
    EXPECT_DOUBLE_EQ(s.AsFloat(QStringLiteral("M")), 2.0);  // both invoices
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstatistik")) > 0, true);
    TQuery t(Db(), QStringLiteral("select Rechnungsbetrag from Artikelpositionen where Rechnung_nr = 1"));
    t.Open();
    EXPECT_GT(t.AsFloat(QStringLiteral("Rechnungsbetrag")), 0.0);
    ASSERT_EQ(rechnungen.size(), 2);
    EXPECT_EQ(rechnungen[1].Nummer, 2);
    EXPECT_TRUE(rechnungen[1].Drucken);
    EXPECT_EQ(kontexte, (QList<TAufrufKontext>{akRechnung, akRechnung}));
    // The context set for the output must not stay behind in the session, where later calls would
    // read it.
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
}

TEST_P(AuftragserfuellungTest, NoteWithInvoiceCountsInBothAndMailsLeaveAfterTheCommitNoteFirst) {
    RV_REQUIRE_DB(*tdb);
    const int au = Auftrag({Zeile("A1", 3, 10)});
    QStringList mails;
    // Records recipient, subject and whether a transaction is open at the time of sending.
    // "offen=nein" shows that mails leave only after the commit, so a rollback cannot follow a
    // mail already sent.
    RegisterBelegMail([&](const TBelegMail& m) {
        mails << QStringLiteral("%1 an %2 %3 offen=%4")
                     .arg(m.Art == baLieferschein ? QStringLiteral("LS") : QStringLiteral("RE"), QString::number(m.Empfaenger), m.Betreff,
                          TTransaktion::InTransaction(Db()) ? QStringLiteral("ja") : QStringLiteral("nein"));
        return true;
    });
    // Counts how often the attachment folder is cleared. A second clearing before the invoice
    // would delete the note's PDF that was just written.
    QList<TBelegArt> geleert;
    RegisterMailAnhaengeLoeschen([&](TBelegArt art) { geleert << art; });
    TErfuellungsAuftrag a = Erfuellung(TErfuellungsArt::LieferscheinUndRechnung, LeseAuftragserfuellung(kPeriode, au, Db(), 1), au);
    a.Ausgabe.Mail = true;
    a.Ausgabe.BetreffLs = QStringLiteral("Ihr Lieferschein");
    a.Ausgabe.BetreffRe = QStringLiteral("Ihre Rechnung");
    const auto e = ErstelleAusAuftrag(a, {}, Db(), 1);
    ASSERT_TRUE(e.has_value());
    // Both numbers are 1 because note and invoice draw from separate counters.
    EXPECT_EQ(e->LsNummer, 1);
    EXPECT_EQ(e->ReNummer, 1);
    EXPECT_FALSE(e->Intern);
    const QList<QVariantMap> z = Zeilen("Lieferschein_nr = 1");
    ASSERT_EQ(z.size(), 1);
    // Note and invoice share one row that carries both numbers. It has the status of an invoice
    // and counts as delivered and as invoiced.
    EXPECT_EQ(z[0]["Status"].toInt(), 50);
    EXPECT_EQ(z[0]["Rechnung_nr"].toInt(), 1);
    EXPECT_EQ(z[0]["Rechnungsdatum"].toDate(), QDate(2024, 3, 20));
    EXPECT_EQ(z[0]["Leistungszeitraum"].toString(), QStringLiteral("01.03.2024-15.03.2024"));
    // Stock is booked once for the pair, under the note number; the invoice number stays 0 in the
    // journal.
    EXPECT_EQ(Chronik(), QStringList{QStringLiteral("A1 -3 LS1 RE0 Lagerabbuchung Lieferschein und Rechnung aus Auftrag erstellen")});
    EXPECT_GT(CountRows(Db(), QStringLiteral("Artikelstatistik")), 0);
    // Note and invoice written as mail PDFs inside the transaction; one clean-up, so the note's PDF stays.
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_TRUE(drucke[0].Pdf);
    ASSERT_EQ(rechnungen.size(), 1);
    EXPECT_TRUE(rechnungen[0].MailPdf);
    // The invoice is output under the context of the note here, while an invoice on its own runs
    // under akRechnung.
    EXPECT_EQ(kontexte, QList<TAufrufKontext>{akLieferschein});
    EXPECT_EQ(geleert.size(), 1);
    // The note goes to customer 10, the invoice to its invoice recipient 20.
    EXPECT_EQ(mails, (QStringList{QStringLiteral("LS an 10 Ihr Lieferschein offen=nein"), QStringLiteral("RE an 20 Ihre Rechnung offen=nein")}));

    const QList<TAuftragsposition> danach = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    EXPECT_DOUBLE_EQ(danach[0].Geliefert.Menge, 3);
    EXPECT_DOUBLE_EQ(danach[0].Verrechnet.Menge, 3);
    EXPECT_DOUBLE_EQ(danach[0].TeilMenge, 0);
}

TEST_P(AuftragserfuellungTest, SizeRuleKeepsOrderedSizesTakesChosenOnesAndRefusesAPartWithoutChoice) {
    RV_REQUIRE_DB(*tdb);
    TGroessenArray bestellt{};
    bestellt[0] = 2;
    bestellt[1] = 3;
    const int au = Auftrag({GZeile(5, bestellt)});

    // A part without a size choice: the message, and nothing remains.
    QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    p[0].TeilMenge = 2;
    p[0].TeilMengen.fill(0);
    // The check throws when called directly. Called through the command, the same failure becomes
    // a dialog, a rollback and a log line, as the next lines show.
    EXPECT_THROW(PruefeAuswahl(p, Db()), ETestException);
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + kKeineGroessenauswahl);
    EXPECT_FALSE(ErstelleAusAuftrag(Erfuellung(TErfuellungsArt::Lieferschein, p, au), {}, Db(), 1).has_value());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Status = 40")), 0);
    // The number is drawn inside the transaction, so a refusal gives it back and the next note
    // gets 1.
    EXPECT_EQ(Nummer("LieferscheinNummern", "Letzte_LS_Nummer"), 0);
    EXPECT_DOUBLE_EQ(Bestand("G1"), 40.0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Lieferschein aus Auftrag erstellen: Achtung%'")), 1);

    // Chosen sizes that add up within a thousandth.
    p[0].TeilMengen[0] = 1.0004;
    // 1.0004 + 0.9999 = 2.0003, which is 0.0003 away from the chosen 2 and within the tolerance.
    // The sizes are stored as entered and not corrected to the total.
    p[0].TeilMengen[1] = 0.9999;
    p[0].Zusatztext1u = QStringLiteral("1 x S, 1 x M");
    const auto e = ErstelleAusAuftrag(Erfuellung(TErfuellungsArt::Lieferschein, p, au), {}, Db(), 1);
    ASSERT_TRUE(e.has_value());
    QList<QVariantMap> z = Zeilen("Lieferschein_nr = 1");
    ASSERT_EQ(z.size(), 1);
    EXPECT_DOUBLE_EQ(z[0]["Menge1"].toDouble(), 1.0004);
    // The text of the chosen sizes is carried in the field ending in u and lands in the normal
    // column of the document row. The u columns of the new row stay empty, since a document has no
    // choice of its own.
    EXPECT_EQ(z[0]["Zusatztext1"].toString(), QStringLiteral("1 x S, 1 x M"));
    EXPECT_DOUBLE_EQ(z[0]["Menge1u"].toDouble(), 0);
    EXPECT_EQ(z[0]["Zusatztext1u"].toString(), QString());

    // The whole ordered quantity keeps the ordered sizes without a choice (beyond the 2 delivered before,
    // which the user agreed to).
    p[0].TeilMenge = 5;
    p[0].TeilMengen.fill(0);
    TErfuellungsAuftrag ganz = Erfuellung(TErfuellungsArt::Lieferschein, p, au);
    // 2 are delivered already, so 5 more make 7 against 5 ordered, which needs the consent.
    ganz.MehrAlsOffen = true;
    ASSERT_TRUE(ErstelleAusAuftrag(ganz, {}, Db(), 1).has_value());
    z = Zeilen("Lieferschein_nr = 2");
    ASSERT_EQ(z.size(), 1);
    // The ordered 2 and 3 are used although the slots were zeroed, because the chosen quantity
    // equals the ordered one and leaves no doubt about the sizes.
    EXPECT_DOUBLE_EQ(z[0]["Menge1"].toDouble(), 2);
    EXPECT_DOUBLE_EQ(z[0]["Menge2"].toDouble(), 3);
}

TEST_P(AuftragserfuellungTest, RefusalsComeBeforeAnythingIsWritten) {
    RV_REQUIRE_DB(*tdb);
    const int au = Auftrag({Zeile("A1", 2, 10)});
    QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    // Each case takes one right away, and nullMenge also sets the chosen quantities to 0. The last
    // case removes a right that an invoice does not need, so the message about the missing
    // quantity has to appear instead.
    struct Fall {
        TErfuellungsArt art;
        TBenutzerRecht fehlt;
        bool nullMenge;
        QString meldung;
    } faelle[] = {
        {TErfuellungsArt::Lieferschein, brLS_Erfassung, false, kKeinRechtLieferschein},
        {TErfuellungsArt::Rechnung, brRE_Erfassung, false, kKeinRechtRechnung},
        {TErfuellungsArt::LieferscheinUndRechnung, brRE_Erfassung, false, kKeinRechtRechnung},
        {TErfuellungsArt::LieferscheinUndRechnung, brLS_Erfassung, false, kKeinRechtLieferschein},
        {TErfuellungsArt::Rechnung, brBV_Erfassung, true, kKeineMengeGewaehlt},
    };
    for (const Fall& f : faelle) {
        // Gives back the right removed in the round before, so that just one is missing at a time.
        GrantAllRights();
        Session().UserRights[f.fehlt] = false;
        QList<TAuftragsposition> auswahl = p;
        if (f.nullMenge)
            SetzeAuswahlAufNull(auswahl);
        prompts->Expect(f.meldung);
        EXPECT_FALSE(ErstelleAusAuftrag(Erfuellung(f.art, auswahl, au), {}, Db(), 1).has_value()) << f.meldung.toStdString();
    }
    EXPECT_EQ(prompts->Remaining(), 0);
    // Only the order's own row exists. The log is empty too: these refusals are not logged, unlike
    // failures inside the transaction.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll")), 0);
}

// An order of 10 with a note of 4 still open: the choice proposes 10, what is left to invoice. A note, or a
// note with its invoice, of 10 would deliver 14: it is made only once the user agreed, and the question names
// ordered, delivered, invoiced and chosen. An invoice of 10 takes no more than is left to invoice.
TEST_P(AuftragserfuellungTest, MoreThanIsLeftToDeliverOrInvoiceIsMadeOnlyOnceAgreed) {
    RV_REQUIRE_DB(*tdb);
    const int au = Auftrag({Zeile("A1", 10, 5), Zeile("A2", 3, 5)});
    // The note of 4 takes the first position only; A2 is left out and serves as the row that stays
    // within its order.
    QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    p[0].TeilMenge = 4;
    p[1].TeilMenge = 0;
    SchreibeErfuellung(Erfuellung(TErfuellungsArt::Lieferschein, p, au), Db(), 1);
    p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    ASSERT_EQ(p.size(), 2);
    EXPECT_DOUBLE_EQ(p[0].Geliefert.Menge, 4);
    EXPECT_DOUBLE_EQ(p[0].TeilMenge, 10);
    EXPECT_DOUBLE_EQ(p[1].TeilMenge, 3);
    // The line expected for A1. 4 delivered and 10 chosen would make 14 against 10 ordered.
    const QString zeile = QStringLiteral("A1: bestellt 10, bereits geliefert 4, bereits verrechnet 0, gewählt 10");

    // Counts rows made from the order through the _merken link, so the order's own rows are not
    // included.
    const auto belegZeilen = [&] { return CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Auftrag_nr_merken = %1").arg(au)); };
    // Only kinds that deliver raise the question. The invoice stays at 10 against 0 invoiced and
    // has nothing to ask.
    struct Fall {
        TErfuellungsArt art;
        bool frage;
    } faelle[] = {{TErfuellungsArt::Lieferschein, true}, {TErfuellungsArt::LieferscheinUndRechnung, true}, {TErfuellungsArt::Rechnung, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.art));
        const QStringList ueber = Ueberlieferungen(f.art, p);
        EXPECT_EQ(ueber, f.frage ? QStringList{zeile} : QStringList{});  // A2 stays within its 3
        const QString frage = UeberlieferungFrage(f.art, p);
        EXPECT_EQ(frage.contains(zeile), f.frage) << frage.toStdString();
        // The invoice is not made here; doing so would change the invoiced amount that the
        // expected line names.
        if (!f.frage)
            continue;
        EXPECT_TRUE(frage.endsWith(QStringLiteral("erstellen?"))) << frage.toStdString();
        // not agreed: refused inside the transaction, nothing written
        const int vorher = belegZeilen();
        prompts->Expect(QStringLiteral("wurde nicht bestätigt"));
        EXPECT_FALSE(ErstelleAusAuftrag(Erfuellung(f.art, p, au), {}, Db(), 1).has_value());
        EXPECT_EQ(belegZeilen(), vorher);
        // 100 less the 4 of the first note; the refused attempts booked nothing.
        EXPECT_EQ(Bestand("A1"), 96.0);
    }
    EXPECT_EQ(prompts->Remaining(), 0);

    // "Diff. zu gel. füllen" chooses what is left to deliver: no question
    FuelleDifferenzZuGeliefert(p);
    // 10 - 4 = 6, just what is left to deliver, so the list of excesses is empty again.
    EXPECT_DOUBLE_EQ(p[0].TeilMenge, 6);
    EXPECT_TRUE(Ueberlieferungen(TErfuellungsArt::LieferscheinUndRechnung, p).isEmpty());

    // What is left is read again under the lock: a note of 5 made meanwhile at another workstation turns the
    // 6 chosen on this one into a delivery beyond the order.
    {
        // A separate reading stands for the other workstation. p is left as it was and still says
        // 4 delivered.
        QList<TAuftragsposition> anderer = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
        anderer[0].TeilMenge = 5;
        anderer[1].TeilMenge = 0;
        SchreibeErfuellung(Erfuellung(TErfuellungsArt::Lieferschein, anderer, au), Db(), 1);
    }
    // The message names 9 delivered, 4 + 5, and not the 4 that p still holds. 9 + 6 = 15 exceeds
    // the 10 ordered, so a choice that was fine when made is refused.
    prompts->Expect(QStringLiteral("bereits geliefert 9, bereits verrechnet 0, gewählt 6"));
    EXPECT_FALSE(ErstelleAusAuftrag(Erfuellung(TErfuellungsArt::Lieferschein, p, au), {}, Db(), 1).has_value());
    // MitAktuellenMengen keeps the choice of 6 but refreshes the amounts, so a form can ask the
    // question with current figures.
    EXPECT_FALSE(UeberlieferungFrage(TErfuellungsArt::Lieferschein, MitAktuellenMengen(p, Db(), 1)).isEmpty());

    // agreed: made as chosen
    TErfuellungsAuftrag a = Erfuellung(TErfuellungsArt::LieferscheinUndRechnung, p, au);
    // The consent lets the document through but does not shorten the choice: all 6 are delivered
    // and invoiced.
    a.MehrAlsOffen = true;
    const auto e = ErstelleAusAuftrag(a, {}, Db(), 1);
    ASSERT_TRUE(e.has_value());
    p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    // 4 + 5 + 6 = 15 delivered, but only the last document was an invoice, so 6 are invoiced.
    EXPECT_DOUBLE_EQ(p[0].Geliefert.Menge, 15);
    EXPECT_DOUBLE_EQ(p[0].Verrechnet.Menge, 6);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// The chosen quantity is typed on the form: one that is no number or too large makes no document and books
// no stock.
TEST_P(AuftragserfuellungTest, ChosenQuantityThatIsNoNumberOrTooLargeMakesNoDocument) {
    RV_REQUIRE_DB(*tdb);
    const int au = Auftrag({Zeile("A1", 2, 10)});
    const QList<TAuftragsposition> gelesen = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    // NaN needs a check of its own because every comparison with it is false, so a plain range
    // test would let it pass. The message names the position by its number counted from 1.
    const struct {
        double menge;
        const char* meldung;
    } faelle[] = {
        {std::numeric_limits<double>::quiet_NaN(), "Position 1: Die Menge ist keine gültige Zahl."},
        {std::numeric_limits<double>::infinity(), "Position 1: Die Menge ist keine gültige Zahl."},
        {999999999999.0, "Position 1: Die Menge 999.999.999.999 liegt außerhalb"},
    };
    for (const auto& f : faelle) {
        // Each value is tried with each kind of document, giving nine refusals with one dialog
        // each.
        for (TErfuellungsArt art : {TErfuellungsArt::Lieferschein, TErfuellungsArt::Rechnung, TErfuellungsArt::LieferscheinUndRechnung}) {
            SCOPED_TRACE(f.meldung);
            // Starts again from the positions as read, so a bad value from one round does not
            // reach the next.
            QList<TAuftragsposition> p = gelesen;
            p[0].TeilMenge = f.menge;
            prompts->Expect(QString::fromUtf8(f.meldung));
            EXPECT_FALSE(ErstelleAusAuftrag(Erfuellung(art, p, au), {}, Db(), 1).has_value());
        }
    }
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 1);
    EXPECT_EQ(Bestand("A1"), 100.0);
    // Both invoice kinds would write statistics, so an empty table shows that they stopped before
    // that.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstatistik")), 0);
}

TEST_P(AuftragserfuellungTest, MissingPeriodRollsBackWithTheMessageAndTheLogLine) {
    RV_REQUIRE_DB(*tdb);
    const int au = Auftrag({Zeile("A1", 2, 10)});
    // Removes the counter row, so the command passes its rights checks and fails only when it
    // draws the number.
    TQuery(Db(), QStringLiteral("delete from LieferscheinNummern")).ExecSQL();
    prompts->Expect(QStringLiteral("Es wurde keine Lieferschein-Nummernperiode gefunden!"));
    QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    EXPECT_FALSE(ErstelleAusAuftrag(Erfuellung(TErfuellungsArt::Lieferschein, p, au), {}, Db(), 1).has_value());
    // The choice the command would have stored is rolled back with it.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("LS_RE_TeilMenge = 0")), 1);
    // Written although the transaction was rolled back, so the failure can be traced afterwards.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung like 'Fehler Lieferschein aus Auftrag erstellen: Es wurde keine Lieferschein-Nummernperiode%'")),
              1);
}

// ---- Till sale ---------------------------------------------------------------------------------------------------

TEST_P(AuftragserfuellungTest, TillSaleMakesOneLinePerChosenSizeRoundedForTheCustomersCountry) {
    RV_REQUIRE_DB(*tdb);
    // Ordered are 2 each in slots 2 and 4, the sizes L and XXL. Slots count from 0, while the size
    // numbers on the till lines count from 1.
    TGroessenArray bestellt{};
    bestellt[2] = 2;
    bestellt[4] = 2;
    const int au = Auftrag({GZeile(4, bestellt), Zeile("A2", 3, 5.01)}, 31);
    QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);
    p[0].TeilMenge = 3;
    // The proposal has already filled the sizes with the order's amounts, so they are cleared
    // before the choice of 2 + 1 = 3 is entered.
    p[0].TeilMengen.fill(0);
    p[0].TeilMengen[2] = 2;
    p[0].TeilMengen[4] = 1;
    p[1].TeilMenge = 1;

    const TBarverkaufAusAuftrag v = BarverkaufAusAuftrag(kPeriode, au, p, Db(), 1);
    EXPECT_EQ(v.Kunde, 31);
    EXPECT_EQ(v.Auftrag_nr, au);
    // Handed over with the sale so that the till can round in the same way as the line totals.
    EXPECT_EQ(v.RappenRundung, 2);
    ASSERT_EQ(v.Zeilen.size(), 3);
    // Two sizes of G1 give two lines, numbered 3 and 5, and an article without sizes has size 0.
    // Totals are rounded for the country: 5.01 becomes 5.00, while 2 x 8.35 = 16.70 and 8.35 are
    // unchanged.
    struct Erwartet {
        const char* artikel;
        double menge;
        int groesse;
        const char* bezeichnung;
        double gesamt;
    } erwartet[] = {{"G1", 2, 3, "L", 16.70}, {"G1", 1, 5, "XXL", 8.35}, {"A2", 1, 0, "", 5.00}};
    for (int i = 0; i < 3; ++i) {
        const TBarverkaufZeile& z = v.Zeilen[i];
        EXPECT_EQ(z.Artikel, QLatin1String(erwartet[i].artikel));
        EXPECT_DOUBLE_EQ(z.Menge, erwartet[i].menge);
        EXPECT_EQ(z.Groesse, erwartet[i].groesse);
        EXPECT_EQ(z.Groessenbezeichnung, QLatin1String(erwartet[i].bezeichnung));
        EXPECT_DOUBLE_EQ(z.Gesamt, erwartet[i].gesamt) << i;
        // Size 0 has no slot, and subtracting 1 from it would index before the array.
        if (z.Groesse > 0) {
            EXPECT_DOUBLE_EQ(z.Mengen[z.Groesse - 1], z.Menge);
        }
    }
    EXPECT_EQ(v.Zeilen[0].Artikelname, QStringLiteral("Hemd"));

    // Sizes that do not make up the quantity: refused whole, naming the article.
    p[0].TeilMengen[4] = 0;
    // The sizes now add up to 2 while the quantity is still 3. Returning normally would be a
    // failure too, hence the ADD_FAILURE after the call.
    try {
        BarverkaufAusAuftrag(kPeriode, au, p, Db(), 1);
        ADD_FAILURE();
    } catch (const ETestException& e) {
        EXPECT_TRUE(ExceptionMessage(e).contains(QStringLiteral("\rArtikel: G1\r\r")));
    }
}

TEST_P(AuftragserfuellungTest, TillSaleGoesToTheOneRegisteredTillOrSaysWhyNot) {
    RV_REQUIRE_DB(*tdb);
    const int au = Auftrag({Zeile("A2", 3, 5)});
    const QList<TAuftragsposition> p = LeseAuftragserfuellung(kPeriode, au, Db(), 1);

    // No till is registered at this point, which is the first reason for a refusal. The order is
    // untouched, so the same positions serve all attempts.
    prompts->Expect(kKeineLadenkasse);
    EXPECT_FALSE(UebergebeBarverkauf(kPeriode, au, p, Db(), 1));

    QList<TBarverkaufAusAuftrag> verkaeufe;
    bool offen = true;
    // The callback's answer tells whether the till took the sale. False means it is still busy
    // with another one and leads to its own message.
    RegisterBarverkaufAusAuftrag([&](const TBarverkaufAusAuftrag& v) {
        if (offen)
            return false;
        verkaeufe << v;
        return true;
    });
    prompts->Expect(kLadenkasseOffen);
    EXPECT_FALSE(UebergebeBarverkauf(kPeriode, au, p, Db(), 1));
    offen = false;
    // The till would accept now, so only the missing right can be the reason for this refusal.
    Session().UserRights[brBV_Erfassung] = false;
    prompts->Expect(kKeinRechtBarverkauf);
    EXPECT_FALSE(UebergebeBarverkauf(kPeriode, au, p, Db(), 1));
    Session().UserRights[brBV_Erfassung] = true;
    EXPECT_TRUE(UebergebeBarverkauf(kPeriode, au, p, Db(), 1));
    // One sale after four attempts: neither the busy till nor the missing right left a sale
    // behind.
    ASSERT_EQ(verkaeufe.size(), 1);
    // value(0) gives an empty line if there is none, so a missing row fails the comparison instead
    // of ending the program.
    EXPECT_DOUBLE_EQ(verkaeufe[0].Zeilen.value(0).Menge, 3);
    EXPECT_EQ(prompts->Remaining(), 0);
    // The till writes the receipt; the hand-over writes nothing.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 1);
}

// Runs each test above once per dialect, with DialectParamName supplying the readable suffix of
// the test names.
INSTANTIATE_TEST_SUITE_P(Dialekte, AuftragserfuellungTest, AllDialects(), DialectParamName);

} // namespace
