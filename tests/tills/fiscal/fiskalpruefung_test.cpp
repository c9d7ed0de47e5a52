#include "tills/fiscal/fiskalpruefung.h"

#include <gtest/gtest.h>

TEST(Fiskalpruefung, Platzhalter) { EXPECT_FALSE(PruefeFiskalModus(false, false)); }
