#include "ziele/korpus_test.h"

#include "support/testsupport.h"

// The signing tool's answers and the card terminal's result over their fuzz targets: the seeds, and every
// input that once broke a reader. Each runs in a program folder of its own.
TEST(FuzzKorpus, SigningToolAnswersAreCheckedOrRefusedWithTheirMessage) {
    TempProgramFolder ordner;
    SpieleKorpusAb(kFuzzRksvAntwort);
}

TEST(FuzzKorpus, CardTerminalResultsAreReadAndEmptiedForTheNextRequest) {
    TempProgramFolder ordner;
    SpieleKorpusAb(kFuzzKartenterminal);
}
