#include "ziele/korpus_test.h"

#include "support/testsupport.h"

// The scale module's exchange file over its fuzz target: the seeds, and every input that once broke the reader.
TEST(KasseFuzzKorpus, ScaleFilesAreReadAndWrittenBackWithTheirSettings) {
    TempProgramFolder ordner;
    SpieleKorpusAb(kFuzzWaage);
}
