#include "ziele/korpus_test.h"

#include "support/testsupport.h"

// The card terminal's result over its fuzz target: the seeds, and every input that once broke the reader.
TEST(KassenRegelnFuzzKorpus, CardTerminalResultsAreReadAndEmptiedForTheNextRequest) {
    TempProgramFolder ordner;
    SpieleKorpusAb(kFuzzKartenterminal);
}
