#include "ziele/korpus_test.h"

#include "support/testsupport.h"

// The SQL console's check over its fuzz target: the seeds, and every text that once made its reading differ
// from the server's. Against SQLite always; against PostgreSQL and MariaDB where RV_FUZZ_PG / RV_FUZZ_MYSQL
// name servers.
TEST(ShellFuzzKorpus, TheConsolesCheckReadsTextsAsTheServersDo) {
    TempProgramFolder ordner;
    SpieleKorpusAb(kFuzzKonsole);
}
