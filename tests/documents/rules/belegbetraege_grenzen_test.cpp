/*
 * Feeds quantities, prices and discounts that no document may hold into the saves for delivery
 * note, invoice, order and offer and into the preview writer. Zeilen() builds the rows, a table of
 * lambdas hides the different save calls behind one signature, and Stand() captures the stored
 * state as text. Each combination must show its exact message and leave that state equal to the
 * snapshot taken before the first attempt. Two saves with permitted amounts at the end prove that
 * the rows themselves are acceptable.
 */
#include "core/prompts.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/belegvorschau.h"
#include "documents/rules/rechnungspeichern.h"
#include "editor_testdaten.h"

#include <functional>
#include <limits>

namespace {

// Every document save refuses a position whose amounts no document may hold, before anything is written:
// no row, no number, no stock, no history, no statistics.
class BelegBetragsgrenzenTest : public EditorDbTest {
protected:
    // Without a database the inserts would have nowhere to go, so setup stops early and leaves the
    // rest to RV_REQUIRE_DB in the test. Granting every right makes sure that a refusal can't stem
    // from a missing one.
    void SetUp() override {
        EditorDbTest::SetUp();
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AT_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("Angebotsnummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AN_Nummer", 0}});
        Session().UserRights.fill(true);
    }

    // A sound first row and a second row carrying the hostile value in `feld`.
    static QList<TErfassungsZeile> Zeilen(double TErfassungsZeile::*feld, double wert) {
        // The bad row comes second on purpose. The messages must name position 2, and a save that
        // checked each row only while writing it would already have stored the first.
        TErfassungsZeile gut = Zeile("A1", 2, 10);
        TErfassungsZeile boese = Zeile("A2", 1, 5);
        boese.*feld = wert;
        return {gut, boese};
    }

    // What a refused save must leave as it was.
    QStringList Stand() {
        // Entries have the form name=value, so a failed comparison shows directly which table,
        // number or stock has changed.
        QStringList s;
        for (const char* t : {"Artikelpositionen", "Angebotspositionen", "ArtikelpositionenVorschau", "LagerChronologie",
                              "Artikelstatistik", "Kundenstatistik"})
            s << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(CountRows(Db(), QLatin1String(t)));
        // The subselects have no where clause and rely on each number table holding a single row.
        TQuery n(Db(), QStringLiteral("select (select Letzte_LS_Nummer from LieferscheinNummern) as ls, (select Letzte_RE_Nummer from "
                                      "RechnungsNummern) as re, (select Letzte_AT_Nummer from AuftragsNummern) as au, "
                                      "(select Letzte_AN_Nummer from Angebotsnummern) as an"));
        n.Open();
        for (const char* f : {"ls", "re", "au", "an"})
            s << QStringLiteral("%1=%2").arg(QLatin1String(f)).arg(n.AsInteger(QLatin1String(f)));
        s << QStringLiteral("A1=%1").arg(Bestand("A1")) << QStringLiteral("A2=%1").arg(Bestand("A2"));
        return s;
    }
};

TEST_P(BelegBetragsgrenzenTest, EverySaveRefusesQuantitiesAndPricesThatAreNoNumberOrTooLargeAndStoresNothing) {
    RV_REQUIRE_DB(*tdb);
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity and NaN need a check of their own: every comparison with NaN is false, so a test
    // for "below minimum or above maximum" would let it pass. 1e308 is a finite number and gets
    // the range message instead. 100.01 sits just above the highest discount allowed.
    const struct {
        const char* was;
        double TErfassungsZeile::*feld;
        double wert;
        const char* meldung;
    } werte[] = {
        {"quantity 1e308", &TErfassungsZeile::Menge, 1e308,
         "Position 2: Die Menge 1E+308 liegt außerhalb des erlaubten Bereichs von -999.999.999 bis 999.999.999."},
        {"quantity inf", &TErfassungsZeile::Menge, inf, "Position 2: Die Menge ist keine gültige Zahl."},
        {"quantity nan", &TErfassungsZeile::Menge, std::numeric_limits<double>::quiet_NaN(),
         "Position 2: Die Menge ist keine gültige Zahl."},
        {"quantity 999 999 999 999", &TErfassungsZeile::Menge, 999999999999.0,
         "Position 2: Die Menge 999.999.999.999 liegt außerhalb des erlaubten Bereichs von -999.999.999 bis 999.999.999."},
        {"price -inf", &TErfassungsZeile::Preis, -inf, "Position 2: Der Preis ist keine gültige Zahl."},
        // a discount beyond 100 % (as an import file once brought it) would make the document negative
        {"discount 1234,56 %", &TErfassungsZeile::Rabatt, 1234.56,
         "Position 2: Der Rabatt 1.234,56 % liegt über 100 % und machte die Position und den Beleg negativ."},
        {"discount 100,01 %", &TErfassungsZeile::Rabatt, 100.01,
         "Position 2: Der Rabatt 100,01 % liegt über 100 % und machte die Position und den Beleg negativ."},
    };
    // All lambdas take the same rows and differ only in the document head, so every value meets
    // every kind of save.
    const struct {
        const char* art;
        std::function<bool(const QList<TErfassungsZeile>&)> speichern;  // true when something was stored
    } saves[] = {
        {"delivery note",
         [&](const QList<TErfassungsZeile>& z) {
             TLieferscheinBeleg b = Beleg(z);
             b.Auswahl = 2;
             return SpeichereLieferschein(b, {}, {}, {}, Db(), 1).has_value();
         }},
        {"invoice",
         [&](const QList<TErfassungsZeile>& z) {
             TRechnungsBeleg b;
             b.Periode = kPeriode;
             b.Datum = QDate(2024, 3, 5);
             b.Kunde = b.Rechnungsempfaenger = 10;
             b.Zeilen = z;
             return SpeichereRechnung(b, {}, {}, {}, Db(), 1).has_value();
         }},
        {"order",
         [&](const QList<TErfassungsZeile>& z) {
             TAuftragBeleg b;
             b.Periode = kPeriode;
             b.Auftragsdatum = QDate(2024, 3, 5);
             b.Kunde = b.Rechnungsempfaenger = 10;
             b.Auswahl = 1;
             b.Zeilen = z;
             return SpeichereAuftrag(b, {}, {}, {}, Db(), 1).has_value();
         }},
        {"offer",
         [&](const QList<TErfassungsZeile>& z) {
             TAngebotBeleg b;
             b.Periode = kPeriode;
             b.Angebotsdatum = QDate(2024, 3, 5);
             b.Kunde = b.Rechnungsempfaenger = 10;
             b.Zeilen = z;
             return SpeichereAngebot(b, TAngebotAktion::NurSpeichern, {}, {}, {}, Db(), 1).Nummer.has_value();
         }},
        {"delivery-note preview",
         [&](const QList<TErfassungsZeile>& z) {
             // The preview writer's result is not examined: reaching the return counts as stored,
             // so a refusal has to arrive as an exception.
             TLieferscheinBeleg b = Beleg(z);
             SchreibeLieferscheinVorschau(b, QString(), {}, Db(), 1);
             return true;
         }},
    };
    // One snapshot serves all 35 combinations of 5 saves and 7 values. A single leaked row or
    // number would therefore also fail the combinations after it.
    const QStringList vorher = Stand();
    for (const auto& s : saves) {
        for (const auto& w : werte) {
            SCOPED_TRACE(std::string(s.art) + ", " + w.was);
            // The expected message must be set before the save, as that is when it appears.
            // Remaining() being 0 afterwards proves that it was really shown.
            prompts->Expect(QString::fromUtf8(w.meldung));
            bool gespeichert = false;
            // The two ways of refusing meet here: a save that shows the message itself returns
            // without a number, while a thrown message is shown in the handler and `gespeichert`
            // stays false.
            try {
                gespeichert = s.speichern(Zeilen(w.feld, w.wert));
            } catch (const ETestException& e) {
                // a writer called without the save's transaction throws the message itself
                ShowMessage(ExceptionMessage(e));
            }
            EXPECT_FALSE(gespeichert);
            EXPECT_EQ(prompts->Remaining(), 0);
            EXPECT_EQ(Stand(), vorher);
        }
    }
    // The same rows with sound amounts are stored, so the refusal was the amount's; a discount of 100 % is one.
    EXPECT_TRUE(saves[0].speichern(Zeilen(&TErfassungsZeile::Menge, 3)));
    // The stored note took its 3 pieces of A2 out of stock, 50 - 3 = 47, so Stand() would have
    // noticed a booking by a refused save.
    EXPECT_EQ(Bestand("A2"), 47.0);
    // Index 0 is the delivery note and depends on the order of the table above. A discount of
    // exactly 100 is still accepted, which fixes the limit as inclusive.
    EXPECT_TRUE(saves[0].speichern(Zeilen(&TErfassungsZeile::Rabatt, 100)));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BelegBetragsgrenzenTest, AllDialects(), DialectParamName);

} // namespace
