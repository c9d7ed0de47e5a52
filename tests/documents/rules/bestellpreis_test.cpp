#include "documents/rules/bestellpreis.h"

#include <gtest/gtest.h>

namespace {

struct PreisFall {
    const char* was;
    int lieferant1, lieferant2;
    int lieferant;
    double zeile;
    double erwartet;
};

// An article bought at 4.10 from its first supplier and at 3.90 from its second.
TEST(BestellEinkaufspreisTest, TheSuppliersPriceWithTheSecondWinningElseTheRowsOwn) {
    const PreisFall faelle[] = {
        {"first supplier", 7, 8, 7, 0, 4.10},
        {"second supplier", 7, 8, 8, 0, 3.90},
        {"both suppliers: the second wins", 7, 7, 7, 0, 3.90},
        {"neither: the typed price stays", 7, 8, 9, 5.55, 5.55},
        {"neither on a new row: 0", 7, 8, 9, 0, 0},
        {"an article without suppliers keeps the typed price", -17, -17, 9, 2.5, 2.5},
        {"the first supplier replaces a typed price", 7, 8, 7, 5.55, 4.10},
    };
    for (const PreisFall& f : faelle) {
        TArtikelDaten a;
        a.Gefunden = true;
        a.Lieferant1 = f.lieferant1;
        a.Lieferant2 = f.lieferant2;
        a.Lieferant1Einkaufspreis = 4.10;
        a.Lieferant2Einkaufspreis = 3.90;
        EXPECT_DOUBLE_EQ(BestellEinkaufspreis(a, f.lieferant, f.zeile), f.erwartet) << f.was;
    }
}

}  // namespace
