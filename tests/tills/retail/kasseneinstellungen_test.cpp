#include "tills/retail/kasseneinstellungen.h"

#include <gtest/gtest.h>

TEST(Kasseneinstellungen, Platzhalter) { EXPECT_FALSE(KassenEinstellungsListe().isEmpty()); }
