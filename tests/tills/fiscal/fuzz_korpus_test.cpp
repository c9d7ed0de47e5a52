#include "ziele/korpus_test.h"

#include "support/testsupport.h"

// The signing tool's answers over their fuzz target: the seeds, and every input that once broke the reader.
// It runs in a program folder of its own.
TEST(KassenFiskalFuzzKorpus, SigningToolAnswersAreCheckedOrRefusedWithTheirMessage) {
    TempProgramFolder ordner;
    SpieleKorpusAb(kFuzzRksvAntwort);
}
