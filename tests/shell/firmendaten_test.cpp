/*
 * Tests the rules for number periods, document numbers and the deletion of a firm, together with
 * the texts that deletions are logged with. The tests of FirmendatenRegelnTest insert rows
 * straight into the tables of the current dialect, call a rule function and then count rows, so
 * both the return value and the stored state are checked. The text test touches no database and is
 * therefore a plain TEST outside the fixture.
 */
#include "core/clock.h"
#include "core/data/query.h"
#include "core/rules/numbering.h"
#include "shell/firmendaten.h"
#include "support/rulesdb.h"

// The rules behind the firm data and the number periods, on every database kind.
class FirmendatenRegelnTest : public RulesDbTest {};

TEST_P(FirmendatenRegelnTest, ANewPeriodStartsTheSeriesAtOneAndTheSameDayIsRefused) {
    // The old period has already reached 57, so a new period that carried the counter on would
    // hand out 58 instead of 1.
    InsertRow(Db(), QStringLiteral("LieferscheinNummern"),
              {{QStringLiteral("Firma"), 1}, {QStringLiteral("Periode"), 20240101}, {QStringLiteral("Letzte_LS_Nummer"), 57}});
    ASSERT_TRUE(NeuePeriodeBeginnen(baLieferschein, QDate(2024, 3, 5), Db(), 1));
    // A period is its start date written as one integer: 2024 * 10000 + 3 * 100 + 5 = 20240305.
    EXPECT_EQ(GetAktuellePeriode(baLieferschein, 1, Db()), 20240305);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LieferscheinNummern"),
                        QStringLiteral("Firma = 1 and Periode = 20240305 and Letzte_LS_Nummer = 0")),
              1);
    EXPECT_EQ(NextBelegNummer(baLieferschein, 1, 20240305, Db()), 1);

    EXPECT_FALSE(NeuePeriodeBeginnen(baLieferschein, QDate(2024, 3, 5), Db(), 1));
    // The seeded period and the new one make two rows; the refused call must not have added a
    // third.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LieferscheinNummern")), 2);
    // Another firm may begin its period the same day.
    EXPECT_TRUE(NeuePeriodeBeginnen(baLieferschein, QDate(2024, 3, 5), Db(), 2));
}

TEST_P(FirmendatenRegelnTest, HighestStoredNumberPerSeriesPeriodAndFirm) {
    struct Beleg {
        const char* tabelle;
        const char* schluessel;
        const char* periode;
        const char* nummer;
        int wert;
        int status;
    };
    // 130 is inserted before 95, so the answer has to be the largest number and not the latest
    // row. For the offers, 40 has status -1 and drops out, which leaves 12.
    const Beleg belege[] = {
        {"Artikelpositionen", "ID_Artikelpositionen", "Periode_re", "Rechnung_nr", 130, 50},
        {"Artikelpositionen", "ID_Artikelpositionen", "Periode_re", "Rechnung_nr", 95, 50},
        {"Angebotspositionen", "ID_Artikelpositionen", "Periode_an", "Angebot_nr", 12, 10},
        {"Angebotspositionen", "ID_Artikelpositionen", "Periode_an", "Angebot_nr", 40, -1},  // a preview holds no number
        {"Barverkaeufe", "ID_Barverkaufspositionen", "Periode_bv", "Barverkauf_nr", 7, 1},
    };
    int id = 0;
    for (const Beleg& b : belege)
        InsertRow(Db(), QString::fromLatin1(b.tabelle),
                  {{QString::fromLatin1(b.schluessel), ++id}, {QStringLiteral("Firma"), 1}, {QString::fromLatin1(b.periode), 20240101},
                   {QString::fromLatin1(b.nummer), b.wert}, {QStringLiteral("Status"), b.status}});
    // Same table and period as the invoices of firm 1: without the firm in the condition, 999
    // would beat 130.
    InsertRow(Db(), QStringLiteral("Artikelpositionen"),
              {{QStringLiteral("ID_Artikelpositionen"), ++id}, {QStringLiteral("Firma"), 2}, {QStringLiteral("Periode_re"), 20240101},
               {QStringLiteral("Rechnung_nr"), 999}, {QStringLiteral("Status"), 50}});
    EXPECT_EQ(HoechsteVergebeneNummer(baRechnung, 20240101, Db(), 1), 130);
    // A period without rows yields 0, not an error.
    EXPECT_EQ(HoechsteVergebeneNummer(baRechnung, 20230101, Db(), 1), 0);
    EXPECT_EQ(HoechsteVergebeneNummer(baAngebot, 20240101, Db(), 1), 12);
    EXPECT_EQ(HoechsteVergebeneNummer(baBarverkauf, 20240101, Db(), 1), 7);
    EXPECT_EQ(HoechsteVergebeneNummer(baBarverkaufGastro, 20240101, Db(), 1), 0);
}

TEST_P(FirmendatenRegelnTest, DeletingAFirmTakesItsRatesAndLogsItLeavingTheOthers) {
    // Each firm gets two rate rows, so a deletion that removed just one of them would be noticed.
    for (int firma : {1, 2}) {
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{QStringLiteral("Firma"), firma}, {QStringLiteral("Name_FI"), QStringLiteral("F")}});
        InsertRow(Db(), QStringLiteral("MWST"), {{QStringLiteral("Firma"), firma}, {QStringLiteral("GueltigAb"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))}});
        InsertRow(Db(), QStringLiteral("MWST"), {{QStringLiteral("Firma"), firma}, {QStringLiteral("GueltigAb"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
    }
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{QStringLiteral("Firma"), 2}, {QStringLiteral("Periode"), 20240101}, {QStringLiteral("Letzte_RE_Nummer"), 3}});
    EXPECT_EQ(AnzahlFirmen(Db()), 2);
    EXPECT_TRUE(FirmaHatMwst(2, Db()));

    LoescheFirma(2, Db());
    EXPECT_EQ(AnzahlFirmen(Db()), 1);
    EXPECT_FALSE(FirmaHatMwst(2, Db()));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("MWST"), QStringLiteral("Firma = 1")), 2);
    // The number periods of the deleted firm stay: its row in RechnungsNummern is still counted.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("RechnungsNummern"), QStringLiteral("Firma = 2")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Firma 2 gelöscht'")), 1);
}

TEST(FirmendatenTexte, VatDeleteLineShowsTheDateAndATimeOnlyWhenThereIsOne) {
    // Midnight counts as "no time", so only the date is written.
    EXPECT_EQ(MwstLoeschText(1, QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("MWST - Firma 1 05.03.2024 gelöscht"));
    EXPECT_EQ(MwstLoeschText(12, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5))),
              QStringLiteral("MWST - Firma 12 05.03.2024 14:30:05 gelöscht"));
    QStringList zeilen;
    // The order of the series is pinned too, and the Barverkauf text appears twice because two
    // series share it.
    for (const TNummernkreis& k : Nummernkreise())
        zeilen << k.Protokoll;
    EXPECT_EQ(zeilen, (QStringList{"Lieferschein Periode gelöscht", "Aufträge Periode gelöscht", "Rechnungen Periode gelöscht",
                                   "Barverkauf Periode gelöscht", "Angebote Periode gelöscht", "Bestell Periode gelöscht",
                                   "Barverkauf Periode gelöscht"}));
}

// The TEST_P bodies run only through this instantiation, once for each dialect.
INSTANTIATE_TEST_SUITE_P(Dialekte, FirmendatenRegelnTest, AllDialects(), DialectParamName);
