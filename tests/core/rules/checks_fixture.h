#pragma once

#include "support/rulesdb.h"

// Firms, customers, articles and suppliers whose search words test the match-code search.
class ChecksTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        InsertRow(Db(), "Firmenstamm", {{"Firma", 1}, {"Name_FI", "Velmar"}});
        const struct {
            int firma, kunde;
            const char* such;
            const char* ort;
        } kunden[] = {{1, 10, "HUBER", "Wien"}, {1, 11, "HUBERT", "Graz"}, {1, 12, "MAIER", "Linz"}, {2, 13, "HUBERMANN", "Bozen"},
                      {1, 14, "50%RABATT", "Wien"}, {1, 15, "50XRABATT", "Wien"}, {1, 16, "O'NEIL", "Wien"}, {1, 17, "ONEIL", "Wien"},
                      {1, 18, "A_B", "Wien"}, {1, 19, "AXB", "Wien"}, {1, 20, "123ER", "Wien"}};
        for (const auto& k : kunden)
            InsertRow(Db(), "Kundenstamm", {{"Firma", k.firma}, {"Kunde", k.kunde}, {"Suchbegriff", k.such}, {"Ort", k.ort},
                                            {"Name_KU", QString::fromLatin1(k.such).toLower()}});
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "SCHR-1"}, {"Suchbegriff", "SCHRAUBE M4"}});
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "SCHR-2"}, {"Suchbegriff", "SCHRAUBE M5"}});
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "NAG-1"}, {"Suchbegriff", "NAGEL"}});
        InsertRow(Db(), "Lieferanten", {{"Lieferant", 7}, {"Suchbegriff", "GROSSHANDEL"}});
    }
};
